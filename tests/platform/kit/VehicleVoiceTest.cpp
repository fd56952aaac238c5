// What a vehicle sounds like: the motor's pitch and volume for an engine state, and the voices
// a real car on a real physics world keeps playing as its driver switches it on and off.
#include "tests/platform/kit/DriveFixture.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/VehicleVoice.h"

namespace engine::test {
namespace {

TEST(EngineTone, PitchAndVolumeFollowTheGearTheRevsAndTheLoad) {
    struct Case {
        int gear;
        float rpm, throttle;
        float pitch, volume;
    };
    // minPitch 0.8, maxPitch 2.4: revs = 0.25 × load standing, 0.15 + 0.85 × rpm in gear;
    // pitch = (0.8 + 1.6 × revs) × (1 + 0.04 × load); volume = 0.3 + 0.3 × revs + 0.4 × load.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.8f, 0.3f},          // idling, standing
        {0, 0.0f, 1.0f, 1.248f, 0.775f},      // standing, the throttle blips it
        {1, 0.0f, 1.0f, 1.0816f, 0.745f},     // just off the line in first
        {1, 0.5f, 1.0f, 1.7888f, 0.8725f},    // half way through a gear
        {1, 1.0f, 1.0f, 2.496f, 1.0f},        // the top of a gear ...
        {2, 0.0f, 1.0f, 1.0816f, 0.745f},     // ... drops at the change
        {3, 1.0f, 0.0f, 2.4f, 0.6f},          // coasting at the top: a little lower, much quieter
        {-1, 0.5f, -1.0f, 1.7888f, 0.8725f},  // reversing: the load is the throttle's size
        {1, 2.0f, 3.0f, 2.496f, 1.0f},        // out of range: held to the top
        {1, NAN, NAN, 1.04f, 0.345f},         // not a number: taken as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gear " << c.gear << " rpm " << c.rpm << " throttle " << c.throttle);
        const EngineTone t = engineTone(c.gear, c.rpm, c.throttle, 0.8f, 2.4f);
        EXPECT_NEAR(t.pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(t.volume, c.volume, 1e-3f);
    }
}

TEST(ImpactSound, AKnockSoundsByHowHardItWas) {
    struct Case {
        float speed;
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {0.5f, "", 0.0f},  {1.5f, "impact-scrape", 0.25f}, {3.0f, "impact-scrape", 0.25f},
        {6.0f, "impact-thump", 0.5f}, {9.0f, "impact-crash", 0.75f}, {30.0f, "impact-crash", 1.0f},
        {NAN, "", 0.0f},
    };
    for (const Case& c : cases) {
        const ImpactSound s = impactSound(c.speed);
        EXPECT_STREQ(s.clip, c.clip) << c.speed;
        EXPECT_NEAR(s.volume, c.volume, 1e-4f) << c.speed;
    }
}

class VehicleVoiceTest : public DriveTest {
protected:
    AudioSource* voice(const char* name) const {
        GameObject* o = vehicle->findChild(name);
        return o ? o->getComponent<AudioSource>() : nullptr;
    }
};

TEST_F(VehicleVoiceTest, TheMotorIdlesWhenOnRevsUnderThrottleAndIsSilentSwitchedOff) {
    CarController* cc = car();
    cc->engineClip = AudioClip{"engine-hatch"};
    driver->status = VehicleStatus::EmptyOn;
    seconds(1);
    AudioSource* motor = voice("EngineVoice");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->clip().name, "engine-hatch");
    EXPECT_EQ(motor->bus, AudioBus::Engine);
    EXPECT_TRUE(motor->spatial);
    EXPECT_TRUE(motor->isPlaying());
    EXPECT_NEAR(motor->pitch, cc->minPitch, 0.01f) << "idling";

    driver->status = VehicleStatus::AI;
    driver->accel = 1.0f;
    seconds(2);
    EXPECT_GT(motor->pitch, cc->minPitch * 1.2f);
    EXPECT_TRUE(voice("RollVoice")->isPlaying()) << "the tyres roll once it moves";

    driver->status = VehicleStatus::EmptyOff;
    steps(2);
    EXPECT_FALSE(motor->isPlaying()) << "switched off";
    seconds(2);
    EXPECT_FALSE(motor->isPlaying()) << "and it stays silent";
    for (const char* name : {"RollVoice", "TyreVoice"})
        EXPECT_FALSE(voice(name)->isPlaying()) << name << " once the parking brake has it standing";

