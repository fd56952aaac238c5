#include "platform/core/Workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace engine::workers {
namespace {

int allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int capOf(int cores) {
    int cap = std::min(cores, kMaxTeam);
    if (const char* env = std::getenv("OMP_NUM_THREADS")) {
        const std::string_view text(env);
        int n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && n > 0) cap = std::min(cap, n);
    }
    return std::max(cap, 1);
}

int runnableNow() {
    std::ifstream in("/proc/loadavg");
    std::stringstream text;
    text << in.rdbuf();
    return runnableIn(text.str());
}

thread_local bool t_inJob = false;  // a worker, or a caller running its own job

// The job counter: epoch (40 bits) | chunks (12 bits) | next chunk to take (12 bits). Taking a
// chunk is one compare-and-swap of the whole word, so a worker that wakes late can only take a
// chunk of the job that is open now, never one of a job that is over.
constexpr int kChunkBits = 12;
constexpr uint64_t kChunkMask = (uint64_t{1} << kChunkBits) - 1;
constexpr int kMaxChunks = static_cast<int>(kChunkMask);
constexpr int kChunksPerThread = 4;  // smaller pieces: a worker the machine holds back holds up less

class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }
    ~Pool() {
        stop_ = true;
        for (auto& w : workers_) {
            w->wake.fetch_add(1, std::memory_order_release);
            w->wake.notify_one();
        }
        for (auto& w : workers_) w->thread.join();
    }

    void run(const std::function<void()>* mine, int items, int threads, const std::function<void(int, int)>& fn) {
        const int helpers = std::min(threads, kMaxTeam) - 1;
        // Inside a job (nested, or `mine` asking for one) or while another thread's job runs:
        // this thread does it alone.
        if (helpers <= 0 || items < 2 || t_inJob || !busy_.try_lock()) {
            if (mine) (*mine)();
            if (items > 0) fn(0, items);
            return;
        }
        std::lock_guard lock(busy_, std::adopt_lock);
        while (static_cast<int>(workers_.size()) < helpers) {
            workers_.push_back(std::make_unique<Worker>());
            Worker* w = workers_.back().get();
            w->thread = std::thread([this, w] { loop(*w); });
        }
        const int chunks = std::min({items, (helpers + 1) * kChunksPerThread, kMaxChunks});
        fn_ = &fn;
        items_ = items;
        remaining_.store(chunks, std::memory_order_relaxed);
        ++epoch_;
        counter_.store((epoch_ << (2 * kChunkBits)) | (static_cast<uint64_t>(chunks) << kChunkBits),
                       std::memory_order_release);
        for (int i = 0; i < helpers; ++i) {
            workers_[static_cast<size_t>(i)]->wake.fetch_add(1, std::memory_order_release);
            workers_[static_cast<size_t>(i)]->wake.notify_one();
        }
        t_inJob = true;
        if (mine) (*mine)();
        while (takeChunk()) {
        }
        t_inJob = false;
        // Only chunks already taken are waited for; a worker still asleep is not.
        for (int left = remaining_.load(std::memory_order_acquire); left != 0;
             left = remaining_.load(std::memory_order_acquire))
            remaining_.wait(left, std::memory_order_acquire);
    }

private:
    struct Worker {
        std::atomic<uint32_t> wake{0};
        std::thread thread;
    };

    void loop(Worker& w) {
        t_inJob = true;
        uint32_t seen = 0;
        for (;;) {
            w.wake.wait(seen, std::memory_order_acquire);  // sleeps; no spinning
            seen = w.wake.load(std::memory_order_acquire);
            if (stop_) return;
            while (takeChunk()) {
            }
        }
    }

    // Takes and runs one chunk of the open job; false when it has none left.
    bool takeChunk() {
        uint64_t v = counter_.load(std::memory_order_acquire);
        for (;;) {
            const uint64_t next = v & kChunkMask;
            const uint64_t chunks = (v >> kChunkBits) & kChunkMask;
            if (next >= chunks) return false;
            if (counter_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
                // The job stays open (its caller waits) until this chunk is done, so its
                // function and size are still the ones published with it.
                const int64_t items = items_;
                (*fn_)(static_cast<int>(items * static_cast<int64_t>(next) / static_cast<int64_t>(chunks)),
                       static_cast<int>(items * static_cast<int64_t>(next + 1) / static_cast<int64_t>(chunks)));
                if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_all();
                return true;
            }
        }
    }

    std::mutex busy_;  // one job at a time
    std::atomic<uint64_t> counter_{0};
    std::atomic<int> remaining_{0};  // chunks of the open job not yet done
    const std::function<void(int, int)>* fn_ = nullptr;
    int items_ = 0;
    uint64_t epoch_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<bool> stop_{false};
};

std::atomic<int> g_fixedTeam{0};

}  // namespace

int teamFor(int cores, int runnable, int cap) {
    cap = std::max(cap, 1);
    if (runnable < 0) return std::min(cap, std::max(cores, 1));
    const int others = std::max(runnable - 1, 0);  // what runs besides the asking thread
    return std::clamp(cores - others, 1, cap);
}

int runnableIn(std::string_view loadavg) {
    // "0.52 0.58 0.59 3/467 12345": the fourth field is runnable/all scheduling entities.
    const size_t slash = loadavg.find('/');
    if (slash == std::string_view::npos) return -1;
    size_t begin = loadavg.rfind(' ', slash);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    int n = -1;
    const auto [end, ec] = std::from_chars(loadavg.data() + begin, loadavg.data() + slash, n);
    return ec == std::errc() && end == loadavg.data() + slash && n >= 0 ? n : -1;
}

int teamSize() {
    if (const int fixed = g_fixedTeam.load(std::memory_order_relaxed)) return fixed;
    static const int cores = allowedCores();
    static const int cap = capOf(cores);
    if (cap == 1) return 1;
    // Looked at again about twice a second, by whichever thread asks first.
    using Clock = std::chrono::steady_clock;
    static std::atomic<int64_t> nextLook{0};
    static std::atomic<int> team{1};
    const int64_t now = Clock::now().time_since_epoch().count();
    int64_t due = nextLook.load(std::memory_order_relaxed);
    if (now >= due &&
        nextLook.compare_exchange_strong(due, now + std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(500)).count()))
        team.store(teamFor(cores, runnableNow(), cap), std::memory_order_relaxed);
    return team.load(std::memory_order_relaxed);
}

int threadsFor(int items, int perThread) {
    if (perThread <= 0 || items / perThread < 2) return 1;
    return std::min(items / perThread, teamSize());
}

void setTeamSize(int threads) { g_fixedTeam.store(std::clamp(threads, 0, kMaxTeam), std::memory_order_relaxed); }

void parallelFor(int items, int threads, const std::function<void(int, int)>& fn) {
    Pool::instance().run(nullptr, items, threads, fn);
}

void alongside(const std::function<void()>& mine, int items, int threads, const std::function<void(int, int)>& theirs) {
    Pool::instance().run(&mine, items, threads, theirs);
}

}  // namespace engine::workers
