#include "platform/kit/JunctionSignals.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/kit/PathNode.h"

namespace engine {

float JunctionSignals::cycleLength() const {
    return 2.0f * (std::max(goTime, 0.0f) + std::max(waitTime, 0.0f) + std::max(clearTime, 0.0f));
}

int JunctionSignals::phaseAt(float t) const {
    const float lengths[3] = {std::max(goTime, 0.0f), std::max(waitTime, 0.0f), std::max(clearTime, 0.0f)};
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 3; ++i) {
            if (t < lengths[i]) return half * 3 + i;
            t -= lengths[i];
        }
    return SecondClear;
}

TrafficMode JunctionSignals::modeFor(bool firstFlowLine, int phase) {
    const bool firstHalf = phase <= FirstClear;
    if (firstFlowLine != firstHalf) return TrafficMode::Stop;
    switch (phase % 3) {
        case 0: return TrafficMode::Go;
        case 1: return TrafficMode::Wait;
        default: return TrafficMode::Stop;
    }
}

void JunctionSignals::start() {
    if (!junction) junction = refTo(getComponent<Junction>());
    const float length = cycleLength();
    cycleTime_ = length > 0.0f ? std::fmod(std::max(startOffset, 0.0f), length) : 0.0f;
    apply();
}

void JunctionSignals::update() {
    const float length = cycleLength();
    if (length <= 0.0f) return;  // no timing set: the lights stay as the designer left them
    cycleTime_ = std::fmod(cycleTime_ + Time::deltaTime(), length);
    apply();
}

void JunctionSignals::apply() {
    if (cycleLength() <= 0.0f) return;
    const int now = phaseAt(cycleTime_);
    if (now == phase_) return;
    phase_ = now;
    if (!firstFlow.empty() || !secondFlow.empty()) {
        for (const auto& line : firstFlow)
            if (PathNode* p = line.get()) p->trafficMode = modeFor(true, phase_);
        for (const auto& line : secondFlow)
            if (PathNode* p = line.get()) p->trafficMode = modeFor(false, phase_);
        return;
    }
    Junction* j = junction.get();
    if (!j) return;
    for (int exit = 1; exit <= std::min(j->ways, 4); ++exit) {
        Transform* node = j->way(exit);
        if (!node) continue;
        if (auto* path = node->getComponent<PathNode>()) path->trafficMode = modeFor(exit % 2 == 1, phase_);
    }
}

}  // namespace engine
