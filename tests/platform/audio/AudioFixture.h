// tests/platform/audio/AudioFixture.h — a real world whose mixer has a device: OpenAL Soft's
// null driver, so the output path runs too without making a sound.
#pragma once

#include <cstdlib>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Application.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {

// Steps of 1/64 s add up exactly, so positions in clips compare exactly.
inline constexpr float kAudioStep = 1.0f / 64.0f;

class AudioFixture : public CoreFixture {
protected:
    void SetUp() override {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        Application::setHeadless(false);
        CoreFixture::SetUp();
        registerAudioTypes();
        world->setListenerVolume(1.0f);
    }
    void TearDown() override {
        for (int b = 0; b < kAudioBusCount; ++b) AudioMixer::setBusVolume(static_cast<AudioBus>(b), 1.0f);
        CoreFixture::TearDown();
        Application::setHeadless(false);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->frame(kAudioStep);
    }
    AudioMixer& mixer() { return AudioMixer::of(*world); }
};

}  // namespace engine::test
