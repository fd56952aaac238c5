/*
 * Drives coroutine routines and delayed calls from one pass per frame, runDue. Routines enter
 * through start, which already runs them to their first wait; calls enter through invoke and stay
 * queued until due. Every resumption goes through resume, and every coroutine is destroyed in
 * finish, which only marks its entry done. The entries themselves leave the list later, in collect
 * or clear. Each entry holds its host twice: a raw address for matching in stop and cancel, and a
 * weak pointer that tells whether the host still lives.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::start(Component& host, std::string name, Routine routine) {
    auto r = std::make_unique<Running>();
    r->host = host.weak_from_this();
    r->hostId = &host;
    r->name = std::move(name);
    // The entry takes over the coroutine here, so from now on finish has to destroy it.
    r->handle = routine.release();
    // Refers to the heap object, not the vector slot: the routine may start others while it runs,
    // and the vector may then reallocate.
    Running& ref = *r;
    routines_.push_back(std::move(r));
    resume(ref);  // synchronously up to the first wait
}

void Scheduler::resume(Running& r) {
    if (r.done) return;
    // A coroutine must not be destroyed while it executes. The flag makes stop and stopAll leave a
    // request instead, which is honoured below once control is back here.
    r.resuming = true;
    r.handle.resume();
    r.resuming = false;
    if (r.handle.done() || r.stopRequested) finish(r);
}

void Scheduler::finish(Running& r) {
    if (r.done) return;
    // Set before destroy, because destroying runs the destructors of the coroutine's locals; a
    // stop made from one of them then skips this entry.
    r.done = true;
    if (r.handle) r.handle.destroy();
    r.handle = {};
}

// Needs an entry that is not done, since finish clears the handle read here.
bool Scheduler::ready(const Running& r) const {
    const WaitState& w = r.handle.promise().wait;
    if (clock_.frame <= w.frame) return false;  // never in the frame the wait was made
    switch (w.kind) {
        case WaitState::Kind::Seconds: return clock_.gameTime + kTimeEpsilon >= w.deadline;
        case WaitState::Kind::Frame: return true;
        // A missing load, like an empty condition below, counts as over, so the routine is not
        // left waiting forever.
        case WaitState::Kind::Load: return !w.load || w.load->isDone();
        case WaitState::Kind::Until: return !w.until || w.until();
        case WaitState::Kind::None: return true;
    }
    return true;
}

// Stops every routine of that name on the host, not just the first; several may run under one
// name.
void Scheduler::stop(const Component& host, std::string_view name) {
    for (auto& r : routines_) {
        if (r->done || r->hostId != &host || r->name != name) continue;
        if (r->resuming) {
            r->stopRequested = true;  // it stops at its next wait
        } else {
            finish(*r);
        }
    }
}

void Scheduler::stopAll(const Component& host) {
    for (auto& r : routines_) {
        if (r->done || r->hostId != &host) continue;
        if (r->resuming) {
            r->stopRequested = true;
        } else {
            finish(*r);
        }
    }
}

// Finished entries stay in the list until collect, so the size of the list would count too many.
size_t Scheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->done; }));
}

size_t Scheduler::runningCount(const Component& host, std::string_view name) const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [&](auto& r) {
        return !r->done && r->hostId == &host && r->name == name;
    }));
}

void Scheduler::invoke(Component& target, std::string operation, float seconds) {
    Call c;
    c.target = target.weak_from_this();
    c.targetId = &target;
    c.operation = std::move(operation);
    // At game time 2.0, a delay of 0.5 is due at 2.5. A negative delay is due at 2.0, yet the
    // recorded frame still holds it back until a later frame.
    c.due = clock_.gameTime + std::max(0.0f, seconds);
    c.frame = clock_.frame;
    c.sequence = sequence_++;
    calls_.push_back(std::move(c));
}

void Scheduler::cancel(const Component& target) {
    std::erase_if(calls_, [&](const Call& c) { return c.targetId == &target; });
}

void Scheduler::cancel(const Component& target, std::string_view operation) {
    std::erase_if(calls_, [&](const Call& c) { return c.targetId == &target && c.operation == operation; });
}

void Scheduler::runDue() {
    // Delayed calls, earliest first; a call may schedule or cancel others.
    for (;;) {
        // The search starts afresh after each call, since the operation may have changed the list
        // and invalidated iterators. Calls it adds carry the current frame and are passed over, so
        // the loop ends.
        auto best = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->frame >= clock_.frame || it->due > clock_.gameTime + kTimeEpsilon) continue;
            if (best == calls_.end() || it->due < best->due || (it->due == best->due && it->sequence < best->sequence))
                best = it;
        }
        if (best == calls_.end()) break;
        // Moved out and erased before it runs, so the operation can schedule or cancel without
        // touching the call in hand.
        Call call = std::move(*best);
        calls_.erase(best);
        std::shared_ptr<Component> target = call.target.lock();
        if (!target || target->isDestroyed()) continue;
        const OperationInfo* op = target->typeInfo().operation(call.operation, 0);
        if (!op) {
            log::warnOnce("invoke:" + target->typeName() + "." + call.operation,
                          "delayed call of unknown operation " + target->typeName() + "." + call.operation);
            continue;
        }
        std::vector<std::string> errors;
        LoadContext ctx;
        ctx.file = "delayed call";
        ctx.where = target->typeName() + "." + call.operation;
        ctx.errors = &errors;
        op->invoke(*target, {}, ctx);
        for (const auto& e : errors) log::error(e);
    }

    // Routines in start order; those started during this pass wait for the next frame.
    const size_t count = routines_.size();
    // Indexed, because a resumed routine may start another and so append to the vector.
    for (size_t i = 0; i < count; ++i) {
        Running& r = *routines_[i];
        if (r.done) continue;
        std::shared_ptr<Component> host = r.host.lock();
        if (!host || host->isDestroyed()) {
            // Ended without being resumed: its body may still refer to the host.
            finish(r);
            continue;
        }
        if (ready(r)) resume(r);
    }
}

void Scheduler::collect() {
    for (auto& r : routines_) {
        if (r->done) continue;
        std::shared_ptr<Component> host = r->host.lock();
        if (!host || host->isDestroyed()) finish(*r);
    }
    std::erase_if(routines_, [](const std::unique_ptr<Running>& r) { return r->done && !r->resuming; });
    std::erase_if(calls_, [](const Call& c) {
        std::shared_ptr<Component> t = c.target.lock();
        return !t || t->isDestroyed();
    });
}

// A routine that is executing at this moment keeps its entry and its coroutine; the delayed calls
// all go.
void Scheduler::clear() {
    for (auto& r : routines_)
        if (!r->resuming) finish(*r);
    std::erase_if(routines_, [](const std::unique_ptr<Running>& r) { return r->done; });
    calls_.clear();
}

}  // namespace engine
