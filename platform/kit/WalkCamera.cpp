#include "platform/kit/WalkCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
// The closest the camera comes to the player's head when a wall is right behind the player.
constexpr float kMinDistance = 0.2f;
// Below this pace (m/s) the player stands: nothing to re-centre behind.
constexpr float kWalkingPace = 0.8f;
// Re-centring closes this share of the angle left per second (then capped by recentreSpeed).
constexpr float kRecentreGain = 1.0f;
// A head this far from the smoothed pivot was teleported: the camera jumps with it.
constexpr float kTeleport = 3.0f;

float playerSetting = 1.0f;

float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}
}  // namespace

void WalkCamera::setPlayerSensitivity(float multiplier) {
    playerSetting = std::isfinite(multiplier) ? std::clamp(multiplier, 0.1f, 10.0f) : 1.0f;
}
float WalkCamera::playerSensitivity() { return playerSetting; }

float WalkCamera::lookSensitivity() const {
    return (std::isfinite(sensitivity) ? std::max(sensitivity, 0.0f) : 1.0f) * playerSetting;
}

float WalkCamera::restingPitch() const {
    return glm::degrees(std::atan2(height - lookHeight, std::max(distance, 0.01f)));
}

float WalkCamera::orbitLength() const {
    return std::max(glm::length(glm::vec2(distance, height - lookHeight)), kMinDistance);
}

const Rigidbody* WalkCamera::carrier() const {
    for (const GameObject* o = target ? target->gameObject().parent() : nullptr; o; o = o->parent())
        if (const Rigidbody* body = o->getComponent<Rigidbody>()) return body;
    return nullptr;
}

std::optional<float> WalkCamera::firstHit(const Vec3& from, const Vec3& dir, float length) const {
    // The player's own body, and the vehicle it is climbing into (its head is inside it: a ray
    // from there would hold the camera at the head), are looked through.
    const Rigidbody* own = target ? target->gameObject().getComponent<Rigidbody>() : nullptr;
    const Rigidbody* riding = carrier();
    for (const RaycastHit& hit : Physics::raycastAll(world(), from, dir, length, collisionMask))
        if (!hit.rigidbody || (hit.rigidbody != own && hit.rigidbody != riding)) return hit.distance;
    return std::nullopt;
}

float WalkCamera::clearDistance(const Vec3& pivot, const Vec3& back, const Quat& view, float want) const {
    const float pad = std::max(wallPadding, 0.0f);
    // The axis and four rays around it, as far apart as the room kept: a thick ray, so the
    // edges of the view do not pass into a wall the axis misses.
    const Vec3 right = view * kRight;
    const Vec3 up = view * kWorldUp;
    const std::array<Vec3, 5> sides = {Vec3(0.0f), right, -right, up, -up};
    float clear = want;
    for (const Vec3& side : sides) {
        Vec3 from = pivot;
        if (side != Vec3(0.0f) && pad > 0.0f) {
            // A side ray starts beside the head, short of anything right next to it.
            const float room = firstHit(pivot, side, pad).value_or(pad + 0.05f) - 0.05f;
            if (room <= 0.0f) continue;
            from += side * std::min(room, pad);
        }
        if (auto hit = firstHit(from, back, want + pad)) clear = std::min(clear, *hit - pad);
    }
    return std::clamp(clear, kMinDistance, std::max(want, kMinDistance));
}

