// Fuzzes the way from the bytes of a scene file to a running scene, as the program takes it:
// parse (with its number and depth checks), the includes and templates of the real content,
// the build, the first frame. Any input must give a scene or clear errors, never a crash, an
// uncaught exception, a leak or undefined behaviour: what would abort the program aborts here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::log::setEchoToStdout(false);
        engine::registerAllPlatformTypes();
        return true;
    }();
    (void)ready;
    engine::log::clearCaptured();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    // The shipped content: scenes under fuzz may include its template files.
    world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR);
    std::vector<std::string> errors;
    auto scene = world.scenes().buildText("Fuzz", "fuzz.json", text, errors);
    if (scene) {
        world.replaceScene(std::move(scene));
        world.frame(1.0f / 60.0f);
    }
    world.unloadAll();
    return 0;
}
