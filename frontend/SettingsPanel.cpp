/*
 * Carries each setting from its widget to GameSettings, from there to the engine, and back to the
 * widgets. A slider event passes through fromSlider, which stores the value, applies it and calls
 * show to redraw from the store; the quality and left-handed operations take the same steps
 * themselves. The static apply functions read the store and need no panel, so the program's
 * start-up hook can use them as well.
 */
#include "frontend/SettingsPanel.h"

#include <cmath>
#include <string>

#include "frontend/ControlsLayout.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/kit/WalkCamera.h"
#include "platform/render/RenderQuality.h"
#include "state/GameSettings.h"

namespace {

// Rounds to the nearest whole number, since a float product just under one would lose a point if
// cut off. A value of 1.25 gives "125 %".
std::string percent(float value) { return std::to_string(static_cast<int>(std::lround(value * 100.0f))) + " %"; }

// Does nothing without a slider, a "Label" child or a text on it, so a scene may leave any of them
// out.
void label(engine::Slider* slider, const std::string& name, float value) {
    if (!slider) return;
    engine::GameObject* child = slider->gameObject().findChild("Label");
    if (engine::Text* text = child ? child->getComponent<engine::Text>() : nullptr) text->setText(name + "  " + percent(value));
}

}  // namespace

void SettingsPanel::start() {
    applyAll();
    show();
}

void SettingsPanel::applyAll() {
    applySound();
    applyMusic();
    applyQuality();
    applyControls(world());
    applyCameraSensitivity();
}

void SettingsPanel::applySound() {
    // Every bus but the music's; the listener's own volume is the pause's (silent while paused).
    engine::AudioMixer::setSoundVolume(GameSettings::SoundVolume());
}

void SettingsPanel::applyMusic() { engine::AudioMixer::setBusVolume(engine::AudioBus::Music, GameSettings::MusicVolume()); }

void SettingsPanel::applyQuality() {
    engine::RenderQuality::setLevel(engine::RenderQuality::fromNumber(GameSettings::GraphicsQuality()));
}

// Works on objects of one scene, so the layouts get their settings from applyAll in start and not
// from the program's start-up hook. Size and hand go out together, so a change to either sends
// both.
void SettingsPanel::applyControls(engine::World& world) {
    const float size = GameSettings::ControlSize();
    const bool left = GameSettings::LeftHanded();
    for (ControlsLayout* layout : world.findObjectsOfType<ControlsLayout>(true)) layout->Apply(size, left);
}

void SettingsPanel::applyCameraSensitivity() {
    // The player's multiplier on every walking camera's own sensitivity (look and re-centring).
    engine::WalkCamera::setPlayerSensitivity(GameSettings::CameraSensitivity());
}

void SettingsPanel::show() {
    // While this is set fromSlider returns at once, so a change event raised by the setters below
    // can neither store a value nor enter show again.
    showing_ = true;
    if (engine::Slider* s = soundSlider.get()) s->setValue(GameSettings::SoundVolume());
    if (engine::Slider* s = musicSlider.get()) s->setValue(GameSettings::MusicVolume());
    if (engine::Slider* s = controlSizeSlider.get()) {
        // The range goes in before the value, so the stored value meets the store's limits and not
        // the slider's earlier ones.
        s->setMinValue(GameSettings::kMinControlSize);
        s->setMaxValue(GameSettings::kMaxControlSize);
        s->setValue(GameSettings::ControlSize());
    }
    if (engine::Slider* s = sensitivitySlider.get()) {
        s->setMinValue(GameSettings::kMinCameraSensitivity);
        s->setMaxValue(GameSettings::kMaxCameraSensitivity);
        s->setValue(GameSettings::CameraSensitivity());
    }
    showing_ = false;
    label(soundSlider.get(), "Sound", GameSettings::SoundVolume());
    label(musicSlider.get(), "Music", GameSettings::MusicVolume());
    label(controlSizeSlider.get(), "Control size", GameSettings::ControlSize());
    label(sensitivitySlider.get(), "Camera speed", GameSettings::CameraSensitivity());
    const int quality = GameSettings::GraphicsQuality();
    // With quality 1 the second button gets chosenColor and the others otherColor; a number
    // matching no index leaves every button in otherColor.
    for (size_t i = 0; i < qualityButtons.size(); ++i)
        if (engine::Image* image = qualityButtons[i].get())
            image->color = static_cast<int>(i) == quality ? chosenColor : otherColor;
    if (engine::Text* t = leftHandedText.get())
        t->setText(GameSettings::LeftHanded() ? "Left-handed: On" : "Left-handed: Off");
}

void SettingsPanel::click() {
    if (engine::AudioSource* source = getComponent<engine::AudioSource>()) source->playOneShot(clickSound);
}

void SettingsPanel::Open() {
    click();
    // Refreshed before the panel is activated, so it appears with the stored values.
    show();
    if (engine::GameObject* p = panel.get()) p->setActive(true);
}

void SettingsPanel::Close() {
    click();
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

void SettingsPanel::fromSlider(const engine::Ref<engine::Slider>& slider, void (*store)(float),
                               const std::function<void()>& apply) {
    if (showing_ || !slider) return;
    store(slider->value());
    apply();
    // Reads back from the store, so the widgets show what was kept even if that differs from the
    // slider's value.
    show();
}

void SettingsPanel::SoundChanged() {
    fromSlider(soundSlider, GameSettings::setSoundVolume, [] { applySound(); });
}

void SettingsPanel::MusicChanged() {
    fromSlider(musicSlider, GameSettings::setMusicVolume, [] { applyMusic(); });
}

void SettingsPanel::ControlSizeChanged() {
    fromSlider(controlSizeSlider, GameSettings::setControlSize, [this] { applyControls(world()); });
}

void SettingsPanel::SensitivityChanged() {
    fromSlider(sensitivitySlider, GameSettings::setCameraSensitivity, [] { applyCameraSensitivity(); });
}

void SettingsPanel::SetQuality(int level) {
    click();
    GameSettings::setGraphicsQuality(level);
    applyQuality();
    show();
}

void SettingsPanel::ToggleLeftHanded() {
    click();
    // Flips the stored value, not the displayed text, so the store alone decides the new state.
    GameSettings::setLeftHanded(!GameSettings::LeftHanded());
    applyControls(world());
    show();
}
