/*
 * Copies the object's x and z to the icon each frame; plane height 2 and lift 1 give y 13.
 */
#include "player/MinimapHandler.h"

void MinimapHandler::update() {
    engine::GameObject* icon = mapIcon.get();
    engine::GameObject* plane = mapPlan.get();
    if (!icon || !plane) return;
    const engine::Vec3 here = transform().position();
    icon->transform().setPosition({here.x, plane->transform().position().y + kIconHeight + iconLift, here.z});
}
