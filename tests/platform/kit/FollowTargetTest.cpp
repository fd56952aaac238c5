// The minimap's follower: over the walking player, over the vehicle the chase camera follows
// while that camera is on; only x and z follow.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/FollowTarget.h"
#include "platform/kit/KitTrafficTypes.h"

namespace engine::test {
namespace {

// The follower works on transforms alone, so this fixture has no ground, bodies or driver.
class FollowTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerKitTrafficTypes();
        Time::setTimeScale(1.0f);
        world = std::make_unique<World>();
    }
    // The input snapshot comes first, so that components updating in the world's frame read this
    // frame's input.
    void frame() {
        Input::instance().beginFrame();
        world->frame(1.0f / 60.0f);
    }
    GameObject& at(const char* name, Vec3 p) {
        GameObject& o = world->createObject(name);
        o.transform().setPosition(p);
        return o;
    }
    std::unique_ptr<World> world;
};

TEST_F(FollowTargetTest, FollowsThePlayerOrTheChasedVehicleKeepingItsHeight) {
    // Player and car differ in both x and z, so the result tells which one was followed. Neither
    // stands at height 160, so a copied y would show too.
    GameObject& player = at("Player", {10, 0, 20});
    GameObject& car = at("Car", {-40, 0.6f, 5});
    GameObject& cameraObject = at("Camera", {0, 2, 0});
    auto* chase = cameraObject.addComponent<ChaseCamera>();
    chase->setEnabled(false);
    GameObject& map = at("Minimap", {0, 160, 0});
    auto* follow = map.addComponent<FollowTarget>();
    struct Case {
        const char* what;
        // The flags are independent, and the vehicle wins only when the last three are all true:
        // camera assigned, switched on and given a target. Otherwise the player is followed if
        // set, and with neither the map stays put.
        bool withTarget, withCamera, cameraOn, cameraHasTarget;
        Vec3 expected;
    };
    const Case cases[] = {
        {"nothing to follow: stays", false, false, false, false, {0, 160, 0}},
        {"on foot", true, false, false, false, {10, 160, 20}},
        {"the chase camera off: still the player", true, true, false, true, {10, 160, 20}},
        {"driving: the chased vehicle", true, true, true, true, {-40, 160, 5}},
        {"a chase camera with no target: the player", true, true, true, false, {10, 160, 20}},
        {"driving with no player set", false, true, true, true, {-40, 160, 5}},
    };
    for (const Case& c : cases) {
        // The cases share one map. Without this reset a follower that did nothing could pass on
        // the position left by the row before, as the second and third rows expect the same place.
        map.transform().setPosition({0, 160, 0});
        follow->target = c.withTarget ? refTo(&player.transform()) : Ref<Transform>();
        follow->vehicleCamera = c.withCamera ? refTo(chase) : Ref<ChaseCamera>();
        // The target is set on the camera itself even in rows where the follower has no reference
        // to it.
        chase->target = c.cameraHasTarget ? refTo(&car.transform()) : Ref<Transform>();
        chase->setEnabled(c.cameraOn);
        // One frame must be enough: the follower has to land on its target at once, within 0.0001,
        // so easing towards it would fail here.
        frame();
        const Vec3 p = map.transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.what;
        // The expected height is 160 in each row, whether the followed object stands at 0 or at
        // 0.6.
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace engine::test
