// The mixer's buses, the music's duck under the jingles and the voice limit, on the real world
// and mixer, with OpenAL Soft's null driver as the device.
#include "tests/platform/audio/AudioFixture.h"

namespace engine::test {
namespace {

class AudioMixerTest : public AudioFixture {
protected:
    AudioSource& loop(const std::string& name, Vec3 at, float volume, bool spatial = true,
                      AudioBus bus = AudioBus::Engine, const char* clip = "engine-sedan") {
        GameObject& o = world->createObject(name);
        o.transform().localPosition = at;
        auto* s = o.addComponent<AudioSource>();
        s->setClip(AudioClip{clip});
        s->loop = true;
        s->spatial = spatial;
        s->volume = volume;
        s->bus = bus;
        s->play();
        return *s;
    }
    bool sounding(const AudioSource& s) {
        const AudioVoice* v = mixer().mainVoiceOf(s);
        return v && !v->culled;
    }
};

TEST_F(AudioMixerTest, TheVoiceLimitKeepsTheLoudestAndNearestAtTheListener) {
    mixer().setListener(Vec3(0.0f), Quat(1, 0, 0, 0));
    mixer().setVoiceLimit(3);
    AudioSource& nearLoud = loop("NearLoud", {2, 0, 0}, 1.0f);        // heard at 1
    AudioSource& farLoud = loop("FarLoud", {150, 0, 0}, 1.0f);        // 5/150
    AudioSource& nearQuiet = loop("NearQuiet", {0, 0, 2}, 0.05f);     // 0.05
    AudioSource& middle = loop("Middle", {0, 0, 20}, 1.0f);           // 5/20
    AudioSource& music = loop("Music", {500, 0, 0}, 0.5f, false, AudioBus::Music, "music-1");  // at the listener
    AudioSource& muted = loop("Muted", {1, 0, 0}, 1.0f);
    muted.mute = true;
    step(2);
    EXPECT_TRUE(sounding(nearLoud));
    EXPECT_TRUE(sounding(middle));
    EXPECT_TRUE(sounding(music)) << "a voice at the listener does not fade with its object's distance";
    EXPECT_FALSE(sounding(farLoud));
    EXPECT_FALSE(sounding(nearQuiet));
    EXPECT_FALSE(sounding(muted));
    EXPECT_EQ(mixer().audibleVoiceCount(), 3);
    ASSERT_TRUE(mixer().hasDevice());
    EXPECT_EQ(mixer().output()->sourceCount(), 3u) << "the device mixes only the voices that sound";

    // The far car drives up to the listener: it is heard, the quietest of the three drops out,
    // and the culled voice kept its place in the clip.
    const double farAt = mixer().mainVoiceOf(farLoud)->position;
    farLoud.transform().localPosition = {1, 0, 1};
    step(1);
    EXPECT_TRUE(sounding(farLoud));
    EXPECT_GT(mixer().mainVoiceOf(farLoud)->position, farAt);
    EXPECT_FALSE(sounding(middle));
    EXPECT_EQ(mixer().audibleVoiceCount(), 3);
}

TEST_F(AudioMixerTest, ABusVolumeScalesItsVoicesOnly) {
    AudioSource& music = loop("Music", {0, 0, 0}, 0.8f, false, AudioBus::Music, "music-1");
    AudioSource& motor = loop("Motor", {0, 0, 0}, 0.8f, false);
    step(1);
    AudioMixer::setBusVolume(AudioBus::Music, 0.5f);
    AudioMixer::setBusVolume(AudioBus::Engine, 0.0f);
    step(1);
    EXPECT_FLOAT_EQ(mixer().mainVoiceOf(music)->mixGain, 0.4f);
    EXPECT_FALSE(sounding(motor)) << "a bus at 0 costs the device nothing";
    EXPECT_FLOAT_EQ(AudioMixer::busVolume(AudioBus::Effects), 1.0f);
    AudioMixer::setBusVolume(AudioBus::Music, 7.0f);
    EXPECT_FLOAT_EQ(AudioMixer::busVolume(AudioBus::Music), 1.0f) << "held to 0..1";
    AudioMixer::setBusVolume(AudioBus::Music, NAN);
    EXPECT_FLOAT_EQ(AudioMixer::busVolume(AudioBus::Music), 1.0f);
    AudioMixer::setSoundVolume(0.3f);
    for (AudioBus bus : {AudioBus::Effects, AudioBus::Engine, AudioBus::Ambience, AudioBus::Interface})
        EXPECT_FLOAT_EQ(AudioMixer::busVolume(bus), 0.3f);
    EXPECT_FLOAT_EQ(AudioMixer::busVolume(AudioBus::Music), 1.0f) << "the music has its own volume";
}

TEST_F(AudioMixerTest, TheMusicDucksUnderAResultJingleAndComesBackAfterIt) {
    AudioSource& music = loop("Music", {0, 0, 0}, 1.0f, false, AudioBus::Music, "music-2");
    AudioSource& horn = loop("Horn", {0, 0, 0}, 1.0f, false, AudioBus::Effects, "horn");
    GameObject& director = world->createObject("Director");
    auto* jingles = director.addComponent<AudioSource>();
    jingles->bus = AudioBus::Interface;
    step(2);
    EXPECT_FLOAT_EQ(mixer().musicDuck(), 1.0f) << "a horn ducks nothing";
    jingles->playOneShot(AudioClip{"win-jingle"});
    step(13);  // 0.2 s
    EXPECT_FLOAT_EQ(mixer().musicDuck(), AudioMixer::kDuckedMusic);
    EXPECT_FLOAT_EQ(mixer().mainVoiceOf(music)->mixGain, AudioMixer::kDuckedMusic);
    EXPECT_FLOAT_EQ(mixer().mainVoiceOf(horn)->mixGain, 1.0f);
    step(64 * 2);  // the jingle (1.3 s) is over and the duck let go
    EXPECT_FLOAT_EQ(mixer().musicDuck(), 1.0f);
    EXPECT_FLOAT_EQ(mixer().mainVoiceOf(music)->mixGain, 1.0f);
}

// Menu scenes each ask for the theme; the real scene loads (at the end of a frame and over
// frames) replace one with the next. The theme goes on where it was; another tune starts anew.
TEST_F(AudioMixerTest, TheSameMusicCarriesOnAcrossSceneLoadsAndAnotherTuneStartsAtItsBeginning) {
    auto scene = [&](const std::string& name, const char* clip) {
        writeScene(name, std::string(R"([{"name": "Music", "components": [{"type": "AudioSource", "clip": ")") + clip +
                             R"(", "loop": true, "playOnAwake": true, "bus": "Music"}]}])");
    };
    auto musicTime = [&](const char* clip) {
        AudioSource* s = world->find("Music") ? world->find("Music")->getComponent<AudioSource>() : nullptr;
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(s ? s->clip().name : "", clip);
        return s && s->isPlaying() ? s->time() : -1.0f;
    };
    scene("First", "music-menu");
    scene("Second", "music-menu");
    scene("Third", "music-menu");
    scene("Play", "music-1");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    step(64);
    EXPECT_FLOAT_EQ(musicTime("music-menu"), 64 * kAudioStep);

    world->scenes().loadScene("Second");  // at the end of this frame
    step(1);
    step(32);
    const float afterSecond = musicTime("music-menu");
    EXPECT_GT(afterSecond, 90 * kAudioStep);

    auto load = world->scenes().loadSceneAsync("Third");
    for (int i = 0; i < 200 && !load->isDone(); ++i) step(1);
    ASSERT_TRUE(load->isDone());
    step(1);
    EXPECT_GT(musicTime("music-menu"), afterSecond);

    load = world->scenes().loadSceneAsync("Play");
    for (int i = 0; i < 200 && !load->isDone(); ++i) step(1);
    ASSERT_TRUE(load->isDone());
    step(2);
    EXPECT_FLOAT_EQ(musicTime("music-1"), 2 * kAudioStep);
    // Nothing is left of the theme: the tune in play is the only music.
    ASSERT_EQ(mixer().voices().size(), 1u);
    EXPECT_EQ(mixer().voices()[0].clip->name, "music-1");
}

}  // namespace
}  // namespace engine::test
