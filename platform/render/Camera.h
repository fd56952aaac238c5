// platform/render/Camera.h — a view into the world: perspective, clip planes, the main camera.
//
// The camera looks along its object's forward axis (+z), y up. The main camera is the first
// shown, enabled camera whose object is tagged "MainCamera" (scene order); the presenter
// draws through it and aiming code casts rays through it. Screen points are pixels of the
// current screen (Screen.h: x right, y down from the top-left corner).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Ray.h"

namespace engine {

class Camera final : public Component {
public:
    static constexpr const char* kMainTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int depth = 0;  // cameras draw in increasing depth (a minimap over the main view)
    Color backgroundColor{0.53f, 0.72f, 0.9f, 1.0f};
    // An orthographic camera sees `orthographicSize` units above and below its centre (the
    // overhead minimap).
    bool orthographic = false;
    float orthographicSize = 50.0f;
    // The part of the screen it draws into, in 0..1 from the top-left; a camera with less than
    // the whole screen is an inset drawn over the main view (the minimap in a corner).
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float viewportWidth = 1.0f;
    float viewportHeight = 1.0f;
    bool isInset() const { return viewportWidth < 1.0f || viewportHeight < 1.0f; }

    // nullptr when no camera qualifies. Asked every frame (aiming): the enabled cameras are
    // kept, so the answer looks at them, not at every object of the city.
    static Camera* main();

    void onEnable() override;
    void onDisable() override;

    float aspect() const;
    // Through a screen point, from the near plane outwards.
    Ray screenPointToRay(glm::vec2 screenPoint) const;
    // Pixels on the screen; z = distance in front of the camera along its forward axis
    // (negative behind it).
    glm::vec3 worldToScreenPoint(const Vec3& world) const;
    // World → camera (x right, y up, z forward) and camera → clip space (OpenGL depth −1..1,
    // a point in front has positive w).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    static Camera* mainBySceneOrder(World& world);
};
REFLECT(Camera, FIELD(fieldOfView), FIELD(nearClipPlane), FIELD(farClipPlane), FIELD(depth), FIELD(backgroundColor),
        FIELD(orthographic), FIELD(orthographicSize), FIELD(viewportX), FIELD(viewportY), FIELD(viewportWidth),
        FIELD(viewportHeight))

}  // namespace engine
