// replay_session — the game's program with a player made of SDL events, for the record tests.
//
//   replay_session [citydrive options] [--events FILE] [--kill-at N] [--hash-out FILE]
//
// --events FILE: lines "POLL EVENT..." pushed into the window's real event queue (SDL_PushEvent)
// just before the window reads its events for the POLLth time (1 = before the first frame):
//   key down|up KEY           (the script player's key names)
//   click PATH                mouse press and release on the middle of the widget at PATH
//   finger down|up ID PATH    a finger on the middle of the widget at PATH
//   focus-lost | resize W H | quit
// --kill-at N: at the Nth read, writes the state hash and kills the process with SIGKILL.
// At the end the state hash is printed ("state hash ...") and written to --hash-out: the
// position and rotation of every object, the saved progress and the analytics events.
// The harness's own options are taken off the command line before the program sees them, so
// a record never carries them.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/GameTypes.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/app/Program.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/RectLayout.h"
#include "services/ServiceHooks.h"

namespace {

// Set by the beforeFirstScene hook and null until then. The presenter is made by a factory that
// gets no world, so this is how it finds widgets and hashes the state.
engine::World* g_world = nullptr;
std::string g_hashOut;

// FNV-1a: each byte is XORed in and the result multiplied, so the order of the bytes counts. The
// overflow is unsigned and wraps, which the hash relies on. Calls are chained by passing the last
// result in as h.
std::uint64_t mix(std::uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// The bar after each string keeps neighbours apart: "ab" then "c" feeds "ab|c|", while "a" then
// "bc" feeds "a|bc|". Without it both would hash alike.
std::uint64_t mix(std::uint64_t h, const std::string& s) { return mix(mix(h, s.data(), s.size()), "|", 1); }

// Two runs match only if objects, prefs and events come in the same order with the same values.
// The frame number and scene name are printed beside the hash but are not mixed into it, so they
// can differ while the hash agrees.
std::string stateHash(engine::World& world) {
    std::uint64_t h = 14695981039346656037ull;
    size_t objects = 0;
    world.visit(true, [&](engine::GameObject& o) {
        const glm::vec3 p = o.transform().position();
        const glm::vec3 r = o.transform().eulerAngles();
        h = mix(h, o.path());
        const bool active = o.activeInHierarchy();
        h = mix(h, &active, sizeof active);
        // The raw bytes of the floats are hashed with no rounding or tolerance, so a difference in
        // the last bit of one coordinate already gives another hash.
        h = mix(h, &p, sizeof p);
        h = mix(h, &r, sizeof r);
        ++objects;
        return true;
    });
    size_t prefs = 0;
    if (engine::PrefStore* store = engine::PrefStore::current())
        for (const auto& e : store->entries()) {
            h = mix(h, e.key);
            h = mix(h, std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.i) + ":" +
                           engine::formatFloat(e.f) + ":" + e.text);
            ++prefs;
        }
    const auto events = engine::AnalyticsSdk::instance().sentEvents();
    for (const auto& name : events) h = mix(h, name);
    char buf[160];
    // snprintf stops at the buffer's size, so a very long scene name is cut short at the end of
    // the line; the hash and the counts come before it.
    std::snprintf(buf, sizeof buf, "state hash %016llx objects=%zu prefs=%zu events=%zu frame=%lld scene=%s",
                  static_cast<unsigned long long>(h), objects, prefs, events.size(), world.stampFrame(),
                  world.scenes().activeSceneName().c_str());
    return buf;
}

// On the kill path SIGKILL follows at once and no buffer is written out after it, so both the
// console line and the file have to be flushed before this returns. The file is replaced each time
// and holds one line.
void writeHash(const std::string& line) {
    std::cout << line << std::endl;
    if (g_hashOut.empty()) return;
    std::ofstream out(g_hashOut, std::ios::trunc);
    out << line << "\n";
    out.flush();
}

SDL_Keycode sdlKey(const std::string& name) {
    // SDL's code for a letter key is its lower-case character, so "W" and "w" both give 'w'. The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    if (name.size() == 1) return static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(name[0])));
    if (name == "space") return SDLK_SPACE;
    if (name == "left_shift") return SDLK_LSHIFT;
    if (name == "escape") return SDLK_ESCAPE;
    if (name == "enter") return SDLK_RETURN;
    if (name == "left") return SDLK_LEFT;
    if (name == "right") return SDLK_RIGHT;
    if (name == "up") return SDLK_UP;
    if (name == "down") return SDLK_DOWN;
    return SDLK_UNKNOWN;
}

// poll counts from 1, and words holds the event without that number: "3 click HUD/Play" becomes
// poll 3 with the words click and HUD/Play. words must not be empty, as push reads the first one
// unchecked.
struct Planned {
    int poll = 0;
    std::vector<std::string> words;
};

// The real window presenter, with planned events pushed into its queue before each read.
class PlayedPresenter : public engine::Presenter {
public:
    // killAt 0 means no kill, since the count is already 1 at the first read.
    PlayedPresenter(std::vector<Planned> plan, int killAt) : plan_(std::move(plan)), killAt_(killAt) {}

