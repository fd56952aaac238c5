/*
 * Switches off the object's renderer at start, if it has one.
 */
#include "effects/Waypoint.h"

#include "platform/render/Renderer.h"

void Waypoint::start() {
    if (engine::Renderer* renderer = getComponent<engine::Renderer>()) renderer->setEnabled(false);
}
