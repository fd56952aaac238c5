/*
 * Checks how the saved game values behave by calling the GameConstants getters and setters and
 * then looking at the raw entries they leave in a real store file. The calls take no store
 * argument: they work on whichever PrefStore was last made current, which the fixture sets to
 * store_ before a test body runs. Most tests walk a table of cases and wipe the store at the start
 * of a row, so a row can't pass on what the previous one left. Raw reads through store_ matter as
 * much as the getters, because a getter's default can hide a missing or mistyped entry.
 */
#include "state/GameConstants.h"

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "tests/state/StoreFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;

// Adds nothing to the base; it only gives these tests their own suite name. GoogleTest builds a
// new fixture object for each test, so each one starts on an empty store in a new directory.
class GameConstantsTest : public state::test::StoreFixture {};

// Getters of the integer settings with the value they give on an empty store.
struct IntGetter {
    const char* name;
    std::function<int()> get;
    // Value expected when the key is missing. In the table below only TotalCars (3) and
    // EquipedRobot (1) have a default other than 0.
    int absent;
};
// Shared by the empty-store test and the no-store test, so a changed default is edited once here.
// The indexed getters sit in lambdas to fix their argument. SelectedLevel() needs one too: the
// name can also take an index, so it can't be handed over bare as a function without arguments.
const IntGetter intGetters[] = {
    {"TutorialCount", GameConstants::TutorialCount, 0},
    {"ExtraMissiles", GameConstants::ExtraMissiles, 0},
    {"GamesPlayedCount", GameConstants::GamesPlayedCount, 0},
    {"TotalCoins", GameConstants::TotalCoins, 0},
    {"TotalDistance", GameConstants::TotalDistance, 0},
    {"TotalCars", GameConstants::TotalCars, 3},
    {"SelectedCar", GameConstants::SelectedCar, 0},
    {"SelectedLevel(0)", [] { return GameConstants::SelectedLevel(0); }, 0},
    {"SelectedLevel(5)", [] { return GameConstants::SelectedLevel(5); }, 0},
    {"NextButton(0)", [] { return GameConstants::NextButton(0); }, 0},
    {"NextButton(12)", [] { return GameConstants::NextButton(12); }, 0},
    {"SelectedLevel()", [] { return GameConstants::SelectedLevel(); }, 0},
    {"SelectedController", GameConstants::SelectedController, 0},
    {"EquipedRobot", GameConstants::EquipedRobot, 1},
};

TEST_F(GameConstantsTest, EveryGetterGivesItsDefaultOnAnEmptyStore) {
    for (const auto& g : intGetters) EXPECT_EQ(g.get(), g.absent) << g.name;
    EXPECT_TRUE(GameConstants::Sound());
    EXPECT_TRUE(GameConstants::Music());
    EXPECT_EQ(GameConstants::HighScore(), 0.0f);
    // A getter that saved its default on first read would leave an entry here.
    EXPECT_TRUE(store_->entries().empty()) << "reading writes nothing";
}

TEST_F(GameConstantsTest, WithNoStoreGettersGiveDefaultsAndSettersDoNothing) {
    // Only detaches the store from GameConstants. The fixture still owns it through store_, so the
    // last check can look inside and show that no setter reached it.
    PrefStore::setCurrent(nullptr);
    // The three values written differ from the defaults 3, true and 0, so a setter that kept its
    // value somewhere outside the store would show up in the reads below.
    GameConstants::setTotalCars(9);
    GameConstants::setSound(false);
    GameConstants::setHighScore(5.0f);
    for (const auto& g : intGetters) EXPECT_EQ(g.get(), g.absent) << g.name;
    EXPECT_TRUE(GameConstants::Sound());
    EXPECT_EQ(GameConstants::HighScore(), 0.0f);
    EXPECT_TRUE(store_->entries().empty());
}

