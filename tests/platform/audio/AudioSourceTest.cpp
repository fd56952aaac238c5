// Audio sources against the real world and the real mixer; the device is OpenAL Soft's null
// driver, so the output path runs too without making a sound.
#include <cstdlib>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Application.h"
#include "tests/platform/audio/AudioFixture.h"

namespace engine::test {
namespace {

// The tests count 32 steps as 0.5 s, so one step is 1/64 s (0.015625). Binary floating point holds
// that exactly, which is why clip times can be compared with EXPECT_DOUBLE_EQ instead of a
// tolerance.
constexpr float kStep = kAudioStep;

class AudioSourceTest : public AudioFixture {
protected:
    // The base fixture goes first because load needs the world it makes. Radio starts inactive, so
    // its playOnAwake makes no sound until a test shows it; the other two stay silent until
    // played.
    void SetUp() override {
        AudioFixture::SetUp();
        load(R"([
          {"name": "Speaker", "position": [3, 0, 4], "components": [{"type": "AudioSource", "clip": "music-1"}]},
          {"name": "Director", "components": [{"type": "AudioSource", "clip": "button-click"}]},
          {"name": "Radio", "active": false,
           "components": [{"type": "AudioSource", "clip": "music-2", "loop": true, "playOnAwake": true}]}
        ])");
    }
    AudioSource& source(const std::string& path) {
        GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<AudioSource>();
    }
    // These are plain pointers to the mixer's voices, so the tests fetch the list again after a
    // play, stop or step rather than keep an old one.
    std::vector<const AudioVoice*> voices(const std::string& path) { return mixer().voicesOf(source(path)); }
    static double lengthOf(const char* clip) { return clipLibrary().find(clip)->lengthSeconds(); }
};

TEST_F(AudioSourceTest, UnknownClipNamesAreRefusedWhenTheSceneLoads) {
    writeScene("Second", R"([{"name": "Door", "components": [{"type": "AudioSource", "clip": "door-opne"}]}])");
    std::string error;
    // A failed load must return false, fill in the error with the bad name, the object and the
    // known names, and leave the current scene in place.
    EXPECT_FALSE(world->scenes().loadNow("Second", &error));
    EXPECT_NE(error.find("unknown audio clip \"door-opne\""), std::string::npos) << error;
    EXPECT_NE(error.find("Door"), std::string::npos) << error;
    EXPECT_NE(error.find("door-open"), std::string::npos) << "the known names are listed: " << error;
    EXPECT_NE(world->find("Speaker"), nullptr) << "the running scene stays";
}

TEST_F(AudioSourceTest, PlayStartsTheClipFromItsBeginningAndRestartsIt) {
    AudioSource& s = source("Speaker");
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    step(32);
    EXPECT_DOUBLE_EQ(s.time(), 0.5);
    s.play();
    // Without the replacement the old voice, 0.5 s in, would sound on beside the new one.
    ASSERT_EQ(voices("Speaker").size(), 1u) << "a restart replaces the voice";
    EXPECT_EQ(s.time(), 0.0f);
    step(16);
    EXPECT_DOUBLE_EQ(s.time(), 0.25);
}

// Plays its source in its first update.
class PlaysInUpdate : public Component {
public:
    void update() override {
        // Without this flag the clip would restart in every frame and its time would never leave
        // 0.
        if (done_) return;
        done_ = true;
        getComponent<AudioSource>()->play();
    }

private:
    bool done_ = false;
};
REFLECT(PlaysInUpdate)

TEST_F(AudioSourceTest, ASoundStartedDuringAFrameStartsMovingInTheNext) {
    AudioSource& s = source("Speaker");
    s.gameObject().addComponent<PlaysInUpdate>();
    // The update starts the voice inside this frame, and the time read afterwards is still 0. The
    // frame that starts a sound does not advance it; the next step moves it by 1/64 s.
    step();
    ASSERT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    step();
    EXPECT_DOUBLE_EQ(s.time(), kStep);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipWithoutChangingIt) {
    AudioSource& s = source("Speaker");
    s.play();
    step(10);
    s.playOneShot(AudioClip{"coin"});
    step(4);
    s.playOneShot(AudioClip{"coin"});
    EXPECT_EQ(s.clip().name, "music-1");
    auto v = voices("Speaker");
    // Voices are listed in the order they started: the clip first, then the two coins. The indexes
    // below rely on that.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FALSE(v[0]->oneShot);
    EXPECT_TRUE(v[1]->oneShot && v[2]->oneShot);
    EXPECT_EQ(v[1]->clip->name, "coin");

    // Restarting the clip leaves the one-shots sounding where they are.
    s.play();
    // The restarted clip is a new voice, so it moves from the front of the list to the back. The
    // first coin began 4 steps ago and stands at 4/64 = 0.0625 s; the second began in this same
    // frame and stands at 0.
    v = voices("Speaker");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0]->position, 4 * kStep);
    EXPECT_DOUBLE_EQ(v[1]->position, 0.0);
    EXPECT_EQ(v[2]->clip->name, "music-1");
    EXPECT_EQ(v[2]->position, 0.0);

    // One-shots end with their clip; the source's clip goes on.
    step(static_cast<int>(lengthOf("coin") / kStep) + 8);
    // The cast drops a part frame, and the 8 spare frames carry both coins past their end. The
    // music clip is far longer than that, so it must be the one voice left.
    v = voices("Speaker");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0]->oneShot);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, AOneShotAloneCountsAsPlayingUntilItEnds) {
    AudioSource& s = source("Director");
    s.playOneShot(AudioClip{"explosion"});
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f) << "the source's own clip is not playing";
    // One extra frame makes up for the fraction the cast drops and one is to spare. A clip of 0.51
    // s is 32.64 frames, cut to 32; 34 frames last 0.531 s.
    step(static_cast<int>(lengthOf("explosion") / kStep) + 2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(mixer().voices().empty());
}

