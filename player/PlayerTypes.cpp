#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/ArrowHandler.h"
#include "player/DriveVehicle.h"
#include "player/MinimapHandler.h"
#include "player/RotateGunWithCam.h"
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
}
