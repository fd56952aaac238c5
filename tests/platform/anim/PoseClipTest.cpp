/*
 * Samples one small two-channel pose clip by channel name and by index, checking that values run
 * straight between keys, hold at both ends, and come back neutral or absent for a channel the clip
 * does not have.
 */
#include "platform/anim/PoseClip.h"

#include <gtest/gtest.h>

using engine::PoseClip;

namespace {

PoseClip knee() {
    return PoseClip("walk", {{"knee.x", {{0.25f, 10.0f}, {0.5f, 50.0f}, {0.75f, -10.0f}}}, {"hips.y", {{0.0f, 0.2f}}}});
}

TEST(PoseClip, InterpolatesLinearlyAndHoldsTheEnds) {
    struct Case { float t, expected; };
    // 0.375 lies halfway from 0.25 to 0.5, so 10 to 50 gives 30; 0.625 lies halfway from 50 down
    // to -10 and gives 20.
    const Case cases[] = {
        {0.0f, 10.0f},  {0.1f, 10.0f},   // before the first key: first value
        {0.25f, 10.0f}, {0.375f, 30.0f}, {0.5f, 50.0f}, {0.625f, 20.0f}, {0.75f, -10.0f},
        {0.9f, -10.0f}, {1.0f, -10.0f},  // after the last key: last value
        {-3.0f, 10.0f}, {7.0f, -10.0f},  // outside 0..1: clamped
    };
    const PoseClip clip = knee();
    for (const Case& c : cases) EXPECT_FLOAT_EQ(*clip.sample("knee.x", c.t), c.expected) << "t = " << c.t;
}

TEST(PoseClip, SingleKeyIsConstantAndUnknownChannelIsAbsent) {
    const PoseClip clip = knee();
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(*clip.sample("hips.y", t), 0.2f);
    // Names match by case.
    EXPECT_EQ(clip.sample("Knee.x", 0.5f), std::nullopt);
    EXPECT_EQ(clip.findChannel("hips.y"), 1);
    EXPECT_FLOAT_EQ(clip.sample(5, 0.5f), 0.0f);  // bad index: neutral, no crash
}

}  // namespace
