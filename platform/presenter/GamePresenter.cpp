/*
 * Opens an SDL window with an OpenGL context, turns SDL events into engine input and draws the
 * frames of a world. open() must succeed first: until then present() only returns a fixed step and
 * screenshot() an error. pollInput() offers an event to the overlay, then to a playing record,
 * then to a full-screen advert, and what is left reaches Input. present() and screenshot() share
 * draw(); the first swaps and measures time, the second reads the pixels back. Resize events
 * update width_ and height_, which the drawing, finger positions and the advert's close control
 * all depend on.
 */
#include "platform/presenter/GamePresenter.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif
#include "platform/presenter/GlApi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/ads/AdsSdk.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneGlue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/SceneView.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {

// Keys outside this table give nullopt, and pollInput() then drops the event. These are keycodes,
// not scancodes, so letters follow the user's keyboard layout.
std::optional<Key> keyOf(SDL_Keycode k) {
    // Mapped by offset: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. The letters in Key, and the
    // digits from Num0, must therefore stay contiguous and in this order.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_F1: return Key::F1;
        case SDLK_TAB: return Key::Tab;
        default: return std::nullopt;
    }
}

// Shortest time a frame may take, in seconds (about 8.3 ms); present() sleeps away the rest.
constexpr double kFrameCap = 1.0 / 120.0;

}  // namespace

// Runs before the members are destroyed, so the renderer and overlay are released while the GL
// context still exists.
GamePresenter::~GamePresenter() { close(); }

// width_ and height_ begin as the wanted window size and end as the drawable size in pixels, which
// is what the rest of the class works in.
bool GamePresenter::open(const Options& options, std::string& error) {
    width_ = options.windowWidth;
    height_ = options.windowHeight;
    if (options.phone) {
        // A 2400x1080 phone screen, shown at half size.
        width_ = 1200;
        height_ = 540;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (offscreen_ ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // SDL falls back to its offscreen driver when there is no display; a windowed run that
    // nobody asked to be offscreen would then show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    // An empty variable counts as not asked. Naming a driver explicitly, even "dummy", gets past
    // the check below.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!offscreen_ && driver && (!asked || !*asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "no display found";
        SDL_Quit();
        return false;
    }
#if defined(CITYDRIVE_GLES)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // Like the version and profile above, these must be set before SDL_CreateWindow() and
    // SDL_GL_CreateContext(), which read them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#if defined(__EMSCRIPTEN__)
    // The page's canvas fills the screen (its style says so): draw at its size, in CSS pixels,
    // so a phone's dense screen does not multiply the pixels to fill.
    double cssWidth = 0, cssHeight = 0;
    // Without a usable canvas size the size from the options stays. The test for 1 matters because
    // the cast truncates: 0.5 would become a width of 0.
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS && cssWidth >= 1 &&
        cssHeight >= 1) {
        width_ = static_cast<int>(cssWidth);
        height_ = static_cast<int>(cssHeight);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    // Offscreen drawing still needs a window, because the context is created on one; it is merely
    // never shown.
    if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen && !offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("City Drive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        // Cleared so that the close() in the destructor does not destroy the window a second time.
        window_ = nullptr;
        SDL_Quit();
        return false;
    }
    // Interval 1 makes the swap wait for the display's refresh; offscreen there is no display to
    // wait for.
    SDL_GL_SetSwapInterval(offscreen_ ? 0 : 1);
    renderer_ = std::make_unique<gfx::Renderer>();
    if (!renderer_->init(error)) {
        // From here on window and context both exist, so close() can undo everything, the renderer
        // before its context.
        close();
        return false;
    }
    // On a high-DPI screen this can exceed the window size: a 1280x720 window at scale 2 has
    // 2560x1440 pixels.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::setSize(width_, height_);
    std::string overlayError;
    // The overlay is optional: its failure is logged and open() still succeeds.
    if (!overlay_.init(window_, context_, overlayError)) log::warn(overlayError);
    // Gives the first present() a real starting point, so its frame time counts from here and not
    // from the clock's epoch.
    last_ = std::chrono::steady_clock::now();
    opened_ = true;
    return true;
}

// Drains the whole event queue. False means the user asked to quit, and any events queued behind
// the quit are left unread.
bool GamePresenter::pollInput() {
    Input& input = Input::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (overlay_.handleEvent(e)) continue;
        if (replayKeys) {
            // A record plays: the window's keys steer the playing; the game hears only the record.
            if (e.type == SDL_QUIT) return false;
            // Repeats from a held key are skipped, so holding a key steers the playing once.
            if (e.type == SDL_KEYDOWN && !e.key.repeat)
                if (auto key = keyOf(e.key.keysym.sym)) replayKeys(*key);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SDL_GL_GetDrawableSize(window_, &width_, &height_);
            continue;
        }
        // The world is known only after the first present(); until then no advert is looked for.
        if (worldForInput_ && advertTakes(*worldForInput_, e)) continue;
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    // Any fullscreen bit that is set counts as full, so F11 then returns to a
                    // window.
                    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    break;
                }
                if (auto key = keyOf(e.key.keysym.sym)) input.setKey(*key, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL reports axes and buttons only for controllers that have been opened. In this
                // event `which` is a device index, as both calls expect.
                if (SDL_IsGameController(e.cdevice.which)) SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                // The left stick drives the same axes as the keyboard; near the centre the keys
                // take over again. The right stick looks round (the walking camera).
                const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                const char* axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX    ? "Horizontal"
                                   : e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY  ? "Vertical"
                                   : e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX ? "LookHorizontal"
                                   : e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY ? "LookVertical"
                                                                                 : nullptr;
                // Other axes, such as the triggers, are ignored.
                if (!axis) break;
                // SDL gives a stick pushed up as negative, so the vertical axes are flipped: a raw
                // -32767 becomes +1.0.
                const bool upward = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
                const float value = upward ? -v : v;
                // Dead zone: a raw 3277 gives 0.10 and clears the axis, a raw 6553 gives 0.20 and
                // sets it. Values are not rescaled, so the axis starts at about 0.15 when the
                // stick leaves the zone.
                if (std::abs(value) < 0.15f) {
                    input.clearAxis(axis);
                } else {
                    input.setAxis(axis, value);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.setButton("Jump", down);
                // X and Start arrive as keys, so the game cannot tell them from F and Escape on a
                // keyboard.
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X) input.setKey(Key::F, down);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) input.setKey(Key::Escape, down);
                break;
            }
            // A move keeps the button as it is now, not as the last frame saw it (a press and
            // a move before the next frame would otherwise let go).
            case SDL_MOUSEMOTION: input.setPointerPosition({e.motion.x, e.motion.y}); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
                input.setPointer({e.button.x, e.button.y}, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window: 0.5 across a width of
                // 1280 is pixel 640.
                const glm::vec2 p(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
                const int id = static_cast<int>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) input.touchDown(id, p);
                if (e.type == SDL_FINGERMOTION) input.touchMove(id, p);
                if (e.type == SDL_FINGERUP) input.touchUp(id);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The HUD re-lays itself at the new size before the next frame is drawn.
                    SDL_GL_GetDrawableSize(window_, &width_, &height_);
                    // Must come before setSize(), while Screen still holds the old size; an event
                    // that changes nothing leaves no note.
                    if (Screen::width() != width_ || Screen::height() != height_)
                        input.note("window " + std::to_string(width_) + " " + std::to_string(height_));
                    Screen::setSize(width_, height_);
                }
                // Only flagged here; the next present() runs the scene's calls, once, however many
                // losses were polled before it.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost_ = true;
                // A page going out of sight (another tab, the phone locked) pauses as focus loss does.
                if (gfx::kGles && e.window.event == SDL_WINDOWEVENT_HIDDEN) focusLost_ = true;
                break;
            default: break;
        }
    }
    return true;
}

