#include "platform/kit/JunctionSignals.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/kit/PathNode.h"

namespace engine {

std::vector<std::pair<PathNode*, int>> JunctionSignals::linesByTurn() const {
    // Flow k (0 first, 1 second) is turn k; split, each line is a turn of its own.
    std::vector<std::pair<PathNode*, int>> lines;
    auto add = [&](PathNode* line, int flow) {
        if (line) lines.emplace_back(line, splitFlows ? static_cast<int>(lines.size()) : flow);
    };
    if (!firstFlow.empty() || !secondFlow.empty()) {
        for (const auto& line : firstFlow) add(line.get(), 0);
        for (const auto& line : secondFlow) add(line.get(), 1);
        return lines;
    }
    Junction* j = junction.get();
    if (!j) return lines;
    // Exits 1 and 3 make the first flow, 2 and 4 the second.
    for (const int exit : {1, 3, 2, 4}) {
        if (exit > std::min(j->ways, 4)) continue;
        if (Transform* node = j->way(exit)) add(node->getComponent<PathNode>(), exit % 2 == 1 ? 0 : 1);
    }
    return lines;
}

int JunctionSignals::turns() const {
    if (!splitFlows) return 2;
    // Counted once the scene is wired (start); before that, counted now.
    return splitTurns_ > 0 ? splitTurns_ : std::max(static_cast<int>(linesByTurn().size()), 1);
}

float JunctionSignals::cycleLength() const {
    return static_cast<float>(turns()) * (std::max(goTime, 0.0f) + std::max(waitTime, 0.0f) + std::max(clearTime, 0.0f));
}

int JunctionSignals::phaseAt(float t) const {
    const float lengths[3] = {std::max(goTime, 0.0f), std::max(waitTime, 0.0f), std::max(clearTime, 0.0f)};
    const int n = turns();
    for (int turn = 0; turn < n; ++turn)
        for (int i = 0; i < 3; ++i) {
            if (t < lengths[i]) return turn * 3 + i;
            t -= lengths[i];
        }
    return n * 3 - 1;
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
    splitTurns_ = std::max(static_cast<int>(linesByTurn().size()), 1);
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
    // A line's light is its turn's: Go, then Wait, then Stop; every other turn's line stands at Stop.
    const int turn = phase_ / 3;
    for (const auto& [line, lineTurn] : linesByTurn())
        line->trafficMode = lineTurn != turn ? TrafficMode::Stop : modeFor(true, phase_ % 3);
}

}  // namespace engine
