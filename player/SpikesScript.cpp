/*
 * Turns collisions into breakages: the struck object's tag picks the barrier or bush path, and
 * both end by switching the object off and playing the hit sound. The paths share one Shatterer,
 * so each writes Force and Radius before calling ShatterAt. HUD, shatterer, template and sound
 * source may each be absent; the object is still switched off.
 */
#include "player/SpikesScript.h"

#include "effects/NextTargetCehcker.h"
#include "level/GuidanceArrow.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Collision.h"
#include "platform/shatter/Shatterer.h"
#include "traffic/AIVehicle.h"

using namespace engine;

namespace {
constexpr float kBarrierBlow = 10.0f;  // Force and Radius of a smashed barrier
}  // namespace

void SpikesScript::awake() { asource = refTo(getComponent<AudioSource>()); }

void SpikesScript::onCollisionEnter(const Collision& collision) {
    GameObject* obstacle = collision.gameObject;
    // Smashed by an earlier contact of the same step: it is gone already.
    if (!obstacle || !obstacle->activeInHierarchy()) return;
    if (obstacle->tag == kSpikeTag) return smashBarrier(*obstacle, barrier.get());
    // While chker is false, a concrete barrier matches no branch and stays standing.
    if (obstacle->tag == kConcreteTag && chker) return smashBarrier(*obstacle, concreteBarrier.get());
    if (obstacle->tag == kBushTag) {
        const AIVehicle* driver = getComponent<AIVehicle>();
        if (driver && driver->vehicleStatus == VehicleStatus::Player) smashBush(*obstacle);
    }
}

void SpikesScript::smashBarrier(GameObject& obstacle, GameObject* model) {
    UIManager* hud = UIManager::instance.get();
    // The last barrier of a chain has no next target, so the arrow is left alone.
    if (auto* link = obstacle.getComponent<NextTargetCehcker>())
        if (GameObject* next = link->nextTarget.get()) {
            next->setActive(true);
            GuidanceArrow::pointAt(&next->transform());
        }
    Shatterer* shatterer = Shatterer::instance.get();
    if (shatterer) {
        shatterer->Force = kBarrierBlow;
        shatterer->Radius = kBarrierBlow;
    }
    // Counting does not depend on the template or shatterer: a barrier that leaves no pieces still
    // scores.
    if (hud) {
        hud->resetPosition = refTo(&obstacle.transform());
        hud->targetAchieved += 1;
    }
    // The template breaks in the barrier's place; the barrier itself goes.
    if (model && shatterer) shatterer->ShatterAt(*model, obstacle.transform().position(), obstacle.transform().rotation());
    // This is also what keeps the count right: a further contact with the same barrier finds it
    // inactive and returns early in onCollisionEnter.
    obstacle.setActive(false);
    log::info("Collided");
    playHit();
}

void SpikesScript::smashBush(GameObject& bush) {
    log::info("Bush smashed: " + bush.name);
    Shatterer* shatterer = Shatterer::instance.get();
    if (shatterer) {
        // The pieces simply drop where the bush stood.
        shatterer->Force = 0.0f;
        shatterer->Radius = 0.0f;
    }
    bush.setActive(false);
    if (GameObject* model = bushes.get(); model && shatterer)
        shatterer->ShatterAt(*model, bush.transform().position(), identityRotation());
    playHit();
}

void SpikesScript::playHit() {
    if (AudioSource* source = asource.get()) source->playOneShot(spikehit);
}
