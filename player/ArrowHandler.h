// player/ArrowHandler.h — the 3D guidance arrow carried as the player's first child: it points
// at the current target (the parked vehicle, the next coin or checkpoint, the next mission
// target). Whoever has a new target sets it through GuidanceArrow (level/GuidanceArrow.h), which
// this arrow answers for its scene. A vehicle target is done with once the player rides a
// vehicle; with no target (or a hidden one) the arrow points at the nearest mission zone on
// offer, except while a mission is under way, and is invisible when there is none.
#pragma once

#include <string>

#include "level/GuidanceArrow.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

// What the arrow points at; kept for the scenes and the inspector, the game does not read it.
enum class ArrowTargetType { Car = 0, MissionCheckPoint = 1 };
ENGINE_ENUM(ArrowTargetType, {"Car", 0}, {"MissionCheckPoint", 1})

class ArrowHandler final : public engine::Component, public GuidanceArrow {
public:
    // The arrow of the current scene, set when it wakes.
    static inline engine::Ref<ArrowHandler> instance;

    engine::Ref<engine::Transform> target;
    ArrowTargetType type = ArrowTargetType::Car;

    void awake() override;
    void update() override;

    void setTarget(engine::Transform* to) override { target = engine::refTo(to); }
    void clearTarget() override { target.reset(); }
    // What the arrow pointed at in its last frame (none: it was not drawn).
    engine::Ref<engine::Transform> aim() const { return aim_; }

private:
    engine::Transform* aimedAt();

    engine::Ref<engine::Transform> aim_;
};
REFLECT(ArrowHandler, FIELD(target), FIELD(type), READONLY(aim_, aim))
