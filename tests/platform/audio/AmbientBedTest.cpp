// The city's ambient bed on a camera that stands, drives and jumps: the bed always plays, the
// wind follows the speed and takes no notice of a cut.
#include "platform/audio/AmbientBed.h"
#include "tests/platform/audio/AudioFixture.h"

namespace engine::test {
namespace {

class AmbientBedTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        GameObject& camera = world->createObject("Camera");
        bed = camera.addComponent<AmbientBed>();
        this->camera = &camera;
    }
    // Moves the camera `speed` m/s along x for `seconds`.
    void travel(float speed, float seconds) {
        const int steps = static_cast<int>(seconds / kAudioStep);
        for (int i = 0; i < steps; ++i) {
            Vec3 p = camera->transform().position();
            p.x += speed * kAudioStep;
            camera->transform().setPosition(p);
            step();
        }
    }
    AudioSource& part(const char* name) { return *camera->findChild(name)->getComponent<AudioSource>(); }

    GameObject* camera = nullptr;
    AmbientBed* bed = nullptr;
};

TEST_F(AmbientBedTest, TheWindRisesWithTheSpeedAndACutIsNoSpeed) {
    travel(0.0f, 1.0f);
    AudioSource& city = part("Bed");
    AudioSource& wind = part("Wind");
    EXPECT_TRUE(city.isPlaying());
    EXPECT_EQ(city.bus, AudioBus::Ambience);
    EXPECT_FLOAT_EQ(city.volume, bed->bedVolume);
    EXPECT_FLOAT_EQ(wind.volume, 0.0f) << "standing";
    travel(1.5f, 2.0f);
    EXPECT_FLOAT_EQ(wind.volume, 0.0f) << "walking";
    travel(20.0f, 4.0f);
    const float cruising = wind.volume;
    EXPECT_GT(cruising, 0.2f * bed->windVolume);
    EXPECT_LT(cruising, bed->windVolume);
    travel(40.0f, 4.0f);
    EXPECT_NEAR(wind.volume, bed->windVolume, 0.02f) << "flat out";
    EXPECT_GT(wind.pitch, 1.2f);

    travel(0.0f, 4.0f);
    EXPECT_LT(wind.volume, 0.05f);
    camera->transform().setPosition(camera->transform().position() + Vec3(500.0f, 0.0f, 0.0f));  // a respawn
    step();
    travel(0.0f, 0.25f);
    EXPECT_LT(wind.volume, 0.05f) << "a jump of the camera raises no wind";
}

}  // namespace
}  // namespace engine::test
