// platform/shatter/ShatterFragment.h — one flying piece of a shattered object.
//
// A fragment is a small dynamic box (Rigidbody, BoxCollider, MeshRenderer) made by the
// Shatterer. It shrinks to nothing over the last `fadeTime` seconds of its `lifetime` and is
// destroyed when that runs out (the world's delayed destruction, so it goes even if this
// component is switched off). Only the drawn box shrinks: the collider keeps its size, so a
// piece lying on the road does not sink into it while it fades.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class ShatterFragment : public Component {
    REFLECTED(ShatterFragment);

public:
    float lifetime = 3.0f;
    float fadeTime = 1.0f;

    float age() const { return age_; }
    // Drawn size now as a share of the full size: 1 until the fade starts, then down to 0.
    float visibleShare() const;

    // Set by the Shatterer when it makes the piece.
    void begin(const Vec3& fullSize, float life, float fade);

    void update() override;

private:
    Vec3 fullSize_{1.0f};
    float age_ = 0.0f;
};
REFLECT(ShatterFragment, FIELD(lifetime), FIELD(fadeTime), READONLY(age, age))

}  // namespace engine
