// platform/core/Scheduler.h — running routines and delayed calls by operation name.
//
// Both are processed once per frame, after the per-frame updates: first the delayed calls that
// are due (in order of due time, then of scheduling), then the routines whose wait is over (in
// the order they were started). Nothing scheduled or started during that pass runs in it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class Component;
struct Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();

    // Runs the routine at once up to its first wait; keeps it if it waits.
    void start(Component& host, std::string name, Routine routine);
    void stop(const Component& host, std::string_view name);
    void stopAll(const Component& host);
    size_t runningCount() const;
    size_t runningCount(const Component& host, std::string_view name) const;

    void invoke(Component& target, std::string operation, float seconds);
    void cancel(const Component& target);
    void cancel(const Component& target, std::string_view operation);
    size_t pendingCalls() const { return calls_.size(); }

    // The frame's pass: due delayed calls, then routines whose wait is over.
    void runDue();
    // Drops routines and calls of destroyed hosts (end of frame, scene unload).
    void collect();
    void clear();

private:
    struct Running {
        std::weak_ptr<Component> host;
        const Component* hostId = nullptr;
        std::string name;
        Routine::Handle handle;
        bool resuming = false;
        bool stopRequested = false;
        bool done = false;
    };
    struct Call {
        std::weak_ptr<Component> target;
        const Component* targetId = nullptr;
        std::string operation;
        double due = 0.0;
        long long frame = 0;
        unsigned long long sequence = 0;
    };

    bool ready(const Running& r) const;
    void resume(Running& r);
    void finish(Running& r);

    const Clock& clock_;
    std::vector<std::unique_ptr<Running>> routines_;
    std::vector<Call> calls_;
    unsigned long long sequence_ = 0;
};

}  // namespace engine
