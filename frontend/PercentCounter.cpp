/*
 * Advances a caller-owned counter by one frame.
 */
#include "frontend/PercentCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"

void stepPercentCounter(float& current, float target, float perSecond, engine::Text* label) {
    current += perSecond * engine::Time::deltaTime();
    // A negative target counts as 0, because std::clamp needs an upper bound no lower than its
    // lower one.
    current = std::clamp(current, 0.0f, std::max(target, 0.0f));
    if (label) label->setText(std::to_string(static_cast<long long>(std::floor(current))) + "%");
}
