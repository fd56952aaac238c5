// The HUD's on-screen controls in free roam ("GamePlay1") as a newcomer meets them on a phone:
// every state of the player reached by input (taps and held fingers on the controls, the keys
// for the motorbike), and in each exactly the controls that work then, no more, no fewer.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "level/UIManager.h"
#include "platform/kit/ControlHub.h"
#include "player/DriveVehicle.h"
#include "player/HudControls.h"
#include "tests/game/FreeRoamFixture.h"

namespace {

using namespace engine;
using Shown = std::set<std::string>;

const Shown kWalking{"Stick", "Jump"};
const Shown kDriving{"Gas", "Brake", "SteerLeft", "SteerRight", "GetOut", "Speedometer"};

Shown with(Shown set, std::initializer_list<const char*> more) {
    set.insert(more.begin(), more.end());
    return set;
}
Shown without(Shown set, const char* less) {
    set.erase(less);
    return set;
}

// Each state in the order the journey meets it, with the controls that work in it.
const std::vector<std::pair<std::string, Shown>> kStates = {
    {"on foot", kWalking},
    {"in the sedan's door zone", with(kWalking, {"GetIn"})},
    {"getting into the sedan", {}},
    {"driving the sedan", kDriving},
    {"a weapon mission offered at the wheel", without(kDriving, "GetOut")},
    {"its cannon out", with(kDriving, {"Fire"})},
    {"getting out of the armed sedan", {}},
    // Get in shows once the kit would take it: 3 s after the tap on Get out.
    {"beside the armed sedan, just out", kWalking},
    {"beside the armed sedan, a moment later", with(kWalking, {"GetIn"})},
    {"walked away from it", kWalking},
    {"in the motorbike's door zone", with(kWalking, {"GetIn"})},
    {"getting on the motorbike", {}},
    {"riding it, the sedan's mission still on", kDriving},
    {"getting off the motorbike", {}},
    {"beside the motorbike", with(kWalking, {"GetIn"})},
    {"the car's mission lost and closed, by the motorbike", with(kWalking, {"GetIn"})},
    {"a shooting mission on foot, the gun out", with(kWalking, {"Shoot"})},
    {"the shooting mission lost and closed", kWalking},
};

class HudControlsTest : public engine::test::FreeRoamFixture {
protected:
    void SetUp() override {
        FreeRoamFixture::SetUp();
        play(5.2f);  // past the spawner's fade panel, which covers the controls at first
    }

