#include "platform/app/Recorder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"

namespace engine {
namespace {

std::string hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// "0.0167": the fewest digits of a multiple of the step.
std::string stepText(long long steps) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(steps) * Recorder::kStep);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

Recorder::~Recorder() { close(); }

bool Recorder::open(const std::filesystem::path& file, const std::vector<std::string>& optionWords, std::string& error) {
    close();
    file_ = file;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the record " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    end_ = 0;
    run_.clear();
    pending_.clear();
    runFrames_ = 0;
    sum_ = ScriptPlayer::kSumStart;
    linesInSum_ = 0;
    carry_ = 0.0;
    failed_ = false;
    std::string header = "# City Drive session record: play it with --script FILE (headless) or --replay FILE\n";
    header += std::string("record ") + ScriptPlayer::gameVersion() + "\n";
    for (size_t i = 0; i < optionWords.size(); ++i) {
        // An option and, when the next word is no option, its value.
        std::string line = "option " + scriptWord(optionWords[i]);
        if (i + 1 < optionWords.size() && optionWords[i + 1].rfind("--", 0) != 0) line += " " + scriptWord(optionWords[++i]);
        header += line + "\n";
    }
    if (PrefStore* store = PrefStore::current())
        for (const auto& e : store->entries()) {
            const std::string value = e.kind == PrefStore::Entry::Kind::Int     ? std::to_string(e.i)
                                      : e.kind == PrefStore::Entry::Kind::Float ? scriptNumber(e.f)
                                                                                : e.text;
            const char* kind = e.kind == PrefStore::Entry::Kind::Int     ? "int"
                               : e.kind == PrefStore::Entry::Kind::Float ? "float"
                                                                         : "text";
            // A value with a line break cannot be a script word: noted, not kept.
            if (e.key.find('\n') != std::string::npos || value.find('\n') != std::string::npos) {
                header += "# the saved " + std::string(kind) + " of a key with a line break is not kept\n";
                continue;
            }
            header += std::string("pref set ") + kind + " " + scriptWord(e.key) + " " + scriptWord(value) + "\n";
        }
    if (!writeAt(header, 0)) {
        error = "cannot write the record " + file.string() + ": " + std::strerror(errno);
        closeFile(0);
        return false;
    }
    hashLines(header);
    end_ = static_cast<long long>(header.size());
    return true;
}

void Recorder::note(const std::string& line) {
    if (fd_ < 0 || failed_) return;
    closeRun();
    sumIfDue();
    hashLines(line + "\n");
    pending_ += line + "\n";
}

void Recorder::flush() {
    if (fd_ < 0 || failed_ || pending_.empty()) return;
    if (!writeAt(pending_, end_)) {
        fail();
        return;
    }
    end_ += static_cast<long long>(pending_.size());
    pending_.clear();
}

// Into the file's mapping: no system call a frame, and what is written stays in the file when
// the process dies. The file grows a piece at a time; zero bytes stand after the end until
// the record closes (a killed session's record ends in them).
bool Recorder::writeAt(const std::string& text, long long offset) {
    const size_t need = static_cast<size_t>(offset) + text.size();
    if (need > capacity_) {
        size_t capacity = capacity_;
        while (capacity < need) capacity += kPiece;
        // Blocks taken now, not at the first touch of the page: a full disk is a failed write
        // here rather than a bus error in the middle of a frame.
        if (const int e = ::posix_fallocate(fd_, static_cast<off_t>(capacity_), static_cast<off_t>(capacity - capacity_));
            e != 0) {
            errno = e;
            return false;
        }
#if defined(__EMSCRIPTEN__)
        capacity_ = capacity;
    }
    // The page's mremap always fails and its mappings are copies: plain writes, which cost no
    // more there than a copy into memory.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
#else
        void* map = map_ ? ::mremap(map_, capacity_, capacity, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (map == MAP_FAILED) return false;
        map_ = static_cast<char*>(map);
        capacity_ = capacity;
    }
    std::memcpy(map_ + offset, text.data(), text.size());
#endif
    return true;
}

void Recorder::fail() {
    failed_ = true;
    log::error("the record " + file_.string() + " cannot be written any more: " + std::strerror(errno));
}

void Recorder::hashLines(const std::string& text) {
    size_t from = 0;
    while (from < text.size()) {
        const size_t nl = text.find('\n', from);
        const size_t to = nl == std::string::npos ? text.size() : nl;
        sum_ = ScriptPlayer::sumStep(sum_, std::string_view(text).substr(from, to - from));
        ++linesInSum_;
        from = to + 1;
    }
}

void Recorder::sumIfDue() {
    if (linesInSum_ < kLinesPerSum) return;
    pending_ += "sum " + hex(sum_) + "\n";
    sum_ = ScriptPlayer::kSumStart;
    linesInSum_ = 0;
}

// The run line in the file at end_ stops growing: it becomes a finished line.
void Recorder::closeRun() {
    if (runFrames_ == 0) return;
    hashLines(run_);
    end_ += static_cast<long long>(run_.size());
    run_.clear();
    runFrames_ = 0;
}

float Recorder::frame(float seconds) {
    // Round to the step, carrying what is left to the next frame.
    const double want = std::max(0.0, static_cast<double>(seconds) + carry_);
    const long long steps = std::max(1LL, std::llround(want / kStep));
    const std::string text = stepText(steps);
    const float used = std::strtof(text.c_str(), nullptr);
    carry_ = want - static_cast<double>(steps) * kStep;
    carry_ = std::clamp(carry_, -0.1, 0.1);  // a long stall is not made up later
    if (fd_ < 0 || failed_ || endAtLimit(text.size() + 16)) return used;

    if (pending_.empty() && runFrames_ > 0 && text == runSeconds_) {
        ++runFrames_;
        run_ = "frames " + std::to_string(runFrames_) + " " + text + "\n";
        if (!writeAt(run_, end_)) fail();
        return used;
    }
    closeRun();
    sumIfDue();
    run_ = "frame " + text + "\n";
    runSeconds_ = text;
    runFrames_ = 1;
    // The frame's events and its line in one write.
    if (!writeAt(pending_ + run_, end_)) {
        fail();
        return used;
    }
    end_ += static_cast<long long>(pending_.size());
    pending_.clear();
    return used;
}

// Room for `coming` more bytes and the last sum line, or the record ends here.
bool Recorder::endAtLimit(size_t coming) {
    constexpr size_t kLastSum = 24;  // "sum " and 16 digits, with room to spare
    if (limit_ == 0 || bytesWritten() + coming + kLastSum <= limit_) return false;
    log::warn("the record " + file_.string() + " has reached " + std::to_string(limit_ >> 10) +
              " KB, the most a record keeps here: it plays to this frame, the rest of the session is not recorded");
    close();
    return true;
}

void Recorder::close() {
    if (fd_ < 0) return;
    if (!failed_) {
        closeRun();
        pending_ += "sum " + hex(sum_) + "\n";
        flush();
    }
    closeFile(end_);
}

void Recorder::closeFile(long long size) {
    if (map_) ::munmap(map_, capacity_);
    map_ = nullptr;
    capacity_ = 0;
    // The zero bytes reserved beyond the end go.
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) log::warn("the record " + file_.string() + " keeps zero bytes at its end");
    ::close(fd_);
    fd_ = -1;
}

