// The spike strip in a real world: the car is rammed into barriers and bushes by real physics,
// the pieces are cut by the real Shatterer and counted on the real HUD.
#include <gtest/gtest.h>

#include <string>

#include "DamageFixture.h"

namespace player::test {
namespace {

class SpikesScriptTest : public DamageFixture {};

TEST_F(SpikesScriptTest, BarriersBreakIntoTheirTemplatesPiecesAndCountAsTargets) {
    struct Case {
        const char* name;
        const char* obstacle;
        bool chker;
        VehicleStatus driver;
        bool smashed;
        int targets;     // counted on the HUD
        bool arrowMoved; // to the next barrier of the chain, shown
    };
    const Case cases[] = {
        {"a spike barrier", "Spike", true, VehicleStatus::Player, true, 1, true},
        {"a spike barrier, traffic at the wheel", "Spike", true, VehicleStatus::AI, true, 1, true},
        {"a concrete barrier", "Concrete", true, VehicleStatus::Player, true, 1, false},
        {"a concrete barrier with chker off", "Concrete", false, VehicleStatus::Player, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        component<SpikesScript>("Car").chker = c.chker;
        driver().vehicleStatus = c.driver;
        frames(1);
        log::clearCaptured();
        GameObject& obstacle = object(std::string("Row/") + c.obstacle);
        ram(c.obstacle, [&] { return !obstacle.activeSelf(); });
        EXPECT_EQ(obstacle.activeSelf(), !c.smashed);
        EXPECT_EQ(hud().targetAchieved, c.targets);
        EXPECT_EQ(count("Collided"), c.smashed ? 1 : 0);
        EXPECT_EQ(shatterer().liveFragments() > 0, c.smashed);
        EXPECT_EQ(object("Row/NextSpike").activeSelf(), c.arrowMoved);
        EXPECT_EQ(arrow().target.get(), c.arrowMoved ? &object("Row/NextSpike").transform() : nullptr);
        if (c.smashed) {
            EXPECT_EQ(hud().resetPosition.get(), &obstacle.transform());
            EXPECT_FLOAT_EQ(shatterer().Force, 10.0f);
            EXPECT_FLOAT_EQ(shatterer().Radius, 10.0f);
            // The pieces are gone within their lifetime.
            frames(static_cast<int>(shatterer().Lifetime * 60.0f) + 1);
            EXPECT_EQ(shatterer().liveFragments(), 0);
        }
        // Barriers cost the car no health.
        EXPECT_EQ(damage().CarHealth, 100);
    }
}

TEST_F(SpikesScriptTest, BushesBreakOnlyUnderThePlayersVehicleAndCountForNothing) {
    struct Case {
        VehicleStatus driver;
        bool smashed;
    };
    const Case cases[] = {{VehicleStatus::Player, true},
                          {VehicleStatus::AI, false},
                          {VehicleStatus::EmptyOn, false},
                          {VehicleStatus::EmptyOff, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        SetUp();
        driver().vehicleStatus = c.driver;
        frames(1);
        GameObject& bush = object("Row/Bush");
        ram("Bush", [&] { return !bush.activeSelf(); });
        EXPECT_EQ(bush.activeSelf(), !c.smashed);
        EXPECT_EQ(shatterer().liveFragments() > 0, c.smashed);
        EXPECT_EQ(hud().targetAchieved, 0);
        if (c.smashed) {
            // The pieces just drop where it stood.
            EXPECT_FLOAT_EQ(shatterer().Force, 0.0f);
            EXPECT_FLOAT_EQ(shatterer().Radius, 0.0f);
        }
    }
}

}  // namespace
}  // namespace player::test
