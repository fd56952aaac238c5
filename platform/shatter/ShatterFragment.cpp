/*
 * Ages a piece on each update and sets its drawn box to the share of its full size still visible.
 */
#include "platform/shatter/ShatterFragment.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

void ShatterFragment::begin(const Vec3& fullSize, float life, float fade) {
    fullSize_ = fullSize;
    lifetime = life;
    fadeTime = fade;
    age_ = 0.0f;
}

float ShatterFragment::visibleShare() const {
    const float left = lifetime - age_;
    // Without a fade the piece stays whole until its time is up; this also avoids dividing by
    // zero.
    if (fadeTime <= 0.0f) return left > 0.0f ? 1.0f : 0.0f;
    // With lifetime 3 and fadeTime 1, age 2.5 gives 0.5; up to age 2 the clamp holds it at 1.
    return std::clamp(left / fadeTime, 0.0f, 1.0f);
}

void ShatterFragment::update() {
    age_ += Time::deltaTime();
    // Scaled from the stored full size, so the shrinking does not compound from frame to frame.
    if (auto* renderer = getComponent<MeshRenderer>()) renderer->mesh.size = fullSize_ * visibleShare();
}

}  // namespace engine
