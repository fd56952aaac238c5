// platform/presenter/GamePresenter.h — the window, the frame on screen, input from SDL.
//
// Windowed: an SDL2 window (resizable, high-DPI aware, default 1280×720 landscape) with an
// OpenGL 3.3 core context, vsync and a frame cap. Headless runs get an offscreen presenter only
// when SDL_VIDEODRIVER=offscreen is set (EGL, no X server): it draws the same frames for
// screenshots and never waits for a display.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Program.h"
#include "platform/presenter/DevOverlay.h"
#include "platform/presenter/HudPainter.h"
#include "platform/presenter/Renderer.h"
#include "platform/presenter/SceneView.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GamePresenter : public Presenter {
public:
    explicit GamePresenter(bool offscreen) : offscreen_(offscreen) {}
    ~GamePresenter() override;

    bool open(const Options& options, std::string& error) override;
    bool pollInput() override;
    float present(World& world) override;
    void close() override;
    bool screenshot(World& world, const std::string& file, std::string& error) override;

    int width() const { return width_; }
    int height() const { return height_; }
    const gfx::Renderer* renderer() const { return renderer_.get(); }

    // Where the last frame's drawing went (CPU time; the GPU may still be working after).
    struct DrawTimings {
        double gatherMs = 0;  // reading the scene into draw items and the camera
        double sceneMs = 0;   // shadow map, sky and the main view
        double insetsMs = 0;  // the minimap and other corner views
        double hudMs = 0;     // widgets, adverts and the developer overlay
    };
    const DrawTimings& drawTimings() const { return timings_; }

private:
    void draw(World& world);
    bool advertTakes(World& world, const SDL_Event& event);

    bool offscreen_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 1280, height_ = 720;
    std::unique_ptr<gfx::Renderer> renderer_;  // GL objects go before the context does
    std::vector<gfx::DrawItem> items_;
    std::vector<InsetView> insets_;
    std::chrono::steady_clock::time_point last_;
    DevOverlay overlay_;
    HudPainter hud_;
    double renderMs_ = 0;
    DrawTimings timings_;
    bool opened_ = false;
    bool focusLost_ = false;
    World* worldForInput_ = nullptr;
};

// Makes the windowed presenter, and the offscreen one for headless runs (nullptr unless
// SDL_VIDEODRIVER=offscreen).
std::unique_ptr<Presenter> makeWindowPresenter();
std::unique_ptr<Presenter> makeOffscreenPresenter();

}  // namespace engine
