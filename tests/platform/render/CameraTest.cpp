/*
 * Checks that a camera's picking rays, its world-to-screen projection and its matrices all
 * describe the same view, and which camera counts as the main one. The tests share one
 * three-camera scene and mostly work through the camera on "Chase", whose pose and clip planes
 * supply the expected numbers. Screen size is global state: the fixture starts each test at 1280
 * by 720 and restores that afterwards, so a test may resize freely.
 */
#include "RenderFixture.h"

#include "platform/render/Camera.h"

namespace engine::test {
namespace {

class CameraTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Order matters here: "Minimap" comes before "Off", and "Off" before "Chase", so each can
        // take over as main camera once it qualifies. Chase is moved and turned on two axes so
        // that a mistake in applying its pose shows up.
        load(R"([
          {"name": "Minimap", "tag": "Untagged", "position": [0, 100, 0], "rotation": [90, 0, 0],
           "components": [{"type": "Camera", "fieldOfView": 30}]},
          {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
          {"name": "Chase", "tag": "MainCamera", "position": [1, 2, -10], "rotation": [10, 30, 0],
           "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.5, "farClipPlane": 500}]}
        ])");
    }
    Camera& chase() { return component<Camera>("Chase"); }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstShownEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), &chase());
    component<Camera>("Off").setEnabled(true);
    EXPECT_EQ(Camera::main(), &component<Camera>("Off"));
    object("Off").setActive(false);
    object("Chase").setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);  // the minimap camera is not tagged
    // The answer follows cameras shown again, retagged and destroyed.
    object("Chase").setActive(true);
    // "Off" is still enabled but its object is hidden, so it is passed over.
    EXPECT_EQ(Camera::main(), &chase());
    object("Minimap").tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &component<Camera>("Minimap"));  // first in scene order
    object("Minimap").tag = "Untagged";
    world->destroy(object("Chase"));
    // Asked before and after a frame, since a destroyed camera must stop being the answer at once
    // and not come back later.
    EXPECT_EQ(Camera::main(), nullptr);
    frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, TheScreenCentreLooksStraightAhead) {
    const Ray ray = chase().screenPointToRay({640, 360});
    const Vec3 forward = object("Chase").transform().forward();
    EXPECT_NEAR(glm::dot(ray.direction, forward), 1.0f, 1e-5);
    // Rays start on the near plane, 0.5 ahead of the camera, not at the camera itself.
    EXPECT_NEAR(glm::distance(ray.origin, object("Chase").transform().position() + forward * 0.5f), 0.0f, 1e-4);
}

TEST_F(CameraTest, EdgesOfTheScreenAreHalfTheFieldOfViewAway) {
    // Straight-ahead camera at the origin.
    object("Chase").transform().localPosition = Vec3(0.0f);
    // With no turn or offset, the directions in the table are world directions too.
    object("Chase").transform().localRotation = identityRotation();
    const float t = std::tan(glm::radians(30.0f));
    // Points are in pixels with y growing downwards. Directions have depth 1, so (1800, 270) on
    // 2400 by 1080 is halfway to the right and top edges, giving half of each edge's slope.
    struct Case {
        int width, height;
        glm::vec2 point;
        Vec3 direction;  // before normalising
    };
    const Case cases[] = {
        {1280, 720, {640, 0}, {0, t, 1}},                      // top edge: up
        {1280, 720, {640, 720}, {0, -t, 1}},                   // bottom edge: down
        {1280, 720, {1280, 360}, {t * 1280 / 720, 0, 1}},      // right edge: to the right (+x)
        {2400, 1080, {0, 1080}, {-t * 2400 / 1080, -t, 1}},    // bottom-left corner of a wide phone
        {2400, 1080, {1800, 270}, {t * 0.5f * 2400 / 1080, t * 0.5f, 1}},
    };
    for (const auto& c : cases) {
        Screen::setSize(c.width, c.height);
        const Ray ray = chase().screenPointToRay(c.point);
        const Vec3 want = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(ray.direction - want), 0.0f, 1e-5) << c.point.x << "," << c.point.y << " at " << c.width;
    }
}

TEST_F(CameraTest, WorldPointsProjectBackOntoTheirScreenPoints) {
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        Screen::setSize(screen.x, screen.y);
        // (2000, 1000) lies outside the smaller screen, so neither conversion may clamp to the
        // screen.
        for (glm::vec2 p : {glm::vec2(10, 20), glm::vec2(640, 360), glm::vec2(2000, 1000), glm::vec2(1279, 1)}) {
            const Ray ray = chase().screenPointToRay(p);
            const glm::vec3 back = chase().worldToScreenPoint(ray.point(25.0f));
            EXPECT_NEAR(back.x, p.x, 1e-2) << p.x << "," << p.y;
            EXPECT_NEAR(back.y, p.y, 1e-2) << p.x << "," << p.y;
            EXPECT_GT(back.z, 0.0f);
        }
    }
    // Behind the camera: negative depth.
    const Vec3 behind = object("Chase").transform().position() - object("Chase").transform().forward() * 3.0f;
    EXPECT_LT(chase().worldToScreenPoint(behind).z, 0.0f);
}

TEST_F(CameraTest, TheMatricesAgreeWithTheRays) {
    const Ray ray = chase().screenPointToRay({300, 500});
    const glm::mat4 clip = chase().projectionMatrix() * chase().viewMatrix();
    for (float d : {0.5f, 10.0f, 500.0f}) {
        // The ray already starts at depth 0.5. Dividing by the cosine to the forward axis turns
        // the remaining depth into distance along the ray, so the point lies at depth d exactly.
        const glm::vec4 c = clip * glm::vec4(ray.origin + ray.direction * (d - 0.5f) / glm::dot(ray.direction, object("Chase").transform().forward()), 1.0f);
        ASSERT_GT(c.w, 0.0f);
        const glm::vec3 ndc = glm::vec3(c) / c.w;
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, 300, 1e-1);
        EXPECT_NEAR((1 - ndc.y) * 0.5f * 720, 500, 1e-1);
        if (d == 0.5f) {
            EXPECT_NEAR(ndc.z, -1.0f, 1e-3);  // near plane
        }
        if (d == 500.0f) {
            EXPECT_NEAR(ndc.z, 1.0f, 1e-3);  // far plane
        }
    }
}

}  // namespace
}  // namespace engine::test
