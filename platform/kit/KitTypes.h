// platform/kit/KitTypes.h — the types the vehicle kit and the game share.
//
// VehicleStatus, WayMove and TrafficMode are the game's own vocabulary (the game includes this
// header), so they live in the global namespace. VehicleDriverLink is how the kit's drive
// components read a vehicle's driver without knowing the game's driver class.
#pragma once

#include <vector>

#include "platform/core/Reflect.h"

// Who drives a vehicle.
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3 };
// Direction of travel along a road path.
enum class WayMove { Center = 1, Right = 2, Left = 3 };
// Signal state of a path node.
enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };

ENGINE_ENUM(VehicleStatus, {"EmptyOff", 0}, {"EmptyOn", 1}, {"AI", 2}, {"Player", 3})
ENGINE_ENUM(WayMove, {"Center", 1}, {"Right", 2}, {"Left", 3})
ENGINE_ENUM(TrafficMode, {"Go", 1}, {"Wait", 2}, {"Stop", 3})

namespace engine {

class Transform;

// The driver of a vehicle as its drive component sees it: implemented by the game's driver
// component on the vehicle's root (it must be a Component too).
//   driverAccel  -1..1 throttle, negative = reverse
//   driverSteer  positive = right; the AI's values run up to ±65/60 (about ±1.08) forwards
//                and ±65/40 (about ±1.63) while backing off: the drive component clamps
//   driverBrake  full brake
//   driverSpeedLimit  km/h the road asks of the driver just now (0 = none); a vehicle under a
//                street limit keeps to the lower of the two
class VehicleDriverLink {
public:
    virtual VehicleStatus driverStatus() const = 0;
    virtual float driverAccel() const = 0;
    virtual float driverSteer() const = 0;
    virtual bool driverBrake() const = 0;
    virtual float driverSpeedLimit() const { return 0.0f; }
    // Speed in the kit's unit: rigid-body speed (m/s) × 2.7.
    virtual void setVehicleSpeed(float speed) = 0;
    virtual ~VehicleDriverLink() = default;
};

// The player's drive inputs, class-wide: the control hub fills them every frame from the keys
// or the on-screen controls; a vehicle driven by the player (status Player) takes them.
struct HubInputs {
    static inline float throttle = 0.0f;  // -1..1, negative = reverse
    static inline float steering = 0.0f;  // -1..1, positive = right
    static inline bool brake = false;
    static inline bool handbrake = false;
};

// The kit's unit of speed: rigid-body metres per second × this.
inline constexpr float kKitSpeedFactor = 2.7f;

// How the chase camera sits behind a vehicle while it is driven (the rigs carry one; boarding
// copies it into the chase camera).
struct CameraViewSetting {
    std::vector<Ref<Transform>> cameraViews;  // extra view points (bonnet, cabin...)
    float distance = 6.0f;
    float height = 2.5f;
    float Angle = 10.0f;
};
REFLECT(CameraViewSetting, FIELD(cameraViews), FIELD(distance), FIELD(height), FIELD(Angle))

}  // namespace engine

// The game implements the link under its plain name.
using engine::VehicleDriverLink;
