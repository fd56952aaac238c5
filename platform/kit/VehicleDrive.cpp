/*
 * Turns a driver's inputs into engine force, steering angle and brake for each wheel of a ray-cast
 * vehicle hung on the object's Rigidbody. Each physics step first makes sure the vehicle exists
 * for the current body, then takes the driver's status, reads the inputs, applies the forces and
 * calls the subclass hook. Gear, revs, steering angle and the braking and handbrake flags stay in
 * members, where the per-frame update, the lights, the voice and the getters pick them up. The
 * physics body can be replaced at any time, so the vehicle is rebuilt whenever the body differs
 * from the remembered chassis.
 */
#include "platform/kit/VehicleDrive.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

namespace {

// Skips components already marked destroyed. The weak owner is set together with the returned raw
// pointer, so the caller can later tell whether that pointer still has an object behind it; when
// nothing matches, the owner is left as it was.
VehicleDriverLink* linkOn(GameObject& object, std::weak_ptr<Component>& owner) {
    for (const auto& c : object.components())
        if (auto* link = dynamic_cast<VehicleDriverLink*>(c.get()); link && !c->isDestroyed()) {
            owner = c;
            return link;
        }
    return nullptr;
}

}  // namespace

void VehicleDrive::start() { resolveDriver(); }

// Runs once, from start(). A driver component added afterwards, or one that replaces a destroyed
// driver, is not picked up.
void VehicleDrive::resolveDriver() {
    link_ = nullptr;
    linkOwner_.reset();
    // A reference names an object: its first component that is a driver is the one.
    if (Component* c = AIVScript.get()) {
        if (auto* link = dynamic_cast<VehicleDriverLink*>(c)) {
            link_ = link;
            linkOwner_ = c->weak_from_this();
        } else {
            link_ = linkOn(c->gameObject(), linkOwner_);
        }
        // A set AIVScript that leads to no driver ends the search here: the parents are not tried,
        // so a wrong reference shows up as an idling vehicle and a log line.
        if (!link_)
            log::warnOnce("kit.driver." + gameObject().path(),
                          typeName() + " on " + gameObject().path() + ": AIVScript names " + c->gameObject().path() +
                              ", which has no vehicle driver; the vehicle idles");
        return;
    }
    // Unset: the vehicle's own object, then upwards (a vehicle kept under a group object).
    for (GameObject* o = &gameObject(); o && !link_; o = o->parent()) link_ = linkOn(*o, linkOwner_);
}

float VehicleDrive::speedKmh() const { return vehicle_ ? vehicle_->speedKmh() : 0.0f; }

// True means vehicle_ is built on the Rigidbody's present body. Each false return leaves the step
// without forces, and the next step tries again, so a body that appears late is still picked up.
bool VehicleDrive::ensureVehicle() {
    if (!rigidbody_) rigidbody_ = getComponent<Rigidbody>();
    if (!rigidbody_) {
        if (!said_) log::error(typeName() + " on " + gameObject().path() + " needs a Rigidbody on the same object");
        said_ = true;
        return false;
    }
    physics::Body* body = rigidbody_->body();
    if (!body) return false;
    // A different body means the old vehicle belonged to a chassis that is no longer used, so
    // everything below runs again for the new one.
    if (vehicle_ && body == chassis_) return true;
    // The wheels hang from the centre of mass as it is set now.
    rigidbody_->applySettings();
    auto& backend = PhysicsSystem::of(world()).backend();
    chassis_ = body;
    vehicle_ = backend.createVehicle(body, groundMask.bits);
    if (!vehicle_) return false;
    // A copy, so later edits to `wheels` change nothing until a rebuild. Wheels are added in this
    // order, and applyForces() and update() rely on built_[i] being physics wheel i.
    built_ = wheels.empty() ? defaultWheels() : wheels;
    const Transform& root = transform();
    // The wheelbase, front to rear wheel along the vehicle, for the turn's speed limit.
    float front = 0.0f, rear = 0.0f;
    for (const DriveWheel& w : built_) {
        physics::WheelDesc d;
        const Vec3 centre = w.model ? root.inverseTransformPoint(w.model->position()) : w.position;
        // Both extremes start at 0, the vehicle's origin: wheels at z 1.3 and -1.2 give a
        // wheelbase of 2.5 m.
        front = std::max(front, centre.z);
        rear = std::min(rear, centre.z);
        // Raised by the rest length, so that a suspension at rest length puts the wheel's centre
        // back where the model or `position` has it.
        d.connectionPoint = centre + Vec3(0.0f, suspensionRestLength, 0.0f);
        d.suspensionRestLength = suspensionRestLength;
        d.radius = w.radius > 0.0f ? w.radius : wheelRadius;
        d.steering = w.steer;
        d.tuning.suspensionStiffness = suspensionStiffness;
        d.tuning.suspensionDamping = suspensionDamping;
        d.tuning.suspensionCompression = suspensionCompression;
        d.tuning.frictionSlip = frictionSlip;
        d.tuning.rollInfluence = rollInfluence;
        // Each wheel may carry four times the vehicle's weight: 1200 kg gives 47088 N. The floor
        // of 6000 N takes over below about 153 kg.
        d.tuning.maxSuspensionForce = std::max(6000.0f, rigidbody_->mass * 9.81f * 4.0f);
        vehicle_->addWheel(d);
    }
    // At least a metre, so a single wheel or wheels in one line do not bring the turn radius in
    // trafficLimit() down to zero.
    wheelbase_ = std::max(front - rear, 1.0f);
    return true;
}

