// platform/character/ThirdPersonCharacter.h — a walking figure as a physical capsule.
//
// The object (unscaled) carries a dynamic Rigidbody and a CapsuleCollider (upright, direction 1,
// its `centre` and `height` placing the feet anywhere below the object's origin); the
// character locks the body's rotation and turns the object itself toward where it is asked to
// go. Whatever drives it (the game's input component) calls Move once per physics step:
//
//   Move(move, crouch, jump)   move: the wanted world direction and pace (length 0..1; longer
//                              is cut to 1). Half length walks at walkSpeed, full length runs
//                              at runSpeed; crouched, the pace is scaled by crouchSpeedFactor.
//
// Each step, in order:
//   1. Ground check: rays down from the capsule's lower sphere (its axis and four points near
//      its rim, turned to the move) on `groundLayers`, ignoring the character's own body. It
//      is grounded when the ground is within groundCheckDistance of its feet and no steeper
//      than slopeLimit. A jump takes it off the ground for a moment (the rays would still see
//      it).
//   2. Crouch and jump. Crouching lowers the capsule (feet kept in place); it starts only on
//      the ground and ends only where the standing capsule fits under whatever is above. A
//      jump leaves the ground once per contact with it, never while crouched.
//   3. Velocity. On the ground the body's gravity is off and its velocity is set along the
//      ground's plane (so slopes are walked at the same pace and never slid down), with a
//      pull down onto ground that fell away under the feet (a kerb walked off, a crest); with
//      nothing asked the ground drag brings it to rest. In the air gravity acts and the pace
//      is steered toward the wanted one by airControl per second.
//   4. Walls: rays ahead at knee, waist and chest height take away the part of the velocity
//      that runs into anything steeper than slopeLimit within reach of this step, so the
//      character slides along walls and parked cars instead of pushing them, and cannot pass
//      through thin ones at any pace. Moving bodies (traffic) push the capsule as physics does.
//   5. Steps: an edge ahead no higher than stepHeight with a walkable top and room above it
//      (a kerb) lifts the character onto it (its visible figure follows smoothly).
//   6. Turning toward the move direction, faster when moving than standing.
//   7. The animator's parameters (below), then updateAnimator's hook for subclasses.
// Animator parameters written (a controller lacking one says so once): "Forward" (pace
// 0..1), "Turn" (-1..1, the turn still to make over a quarter turn), "Crouch" and "OnGround"
// (bools), "Jump" (vertical speed while airborne, 0 on the ground).
// Switched off (a vehicle boarding makes the body kinematic and switches the character off
// meanwhile) it hands the body back standing and with gravity on; a kinematic body is never
// moved by Move.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Rigidbody;
class CapsuleCollider;

class ThirdPersonCharacter : public Component {
public:
    float walkSpeed = 1.6f;          // m/s at half a move
    float runSpeed = 4.5f;           // m/s at a full move
    float crouchSpeedFactor = 0.5f;  // pace while crouched
    float movingTurnSpeed = 540.0f;  // degrees per second while moving
    float stationaryTurnSpeed = 270.0f;
    float jumpPower = 4.0f;            // upward speed of a jump, m/s
    float airControl = 2.0f;           // how quickly the pace follows the move in the air, per second
    float groundCheckDistance = 0.2f;  // below the feet
    LayerMask groundLayers;            // what the feet stand on (and what stops them)
    float slopeLimit = 50.0f;          // steepest walkable ground, degrees
    float stepHeight = 0.3f;           // highest edge climbed without a jump (kerbs are 0.15)
    float crouchHeightFactor = 0.5f;   // crouched capsule height over standing height
    float groundDrag = 12.0f;          // body drag on the ground
    float airDrag = 0.0f;              // body drag in the air
    Ref<Animator> animator;            // empty: the Animator on this object
    // The visible figure (a child): climbing a step lifts the body at once, the figure follows
    // at stepEaseSpeed m/s so the eye sees a step, not a jump. Empty: nothing is eased.
    Ref<Transform> figure;
    float stepEaseSpeed = 1.5f;

    void Move(Vec3 move, bool crouch, bool jump);

    bool isGrounded() const { return grounded_; }
    bool isCrouching() const { return crouching_; }
    // The move's length as the last Move used it (0..1).
    float moveSpeed() const { return moveSpeed_; }
    // The animator values of the last Move.
    float forwardAmount() const { return forwardAmount_; }
    float turnAmount() const { return turnAmount_; }
    // Jumps made so far (takeoffs).
    int jumpCount() const { return jumpCount_; }
    // The capsule's standing height, as the scene gave it.
    float standingHeight() const { return standHeight_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

protected:
    // Called at the end of every Move, after the animator's parameters are written: the
    // moment a subclass follows the figure's gait (footsteps). `move` is the clamped move.
    virtual void updateAnimator(const Vec3& move);

    Rigidbody* body() const { return body_; }

private:
    struct Ground {
        bool hit = false;
        float gap = 0.0f;  // feet above the ground (negative: the ground is up at the rim)
        Vec3 normal{0.0f, 1.0f, 0.0f};
    };
    bool ready();
    Vec3 feet() const;  // bottom of the capsule, world
    float walkableNormalY() const;
    float capsuleRadius() const;
    float capsuleHeight() const;
    Ground probeGround(const Vec3& ahead) const;
    bool roomToStand() const;
    void setCrouched(bool on);
    Vec3 slideAlongWalls(Vec3 velocity) const;
    void climbStep(const Vec3& direction, float pace);
    void turnToward(const Vec3& direction, float amount);
    void writeAnimator();

    Rigidbody* body_ = nullptr;
    CapsuleCollider* capsule_ = nullptr;
    float standHeight_ = 0.0f;
    Vec3 standCentre_{0.0f};
    bool grounded_ = false;
    bool crouching_ = false;
    bool jumpedThisContact_ = false;
    float jumpGrace_ = 0.0f;  // seconds after a takeoff in which the ground is not looked for
    float moveSpeed_ = 0.0f;
    float forwardAmount_ = 0.0f;
    float turnAmount_ = 0.0f;
    int jumpCount_ = 0;
    Vec3 figureRest_{0.0f};   // the figure's local position as the scene placed it
    float figureLag_ = 0.0f;  // how far the figure still hangs below it
};
REFLECT(ThirdPersonCharacter, FIELD(walkSpeed), FIELD(runSpeed), FIELD(crouchSpeedFactor), FIELD(movingTurnSpeed),
        FIELD(stationaryTurnSpeed), FIELD(jumpPower), FIELD(airControl), FIELD(groundCheckDistance),
        FIELD(groundLayers), FIELD(slopeLimit), FIELD(stepHeight), FIELD(crouchHeightFactor), FIELD(groundDrag),
        FIELD(airDrag), FIELD(animator), FIELD(figure), FIELD(stepEaseSpeed), READONLY(isGrounded, isGrounded),
        READONLY(isCrouching, isCrouching), READONLY(moveSpeed, moveSpeed), READONLY(jumpCount, jumpCount))

}  // namespace engine
