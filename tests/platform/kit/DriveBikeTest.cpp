// A motorbike on two wheels: balanced upright, leaning into its turns.
#include "tests/platform/kit/DriveFixture.h"

#include <algorithm>
#include <cmath>

namespace engine::test {
namespace {

using DriveBike = DriveTest;

TEST_F(DriveBike, StandsUprightParked) {
    BikeController* bc = bike();
    seconds(3);
    ASSERT_EQ(bc->vehicle()->wheelCount(), 2);
    EXPECT_GT(vehicle->transform().up().y, 0.99f);
    EXPECT_NEAR(bc->lean(), 0.0f, 2.0f);
}

TEST_F(DriveBike, StaysUprightThroughTurnsAndLeansIntoThem) {
    BikeController* bc = bike();
    seconds(1);
    driver->accel = 0.7f;
    seconds(2);
    float lowestUp = 1.0f;
    float rightLean = 0.0f, leftLean = 0.0f;
    // A slalom: right, left, right, at speed.
    for (int turn = 0; turn < 6; ++turn) {
        driver->steer = turn % 2 == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 50; ++i) {
            steps(1);
            lowestUp = std::min(lowestUp, vehicle->transform().up().y);
            if (turn % 2 == 0)
                rightLean = std::max(rightLean, bc->lean());
            else
                leftLean = std::min(leftLean, bc->lean());
        }
    }
    EXPECT_GT(lowestUp, std::cos(glm::radians(bc->leanAngle + 10.0f)));
    EXPECT_GT(rightLean, 5.0f);
    EXPECT_LT(leftLean, -5.0f);
    EXPECT_GT(bc->vehicle()->forwardSpeed(), 3.0f);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(bc->vehicle()->wheelInContact(i)) << i;
    // Straight on again: it comes back upright.
    driver->steer = 0.0f;
    seconds(2);
    EXPECT_NEAR(bc->lean(), 0.0f, 3.0f);
}

TEST_F(DriveBike, TurnsRightOnPositiveSteer) {
    bike();
    seconds(1);
    driver->accel = 0.6f;
    driver->steer = 65.0f / 60.0f;
    seconds(1.5f);  // a quarter of its tightest circle
    EXPECT_GT(heading(), 30.0f);
    EXPECT_GT(position().x, 1.0f);
}

}  // namespace
}  // namespace engine::test
