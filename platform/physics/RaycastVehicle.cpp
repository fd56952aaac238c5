/*
 * Wraps one Bullet raycast vehicle, with range and finiteness checks in front of it. A step has
 * two halves: update() casts the wheel rays, applies suspension and tyre forces to the chassis and
 * notes what each wheel hit, then updateWheels() saves the contact flags and moves the wheel
 * transforms to where the chassis ended up. Setters write into Bullet's wheel records, which the
 * next active update() reads. The contact and ground arrays run parallel to Bullet's wheel list.
 */
#include "platform/physics/RaycastVehicle.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics {

RaycastVehicle::RaycastVehicle(PhysicsWorld& world, Body* chassis, uint32_t groundMask)
    : world_(&world), chassis_(chassis) {
    // Built before the vehicle, which keeps a raw pointer to it; the member order also makes the
    // vehicle go first on destruction.
    raycaster_ = std::make_unique<FilteredVehicleRaycaster>(world, chassis, groundMask);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis->bulletBody(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
}

// Defined here because the header only forward-declares btRaycastVehicle, and unique_ptr needs the
// complete type to delete it.
RaycastVehicle::~RaycastVehicle() = default;

void RaycastVehicle::update(float dt) {
    // An inactive vehicle keeps its old ground_ entries; wheelGround() hides them once
    // updateWheels() has cleared inContact_.
    if (!active_) return;
    // Must come before updateVehicle(), which casts this step's rays through the raycaster; the
    // loop below looks those hits up.
    raycaster_->forgetHits();
    vehicle_->updateVehicle(dt);
    // Each wheel's ray starts from its hard point: that names what it hit.
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo::RaycastInfo& ray = vehicle_->getWheelInfo(i).m_raycastInfo;
        ground_[static_cast<size_t>(i)] = ray.m_isInContact ? raycaster_->hitFrom(ray.m_hardPointWS) : nullptr;
    }
}

int RaycastVehicle::addWheel(const WheelDesc& wheel) {
    const WheelTuning& t = wheel.tuning;
    const bool finiteTuning = std::isfinite(t.suspensionStiffness) && std::isfinite(t.suspensionCompression) &&
                              std::isfinite(t.suspensionDamping) && std::isfinite(t.maxSuspensionTravel) &&
                              std::isfinite(t.maxSuspensionForce) && std::isfinite(t.frictionSlip) &&
                              std::isfinite(t.rollInfluence);
    // Written as !(x > 0) so that NaN is refused as well; a rest length of exactly 0 is accepted.
    if (!finite(wheel.connectionPoint) || !(wheel.radius > 0.0f) || !std::isfinite(wheel.radius) ||
        !(wheel.suspensionRestLength >= 0.0f) || !std::isfinite(wheel.suspensionRestLength) || !finiteTuning) {
        log::error(fmt::format("physics: vehicle on body {}: addWheel refused: radius must be > 0, rest length >= 0 "
                               "and everything finite (got radius {}, rest length {})",
                               chassis_->id(), wheel.radius, wheel.suspensionRestLength));
        return -1;
    }
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = t.suspensionStiffness;
    tuning.m_suspensionCompression = t.suspensionCompression;
    tuning.m_suspensionDamping = t.suspensionDamping;
    // Bullet takes the travel in centimetres: 0.3 m becomes 30.
    tuning.m_maxSuspensionTravelCm = t.maxSuspensionTravel * 100.0f;
    tuning.m_maxSuspensionForce = t.maxSuspensionForce;
    tuning.m_frictionSlip = t.frictionSlip;
    // Bullet's chassis frame sits at the centre of mass.
    const btVector3 connection = toBt(wheel.connectionPoint - chassis_->centreOfMass());
    // Hanging down, rolling about -x: Bullet's forward is up x axle, which then is +z.
    btWheelInfo& info = vehicle_->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           wheel.suspensionRestLength, wheel.radius, tuning, wheel.steering);
    // Set on the wheel itself because Bullet's tuning struct has no roll influence.
    info.m_rollInfluence = t.rollInfluence;
    // Both arrays must grow with every Bullet wheel, since the step methods index them by wheel
    // number. A new wheel counts as airborne until a step has run.
    inContact_.push_back(0);
    ground_.push_back(nullptr);
    return vehicle_->getNumWheels() - 1;
}

int RaycastVehicle::wheelCount() const { return vehicle_->getNumWheels(); }

