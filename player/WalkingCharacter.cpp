/*
 * Adds footstep sounds and on-foot mission offers to the character movement. Animator updates feed
 * a distance-like counter, and each time it passes a threshold a clip may play. Separately,
 * staying in a mission zone fills the HUD's mission panel from the zone's MissionManager, and
 * leaving it clears the panel.
 */
#include "player/WalkingCharacter.h"

#include <utility>

#include "level/MissionManager.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"

using namespace engine;

namespace {
// The solver leaves a resting body a few µm/s: below this the figure stands.
constexpr float kStandingSpeed = 0.01f;
}  // namespace

void WalkingCharacter::awake() {
    ThirdPersonCharacter::awake();
    // A source assigned beforehand is kept; the one on this object is only the fallback.
    if (!m_AudioSource) m_AudioSource = refTo(getComponent<AudioSource>());
}

void WalkingCharacter::updateAnimator(const Vec3& move) {
    ThirdPersonCharacter::updateAnimator(move);
    if (!isCrouching()) ProgressStepCycle(moveSpeed());
}

void WalkingCharacter::ProgressStepCycle(float speed) {
    // With a 0.02 s physics step and pace 1, the first moving update brings the cycle to 0.02,
    // past the initial threshold of 0, so a step is due at once. The next threshold is 0.37,
    // passed 18 updates later at 0.38. At half pace it takes about twice as many.
    if (body() && body()->speed() > kStandingSpeed) m_StepCycle += Time::fixedDeltaTime() * speed;
    if (!(m_StepCycle > m_NextStep)) return;
    // The threshold moves on even when no sound follows, so steps missed in the air or while muted
    // do not pile up and play later.
    m_NextStep = m_StepCycle + m_StepInterval;
    if (footsSoundActive) PlayFootStepAudio();
}

void WalkingCharacter::PlayFootStepAudio() {
    if (!isGrounded()) return;
    AudioSource* source = m_AudioSource.get();
    if (!source || m_FootstepSounds.empty()) return;
    // With a single clip there is nothing to alternate with: it plays every step.
    const int count = static_cast<int>(m_FootstepSounds.size());
    // With clips A, B, C and a draw of 2, C plays and the swap leaves C, B, A. The next draw skips
    // index 0, so C cannot follow itself.
    const int n = count > 1 ? Random::global().range(1, count) : 0;
    source->setClip(m_FootstepSounds[n]);
    source->play();
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
    ++footsteps_;
}

// ---- mission zones on foot ----------------------------------------------------------------------

namespace {
constexpr float kWalkingDrag = 0.01f;
}  // namespace

// Runs repeatedly while the player stays inside, so a zone entered during an open mission can
// still make its offer once that mission closes, without the player stepping out and back.
void WalkingCharacter::onTriggerStay(Collider& other) {
    GameObject& zone = other.gameObject();
    const std::string& tag = zone.tag;
    const bool shooting = tag == "Mission1" || tag == "Mission2" || tag == "Mission3";
    if (!shooting && tag != "WalkableMission") return;
    UIManager* ui = UIManager::instance.get();
    // No other offer until the mission of the moment is closed.
    if (!ui || ui->missionOpen()) return;
    auto* mission = zone.getComponent<MissionManager>();
    if (!mission) return;  // DriveVehicle says so once
    if (shooting) ui->isPlayerFire = true;
    log::info("player");
    if (Rigidbody* b = body()) b->drag = kWalkingDrag;
    ui->missionObject = Ref<GameObject>(sharedOf(zone));
    if (GameObject* panel = ui->missionPanel.get()) panel->setActive(true);
    if (GameObject* accept = ui->acceptBtn.get()) accept->setActive(true);
    if (GameObject* button = ui->rejectBtn.get())
        if (GameObject* place = ui->rejectposition.get()) button->transform().setPosition(place->transform().position());
    ui->resetPosition = refTo(&zone.transform());
    if (Text* text = ui->missionText.get()) text->setText(mission->missionStatement);
    ui->totalTargets = mission->targets;
    corrotine = true;
    log::info(tag == "Mission1" ? tag + "Gun: " + std::to_string(ui->gun) : tag);
}

void WalkingCharacter::onTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject().tag;
    // Wider than the offer: leaving a zone of any recognised kind except SpikeMission3 clears the
    // panel, including zones that onTriggerStay ignores.
    if (!MissionManager::isZoneTag(tag) || tag == "SpikeMission3") return;
    UIManager* ui = UIManager::instance.get();
    if (ui) {
        if (Text* text = ui->missionText.get()) text->setText("");
        if (GameObject* panel = ui->missionPanel.get()) panel->setActive(false);
    }
    corrotine = false;
    if (Rigidbody* b = body()) b->drag = kWalkingDrag;
}
