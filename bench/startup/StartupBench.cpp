// Start-up benchmark: cold headless starts of the real program, to the first frame of a scene
// and on to quit, with the peak memory of each run. Prints figures; asserts nothing.
//   startup_bench PROGRAM [RUNS] [SCENE...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One finished start. The status is the raw value from wait4, to be read with the W... macros.
struct Run {
    double seconds = 0;
    long peakKiB = 0;
    int status = 0;
};

// Starts the program in a child process and blocks until it ends. The clock runs from before the
// fork until the child is reaped, so loading and shutdown both count.
Run runOnce(const std::string& program, const std::string& scene, const std::string& dataDir) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the child's output is silenced; the table printed by the parent is unaffected.
        const int devnull = open("/dev/null", 1);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(program.c_str(), program.c_str(), "--headless", "--scene", scene.c_str(), "--data-dir",
              dataDir.c_str(), "--quit-after", "0.0167", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the parent's exit handlers and does not flush
        // the copied stdio buffers, which could print the table's header twice. The caller sees
        // 127 as a failed run.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, so each run gets its own peak; getrusage for
    // children would give the largest so far.
    wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakKiB = usage.ru_maxrss;
    r.status = status;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench PROGRAM [RUNS] [SCENE...]\n");
        return 2;
    }
    const std::string program = argv[1];
    // At least one run, even when the argument is not a number, so the results are never empty
    // when the first, middle and last are read.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::vector<std::string> scenes;
    for (int i = 3; i < argc; ++i) scenes.push_back(argv[i]);
    if (scenes.empty()) scenes = {"Sandbox"};
    const auto dataDir = std::filesystem::temp_directory_path() / ("citydrive-startup-" + std::to_string(getpid()));
    std::printf("%-16s %6s %10s %10s %10s %12s\n", "scene", "runs", "min ms", "median ms", "max ms", "peak MiB");
    for (const auto& scene : scenes) {
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) {
            std::filesystem::remove_all(dataDir);  // cold: no store, no log
            results.push_back(runOnce(program, scene, dataDir.string()));
            // The exit code means something only after a normal exit, hence the order of the
            // tests. One failed run ends the whole benchmark.
            if (!WIFEXITED(results.back().status) || WEXITSTATUS(results.back().status) != 0) {
                std::fprintf(stderr, "%s: run failed (status %d)\n", scene.c_str(), results.back().status);
                return 1;
            }
        }
        // Sorted by time, the ends are the minimum and maximum. With 10 runs the median is element
        // 5, the upper of the two middle ones.
        std::sort(results.begin(), results.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        long peak = 0;
        for (const auto& r : results) peak = std::max(peak, r.peakKiB);
        std::printf("%-16s %6d %10.1f %10.1f %10.1f %12.1f\n", scene.c_str(), runs, results.front().seconds * 1e3,
                    results[results.size() / 2].seconds * 1e3, results.back().seconds * 1e3, peak / 1024.0);
    }
    std::filesystem::remove_all(dataDir);
    return 0;
}
