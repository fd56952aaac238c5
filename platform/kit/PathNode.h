// platform/kit/PathNode.h — one node of a road path. Vehicles run from node to node: towards
// each node's `nextNode` (wayMove Right) or its `previousNode` (wayMove Left), at a lane offset
// drawn from the node's road width. A junction's signals change `trafficMode` over time; a
// vehicle stops at a node whose signal is not Go when the node's `nodeState` is the opposite of
// the vehicle's travel label ("NextPoint" stops "PreviousPoint" traffic and the other way round).
// `roadHalfWidth` is how far the kerbs stand either side of the node line on the road that leaves
// this node (0: not known); a driver's swerve keeps the vehicle clear of them.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"

namespace engine {

class PathNode : public Component {
public:
    Ref<Transform> previousNode;
    Ref<Transform> nextNode;
    float widthDistance = 5.0f;
    TrafficMode trafficMode = TrafficMode::Go;
    std::string nodeState;      // "NextPoint" or "PreviousPoint"
    std::string mode = "OneWay";  // "OneWay", "TwoWay", or "OnWay" as a junction writes it
    float roadHalfWidth = 0.0f;   // node line to either kerb; 0 = not known
};
REFLECT(PathNode, FIELD(previousNode), FIELD(nextNode), FIELD(widthDistance), FIELD(trafficMode), FIELD(nodeState),
        FIELD(mode), FIELD(roadHalfWidth))

}  // namespace engine
