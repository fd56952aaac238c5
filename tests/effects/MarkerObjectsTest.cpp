// The small marker components: a waypoint's renderer goes off when the scene starts, a
// scene control hides an object through SelfDisable, and the data-only ones load.
#include <gtest/gtest.h>

#include "effects/NextTargetCehcker.h"
#include "effects/SelfDisable.h"
#include "effects/Waypoint.h"
#include "platform/core/CallBinding.h"
#include "platform/render/MeshRenderer.h"
#include "tests/effects/EffectsFixture.h"

namespace {

class MarkerObjectsTest : public effects::test::EffectsFixture {};

TEST_F(MarkerObjectsTest, AWaypointSwitchesItsRendererOffAndWithoutOneDoesNothing) {
    load(R"([
      {"name": "Seen", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "Sphere"}, "materials": ["Green"]}, {"type": "Waypoint"}]},
      {"name": "Bare", "position": [5, 0, 0], "components": [{"type": "Waypoint"}]}])");
    frames(1);
    EXPECT_FALSE(component<engine::MeshRenderer>("Seen").enabled());
    EXPECT_TRUE(object("Seen").activeSelf());  // still there as a position
    EXPECT_TRUE(object("Bare").activeSelf());
    EXPECT_TRUE(component<Waypoint>("Bare").enabled());
    EXPECT_EQ(object("Bare").components().size(), 2u);  // its transform and the waypoint, nothing added
}

TEST_F(MarkerObjectsTest, SelfDisableHidesItsOwnObjectWhenTheSceneCallsIt) {
    load(R"([
      {"name": "Popup", "components": [{"type": "SelfDisable"}], "children": [{"name": "Label"}]},
      {"name": "Other"}])");
    frames(1);
    ASSERT_TRUE(object("Popup/Label").activeInHierarchy());
    object("Popup").sendMessage("DisableObject");  // the way a scene binding reaches it, by name
    EXPECT_FALSE(object("Popup").activeSelf());
    EXPECT_FALSE(world->find("Popup/Label")->activeInHierarchy());
    EXPECT_TRUE(object("Other").activeSelf());
}

TEST_F(MarkerObjectsTest, TheDataOnlyComponentsLoad) {
    load(R"([
      {"name": "Coin1", "components": [{"type": "NextTargetCehcker", "nextTarget": "Coin2"}]},
      {"name": "Coin2", "active": false},
      {"name": "Tank", "components": [{"type": "tankOnDestroyed"}, {"type": "ObjectSpawner"}]},
      {"name": "Stick", "components": [{"type": "CommonOnScreenControl"}]}])");
    frames(2);
    EXPECT_EQ(component<NextTargetCehcker>("Coin1").nextTarget.get(), world->find("Coin2"));
    EXPECT_FALSE(world->find("Coin2")->activeSelf());
}

}  // namespace
