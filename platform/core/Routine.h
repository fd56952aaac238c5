// platform/core/Routine.h — timed routines on C++20 coroutines.
//
//   Routine GameOverSequence(bool won, float delay) {
//       co_await WaitForSeconds(delay);   // game time: a paused game holds it here
//       ...
//   }
//   startRoutine("GameOverSequence", GameOverSequence(true, 2));
//
// A routine belongs to the component that started it (its host), runs synchronously up to its
// first wait in the frame it is started, and is stopped with its host: when the host is
// destroyed or its object hidden, or by name on the host. Waits:
//   WaitForSeconds(s)  game time; held by time scale 0; resumes on the first later frame whose
//                      game time reaches start + s (a wait of 0 resumes on the next frame).
//                      Each wait starts from the game time of the frame it is made in: excess
//                      time of one wait does not carry into the next.
//   WaitForFrame()     the next frame, also at time scale 0.
//   WaitForLoad(op)    until an asynchronous scene load is done (or has failed).
//   WaitUntil(pred)    checked once per frame.
#pragma once

#include "platform/core/Coroutine.h"
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncLoad;

struct WaitState {
    enum class Kind { None, Seconds, Frame, Load, Until };
    Kind kind = Kind::None;
    double deadline = 0.0;     // game time, for Seconds
    long long frame = 0;       // frame in which the wait was made
    std::shared_ptr<AsyncLoad> load;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    // Stopping a routine that never started destroys it; nothing else happens.
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

// Awaitables. Each records what the routine waits for; the scheduler resumes it.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForLoad {
    std::shared_ptr<AsyncLoad> load;
    explicit WaitForLoad(std::shared_ptr<AsyncLoad> op) : load(std::move(op)) {}
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
