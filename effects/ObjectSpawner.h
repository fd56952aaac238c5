// effects/ObjectSpawner.h — a marker the scenes place; it spawns nothing and has no behaviour.
#pragma once

#include "platform/core/Component.h"

class ObjectSpawner : public engine::Component {};
REFLECT(ObjectSpawner)
