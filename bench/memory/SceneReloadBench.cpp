// Scene reloads and memory: loads a scene again and again (a few frames each, as a player
// reloading free roam does) and prints the process's resident memory after 3, 30, 100 and 300
// loads, with the C library's heap figures: what is in use, and what is free but still held
// (kept by the allocator, not returned to the system). Prints figures; asserts nothing.
//   reload_bench [SCENE] [LOADS]
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/HeadlessGame.h"

namespace {

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "GamePlay1";
    const int loads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    bench::HeadlessGame game("reload-bench", CITYDRIVE_CONTENT_DIR);
    engine::World* world = game.world.get();

    std::printf("%-10s %8s %10s %12s %12s %12s\n", "scene", "loads", "RSS MiB", "heap MiB", "in use MiB",
                "held free MiB");
    for (int i = 1; i <= loads; ++i) {
        std::string error;
        if (!world->scenes().loadNow(scene, &error)) {
            std::fprintf(stderr, "%s: %s\n", scene.c_str(), error.c_str());
            return 1;
        }
        for (int f = 0; f < 3; ++f) world->frame(1.0f / 60.0f);
        if (i == 3 || i == 30 || i == 100 || i == 300 || i == loads) {
            const struct mallinfo2 m = mallinfo2();
            const double heap = static_cast<double>(m.arena + m.hblkhd) / (1 << 20);
            const double used = static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
            std::printf("%-10s %8d %10.1f %12.1f %12.1f %12.1f\n", scene.c_str(), i, residentMiB(), heap, used,
                        static_cast<double>(m.fordblks) / (1 << 20));
            std::fflush(stdout);
            if (i == loads) break;
        }
    }
    return 0;
}
