// Test components that record what the runtime does to them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace engine::test {

// One list for the whole process, shared by the files that include this header; events outlive a
// test, so clear it before counting.
inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class Recorder : public Component {
public:
    std::string label = "r";
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> list;
    int updates = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    // Counts without noting, so that running frames does not fill the event list.
    void update() override { ++updates; }
    void onDestroy() override { note("destroy"); }

    void Ping() { note("ping@" + std::to_string(Time::frameCount())); }
    void OnDead() { note("dead"); }
    // The body does not run until the routine is started. After the wait it still writes the label
    // of the object it was called on, whichever component hosts it.
    Routine Wait(float seconds) {
        note("wait-begin");
        co_await WaitForSeconds(seconds);
        note("wait-end@" + std::to_string(Time::frameCount()));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) co_await WaitForFrame();
        note("frames-end@" + std::to_string(Time::frameCount()));
    }
    void note(const std::string& what) { events().push_back(label + ":" + what); }
};
// Scene files and invoke reach these members by the names listed here.
REFLECT(Recorder, FIELD(label), FIELD(other), FIELD(peer), FIELD(list), FIELD(updates), OPERATION(Ping),
        OPERATION(OnDead), OPERATION(Wait), OPERATION(Frames))

// A component without the message receiver.
class Silent : public Component {
public:
    int value = 0;
};
REFLECT(Silent, FIELD(value))

inline void registerTestTypes() {
    // Has to run before loading a scene that names these types.
    TypeRegistry::instance().add<Recorder>();
    TypeRegistry::instance().add<Silent>();
}

}  // namespace engine::test
