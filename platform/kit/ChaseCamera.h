// platform/kit/ChaseCamera.h — the camera of the driven vehicle. It trails `target` (the
// vehicle's root) at `distance` behind and `height` above, turning with the vehicle's heading,
// and looks at the vehicle tilted down by `Angle` degrees. `cameraSwitchView` holds the
// vehicle's extra view points (bonnet, cabin...): SwitchView steps through the trailing view and
// then each of them.
// The trailing view keeps out of scenery on `collisionMask` (buildings, walls, hedges): where a
// thick ray from above the vehicle to its spot is blocked it rises over what is in the way
// (in steps up to `maxRise` degrees), and where rising does not clear it, it pulls in in front
// of it. Bodies (the vehicle itself, traffic, debris) are looked through. It never eases
// through a wall.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace engine {

class ChaseCamera : public Component {
    REFLECTED(ChaseCamera);

public:
    Ref<Transform> target;
    float distance = 6.0f;
    float height = 2.5f;
    float Angle = 10.0f;
    std::vector<Ref<Transform>> cameraSwitchView;
    float followSpeed = 5.0f;  // how quickly the trailing view swings round (per second)
    LayerMask collisionMask;     // the scenery the camera keeps out of
    float wallPadding = 0.4f;    // room kept between the camera and a wall
    float pivotHeight = 1.2f;    // above the vehicle's origin: where the rays start
    float maxRise = 60.0f;       // the highest it climbs over a wall, degrees above its spot

    // 0 = trailing view, n = the n-th of cameraSwitchView.
    int view() const { return view_; }
    void SwitchView();

    void onEnable() override;
    void lateUpdate() override;
    void snap();

private:
    void place(float blend);
    // How far from `from` along `dir` the camera may go, `want` at most (a thick ray).
    float clearance(const Vec3& from, const Vec3& dir, float want) const;

    int view_ = 0;
};
REFLECT(ChaseCamera, FIELD(target), FIELD(distance), FIELD(height), FIELD(Angle), FIELD(cameraSwitchView),
        FIELD(followSpeed), FIELD(collisionMask), FIELD(wallPadding), FIELD(pivotHeight), FIELD(maxRise), FIELD(view_), OPERATION(SwitchView), OPERATION(snap))

}  // namespace engine
