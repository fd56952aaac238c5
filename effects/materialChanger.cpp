#include "effects/materialChanger.h"

#include "platform/render/MeshRenderer.h"

void materialChanger::onEnable() {
    if (engine::Transform* place = objectPosition.get()) {
        transform().setPosition(place->position());
        transform().setRotation(place->rotation());
    }
    invoke("fade", delay);
}

void materialChanger::fade() {
    // An object with no normal look has nothing to blink back to: it keeps what it shows.
    if (!origional.empty()) setRendererMaterials(FadeMaterial);
    invoke("origionalFun", delay);
}

void materialChanger::origionalFun() {
    setRendererMaterials(origional);
    invoke("fade", delay);
}

void materialChanger::setRendererMaterials(const std::vector<engine::MaterialName>& list) {
    if (engine::MeshRenderer* renderer = getComponent<engine::MeshRenderer>()) renderer->setMaterials(list);
}