// Callers test this first, so short-circuiting keeps a bad index away from Bullet and the arrays;
// `what` names the caller in the log.
bool RaycastVehicle::validWheel(int wheel, const char* what) const {
    if (wheel >= 0 && wheel < vehicle_->getNumWheels()) return true;
    log::error(fmt::format("physics: vehicle on body {}: {}: no wheel {} (it has {})", chassis_->id(), what, wheel,
                           vehicle_->getNumWheels()));
    return false;
}

void RaycastVehicle::setEngineForce(int wheel, float force) {
    // A non-finite force is dropped without a log line and the previous one stays in effect.
    if (validWheel(wheel, "setEngineForce") && std::isfinite(force)) vehicle_->applyEngineForce(force, wheel);
}

void RaycastVehicle::setBrake(int wheel, float brake) {
    if (validWheel(wheel, "setBrake") && std::isfinite(brake)) vehicle_->setBrake(std::max(0.0f, brake), wheel);
}

void RaycastVehicle::setSteering(int wheel, float radians) {
    if (validWheel(wheel, "setSteering") && std::isfinite(radians)) vehicle_->setSteeringValue(radians, wheel);
}

float RaycastVehicle::steering(int wheel) const {
    return validWheel(wheel, "steering") ? vehicle_->getSteeringValue(wheel) : 0.0f;
}

// Checks the index once and then judges each value alone: a NaN steering angle leaves the old
// angle, while force and brake still change.
void RaycastVehicle::setWheelControls(int wheel, float engineForce, float steeringRadians, float brake) {
    if (!validWheel(wheel, "setWheelControls")) return;
    btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    if (std::isfinite(engineForce)) info.m_engineForce = engineForce;
    if (std::isfinite(steeringRadians)) info.m_steering = steeringRadians;
    if (std::isfinite(brake)) info.m_brake = std::max(0.0f, brake);
}

void RaycastVehicle::setFrictionSlip(int wheel, float slip) {
    // Replaces the slip given in the wheel's tuning at addWheel().
    if (validWheel(wheel, "setFrictionSlip") && std::isfinite(slip)) vehicle_->getWheelInfo(wheel).m_frictionSlip = slip;
}

WheelPose RaycastVehicle::wheelPose(int wheel) const {
    if (!validWheel(wheel, "wheelPose")) return {};
    const btTransform& t = vehicle_->getWheelTransformWS(wheel);
    return {toGlm(t.getOrigin()), glm::normalize(toGlm(t.getRotation()))};
}

bool RaycastVehicle::wheelInContact(int wheel) const {
    // Reads the saved flag, as Bullet's own is already cleared by the time a step is over.
    return validWheel(wheel, "wheelInContact") && inContact_[static_cast<size_t>(wheel)];
}

const Collider* RaycastVehicle::wheelGround(int wheel) const {
    return validWheel(wheel, "wheelGround") && inContact_[static_cast<size_t>(wheel)] ? ground_[static_cast<size_t>(wheel)]
                                                                                     : nullptr;
}

float RaycastVehicle::suspensionLength(int wheel) const {
    return validWheel(wheel, "suspensionLength") ? vehicle_->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength
                                                 : 0.0f;
}

float RaycastVehicle::wheelSpin(int wheel) const {
    // Bullet stores the turn as an angle per step, so 0.5 rad over 0.02 s reads as 25 rad/s. This
    // holds only while update() is given kFixedStep.
    return validWheel(wheel, "wheelSpin") ? vehicle_->getWheelInfo(wheel).m_deltaRotation / PhysicsWorld::kFixedStep
                                          : 0.0f;
}

float RaycastVehicle::wheelSlip(int wheel) const {
    if (!validWheel(wheel, "wheelSlip")) return 0.0f;
    // Bullet's value is 1 at full grip and falls as the tyre slides, hence the inversion: 0.75
    // gives a slip of 0.25.
    const float grip = vehicle_->getWheelInfo(wheel).m_skidInfo;
    return std::isfinite(grip) ? std::clamp(1.0f - grip, 0.0f, 1.0f) : 0.0f;
}

float RaycastVehicle::forwardSpeed() const {
    // Projects the velocity on the chassis' forward axis, so sideways and vertical motion drop
    // out: (3, 0, 4) while facing +z gives 4.
    return chassis_->bulletBody()->getLinearVelocity().dot(vehicle_->getForwardVector());
}

// Runs for inactive vehicles too, which clears their contacts and keeps the wheels attached to the
// chassis.
void RaycastVehicle::updateWheels() {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        // Refreshing a wheel's transform clears Bullet's contact flag: read it first.
        inContact_[static_cast<size_t>(i)] = active_ && vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
        // False takes the chassis' simulated transform instead of the motion state's interpolated
        // one.
        vehicle_->updateWheelTransform(i, false);
    }
}

}  // namespace engine::physics
