#include "platform/character/ThirdPersonCharacter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {

// Room kept between the capsule and a wall when sliding along it.
constexpr float kSkin = 0.05f;
// Where the ground rays around the axis go down, over the capsule's radius.
constexpr float kRim = 0.95f;
// Seconds after a takeoff during which the ground below is not looked for.
constexpr float kJumpGrace = 0.2f;
// The fastest pull down onto ground that fell away (a kerb stepped off).
constexpr float kMaxSnapSpeed = 4.0f;
// Below this a body counts as at rest (the solver leaves a resting body a few µm/s).
constexpr float kRestSpeed = 0.05f;

Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

// The closest solid hit that is not on `self`.
std::optional<RaycastHit> castPast(const World& world, const Rigidbody* self, const Vec3& origin, const Vec3& dir,
                                   float length, LayerMask mask) {
    for (const RaycastHit& hit : Physics::raycastAll(world, origin, dir, length, mask))
        if (hit.rigidbody != self) return hit;
    return std::nullopt;
}

}  // namespace

void ThirdPersonCharacter::awake() {
    body_ = getComponent<Rigidbody>();
    capsule_ = getComponent<CapsuleCollider>();
    if (!body_ || !capsule_) {
        log::warnOnce("character.parts." + gameObject().path(),
                      "ThirdPersonCharacter on " + gameObject().path() +
                          " needs a Rigidbody and a CapsuleCollider; it stays still");
        return;
    }
    if (capsule_->direction != 1)
        log::warnOnce("character.capsule." + gameObject().path(),
                      "ThirdPersonCharacter on " + gameObject().path() +
                          ": its CapsuleCollider should stand upright (direction 1)");
    standHeight_ = capsule_->height;
    standCentre_ = capsule_->centre;
    // The figure turns only as the character turns it; it never tips over.
    body_->constraints.freezeRotationX = body_->constraints.freezeRotationY = body_->constraints.freezeRotationZ = true;
    body_->continuousCollision = true;
    if (!animator) animator = refTo(getComponent<Animator>());
    if (Transform* f = figure.get()) figureRest_ = f->localPosition;
}

void ThirdPersonCharacter::update() {
    Transform* f = figure.get();
    if (!f || figureLag_ <= 0.0f) return;
    figureLag_ = std::max(figureLag_ - std::max(stepEaseSpeed, 0.01f) * Time::deltaTime(), 0.0f);
    f->localPosition = figureRest_ - kWorldUp * figureLag_;
}

bool ThirdPersonCharacter::ready() { return isActiveAndEnabled() && body_ && capsule_ && !body_->isKinematic; }

void ThirdPersonCharacter::onEnable() {
    grounded_ = false;
    jumpGrace_ = 0.0f;
    jumpedThisContact_ = false;
}

void ThirdPersonCharacter::onDisable() {
    // Handed back standing, with the body as the scene made it (a boarding sequence makes it
    // kinematic meanwhile; a body left without gravity would float away otherwise).
    if (crouching_) setCrouched(false);
    if (body_) body_->useGravity = true;
    if (Transform* f = figure.get(); f && figureLag_ > 0.0f) f->localPosition = figureRest_;
    figureLag_ = 0.0f;
    // The figure is handed over standing still on the ground (a boarding sequence plays its
    // own states on the same animator).
    forwardAmount_ = turnAmount_ = moveSpeed_ = 0.0f;
    if (body_) writeAnimator();
    grounded_ = false;
}

// Ground steeper than the slope limit is a wall to walk along, not a floor to walk on.
float ThirdPersonCharacter::walkableNormalY() const {
    return std::cos(glm::radians(std::clamp(slopeLimit, 1.0f, 89.0f)));
}

float ThirdPersonCharacter::capsuleRadius() const { return capsule_->radius; }
float ThirdPersonCharacter::capsuleHeight() const { return std::max(capsule_->height, 2.0f * capsule_->radius); }

