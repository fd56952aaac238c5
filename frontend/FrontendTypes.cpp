/*
 * Puts the component classes included here into the engine's shared type registry, with one add
 * call per class.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/CarGarage.h"
#include "frontend/ConsentScript.h"
#include "frontend/ControlsLayout.h"
#include "frontend/FakeLoading.h"
#include "frontend/ForSaleVehicle.h"
#include "frontend/LevelSelection.h"
#include "frontend/LiveGarage.h"
#include "frontend/MainMenu.h"
#include "frontend/SettingsPanel.h"
#include "frontend/StartNextScene.h"
#include "frontend/Vehicle.h"
#include "frontend/mainMenu.h"
#include "platform/core/TypeRegistry.h"

void registerFrontendTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    r.add<StartNextScene>();
    r.add<ConsentScript>();
    r.add<FakeLoading>();
    r.add<Vehicle>();
    r.add<CarGarage>();
    r.add<MainMenu>();
    r.add<LevelSelection>();
    // Differs from MainMenu above only in the case of its first letter; C++ treats them as two
    // separate types, so each needs its own call.
    r.add<mainMenu>();
    r.add<LiveGarage>();
    r.add<ForSaleVehicle>();
    r.add<ControlsLayout>();
    r.add<SettingsPanel>();
}
