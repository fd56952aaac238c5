#include "player/WalkingCharacter.h"

#include <utility>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/scene/Rigidbody.h"

using namespace engine;

namespace {
// The solver leaves a resting body a few µm/s: below this the figure stands.
constexpr float kStandingSpeed = 0.01f;
}  // namespace

void WalkingCharacter::awake() {
    ThirdPersonCharacter::awake();
    if (!m_AudioSource) m_AudioSource = refTo(getComponent<AudioSource>());
}

void WalkingCharacter::updateAnimator(const Vec3& move) {
    ThirdPersonCharacter::updateAnimator(move);
    if (!isCrouching()) ProgressStepCycle(moveSpeed());
}

void WalkingCharacter::ProgressStepCycle(float speed) {
    if (body() && body()->speed() > kStandingSpeed) m_StepCycle += Time::fixedDeltaTime() * speed;
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    if (footsSoundActive) PlayFootStepAudio();
}

void WalkingCharacter::PlayFootStepAudio() {
    if (!isGrounded()) return;
    AudioSource* source = m_AudioSource.get();
    if (!source || m_FootstepSounds.empty()) return;
    // With a single clip there is nothing to alternate with: it plays every step.
    const int count = static_cast<int>(m_FootstepSounds.size());
    const int n = count > 1 ? Random::global().range(1, count) : 0;
    source->setClip(m_FootstepSounds[n]);
    source->play();
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
    ++footsteps_;
}