    driver->status = VehicleStatus::EmptyOn;
    steps(2);
    EXPECT_TRUE(motor->isPlaying()) << "switched on again, it idles";
}

TEST_F(VehicleVoiceTest, AParkedVehicleMakesNoVoicesUntilItIsStarted) {
    car();
    driver->status = VehicleStatus::EmptyOff;
    seconds(1);
    EXPECT_EQ(vehicle->findChild("EngineVoice"), nullptr);
    AudioMixer* mixer = AudioMixer::find(*world);
    EXPECT_TRUE(mixer == nullptr || mixer->voices().empty());
}

TEST_F(VehicleVoiceTest, AHandbrakeTurnAtSpeedSkidsAndDrivingStraightDoesNot) {
    CarController* cc = car();
    driver->status = VehicleStatus::Player;
    HubInputs::throttle = 1.0f;
    seconds(4);
    EXPECT_GT(cc->speedKmh(), 40.0f);
    EXPECT_FALSE(voice("TyreVoice")->isPlaying()) << "slip " << cc->tyreSlip();
    HubInputs::throttle = 0.0f;
    HubInputs::handbrake = true;
    HubInputs::steering = 1.0f;
    seconds(0.5f);
    EXPECT_GT(cc->tyreSlip(), 0.3f);
    EXPECT_TRUE(voice("TyreVoice")->isPlaying());
    EXPECT_GT(voice("TyreVoice")->volume, 0.2f);
}

TEST_F(VehicleVoiceTest, TheTyresRollWithTheRoadsHumOnTheRoadAndTheGrassRustleOnALawn) {
    // A lawn laid on the ground ahead, 10 cm high, from 30 m to 70 m.
    GameObject& lawn = world->createObject("Lawn");
    lawn.transform().localPosition = {0, 0.05f, 50};
    auto* turf = lawn.addComponent<BoxCollider>();
    turf->size = {40, 0.1f, 40};
    turf->surface = Surface::Grass;
    CarController* cc = car();
    driver->status = VehicleStatus::Player;
    HubInputs::throttle = 1.0f;
    auto driveTo = [&](float z) {
        for (int i = 0; i < 2000 && position().z < z; ++i) steps(1);
        ASSERT_GE(position().z, z);
    };
    struct Stretch {
        float z;
        Surface surface;
        const char *playing, *silent;
    };
    const Stretch stretches[] = {
        {20, Surface::Road, "RollVoice", "GrassVoice"},   // on the road, before the lawn
        {50, Surface::Grass, "GrassVoice", "RollVoice"},  // every wheel on the lawn
        {85, Surface::Road, "RollVoice", "GrassVoice"},   // past it, on the road again
    };
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(::testing::Message() << "at z " << s.z);
        driveTo(s.z);
        EXPECT_GT(cc->speedKmh(), 10.0f);
        EXPECT_EQ(cc->surfaceUnder(), s.surface);
        ASSERT_NE(voice(s.playing), nullptr);
        ASSERT_NE(voice(s.silent), nullptr);
        EXPECT_TRUE(voice(s.playing)->isPlaying());
        EXPECT_GT(voice(s.playing)->volume, 0.0f);
        EXPECT_FALSE(voice(s.silent)->isPlaying());
    }
    EXPECT_EQ(voice("GrassVoice")->clip().name, "tyre-grass");
    EXPECT_EQ(voice("RollVoice")->clip().name, "tyre-road");
}

TEST_F(VehicleVoiceTest, DrivingIntoAWallSoundsAKnock) {
    CarController* cc = car();
    GameObject& wall = world->createObject("Wall");
    wall.transform().localPosition = {0, 1, 14};
    wall.addComponent<BoxCollider>()->size = {20, 2, 1};
    driver->accel = 1.0f;
    steps(1);
    AudioSource* knocks = voice("KnockVoice");
    ASSERT_NE(knocks, nullptr);
    AudioMixer& mixer = AudioMixer::of(*world);
    bool knocked = false;
    for (int i = 0; i < 400 && !knocked; ++i) {
        steps(1);
        for (const AudioVoice* v : mixer.voicesOf(*knocks)) knocked = knocked || v->clip->name.rfind("impact-", 0) == 0;
    }
    EXPECT_TRUE(knocked) << "speed " << cc->speedKmh();
}

}  // namespace
}  // namespace engine::test