void VehicleDrive::dropVehicle() {
    // The vehicle goes with its chassis body; only a live one is ours to destroy.
    if (vehicle_ && rigidbody_ && rigidbody_->existingBody() == chassis_ && chassis_ && !chassis_->destroyed())
        if (auto system = PhysicsSystem::find(world())) system->backend().destroyVehicle(vehicle_);
    vehicle_ = nullptr;
    chassis_ = nullptr;
}

// The AI case uses link_ unchecked: fixedUpdate() takes the status from link_ in the same step, so
// AI implies a driver. Call it only after that assignment.
VehicleDrive::Inputs VehicleDrive::readInputs() {
    Inputs in;
    switch (status_) {
        case VehicleStatus::AI:
            in.throttle = link_->driverAccel();
            in.steer = link_->driverSteer();
            in.brake = link_->driverBrake();
            break;
        case VehicleStatus::Player:
            in.throttle = HubInputs::throttle;
            in.steer = HubInputs::steering;
            in.brake = HubInputs::brake;
            in.handbrake = HubInputs::handbrake;
            break;
        case VehicleStatus::EmptyOn:
        case VehicleStatus::EmptyOff:
            break;
    }
    // Tested before the clamp, because std::clamp lets NaN through. An infinite value also becomes
    // 0 rather than full throttle or lock.
    if (!std::isfinite(in.throttle)) in.throttle = 0.0f;
    if (!std::isfinite(in.steer)) in.steer = 0.0f;
    in.throttle = std::clamp(in.throttle, -1.0f, 1.0f);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return in;
}

// The lowest of the street, road and corner limits wins, so a street limit under `minCornerSpeed`
// still holds.
float VehicleDrive::trafficLimit(float steerInput) const {
    float limit = trafficSpeedLimit;
    if (const float road = link_ ? link_->driverSpeedLimit() : 0.0f; road > 0.0f && std::isfinite(road))
        limit = std::min(limit, road);
    const float angle = glm::radians(std::fabs(steerInput) * maxSteerAngle);
    // Near straight ahead the tangent goes to zero and the radius to infinity, so no corner limit
    // applies.
    if (angle > 1e-3f && cornerGrip > 0.0f) {
        // Radius from wheelbase and wheel angle, then speed from v² = grip × radius. With a 2.5 m
        // wheelbase, half lock is 16 degrees: radius 8.7 m, 5.5 m/s, about 20 km/h. Full lock
        // gives 13.5 km/h, which the floor raises to 14.
        const float radius = wheelbase_ / std::tan(angle);
        const float corner = std::max(std::sqrt(cornerGrip * radius) * 3.6f, minCornerSpeed);
        limit = std::min(limit, corner);
    }
    return limit;
}

