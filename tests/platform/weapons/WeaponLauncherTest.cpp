// Launchers shooting down a small range: the fire rate over real frames, ammunition, rays and
// rounds striking a target's DamageReceiver through the real physics, the layer mask, and the
// effects each shot leaves for a moment.
#include <cmath>

#include "WeaponsFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/weapons/Projectile.h"

namespace engine::test {
namespace {

class WeaponLauncherTest : public WeaponsFixture {};

// Holding the rack's trigger every frame for `frames` frames of 1/60 s, aimed at the sky.
struct RateCase {
    const char* name;
    float fireRate;
    int ammo;
    int frames;
    int shots;
};

TEST_F(WeaponLauncherTest, AHeldTriggerFiresAtTheFireRate) {
    const RateCase cases[] = {
        // Shots leave at 0, 1/rate, 2/rate ... while the hold lasts ((frames - 1) / 60 s).
        {"5 a second for one second", 5, -1, 60, 5},
        {"5 a second, one frame past the beat", 5, -1, 61, 6},
        {"7 a second: beats between frames stay on the beat", 7, -1, 120, 14},
        {"1 a second for two seconds", 1, -1, 121, 3},
        {"60 a second: every frame", 60, -1, 30, 30},
        {"faster than the frames: one a frame", 200, -1, 30, 30},
        {"ammunition runs out", 60, 4, 30, 4},
        {"no ammunition", 60, 0, 30, 0},
        {"a rate of 0 never fires", 0, -1, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        range(R"("kind": "Ray", "fireRate": )" + std::to_string(c.fireRate) + R"(, "ammo": )" + std::to_string(c.ammo));
        object("Shooter/Gun").transform().setRotation(fromEuler(Vec3(-90, 0, 0)));  // up, at nothing
        rack().FireTrue();
        frames(c.frames);
        rack().FireFalse();
        frames(30);
        EXPECT_EQ(gun().shotsFired(), c.shots);
        if (c.ammo >= 0) {
            EXPECT_EQ(gun().ammo, std::max(0, c.ammo - c.shots));
        }
        if (c.fireRate <= 0) {
            EXPECT_TRUE(logged("fires no shot"));
        }
    }
}

TEST_F(WeaponLauncherTest, ATriggerPressedAgainAfterAPauseStartsANewBeat) {
    range(R"("kind": "Ray", "fireRate": 2)");
    object("Shooter/Gun").transform().setRotation(fromEuler(Vec3(-90, 0, 0)));
    EXPECT_TRUE(gun().Shoot());
    frames(1);
    EXPECT_FALSE(gun().Shoot());  // within half a second of the last
    frames(60);
    EXPECT_TRUE(gun().Shoot());   // long after: at once
    frames(1);
    EXPECT_FALSE(gun().Shoot());
    EXPECT_EQ(gun().shotsFired(), 2);
}

// Shots at the target ten metres ahead, through the real physics.
struct HitCase {
    const char* name;
    const char* launcher;
    float thickness;   // of the target along the shot
    int targetLayer;
    int shots;         // fired half a second apart
    int hpAfter;
    bool dead;
};

TEST_F(WeaponLauncherTest, ShotsStrikeTheTargetAndItsHealthFalls) {
    const HitCase cases[] = {
        {"a ray strikes", R"("kind": "Ray", "damage": 4)", 1.0f, 0, 1, 6, false},
        {"a round strikes", R"("kind": "Projectile", "damage": 4)", 1.0f, 0, 1, 6, false},
        {"three rays kill", R"("kind": "Ray", "damage": 4)", 1.0f, 0, 3, -2, true},
        {"three rounds kill", R"("kind": "Projectile", "damage": 4)", 1.0f, 0, 3, -2, true},
        {"a very fast round strikes a thin board", R"("kind": "Projectile", "damage": 3, "projectileSpeed": 900)",
         0.05f, 0, 1, 7, false},
        {"a ray passes a layer outside its mask", R"("kind": "Ray", "damage": 4, "layerMask": [0])", 1.0f, 3, 1, 10,
         false},
        {"a round passes a layer outside its mask", R"("kind": "Projectile", "damage": 4, "layerMask": [0])", 1.0f,
         3, 1, 10, false},
        {"out of range", R"("kind": "Ray", "damage": 4, "range": 5)", 1.0f, 0, 1, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        range(c.launcher, c.thickness, c.targetLayer);
        for (int i = 0; i < c.shots; ++i) {
            ASSERT_TRUE(gun().Shoot());
            frames(30);
        }
        EXPECT_EQ(target().HP, c.hpAfter);
        EXPECT_EQ(target().deaths() > 0, c.dead);
        // The shooter is named as the attacker whenever a shot struck.
        EXPECT_EQ(target().LatestHit.get(), c.hpAfter < 10 ? &object("Shooter") : nullptr);
        // The target took the hit without being pushed: it stays held until it dies.
        if (!c.dead) {
            EXPECT_TRUE(target().gameObject().activeInHierarchy());
        }
        // Every round is gone, on impact or, when nothing stopped it, later.
        EXPECT_EQ(copiesOf("Round"), c.hpAfter < 10 || gun().kind == LaunchKind::Ray ? 0 : 1);
    }
}

TEST_F(WeaponLauncherTest, ShotsNeverStrikeTheShootersOwnVehicle) {
    // The muzzle sits inside the shooter's own box, and the shooter can itself be destroyed.
    for (const char* kind : {R"("kind": "Ray")", R"("kind": "Projectile")"}) {
        SCOPED_TRACE(kind);
        range(std::string(kind) + R"(, "damage": 4)");
        auto* own = object("Shooter").addComponent<DamageReceiver>();
        ASSERT_TRUE(gun().Shoot());
        frames(30);
        EXPECT_EQ(own->HP, 10);
        EXPECT_EQ(target().HP, 6);
    }
}

TEST_F(WeaponLauncherTest, ARoundLeavesAMovingShooterAtTheShootersSpeedPlusItsOwn) {
    range(R"("kind": "Projectile", "projectileSpeed": 10)");
    auto& body = component<Rigidbody>("Shooter");
    body.isKinematic = false;
    body.useGravity = false;
    object("Shooter").transform().setPosition(Vec3(0, 30, -60));  // clear of the ground and the target
    frames(1);
    body.setVelocity(Vec3(0, 0, 20));
    frames(1);
    ASSERT_TRUE(gun().Shoot());
    frames(1);
    GameObject* round = world->find("Round");
    ASSERT_NE(round, nullptr);
    EXPECT_NEAR(round->getComponent<Rigidbody>()->velocity().z, 30.0f, 0.5f);
}

TEST_F(WeaponLauncherTest, AShotLeavesAFlashATracerAndASparkForAMoment) {
    range(R"("kind": "Ray", "tracerLifetime": 0.1, "effectLifetime": 0.5)");
    ASSERT_TRUE(gun().Shoot());
    EXPECT_EQ(copiesOf("Flash"), 1);
    EXPECT_EQ(copiesOf("Tracer"), 1);
    EXPECT_EQ(copiesOf("Spark"), 1);
    // The tracer runs from the muzzle to the struck face (the target's front at z = 9.5).
    GameObject* tracer = nullptr;
    for (const auto& r : world->activeScene()->roots)
        if (r->name == "Tracer") tracer = r.get();
    ASSERT_NE(tracer, nullptr);
    EXPECT_NEAR(tracer->transform().localScale.z, 9.5f - 0.5f, 1e-3f);
    EXPECT_NEAR(tracer->transform().position().z, (0.5f + 9.5f) / 2, 1e-3f);
    frames(9);
    EXPECT_EQ(copiesOf("Tracer"), 0);
    EXPECT_EQ(copiesOf("Flash"), 1);
    frames(30);
    EXPECT_EQ(copiesOf("Flash"), 0);
    EXPECT_EQ(copiesOf("Spark"), 0);
}

TEST_F(WeaponLauncherTest, WithoutATracerTemplateARayDrawsABarOfItsLength) {
    range(R"("kind": "Ray", "tracer": null, "tracerLifetime": 0.1)");
    ASSERT_TRUE(gun().Shoot());
    GameObject* bar = world->find("Gun tracer");
    ASSERT_NE(bar, nullptr);
    auto* mesh = bar->getComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->mesh.size.z, 9.0f, 1e-3f);
    frames(9);
    EXPECT_EQ(world->find("Gun tracer"), nullptr);
}

TEST_F(WeaponLauncherTest, ARoundThatStrikesNothingIsGoneAfterItsLifetime) {
    range(R"("kind": "Projectile", "projectileLifetime": 0.5)");
    object("Shooter/Gun").transform().setRotation(fromEuler(Vec3(-90, 0, 0)));
    ASSERT_TRUE(gun().Shoot());
    frames(25);
    ASSERT_EQ(copiesOf("Round"), 1);
    EXPECT_GT(world->find("Round")->transform().position().y, 10.0f);  // flown up, not stuck
    frames(10);
    EXPECT_EQ(copiesOf("Round"), 0);
    EXPECT_EQ(target().HP, 10);
}

TEST_F(WeaponLauncherTest, AHiddenOrDisabledLauncherDoesNotShoot) {
    range(R"("kind": "Ray")");
    object("Shooter/Gun").setActive(false);
    EXPECT_FALSE(gun().Shoot());
    object("Shooter/Gun").setActive(true);
    gun().setEnabled(false);
    EXPECT_FALSE(gun().Shoot());
    frames(2);
    EXPECT_EQ(target().HP, 10);
    EXPECT_EQ(gun().shotsFired(), 0);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(WeaponLauncherTest, EachShotIsHeardAtTheMuzzleWithItsWeaponsOwnSound) {
    struct Case {
        const char* settings;
        const char* clip;
    };
    const Case cases[] = {
        {R"("kind": "Ray")", "shot-gun"},
        {R"("kind": "Projectile")", "shot-rocket"},
        {R"("kind": "Ray", "fireSound": "shot-blaster")", "shot-blaster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        range(c.settings);
        object("Shooter/Gun").transform().setRotation(fromEuler(Vec3(-90, 0, 0)));
        ASSERT_TRUE(gun().Shoot());
        frames(1);
        const AudioMixer* mixer = AudioMixer::find(*world);
        ASSERT_NE(mixer, nullptr);
        int heard = 0;
        for (const AudioVoice& v : mixer->voices()) {
            if (v.clip->name != c.clip) continue;
            ++heard;
            EXPECT_TRUE(v.spatial);
            EXPECT_LT(glm::length(v.worldPosition - gun().transform().position()), 0.01f);
        }
        EXPECT_EQ(heard, 1);
        frames(90);  // the shot's sound is over (the longest lasts 1 s), and its object gone
        for (const AudioVoice& v : mixer->voices()) EXPECT_NE(v.clip->name, c.clip);
        EXPECT_EQ(world->find(std::string("Sound ") + c.clip), nullptr);
    }
}

}  // namespace
}  // namespace engine::test
