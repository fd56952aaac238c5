// A weapon target's death as the game plays it (the reaction installed with the game's types),
// in a real world: real physics for the blast, the real scheduler for the explosion's removal,
// the blinker and the target being put away, and the real HUD counting targets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "effects/materialChanger.h"
#include "game/GameTypes.h"
#include "level/UIManager.h"
#include "platform/app/Program.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/weapons/DamageReceiver.h"
#include "player/ArrowHandler.h"
#include "tests/platform/core/CoreFixture.h"

// Counts the "OnDead" messages its object receives.
class DeathListener : public engine::Component {
public:
    int heard = 0;
    void OnDead() { ++heard; }
};
REFLECT(DeathListener, FIELD(heard), OPERATION(OnDead))

namespace player::test {
namespace {

using nlohmann::json;
using namespace engine;

class TargetDeathTest : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        static bool registered = [] {
            registerAllPlatformTypes();
            registerGameTypes();
            TypeRegistry::instance().add<DeathListener>();
            return true;
        }();
        (void)registered;
        load(scene().dump());
        frames(2);
        log::clearCaptured();
    }

    static json target(const std::string& name, double x, bool pooled, bool shown = true) {
        json components = {
            {{"type", "Rigidbody"}, {"mass", 30}, {"isKinematic", false}},
            {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
            {{"type", "AudioSource"}},
            {{"type", "MeshRenderer"}, {"mesh", {{"shape", "Box"}}}, {"materials", {"Red"}}},
            {{"type", "materialChanger"}, {"delay", 0.5}, {"origional", {"Red"}}, {"FadeMaterial", {"White"}}},
            {{"type", "DamageReceiver"},
             {"destroyedMaterial", {"Black"}},
             {"expForce", 300},
             {"explosionParticle", "Templates/Boom"},
             {"soundclip", "horn"}},
            {{"type", "DeathListener"}}};
        if (pooled) components.push_back({{"type", "ObjectPool"}, {"poolName", "barrels"}});
        if (name == "Barrel") components.push_back({{"type", "NextTargetCehcker"}, {"nextTarget", "Targets/Next"}});
        return {{"name", name},
                {"active", shown},
                {"position", {x, 0.5, 10}},
                {"components", components},
                {"children", {{{"name", "Look"}}}}};
    }
    static json scene() {
        json objects = json::array();
        objects.push_back({{"name", "HUD"},
                           {"components", {{{"type", "AudioSource"}}, {{"type", "UIManager"}, {"player", "Player"}}}}});
        objects.push_back({{"name", "Player"},
                           {"children", {{{"name", "Arrow"}, {"components", {{{"type", "ArrowHandler"}}}}}}}});
        objects.push_back({{"name", "Templates"}, {"active", false}, {"children", {{{"name", "Boom"}}}}});
        objects.push_back({{"name", "Targets"},
                           {"children", {target("Barrel", 0, false), target("Pooled", 5, true), target("Next", 10, false, false)}}});
        return objects;
    }

    DamageReceiver& receiver(const std::string& name) { return component<DamageReceiver>("Targets/" + name); }
    UIManager& hud() { return component<UIManager>("HUD"); }
    int explosions() const {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text == "destroy object";
        return n;
    }
    std::vector<std::string> materials(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& m : component<MeshRenderer>("Targets/" + name).materials) out.push_back(m.name);
        return out;
    }
};

