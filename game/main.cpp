// The program: the engine's main loop with the game's component types registered.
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
    return engine::runProgram(argc, argv, hooks);
}
