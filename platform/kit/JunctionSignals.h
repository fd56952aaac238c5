// platform/kit/JunctionSignals.h — the lights of one junction. Its stop lines (path nodes just
// before the junction) form two crossing flows that take turns: one flow Go while the other
// stands at Stop, then the going flow shows Wait for a while, then every light shows Stop so
// the junction clears, then the other flow goes. A light is the `trafficMode` of its path node;
// vehicles arriving there stop while it is not Go.
//
// The designer lists each flow's stop lines; with both lists empty the junction's exits make
// the flows: exits 1 and 3 (facing each other) against exits 2 and 4. A one-way road that only
// arrives at the junction is no exit, so its stop line is listed by hand.
// With `splitFlows` every stop line takes a turn of its own (the first flow's lines in order,
// then the second's), each with its Go, Wait and all-Stop: nothing that turns across the road
// meets the oncoming traffic inside the junction, at the price of longer waits.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/kit/Junction.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/PathNode.h"

namespace engine {

class JunctionSignals : public Component {
    REFLECTED(JunctionSignals);

public:
    Ref<Junction> junction;  // empty: the Junction on this object
    float goTime = 10.0f;    // seconds of Go for a flow
    float waitTime = 3.0f;   // seconds of Wait that follow a flow's Go
    float clearTime = 1.0f;  // seconds of Stop everywhere before the other flow goes
    float startOffset = 0.0f;  // seconds into the cycle at scene start, so neighbours differ
    std::vector<Ref<PathNode>> firstFlow;   // stop lines of the flow that goes first
    std::vector<Ref<PathNode>> secondFlow;  // stop lines of the crossing flow
    bool splitFlows = false;  // every stop line goes alone, not with the line facing it

    // The phases of two flows; with split flows turn k's phases are 3k, 3k+1 and 3k+2.
    enum Phase { FirstGo, FirstWait, FirstClear, SecondGo, SecondWait, SecondClear };
    int phase() const { return phase_; }
    int turns() const;  // how many take turns: 2 flows, or every stop line when split
    float cycleLength() const;
    // The light of a stop line of the first or the second flow in a phase.
    static TrafficMode modeFor(bool firstFlowLine, int phase);

    void start() override;
    void update() override;

private:
    void apply();
    int phaseAt(float cycleTime) const;
    // The stop lines in the order they take their turns, each with its turn.
    std::vector<std::pair<PathNode*, int>> linesByTurn() const;

    float cycleTime_ = 0.0f;
    int phase_ = -1;
    int splitTurns_ = 0;  // stop lines counted at start
};
REFLECT(JunctionSignals, FIELD(junction), FIELD(goTime), FIELD(waitTime), FIELD(clearTime), FIELD(startOffset),
        FIELD(firstFlow), FIELD(secondFlow), FIELD(splitFlows), FIELD(cycleTime_), FIELD(phase_))

}  // namespace engine
