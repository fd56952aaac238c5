// platform/kit/WalkCamera.h — the third-person camera of the walking player.
//
// It orbits the player's head (`lookHeight` above the feet) at its own yaw and pitch, `distance`
// behind and `height` above the feet when level. The player turns it: a finger dragged on open
// screen (not on a control: a finger on the stick or a button keeps to it), the mouse dragged
// with a button held, or a pad's right stick (axes "LookHorizontal", "LookVertical"). Pitch
// stays between `minPitch` (up) and `maxPitch` (down).
//
// It never turns by itself while the player walks back or sideways: walking is relative to it,
// so a camera swinging behind the player's heading would turn every sideways step into a
// circle. Only a walk within `recentreArc` of straight ahead, `recentreDelay` seconds after the
// last look, brings it gently round behind the way the player goes, never faster than
// `recentreSpeed` degrees a second (a steady stick a little off straight curves the walk).
//
// Walls: rays from the head (a thick ray: its axis and four around it, `wallPadding` apart)
// pull the camera in in front of anything on `collisionMask` at once; when the way clears it
// eases back out at `pullOutSpeed` metres a second. It never ends inside a wall. While the player
// climbs into a vehicle (carried by it) the rays pass through that vehicle, so the camera stays
// out where it was instead of being drawn into the door with the player's head.
//
// `sensitivity` (the scene's, 1 = as designed) times the player's setting
// (setPlayerSensitivity, 1 = default) scales the look rates and the re-centring rate.
// The game turns it off while the player drives (the chase camera takes over).
#pragma once

#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace engine {

class Rigidbody;

class WalkCamera : public Component {
public:
    Ref<Transform> target;        // the walking player
    float distance = 4.0f;        // behind the target
    float height = 2.0f;          // above the target's feet, at the resting pitch
    float lookHeight = 1.5f;      // the point looked at, above the target's feet
    float followSpeed = 6.0f;     // how quickly the camera catches up with the player (per second)
    LayerMask collisionMask;      // what the camera may not pass through
    float wallPadding = 0.3f;     // room kept between the camera and a wall
    float sensitivity = 1.0f;     // the scene's multiplier of the look and re-centring rates
    float dragDegrees = 200.0f;   // turned by a drag over the screen's height
    float stickDegrees = 150.0f;  // per second at the right stick's full tilt
    float minPitch = -25.0f;      // looking up
    float maxPitch = 65.0f;       // looking down
    float recentreSpeed = 45.0f;  // degrees per second at most, at sensitivity 1
    float recentreArc = 35.0f;    // only a walk this close to straight ahead re-centres
    float recentreDelay = 1.0f;   // seconds after the last look
    float pullOutSpeed = 3.0f;    // metres per second back out once a wall is passed

    // The player's setting (a settings screen): multiplies `sensitivity` on every walking
    // camera. 1 = default; clamped to 0.1..10, anything not a number is taken as 1.
    static void setPlayerSensitivity(float multiplier);
    static float playerSensitivity();

    // The camera's yaw (degrees, 0 = looking along +z, 90 = along +x) and pitch (down positive).
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // The multiplier in use: sensitivity × the player's setting.
    float lookSensitivity() const;

    void onEnable() override;
    void lateUpdate() override;
    // Puts the camera behind the player at once (after a teleport, when switched on).
    void snap();

private:
    float restingPitch() const;
    float orbitLength() const;
    // Degrees of (yaw, pitch) the player asked for this frame.
    glm::vec2 lookInput();
    void recentre(float dt);
    // The body of the vehicle the player is being carried into (boarding), or nullptr.
    const Rigidbody* carrier() const;
    // The nearest thing in the camera's way along the ray, the player's and its carrier's
    // bodies passed through.
    std::optional<float> firstHit(const Vec3& from, const Vec3& dir, float length) const;
    // How far from the pivot along `back` the camera may stand, `want` at most.
    float clearDistance(const Vec3& pivot, const Vec3& back, const Quat& view, float want) const;
    void place(bool atOnce);

    float yaw_ = 0.0f;
    float pitch_ = 10.0f;
    float reach_ = 0.0f;          // how far out the camera is now
    Vec3 pivot_{0.0f};            // the smoothed head
    Vec3 lastTarget_{0.0f};       // the target's position in the frame before
    float sinceLook_ = 1e6f;      // seconds since the player last turned the camera
    bool placed_ = false;
    std::map<int, glm::vec2> fingers_;  // open-screen fingers: where each was in the frame before
    std::optional<glm::vec2> mouse_;    // the dragging mouse's last position
};
REFLECT(WalkCamera, FIELD(target), FIELD(distance), FIELD(height), FIELD(lookHeight), FIELD(followSpeed),
        FIELD(collisionMask), FIELD(wallPadding), FIELD(sensitivity), FIELD(dragDegrees), FIELD(stickDegrees),
        FIELD(minPitch), FIELD(maxPitch), FIELD(recentreSpeed), FIELD(recentreArc), FIELD(recentreDelay),
        FIELD(pullOutSpeed), READONLY(yaw, yaw), READONLY(pitch, pitch), OPERATION(snap))

}  // namespace engine
