// platform/ads/AdEvent.h — one notification of the advertising SDK, with any number of handlers.
//
// Handlers are kept with an owner key so that a component going away drops all of its
// handlers at once (AdsSdk::removeHandlers). Firing calls the handlers present when it starts,
// in the order they were added; a handler may add or remove handlers while it runs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    void add(const void* owner, Handler handler) {
        handlers_.push_back(std::make_shared<Entry>(Entry{owner, std::move(handler), true}));
    }
    void remove(const void* owner) {
        for (auto& e : handlers_)
            if (e->owner == owner) e->live = false;
        std::erase_if(handlers_, [](const auto& e) { return !e->live; });
    }
    void fire(const Args&... args) const {
        // A copy of the list: handlers added meanwhile wait for the next notification, removed
        // ones are skipped.
        const auto current = handlers_;
        for (const auto& e : current)
            if (e->live && e->handler) e->handler(args...);
    }
    size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
};

}  // namespace engine
