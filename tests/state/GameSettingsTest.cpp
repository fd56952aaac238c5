// The player's settings in the store: their keys and types, the phone defaults, values held to
// their ranges whichever way they got there, and kept across a restart.
#include "state/GameSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/store/PrefStore.h"
#include "tests/state/StoreFixture.h"

namespace {

using engine::PrefStore;

// Supplies the suite name; the store and its directory come from the base.
class GameSettingsTest : public state::test::StoreFixture {};

// One row per float setting, so the same checks run over all four. `absent` is the default and
// lies within low and high, both of which are themselves allowed values.
struct FloatSetting {
    const char* key;
    std::function<float()> get;
    std::function<void(float)> set;
    float absent, low, high;
};
const FloatSetting kFloats[] = {
    {"SoundVolume", GameSettings::SoundVolume, GameSettings::setSoundVolume, 0.8f, 0.0f, 1.0f},
    {"MusicVolume", GameSettings::MusicVolume, GameSettings::setMusicVolume, 0.6f, 0.0f, 1.0f},
    {"ControlSize", GameSettings::ControlSize, GameSettings::setControlSize, 1.0f, 1.0f, 1.5f},
    {"CameraSensitivity", GameSettings::CameraSensitivity, GameSettings::setCameraSensitivity, 1.0f, 0.25f, 2.5f},
};

// The defaults come from the getters alone; nothing is saved until a setter is called.
TEST_F(GameSettingsTest, AnEmptyStoreGivesThePhoneDefaultsAndReadingWritesNothing) {
    for (const auto& f : kFloats) EXPECT_EQ(f.get(), f.absent) << f.key;
    EXPECT_EQ(GameSettings::GraphicsQuality(), 1);
    EXPECT_FALSE(GameSettings::LeftHanded());
    EXPECT_TRUE(store_->entries().empty());
}

TEST_F(GameSettingsTest, FloatSettingsAreStoredAsFloatsUnderTheirKeysAndHeldToTheirRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& f : kFloats) {
        SCOPED_TRACE(f.key);
        store_->deleteAll();
        // A point 30% into the range, which is no setting's default: 0.3 for the volumes, 1.15 for
        // ControlSize and 0.925 for CameraSensitivity. A setter that did nothing would therefore
        // be noticed.
        const float inside = f.low + 0.3f * (f.high - f.low);
        f.set(inside);
        const auto entries = store_->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].key, f.key);
        EXPECT_EQ(entries[0].kind, PrefStore::Entry::Kind::Float);
        EXPECT_FLOAT_EQ(f.get(), inside);
        // Written out of range: stored held.
        f.set(f.high + 5.0f);
        // Reads the store directly, because the getter holds values too and would hide a setter
        // that saved 6 for a volume. The fallback of -1 lies outside all four ranges.
        EXPECT_FLOAT_EQ(store_->getFloat(f.key, -1.0f), f.high);
        f.set(f.low - 5.0f);
        EXPECT_FLOAT_EQ(store_->getFloat(f.key, -1.0f), f.low);
        // NaN has no nearest end to be held to, as comparisons with it are false, so the default
        // is saved in its place.
        f.set(nan);
        EXPECT_FLOAT_EQ(store_->getFloat(f.key, -1.0f), f.absent);
        // Found out of range in the store (another build, an edited file): read held.
        store_->setFloat(f.key, f.high * 10.0f + 1.0f);
        EXPECT_FLOAT_EQ(f.get(), f.high);
        store_->setFloat(f.key, -100.0f);
        EXPECT_FLOAT_EQ(f.get(), f.low);
        store_->setFloat(f.key, std::numeric_limits<float>::infinity());
        // Infinity gives the default and not the upper end, unlike a finite value that is too
        // large.
        EXPECT_FLOAT_EQ(f.get(), f.absent);
        store_->setInt(f.key, 1);  // the wrong type counts as absent
        EXPECT_FLOAT_EQ(f.get(), f.absent);
    }
}

TEST_F(GameSettingsTest, QualityAndHandednessAreIntsHeldToTheirValues) {
    // Pairs of the number given and the number expected: 3 and 1000 come down to 2, and -1 goes up
    // to 0.
    const std::pair<int, int> quality[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 0}, {1000, 2}};
    for (const auto& [stored, read] : quality) {
        store_->setInt("GraphicsQuality", stored);
        EXPECT_EQ(GameSettings::GraphicsQuality(), read) << stored;
        // The store still holds the raw number at this point, so the check below shows that the
        // setter itself replaces it with the held one.
        GameSettings::setGraphicsQuality(stored);
        EXPECT_EQ(store_->getInt("GraphicsQuality", -9), read) << stored;
    }
    GameSettings::setLeftHanded(true);
    EXPECT_EQ(store_->getInt("LeftHanded", -1), 1);
    EXPECT_TRUE(GameSettings::LeftHanded());
    store_->setInt("LeftHanded", 2);  // only exactly 1 is on
    EXPECT_FALSE(GameSettings::LeftHanded());
    GameSettings::setLeftHanded(false);
    EXPECT_EQ(store_->getInt("LeftHanded", -1), 0);
}

// All six values differ from their defaults, so one that was lost would show. The zeros for music
// and quality also check that a saved 0 isn't taken for a missing key.
TEST_F(GameSettingsTest, SettingsSurviveARestart) {
    GameSettings::setSoundVolume(0.35f);
    GameSettings::setMusicVolume(0.0f);
    GameSettings::setGraphicsQuality(0);
    GameSettings::setControlSize(1.3f);
    GameSettings::setLeftHanded(true);
    GameSettings::setCameraSensitivity(2.0f);
    // Destroys the open store before opening the same file again, so the reads below can only be
    // served from what was written to disk.
    reopen();
    EXPECT_FLOAT_EQ(GameSettings::SoundVolume(), 0.35f);
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 0.0f);
    EXPECT_EQ(GameSettings::GraphicsQuality(), 0);
    EXPECT_FLOAT_EQ(GameSettings::ControlSize(), 1.3f);
    EXPECT_TRUE(GameSettings::LeftHanded());
    EXPECT_FLOAT_EQ(GameSettings::CameraSensitivity(), 2.0f);
}

}  // namespace
