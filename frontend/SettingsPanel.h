// frontend/SettingsPanel.h — the settings panel of the showroom and of the pause panel: sound and
// music volume, graphics quality, the on-screen controls' size and a left-handed layout, and the
// walking camera's sensitivity. Every change is stored at once (state/GameSettings) and applied
// at once; `start` applies the stored settings to the scene, so each scene opens with them.
//
// The sliders' onValueChanged call the matching operation, which reads the slider; the quality
// buttons call SetQuality with their level, the left-handed control ToggleLeftHanded. Each
// slider's child "Label" shows its name and value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {
class World;
}

class SettingsPanel : public engine::Component {
    REFLECTED(SettingsPanel);

public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> controlSizeSlider;
    engine::Ref<engine::Slider> sensitivitySlider;
    // Low, medium, high: the chosen one shows `chosenColor`, the others `otherColor`.
    std::vector<engine::Ref<engine::Image>> qualityButtons;
    engine::Ref<engine::Text> leftHandedText;
    engine::Color chosenColor = engine::Color::white();
    engine::Color otherColor = engine::Color::white();
    engine::AudioClip clickSound;

    void start() override;

    void Open();
    void Close();
    void SoundChanged();
    void MusicChanged();
    void ControlSizeChanged();
    void SensitivityChanged();
    void SetQuality(int level);
    void ToggleLeftHanded();

    // The stored settings applied, each through one function: the mixer's buses (the sound's and
    // the music's; the listener's own volume stays the pause's), the renderer's quality level,
    // every ControlsLayout of the scene, every walking camera.
    void applyAll();
    static void applySound();
    static void applyMusic();
    static void applyQuality();
    static void applyControls(engine::World& world);
    static void applyCameraSensitivity();

private:
    void show();  // the widgets from the store
    // A bar moved by the player: its value stored, applied, and shown.
    void fromSlider(const engine::Ref<engine::Slider>& slider, void (*store)(float), const std::function<void()>& apply);
    void click();
    bool showing_ = false;  // the widgets are being set from the store: no change to store
};
REFLECT(SettingsPanel, FIELD(panel), FIELD(soundSlider), FIELD(musicSlider), FIELD(controlSizeSlider),
        FIELD(sensitivitySlider), FIELD(qualityButtons), FIELD(leftHandedText), FIELD(chosenColor), FIELD(otherColor),
        FIELD(clickSound), OPERATION(Open), OPERATION(Close), OPERATION(SoundChanged),
        OPERATION(MusicChanged), OPERATION(ControlSizeChanged), OPERATION(SensitivityChanged), OPERATION(SetQuality),
        OPERATION(ToggleLeftHanded))
