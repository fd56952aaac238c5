// effects/NextTargetCehcker.h — the link of a chain of pick-ups (coins, checkpoints, barriers):
// once this one is collected or smashed, `nextTarget` is shown and becomes the arrow's target.
// Data only; the pick-up reactions read it.
#pragma once

#include "platform/core/Component.h"

class NextTargetCehcker : public engine::Component {
public:
    engine::Ref<engine::GameObject> nextTarget;
};
REFLECT(NextTargetCehcker, FIELD(nextTarget))