Vec3 ThirdPersonCharacter::feet() const {
    const Transform& t = transform();
    return t.transformPoint(capsule_->centre) - kWorldUp * (0.5f * capsuleHeight());
}

ThirdPersonCharacter::Ground ThirdPersonCharacter::probeGround(const Vec3& ahead) const {
    const float r = capsuleRadius();
    const Vec3 sphere = feet() + kWorldUp * r;
    // Near the rim, ahead, behind and to the sides: the capsule's round bottom rests on an
    // edge (a kerb it is stepping onto or off) long before its axis is over it.
    const float ring = kRim * r;
    const Vec3 side(ahead.z, 0.0f, -ahead.x);
    const std::array<Vec3, 5> offsets = {Vec3(0.0f), ahead * ring, -ahead * ring, side * ring, -side * ring};
    Ground ground;
    bool centreHit = false;
    for (size_t i = 0; i < offsets.size(); ++i) {
        auto hit = castPast(world(), body_, sphere + offsets[i], -kWorldUp, r + groundCheckDistance, groundLayers);
        if (!hit) continue;
        const float gap = hit->distance - r;
        if (!ground.hit || gap < ground.gap) ground.gap = gap;
        // The ground's slope is the one under the axis when there is ground there.
        if (i == 0) {
            ground.normal = hit->normal;
            centreHit = true;
        } else if (!centreHit && (!ground.hit || gap <= ground.gap)) {
            ground.normal = hit->normal;
        }
        ground.hit = true;
    }
    return ground;
}

bool ThirdPersonCharacter::roomToStand() const {
    const float r = capsuleRadius();
    const Vec3 base = feet();
    const float from = 0.5f * capsuleHeight();
    const float length = standHeight_ - from + 0.02f;
    const float ring = 0.7f * r;
    const std::array<Vec3, 5> offsets = {Vec3(0.0f), Vec3(ring, 0, 0), Vec3(-ring, 0, 0), Vec3(0, 0, ring),
                                         Vec3(0, 0, -ring)};
    for (const Vec3& o : offsets)
        if (castPast(world(), body_, base + kWorldUp * from + o, kWorldUp, length, groundLayers)) return false;
    return true;
}

void ThirdPersonCharacter::setCrouched(bool on) {
    if (!capsule_) return;
    crouching_ = on;
    const float f = std::clamp(crouchHeightFactor, 0.1f, 1.0f);
    const float height = on ? std::max(standHeight_ * f, 2.0f * capsule_->radius) : standHeight_;
    // Lowered from the top: the feet stay where they are.
    capsule_->centre = standCentre_ - kWorldUp * (0.5f * (standHeight_ - height));
    capsule_->height = height;
}

Vec3 ThirdPersonCharacter::slideAlongWalls(Vec3 velocity) const {
    const float r = capsuleRadius();
    const float h = capsuleHeight();
    const Vec3 base = feet();
    // Knee (just above a climbable step), waist and chest.
    const std::array<float, 3> heights = {std::min(stepHeight + kSkin, 0.5f * h), 0.5f * h, std::max(h - r, 0.5f * h)};
    const float walkable = walkableNormalY();
    // Twice: a corner turns the slide along one wall into the other.
    for (int pass = 0; pass < 2; ++pass) {
        const Vec3 across = flat(velocity);
        const float pace = glm::length(across);
        if (pace < 1e-4f) break;
        const Vec3 dir = across / pace;
        const float reach = r + pace * Time::fixedDeltaTime() + kSkin;
        bool changed = false;
        for (float y : heights) {
            auto hit = castPast(world(), body_, base + kWorldUp * y, dir, reach, groundLayers);
            if (!hit || std::abs(hit->normal.y) >= walkable) continue;
            Vec3 n = flat(hit->normal);
            if (glm::length(n) < 1e-4f) continue;
            n = glm::normalize(n);
            // Keep what brings the capsule to its skin distance; take away the rest.
            const float room = std::max(hit->distance - r - kSkin, 0.0f) / Time::fixedDeltaTime();
            const float into = -glm::dot(flat(velocity), n);
            if (into > room) {
                velocity += n * (into - room);
                changed = true;
            }
        }
        if (!changed) break;
    }
    return velocity;
}

