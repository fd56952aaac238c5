// platform/core/SceneGlue.h — small components that let scene data call operations at moments
// the game leaves to the scene: when the scene starts, after a delay, every frame.
#pragma once

#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/core/Component.h"

namespace engine {

// Calls its bindings once, when the scene starts (or the object is first shown).
class OnSceneStart : public Component {
public:
    std::vector<CallBinding> calls;
    void start() override { invokeAll(calls); }
};
REFLECT(OnSceneStart, FIELD(calls))

// Calls its bindings `delay` seconds of game time after it starts; again every `delay` while
// `repeat` is set.
class AfterDelay : public Component {
public:
    float delay = 1.0f;
    bool repeat = false;
    std::vector<CallBinding> calls;
    void start() override { invoke("Fire", delay); }
    void Fire() {
        invokeAll(calls);
        if (repeat) invoke("Fire", delay);
    }
};
REFLECT(AfterDelay, FIELD(delay), FIELD(repeat), FIELD(calls), OPERATION(Fire))

// Calls its bindings every frame while enabled (a per-frame scene hook).
class EveryFrame : public Component {
public:
    std::vector<CallBinding> calls;
    void update() override { invokeAll(calls); }
};
REFLECT(EveryFrame, FIELD(calls))

// Calls its bindings when the game window loses focus (the HUD's pause, where a HUD exists).
class OnFocusLost : public Component {
public:
    std::vector<CallBinding> calls;
};
REFLECT(OnFocusLost, FIELD(calls))

}  // namespace engine
