// level/ObjectiveZone.h — a level objective's marker volume, reached by the player on foot or
// at the wheel of the vehicle the player drives.
//
//   { "type": "ObjectiveZone", "onReached": [{ "target": "Director", "call": "GameManager.UpdateObjective" }] }
// The player's own collider is switched off while seated, so a volume filtered on the player's
// tag alone could only be reached on foot: here the vehicle counts too, while its driver is the
// player (traffic and parked vehicles passing through do not). `onReached` runs once.
// Needs a trigger collider on the same object.
#pragma once

#include <vector>

#include "platform/core/CallBinding.h"
#include "platform/core/Component.h"

namespace engine {
class Collider;
}

class ObjectiveZone : public engine::Component {
    REFLECTED(ObjectiveZone);

public:
    std::vector<engine::CallBinding> onReached;

    // Whether `other` is the walking player or part of the vehicle the player drives.
    static bool isPlayer(engine::Collider& other);

    void onTriggerEnter(engine::Collider& other) override;

    bool reached() const { return reached_; }

private:
    bool reached_ = false;
};
REFLECT(ObjectiveZone, FIELD(onReached))
