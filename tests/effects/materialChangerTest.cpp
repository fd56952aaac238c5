// The material blinker sampled through real frames: the first look held for `delay`, then
// highlight and normal in turns; an empty normal list, the optional jump to a marker, and a
// second enabling that starts a second chain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/materialChanger.h"
#include "platform/core/Scheduler.h"
#include "platform/render/MeshRenderer.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using Names = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

class materialChangerTest : public effects::test::EffectsFixture {
protected:
    // A box showing "Red" whose blinker is `blinker` (JSON fields); it is enabled as the scene loads.
    void loadBlinker(const std::string& blinker, const std::string& extraObjects = "") {
        load(R"([{"name": "Box", "position": [1, 2, 3], "components": [
                   {"type": "MeshRenderer", "mesh": {"shape": "Box"}, "materials": ["Red"]},
                   {"type": "materialChanger", )" +
             blinker + "}]}" + extraObjects + "]");
        renderer = &component<engine::MeshRenderer>("Box");
        blinkerOf = &component<materialChanger>("Box");
    }
    // Runs frames until `seconds` of game time after the scene loaded.
    void until(float seconds) {
        while (elapsed + kFrame * 0.5f < seconds) {
            frames(1);
            elapsed += kFrame;
        }
    }
    float elapsed = 0.0f;
    engine::MeshRenderer* renderer = nullptr;
    materialChanger* blinkerOf = nullptr;
};

TEST_F(materialChangerTest, HoldsTheFirstLookForTheDelayThenAlternates) {
    loadBlinker(R"("delay": 0.5, "origional": ["Red"], "FadeMaterial": ["Highlight", "Yellow"])");
    const Names normal{"Red"}, highlight{"Highlight", "Yellow"};
    // Sampled in the middle of each half second.
    struct Sample {
        float at;
        Names shown;
    };
    const Sample samples[] = {{0.25f, normal},    {0.45f, normal},    {0.75f, highlight}, {1.25f, normal},
                              {1.75f, highlight}, {2.25f, normal},    {2.75f, highlight}, {3.25f, normal},
                              {5.75f, highlight}, {6.25f, normal}};
    for (const Sample& s : samples) {
        until(s.at);
        EXPECT_EQ(names(*renderer), s.shown) << "at " << s.at << " s";
    }
}

TEST_F(materialChangerTest, AnEmptyNormalListNeverShowsTheHighlightAndEmptiesTheMaterials) {
    loadBlinker(R"("delay": 0.5, "origional": [], "FadeMaterial": ["Highlight"])");
    bool highlightSeen = false;
    Names at075, at125, at225;
    while (elapsed < 3.0f) {
        until(elapsed + kFrame);
        for (const auto& n : names(*renderer)) highlightSeen |= n == "Highlight";
        if (std::fabs(elapsed - 0.75f) < kFrame / 2) at075 = names(*renderer);
        if (std::fabs(elapsed - 1.25f) < kFrame / 2) at125 = names(*renderer);
        if (std::fabs(elapsed - 2.25f) < kFrame / 2) at225 = names(*renderer);
    }
    EXPECT_FALSE(highlightSeen);
    EXPECT_EQ(at075, Names{"Red"});  // the first highlight step leaves the look alone
    EXPECT_EQ(at125, Names{});       // the normal step sets the empty list
    EXPECT_EQ(at225, Names{});       // and the chain goes on
    EXPECT_FALSE(renderer->isDrawn());
    EXPECT_GE(world->scheduler().pendingCalls(), 1u);
}

TEST_F(materialChangerTest, EachEnablingJumpsToTheMarkerWhenOneIsSet) {
    struct Case {
        const char* name;
        const char* marker;  // the objectPosition field
    };
    const Case cases[] = {{"unset", "null"}, {"set", "\"Base/Marker\""}};
    for (const Case& c : cases) {
        // The marker sits under a turned parent: the jump takes its world position and rotation.
        loadBlinker(std::string(R"("delay": 0.5, "origional": ["Red"], "FadeMaterial": ["Yellow"], "objectPosition": )") +
                        c.marker,
                    R"(, {"name": "Base", "position": [10, 0, 0], "rotation": [0, 90, 0],
                         "children": [{"name": "Marker", "position": [4, 1, 0], "rotation": [0, 30, 0]}]})");
        const bool jumps = std::string(c.marker) != "null";
        const engine::Transform& marker = object("Base/Marker").transform();
        const engine::Vec3 markerAt = marker.position();
        const engine::Quat markerTurn = marker.rotation();
        frames(1);
        engine::Transform& box = object("Box").transform();
        const engine::Vec3 expected = jumps ? markerAt : engine::Vec3(1, 2, 3);
        EXPECT_NEAR(glm::distance(box.position(), expected), 0.0f, 1e-4f) << c.name;
        if (jumps) {
            EXPECT_NEAR(std::fabs(glm::dot(box.rotation(), markerTurn)), 1.0f, 1e-5f) << c.name;
        }

        // Moved away and enabled again: it jumps again (or, unset, stays where it was put).
        box.setPosition({-7, 5, 7});
        blinkerOf->setEnabled(false);
        blinkerOf->setEnabled(true);
        const engine::Vec3 again = jumps ? markerAt : engine::Vec3(-7, 5, 7);
        EXPECT_NEAR(glm::distance(box.position(), again), 0.0f, 1e-4f) << c.name;
    }
}

TEST_F(materialChangerTest, ASecondEnablingStartsASecondChainBesideTheFirst) {
    loadBlinker(R"("delay": 0.5, "origional": ["Red"], "FadeMaterial": ["Yellow"])");
    // Every write of the renderer's materials is caught by resetting them to a marker look.
    const Names untouched{"Black"};
    renderer->setMaterials({engine::MaterialName{"Black"}});
    std::vector<float> writes;
    auto watch = [&](float to) {
        while (elapsed + kFrame * 0.5f < to) {
            until(elapsed + kFrame);
            if (names(*renderer) != untouched) {
                writes.push_back(elapsed);
                renderer->setMaterials({engine::MaterialName{"Black"}});
            }
        }
    };
    watch(0.25f);
    ASSERT_TRUE(writes.empty());
    EXPECT_EQ(world->scheduler().pendingCalls(), 1u);
    blinkerOf->setEnabled(false);
    blinkerOf->setEnabled(true);
    EXPECT_EQ(world->scheduler().pendingCalls(), 2u);  // the first chain is not cancelled
    watch(2.1f);
    // First chain at 0.5, 1.0, 1.5, 2.0; second at 0.75, 1.25, 1.75.
    const float expected[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    ASSERT_EQ(writes.size(), std::size(expected));
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_NEAR(writes[i], expected[i], 1.5f * kFrame) << i;
}

}  // namespace