// Each setter writes its own key (and only that key), and the getter reads it back.
TEST_F(GameConstantsTest, EachSetterStoresItsKeyAndTheGetterReadsIt) {
    struct Case {
        const char* name;
        std::function<void()> set;
        // Gives int even for the booleans, which the table casts, so one comparison with the
        // stored number serves all rows.
        std::function<int()> get;
        const char* key;
        int stored;
    };
    // The key isn't always the method's name: TutorialCount is kept under "Tutorial" and
    // EquipedRobot under "equipedGun". An index is appended in decimal, sign included, so -1 gives
    // "SelectedLevel-1". Storing 0 for TotalCars shows that a saved zero is told apart from a
    // missing key, which would read 3.
    const Case cases[] = {
        {"Sound off", [] { GameConstants::setSound(false); }, [] { return int(GameConstants::Sound()); }, "Sound", 0},
        {"Sound on", [] { GameConstants::setSound(true); }, [] { return int(GameConstants::Sound()); }, "Sound", 1},
        {"Music off", [] { GameConstants::setMusic(false); }, [] { return int(GameConstants::Music()); }, "Music", 0},
        {"Music on", [] { GameConstants::setMusic(true); }, [] { return int(GameConstants::Music()); }, "Music", 1},
        {"TutorialCount", [] { GameConstants::setTutorialCount(4); }, GameConstants::TutorialCount, "Tutorial", 4},
        {"ExtraMissiles", [] { GameConstants::setExtraMissiles(-2); }, GameConstants::ExtraMissiles, "ExtraMissiles",
         -2},
        {"GamesPlayedCount", [] { GameConstants::setGamesPlayedCount(17); }, GameConstants::GamesPlayedCount,
         "GamesPlayedCount", 17},
        {"TotalCoins", [] { GameConstants::setTotalCoins(3000); }, GameConstants::TotalCoins, "TotalCoins", 3000},
        {"TotalDistance", [] { GameConstants::setTotalDistance(12345); }, GameConstants::TotalDistance,
         "TotalDistance", 12345},
        {"TotalCars", [] { GameConstants::setTotalCars(0); }, GameConstants::TotalCars, "TotalCars", 0},
        {"SelectedCar", [] { GameConstants::setSelectedCar(2); }, GameConstants::SelectedCar, "SelectedCar", 2},
        {"SelectedLevel(0)", [] { GameConstants::setSelectedLevel(0, 5); }, [] { return GameConstants::SelectedLevel(0); },
         "SelectedLevel0", 5},
        {"SelectedLevel(-1)", [] { GameConstants::setSelectedLevel(-1, 6); },
         [] { return GameConstants::SelectedLevel(-1); }, "SelectedLevel-1", 6},
        {"NextButton(12)", [] { GameConstants::setNextButton(12, 1); }, [] { return GameConstants::NextButton(12); },
         "NextButton12", 1},
        {"SelectedLevel()", [] { GameConstants::setSelectedLevel(7); }, [] { return GameConstants::SelectedLevel(); },
         "SelectedLevel", 7},
        {"SelectedController", [] { GameConstants::setSelectedController(1); }, GameConstants::SelectedController,
         "SelectedController", 1},
        {"EquipedRobot", [] { GameConstants::setEquipedRobot(2); }, GameConstants::EquipedRobot, "equipedGun", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the count of one below, since the previous row's key would otherwise still be
        // there.
        store_->deleteAll();
        c.set();
        const auto entries = store_->entries();
        // Stops the test here on a mismatch, because the next lines index entries[0], which
        // doesn't exist when nothing was written.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].key, c.key);
        EXPECT_EQ(entries[0].kind, PrefStore::Entry::Kind::Int);
        EXPECT_EQ(entries[0].i, c.stored);
        EXPECT_EQ(c.get(), c.stored);
    }
}

TEST_F(GameConstantsTest, HighScoreIsAFloatUnderBestScore) {
    GameConstants::setHighScore(1234.5f);
    // The fallback of -1 can't be mistaken for the score, so a missing key or another type fails.
    // 1234.5 has an exact float form, which makes plain equality fit.
    EXPECT_EQ(store_->getFloat("BestScore", -1.0f), 1234.5f);
    EXPECT_EQ(GameConstants::HighScore(), 1234.5f);
    store_->setInt("BestScore", 7);  // stored with another type: the default again
    // The integer 7 replaced the float under the same key. It is not converted to 7.0; the getter
    // falls back to 0.
    EXPECT_EQ(GameConstants::HighScore(), 0.0f);
}

// A boolean reads true only for a stored 1, and true when absent.
TEST_F(GameConstantsTest, BooleansReadTrueOnlyForExactlyOne) {
    struct Case {
        // Empty means the key is left out of the store, which differs from a stored 0: the first
        // reads true, the second false.
        std::optional<int> stored;
        bool reads;
    };
    const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const char* key : {"Sound", "Music"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(key) + " stored " + (c.stored ? std::to_string(*c.stored) : "absent"));
            store_->deleteAll();
            if (c.stored) store_->setInt(key, *c.stored);
            // Picks the getter that belongs to the key, so both booleans go through the same five
            // cases.
            EXPECT_EQ(std::string(key) == "Sound" ? GameConstants::Sound() : GameConstants::Music(), c.reads);
        }
    }
}

