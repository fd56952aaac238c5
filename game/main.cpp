// The program: the engine's main loop with the game's component types registered.
#include "frontend/SettingsPanel.h"
#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/presenter/GamePresenter.h"
#include "services/ServiceHooks.h"

int main(int argc, char** argv) {
    engine::ProgramHooks hooks;
    hooks.registerTypes = registerGameTypes;
    hooks.makePresenter = engine::makeWindowPresenter;
    hooks.makeOffscreenPresenter = engine::makeOffscreenPresenter;
    installServiceHooks(hooks);
    // The player's volumes, graphics quality and camera speed hold from the first screen on.
    hooks.beforeFirstScene = [services = hooks.beforeFirstScene](const engine::Options& options, engine::World& world,
                                                                 std::string& error) {
        SettingsPanel::applySound();
        SettingsPanel::applyMusic();
        SettingsPanel::applyQuality();
        SettingsPanel::applyCameraSensitivity();
        return !services || services(options, world, error);
    };
    return engine::runProgram(argc, argv, hooks);
}