// Needs a built vehicle. Gear and force come first, then the brake decision, which can cancel the
// force, and last the controls of each wheel.
void VehicleDrive::applyForces(const Inputs& in) {
    const int n = vehicle_->wheelCount();
    const float forward = vehicle_->forwardSpeed();  // m/s, negative backwards
    const float kmh = forward * 3.6f;
    const size_t gears = std::max<size_t>(gearRatios.size(), 1);
    // The negated test also catches NaN; the force below divides by this value. An empty list acts
    // as a single gear of ratio 1.
    const float first = gearRatios.empty() || !(gearRatios[0] > 0.0f) ? 1.0f : gearRatios[0];

    // Automatic gearbox: even speed bands up to the top speed.
    const float band = std::max(topSpeed, 1.0f) / static_cast<float>(gears);
    int gear = 0;
    float ratio = first;
    // Negative throttle selects reverse only below 1 km/h forwards; above that the forward gear
    // stays while the brakes slow the vehicle.
    if (kmh < -1.0f || (in.throttle < 0.0f && kmh < 1.0f)) {
        gear = -1;
        rpm_ = std::clamp(-kmh / std::max(reverseTopSpeed, 1.0f), 0.0f, 1.0f);
    } else if (kmh > 1.0f || in.throttle > 0.0f) {
        // With 160 km/h and five gears a band is 32 km/h: at 70 km/h g is 2, so third gear at 0.19
        // revs. Past the top speed the last gear stays, with revs at 1.
        const size_t g = std::min(gears - 1, static_cast<size_t>(std::max(kmh, 0.0f) / band));
        gear = static_cast<int>(g) + 1;
        if (g < gearRatios.size()) ratio = gearRatios[g];
        rpm_ = std::clamp((std::max(kmh, 0.0f) - band * static_cast<float>(g)) / band, 0.0f, 1.0f);
    } else {
        rpm_ = 0.0f;
    }
    gear_ = gear;

    float force = 0.0f;
    const bool traffic = status_ == VehicleStatus::AI && trafficSpeedLimit > 0.0f;
    const float top = traffic ? std::min(topSpeed, trafficLimit(in.steer)) : topSpeed;
    if (in.throttle > 0.0f && kmh < top) force = in.throttle * maxEngineForce * ratio / first;
    const float reverseTop = traffic ? std::min(reverseTopSpeed, trafficReverseLimit) : reverseTopSpeed;
    if (in.throttle < 0.0f && -kmh < reverseTop) force = in.throttle * maxEngineForce;
    // Held backwards while still rolling forwards: the brakes help; so they do for a computer
    // driver well over its limit, either way.
    const bool overLimit = traffic && (kmh > top + speedLimitSlack || -kmh > reverseTop + speedLimitSlack);
    // These thresholds compare metres per second, unlike the km/h tests above: 1 m/s is 3.6 km/h.
    const bool pedalBrake = in.brake || overLimit || (in.throttle < -0.1f && forward > 1.0f) ||
                            (in.throttle > 0.1f && forward < -1.0f);
    braking_ = pedalBrake;

    int driven = 0;
    for (const DriveWheel& w : built_) driven += w.drive;
    const bool allDrive = driven == 0;  // no wheel marked: the engine pulls on all of them
    if (allDrive) driven = n;

    // Linear in speed: at 80 of 160 km/h, 32 and 8 degrees give 20.
    const float limit = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * std::clamp(std::fabs(kmh) / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
    steerAngle_ = in.steer * limit;
    // Without a throttle the wheels drag a little; once the vehicle has come to a standstill
    // the brakes hold it until the throttle is used again, so a bump moves a waiting vehicle a
    // little instead of sending it rolling down the street.
    const bool idle = std::fabs(in.throttle) < 0.05f;
    // Once set, holding_ survives a push above 1 km/h; only the throttle clears it.
    if (!idle) holding_ = false;
    else if (std::fabs(kmh) < kHoldBelowKmh) holding_ = true;
    const float coast = idle && !pedalBrake ? (holding_ ? brakeForce : rollingBrake) : 0.0f;
    for (int i = 0; i < n; ++i) {
        const DriveWheel& w = built_[static_cast<size_t>(i)];
        const bool drives = w.drive || allDrive;
        float brake = pedalBrake ? brakeForce : coast;
        // The stronger brake counts, not the sum: 80 and 150 give 150.
        if (in.handbrake && w.handbrake) brake = std::max(brake, handbrakeForce);
        // A braked wheel gets no pull, so the engine does not work against the brakes. Otherwise
        // the driven wheels share the force equally: 6000 N over two is 3000 each.
        vehicle_->setWheelControls(i, drives && !pedalBrake ? force / static_cast<float>(driven) : 0.0f,
                                   w.steer ? glm::radians(steerAngle_) : 0.0f, brake);
    }
}

void VehicleDrive::fixedUpdate() {
    if (!ensureVehicle()) return;
    // Must come before any use of link_, a raw pointer that outlives its component. The vehicle
    // then behaves as EmptyOn.
    if (link_ && linkOwner_.expired()) link_ = nullptr;
    if (link_) link_->setVehicleSpeed(rigidbody_->speed() * kKitSpeedFactor);
    status_ = link_ ? link_->driverStatus() : VehicleStatus::EmptyOn;

    Inputs in;
    if (status_ == VehicleStatus::EmptyOff) {
        // Switched off: the parking brake holds it where it stands.
        for (int i = 0; i < vehicle_->wheelCount(); ++i) {
            vehicle_->setEngineForce(i, 0.0f);
            vehicle_->setSteering(i, 0.0f);
            vehicle_->setBrake(i, brakeForce);
        }
        gear_ = 0;
        rpm_ = 0.0f;
        steerAngle_ = 0.0f;
        braking_ = false;
    } else {
        in = readInputs();
        applyForces(in);
    }
    throttle_ = in.throttle;
    handbrake_ = in.handbrake;
    // Called when switched off too, with all inputs zero, so an override must cope with both
    // cases.
    afterForces(in, Time::fixedDeltaTime());
}

void VehicleDrive::update() {
    if (!vehicle_) return;
    // Wheel models follow the physics wheels (steering and spin included).
    for (size_t i = 0; i < built_.size() && static_cast<int>(i) < vehicle_->wheelCount(); ++i)
        if (Transform* m = built_[i].model.get()) {
            const physics::WheelPose pose = vehicle_->wheelPose(static_cast<int>(i));
            m->setPosition(pose.position);
            m->setRotation(pose.rotation);
        }
    const bool on = status_ != VehicleStatus::EmptyOff;
    if (GameObject* l = lights.get()) l->setActive(on);
    if (GameObject* b = brakeLights.get()) b->setActive(on && braking_);
    voice_.update(*this, throttle_, Time::deltaTime());
}

Surface VehicleDrive::surfaceUnder() const {
    if (!vehicle_) return Surface::Road;
    int grass = 0, road = 0;
    for (int i = 0; i < vehicle_->wheelCount(); ++i) {
        const physics::Collider* ground = vehicle_->wheelGround(i);
        if (!ground) continue;
        // The cast is unchecked and relies on a physics collider's owner being a scene Collider or
        // null; null counts as road.
        const auto* collider = static_cast<const Collider*>(ground->owner());
        (collider && collider->surface == Surface::Grass ? grass : road) += 1;
    }
    return grass > road ? Surface::Grass : Surface::Road;
}

// The strongest of several signs of sliding wins; they do not add up.
float VehicleDrive::tyreSlip() const {
    if (!vehicle_ || !rigidbody_ || status_ == VehicleStatus::EmptyOff) return 0.0f;
    float slip = 0.0f;
    for (int i = 0; i < vehicle_->wheelCount(); ++i)
        if (vehicle_->wheelInContact(i)) slip = std::max(slip, vehicle_->wheelSlip(i));
    // Sliding sideways: a few metres a second across the vehicle is a full slide.
    const float across = std::fabs(glm::dot(rigidbody_->velocity(), transform().right()));
    // 1.5 m/s sideways counts as none, 3.5 as half and 5.5 as a full slide.
    slip = std::max(slip, std::clamp((across - 1.5f) / 4.0f, 0.0f, 1.0f));
    const float kmh = std::fabs(speedKmh());
    if (handbrake_ && kmh > 15.0f) slip = std::max(slip, 0.7f);
    // Braking at 41 km/h gives 0.2, at 60 gives 0.5, and from 64 upwards 0.6.
    if (braking_ && kmh > 40.0f) slip = std::max(slip, std::clamp((kmh - 40.0f) / 40.0f, 0.2f, 0.6f));
    return slip;
}

void VehicleDrive::onCollisionEnter(const Collision& collision) { voice_.impact(*this, collision); }

// Leaves the brakes on as the last controls given; the first physics step after enabling
// overwrites them.
void VehicleDrive::onDisable() {
    voice_.silence();
    if (!vehicle_) return;
    for (int i = 0; i < vehicle_->wheelCount(); ++i) {
        vehicle_->setEngineForce(i, 0.0f);
        vehicle_->setBrake(i, brakeForce);
    }
}

void VehicleDrive::onDestroy() { dropVehicle(); }

}  // namespace engine