// Robot numbers above totalRobot are ignored; anything up to it is stored, negatives included.
TEST_F(GameConstantsTest, EquipedRobotSetterIgnoresNumbersAboveTotalRobot) {
    struct Case {
        // Here and in `after`, empty stands for a missing key, so a row can say that a refused
        // number must not create one.
        std::optional<int> before;
        int set;
        std::optional<int> after;
    };
    // With 4 the setter leaves things as they were: a missing key stays missing and a stored 2
    // stays 2. 3 is the highest number accepted. There is no lower limit, so -1 and even INT_MIN
    // are written.
    const Case cases[] = {
        {std::nullopt, 4, std::nullopt}, {2, 4, 2},       {2, INT_MAX, 2},           {std::nullopt, 3, 3},
        {std::nullopt, -1, -1},          {3, 0, 0},       {1, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("before " + (c.before ? std::to_string(*c.before) : "absent") + ", set " + std::to_string(c.set));
        store_->deleteAll();
        if (c.before) store_->setInt("equipedGun", *c.before);
        GameConstants::setEquipedRobot(c.set);
        // The getter alone can't tell a missing key from a stored 1, as both read 1, so presence
        // is checked on its own.
        EXPECT_EQ(store_->hasKey("equipedGun"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(store_->getInt("equipedGun"), *c.after);
        }
        // The getter has no range check either: a stored -1 reads back as -1, and only a missing
        // key gives 1.
        EXPECT_EQ(GameConstants::EquipedRobot(), c.after.value_or(1));
    }
}

// Index 0 is the likeliest one to be confused with the plain form. Writing 5 and then 9 shows that
// the second write leaves the first alone.
TEST_F(GameConstantsTest, IndexedAndPlainSelectedLevelAreDifferentKeys) {
    GameConstants::setSelectedLevel(0, 5);
    GameConstants::setSelectedLevel(9);
    EXPECT_EQ(GameConstants::SelectedLevel(0), 5);
    EXPECT_EQ(GameConstants::SelectedLevel(), 9);
    EXPECT_EQ(store_->getInt("SelectedLevel0"), 5);
    EXPECT_EQ(store_->getInt("SelectedLevel"), 9);
}

// Coin additions near the ends of the int range hold there instead of wrapping.
TEST_F(GameConstantsTest, CoinAdditionsSaturate) {
    struct Case {
        int balance;
        int amount;
        int expected;
    };
    // The rows sit on both sides of the limit: INT_MAX - 3000 plus 3000 lands exactly on INT_MAX,
    // while INT_MAX - 2999 plus 3000 would be one past it and is held. At the bottom, INT_MIN + 10
    // minus 100 would fall 90 below the range and stays at INT_MIN.
    const Case cases[] = {
        {500, 3000, 3500},
        {INT_MAX - 3000, 3000, INT_MAX},
        {INT_MAX - 2999, 3000, INT_MAX},
        {INT_MAX - 1, 100, INT_MAX},
        {INT_MAX, 3000, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, 0, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, -1000, INT_MAX - 1000},  // a purchase from a full balance
        {INT_MIN + 10, -100, INT_MIN},
        {-100, 3000, 2900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        EXPECT_EQ(GameConstants::addCoins(c.balance, c.amount), c.expected);
        // addStoredCoins works on the balance under "Scores", a different key from the
        // "TotalCoins" that setTotalCoins writes. It must both return the new balance and save it.
        store_->setInt("Scores", c.balance);
        EXPECT_EQ(GameConstants::addStoredCoins(c.amount), c.expected);
        EXPECT_EQ(store_->getInt("Scores"), c.expected);
    }
    store_->deleteAll();
    EXPECT_EQ(GameConstants::addStoredCoins(100), 100);  // an absent balance is 0
}

}  // namespace
