// platform/app/Program.h — the one program that runs the game, windowed or headless.
//
// Start-up: options → data directory → log → component types → preference store → content →
// script → first scene; then frames until the script ends (headless), the game quits, the
// --quit-after time is reached, or the process is interrupted.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace engine {

class World;
class ScriptPlayer;
enum class Key;

// Drives frames in real time in a window. The windowed presenter provides one; without it a
// windowed run says so and exits.
class Presenter {
public:
    virtual ~Presenter() = default;
    // False with a message when no window can be opened.
    virtual bool open(const Options& options, std::string& error) = 0;
    // Feeds input for the coming frame; false when the window was closed.
    virtual bool pollInput() = 0;
    // Draws the frame; returns the seconds the frame took (it paces to the display).
    virtual float present(World& world) = 0;
    virtual void close() = 0;
    virtual bool screenshot(World& world, const std::string& file, std::string& error) = 0;

    // Set while a record plays in the window: the window's keys come here and none of its
    // input reaches the game (the record's does).
    std::function<void(Key)> replayKeys;
};

struct ProgramHooks {
    std::vector<ExtraOption> extraOptions;
    // Registers the game's component types (the platform's are registered already).
    std::function<void()> registerTypes;
    // Called once the world exists and before the first scene loads (service layers).
    std::function<bool(const Options&, World&, std::string& error)> beforeFirstScene;
    std::function<void(World&)> beforeShutdown;
    // Makes the windowed presenter; may be empty.
    std::function<std::unique_ptr<Presenter>()> makePresenter;
    // Makes a presenter that draws into an offscreen surface for headless screenshots.
    std::function<std::unique_ptr<Presenter>()> makeOffscreenPresenter;
};

int runProgram(int argc, const char* const* argv, const ProgramHooks& hooks);

// The platform's own component types.
void registerAllPlatformTypes();

}  // namespace engine
