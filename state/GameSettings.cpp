/*
 * Keeps each numeric setting inside its range on both sides of the store: getters limit what they
 * read, setters what they write. The volume, control size and camera settings share readFloat and
 * writeFloat, which both pass through held; graphics quality and handedness call store()
 * themselves. No value is cached here, so each call asks for the current store again and a newly
 * set one takes effect at once.
 */
#include "state/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace {

engine::PrefStore* store() {
    engine::PrefStore* s = engine::PrefStore::current();
    if (!s) engine::log::warnOnce("GameSettings.noStore", "GameSettings: no preference store; settings are not kept");
    return s;
}

// The finite test has to come first, because std::clamp returns NaN unchanged. For sound volume
// 1.7 becomes 1 and -3 becomes 0, while NaN and either infinity become the default 0.8.
float held(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

float readFloat(std::string_view key, float fallback, float low, float high) {
    engine::PrefStore* s = store();
    return held(s ? s->getFloat(key, fallback) : fallback, low, high, fallback);
}

void writeFloat(std::string_view key, float value, float fallback, float low, float high) {
    if (engine::PrefStore* s = store()) s->setFloat(key, held(value, low, high, fallback));
}

}  // namespace

float GameSettings::SoundVolume() { return readFloat(kSoundVolume, kDefaultSoundVolume, 0.0f, 1.0f); }
void GameSettings::setSoundVolume(float value) { writeFloat(kSoundVolume, value, kDefaultSoundVolume, 0.0f, 1.0f); }

float GameSettings::MusicVolume() { return readFloat(kMusicVolume, kDefaultMusicVolume, 0.0f, 1.0f); }
void GameSettings::setMusicVolume(float value) { writeFloat(kMusicVolume, value, kDefaultMusicVolume, 0.0f, 1.0f); }

int GameSettings::GraphicsQuality() {
    engine::PrefStore* s = store();
    return std::clamp(s ? s->getInt(kGraphicsQuality, kDefaultGraphicsQuality) : kDefaultGraphicsQuality, 0, 2);
}
void GameSettings::setGraphicsQuality(int value) {
    if (engine::PrefStore* s = store()) s->setInt(kGraphicsQuality, std::clamp(value, 0, 2));
}

float GameSettings::ControlSize() {
    return readFloat(kControlSize, kDefaultControlSize, kMinControlSize, kMaxControlSize);
}
void GameSettings::setControlSize(float value) {
    writeFloat(kControlSize, value, kDefaultControlSize, kMinControlSize, kMaxControlSize);
}

bool GameSettings::LeftHanded() {
    engine::PrefStore* s = store();
    // With no store the && ends at false, the same answer an absent key gives through its default
    // 0.
    return s && s->getInt(kLeftHanded, 0) == 1;
}
void GameSettings::setLeftHanded(bool on) {
    if (engine::PrefStore* s = store()) s->setInt(kLeftHanded, on ? 1 : 0);
}

float GameSettings::CameraSensitivity() {
    return readFloat(kCameraSensitivity, kDefaultCameraSensitivity, kMinCameraSensitivity, kMaxCameraSensitivity);
}
void GameSettings::setCameraSensitivity(float value) {
    writeFloat(kCameraSensitivity, value, kDefaultCameraSensitivity, kMinCameraSensitivity, kMaxCameraSensitivity);
}