// Paints one complete frame without swapping, so the caller can show it or read it. Later phases
// paint over earlier ones: main view, insets, then HUD and overlay.
void GamePresenter::draw(World& world) {
    using WallClock = std::chrono::steady_clock;
    auto msSince = [](WallClock::time_point t) {
        return std::chrono::duration<double, std::milli>(WallClock::now() - t).count();
    };
    const auto begin = WallClock::now();
    gfx::CameraView camera;
    // The items gathered here serve both the main view and the insets, which differ only in
    // camera, viewport and settings.
    gatherScene(world, width_, height_, items_, camera, &insets_);
    timings_.gatherMs = msSince(begin);
    // Sound is heard from the camera the player looks through.
    if (!offscreen_) AudioMixer::of(world).setListener(camera.position, camera.rotation);
    auto phase = WallClock::now();
    // The player's graphics quality, as it is this frame.
    const gfx::QualityPreset quality = gfx::qualityPreset(RenderQuality::level());
    gfx::Lighting lighting;
    lighting.shadowDistance = quality.shadowDistance;
    renderer_->setShadowQuality(quality.shadowCascades, quality.shadowMapSize);
    renderer_->beginFrame(width_, height_);
    // Only the main view is drawn at the quality's render scale, through the viewport returned
    // here. The insets and HUD come after endScaledView().
    const gfx::Viewport view = renderer_->beginScaledView(width_, height_, quality.renderScale);
    renderer_->drawScene(items_, camera, lighting, view);
    renderer_->endScaledView();
    timings_.sceneMs = msSince(phase);
    phase = WallClock::now();
    // The minimap and any other inset, over the main view: no sky, no shadows.
    for (const InsetView& inset : insets_)
        renderer_->drawScene(items_, inset.camera, gfx::Lighting{}, inset.viewport, false, false, &inset.background);
    timings_.insetsMs = msSince(phase);
    phase = WallClock::now();
    // Opens the ImGui frame that the HUD also draws into, so it must come before hud_.paint(). The
    // call order is the stacking order: debug lines, HUD, overlay.
    overlay_.beginFrame();
    overlay_.drawDebugLines(world, camera.projection * camera.view, width_, height_);
    hud_.paint(world);
    // renderMs_ still holds the previous draw's time here, as this one's is known only at the end.
    overlay_.draw(world, {renderMs_, renderer_->drawCalls(), renderer_->itemsDrawn()});
    overlay_.endFrame();
    timings_.hudMs = msSince(phase);
    renderMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// True means the event is used up and the game must not see it.
bool GamePresenter::advertTakes(World& world, const SDL_Event& e) {
    // A full-screen advert covers the game: touches and clicks go to it (its close control).
    AdsSdk* ads = AdsSdk::find(world);
    if (!ads || !ads->fullscreen()) return false;
    float x = -1, y = -1;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
        x = static_cast<float>(e.button.x);
        y = static_cast<float>(e.button.y);
    } else if (e.type == SDL_FINGERDOWN) {
        x = e.tfinger.x * static_cast<float>(width_);
        y = e.tfinger.y * static_cast<float>(height_);
    } else {
        // With an advert up, releases and moves are swallowed too. Keys, window events and quit
        // return false and go on to the game, as does a mouse press made from a touch, which
        // pollInput() skips itself.
        return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERUP ||
               e.type == SDL_FINGERMOTION;
    }
    // The press is noted only when it hits the control and pressClose() accepts it; elsewhere on
    // the advert it is swallowed without effect.
    if (AdsSdk::closeControlRect(static_cast<float>(width_), static_cast<float>(height_)).contains(x, y) &&
        ads->pressClose())
        Input::instance().note("ads close");
    return true;
}

