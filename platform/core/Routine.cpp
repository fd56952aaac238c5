/*
 * Lets a coroutine record what it waits for: each await_suspend overwrites the WaitState in the
 * routine's promise and returns, which leaves the coroutine suspended. Nothing here resumes it;
 * that is left to the holder of the handle, which reads the state.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace engine {
namespace {
// Without a current world a default Clock stands in, static because a reference to it is returned.
const Clock& clock() {
    static Clock fallback;
    World* w = World::current();
    return w ? w->clock() : fallback;
}
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code does not throw; if something does, the routine ends and the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("a routine stopped on an exception: ") + e.what());
    } catch (...) {
        log::error("a routine stopped on an exception");
    }
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    WaitState& w = h.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Seconds;
    // With gameTime 10.0 and seconds 2 the deadline is 12.0.
    w.deadline = clock().gameTime + static_cast<double>(seconds);
    w.frame = clock().frame;
}

void WaitForFrame::await_suspend(Routine::Handle h) const {
    WaitState& w = h.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Frame;
    w.frame = clock().frame;
}

bool WaitForLoad::await_ready() const noexcept { return !load || load->isDone(); }

void WaitForLoad::await_suspend(Routine::Handle h) const {
    WaitState& w = h.promise().wait;
    // Drops what the previous wait left, such as a predicate and its captures.
    w = {};
    w.kind = WaitState::Kind::Load;
    w.load = load;
    w.frame = clock().frame;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    WaitState& w = h.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Until;
    w.until = predicate;
    w.frame = clock().frame;
}

}  // namespace engine
