// player/ArrowHandler.h — the 3D guidance arrow carried as the player's first child: it points
// at the current target (the parked vehicle, the next coin or checkpoint, the next mission
// target). Whoever has a new target writes `target`. A vehicle target is done with once the
// player rides a vehicle; with no target (or a hidden one) the arrow points at the nearest mission
// zone on offer, except while a mission is under way, and is invisible when there is none.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

// What the arrow points at; kept for the scenes and the inspector, the game does not read it.
enum class ArrowTargetType { Car = 0, MissionCheckPoint = 1 };
ENGINE_ENUM(ArrowTargetType, {"Car", 0}, {"MissionCheckPoint", 1})

class ArrowHandler final : public engine::Component {
public:
    // The arrow of the current scene, set when it wakes.
    static inline engine::Ref<ArrowHandler> instance;

    engine::Ref<engine::Transform> target;
    ArrowTargetType type = ArrowTargetType::Car;

    void awake() override;
    void update() override;

    // What the arrow pointed at in its last frame (none: it was not drawn).
    engine::Ref<engine::Transform> aim() const { return aim_; }

    // The arrow on `root` or among its shown descendants, found by its type name: code built
    // without the player library (the level's spawner) reaches the arrow's fields through this.
    static ArrowHandler* findIn(const engine::GameObject& root) {
        for (const auto& c : root.components())
            if (!c->isDestroyed() && c->typeName() == "ArrowHandler") return static_cast<ArrowHandler*>(c.get());
        for (const auto& child : root.children()) {
            if (!child->activeSelf()) continue;
            if (ArrowHandler* found = findIn(*child)) return found;
        }
        return nullptr;
    }

private:
    engine::Transform* aimedAt();

    engine::Ref<engine::Transform> aim_;
};
REFLECT(ArrowHandler, FIELD(target), FIELD(type), READONLY(aim_, aim))
