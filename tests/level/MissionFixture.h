// tests/level/MissionFixture.h — the boarding lab (the walking player, a car and a motorbike in
// a real world) with the HUD's mission board and mission zones added in code: a zone is a
// capsule trigger with a MissionManager and a zone tag, its mission content a row of targets.
// Zones and coins are moved onto the player or the vehicle to be met, and away to be left.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "effects/NextTargetCehcker.h"
#include "level/MissionManager.h"
#include "level/UIManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/scene/CapsuleCollider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/weapons/WeaponRack.h"
#include "player/ArrowHandler.h"
#include "player/HudControls.h"
#include "state/GameConstants.h"
#include "state/GameSettings.h"
#include "tests/player/BoardingFixture.h"

namespace mission_test {

using namespace engine;
using boarding_test::kFrame;

inline const Vec3 kFar{0.0f, 0.0f, -60.0f};
inline const char* const kVehicleOnly = "Sorry! you have to drive a vehicle to complete this mission";

struct ZoneSpec {
    std::string tag = "WalkableMission";
    float seconds = 30.0f;
    int targets = 2;
    int weaponId = -1;
    bool isShootBtn = false;
    std::string statement = "Collect the coins";
};

class MissionTest : public boarding_test::BoardingTest {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        storeDir = std::filesystem::temp_directory_path() /
                   ("citydrive-missions-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(storeDir);
        std::filesystem::create_directories(storeDir);
        store = std::make_unique<PrefStore>(storeDir / "prefs.db");
        PrefStore::setCurrent(store.get());
        BoardingTest::SetUp();
        buildBoard();
        frames(1);
        log::clearCaptured();
    }
    void TearDown() override {
        BoardingTest::TearDown();
        PrefStore::setCurrent(nullptr);
        store.reset();
        std::filesystem::remove_all(storeDir);
    }

    // A new world for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }

    UIManager& ui() { return *UIManager::instance.get(); }
    AIVehicle& car() { return ai("Car"); }
    GameObject& launcher() { return object("Car/Launcher"); }
    bool shown(const std::string& path) { return object(path).activeSelf(); }
    std::string missionText() { return ui().missionText->text(); }
    int count(const std::string& text) {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text == text;
        return n;
    }

    GameObject& board(const std::string& name, bool visible = false) {
        GameObject& o = world->createObject(name);
        o.setActive(visible);
        return o;
    }
    void buildBoard() {
        UIManager& u = ui();
        u.missionPanel = refOf(board("MissionPanel"));
        u.acceptBtn = refOf(board("AcceptBtn"));
        u.rejectBtn = refOf(board("RejectBtn", true));
        board("RejectPos", true).transform().setPosition(Vec3(-5.0f, 0.0f, 0.0f));
        board("RejectPosition", true).transform().setPosition(Vec3(5.0f, 0.0f, 0.0f));
        u.rejectPos = refOf(object("RejectPos"));
        u.rejectposition = refOf(object("RejectPosition"));
        u.missionText = refTo(board("MissionText", true).addComponent<Text>());
        Slider* bar = board("Timer").addComponent<Slider>();
        u.timer = refTo(bar);
        Text* progress = board("Progress", true).addComponent<Text>();
        progress->setEnabled(false);
        u.targetAchievedText = refTo(progress);
        u.missionPickups = refOf(board("Pickups", true));
        u.shootBtn = refOf(board("ShootBtn"));
        u.getOutCar = refOf(object("HUD/GetOut"));
        u.WinDialouge = refOf(board("Win"));
        u.LoseDialouge = refOf(board("Lose"));
        u.loseTitle = refOf(board("LoseTitle", true));
        u.wreckTitle = refOf(board("WreckTitle"));
        u.player = refOf(player());
        u.anim = refTo(player().getComponent<Animator>());
        u.playerShootBtn = refOf(board("PlayerShoot"));
        u.playerGun = refOf(board("PlayerGun"));
        u.jumpBtn = refOf(board("Jump", true));
        GameObject& effect = board("CoinEffect", true);
        auto* particles = effect.addComponent<ParticleEffect>();
        particles->playOnShow = false;
        u.coinEffect = refOf(effect);
        u.missionTasks = {refOf(board("Task", true))};
        for (int i = 1; i <= 3; ++i) {
            GameObject& spike = object("Car").createChild("Spike" + std::to_string(i));
            spike.setActive(false);
            (i == 1 ? car().spike1 : i == 2 ? car().spike2 : car().spike3) = refOf(spike);
        }
        car().coinSound = AudioClip{"coin"};
        // The lab's HUD shows the board's controls as free roam's does.
        HudControls& controls = *object("HUD").getComponent<HudControls>();
        controls.jump = u.jumpBtn;
        controls.shoot = u.playerShootBtn;
        controls.fire = u.shootBtn;
    }
    static Ref<GameObject> refOf(GameObject& o) { return Ref<GameObject>(sharedOf(o)); }

    // A zone far away (met by moving it), with its mission content of `targets` + 1 hidden
    // targets (the first is where the arrow points on acceptance).
    GameObject& zone(const std::string& name, const ZoneSpec& spec = {}) {
        GameObject& content = board(name + "Content");
        for (int i = 0; i < spec.targets + 1; ++i) content.createChild("T" + std::to_string(i)).setActive(false);
        GameObject& z = world->createObject(name);
        z.tag = spec.tag;
        z.transform().setPosition(kFar);
        auto* capsule = z.addComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 2.5f;
        capsule->height = 6.0f;
        auto* mission = z.addComponent<MissionManager>();
        mission->missionStatement = spec.statement;
        mission->relaventMission = refOf(content);
        mission->seconds = spec.seconds;
        mission->targets = spec.targets;
        mission->weaponId = spec.weaponId;
        mission->isShootBtn = spec.isShootBtn;
        return z;
    }
    // A coin (a small trigger tagged "Coin"), far away until put in someone's way.
    GameObject& coin(const std::string& name, GameObject* next = nullptr) {
        GameObject& c = world->createObject(name);
        c.tag = "Coin";
        c.transform().setPosition(kFar + Vec3(10.0f, 0.0f, 0.0f));
        auto* capsule = c.addComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 1.0f;
        if (next) c.addComponent<NextTargetCehcker>()->nextTarget = refOf(*next);
        return c;
    }
    // Where to meet things: the player on foot stands at the origin, a seated car where it is.
    // Scenery that has stood still a while is followed within 0.16 s of being moved: meeting
    // and leaving wait 0.2 s.
    Vec3 playerSpot() { return player().transform().position(); }
    Vec3 carSpot() { return object("Car").transform().position(); }
    void meet(GameObject& thing, const Vec3& at, int steps = 12) {
        thing.transform().setPosition(at);
        frames(steps);
    }
    void leave(GameObject& thing, int steps = 12) { meet(thing, kFar, steps); }

    void seatInCar() {
        carUntil(PlayerCarStatus::Sit);
        frames(2);
        ASSERT_EQ(car().vehicleStatus, VehicleStatus::Player);
        log::clearCaptured();
    }
    void leaveCar() {
        carUntil(PlayerCarStatus::CloseDoor);
        ASSERT_TRUE(frameUntil([&] { return driver().carStatus() == PlayerCarStatus::Idle; }));
        standAt(Vec3(0.0f, 0.0f, 0.0f));
        frames(2);
    }
    // Frames for `seconds` of game time.
    void play(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    std::filesystem::path storeDir;
    std::unique_ptr<PrefStore> store;
};

}  // namespace mission_test
