#include "platform/kit/BikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

std::vector<DriveWheel> BikeController::defaultWheels() const {
    DriveWheel front, rear;
    front.position = {0.0f, -0.2f, 0.7f};
    front.steer = true;
    rear.position = {0.0f, -0.2f, -0.7f};
    rear.drive = true;
    rear.handbrake = true;
    return {front, rear};
}

float BikeController::lean() const {
    const Quat r = transform().rotation();
    const Vec3 up = r * kWorldUp;
    const Vec3 right = r * kRight;
    // Positive when the top tips towards the bike's right.
    return glm::degrees(std::asin(std::clamp(glm::dot(up, glm::normalize(right - glm::dot(right, kWorldUp) * kWorldUp)),
                                             -1.0f, 1.0f)));
}

void BikeController::afterForces(const Inputs& in, float /*dt*/) {
    Rigidbody* rb = rigidbody();
    if (!rb || rb->isKinematic) return;
    const float speedShare = std::clamp(std::fabs(speedKmh()) / std::max(leanSpeed, 1.0f), 0.0f, 1.0f);
    targetLean_ = in.steer * leanAngle * speedShare;

    const Quat r = rb->rotation();
    const Vec3 forward = r * kForward;
    const Vec3 up = r * kWorldUp;
    // Upright turned about the bike's heading by the target lean (a right lean tips the top
    // towards +right, i.e. a negative turn about forward).
    Vec3 heading = forward - glm::dot(forward, kWorldUp) * kWorldUp;
    if (glm::length(heading) < 1e-4f) heading = kForward;
    heading = glm::normalize(heading);
    const Vec3 wanted = glm::angleAxis(glm::radians(-targetLean_), heading) * kWorldUp;
    // Turn `up` onto `wanted`; damp roll and pitch, leave yaw to the wheels.
    const Vec3 error = glm::cross(up, wanted);
    Vec3 spin = rb->angularVelocity();
    spin -= glm::dot(spin, kWorldUp) * kWorldUp;
    rb->addTorque(balanceStiffness * error - balanceDamping * spin, ForceMode::Acceleration);
}

}  // namespace engine