    void play(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    bool frameUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    // A finger down on a control and, for a tap, up again a frame later.
    void press(const std::string& path, int finger) {
        Input::instance().touchDown(finger, rectOf(path).center());
        frames(1);
    }
    void lift(int finger) {
        Input::instance().touchUp(finger);
        frames(1);
    }
    void tap(const std::string& path) {
        press(path, 0);
        lift(0);
    }
    void key(Key k, bool down) { Input::instance().setKey(k, down); }

    DriveVehicle& player() { return *DriveVehicle::instance.get(); }
    UIManager& hud() { return *UIManager::instance.get(); }
    // The controls shown now, and the speedometer.
    Shown shown() {
        Shown out;
        for (const auto& c : at("HUD/Controls").children())
            if (c->activeSelf()) out.insert(c->name);
        if (at("HUD/Speedometer").activeSelf()) out.insert("Speedometer");
        return out;
    }
    void saw(const std::string& state) { seen[state] = shown(); }

    // Until the mission under way is lost (its time run out) and its result closed with OK.
    void loseAndClose() {
        hud().time = 0.05f;
        ASSERT_TRUE(frameUntil([&] { return at("HUD/LosePanel").activeSelf(); }, 3.0f));
        tap("HUD/LosePanel/Buttons/Continue");
        frames(2);
        ASSERT_FALSE(hud().missionOpen());
    }

    std::map<std::string, Shown> seen;
};

TEST_F(HudControlsTest, EachStateShowsExactlyTheControlsThatWorkThen) {
    saw("on foot");

    // By the parked sedan's door, on the phone: Get in taps.
    at("Player").transform().setPosition(Vec3(-104.24f, 0.1f, -9.3f));
    frames(3);
    saw("in the sedan's door zone");
    tap("HUD/Controls/GetIn");
    ASSERT_TRUE(frameUntil([&] { return player().carStatus() == PlayerCarStatus::OpenDoor; }, 3.0f));
    saw("getting into the sedan");
    ASSERT_TRUE(frameUntil([&] { return player().carStatus() == PlayerCarStatus::Sit; }, 8.0f));
    frames(1);
    saw("driving the sedan");

    // Gas held up the kerb lane into the cannon mission's zone, then the brake.
    press("HUD/Controls/Gas", 1);
    play(1.9f);
    lift(1);
    press("HUD/Controls/Brake", 1);
    play(1.5f);
    lift(1);
    ASSERT_TRUE(at("HUD/MissionPanel").activeSelf());
    saw("a weapon mission offered at the wheel");
    tap("HUD/MissionPanel/Accept");
    ASSERT_TRUE(at("ParkedSedan/Cannon").activeSelf());
    saw("its cannon out");

    // Get out (the seated clip has long played), and a few steps away on the stick.
    tap("HUD/Controls/GetOut");
    ASSERT_TRUE(frameUntil([&] { return player().carStatus() == PlayerCarStatus::OutCar; }, 3.0f));
    saw("getting out of the armed sedan");
    ASSERT_TRUE(frameUntil([&] { return !player().boardingCar(); }, 8.0f));
    frames(3);
    saw("beside the armed sedan, just out");
    ASSERT_TRUE(frameUntil([] { return ControlHub::manager->drivingTimer() == 0.0f; }, 3.0f));
    frames(1);
    saw("beside the armed sedan, a moment later");
    const ScreenRect stick = rectOf("HUD/Controls/Stick");
    Input::instance().touchDown(2, stick.center() - glm::vec2(0.0f, stick.height() * 0.45f));  // ahead
    ASSERT_TRUE(frameUntil([&] { return !player().inHandleZone(); }, 4.0f));
    play(0.3f);
    lift(2);
    frames(3);
    saw("walked away from it");

    // The motorbike by the keys, while the sedan's mission runs on: F held to get on and off.
    at("Player").transform().setPosition(Vec3(-31.3f, 0.1f, -9.5f));
    frames(3);
    saw("in the motorbike's door zone");
    key(Key::F, true);
    ASSERT_TRUE(frameUntil([&] { return player().bikeStatus() == PlayerBikeStatus::GettingOn; }, 3.0f));
    key(Key::F, false);
    saw("getting on the motorbike");
    ASSERT_TRUE(frameUntil([&] { return player().bikeStatus() == PlayerBikeStatus::Sit; }, 5.0f));
    play(1.5f);  // the seated clip plays once before a request to get off is taken
    saw("riding it, the sedan's mission still on");
    key(Key::F, true);
    ASSERT_TRUE(frameUntil([&] { return player().bikeStatus() == PlayerBikeStatus::GettingOff; }, 3.0f));
    key(Key::F, false);
    saw("getting off the motorbike");
    ASSERT_TRUE(frameUntil([&] { return !player().boardingBike(); }, 5.0f));
    frames(3);
    saw("beside the motorbike");
    loseAndClose();
    saw("the car's mission lost and closed, by the motorbike");

    // Into the cannon mission's zone on foot: a shooting mission, the gun out.
    at("Player").transform().setPosition(Vec3(-100.9f, 0.3f, 3.0f));
    ASSERT_TRUE(frameUntil([&] { return at("HUD/MissionPanel/Accept").activeInHierarchy(); }, 2.0f));
    tap("HUD/MissionPanel/Accept");
    ASSERT_TRUE(at("Player/Gun").activeSelf());
    saw("a shooting mission on foot, the gun out");
    loseAndClose();
    saw("the shooting mission lost and closed");

    for (const auto& [state, expected] : kStates) {
        ASSERT_TRUE(seen.count(state)) << state;
        EXPECT_EQ(seen[state], expected) << state;
    }
}

}  // namespace
