#include "player/ArrowHandler.h"

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

void ArrowHandler::awake() {
    instance = engine::refTo(this);
    GuidanceArrow::current = engine::Ref<engine::Component>(instance);
}

void ArrowHandler::update() {
    engine::Renderer* renderer = getComponent<engine::Renderer>();
    engine::Transform* aim = target.get();
    if (!aim) {
        if (renderer) renderer->setEnabled(false);
        return;
    }
    if (renderer && !renderer->enabled()) renderer->setEnabled(true);
    transform().lookAt(aim->position(), engine::kWorldUp);
}
