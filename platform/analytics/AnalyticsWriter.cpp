#include "platform/analytics/AnalyticsWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

AnalyticsWriter::~AnalyticsWriter() { close(); }

bool AnalyticsWriter::open(const std::filesystem::path& file, std::string& error) {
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
    thread_ = std::thread([this] { run(); });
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
    }
    wake_.notify_one();
    return true;
}

void AnalyticsWriter::flush() {
    std::unique_lock lock(mutex_);
    const uint64_t target = posted_;
    progress_.wait(lock, [&] { return done_ >= target || !running_; });
}

void AnalyticsWriter::close() {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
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
        if (queue_.empty() && stopping_) break;
        std::deque<std::string> batch;
        batch.swap(queue_);
        std::FILE* f = file_;
        lock.unlock();
        bool ok = true;
        for (const std::string& line : batch)
            ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && ok;
        ok = std::fflush(f) == 0 && ok;
        lock.lock();
        if (!ok && !reportedError_) {
            reportedError_ = true;
            log::error("analytics: cannot write events to " + path_.string() + ": " + std::strerror(errno));
        }
        done_ += batch.size();
        progress_.notify_all();
    }
}

}  // namespace engine