    bool open(const engine::Options& options, std::string& error) override {
        if (!inner_->open(options, error)) return false;
        // The program sees only this wrapper, so a setting made on it has to be handed to the real
        // presenter. pollInput does so again before each read to pick up later changes.
        inner_->replayKeys = replayKeys;
        return true;
    }
    bool pollInput() override {
        ++polls_;
        inner_->replayKeys = replayKeys;
        // The kill comes before this read's events are pushed: with --kill-at 3 the input of reads
        // 1 and 2 has counted and that of read 3 never arrives. SIGKILL cannot be caught, so no
        // shutdown hook or destructor runs afterwards.
        if (polls_ == killAt_ && g_world) {
            writeHash(stateHash(*g_world));
            std::raise(SIGKILL);
        }
        for (const Planned& p : plan_)
            if (p.poll == polls_) push(p.words);
        return inner_->pollInput();
    }
    float present(engine::World& world) override { return inner_->present(world); }
    void close() override { inner_->close(); }
    bool screenshot(engine::World& world, const std::string& file, std::string& error) override {
        return inner_->screenshot(world, file, error);
    }

private:
    // Looked up when the event is due, not when the plan is read, because the widget may not exist
    // or may sit elsewhere until then. A missing widget is reported and gives a point outside the
    // window.
    glm::vec2 middleOf(const std::string& path) {
        engine::GameObject* o = g_world ? g_world->find(path) : nullptr;
        engine::RectLayout* r = o ? o->getComponent<engine::RectLayout>() : nullptr;
        if (!r) {
            std::cerr << "replay_session: no widget at " << path << "\n";
            return {-1, -1};
        }
        return r->screenRect().center();
    }

    void push(const std::vector<std::string>& w) {
        SDL_Event e{};
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        const Uint32 id = window ? SDL_GetWindowID(window) : 0;
        if (w[0] == "key" && w.size() == 3) {
            e.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sdlKey(w[2]);
            SDL_PushEvent(&e);
        } else if (w[0] == "click" && w.size() == 2) {
            const glm::vec2 at = middleOf(w[1]);
            for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                // A fresh event for each step, because SDL_Event is a union: the motion and button
                // fields share memory, and values left from one would show through in the other.
                SDL_Event m{};
                m.type = type;
                if (type == SDL_MOUSEMOTION) {
                    m.motion.windowID = id;
                    m.motion.x = static_cast<Sint32>(at.x);
                    m.motion.y = static_cast<Sint32>(at.y);
                } else {
                    m.button.windowID = id;
                    m.button.button = SDL_BUTTON_LEFT;
                    m.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                    m.button.x = static_cast<Sint32>(at.x);
                    m.button.y = static_cast<Sint32>(at.y);
                }
                SDL_PushEvent(&m);
            }
        } else if (w[0] == "finger" && w.size() == 4) {
            const glm::vec2 at = middleOf(w[3]);
            // SDL gives finger positions as fractions of the window, so pixels are divided by the
            // drawable size: x = 640 in a width of 1280 becomes 0.5. The starting value of 1
            // avoids a division by zero when there is no window.
            int width = 1, height = 1;
            if (window) SDL_GL_GetDrawableSize(window, &width, &height);
            e.type = w[1] == "down" ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.fingerId = std::stoi(w[2]);
            e.tfinger.x = at.x / static_cast<float>(width);
            e.tfinger.y = at.y / static_cast<float>(height);
            SDL_PushEvent(&e);
        } else if (w[0] == "focus-lost") {
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        } else if (w[0] == "resize" && w.size() == 3 && window) {
            // The window itself is resized before the event is queued, so code that handles the
            // event by asking SDL for the size finds the same numbers.
            SDL_SetWindowSize(window, std::stoi(w[1]), std::stoi(w[2]));
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            e.window.data1 = std::stoi(w[1]);
            e.window.data2 = std::stoi(w[2]);
            SDL_PushEvent(&e);
        } else if (w[0] == "quit") {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        } else {
            std::cerr << "replay_session: unknown planned event '" << w[0] << "'\n";
        }
    }

    std::unique_ptr<engine::Presenter> inner_ = engine::makeWindowPresenter();
    std::vector<Planned> plan_;
    int killAt_ = 0;
    int polls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args{argv[0]};
    std::vector<Planned> plan;
    int killAt = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--events" || a == "--kill-at" || a == "--hash-out") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--kill-at") killAt = std::stoi(v);
            if (a == "--hash-out") g_hashOut = v;
            if (a == "--events") {
                std::ifstream in(v);
                if (!in) {
                    std::cerr << "replay_session: cannot read " << v << "\n";
                    return 2;
                }
                std::string line, error;
                while (std::getline(in, line)) {
                    Planned p;
                    std::vector<std::string> words;
                    // A line that is blank or cannot be split into words plans nothing.
                    if (!engine::ScriptPlayer::tokenize(line, words, error) || words.empty()) continue;
                    p.poll = std::stoi(words[0]);
                    p.words.assign(words.begin() + 1, words.end());
                    if (!p.words.empty()) plan.push_back(std::move(p));
                }
            }
        } else {
            args.push_back(argv[i]);
        }
    }

    engine::ProgramHooks hooks;
    hooks.registerTypes = registerGameTypes;
    // The plan is captured by copy and copied again for each presenter, so the factory does not
    // depend on main's variable.
    hooks.makePresenter = [plan, killAt]() -> std::unique_ptr<engine::Presenter> {
        return std::make_unique<PlayedPresenter>(plan, killAt);
    };
    hooks.makeOffscreenPresenter = engine::makeOffscreenPresenter;
    installServiceHooks(hooks);
    // The hook already installed is saved first and called from the new one, so replacing it loses
    // nothing. This has to come after installServiceHooks. An empty std::function throws when
    // called, hence the test before the call.
    auto before = hooks.beforeFirstScene;
    hooks.beforeFirstScene = [before](const engine::Options& o, engine::World& world, std::string& error) {
        g_world = &world;
        return !before || before(o, world, error);
    };
    auto shutdown = hooks.beforeShutdown;
    hooks.beforeShutdown = [shutdown](engine::World& world) {
        // Hashed before the services' own shutdown hook runs, so that nothing it changes can enter
        // the hash.
        writeHash(stateHash(world));
        if (shutdown) shutdown(world);
    };
    return engine::runProgram(static_cast<int>(args.size()), args.data(), hooks);
}
