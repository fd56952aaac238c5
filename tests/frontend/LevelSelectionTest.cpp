// Level selection on the game's own LiveMenu screen: which level buttons open, and what a
// choice stores.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "frontend/LevelSelection.h"
#include "tests/frontend/FrontendFixture.h"

namespace frontend::test {
namespace {

// Opens the game's LiveMenu scene on a prepared store and checks which level buttons respond, what
// a click stores, and that the screen has one button for each level of the level scene. The
// unlocked level is stored before open(), because the buttons are examined right after the one
// frame it runs.
class LevelSelectionTest : public FrontendFixture {};

TEST_F(LevelSelectionTest, UnlockedLevelsOpensTheButtonsUpToIt) {
    struct Case {
        const char* what;
        int stored;  // -100 = nothing stored
        int expectOpen;
    };
    // The stored number is the zero-based index of the last open level, so 3 opens four buttons.
    // An absent key acts like 0 and opens one, 9 is capped by the five buttons, and -1 opens none.
    for (const Case c : {Case{"absent", -100, 1}, Case{"3", 3, 4}, Case{"the last", 4, 5}, Case{"past the last", 9, 5},
                         Case{"negative", -1, 0}}) {
        store->deleteAll();
        if (c.stored != -100) store->setInt("UnlockedLevels", c.stored);
        open("LiveMenu");
        const auto& buttons = component<LevelSelection>("Select").levelBtns;
        ASSERT_EQ(buttons.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(interactable("Select/Levels/Level" + std::to_string(i + 1)), i < c.expectOpen)
                << c.what << ", level " << i + 1;
    }
}

TEST_F(LevelSelectionTest, AChoiceStoresTheZeroBasedLevelAndLoadsBehindThePanel) {
    struct Case {
        int level;
        int expectStored;
    };
    for (const Case c : {Case{1, 0}, Case{5, 4}}) {
        // An index of 4 opens all five levels, which the click on Level5 needs.
        store->setInt("UnlockedLevels", 4);
        open("LiveMenu");
        EXPECT_FALSE(shown("Select/Loading"));
        component<engine::Button>("Select/Levels/Level" + std::to_string(c.level)).click();
        EXPECT_EQ(pref("CurrentLevel"), c.expectStored);
        // No frame has run since the click, so the panel must come up within the click itself,
        // ahead of the load.
        EXPECT_TRUE(shown("Select/Loading"));
        // No level scene in this test's content: the load fails and the buttons come back.
        frames(10);
        EXPECT_EQ(activeScene(), "LiveMenu");
        EXPECT_FALSE(shown("Select/Loading"));
    }
    // Going back also proves that a failed level load does not block the next load.
    component<engine::Button>("Select/Back").click();
    frames(10);
    EXPECT_EQ(activeScene(), "MainMenu");
}

TEST_F(LevelSelectionTest, ThereIsOneButtonPerLevelOfTheLevelScene) {
    std::ifstream file(std::string(CITYDRIVE_CONTENT_DIR) + "/scenes/GamePlay.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    // Stays 0 if the scene has no object called Levels; the check against 0 catches that before
    // the counts are compared.
    size_t levels = 0;
    for (const auto& o : scene["objects"])
        if (o["name"] == "Levels") levels = o["children"].size();
    open("LiveMenu");
    EXPECT_GT(levels, 0u);
    EXPECT_EQ(component<LevelSelection>("Select").levelBtns.size(), levels);
}

}  // namespace
}  // namespace frontend::test