TEST_F(AudioSourceTest, ListenerVolumeZeroSilencesAOneShotStartedJustBefore) {
    // The pause button: click sound, then the listener goes silent in the same frame.
    AudioSource& s = source("Director");
    s.playOneShot(AudioClip{"button-click"});
    // The volume changes after the sound is started but before any frame has run, so the one-shot
    // must take the new value rather than the one it was started under.
    world->setListenerVolume(0.0f);
    step();
    auto v = voices("Director");
    ASSERT_EQ(v.size(), 1u) << "the one-shot still runs, unheard";
    EXPECT_EQ(v[0]->gain, 0.0f);
    // The source's own share of the gain stays at 1 while the listener's factor brings the result
    // to 0. That is how the voice comes back at full gain once the listener volume returns.
    EXPECT_EQ(v[0]->sourceGain, 1.0f);
    world->setListenerVolume(1.0f);
    step();
    EXPECT_EQ(voices("Director")[0]->gain, 1.0f);
}

TEST_F(AudioSourceTest, GainIsListenerTimesVolumeTimesOneShotScaleAndZeroWhenMuted) {
    struct Case {
        float listener, volume;
        bool mute;
        float scale, expected;
    };
    // The factors multiply: listener 0.5 times volume 0.5 gives 0.25. Volume is held to the range
    // 0 to 1, so 2 sounds as 1 and -1 as 0, and mute gives 0 whatever the rest says.
    const Case cases[] = {
        {1.0f, 1.0f, false, 1.0f, 1.0f}, {1.0f, 0.8f, false, 1.0f, 0.8f}, {0.5f, 0.5f, false, 1.0f, 0.25f},
        {1.0f, 1.0f, true, 1.0f, 0.0f},  {1.0f, 1.0f, false, 0.5f, 0.5f}, {1.0f, 2.0f, false, 1.0f, 1.0f},
        {1.0f, -1.0f, false, 1.0f, 0.0f},
    };
    AudioSource& s = source("Director");
    for (const Case& c : cases) {
        world->setListenerVolume(c.listener);
        s.volume = c.volume;
        s.mute = c.mute;
        // An explosion outlasts the single step of a case, so without this stop the voices would
        // pile up and the size check would fail from the second case on.
        s.stop();
        s.playOneShot(AudioClip{"explosion"}, c.scale);
        step();
        auto v = voices("Director");
        ASSERT_EQ(v.size(), 1u);
        EXPECT_FLOAT_EQ(v[0]->gain, c.expected)
            << "listener " << c.listener << " volume " << c.volume << " mute " << c.mute << " scale " << c.scale;
    }
}

