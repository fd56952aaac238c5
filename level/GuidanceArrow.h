// level/GuidanceArrow.h — the player's guidance arrow as the rest of the game sees it: point it
// at a target, or clear it. The level's spawner and mission board, the driven vehicle's coin
// chain and the mission targets all reach the arrow through this; the arrow component (built
// above them, with the player) registers itself when it wakes. A scene without an arrow has
// none, and pointing it is then nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class GuidanceArrow {
public:
    virtual ~GuidanceArrow() = default;
    // Points the arrow at `target` (nullptr: no target, the arrow is not drawn).
    virtual void setTarget(engine::Transform* target) = 0;
    virtual void clearTarget() = 0;

    // The arrow of the running scene, set when it wakes.
    static inline engine::Ref<engine::Component> current;
    static GuidanceArrow* get() { return dynamic_cast<GuidanceArrow*>(current.get()); }
    static void pointAt(engine::Transform* target) {
        if (GuidanceArrow* arrow = get()) arrow->setTarget(target);
    }
};
