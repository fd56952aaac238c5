// effects/SelfDisable.h — lets a scene control hide the object it sits on.
#pragma once

#include "platform/core/Component.h"

class SelfDisable : public engine::Component {
public:
    void DisableObject();
};
REFLECT(SelfDisable, OPERATION(DisableObject))
