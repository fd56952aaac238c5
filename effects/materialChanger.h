// effects/materialChanger.h — blinks a mesh between its normal and its highlight materials:
// each enabling holds the current look for `delay` seconds, then highlight and normal take
// turns every `delay` seconds. The rhythm lives only in the pending delayed call; an enabling
// starts a new chain beside any earlier one still running.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

class materialChanger : public engine::Component {
    REFLECTED(materialChanger);

public:
    engine::Ref<engine::Transform> objectPosition;  // optional: where the object jumps on enabling
    float delay = 0.5f;
    std::vector<engine::MaterialName> origional;
    std::vector<engine::MaterialName> FadeMaterial;

    void onEnable() override;

private:
    void fade();
    void origionalFun();
    void setRendererMaterials(const std::vector<engine::MaterialName>& list);
};
REFLECT(materialChanger, FIELD(objectPosition), FIELD(delay), FIELD(origional), FIELD(FadeMaterial), OPERATION(fade),
        OPERATION(origionalFun))
