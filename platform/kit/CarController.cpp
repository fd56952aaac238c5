/*
 * Builds a car's fallback wheel list, front pair first and −x before +x, with the sign of z alone
 * deciding each wheel's role.
 */
#include "platform/kit/CarController.h"

namespace engine {

std::vector<DriveWheel> CarController::defaultWheels() const {
    std::vector<DriveWheel> out;
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.8f, 0.8f}) {
            DriveWheel w;
            w.position = {x, -0.2f, z};
            w.steer = z > 0.0f;
            w.drive = z < 0.0f;
            w.handbrake = z < 0.0f;
            out.push_back(w);
        }
    return out;
}

}  // namespace engine
