// The analytics start-up component and the event helper, with the real service writing to a
// file in a temporary directory.
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "ServicesFixture.h"
#include "services/Analytics.h"

namespace services::test {
namespace {

// The service under test is one shared instance, so the fixture points it at a file under this
// test's own root and puts it back afterwards.
class AnalyticsManagerTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Overwrites the First scene written by the base fixture, so no advertising wrapper runs
        // here. Second stays as the base wrote it, with no analytics component.
        writeScene("First", R"([{"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}])");
        std::string error;
        ASSERT_TRUE(analytics().open(root / "analytics.jsonl", error)) << error;
    }
    // Undoes what outlives the world: a file left open or a status left forced would carry over
    // into the next test.
    void TearDown() override {
        analytics().close();
        analytics().forceStatus(std::nullopt);
        ServicesFixture::TearDown();
    }
    engine::AnalyticsSdk& analytics() { return engine::AnalyticsSdk::instance(); }
    AnalyticsManager* manager() {
        engine::GameObject* o = world->find("Analytics");
        return o ? o->getComponent<AnalyticsManager>() : nullptr;
    }
    // Flushes first, so that events still held in memory are in the file before it is read. Each
    // line is parsed as one JSON object.
    std::vector<std::string> eventNames() {
        analytics().flush();
        std::ifstream in(root / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["name"]);
        return out;
    }
};

TEST_F(AnalyticsManagerTest, AvailableServiceKeepsTheApplicationHandle) {
    ASSERT_TRUE(world->scenes().loadNow("First"));
    ASSERT_NE(manager(), nullptr);
    frames(1);
    analytics().waitForChecks();
    EXPECT_TRUE(manager()->hasApp());
    for (const auto& l : engine::log::captured()) EXPECT_NE(l.level, engine::log::Level::Error) << l.text;
}

TEST_F(AnalyticsManagerTest, FailedCheckLogsTheStatusAndEventsStillGo) {
    // Has to come before the scene loads, because the check begins in the frame that follows.
    analytics().forceStatus(engine::DependencyStatus::UnavailableMissing);
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(1);
    analytics().waitForChecks();
    EXPECT_FALSE(manager()->hasApp());
    const auto logged = engine::log::captured();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, engine::log::Level::Error);
    EXPECT_EQ(logged[0].text, "Could not resolve all analytics dependencies: UnavailableMissing");

    // hasApp() is false by now, so this shows that sending an event does not depend on the check's
    // result.
    logAnalyticsEvent("Main Menu");
    EXPECT_EQ(eventNames(), std::vector<std::string>{"Main Menu"});
}

TEST_F(AnalyticsManagerTest, ChecksOnceAtSceneStartAndSurvivesLoads) {
    ASSERT_TRUE(world->scenes().loadNow("First"));
    EXPECT_EQ(world->survivors().size(), 1u);  // marked when it became enabled
    frames(1);
    analytics().waitForChecks();
    // A trap for a second check: if loading Second started one, it would meet this status and log
    // the error looked for below.
    analytics().forceStatus(engine::DependencyStatus::UnavailableOther);
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    frames(5);
    analytics().waitForChecks();
    ASSERT_NE(manager(), nullptr);
    EXPECT_TRUE(manager()->hasApp());
    EXPECT_FALSE(logged("Could not resolve"));  // no second check
}

TEST_F(AnalyticsManagerTest, HandlerOutlivingItsComponentIsHarmless) {
    analytics().forceStatus(std::nullopt);
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(1);
    // There is no wait before this reset on purpose: waiting first would let the handler finish
    // while its component still exists, and nothing would be tested.
    world.reset();  // the component goes while its check may still be running
    analytics().waitForChecks();
    SUCCEED();
}

TEST_F(AnalyticsManagerTest, GameEventsAreWrittenInOrder) {
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(1);
    const std::vector<std::string> sent = {"Splash", "Main Menu", "Level Selection", levelEventName(0, LevelEvent::Start),
                                           levelEventName(0, LevelEvent::Won), levelEventName(0, LevelEvent::Lost)};
    for (const auto& name : sent) logAnalyticsEvent(name);
    // Comparing whole lists also catches a lost or doubled event, not just a swapped pair.
    EXPECT_EQ(eventNames(), sent);
}

TEST(LevelEventName, SpellsTheLevelEvents) {
    struct Case {
        int level;
        LevelEvent event;
        const char* name;
    };
    // The small "lost" beside the capitalised "Start" and "Won" is the expected spelling. Level
    // numbers go in as given, from 0 and without padding.
    const Case cases[] = {
        {0, LevelEvent::Start, "Level 0 Start"}, {0, LevelEvent::Won, "Level 0 Won"},   {0, LevelEvent::Lost, "Level 0 lost"},
        {9, LevelEvent::Start, "Level 9 Start"}, {12, LevelEvent::Lost, "Level 12 lost"},
    };
    for (const auto& c : cases) EXPECT_EQ(levelEventName(c.level, c.event), c.name);
}

}  // namespace
}  // namespace services::test
