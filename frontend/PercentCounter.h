// frontend/PercentCounter.h — one frame of the start-up screens' percentage display.
#pragma once

#include "platform/ui/Text.h"

// Moves `current` towards `target` by `perSecond` × the frame's duration, keeps it within
// 0..target and shows it as a whole number followed by "%" (99.9 shows as "99%").
void stepPercentCounter(float& current, float target, float perSecond, engine::Text* label);
