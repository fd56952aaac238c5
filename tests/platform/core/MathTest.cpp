/*
 * Pins down the conventions and edge behaviour of the engine's vector, quaternion and angle
 * helpers. The cases share no state: they build rotations with fromEuler, in degrees, and judge
 * many of them by where they send an axis vector. expectNear compares component by component
 * within a tolerance, while EXPECT_EQ is used where a result must land exactly on its target.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace engine {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerConventionTurnsRightAndTipsDown) {
    expectNear(fromEuler({0, 90, 0}) * kForward, {1, 0, 0});   // positive yaw: to the right
    expectNear(fromEuler({90, 0, 0}) * kForward, {0, -1, 0});  // positive pitch: nose down
    expectNear(fromEuler({0, 0, 90}) * kRight, {0, 1, 0});     // positive roll: right side up
}

TEST(Math, EulerRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 10, 200}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = fromEuler(e);
        const Quat back = fromEuler(toEuler(q));
        // q and -q are the same rotation, and toEuler may return other angles than went in, so the
        // size of the dot is compared; 0.99999 allows about 0.5 degrees.
        EXPECT_GT(std::abs(quatDot(q, back)), 0.99999f) << e.x << " " << e.y << " " << e.z;
    }
    expectNear(toEuler(fromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Math, YawOfARolledOverVehicleKeepsItsHeading) {
    const Quat lyingOnSide = fromEuler({0, 135, 90});
    EXPECT_NEAR(yawOf(lyingOnSide), 135.0f, 1e-3f);
    const Quat upright = fromEuler({0, yawOf(lyingOnSide), 0});
    expectNear(upright * kWorldUp, kWorldUp);
}

TEST(Math, MoveAndRotateTowardsLandExactly) {
    EXPECT_EQ(moveTowards(Vec3(0), Vec3(0, 0, 0.05f), 0.05f), Vec3(0, 0, 0.05f));
    expectNear(moveTowards(Vec3(0), Vec3(0, 0, 10), 3), {0, 0, 3});
    EXPECT_EQ(moveTowards(1.0f, 3.0f, 2.0f), 3.0f);
    EXPECT_EQ(moveTowards(1.0f, 3.0f, 0.5f), 1.5f);
    const Quat target = fromEuler({0, 90, 0});
    const Quat step = rotateTowards(identityRotation(), target, 30);
    EXPECT_NEAR(angleBetween(identityRotation(), step), 30.0f, 1e-2f);
    // From 80 to 90 degrees is less than the 15 allowed, so the target itself must come back,
    // without rounding.
    EXPECT_EQ(rotateTowards(fromEuler({0, 80, 0}), target, 15), target);
}

TEST(Math, ApproximateEqualityThresholds) {
    EXPECT_TRUE(approximatelyEqual(Vec3(0), Vec3(0.000009f, 0, 0)));
    EXPECT_FALSE(approximatelyEqual(Vec3(0), Vec3(0.00002f, 0, 0)));
    EXPECT_TRUE(approximatelyEqual(identityRotation(), fromEuler({0, 0.01f, 0})));
    // The dot for 1 degree is cos(0.5 degrees), about 0.99996, so the limit must lie above that.
    EXPECT_FALSE(approximatelyEqual(identityRotation(), fromEuler({0, 1, 0})));
    // A plain dot: the same rotation written with the opposite sign is not "equal".
    const Quat q = fromEuler({0, 30, 0});
    EXPECT_FALSE(approximatelyEqual(q, -q));
}

TEST(Math, SmoothStepAndLookRotation) {
    EXPECT_FLOAT_EQ(smoothStep(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(smoothStep(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(smoothStep(2, 4, 2), 4);
    expectNear(lookRotation({1, 0, 0}) * kForward, {1, 0, 0});
    expectNear(lookRotation({1, 0, 0}) * kWorldUp, {0, 1, 0});
    EXPECT_EQ(lookRotation(Vec3(0)), identityRotation());
}

}  // namespace
}  // namespace engine
