// bench/HeadlessGame.h — the game's world as the benchmarks run it in their own process:
// headless, every type registered, the content directory's scenes, and saved progress in a
// fresh temporary folder that goes when the benchmark ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace bench {

class HeadlessGame {
public:
    HeadlessGame(const std::string& name, const std::string& content)
        : dir_(std::filesystem::temp_directory_path() / ("citydrive-" + name + "-" + std::to_string(getpid()))) {
        engine::log::setEchoToStdout(false);
        engine::registerAllPlatformTypes();
        registerGameTypes();
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<engine::PrefStore>(dir_ / "prefs.db");
        engine::PrefStore::setCurrent(store_.get());
        world = std::make_unique<engine::World>();
        world->scenes().setContentRoot(content);
        engine::Application::setHeadless(true);
    }
    ~HeadlessGame() {
        world.reset();
        engine::PrefStore::setCurrent(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    std::unique_ptr<engine::World> world;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PrefStore> store_;
};

}  // namespace bench
