// The render components as scene files and scripts reach them.
#include "RenderFixture.h"

#include "platform/app/ScriptPlayer.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace engine::test {
namespace {

// Loads one small scene per test and drives it with script text, so each check passes through the
// script player's parsing and field access before the C++ side looks at the components.
class RenderTypes : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The Barrel's mesh height of 1.2 and the Lid's own material are read back by the tests.
        // Sparks starts idle because playOnShow is false, and its 8 particles come from the burst
        // alone since rate is 0.
        load(R"([
          {"name": "Barrel", "components": [{"type": "MeshRenderer", "materials": ["Red"],
                                             "mesh": {"shape": "Cylinder", "radius": 0.4, "height": 1.2}}],
           "children": [{"name": "Lid", "position": [0, 0.6, 0],
                         "components": [{"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 0.42, "height": 0.05},
                                         "materials": ["DarkGrey"]}]}]},
          {"name": "Sparks", "components": [{"type": "ParticleEffect", "playOnShow": false, "burst": 8, "rate": 0,
                                             "duration": 0.2, "lifetime": 0.5}]},
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}
        ])");
    }
    // Plays a script against the world as the program's main loop does; the failure or "".
    std::string play(const std::string& text) {
        // Each call gets a fresh player, so one failed script does not stop the next, but the
        // world keeps whatever earlier calls changed.
        ScriptPlayer script;
        std::string error;
        if (!script.loadText("test.script", text, error)) return error;
        // Bounds a script that never finishes: 10000 frames at 1/60 s is about 166 simulated
        // seconds, after which the text below fails the caller's comparison with "".
        for (int guard = 0; guard < 10000; ++guard) {
            // The script acts before the world advances, and afterFrame then gets the same time
            // step the world was given.
            const auto status = script.beforeFrame(*world);
            if (status == ScriptPlayer::Status::Failed) return script.failure();
            if (status != ScriptPlayer::Status::Running) return "";
            Input::instance().beginFrame();
            world->frame(1.0f / 60.0f);
            script.afterFrame(1.0f / 60.0f);
        }
        return "script did not end";
    }
};

TEST_F(RenderTypes, ScriptsReadAndWriteRenderers) {
    // Values are written as JSON or bare words but compared in the printed form: names lose their
    // quotes, and "#000000" reads back as four numbers with alpha 1.
    EXPECT_EQ(play(R"(
        expect Barrel MeshRenderer.materials == [Red]
        set Barrel MeshRenderer.materials "[\"Highlight\", \"Glass\"]"
        expect Barrel MeshRenderer.materials == "[Highlight, Glass]"
        set Barrel MeshRenderer.materials []
        expect Barrel MeshRenderer.materials == []
        set Barrel MeshRenderer.enabled false
        expect Barrel MeshRenderer.enabled == false
        set Barrel MeshRenderer.color "#000000"
        set Barrel MeshRenderer.overrideColor true
        expect Barrel MeshRenderer.color == "[0, 0, 0, 1]"
        set Barrel MeshRenderer.mesh "{\"shape\": \"Sphere\", \"radius\": 2}"
        set Cam Camera.fieldOfView 45
        expect Cam Camera.fieldOfView == 45
    )"),
              "");
    const MeshRenderer& barrel = component<MeshRenderer>("Barrel");
    EXPECT_TRUE(barrel.materials.empty());
    EXPECT_EQ(barrel.mesh.shape, PrimitiveShape::Sphere);
    EXPECT_FLOAT_EQ(barrel.mesh.radius, 2.0f);
    EXPECT_FLOAT_EQ(barrel.mesh.height, 1.2f);  // a partial record changes only what it names
    // The material list is empty by now, so slot 0 gets its black from the overriding colour.
    EXPECT_EQ(barrel.colorOf(0), Color::black());
    // The composite's part is its own renderer.
    EXPECT_EQ(component<MeshRenderer>("Barrel/Lid").materials.front().name, "DarkGrey");
}

TEST_F(RenderTypes, ScriptsPlayEffects) {
    // Emission lasts 0.2 s and a particle 0.5 s, so all is over by about 0.7 s, within the wait of
    // 1. The later clear must stop playback at once, as no wait follows it.
    EXPECT_EQ(play(R"(
        expect Sparks ParticleEffect.playing == false
        call Sparks ParticleEffect.play
        expect Sparks ParticleEffect.playing == true
        wait 1
        expect Sparks ParticleEffect.playing == false
        set Sparks ParticleEffect.playing true
        expect Sparks ParticleEffect.playing == true
        call Sparks ParticleEffect.clear
        expect Sparks ParticleEffect.playing == false
    )"),
              "");
}

TEST_F(RenderTypes, BadValuesFailTheScriptLineWithTheReason) {
    std::string failure = play(R"(set Barrel MeshRenderer.materials "[\"Plaid\"]")");
    // The file name is the one play() passes to loadText, followed by the script's line number.
    EXPECT_NE(failure.find("test.script:1"), std::string::npos) << failure;
    EXPECT_NE(failure.find("unknown material 'Plaid'"), std::string::npos) << failure;
    failure = play("set Barrel MeshRenderer.color red");
    EXPECT_NE(failure.find("expected a colour"), std::string::npos) << failure;
    failure = play("set Cam Camera.fieldOfView wide");
    EXPECT_NE(failure.find("Camera.fieldOfView"), std::string::npos) << failure;
}

}  // namespace
}  // namespace engine::test
