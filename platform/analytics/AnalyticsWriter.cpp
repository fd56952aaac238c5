/*
 * Takes lines from callers into a queue and appends them to the file in batches. post() counts
 * lines in and finishBatch() counts them out; flush() compares the two. mutex_ guards the queue,
 * counters and flags, wake_ rouses the writer thread, and progress_ rouses the threads waiting in
 * flush().
 */
#include "platform/analytics/AnalyticsWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {
// A browser page without cross-origin isolation has no threads: there each line is written as
// it is posted.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif
}  // namespace

AnalyticsWriter::~AnalyticsWriter() { close(); }

bool AnalyticsWriter::open(const std::filesystem::path& file, std::string& error) {
    // Assigning to thread_ while it still holds a running thread would terminate the program, so
    // the old one is joined first.
    close();
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard lock(mutex_);
    file_ = f;
    path_ = file;
    stopping_ = false;
    running_ = true;
    reportedError_ = false;
    if (kWriterThread) thread_ = std::thread([this] { run(); });
    return true;
}

bool AnalyticsWriter::isOpen() const {
    std::lock_guard lock(mutex_);
    return running_ && !stopping_;
}

std::filesystem::path AnalyticsWriter::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

bool AnalyticsWriter::post(std::string line) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || stopping_) return false;
        line += '\n';
        queue_.push_back(std::move(line));
        ++posted_;
        if (!kWriterThread) {
            std::deque<std::string> batch;
            batch.swap(queue_);
            writeBatch(batch);
            return true;
        }
    }
    wake_.notify_one();
    return true;
}

void AnalyticsWriter::flush() {
    std::unique_lock lock(mutex_);
    // The target is fixed at the call: with 7 posted and 5 done it returns at 7, even if other
    // threads have queued more meanwhile.
    const uint64_t target = posted_;
    progress_.wait(lock, [&] { return done_ >= target || !running_; });
}

void AnalyticsWriter::close() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable() && !(running_ && !kWriterThread)) return;
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined without the lock, since run() needs mutex_ to write out what is still queued.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    running_ = false;
    progress_.notify_all();
}

uint64_t AnalyticsWriter::written() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void AnalyticsWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping alone does not end the loop; the queue is emptied first.
        if (queue_.empty() && stopping_) break;
        std::deque<std::string> batch;
        batch.swap(queue_);
        std::FILE* f = file_;
        // Callers can post while the disk is busy; f stays open because close() joins this thread
        // before fclose.
        lock.unlock();
        const bool ok = writeLines(f, batch);
        lock.lock();
        finishBatch(ok, batch.size());
    }
}

bool AnalyticsWriter::writeLines(std::FILE* f, const std::deque<std::string>& batch) {
    bool ok = true;
    for (const std::string& line : batch)
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && ok;
    return std::fflush(f) == 0 && ok;
}

void AnalyticsWriter::writeBatch(const std::deque<std::string>& batch) { finishBatch(writeLines(file_, batch), batch.size()); }

void AnalyticsWriter::finishBatch(bool ok, size_t lines) {
    if (!ok && !reportedError_) {
        reportedError_ = true;
        log::error("analytics: cannot write events to " + path_.string() + ": " + std::strerror(errno));
    }
    // Failed lines count as done too, or flush() would wait for them forever.
    done_ += lines;
    progress_.notify_all();
}

}  // namespace engine
