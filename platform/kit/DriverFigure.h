// platform/kit/DriverFigure.h — the figure a vehicle's rig holds at the seat, and the ragdoll
// it becomes when it is thrown out.
//
// While seated it is only what its object shows (no physics: it must not shove the vehicle it
// sits in). goLimp() hides that and builds a ragdoll in its place from seven jointed bodies —
// torso, head, two arms, two legs — each a child object with a Rigidbody, a collider and a
// mesh, held together by limited ball joints, all starting with the given velocity. The death
// clip is played on the figure's Animator when it has one. The rig destroys the figure later.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace engine {

namespace physics {
class Joint;
}

class DriverFigure : public Component {
public:
    std::string deathClip;  // the clip it fell with (chosen by the rig)
    float mass = 70.0f;     // the whole figure's, shared among the parts
    std::vector<MaterialName> materials;  // how the ragdoll's parts are drawn

    bool isLimp() const { return limp_; }
    // The ragdoll's part objects (empty while seated).
    std::vector<GameObject*> parts() const;
    size_t jointCount() const { return joints_.size(); }

    // Becomes a ragdoll where it stands now, thrown with `velocity`.
    void goLimp(const std::string& clip, Vec3 velocity);

    void onDestroy() override;

private:
    bool limp_ = false;
    std::vector<std::weak_ptr<GameObject>> parts_;
    std::vector<physics::Joint*> joints_;
};
REFLECT(DriverFigure, FIELD(deathClip), FIELD(mass), FIELD(materials))

}  // namespace engine
