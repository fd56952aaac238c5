// Fuzzes the scene loader: any bytes as a scene file must give a scene or clear errors, never a
// crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::log::setEchoToStdout(false);
        engine::registerAllPlatformTypes();
        return true;
    }();
    (void)ready;
    engine::log::clearCaptured();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    engine::World world;
    std::vector<std::string> errors;
    auto scene = world.scenes().build("Fuzz", "fuzz.json", doc, errors);
    if (scene) {
        world.replaceScene(std::move(scene));
        world.frame(1.0f / 60.0f);
    }
    return 0;
}