void ThirdPersonCharacter::climbStep(const Vec3& direction, float pace) {
    const float r = capsuleRadius();
    const Vec3 base = feet();
    const float reach = r + pace * Time::fixedDeltaTime() + 0.1f;
    auto face = castPast(world(), body_, base + kWorldUp * 0.05f, direction, reach, groundLayers);
    if (!face || std::abs(face->normal.y) >= walkableNormalY()) return;
    // The top of the edge, a little past its face.
    const float above = stepHeight + kSkin;
    const Vec3 overTop = base + direction * (face->distance + 0.05f) + kWorldUp * above;
    auto top = castPast(world(), body_, overTop, -kWorldUp, above + 0.04f, groundLayers);
    if (!top || top->normal.y < walkableNormalY()) return;
    const float rise = top->point.y - base.y;
    if (rise <= 0.005f || rise > stepHeight) return;
    // Not before this step brings the rim of the capsule over the edge: lifted earlier, the
    // body would hang in front of the edge with nothing under it.
    if (face->distance > kRim * r + pace * Time::fixedDeltaTime()) return;
    // Only a low edge: nothing in the way just above the step's height, and room for the
    // capsule on top.
    if (castPast(world(), body_, base + kWorldUp * (rise + kSkin), direction, reach, groundLayers)) return;
    if (castPast(world(), body_, base + kWorldUp * (0.5f * capsuleHeight()), kWorldUp, rise + 0.5f * capsuleHeight(),
                 groundLayers))
        return;
    transform().setPosition(transform().position() + kWorldUp * (rise + 0.002f));
    if (Transform* f = figure.get()) {
        figureLag_ = std::min(figureLag_ + rise, stepHeight);
        f->localPosition = figureRest_ - kWorldUp * figureLag_;
    }
}

void ThirdPersonCharacter::turnToward(const Vec3& direction, float amount) {
    const Vec3 facing = flat(transform().forward());
    if (glm::length(direction) < 1e-4f || glm::length(facing) < 1e-4f) {
        turnAmount_ = 0.0f;
        return;
    }
    const float have = std::atan2(facing.x, facing.z);
    const float want = std::atan2(direction.x, direction.z);
    float delta = want - have;
    while (delta > glm::pi<float>()) delta -= glm::two_pi<float>();
    while (delta < -glm::pi<float>()) delta += glm::two_pi<float>();
    turnAmount_ = std::clamp(delta / glm::half_pi<float>(), -1.0f, 1.0f);
    const float rate = glm::radians(stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * amount);
    const float step = std::clamp(delta, -rate * Time::fixedDeltaTime(), rate * Time::fixedDeltaTime());
    transform().setRotation(glm::angleAxis(have + step, kWorldUp));
}

