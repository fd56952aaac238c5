/*
 * Turns the player's first entry into the volume into one run of the onReached calls.
 */
#include "level/ObjectiveZone.h"

#include "platform/core/GameObject.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"

namespace {

bool drivenByPlayer(const engine::GameObject& object) {
    const auto* driver = object.getComponent<engine::VehicleDriverLink>();
    return driver && driver->driverStatus() == VehicleStatus::Player;
}

}  // namespace

bool ObjectiveZone::isPlayer(engine::Collider& other) {
    const engine::GameObject& hit = other.gameObject();
    if (hit.tag == "Player" || drivenByPlayer(hit)) return true;
    // A collider on a child object may carry neither the tag nor the driver link, so the object
    // holding its rigidbody is tested too.
    const engine::Rigidbody* body = other.attachedRigidbody();
    return body && (body->gameObject().tag == "Player" || drivenByPlayer(body->gameObject()));
}

void ObjectiveZone::onTriggerEnter(engine::Collider& other) {
    if (reached_ || !isPlayer(other)) return;
    // Set before the calls, so an entry they cause finds the zone already reached.
    reached_ = true;
    engine::invokeAll(onReached);
}
