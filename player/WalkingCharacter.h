// player/WalkingCharacter.h — the walking player's movement with the game's footsteps.
#pragma once

#include "platform/core/Component.h"

class WalkingCharacter : public engine::Component {};
REFLECT(WalkingCharacter)
