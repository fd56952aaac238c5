#include "player/ArrowHandler.h"

#include "level/MissionLinks.h"
#include "level/MissionManager.h"
#include "platform/core/Math.h"
#include "platform/kit/VehicleRig.h"
#include "platform/render/Renderer.h"

void ArrowHandler::awake() {
    instance = engine::refTo(this);
    GuidanceArrow::current = engine::Ref<engine::Component>(instance);
}

void ArrowHandler::update() {
    engine::Renderer* renderer = getComponent<engine::Renderer>();
    engine::Transform* aim = aimedAt();
    aim_ = engine::refTo(aim);
    if (!aim) {
        if (renderer) renderer->setEnabled(false);
        return;
    }
    if (renderer && !renderer->enabled()) renderer->setEnabled(true);
    transform().lookAt(aim->position(), engine::kWorldUp);
}

engine::Transform* ArrowHandler::aimedAt() {
    engine::Transform* aim = target.get();
    // The arrow rides with the player: in a vehicle, its root is the vehicle's.
    const bool inVehicle = MissionVehicle::on(&gameObject().root()) != nullptr;
    // A vehicle the arrow led to is done with once the player rides one, that one or another.
    if (aim && inVehicle && aim->root().gameObject().getComponent<engine::VehicleRig>()) {
        target.reset();
        aim = nullptr;
    }
    if (aim && aim->gameObject().activeInHierarchy()) return aim;
    // Nothing else to point at: the nearest mission on offer (none while one is under way).
    MissionManager* zone = MissionManager::nearestOffering(transform().position(), inVehicle);
    return zone ? &zone->transform() : nullptr;
}
