// A world with the UI types registered, a clean screen and clean input, and helpers to build
// HUD scenes from text and to touch the screen.
#pragma once

#include <map>
#include <string>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {

// Counts the calls a control's bindings make: Tally.hit, Tally.pressed, Tally.released.
class Tally : public Component {
public:
    int hits = 0, presses = 0, releases = 0;
    void hit() { ++hits; }
    void pressed() { ++presses; }
    void released() { ++releases; }
};
REFLECT(Tally, FIELD(hits), FIELD(presses), FIELD(releases), OPERATION(hit), OPERATION(pressed), OPERATION(released))

class UiFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerUiTypes();
        TypeRegistry::instance().add<Tally>();
        Screen::setSize(1280, 720);
        resetInput();
    }
    void TearDown() override {
        resetInput();
        Screen::setSize(1280, 720);
        CoreFixture::TearDown();
    }
    static void resetInput() {
        UiSystem::instance().releaseAll();
        Input& in = Input::instance();
        in.releaseAll();
        in.beginFrame();
        in.beginFrame();
    }

    // Loads a scene whose objects are given as JSON (a canvas root is up to the caller).
    // One frame as the main loop runs it: input snapshot, then the world.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Input::instance().beginFrame();
            world->frame(1.0f / 60.0f);
        }
    }
    void touchDown(int id, glm::vec2 p) { Input::instance().touchDown(id, p); }
    void touchUp(int id) { Input::instance().touchUp(id); }
    // Down, a frame, up, a frame.
    void tap(glm::vec2 p, int id = 0) {
        touchDown(id, p);
        step();
        touchUp(id);
        step();
    }

    Tally& tally(const std::string& counter = "Counter") { return component<Tally>(counter); }
};

// A button JSON object wired to the Counter object's Tally.
inline std::string button(const std::string& name, const std::string& layout, const std::string& extra = "",
                          const std::string& counter = "Counter") {
    return R"({"name": ")" + name + R"(", )" + extra + R"("components": [
        {"type": "RectLayout", )" + layout + R"(},
        {"type": "Image"},
        {"type": "Button",
         "onClick": [{"target": ")" + counter + R"(", "call": "Tally.hit"}],
         "onPress": [{"target": ")" + counter + R"(", "call": "Tally.pressed"}],
         "onRelease": [{"target": ")" + counter + R"(", "call": "Tally.released"}]}]})";
}

}  // namespace engine::test