TEST_F(AudioSourceTest, DelayedPlayWaitsGameTimeAndIsHeldByTimeScaleZero) {
    AudioSource& s = source("Speaker");
    s.playDelayed(0.5f);
    EXPECT_TRUE(s.isScheduled());
    EXPECT_FALSE(s.isPlaying());
    step(16);
    // The wait is 0.5 s, or 32 frames. 16 have passed here, the 200 at time scale 0 count for
    // nothing, and 15 more make 31, one short; the single step after that brings it due.
    Time::setTimeScale(0.0f);
    step(200);
    EXPECT_FALSE(s.isPlaying()) << "a paused game holds the wait";
    Time::setTimeScale(1.0f);
    step(15);
    EXPECT_FALSE(s.isPlaying());
    step();
    EXPECT_TRUE(s.isPlaying()) << "due after 32 frames of game time";
    EXPECT_FALSE(s.isScheduled());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, SoundIgnoresTheTimeScale) {
    AudioSource& s = source("Speaker");
    s.play();
    Time::setTimeScale(0.0f);
    step(16);
    EXPECT_DOUBLE_EQ(s.time(), 0.25);
    // Another 16 steps still add a full 0.25 s. Had the scale applied, the time would be 0.3125
    // instead of 0.5.
    Time::setTimeScale(0.25f);
    step(16);
    EXPECT_DOUBLE_EQ(s.time(), 0.5);
}

TEST_F(AudioSourceTest, PitchSetsHowFastTheClipRuns) {
    AudioSource& s = source("Speaker");
    s.pitch = 2.0f;
    s.play();
    // 16 steps are 0.25 s of real time, and at pitch 2 they cover 0.5 s of the clip.
    step(16);
    EXPECT_DOUBLE_EQ(s.time(), 0.5);
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAndALoopingOneGoesRound) {
    AudioSource& s = source("Director");
    const int frames = static_cast<int>(lengthOf("button-click") / kStep) + 2;
    s.play();
    step(frames);
    EXPECT_FALSE(s.isPlaying());

    s.loop = true;
    s.play();
    step(frames);
    ASSERT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), lengthOf("button-click"));
    // The run is one to two frames longer than the clip, so the time is what is left after one
    // round. A 0.1 s clip gets 8 frames, 0.125 s, and ends up at 0.025 s. This holds for clips
    // longer than two frames; a shorter one could go round twice.
    EXPECT_NEAR(s.time(), frames * kStep - lengthOf("button-click"), 1e-6);
}

TEST_F(AudioSourceTest, AnotherClipStopsTheOneThatPlays) {
    AudioSource& s = source("Speaker");
    s.play();
    s.playOneShot(AudioClip{"horn"});
    step(5);
    s.setClip(AudioClip{"music-1"});  // the same clip changes nothing
    EXPECT_EQ(voices("Speaker").size(), 2u);
    s.setClip(AudioClip{"footstep-2"});
    auto v = voices("Speaker");
    ASSERT_EQ(v.size(), 1u) << "the one-shot goes on";
    EXPECT_TRUE(v[0]->oneShot);
    // Setting a clip ends the old main voice but does not start the new one, so it takes a play to
    // hear it.
    s.play();
    ASSERT_NE(mixer().mainVoiceOf(s), nullptr);
    EXPECT_EQ(mixer().mainVoiceOf(s)->clip->name, "footstep-2");
}

