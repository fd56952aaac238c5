#include "platform/render/Camera.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {
float tanHalfFov(float degrees) {
    const float clamped = std::fmin(std::fmax(degrees, 1.0f), 179.0f);
    return std::tan(clamped * 0.5f / kRadToDeg);
}

// The cameras that are enabled on a shown object, of every world.
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::onEnable() { enabledCameras().push_back(this); }
void Camera::onDisable() { std::erase(enabledCameras(), this); }

Camera* Camera::main() {
    World* world = World::current();
    if (!world) return nullptr;
    // One enabled camera tagged as the main one is the answer; with several (or one not yet
    // told it is enabled, in a scene still waking) scene order decides, as it always has.
    Camera* only = nullptr;
    int candidates = 0;
    for (Camera* c : enabledCameras()) {
        if (c->gameObject().world() != world || c->gameObject().tag != kMainTag || !c->isActiveAndEnabled()) continue;
        only = c;
        ++candidates;
    }
    return candidates == 1 ? only : mainBySceneOrder(*world);
}

Camera* Camera::mainBySceneOrder(World& world) {
    Camera* found = nullptr;
    world.visit(false, [&](GameObject& o) {
        if (o.tag != kMainTag) return true;
        for (Camera* c : o.getComponents<Camera>())
            if (c->isActiveAndEnabled()) {
                found = c;
                return false;
            }
        return true;
    });
    return found;
}

float Camera::aspect() const { return Screen::aspect(); }

Ray Camera::screenPointToRay(glm::vec2 p) const {
    const glm::vec2 size = Screen::size();
    const float t = tanHalfFov(fieldOfView);
    const float ndcX = 2.0f * p.x / size.x - 1.0f;
    const float ndcY = 1.0f - 2.0f * p.y / size.y;
    // In the camera's frame, on the plane one unit ahead.
    const Vec3 local{ndcX * t * aspect(), ndcY * t, 1.0f};
    const Quat rotation = transform().rotation();
    Ray ray;
    // Scaling by the near distance before normalizing starts the ray on the near plane, not at the
    // eye.
    ray.origin = transform().position() + rotation * (local * nearClipPlane);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

glm::vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const glm::vec2 size = Screen::size();
    const float t = tanHalfFov(fieldOfView);
    // A point level with the eye would divide by zero, so it maps to the screen's centre.
    if (std::fabs(local.z) < 1e-6f) return {size.x * 0.5f, size.y * 0.5f, local.z};
    const float ndcX = local.x / (local.z * t * aspect());
    const float ndcY = local.y / (local.z * t);
    // z is the depth ahead in world units; when negative, the point is behind and x and y come out
    // mirrored.
    return {(ndcX + 1.0f) * 0.5f * size.x, (1.0f - ndcY) * 0.5f * size.y, local.z};
}

glm::mat4 Camera::viewMatrix() const {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    const float fov = 2.0f * std::atan(tanHalfFov(fieldOfView));
    const float nearPlane = std::fmax(nearClipPlane, 1e-4f);
    // Keeps far beyond near, as equal planes would divide by zero.
    const float farPlane = std::fmax(farClipPlane, nearPlane * 1.001f);
    // Left-handed: the camera looks down +z.
    return glm::perspectiveLH_NO(fov, aspect(), nearPlane, farPlane);
}

}  // namespace engine
