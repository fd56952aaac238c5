// platform/core/Transform.h — position, rotation and scale of a scene object.
//
// Every object has exactly one, its first component. Local values are relative to the parent
// object; world values compose the parents' (translation, rotation, scale; no shear).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vec3 localPosition{0.0f};
    Quat localRotation = Quat(1, 0, 0, 0);
    Vec3 localScale{1.0f};

    Transform* parent() const { return parent_; }
    Transform& root() const;

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
    Vec3 localEulerAngles() const { return toEuler(localRotation); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation = fromEuler(degrees); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kWorldUp; }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const;
    Vec3 inverseTransformDirection(const Vec3& world) const;

    // Rotates about the object's own axes by Euler degrees.
    void rotate(const Vec3& eulerDegrees);
    void lookAt(const Vec3& worldTarget, const Vec3& up = kWorldUp);

    // Re-parenting (nullptr = scene root). With keepWorldPose the object stays where it is in
    // the world; without, its local values are kept under the new parent.
    void setParent(Transform* newParent, bool keepWorldPose = true);

    // Position, rotation and scale relative to the parent, as one matrix.
    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

private:
    friend class GameObject;
    // The parent object's transform, kept by GameObject whenever the object's parent changes:
    // a walk up the hierarchy then reads transforms only, next to their local values.
    Transform* parent_ = nullptr;
};

REFLECT(Transform, FIELD(localPosition), FIELD(localScale))

}  // namespace engine