glm::vec2 WalkCamera::lookInput() {
    const UiSystem& ui = UiSystem::instance();
    glm::vec2 drag(0.0f);
    // One finger turns it (the first on open screen); a finger that went down on a control
    // (the stick, a button) never does.
    bool dragged = false;
    std::map<int, glm::vec2> seen;
    const std::vector<Touch>& touches = Input::touches();
    for (const Touch& t : touches) {
        if (!ui.onOpenScreen(t.id)) continue;
        if (auto it = fingers_.find(t.id); it != fingers_.end() && !dragged) {
            drag += t.position - it->second;
            dragged = true;
        }
        if (t.phase != Touch::Phase::Ended) seen[t.id] = t.position;
    }
    fingers_ = std::move(seen);
    // The mouse, with a button held down on open screen (ignored while fingers are down: on a
    // phone it mirrors them).
    if (touches.empty() && Input::pointerHeld() && ui.onOpenScreen(UiSystem::kMousePointer)) {
        const glm::vec2 p = Input::pointerPosition();
        if (mouse_) drag += p - *mouse_;
        mouse_ = p;
    } else {
        mouse_.reset();
    }
    glm::vec2 degrees = drag * (dragDegrees / static_cast<float>(std::max(Screen::height(), 1)));
    // The pad's right stick: up looks up.
    const glm::vec2 stick(Input::getAxis("LookHorizontal"), -Input::getAxis("LookVertical"));
    degrees += stick * stickDegrees * Time::unscaledDeltaTime();
    return degrees * lookSensitivity();
}

void WalkCamera::recentre(float dt) {
    if (dt <= 0.0f || sinceLook_ < recentreDelay) return;
    Vec3 moved = target->position() - lastTarget_;
    moved.y = 0.0f;
    if (glm::length(moved) < kWalkingPace * dt) return;
    const float heading = glm::degrees(std::atan2(moved.x, moved.z));
    const float off = wrapDegrees(heading - yaw_);
    // Walking back or sideways keeps the camera where the player put it.
    if (std::abs(off) > recentreArc) return;
    const float most = std::max(recentreSpeed, 0.0f) * lookSensitivity() * dt;
    const float gain = std::min(kRecentreGain * dt, 1.0f);
    yaw_ = wrapDegrees(yaw_ + std::clamp(off * gain, -most, most));
    pitch_ += std::clamp((restingPitch() - pitch_) * gain, -most, most);
}

void WalkCamera::place(bool atOnce) {
    const Vec3 head = target->position() + kWorldUp * lookHeight;
    const float dt = Time::deltaTime();
    if (atOnce) {
        pivot_ = head;
    } else {
        pivot_ = glm::mix(pivot_, head, 1.0f - std::exp(-std::max(followSpeed, 0.0f) * dt));
        // The pivot lags behind the head along the way the player came: never through a wall.
        const Vec3 gap = pivot_ - head;
        const float length = glm::length(gap);
        if (length > 1e-4f && firstHit(head, gap / length, length)) pivot_ = head;
    }
    const Quat view = fromEuler(Vec3(pitch_, yaw_, 0.0f));
    const Vec3 back = -(view * kForward);
    const float clear = clearDistance(pivot_, back, view, orbitLength());
    // In at once in front of a wall; back out gently once it is passed.
    reach_ = atOnce ? clear : std::min(clear, reach_ + std::max(pullOutSpeed, 0.0f) * dt);
    transform().setPosition(pivot_ + back * reach_);
    transform().setRotation(view);
}

void WalkCamera::onEnable() {
    UiSystem::instance().attach(world());  // tells fingers on open screen from fingers on controls
    snap();
    placed_ = false;  // and again in the first frame: the scene's start may turn the player
}

void WalkCamera::snap() {
    if (!target) return;
    yaw_ = wrapDegrees(yawOf(target->rotation()));
    pitch_ = std::clamp(restingPitch(), minPitch, maxPitch);
    lastTarget_ = target->position();
    sinceLook_ = 1e6f;
    fingers_.clear();
    mouse_.reset();
    place(true);
    placed_ = true;
}

void WalkCamera::lateUpdate() {
    if (!target) return;
    // Put somewhere else (a start point, a teleport): behind the player there, as it faces.
    if (!placed_ || glm::distance(target->position(), lastTarget_) > kTeleport) {
        snap();
        return;
    }
    const float dt = Time::deltaTime();
    const glm::vec2 look = lookInput();
    if (look != glm::vec2(0.0f)) {
        yaw_ = wrapDegrees(yaw_ + look.x);
        pitch_ = std::clamp(pitch_ + look.y, minPitch, maxPitch);
        sinceLook_ = 0.0f;
    } else {
        sinceLook_ += dt;
        recentre(dt);
    }
    lastTarget_ = target->position();
    place(false);
}

}  // namespace engine