TEST_F(TargetDeathTest, ADeathCountsExplodesAndPutsTheTargetAwayLater) {
    DamageReceiver& barrel = receiver("Barrel");
    auto& body = component<Rigidbody>("Targets/Barrel");
    ASSERT_TRUE(body.isKinematic);  // held while it stands whole
    barrel.ApplyDamage(10);
    EXPECT_TRUE(barrel.is_dead);
    EXPECT_EQ(hud().targetAchieved, 1);
    EXPECT_EQ(explosions(), 1);
    EXPECT_FALSE(object("Targets/Barrel/Look").activeSelf());
    EXPECT_FALSE(body.isKinematic);
    EXPECT_EQ(hud().resetPosition.get(), &object("Targets/Barrel").transform());
    // The arrow points on at the chain's next target, now shown.
    EXPECT_TRUE(object("Targets/Next").activeSelf());
    EXPECT_EQ(component<ArrowHandler>("Player/Arrow").target.get(), &object("Targets/Next").transform());
    EXPECT_EQ(materials("Barrel"), std::vector<std::string>{"Black"});
    EXPECT_EQ(component<DeathListener>("Targets/Barrel").heard, 1);
    // The explosion's copy stands where the target stood.
    GameObject* boom = world->find("Boom");
    ASSERT_NE(boom, nullptr);
    EXPECT_TRUE(boom->activeInHierarchy());
    EXPECT_EQ(boom->transform().position(), object("Targets/Barrel").transform().position());

    frames(3);  // the blast throws it upwards
    EXPECT_GT(body.velocity().y, 1.0f);
    frames(60);  // over a second: the blinker's calls were dropped, the look stays destroyed
    EXPECT_EQ(materials("Barrel"), std::vector<std::string>{"Black"});
    frames(60);  // past 2 s: the explosion is removed
    EXPECT_EQ(world->find("Boom"), nullptr);
    EXPECT_TRUE(object("Targets/Barrel").activeSelf());
    frames(30);  // past 2.5 s: put away, no longer dead
    EXPECT_FALSE(object("Targets/Barrel").activeSelf());
    EXPECT_FALSE(barrel.is_dead);

    // Shown again, it stands whole (its paint back) and held with full hit points, and counts
    // once more.
    object("Targets/Barrel").setActive(true);
    EXPECT_EQ(barrel.HP, 10);
    EXPECT_EQ(materials("Barrel"), std::vector<std::string>{"Red"});
    EXPECT_TRUE(object("Targets/Barrel/Look").activeSelf());
    EXPECT_TRUE(body.isKinematic);
    barrel.ApplyDamage(10);
    EXPECT_EQ(hud().targetAchieved, 2);
}

TEST_F(TargetDeathTest, AtExactlyNoHitPointsATargetDiesAgainWithoutCountingTwice) {
    struct Hit {
        int damage;
        int hp;          // after it
        int deaths;      // so far
        int explosions;  // so far
    };
    const Hit hits[] = {
        {10, 0, 1, 1},   // dead at exactly 0
        {5, -5, 2, 2},   // 0 still takes damage: dies and explodes again, counted once
        {5, -5, 2, 2},   // below 0: ignored
    };
    DamageReceiver& barrel = receiver("Barrel");
    for (const auto& h : hits) {
        SCOPED_TRACE(h.hp);
        barrel.ApplyDamage(h.damage);
        frames(1);
        EXPECT_EQ(barrel.HP, h.hp);
        EXPECT_EQ(barrel.deaths(), h.deaths);
        EXPECT_EQ(explosions(), h.explosions);
        EXPECT_EQ(hud().targetAchieved, 1);
        EXPECT_EQ(component<DeathListener>("Targets/Barrel").heard, h.deaths);
    }
}

TEST_F(TargetDeathTest, APooledTargetCountsAndSaysSoButNeitherExplodesNorGoes) {
    DamageReceiver& pooled = receiver("Pooled");
    pooled.ApplyDamage(10);
    EXPECT_EQ(hud().targetAchieved, 1);
    EXPECT_TRUE(pooled.is_dead);
    EXPECT_EQ(component<DeathListener>("Targets/Pooled").heard, 1);
    frames(200);  // well past the time a target is put away
    EXPECT_EQ(explosions(), 0);
    EXPECT_EQ(world->find("Boom"), nullptr);
    EXPECT_TRUE(object("Targets/Pooled").activeSelf());
    EXPECT_TRUE(object("Targets/Pooled/Look").activeSelf());
    EXPECT_TRUE(component<Rigidbody>("Targets/Pooled").isKinematic);
    // Its blinker goes on; the destroyed look never comes.
    EXPECT_NE(materials("Pooled"), std::vector<std::string>{"Black"});
    // Taken back by its pool and handed out again, it lives anew and counts again.
    object("Targets/Pooled").setActive(false);
    object("Targets/Pooled").setActive(true);
    EXPECT_FALSE(pooled.is_dead);
    EXPECT_EQ(pooled.HP, 10);
    pooled.ApplyDamage(10);
    EXPECT_EQ(hud().targetAchieved, 2);
}

}  // namespace
}  // namespace player::test