// Returns the seconds since the previous frame ended, including any wait for vsync or the cap, or
// 1/60 when nothing is open.
float GamePresenter::present(World& world) {
    worldForInput_ = &world;
    if (!opened_) return 1.0f / 60.0f;
    if (focusLost_) {
        // Losing focus pauses the game where the scene says how (the HUD's pause).
        focusLost_ = false;
        Input::instance().note("focus lost");
        for (OnFocusLost* glue : world.findObjectsOfType<OnFocusLost>()) invokeAll(glue->calls);
    }
    draw(world);
    SDL_GL_SwapWindow(window_);
    auto now = std::chrono::steady_clock::now();
    // Measured after the swap, which may itself have waited. At 60 Hz it is about 16.7 ms and no
    // sleep follows; a 3 ms frame sleeps about 5.3 ms more.
    double took = std::chrono::duration<double>(now - last_).count();
    // The browser paces frames itself (its animation frame); a sleep there would stall the page.
    if (!offscreen_ && !gfx::kGles && took < kFrameCap) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrameCap - took));
        // Read again because a sleep can last longer than asked.
        now = std::chrono::steady_clock::now();
        took = std::chrono::duration<double>(now - last_).count();
    }
    // The next interval starts exactly where this one ended, so the returned times add up to real
    // time.
    last_ = now;
    return static_cast<float>(took);
}

// Draws a fresh frame of the world instead of reusing the last one, and does not swap it to the
// window.
bool GamePresenter::screenshot(World& world, const std::string& file, std::string& error) {
    if (!opened_) {
        error = "nothing is rendered";
        return false;
    }
    draw(world);
    std::vector<unsigned char> rgba;
    renderer_->readPixels(width_, height_, rgba);
    // Four bytes a pixel with no padding between rows: a width of 1280 gives a stride of 5120. The
    // writer returns 0 on failure.
    if (!stbi_write_png(file.c_str(), width_, height_, 4, rgba.data(), width_ * 4)) {
        error = "cannot write " + file;
        return false;
    }
    log::info("screenshot " + file);
    return true;
}

// Whatever holds GL objects goes first, while the context is still there, then the context, the
// window and SDL itself.
void GamePresenter::close() {
    hud_.release();
    overlay_.shutdown();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Tested before the pointers are cleared. After an open() that already cleaned up, or on a
    // second close(), both are null and SDL is not quit again.
    if (window_ || context_) SDL_Quit();
    context_ = nullptr;
    window_ = nullptr;
    opened_ = false;
}

std::unique_ptr<Presenter> makeWindowPresenter() { return std::make_unique<GamePresenter>(false); }

std::unique_ptr<Presenter> makeOffscreenPresenter() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The null test must come first, since strcmp() cannot take null. Any other value, "dummy"
    // included, also gives no presenter.
    if (!driver || std::strcmp(driver, "offscreen") != 0) return nullptr;
    return std::make_unique<GamePresenter>(true);
}

}  // namespace engine