void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
    if (!ready()) return;
    if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) move = Vec3(0.0f);
    move = flat(move);
    const float length = glm::length(move);
    if (length > 1.0f) move /= length;
    moveSpeed_ = std::min(length, 1.0f);
    const Vec3 direction = moveSpeed_ > 1e-4f ? move / glm::length(move) : Vec3(0.0f);
    const float dt = Time::fixedDeltaTime();

    // 1. Ground.
    Ground ground;
    if (jumpGrace_ > 0.0f) {
        jumpGrace_ = std::max(jumpGrace_ - dt, 0.0f);
        grounded_ = false;
    } else {
        Vec3 ahead = moveSpeed_ > 1e-4f ? direction : flat(transform().forward());
        ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
        ground = probeGround(ahead);
        grounded_ = ground.hit && ground.gap <= groundCheckDistance && ground.normal.y >= walkableNormalY();
    }
    if (grounded_) jumpedThisContact_ = false;

    // 2. Crouch and jump.
    if (crouch && grounded_ && !crouching_)
        setCrouched(true);
    else if (!crouch && crouching_ && roomToStand())
        setCrouched(false);
    bool takeoff = false;
    if (jump && grounded_ && !crouching_ && !jumpedThisContact_) {
        takeoff = true;
        jumpedThisContact_ = true;
        grounded_ = false;
        jumpGrace_ = kJumpGrace;
        ++jumpCount_;
    }

    // 3. Velocity.
    float pace = moveSpeed_ <= 0.5f ? moveSpeed_ * 2.0f * walkSpeed
                                    : walkSpeed + (moveSpeed_ - 0.5f) * 2.0f * (runSpeed - walkSpeed);
    if (crouching_) pace *= crouchSpeedFactor;
    const Vec3 current = body_->velocity();
    Vec3 velocity;
    if (grounded_) {
        Vec3 along(0.0f);
        if (pace > 0.0f) {
            // Along the ground's plane, at the full pace whatever the slope.
            const Vec3 n = ground.normal;
            along = direction - n * glm::dot(direction, n);
            along = glm::length(along) > 1e-4f ? glm::normalize(along) * pace : direction * pace;
        } else {
            // Nothing asked: the ground drag brings the body to rest.
            along = flat(current);
            if (glm::length(along) < kRestSpeed) along = Vec3(0.0f);
        }
        // Ground that fell away under the feet pulls them down; a slope leaves the lowest point
        // of the capsule a little above it, which is where it rests.
        const float rest = capsuleRadius() * (1.0f / std::max(ground.normal.y, 0.2f) - 1.0f);
        const float gap = ground.gap - rest;
        if (gap > 0.005f) along.y -= std::min(gap / dt, kMaxSnapSpeed);
        velocity = along;
    } else {
        const Vec3 wanted = direction * pace;
        const Vec3 across = flat(current);
        const Vec3 steered = across + (wanted - across) * std::min(std::max(airControl, 0.0f) * dt, 1.0f);
        // With nothing asked the air keeps the pace the character had.
        velocity = moveSpeed_ > 1e-4f ? steered : across;
        velocity.y = current.y;
    }
    if (takeoff) velocity.y = jumpPower;

    // 4. Walls.
    velocity = slideAlongWalls(velocity);

    // 5. Steps.
    if (grounded_ && pace > 0.0f) climbStep(direction, pace);

    // 6. Turning.
    if (moveSpeed_ > 1e-4f)
        turnToward(direction, moveSpeed_);
    else
        turnAmount_ = 0.0f;

    // The body's settings for where it is. On the ground the velocity is set so that the
    // step's drag (which scales it by 1 - drag × step) leaves the wanted pace, except when
    // nothing is asked: then the drag is what brakes. In the air the drag acts as it is.
    const float drag = grounded_ ? groundDrag : airDrag;
    body_->drag = std::max(drag, 0.0f);
    body_->useGravity = !grounded_;
    const float keep = std::clamp(1.0f - body_->drag * dt, 0.05f, 1.0f);
    Vec3 set = velocity;
    if (grounded_ && pace > 0.0f)
        set /= keep;
    else if (grounded_)
        set.y /= keep;
    body_->setVelocity(set);

    // 7. Animator.
    forwardAmount_ = moveSpeed_;
    writeAnimator();
    updateAnimator(move);
}

void ThirdPersonCharacter::writeAnimator() {
    Animator* a = animator.get();
    if (!a) return;
    a->setFloat("Forward", forwardAmount_);
    a->setFloat("Turn", turnAmount_);
    a->setBool("Crouch", crouching_);
    a->setBool("OnGround", grounded_ || !isActiveAndEnabled());
    a->setFloat("Jump", grounded_ || !isActiveAndEnabled() ? 0.0f : body_->velocity().y);
}

void ThirdPersonCharacter::updateAnimator(const Vec3& /*move*/) {}

}  // namespace engine
