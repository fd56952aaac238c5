/*
 * Binds platform code to this game's classes. Component types go into the shared registry, while
 * the hooks let platform code reach the game's death and damage behaviour without naming
 * DamageCar. The two ControlHub callbacks are a pair: one hands out the damage component as a
 * plain Component, the other takes such a pointer's target back.
 */
#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kit/ControlHub.h"
#include "player/ArrowHandler.h"
#include "player/BarrelExplosion.h"
#include "player/DamageCar.h"
#include "player/DriveVehicle.h"
#include "player/HudControls.h"
#include "player/MinimapHandler.h"
#include "player/RotateGunWithCam.h"
#include "player/SpikesScript.h"
#include "player/Speedometer.h"
#include "player/TargetDeath.h"
#include "player/WalkingCharacter.h"
#include "player/WalkingInput.h"

void registerPlayerTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<ArrowHandler>();
    r.add<MinimapHandler>();
    r.add<DriveVehicle>();
    r.add<RotateGunWithCam>();
    r.add<WalkingCharacter>();
    r.add<WalkingInput>();
    r.add<DamageCar>();
    r.add<SpikesScript>();
    r.add<BarrelExplosion>();
    r.add<Speedometer>();
    r.add<HudControls>();

    // The game's reactions that platform parts call back into.
    TargetDeath::install();
    engine::ControlHub::damageModelOn = [](engine::GameObject& o) -> engine::Component* {
        return o.getComponent<DamageCar>();
    };
    // The cast is unchecked, so c must be a DamageCar, such as damageModelOn returns.
    engine::ControlHub::hideDamageAlertOf = [](engine::Component& c) {
        if (engine::GameObject* alert = static_cast<DamageCar&>(c).alertPopup.get()) alert->setActive(false);
    };
}
