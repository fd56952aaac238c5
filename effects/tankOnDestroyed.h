// effects/tankOnDestroyed.h — placed on weapon-mission tanks by the scenes; it has no behaviour
// of its own (what a destroyed tank does is the damage package's).
#pragma once

#include "platform/core/Component.h"

class tankOnDestroyed : public engine::Component {};
REFLECT(tankOnDestroyed)
