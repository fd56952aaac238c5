// platform/physics/scene/Collision.h — what onCollisionEnter hears: the other side of a contact.
//
// Pointers are valid during the callback; keep references (Ref) to hold on to them.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr;  // its object (tag tests go here)
    Transform* transform = nullptr;    // that object's transform
    Rigidbody* rigidbody = nullptr;    // the body it belongs to, if any
    GameObject* root = nullptr;        // root of its hierarchy
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Vec3 point{0.0f};                  // contact point, world
    Vec3 normal{0.0f};                 // unit, from the other towards the receiver
    float relativeSpeed = 0.0f;        // of the two surfaces at the contact, just before it
    float impactSpeed = 0.0f;          // its part along the normal closing the two (m/s)
};

}  // namespace engine
