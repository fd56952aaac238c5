// The game's effect presets (content/templates/effects.json) as a scene includes them.
#include <filesystem>

#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

class EffectPresets : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerRenderTypes();
        std::filesystem::create_directories(root / "templates");
        std::filesystem::copy_file(std::filesystem::path(CITYDRIVE_CONTENT_DIR) / "templates" / "effects.json",
                                   root / "templates" / "effects.json");
        // Kept hidden as templates are, and one of each shown.
        writeScene("First", R"([
          {"name": "Templates", "active": false, "children": [
            {"name": "Explosion", "template": "Explosion"}, {"name": "Smoke", "template": "Smoke"},
            {"name": "CoinSparkle", "template": "CoinSparkle"}]},
          {"name": "Boom", "template": "Explosion", "position": [0, 1, 0]},
          {"name": "Wreck", "children": [{"name": "Smoke", "template": "Smoke"}]},
          {"name": "Sparkle", "template": "CoinSparkle"}])",
                   R"("include": ["templates/effects.json"])");
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow("First", &error)) << error;
    }
    // Every effect of an object and its children.
    std::vector<ParticleEffect*> effects(const std::string& path) {
        std::vector<ParticleEffect*> out;
        world->visit(true, [&](GameObject& o) {
            if (&o == &object(path) || o.isDescendantOf(object(path)))
                for (auto* e : o.getComponents<ParticleEffect>()) out.push_back(e);
            return true;
        });
        return out;
    }
    int alive(const std::string& path) {
        int n = 0;
        for (auto* e : effects(path)) n += e->aliveCount();
        return n;
    }
};

TEST_F(EffectPresets, EachPresetLoadsAndEmitsWhenShown) {
    struct Case {
        std::string path;
        size_t parts;
        bool stillGoingAfter3s;  // smoke lasts while the wreck is shown; the others are one-shots
    };
    const Case cases[] = {{"Boom", 4, false}, {"Wreck/Smoke", 1, true}, {"Sparkle", 1, false}};
    frames(6);  // a tenth of a second
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto list = effects(c.path);
        ASSERT_EQ(list.size(), c.parts);
        for (auto* e : list) {
            EXPECT_TRUE(e->isPlaying()) << e->gameObject().path();
            EXPECT_GT(e->aliveCount(), 0) << e->gameObject().path();
        }
    }
    // The hidden templates wait.
    for (const char* t : {"Templates/Explosion", "Templates/Smoke", "Templates/CoinSparkle"})
        for (auto* e : effects(t)) EXPECT_FALSE(e->isPlaying()) << t;

    // A dying target keeps its explosion 2 seconds: everything of it is out by then.
    frames(114);
    EXPECT_EQ(alive("Boom"), 0);
    EXPECT_FALSE(effects("Boom")[0]->isPlaying());

    frames(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(alive(c.path) > 0, c.stillGoingAfter3s);
    }
}

TEST_F(EffectPresets, AnExplosionFlashesThenBurnsAndThrowsDebris) {
    // The flash is the brightest and shortest; the fire rises; the debris falls back.
    auto& flash = component<ParticleEffect>("Boom/Flash");
    auto& fire = component<ParticleEffect>("Boom/Fire");
    auto& debris = component<ParticleEffect>("Boom/Debris");
    EXPECT_LT(flash.lifetime, fire.lifetime);
    EXPECT_GT(flash.size, fire.size);
    EXPECT_LT(fire.gravity, 0.0f);
    EXPECT_GT(debris.gravity, 0.0f);
    frames(30);  // half a second: the flash is over, fire and debris are out
    EXPECT_EQ(flash.aliveCount(), 0);
    EXPECT_GT(fire.aliveCount(), 0);
    EXPECT_GT(debris.aliveCount(), 0);

    // A spawned copy (what a dying target makes) plays from its start.
    GameObject* copy = world->instantiate(object("Templates/Explosion"), Vec3(5, 0, 0), identityRotation());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());  // only the templates' holder is hidden
    frames(1);
    EXPECT_GT(copy->findChild("Flash")->getComponent<ParticleEffect>()->aliveCount(), 0);
}

}  // namespace
}  // namespace engine::test
