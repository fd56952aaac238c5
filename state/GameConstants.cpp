/*
 * Maps each saved setting to a fixed key in the current preference store. The accessors go through
 * a few helpers that fetch the store on each call and fall back when there is none, so a store
 * opened later is picked up without further set-up. Keys are the save format: changing one makes
 * the value saved under it read as absent. Coin changes are clamped in addCoins, which
 * addStoredCoins uses for the stored balance.
 */
#include "state/GameConstants.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "state/IndexedKey.h"

namespace {

// May return null, so callers must test the result. The warning goes through warnOnce, since
// settings may be read very often.
engine::PrefStore* store() {
    engine::PrefStore* s = engine::PrefStore::current();
    if (!s) engine::log::warnOnce("GameConstants.noStore", "GameConstants: no preference store; settings are not kept");
    return s;
}

int readInt(std::string_view key, int fallback) {
    engine::PrefStore* s = store();
    return s ? s->getInt(key, fallback) : fallback;
}

void writeInt(std::string_view key, int value) {
    if (engine::PrefStore* s = store()) s->setInt(key, value);
}

// The fallback becomes 1 or 0 so that it passes the same comparison as a stored value: an absent
// key with fallback true gives 1 == 1, while a stored 2 reads as false.
bool readBool(std::string_view key, bool fallback) { return readInt(key, fallback ? 1 : 0) == 1; }
void writeBool(std::string_view key, bool on) { writeInt(key, on ? 1 : 0); }

}  // namespace

float GameConstants::HighScore() {
    engine::PrefStore* s = store();
    return s ? s->getFloat(Key_HighScore, HIGHSCORE_DEFAULT_VALUE) : HIGHSCORE_DEFAULT_VALUE;
}
void GameConstants::setHighScore(float value) {
    if (engine::PrefStore* s = store()) s->setFloat(Key_HighScore, value);
}

bool GameConstants::Sound() { return readBool("Sound", true); }
void GameConstants::setSound(bool on) { writeBool("Sound", on); }
bool GameConstants::Music() { return readBool("Music", true); }
void GameConstants::setMusic(bool on) { writeBool("Music", on); }

int GameConstants::TutorialCount() { return readInt("Tutorial", 0); }
void GameConstants::setTutorialCount(int value) { writeInt("Tutorial", value); }
int GameConstants::ExtraMissiles() { return readInt("ExtraMissiles", 0); }
void GameConstants::setExtraMissiles(int value) { writeInt("ExtraMissiles", value); }
int GameConstants::GamesPlayedCount() { return readInt("GamesPlayedCount", 0); }
void GameConstants::setGamesPlayedCount(int value) { writeInt("GamesPlayedCount", value); }
// Kept under its own key, apart from the "Scores" balance that addStoredCoins changes.
int GameConstants::TotalCoins() { return readInt("TotalCoins", 0); }
void GameConstants::setTotalCoins(int value) { writeInt("TotalCoins", value); }
int GameConstants::TotalDistance() { return readInt("TotalDistance", 0); }
void GameConstants::setTotalDistance(int value) { writeInt("TotalDistance", value); }
// The three vehicles the game starts with.
int GameConstants::TotalCars() { return readInt("TotalCars", 3); }
void GameConstants::setTotalCars(int value) { writeInt("TotalCars", value); }
int GameConstants::SelectedCar() { return readInt("SelectedCar", 0); }
void GameConstants::setSelectedCar(int value) { writeInt("SelectedCar", value); }

// The key is a temporary string that lives until the whole call ends, which is long enough for the
// view readInt takes. Keeping such a view in a variable would leave it dangling.
int GameConstants::SelectedLevel(int index) { return readInt(indexedKey("SelectedLevel", index), 0); }
void GameConstants::setSelectedLevel(int index, int value) { writeInt(indexedKey("SelectedLevel", index), value); }
int GameConstants::NextButton(int index) { return readInt(indexedKey("NextButton", index), 0); }
void GameConstants::setNextButton(int index, int value) { writeInt(indexedKey("NextButton", index), value); }

int GameConstants::SelectedLevel() { return readInt("SelectedLevel", 0); }
// The number of arguments picks the key: setSelectedLevel(2) stores 2 under "SelectedLevel", while
// setSelectedLevel(2, 1) stores 1 under "SelectedLevel2".
void GameConstants::setSelectedLevel(int value) { writeInt("SelectedLevel", value); }
int GameConstants::SelectedController() { return readInt("SelectedController", 0); }
void GameConstants::setSelectedController(int value) { writeInt("SelectedController", value); }

// Robot 1 is equipped until the player picks another.
int GameConstants::EquipedRobot() { return readInt("equipedGun", 1); }
// The key is "equipedGun", not the method's name; getter and setter must keep the same spelling.
void GameConstants::setEquipedRobot(int value) {
    if (value <= totalRobot) writeInt("equipedGun", value);
}

int GameConstants::addCoins(int balance, int amount) {
    // Widened before adding, because overflow of a signed int is undefined. For example,
    // 2147483000 + 1000 gives 2147484000 here, above the int maximum, so 2147483647 is returned.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A negative amount takes coins away and nothing stops at zero: 10 with -30 stores -20. Without a
// store the balance reads as 0, so the amount itself is returned and nothing is kept.
int GameConstants::addStoredCoins(int amount) {
    const int balance = addCoins(readInt("Scores", 0), amount);
    writeInt("Scores", balance);
    return balance;
}

int GameConstants::storedInt(std::string_view key, int fallback) { return readInt(key, fallback); }
void GameConstants::storeInt(std::string_view key, int value) { writeInt(key, value); }
