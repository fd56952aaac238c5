// The player's firing and aiming in the boarding lab's running world: the fire control fires the
// mission's weapon (UIManager.gun) from the boarded vehicle's rack, or says "no weapon" each
// frame; a passed mission puts the weapon last fired away; the gun aims along the pointer's
// ray from the main camera, wherever the pointer is.
#include <optional>

#include "BoardingFixture.h"
#include "level/UIManager.h"
#include "platform/render/Camera.h"
#include "platform/weapons/WeaponLauncher.h"
#include "player/HudControls.h"
#include "player/RotateGunWithCam.h"

namespace boarding_test {
namespace {

enum class Where { Walking, InCar, OnBike };

class WeaponFiringTest : public BoardingTest {
public:
    void SetUp() override {
        BoardingTest::SetUp();
        // Each vehicle's one launcher, armed as a mission would: shown, aimed at the sky.
        for (const char* vehicle : {"Car", "Bike"}) {
            GameObject& launcher = object(std::string(vehicle) + "/Launcher");
            auto* gun = launcher.addComponent<WeaponLauncher>();
            gun->fireRate = 60.0f;
            launcher.transform().setRotation(fromEuler(Vec3(-90.0f, 0.0f, 0.0f)));
            launcher.setActive(true);
        }
    }
    void go(Where where) {
        if (where == Where::InCar) carUntil(PlayerCarStatus::Sit);
        if (where == Where::OnBike) bikeUntil(PlayerBikeStatus::Sit);
        log::clearCaptured();
    }
    UIManager& ui() { return *UIManager::instance.get(); }
    int shots(const char* vehicle) {
        return object(std::string(vehicle) + "/Launcher").getComponent<WeaponLauncher>()->shotsFired();
    }
    int noWeaponLines() {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text == "no weapon";
        return n;
    }
};

struct FireCase {
    const char* name;
    Where where;
    int gun;
    int carShots;    // over 10 frames held, at 60 shots a second
    int noWeapon;    // "no weapon" lines over those frames
};

TEST_F(WeaponFiringTest, HoldingFireFiresTheMissionsWeaponFromTheBoardedVehicle) {
    const FireCase cases[] = {
        {"walking: no rack, said once a frame", Where::Walking, 0, 0, 10},
        {"in the car: its launcher at the rate", Where::InCar, 0, 10, 0},
        {"a gun number past the rack's list", Where::InCar, 1, 0, 0},
        {"a mission without a weapon", Where::InCar, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        go(c.where);
        ui().gun = c.gun;
        driver().CanFire();
        frames(10);
        driver().CannotFire();
        frames(5);
        EXPECT_EQ(shots("Car"), c.carShots);
        EXPECT_EQ(noWeaponLines(), c.noWeapon);
        EXPECT_EQ(driver().lastGun(), c.gun);
        if (c.where == Where::InCar) {
            EXPECT_EQ(object("Car").getComponent<WeaponRack>()->CurrentWeapon, c.gun);
        }
    }
}

struct PassCase {
    const char* name;
    Where where;
    std::optional<int> firedBefore;  // the gun number of a firing before the mission ended
    bool carLauncherShown;
    bool bikeLauncherShown;
    bool weaponKept;
};

TEST_F(WeaponFiringTest, APassedMissionPutsAwayTheWeaponLastFired) {
    const PassCase cases[] = {
        {"walking: only the log", Where::Walking, 0, true, true, false},
        {"in the car after firing weapon 0", Where::InCar, 0, false, true, false},
        {"in the car, never fired: 0 from the start", Where::InCar, std::nullopt, false, true, false},
        {"in the car after firing a number past the list", Where::InCar, 4, true, true, false},
        {"on the bike after firing weapon 0", Where::OnBike, 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.firedBefore) {
            // Fired on foot before boarding: the number is remembered all the same.
            ui().gun = *c.firedBefore;
            driver().Fire();
        }
        go(c.where);
        if (c.where != Where::Walking) {
            ASSERT_NE(driver().boardedWeapon(), nullptr);
        }
        driver().MissionPassed();
        EXPECT_EQ(object("Car/Launcher").activeSelf(), c.carLauncherShown);
        EXPECT_EQ(object("Bike/Launcher").activeSelf(), c.bikeLauncherShown);
        EXPECT_EQ(driver().boardedWeapon() != nullptr, c.weaponKept);
        EXPECT_TRUE(log::capturedCount() > 0 && log::captured().back().text == "Mission Passed Drive Vehicle");
    }
}

TEST_F(WeaponFiringTest, TheGunAimsAlongThePointersRayFromTheMainCamera) {
    GameObject& aim = world->createObject("Aim");
    auto* rotate = aim.addComponent<RotateGunWithCam>();
    rotate->targetObject = Ref<GameObject>(sharedOf(object("Car/Launcher")));
    frames(30);  // the walking camera settles behind the standing player
    struct Point {
        const char* name;
        glm::vec2 at;
    };
    const Point points[] = {
        {"the middle of the screen", {640, 360}},
        {"the top left corner", {0, 0}},
        {"over the GET OUT control", {980, 630}},
        {"the bottom right corner", {1279, 719}},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        Input::instance().setPointer(p.at, false);
        frames(1);  // no smoothing: one frame turns it all the way
        const Ray ray = Camera::main()->screenPointToRay(p.at);
        const Transform& gun = object("Car/Launcher").transform();
        EXPECT_NEAR(glm::dot(gun.rotation() * kForward, ray.direction), 1.0f, 1e-5f);
        // World up stays up: the gun does not roll.
        EXPECT_NEAR((gun.rotation() * kRight).y, 0.0f, 1e-5f);
        EXPECT_GT((gun.rotation() * kWorldUp).y, 0.0f);
    }
}

TEST_F(WeaponFiringTest, AFingerOnOpenScreenAimsTheGunAFingerOnAControlDoesNot) {
    GameObject& aim = world->createObject("Aim");
    auto* rotate = aim.addComponent<RotateGunWithCam>();
    rotate->targetObject = Ref<GameObject>(sharedOf(object("Car/Launcher")));
    frames(30);
    const Transform& gun = object("Car/Launcher").transform();
    auto aimsAt = [&](glm::vec2 at) {
        return glm::dot(gun.rotation() * kForward, Camera::main()->screenPointToRay(at).direction);
    };
    // A tap on open screen, left of the middle and high up.
    const glm::vec2 open{300, 200};
    Input::instance().touchDown(3, open);
    frames(1);
    Input::instance().touchUp(3);
    frames(2);
    EXPECT_NEAR(aimsAt(open), 1.0f, 1e-5f);
    // A finger held on GET OUT (a phone's pointer follows it there) leaves the aim alone, and
    // so does the pointer standing there once the finger is lifted. (The lab's HUD shows GET OUT
    // only at the wheel: here it is held shown, as any control under a finger would be.)
    object("HUD").getComponent<HudControls>()->setEnabled(false);
    object("HUD/GetOut").setActive(true);
    const glm::vec2 control{980, 630};
    Input::instance().touchDown(4, control);
    Input::instance().setPointerPosition(control);
    frames(3);
    EXPECT_NEAR(aimsAt(open), 1.0f, 1e-5f);
    Input::instance().touchUp(4);
    frames(3);
    EXPECT_NEAR(aimsAt(open), 1.0f, 1e-5f);
    EXPECT_LT(aimsAt(control), 0.99f);
    // A finger dragged on open screen while another holds the control aims where it goes.
    Input::instance().touchDown(4, control);
    Input::instance().touchDown(5, {700, 300});
    frames(1);
    Input::instance().touchMove(5, {900, 250});
    frames(1);
    EXPECT_NEAR(aimsAt({900, 250}), 1.0f, 1e-5f);
    Input::instance().touchUp(4);
    Input::instance().touchUp(5);
    frames(2);
    // Then the mouse, moved, aims where it is.
    Input::instance().setPointerPosition({640, 360});
    frames(1);
    EXPECT_NEAR(aimsAt({640, 360}), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace boarding_test
