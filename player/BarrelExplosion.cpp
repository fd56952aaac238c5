/*
 * Acts on the object that was hit, not on this component's own: sound and effect are spawned apart
 * from it, while the object itself stays, blackened and pushed, until its delayed removal.
 */
#include "player/BarrelExplosion.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

using namespace engine;

namespace {
constexpr float kBlast = 600.0f;
constexpr float kBlastRadius = 5.0f;
constexpr float kBlastUpwards = 10.0f;
// Seconds, shared by the effect copy and the barrel so that both go together.
constexpr float kRemoveAfter = 5.0f;
}  // namespace

// Not wired to the collision event: see the header.
void BarrelExplosion::OnCollisionEnter(const Collision& collision) {
    GameObject* barrel = collision.gameObject;
    // The null test must come first, as the tag is read through the same pointer.
    if (!barrel || barrel->tag != kExplodeTag) return;
    if (auto* animator = barrel->getComponent<Animator>()) animator->setEnabled(false);
    World& world = *barrel->world();
    playClipAt(world, soundclip, barrel->transform().position());  // the blast outlives the drum
    if (GameObject* model = explosionParticle.get())
        if (GameObject* effect = world.instantiate(*model, barrel->transform().position(), barrel->transform().rotation())) {
            effect->setActive(true);
            world.destroy(*effect, kRemoveAfter);
        }
    if (auto* renderer = barrel->getComponent<Renderer>()) renderer->setColor(Color::black());
    // Only this body is pushed; neighbours within the radius are not.
    if (auto* body = barrel->getComponent<Rigidbody>())
        body->addExplosionForce(kBlast, barrel->transform().position(), kBlastRadius, kBlastUpwards);
    world.destroy(*barrel, kRemoveAfter);
}
