// The presenter against a real offscreen window: synthetic SDL finger events reach the widgets
// (two fingers at once), and every scene of the game renders to a non-blank picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image.h>

#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/presenter/SceneView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

#ifndef CITYDRIVE_CONTENT_DIR
// Fallback for builds that do not define the directory: the path is relative, so the tests then
// have to run from the folder that holds content.
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

// Every test gets a fresh world, but a presenter only if it calls open(). The process id in the
// directory name keeps test processes running side by side apart.
class Presenter : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before open() starts SDL video, because SDL picks its driver at that
        // moment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        log::setEchoToStdout(false);
        // SetUp runs for each test, while a static's initialiser runs once per process, so the
        // types are registered a single time.
        static bool registered = [] {
            registerAllPlatformTypes();
            return true;
        }();
        (void)registered;
        world = std::make_unique<World>();
        dir = std::filesystem::temp_directory_path() / ("citydrive-presenter-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Null when the test never opened a presenter, as in the inset camera test.
        if (presenter) presenter->close();
        world.reset();
        std::filesystem::remove_all(dir);
    }
    // Reports the presenter's own error text here and returns the result, so that a caller can
    // wrap it in ASSERT_TRUE and stop before using a window that did not open.
    bool open(bool offscreen) {
        presenter = std::make_unique<GamePresenter>(offscreen);
        Options options;
        std::string error;
        const bool ok = presenter->open(options, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Queued events are polled first, then the input state begins its frame, then the world
    // updates with it. The fixed step keeps runs independent of real time.
    void frame() {
        presenter->pollInput();
        Input::instance().beginFrame();
        world->frame(1.0f / 60.0f);
    }
    // Takes window pixels with y counted downwards. The event is only queued here; widgets see
    // nothing until the next frame(). Needs an open presenter for the window's size.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL reports touches as fractions of the window: x = 320 in a window 1280 wide becomes
        // 0.25.
        e.tfinger.x = x / static_cast<float>(presenter->width());
        e.tfinger.y = y / static_cast<float>(presenter->height());
        SDL_PushEvent(&e);
    }

    std::unique_ptr<World> world;
    std::unique_ptr<GamePresenter> presenter;
    std::filesystem::path dir;
};

TEST_F(Presenter, TwoFingersHoldTheStickAndAButtonAtOnce) {
    ASSERT_TRUE(world->scenes().setContentRoot(CITYDRIVE_CONTENT_DIR));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::copy_file(std::filesystem::path(CITYDRIVE_CONTENT_DIR) / "build.json", dir / "build.json");
    // The temporary stream closes at the end of this statement, so the scene is completely written
    // before loadNow reads it.
    std::ofstream(dir / "scenes" / "Touch.json") << R"({"objects": [{"name": "HUD",
      "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
      "children": [
        {"name": "Stick", "components": [
          {"type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [200, -200], "sizeDelta": [200, 200]},
          {"type": "Image", "sprite": "circle"}, {"type": "Joystick"}]},
        {"name": "Fire", "components": [
          {"type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-150, -150], "sizeDelta": [160, 160]},
          {"type": "Image", "sprite": "circle"}, {"type": "Button"}]}]}]})";
    ASSERT_TRUE(world->scenes().setContentRoot(dir));
    ASSERT_TRUE(world->scenes().loadNow("Touch"));
    ASSERT_TRUE(open(false));
    frame();
    auto* stick = world->find("HUD/Stick")->getComponent<Joystick>();
    auto* fire = world->find("HUD/Fire")->getComponent<Button>();
    const float w = static_cast<float>(presenter->width()), h = static_cast<float>(presenter->height());
    // The canvas is laid out against 720 units of height, so the test converts units to pixels: a
    // window 1080 high gives 1.5, which puts the stick's centre 300 pixels from the left and
    // bottom edges.
    const float scale = h / 720.0f;
    finger(SDL_FINGERDOWN, 1, 200 * scale, h - 200 * scale);      // the stick's centre
    finger(SDL_FINGERDOWN, 2, w - 150 * scale, h - 150 * scale);  // the fire button
    frame();
    // The stick is 200 units wide, so moving 100 units from its centre at 200 reaches its right
    // edge at 300.
    finger(SDL_FINGERMOTION, 1, 300 * scale, h - 200 * scale);  // full right
    frame();
    frame();
    EXPECT_TRUE(fire->pressed());
    EXPECT_GT(stick->horizontal(), 0.9f);
    EXPECT_NEAR(stick->vertical(), 0.0f, 0.05f);
    EXPECT_GT(Input::getAxis("HorizontalJoystick"), 0.9f);
    finger(SDL_FINGERUP, 1, 300 * scale, h - 200 * scale);
    frame();
    frame();
    // Exact on purpose: a released stick must be fully back at rest within the two frames, with no
    // remainder left on the axis.
    EXPECT_EQ(Input::getAxis("HorizontalJoystick"), 0.0f);
    EXPECT_TRUE(fire->pressed());  // the other finger still holds it
    finger(SDL_FINGERUP, 2, w - 150 * scale, h - 150 * scale);
    frame();
    frame();
    EXPECT_FALSE(fire->pressed());
}

