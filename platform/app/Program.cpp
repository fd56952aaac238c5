/*
 * Runs the program from its arguments to its exit status. runProgram sets up in a fixed order
 * (options, data directory and log, types, saved progress, random seed, world, script, presenter,
 * first scene), then calls one frame function until it says stop, and finally tears down in a
 * chosen order. Several globals, among them the log's clock and the current PrefStore, point at
 * objects on its stack, so each way out must detach them first. Headless, scripted, replayed and
 * live runs share the same frame function and differ mainly in where a frame's duration comes
 * from.
 */
#include "platform/app/Program.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "platform/app/Recorder.h"
#include "platform/app/ReplayPace.h"
#if defined(__EMSCRIPTEN__)
#include "platform/app/WebLoop.h"
#endif
#include "platform/app/ScriptPlayer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Screen.h"
#include "platform/store/PrefStore.h"

#ifndef CITYDRIVE_CONTENT_DIR
// Used when the build sets no path. It is relative, so it depends on the working directory.
#define CITYDRIVE_CONTENT_DIR "content"
#endif
#ifndef CITYDRIVE_VERSION
#define CITYDRIVE_VERSION "0.1.0"
#endif

namespace engine {

// Declared by hand instead of through headers, so a wrong name or parameter list shows up when
// linking, not when compiling.
void registerUiTypes();
void registerRenderTypes();
void registerAudioTypes();
void registerAnimTypes();
void registerTweenTypes();
void registerPhysicsTypes();
void registerKitDriveTypes();
void registerKitTrafficTypes();
void registerProbeTypes();
void registerCharacterTypes();
void registerWeaponTypes();
void registerShatterTypes();
// Facilities that exist register here as they are built.
void registerAllPlatformTypes() {
    // A new facility needs both a declaration above and a call here; with the declaration alone
    // the program still links and the types stay unregistered.
    registerPlatformTypes();
    registerUiTypes();
    registerRenderTypes();
    registerAudioTypes();
    registerAnimTypes();
    registerTweenTypes();
    registerPhysicsTypes();
    registerKitDriveTypes();
    registerKitTrafficTypes();
    registerCharacterTypes();
    registerWeaponTypes();
    registerShatterTypes();
    registerProbeTypes();
}

namespace {
// Atomic because it is written from a signal handler, where little more than setting a flag is
// allowed. The frame function reads it before each frame.
std::atomic<bool> g_interrupted{false};
void onSignal(int) { g_interrupted = true; }

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// One line on standard error; the log file keeps a copy.
int fatal(const std::string& message, int code) {
    std::cerr << "citydrive: " << message << "\n";
    // The message is already on standard error, so the log's echo is off for this one line. It is
    // switched on afterwards whatever it was before.
    log::setEchoToStdout(false);
    log::error(message);
    log::setEchoToStdout(true);
    return code;
}
}  // namespace

// Returns 0 for a normal end, 1 when a script fails or is cut short by the game quitting, and 2
// when setup or the final screenshot fails.
int runProgram(int argc, const char* const* argv, const ProgramHooks& hooks) {
#if defined(__EMSCRIPTEN__)
    // The first call only starts a second one through runOnOwnStack, and the rest of the function
    // runs there. This ends only if onOwnStack() is true inside that callback. The hooks are
    // copied to a static, while argv is captured as a bare pointer and must stay valid.
    if (!web::onOwnStack()) {
        static const ProgramHooks kept = hooks;  // main()'s frame is gone once the browser loops
        return web::runOnOwnStack([argc, argv] { return runProgram(argc, argv, kept); });
    }
#endif
    std::string error;
    auto options = parseCommandLine(argc, argv, hooks.extraOptions, error);
    if (!options) {
        std::cerr << "citydrive: " << error << "\n";
        return 2;
    }
    // Answered before the data directory is created, so asking for help or the version leaves
    // nothing on disk.
    if (options->help) {
        std::cout << usageText(hooks.extraOptions);
        return 0;
    }
    if (options->version) {
        std::cout << "citydrive " << CITYDRIVE_VERSION << "\n";
        return 0;
    }

    std::error_code ec;
    // A directory that already exists is no error, so the returned bool is ignored, and the error
    // code and the is_directory test decide. Failures up to here go straight to standard error
    // because no log file is open yet.
    std::filesystem::create_directories(options->dataDir, ec);
    if (ec || !std::filesystem::is_directory(options->dataDir)) {
        std::cerr << "citydrive: cannot use the data directory " << options->dataDir << ": " << ec.message() << "\n";
        return 2;
    }
    const std::filesystem::path dataDir = options->dataDir;
    log::addFile((dataDir / "citydrive.log").string());
    // A log the user asked for by name must work, while a failure to open the standard one above
    // does not stop the run.
    if (!options->logFile.empty() && !log::addFile(options->logFile))
        return fatal("cannot write the log file " + options->logFile, 2);

    registerAllPlatformTypes();
    if (hooks.registerTypes) hooks.registerTypes();

    PrefStore store(dataDir / "prefs.db");
    // The current store is a pointer to this local, so every return from here on resets it first.
    // The store is declared outside the world's block and therefore outlives the world.
    PrefStore::setCurrent(&store);

    // Before the seed is drawn: a record names its session's seed (and its starting progress).
    std::unique_ptr<Recorder> recorder;
    // The recorder may stay null after success, so each later use tests it.
    if (!startSessionRecord(*options, recorder, error)) {
        PrefStore::setCurrent(nullptr);
        return fatal(error, 2);
    }

    Application::setHeadless(options->headless);
    // --seed wins. Without it a headless run gets 1 and so repeats itself, while a windowed run
    // takes the clock's ticks and differs each time.
    Random::global().seed(options->seed ? *options->seed
                                        : (options->headless ? 1ull
                                                             : static_cast<unsigned long long>(
                                                                   std::chrono::steady_clock::now().time_since_epoch().count())));

    int exitCode = 0;
    {
        std::optional<PrefStore> replayStore;  // a record's own saved progress; outlives the world
        World world;
        // The log's prefix may be asked for from other threads (the analytics check): it reads
        // the world's thread-safe stamp, not its clock.
        log::setClock([&world] {
            // Frame 120 at 2 seconds gives "[120 2.000] ". The lambda holds a reference to the
            // world, so each exit from this block removes the clock before the world is destroyed.
            char buf[48];
            std::snprintf(buf, sizeof buf, "[%lld %.3f] ", world.stampFrame(), world.stampTime());
            return std::string(buf);
        });

        const std::string content = options->contentDir.empty() ? CITYDRIVE_CONTENT_DIR : options->contentDir;
        if (!world.scenes().setContentRoot(content, &error)) {
            log::setClock(nullptr);
            PrefStore::setCurrent(nullptr);
            return fatal("cannot read the content in " + content + ": " + error, 2);
        }

        ScriptPlayer script;
        const bool hasScript = !options->script.empty();
        // The file must load before its record options can be applied. Both happen before the
        // presenter opens and the first scene loads, so anything changed in the options reaches
        // those steps.
        if (hasScript && (!script.loadFile(options->script, error) ||
                          !applyRecordOptions(argc, argv, hooks.extraOptions, script, *options, error))) {
            log::setClock(nullptr);
            PrefStore::setCurrent(nullptr);
            return fatal(error, 2);
        }
        // The random source was seeded before the script was read, so it is seeded again from the
        // options as they are now. The current store is switched before the progress is applied,
        // so that progress written through it goes to the replay's store and not to prefs.db.
        if (script.isRecord()) {
            if (options->seed) Random::global().seed(*options->seed);
            replayStore.emplace(replayProgressFile(*options));
            PrefStore::setCurrent(&*replayStore);
            script.applyRecordProgress();
            replayStore->sessionStartsNow();
        }

        // Before the first frame: headless runs draw their debug lines into the final screenshot.
        DebugDraw::setEnabled(options->debugView);

        AudioMixer::noteDeviceClock = options->realTime;
        std::unique_ptr<Presenter> presenter;
        if (!options->headless) {
            if (hooks.makePresenter) presenter = hooks.makePresenter();
            // Past this test a run that is not headless always has an open presenter, which the
            // frame function relies on when it calls it without a null check.
            if (!presenter || !presenter->open(*options, error)) {
                log::setClock(nullptr);
                PrefStore::setCurrent(nullptr);
#if defined(__EMSCRIPTEN__)
                // The page tells the player what the browser lacks.
                constexpr const char* kHint = "";
#else
                constexpr const char* kHint = "; run with --headless (or set SDL_VIDEODRIVER=offscreen)";
#endif
                return fatal((presenter ? error : std::string("this build has no window presenter")) + kHint, 2);
            }
        }
        // Headless runs draw only for screenshots: the offscreen presenter opens on the first.
        std::unique_ptr<Presenter> offscreen;
        // Used both by the script while it plays and for --screenshot at the end, so everything it
        // captures by reference is declared outside the loop.
        script.screenshot = [&](const std::string& file, std::string& why) {
            if (presenter) return presenter->screenshot(world, file, why);
            if (!offscreen && hooks.makeOffscreenPresenter) {
                offscreen = hooks.makeOffscreenPresenter();
                // A presenter that fails to open is dropped, so the null test below catches it and
                // the next screenshot tries again.
                if (offscreen && !offscreen->open(*options, why)) offscreen.reset();
            }
            if (!offscreen) {
                log::warn("screenshot " + file + " skipped: nothing is rendered in this run (set SDL_VIDEODRIVER=offscreen)");
                return true;
            }
            return offscreen->screenshot(world, file, why);
        };

        // Runs with the presenter already open but no scene loaded. A hook that returns false
        // should fill in `error`, as that is the text reported.
        if (hooks.beforeFirstScene && !hooks.beforeFirstScene(*options, world, error)) {
            log::setClock(nullptr);
            PrefStore::setCurrent(nullptr);
            return fatal(error, 2);
        }

        if (!world.scenes().loadNow(options->scene, &error)) {
            log::setClock(nullptr);
            PrefStore::setCurrent(nullptr);
            return fatal("cannot load the first scene '" + options->scene + "': " + error, 2);
        }
        // A check skips the loop and the final screenshot but still goes through the normal
        // shutdown. Without --headless it has opened a window by now.
        if (options->check) {
            log::info("scene " + world.scenes().activeSceneName() + " loads");
        } else {
            // Until here a signal has its default effect. From here on it ends the loop before the
            // next frame, so the record is closed and the world unloaded as in a normal end.
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
            Input& input = Input::instance();
            float dt = kHeadlessFrame;  // headless frames are fixed; windowed ones take what the last took
            ReplayPace pace;
            if (options->replay) presenter->replayKeys = [&pace](Key key) { pace.key(key); };
            if (recorder) {
                input.setJournal([&recorder](const std::string& line) { recorder->note(line); });
                recorder->note("window " + std::to_string(Screen::width()) + " " + std::to_string(Screen::height()));
            }
            // One frame; false when the run is over.
            auto runFrame = [&]() -> bool {
                if (hasScript) {
                    const auto status = script.beforeFrame(world);
                    if (status == ScriptPlayer::Status::Failed) {
                        std::cerr << script.failure() << "\n";
                        log::error(script.failure());
                        exitCode = 1;
                        return false;
                    }
                    if (status == ScriptPlayer::Status::Quit) return false;
                    // Without a window nobody could end the run, so it stops with its script. In a
                    // window a finished script that is not a replay leaves the game running.
                    if (status == ScriptPlayer::Status::Finished && options->headless) return false;
                    if (status == ScriptPlayer::Status::Finished && options->replay) {
                        log::info("the record " + options->script + " has been played to its end");
                        return false;
                    }
                }
                // Tested after beforeFrame, so lines played in this pass count as played. Only the
                // game's own quit is held against the script; a signal or --quit-after can cut it
                // short and still return 0.
                if (world.quitRequested() && hasScript) {
                    if (const auto unplayed = script.firstUnplayed()) {
                        const std::string message =
                            "the game quit before the script ended: " + *unplayed + " and the lines after it were not played";
                        std::cerr << message << "\n";
                        log::error(message);
                        exitCode = 1;
                    }
                }
                if (world.quitRequested() || g_interrupted) return false;
                // The small margin absorbs rounding in the summed time: with a limit of 2, a clock
                // at 1.9999999995 already counts as there. The test comes before the frame, so the
                // frame that reaches the limit is the last one run.
                if (options->quitAfter && world.clock().gameTime + 1e-9 >= *options->quitAfter) return false;

                // Polled ahead of the pause test, so that a paused replay still hears the window
                // and can be resumed or closed.
                if (!options->headless && !presenter->pollInput()) return false;
                if (options->replay && !pace.mayRun()) {
                    presenter->present(world);  // paused: the picture stays, no frame runs
                    return true;
                }
                // This frame's duration: as a script's `frame` line says, as a record keeps it.
                float frameDt = script.frameSeconds().value_or(dt);
                // The world must run the duration the recorder returns, not the one passed in, or
                // the session and its record could drift apart.
                if (recorder) frameDt = recorder->frame(frameDt);
                // Closed while the frame runs: the record is for what reaches the input from
                // outside, and what the game itself does during a frame happens again on playback.
                // Polling and presenting fall outside this span and are journaled.
                input.setJournalOpen(false);
                input.beginFrame();
                world.frame(frameDt);
                input.setJournalOpen(true);
                if (options->replay || (options->realTime && presenter)) {
                    // The pace decides whether this frame is drawn, so a frame may run without
                    // being presented.
                    if (pace.afterFrame(frameDt)) presenter->present(world);
                } else if (presenter) {
                    // In a live window the time returned here becomes the next frame's duration,
                    // raised to at least 0.0001 s so that a reported 0 does not give an empty
                    // step. With a script dt stays at 1/60.
                    const float took = presenter->present(world);
                    // A scripted run is a replay: fixed frames in a window too, so it logs the
                    // same as headless.
                    if (!options->headless && !hasScript) dt = std::max(took, 1e-4f);
                }
                if (recorder) recorder->flush();  // what the drawing told (a focus loss) is kept at once
                if (hasScript) script.afterFrame(frameDt);
                return true;
            };
#if defined(__EMSCRIPTEN__)
            // The browser calls each frame from its animation frame; this does not return, and
            // everything above stays alive for it.
            web::runFrames(runFrame, [&] { return exitCode; });
#else
            while (runFrame()) {
            }
#endif
        }
        // Taken while the scene is still loaded and the presenters are open.
        if (!options->screenshot.empty() && !options->check) {
            std::string why;
            // A picture asked for and not made is a failed run, not a normal end.
            if (!script.screenshot(options->screenshot, why)) {
                std::cerr << "citydrive: screenshot: " << why << "\n";
                log::error("screenshot: " + why);
                // A script failure keeps its status of 1; the screenshot only changes a run that
                // was a success so far.
                if (exitCode == 0) exitCode = 2;
            }
        }
        if (recorder) {
            // The input object is shared and its journal refers to the recorder, so it is detached
            // before the recorder closes.
            Input::instance().setJournal(nullptr);
            recorder->close();
        }
        // The hook still sees the loaded world. The presenters close next, and the scenes are
        // unloaded while the log clock and the current store are still in place, so teardown code
        // can use both.
        if (hooks.beforeShutdown) hooks.beforeShutdown(world);
        if (presenter) presenter->close();
        if (offscreen) offscreen->close();
        world.unloadAll();
        log::setClock(nullptr);
    }
    PrefStore::setCurrent(nullptr);
    log::closeFiles();
    return exitCode;
}

}  // namespace engine
