// platform/physics/RaycastVehicle.h — a car or bike on ray-cast wheels (Bullet's raycast vehicle).
//
// Built by PhysicsWorld::createVehicle on a dynamic chassis body; the world owns it and steps
// it with the body. Axes: x right, y up, z forward; wheels hang along -y and roll about x.
// Positive engine force drives forward (+z); positive steering turns towards +x (right).
// The vehicle kit builds on this: gears, throttle curves and a bike's upright stabilisation are
// the kit's (a bike is two wheels plus the kit's balancing torque).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/FilteredVehicleRaycaster.h"
#include "platform/physics/PhysicsTypes.h"

class btRaycastVehicle;

namespace engine::physics {

class RaycastVehicle {
public:
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    Body* chassis() const { return chassis_; }

    // Returns the new wheel's index, or -1 (logged) for a bad description. The connection point
    // is taken relative to the chassis' centre of mass as it is now: set that first.
    int addWheel(const WheelDesc& wheel);
    int wheelCount() const;

    // Per wheel; a bad index is logged and ignored.
    void setEngineForce(int wheel, float force);  // newtons along the wheel's forward
    void setBrake(int wheel, float brake);        // braking impulse per step, >= 0
    void setSteering(int wheel, float radians);
    float steering(int wheel) const;
    void setFrictionSlip(int wheel, float slip);
    // Engine force, steering and brake of one wheel at once (what a drive component sets every
    // step); each value as its own setter takes it.
    void setWheelControls(int wheel, float engineForce, float steeringRadians, float brake);

    // World pose of the wheel's centre, steering and spin included (as of the last step).
    WheelPose wheelPose(int wheel) const;
    bool wheelInContact(int wheel) const;
    // The collider the wheel stands on (as of the last step), nullptr when it is in the air.
    const Collider* wheelGround(int wheel) const;
    // Current suspension length, metres.
    float suspensionLength(int wheel) const;
    // How much the tyre slides (Bullet's skid: its grip used up), 0..1, as of the last step.
    float wheelSlip(int wheel) const;
    // Spin about the axle, radians per second.
    float wheelSpin(int wheel) const;

    // Chassis speed along its forward axis: metres per second (negative when reversing) and km/h.
    float forwardSpeed() const;
    float speedKmh() const { return forwardSpeed() * 3.6f; }

    uint32_t groundMask() const { return raycaster_->layerMask(); }
    void setGroundMask(uint32_t mask) { raycaster_->setLayerMask(mask); }

    btRaycastVehicle* bulletVehicle() const { return vehicle_.get(); }

private:
    friend class PhysicsWorld;

    RaycastVehicle(PhysicsWorld& world, Body* chassis, uint32_t groundMask);
    bool validWheel(int wheel, const char* what) const;
    // Suspension, tyres and engine for one step; run before the chassis moves, so the
    // velocity read after a step is the chassis' real one.
    void update(float dt);
    // Refreshes the wheels' world transforms after a step.
    void updateWheels();

    PhysicsWorld* world_;
    Body* chassis_;
    std::unique_ptr<FilteredVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    bool active_ = false;  // acts while its chassis takes part in the world
    std::vector<char> inContact_;  // per wheel, as of the last step
    std::vector<const Collider*> ground_;  // per wheel, as of the last step
};

}  // namespace engine::physics
