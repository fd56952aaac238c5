// The walking camera with the real walking player, real physics and real input: every direction
// walks that way relative to the camera without turning it into a circle; a drag on open screen
// and the pad's right stick turn it, a finger on the stick does not; it keeps out of walls.
#include <cmath>
#include <vector>

#include "WalkingFixture.h"
#include "platform/kit/WalkCamera.h"
#include "platform/physics/scene/Physics.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiTypes.h"

namespace engine::test {
namespace {

class WalkCameraTest : public WalkingTest {
protected:
    void SetUp() override {
        WalkingTest::SetUp();
        registerUiTypes();
        Screen::setSize(1280, 720);
        WalkCamera::setPlayerSensitivity(1.0f);
        for (const char* axis : {"LookHorizontal", "LookVertical"}) Input::instance().clearAxis(axis);
    }
    void TearDown() override {
        for (const char* axis : {"LookHorizontal", "LookVertical"}) Input::instance().clearAxis(axis);
        WalkCamera::setPlayerSensitivity(1.0f);
        WalkingTest::TearDown();
    }
    // The walking camera on the main camera, behind the player (who faces +z).
    WalkCamera& walkCamera() {
        GameObject& o = camera(10, 0);
        cam = o.addComponent<WalkCamera>();
        cam->target = refTo(&world->find("Player")->transform());
        return *cam;
    }
    // A canvas with a 200 px square "Stick" image in the bottom-left corner (x 40..240, y 480..680).
    void stickControl() {
        GameObject& canvas = world->createObject("Controls UI");
        canvas.addComponent<Canvas>();
        GameObject& stick = canvas.createChild("Stick");
        auto* layout = stick.addComponent<RectLayout>();
        layout->anchorMin = layout->anchorMax = layout->pivot = {0, 1};
        layout->anchoredPosition = {40, -40};
        layout->sizeDelta = {200, 200};
        stick.addComponent<Image>();
    }
    // Frames of a drag by finger `id` from `from`, `pixels` to the right over `n` frames.
    void drag(int id, glm::vec2 from, float pixels, int n) {
        Input::instance().touchDown(id, from);
        frames(1);
        for (int i = 1; i <= n; ++i) {
            Input::instance().touchMove(id, from + glm::vec2(pixels * i / n, 0));
            frames(1);
        }
        Input::instance().touchUp(id);
        frames(2);
    }
    WalkCamera* cam = nullptr;
};

float wrap(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

TEST_F(WalkCameraTest, EveryDirectionWalksThatWayRelativeToTheCameraWhichTurnsNoFasterThanItsSensitivity) {
    struct Case {
        const char* name;
        ControlMode mode;
        Key key;          // Key::Count: none
        float h, v;       // the stick's axes
        float sensitivity;
        Vec3 wanted;      // in the camera's frame at the start: x right, z ahead
    };
    const Case cases[] = {
        {"W", ControlMode::simple, Key::W, 0, 0, 1, {0, 0, 1}},
        {"S", ControlMode::simple, Key::S, 0, 0, 1, {0, 0, -1}},
        {"A", ControlMode::simple, Key::A, 0, 0, 1, {-1, 0, 0}},
        {"D", ControlMode::simple, Key::D, 0, 0, 1, {1, 0, 0}},
        {"stick forward", ControlMode::touch, Key::Count, 0, 1, 1, {0, 0, 1}},
        {"stick back", ControlMode::touch, Key::Count, 0, -1, 1, {0, 0, -1}},
        {"stick left", ControlMode::touch, Key::Count, -1, 0, 1, {-1, 0, 0}},
        {"stick right", ControlMode::touch, Key::Count, 1, 0, 1, {1, 0, 0}},
        // A steady stick 10 degrees off straight curves the walk gently.
        {"stick 10 degrees right", ControlMode::touch, Key::Count, 0.17365f, 0.98481f, 1, {0.17365f, 0, 0.98481f}},
        {"stick 10 degrees right, sensitivity 0.5", ControlMode::touch, Key::Count, 0.17365f, 0.98481f, 0.5f,
         {0.17365f, 0, 0.98481f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub(c.mode);
        player();
        WalkCamera& walk = walkCamera();
        WalkCamera::setPlayerSensitivity(c.sensitivity);
        frames(3);
        const float yaw0 = walk.yaw();
        const Quat heading = glm::angleAxis(glm::radians(yaw0), kWorldUp);
        const Vec3 start = character->transform().position();
        if (c.key != Key::Count) Input::instance().setKey(c.key, true);
        Input::instance().setAxis("HorizontalJoystick", c.h);
        Input::instance().setAxis("VerticalJoystick", c.v);
        float fastest = 0.0f, previous = walk.yaw();
        for (int i = 0; i < 180; ++i) {
            frames(1);
            fastest = std::max(fastest, std::abs(wrap(walk.yaw() - previous)) * 60.0f);
            previous = walk.yaw();
        }
        // At least 3 m in 3 s that way, as the camera stood at the start.
        const Vec3 moved = glm::inverse(heading) * (character->transform().position() - start);
        EXPECT_GT(glm::dot(Vec3(moved.x, 0, moved.z), c.wanted), 3.0f) << moved.x << " " << moved.z;
        EXPECT_LE(fastest, walk.recentreSpeed * c.sensitivity + 0.5f);
        // Back and sideways never turn it; only a walk near straight ahead re-centres.
        if (std::abs(c.wanted.z) < 0.9f || c.wanted.z < 0.0f) {
            EXPECT_NEAR(wrap(walk.yaw() - yaw0), 0.0f, 0.5f);
        }
        if (c.key != Key::Count) Input::instance().setKey(c.key, false);
        TearDown();
    }
}

TEST_F(WalkCameraTest, ADragOnOpenScreenTurnsTheCameraAFingerOnTheStickDoesNot) {
    hub(ControlMode::touch);
    player();
    stickControl();
    WalkCamera& walk = walkCamera();
    frames(3);
    const float yaw0 = walk.yaw();
    // A finger that lands on the stick and slides off it onto open screen stays the stick's.
    drag(1, {140, 580}, 400, 10);
    EXPECT_NEAR(wrap(walk.yaw() - yaw0), 0.0f, 1e-3f);
    // 180 pixels on open screen (a quarter of the screen's height) at sensitivity 1.
    drag(2, {640, 300}, 180, 6);
    const float turned = wrap(walk.yaw() - yaw0);
    EXPECT_NEAR(turned, walk.dragDegrees * 180.0f / 720.0f, 0.01f);
    // Twice the sensitivity, twice the turn; the camera's forward follows.
    WalkCamera::setPlayerSensitivity(2.0f);
    drag(3, {640, 300}, -90, 3);
    EXPECT_NEAR(wrap(walk.yaw() - yaw0), 0.0f, 0.01f);
    // While the stick is held, a second finger on open screen still looks round.
    Input::instance().touchDown(4, {140, 580});
    frames(1);
    drag(5, {800, 200}, 72, 2);
    EXPECT_NEAR(wrap(walk.yaw() - yaw0), 2.0f * walk.dragDegrees * 72.0f / 720.0f, 0.01f);
    Input::instance().touchUp(4);
    frames(2);
    // The mouse dragged with its button held, the same rate.
    WalkCamera::setPlayerSensitivity(1.0f);
    const float before = walk.yaw();
    Input::instance().setPointer({500, 300}, true);
    frames(1);
    Input::instance().setPointer({536, 300}, true);
    frames(1);
    Input::instance().setPointer({536, 300}, false);
    frames(1);
    EXPECT_NEAR(wrap(walk.yaw() - before), walk.dragDegrees * 36.0f / 720.0f, 0.01f);
    // The pad's right stick: full tilt for a second turns it stickDegrees; up looks up.
    const float pitch0 = walk.pitch();
    const float yaw1 = walk.yaw();
    Input::instance().setAxis("LookHorizontal", -1.0f);
    Input::instance().setAxis("LookVertical", 0.1f);
    frames(60);
    Input::instance().clearAxis("LookHorizontal");
    Input::instance().clearAxis("LookVertical");
    frames(1);
    EXPECT_NEAR(wrap(walk.yaw() - yaw1), -walk.stickDegrees, 0.5f);
    EXPECT_LT(walk.pitch(), pitch0);
    const Vec3 forward = world->find("MainCamera")->transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), wrap(walk.yaw()), 0.01f);
}

TEST_F(WalkCameraTest, WalkingAlongAWallAndIntoACornerTheCameraNeverEndsInsideAWall) {
    hub(ControlMode::simple);
    // A corner: a wall along x = -1.5 (the player's left) and one across at z = 8.
    for (auto [name, at, size] : {std::tuple{"WallLeft", Vec3(-2.0f, 2, 4), Vec3(1, 4, 20)},
                                  std::tuple{"WallAhead", Vec3(0, 2, 8.5f), Vec3(10, 4, 1)}}) {
        GameObject& wall = world->createObject(name);
        wall.transform().localPosition = at;
        wall.addComponent<BoxCollider>()->size = size;
    }
    player({-1.1f, 0, 0});
    WalkCamera& walk = walkCamera();
    frames(3);
    // Looking round to the right swings the camera out to the left, through the wall's spot:
    // it pulls in; after 1.2 s (180 degrees) it looks back at the player from the corner's side.
    Input::instance().setAxis("LookHorizontal", 1.0f);
    float closest = 1e9f;
    auto inside = [&] {
        const Vec3 head = character->transform().position() + kWorldUp * walk.lookHeight;
        const Vec3 at = world->find("MainCamera")->transform().position();
        const Vec3 to = at - head;
        closest = std::min(closest, glm::length(to));
        // Nothing between the head and the camera, and the camera outside both walls.
        const bool blocked = Physics::raycast(*world, head, glm::normalize(to), glm::length(to)).has_value();
        return blocked || at.x < -1.5f || at.z > 8.0f;
    };
    for (int i = 0; i < 72; ++i) {
        frames(1);
        ASSERT_FALSE(inside()) << "frame " << i;
    }
    Input::instance().clearAxis("LookHorizontal");
    EXPECT_LT(closest, 1.5f);
    // Walking back (S, towards the camera) along the wall into the corner: the camera is
    // pressed between the player and the wall ahead.
    Input::instance().setKey(Key::S, true);
    for (int i = 0; i < 240; ++i) {
        frames(1);
        ASSERT_FALSE(inside()) << "frame " << i;
    }
    Input::instance().setKey(Key::S, false);
    // Out in the open again it eases back out to its full distance.
    character->transform().setPosition({3, 0, -3});
    frames(2);
    const float orbit = glm::length(glm::vec2(walk.distance, walk.height - walk.lookHeight));
    const Vec3 head = character->transform().position() + kWorldUp * walk.lookHeight;
    EXPECT_NEAR(glm::distance(world->find("MainCamera")->transform().position(), head), orbit, 0.05f);
}

}  // namespace
}  // namespace engine::test
