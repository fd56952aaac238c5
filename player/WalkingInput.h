// player/WalkingInput.h — turns the keys or the on-screen stick into the walking move request.
#pragma once

#include "platform/core/Component.h"

class WalkingInput : public engine::Component {};
REFLECT(WalkingInput)
