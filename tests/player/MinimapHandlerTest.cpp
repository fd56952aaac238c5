// The minimap icon floats a fixed height over the map plane, following the object across the
// map whatever the object's own height.
#include <gtest/gtest.h>

#include "player/MinimapHandler.h"
#include "tests/player/PlayerFixture.h"

namespace {

using engine::Vec3;

class MinimapHandlerTest : public player::test::PlayerFixture {};

TEST_F(MinimapHandlerTest, TheIconStaysTenAboveThePlaneWhateverTheFollowedHeight) {
    // The icon starts far from every expected position, so a handler that never moves it fails in
    // the first case.
    load(R"([
      {"name": "Plane", "position": [0, -3, 0]},
      {"name": "Car", "components": [{"type": "MinimapHandler", "mapIcon": "Icon", "mapPlan": "Plane"}]},
      {"name": "Icon", "position": [500, 500, 500]}])");
    struct Case {
        Vec3 followed;
        float planeY;
    };
    // The second case puts the object at height 40 over a plane at -3: the icon belongs at (12, 7,
    // -7), well below the object it follows.
    const Case cases[] = {{{0, 0, 0}, -3}, {{12, 40, -7}, -3}, {{-5, -60, 9}, -3}, {{1, 2, 3}, 25}, {{8, 0.5f, 8}, 0}};
    for (const Case& c : cases) {
        object("Car").transform().setPosition(c.followed);
        // The plane sits off to the side at x 4, z -4, so an icon that took its x and z from the
        // plane would fail.
        object("Plane").transform().setPosition({4, c.planeY, -4});
        frames(1);
        const Vec3 icon = object("Icon").transform().position();
        EXPECT_FLOAT_EQ(icon.x, c.followed.x);
        EXPECT_FLOAT_EQ(icon.y, c.planeY + 10.0f) << "followed at height " << c.followed.y;
        EXPECT_FLOAT_EQ(icon.z, c.followed.z);
    }
}

TEST_F(MinimapHandlerTest, AnIconUnderARotatedParentGetsTheWorldPosition) {
    // The parent is both moved and turned: writing the target (6, 11, 6) as a local position would
    // land the icon at (12, 13, 0) in the world.
    load(R"([
      {"name": "Plane", "position": [0, 1, 0]},
      {"name": "Car", "position": [6, 2, 6], "components": [
        {"type": "MinimapHandler", "mapIcon": "Car/Icon", "mapPlan": "Plane"}],
       "rotation": [0, 90, 0], "children": [{"name": "Icon", "position": [0, 0, 3]}]}])");
    frames(1);
    const Vec3 icon = object("Car/Icon").transform().position();
    EXPECT_NEAR(icon.x, 6.0f, 1e-4f);
    // Plane height 1 plus 10; measuring from the car's height of 2 would give 12.
    EXPECT_NEAR(icon.y, 11.0f, 1e-4f);
    EXPECT_NEAR(icon.z, 6.0f, 1e-4f);
}

}  // namespace
