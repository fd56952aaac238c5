// platform/analytics/AnalyticsWriter.h — appends lines to a file from a thread of its own.
//
// The frame only queues a line (post); the writer thread writes what is queued and hands it to
// the operating system after every batch. flush() waits until everything queued before it is
// written; close() writes the rest and stops the thread. Safe to call from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class AnalyticsWriter {
public:
    AnalyticsWriter() = default;
    ~AnalyticsWriter();
    AnalyticsWriter(const AnalyticsWriter&) = delete;
    AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

    // Opens the file for appending (made if missing; its directory must exist). A writer that
    // is open already is closed first. False with the reason on failure.
    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const;
    std::filesystem::path path() const;

    // Queues one line (without its newline); false when the writer is not open.
    bool post(std::string line);
    void flush();
    void close();
    // Lines written since the writer was made.
    uint64_t written() const;

private:
    void run();
    static bool writeLines(std::FILE* f, const std::deque<std::string>& batch);
    // With mutex_ held: the inline path (no writer thread) and the count of written lines.
    void writeBatch(const std::deque<std::string>& batch);
    void finishBatch(bool ok, size_t lines);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable progress_;
    std::deque<std::string> queue_;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
    bool stopping_ = false;
    bool running_ = false;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::thread thread_;
    bool reportedError_ = false;
};

}  // namespace engine