TEST_F(AudioSourceTest, StopSilencesTheClipTheOneShotsAndADelayedPlay) {
    AudioSource& s = source("Speaker");
    s.play();
    s.playOneShot(AudioClip{"horn"});
    s.playDelayed(0.1f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isScheduled());
    // The delayed play was due after 0.1 s, within 7 frames. Running 20 shows that stop cancelled
    // it rather than just hiding it.
    step(20);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, HidingDisablingOrDestroyingASourceSilencesIt) {
    AudioSource& s = source("Speaker");
    s.play();
    world->find("Speaker")->setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Clears earlier lines so that the count below covers just the two refused calls, play and
    // playOneShot, which share one warning.
    log::clearCaptured();
    s.play();
    s.playOneShot(AudioClip{"coin"});
    EXPECT_FALSE(s.isPlaying()) << "a hidden source does not play";
    int warnings = 0;
    for (const auto& line : lines()) warnings += line.find("AudioSource on Speaker is disabled or hidden") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "said once";

    world->find("Speaker")->setActive(true);
    // This source has no playOnAwake, so showing it again does not bring the sound back; it has to
    // be played again before disabling can be tested.
    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    s.play();
    world->destroy(*world->find("Speaker"));
    step();
    // The component behind s is gone by now, so the check asks the mixer instead of the source.
    EXPECT_TRUE(mixer().voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsShown) {
    AudioSource& radio = source("Radio");
    EXPECT_FALSE(radio.isPlaying());
    // No step follows: showing the object starts the sound at once.
    world->find("Radio")->setActive(true);
    EXPECT_TRUE(radio.isPlaying());
    step(10);
    world->find("Radio")->setActive(false);
    world->find("Radio")->setActive(true);
    EXPECT_TRUE(radio.isPlaying());
    // Hiding ended the first voice, so the clip starts over instead of going on from 10 steps,
    // 0.156 s.
    EXPECT_EQ(radio.time(), 0.0f);
}

TEST_F(AudioSourceTest, ASpatialVoiceSoundsFromItsObject) {
    AudioSource& s = source("Speaker");
    s.spatial = true;
    s.play();
    step();
    EXPECT_EQ(voices("Speaker")[0]->worldPosition, Vec3(3, 0, 4));
    // The object moves while its voice sounds. The position must be taken from the object again in
    // the next frame, not kept from when the clip started.
    world->find("Speaker")->transform().setPosition(Vec3(-2, 1, 0));
    step();
    EXPECT_TRUE(voices("Speaker")[0]->spatial);
    EXPECT_EQ(voices("Speaker")[0]->worldPosition, Vec3(-2, 1, 0));
}

TEST_F(AudioSourceTest, ASceneLoadEndsTheOldScenesSoundButNotTheSurvivors) {
    source("Speaker").play();
    source("Director").play();
    // Marks one of the two sounding objects to outlive the load, so that its voice and no other
    // should remain.
    world->dontDestroyOnLoad(*world->find("Director"));
    writeScene("Second", "[]");
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    step();
    ASSERT_EQ(mixer().voices().size(), 1u);
    EXPECT_EQ(mixer().voices()[0].clip->name, "button-click");
}

TEST_F(AudioSourceTest, TheScriptFormPlaysAndStops) {
    AudioSource& s = source("Speaker");
    const TypeInfo& info = typeInfoOf<AudioSource>();
    std::vector<std::string> errors;
    LoadContext ctx;
    ctx.errors = &errors;
    ASSERT_TRUE(info.field("isPlaying")->load(&s, Json(true), ctx));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(info.field("isPlaying")->print(&s), "true");
    // Operations are looked up by name and number of arguments, here the form that takes just a
    // clip.
    ASSERT_TRUE(info.operation("playOneShot", 1)->invoke(s, {Json("coin")}, ctx));
    EXPECT_EQ(voices("Speaker").size(), 2u);
    EXPECT_FALSE(info.operation("playOneShot", 1)->invoke(s, {Json("coins")}, ctx)) << "unknown clip";
    EXPECT_FALSE(errors.empty());
    // The coin started above may still be sounding, and a one-shot alone counts as playing, so
    // writing false has to end it together with the clip.
    ASSERT_TRUE(info.field("isPlaying")->load(&s, Json(false), ctx));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, TheNullDeviceTakesAVoicePerSound) {
    ASSERT_TRUE(mixer().hasDevice()) << "ALSOFT_DRIVERS=null opens a device";
    source("Speaker").play();
    source("Speaker").playOneShot(AudioClip{"horn"});
    step();
    // The device's sources follow the voices when a frame runs, so both counts are read after a
    // step: two for clip and horn, none after the stop.
    EXPECT_EQ(mixer().output()->sourceCount(), 2u);
    source("Speaker").stop();
    step();
    EXPECT_EQ(mixer().output()->sourceCount(), 0u);
    mixer().setListener(Vec3(1, 2, 3), fromEuler(Vec3(0, 90, 0)));
    EXPECT_EQ(mixer().listenerPosition(), Vec3(1, 2, 3));
}

TEST(AudioHeadless, HeadlessRunsOpenNoDeviceAndSayNothing) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    log::setEchoToStdout(false);
    // Set before the world and its mixer exist. The null driver would open a device, as the test
    // above shows, so it is this flag that keeps the device closed.
    Application::setHeadless(true);
    World world;
    const size_t before = log::capturedCount();
    AudioMixer& mixer = AudioMixer::of(world);
    EXPECT_FALSE(mixer.hasDevice());
    for (const auto& line : log::capturedSince(before)) EXPECT_EQ(line.text.find("sound device"), std::string::npos);
    // The flag is shared by the whole process and would leave later tests without a device. The
    // checks above are EXPECTs, which do not return on failure, so this line is still reached.
    Application::setHeadless(false);
}

}  // namespace
}  // namespace engine::test