// Needs only the world: both gather functions take the screen size as arguments, so no window is
// opened.
TEST_F(Presenter, InsetCamerasDrawIntoTheirCornerAndNeverBecomeTheMainView) {
    engine::GameObject& main = world->createObject("Main");
    main.tag = "MainCamera";
    main.addComponent<Camera>();
    engine::GameObject& map = world->createObject("Map");
    auto* inset = map.addComponent<Camera>();
    inset->orthographic = true;
    inset->depth = 5;
    inset->viewportX = 0.75f;
    inset->viewportY = 0.0f;
    inset->viewportWidth = 0.25f;
    inset->viewportHeight = 0.5f;
    map.transform().setPosition({0, 100, 0});
    std::vector<gfx::DrawItem> items;
    gfx::CameraView view;
    gatherScene(*world, 1280, 720, items, view);
    EXPECT_EQ(view.position, main.transform().position());  // the inset's higher depth does not win
    const auto insets = gatherInsets(*world, 1280, 720);
    ASSERT_EQ(insets.size(), 1u);
    // Top-right quarter-width, half-height corner; GL counts rows from the bottom.
    EXPECT_EQ(insets[0].viewport.x, 960);
    // The inset hangs from the top edge and is half the screen high, so its lower edge lies 0.5 *
    // 720 = 360 rows above the bottom.
    EXPECT_EQ(insets[0].viewport.y, 360);
    EXPECT_EQ(insets[0].viewport.width, 320);
    EXPECT_EQ(insets[0].viewport.height, 360);
}

