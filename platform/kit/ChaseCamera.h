// platform/kit/ChaseCamera.h — the camera of the driven vehicle. It trails `target` (the
// vehicle's root) at `distance` behind and `height` above, turning with the vehicle's heading,
// and looks at the vehicle tilted down by `Angle` degrees. `cameraSwitchView` holds the
// vehicle's extra view points (bonnet, cabin...): SwitchView steps through the trailing view and
// then each of them.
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

    // 0 = trailing view, n = the n-th of cameraSwitchView.
    int view() const { return view_; }
    void SwitchView();

    void onEnable() override;
    void lateUpdate() override;
    void snap();

private:
    void place(float blend);

    int view_ = 0;
};
REFLECT(ChaseCamera, FIELD(target), FIELD(distance), FIELD(height), FIELD(Angle), FIELD(cameraSwitchView),
        FIELD(followSpeed), FIELD(view_), OPERATION(SwitchView), OPERATION(snap))

}  // namespace engine