std::filesystem::path Recorder::nextFlightRecord(const std::filesystem::path& dataDir) {
    const std::filesystem::path dir = dataDir / "records";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".rec") old.push_back(entry.path());
    // Names begin with the time they were made: in name order, the oldest first.
    std::sort(old.begin(), old.end());
    while (old.size() >= kFlightRecords) {
        std::filesystem::remove(old.front(), ec);
        old.erase(old.begin());
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char name[96];
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::snprintf(name, sizeof name, "session-%04d%02d%02d-%02d%02d%02d.%03lld-%d.rec", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms, static_cast<int>(getpid()));
    return dir / name;
}

std::vector<std::string> Recorder::optionWords(const Options& options) {
    std::vector<std::string> words;
    if (options.seed) words.insert(words.end(), {"--seed", std::to_string(*options.seed)});
    words.insert(words.end(), {"--scene", options.scene});
    words.insert(words.end(),
                 {"--window", std::to_string(options.windowWidth) + "x" + std::to_string(options.windowHeight)});
    if (options.phone) words.push_back("--phone");
    for (const auto& [name, value] : options.extra) {
        words.push_back(name);
        if (!value.empty()) words.push_back(value);
    }
    return words;
}

bool startSessionRecord(Options& options, std::unique_ptr<Recorder>& recorder, std::string& error) {
    recorder.reset();
    if (options.check) return true;
    std::filesystem::path file;
    if (!options.record.empty()) {
        file = options.record;
    } else if (!options.headless && options.script.empty()) {
        file = Recorder::nextFlightRecord(options.dataDir);
    } else {
        return true;
    }
    // The record names the seed, so the session must have one of its own choosing.
    if (!options.seed)
        options.seed = options.headless ? 1ull
                                        : static_cast<unsigned long long>(
                                              std::chrono::steady_clock::now().time_since_epoch().count());
    recorder = std::make_unique<Recorder>();
#if defined(__EMSCRIPTEN__)
    recorder->setLimit(Recorder::kPageLimit);
#endif
    if (!recorder->open(file, Recorder::optionWords(options), error)) {
        recorder.reset();
        // A flight record is a help, not a condition of playing.
        if (options.record.empty()) {
            log::warn(error + "; this session is not recorded");
            return true;
        }
        return false;
    }
    log::info("recording this session to " + file.string());
    return true;
}

bool applyRecordOptions(int argc, const char* const* argv, const std::vector<ExtraOption>& extras,
                        const ScriptPlayer& script, Options& options, std::string& error) {
    if (!script.isRecord() || script.recordOptions().empty()) return true;
    std::vector<const char*> args(argv, argv + argc);
    for (const std::string& word : script.recordOptions()) args.push_back(word.c_str());
    auto merged = parseCommandLine(static_cast<int>(args.size()), args.data(), extras, error);
    if (!merged) {
        error = script.fileName() + ": the record's options: " + error;
        return false;
    }
    options = *merged;
    return true;
}

std::filesystem::path replayProgressFile(const Options& options) {
    const std::filesystem::path file = std::filesystem::path(options.dataDir) / "replay-prefs.db";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
    return file;
}

}  // namespace engine