// 10 m back from the origin, looking at it.
gfx::CameraView lookingAtTheOrigin() {
    gfx::CameraView camera;
    camera.position = {0, 0, -10};
    camera.view = glm::lookAt(camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
    // The far plane at 1000 m keeps the speck, 310 m from the camera, inside the view, so its size
    // is the only reason to leave it out.
    camera.projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    return camera;
}

TEST_F(Presenter, SpecksAreNotDrawnAndOnlyShadowCastersGoIntoTheShadowMap) {
    ASSERT_TRUE(open(true));
    const gfx::CameraView camera = lookingAtTheOrigin();
    auto box = [](glm::vec3 at, float size) {
        gfx::DrawItem item;
        // The scale applies to the unit mesh before the translation; the other way round, size
        // would also multiply the position.
        item.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
        return item;
    };
    gfx::DrawItem ball = box({2, 0, 0}, 1.0f);
    ball.mesh = gfx::MeshKind::Sphere;
    ball.castShadows = false;
    // A 1 m box in front, a 1 cm one 300 m away (a speck of less than a pixel), the ball.
    const std::vector<gfx::DrawItem> items{box({0, 0, 0}, 1.0f), box({0, 0, 300}, 0.01f), ball};
    // Drawing changes the renderer, which the presenter hands out as const; the cast lets the test
    // issue its own draws on the context open() made.
    auto& renderer = const_cast<gfx::Renderer&>(*presenter->renderer());
    renderer.beginFrame(presenter->width(), presenter->height());
    renderer.drawScene(items, camera, gfx::Lighting{}, {0, 0, presenter->width(), presenter->height()});
    // In a picture 720 rows high, 1 cm at 310 m covers about 0.02 of a pixel (0.01 / 310 * 720 /
    // (2 * tan 30°)).
    EXPECT_EQ(renderer.itemsDrawn(), 2) << "the box and the ball; the speck is left out";
    // Shadow maps: the box in each cascade that holds it, the ball never (the same calls and
    // items as without it); sky; lit pass: boxes and spheres.
    const int shadowCalls = renderer.shadowDrawCalls(), shadowItems = renderer.shadowItemsDrawn();
    EXPECT_GE(shadowCalls, 1);
    EXPECT_LE(shadowCalls, gfx::ShadowCascades::kCount);
    EXPECT_EQ(renderer.drawCalls(), shadowCalls + 3);
    // The counts start again with the new frame, so the second draw can be compared directly with
    // the first.
    renderer.beginFrame(presenter->width(), presenter->height());
    renderer.drawScene({items[0], items[1]}, camera, gfx::Lighting{}, {0, 0, presenter->width(), presenter->height()});
    EXPECT_EQ(renderer.shadowDrawCalls(), shadowCalls);
    EXPECT_EQ(renderer.shadowItemsDrawn(), shadowItems);
}

TEST_F(Presenter, AShadowsOnlyItemCastsItsShadowButIsNotSeen) {
    ASSERT_TRUE(open(true));
    const gfx::CameraView camera = lookingAtTheOrigin();
    gfx::DrawItem stand_in;
    stand_in.model = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    auto& renderer = const_cast<gfx::Renderer&>(*presenter->renderer());
    // Draws the same item with the flag off or on and returns how often it was drawn in the lit
    // view and in the shadow maps.
    auto counts = [&](bool shadowsOnly) {
        stand_in.shadowsOnly = shadowsOnly;
        renderer.beginFrame(presenter->width(), presenter->height());
        renderer.drawScene({stand_in}, camera, gfx::Lighting{}, {0, 0, presenter->width(), presenter->height()});
        return std::pair{renderer.itemsDrawn(), renderer.shadowItemsDrawn()};
    };
    const auto [seen, cast] = counts(false);
    EXPECT_EQ(seen, 1);
    // Without at least one shadow draw here, the comparison below could pass as 0 == 0.
    ASSERT_GE(cast, 1);
    const auto [seenOnly, castOnly] = counts(true);
    EXPECT_EQ(seenOnly, 0) << "left out of the lit view";
    EXPECT_EQ(castOnly, cast) << "in the shadow maps as before";
}

// Runs the real program (every game type registered) headless on a scene and loads the PNG it
// saves at the end; empty when either fails.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};
Picture renderThroughProgram(const std::filesystem::path& dir, const std::string& scene, const std::string& extra = "") {
    const auto file = dir / (scene + ".png");
    // The variables apply to the child process alone. The extra text stays unquoted so that it can
    // carry several options.
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + CITYDRIVE_PROGRAM +
                                "' --headless --scene " + scene + " --data-dir '" + (dir / "data").string() + "' " +
                                extra + " --screenshot '" + file.string() + "' > /dev/null 2>&1";
    Picture picture;
    if (std::system(command.c_str()) != 0) return picture;
    int n = 0;
    // Asking for 4 channels gives RGBA whatever the PNG holds; n receives the file's own channel
    // count and is not used.
    unsigned char* pixels = stbi_load(file.string().c_str(), &picture.width, &picture.height, &n, 4);
    if (!pixels) return picture;
    // Widening before the multiplication keeps the byte count out of int arithmetic.
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return picture;
}

// Holds just a scratch directory for the pictures and the program's data; the game itself runs as
// a separate process.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("citydrive-shots-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// The scenes come from the directory listing, so a newly added one is covered without touching the
// test.
TEST_F(Program, EverySceneRendersAPicture) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CITYDRIVE_CONTENT_DIR) / "scenes")) {
        const std::string scene = entry.path().stem().string();
        const Picture picture = renderThroughProgram(dir, scene, "--quit-after 0.1");
        ASSERT_FALSE(picture.rgba.empty()) << scene;
        std::set<uint32_t> colours;
        // A sample is enough: at 1280 by 720, every 97th pixel gives about 9,500. The step does
        // not divide that width, so the samples wander across the columns.
        for (size_t i = 0; i < picture.rgba.size() / 4; i += 97) {
            uint32_t c;
            // Copying the bytes avoids reading them through a mismatched pointer type. Their order
            // does not matter, since only distinct values are counted.
            std::memcpy(&c, picture.rgba.data() + i * 4, 4);
            colours.insert(c);
        }
        EXPECT_GE(colours.size(), 3u) << scene << " looks blank";
    }
}

TEST_F(Program, TheDebugViewDrawsTheTrafficsSensingRaysInTheirMarkersColour) {
    // The city's cars carry a pink marker (#FF3DF5) that nothing else in the city is painted in.
    auto pinkPixels = [](const Picture& p) {
        int n = 0;
        // The marker itself is (255, 61, 245); the ranges around it also accept pixels slightly
        // changed by blending.
        for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
            n += p.rgba[i] > 235 && p.rgba[i + 1] > 40 && p.rgba[i + 1] < 80 && p.rgba[i + 2] > 225;
        return n;
    };
    const Picture plain = renderThroughProgram(dir, "City", "--quit-after 1");
    // Same scene and running time, so the debug option is the only difference between the two
    // command lines.
    const Picture debug = renderThroughProgram(dir, "City", "--quit-after 1 --debug-view");
    ASSERT_FALSE(plain.rgba.empty());
    ASSERT_FALSE(debug.rgba.empty());
    // Finding none in the plain picture shows that the colour is a usable sign of the debug
    // drawing.
    EXPECT_EQ(pinkPixels(plain), 0);
    EXPECT_GT(pinkPixels(debug), 100);
}

}  // namespace
}  // namespace engine
