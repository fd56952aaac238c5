// state/GameSettings.h — the player's settings in the saved progress: sound and music volume,
// graphics quality, the on-screen controls' size and side, the walking camera's sensitivity.
//
// Like GameConstants every getter reads the store and every setter writes it at once. A value
// outside its range (a hand-edited store, a save from another build, NaN) reads as the nearest
// allowed one and is stored that way; an absent key reads as its default, chosen for a phone:
// sound a little below full, music quieter than the game, medium graphics (shadows near the
// camera, the view at 85 % — smooth on a mid-range phone), the controls at their size (the
// smallest then 165 px on a 2400 x 1080 screen: smaller is not offered), right-handed, the
// camera at its designed speed.
#pragma once

#include <string_view>

class GameSettings {
public:
    GameSettings() = delete;

    static constexpr std::string_view kSoundVolume = "SoundVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kGraphicsQuality = "GraphicsQuality";
    static constexpr std::string_view kControlSize = "ControlSize";
    static constexpr std::string_view kLeftHanded = "LeftHanded";
    static constexpr std::string_view kCameraSensitivity = "CameraSensitivity";

    static constexpr float kDefaultSoundVolume = 0.8f;
    static constexpr float kDefaultMusicVolume = 0.6f;
    static constexpr int kDefaultGraphicsQuality = 1;  // 0 low, 1 medium, 2 high
    static constexpr float kDefaultControlSize = 1.0f;
    static constexpr float kMinControlSize = 1.0f;
    static constexpr float kMaxControlSize = 1.5f;
    static constexpr float kDefaultCameraSensitivity = 1.0f;
    static constexpr float kMinCameraSensitivity = 0.25f;
    static constexpr float kMaxCameraSensitivity = 2.5f;

    static float SoundVolume();  // 0..1
    static void setSoundVolume(float value);
    static float MusicVolume();  // 0..1
    static void setMusicVolume(float value);
    static int GraphicsQuality();  // 0..2
    static void setGraphicsQuality(int value);
    static float ControlSize();  // kMinControlSize..kMaxControlSize
    static void setControlSize(float value);
    static bool LeftHanded();  // stored 1/0; true only for exactly 1
    static void setLeftHanded(bool on);
    static float CameraSensitivity();  // kMinCameraSensitivity..kMaxCameraSensitivity
    static void setCameraSensitivity(float value);
};
