/*
 * Pins a driver figure to the seat frame by frame, or turns it loose as a ragdoll. update picks
 * holdDriver or ThrowOutDriver from `driving` alone; both work on the one `driver` reference,
 * which the throw empties.
 */
#include "platform/kit/VehicleRig.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kit/DriverFigure.h"

namespace engine {

void VehicleRig::start() {
    if (driving) holdDriver();
}

void VehicleRig::update() {
    if (driving)
        holdDriver();
    else
        ThrowOutDriver();
}

void VehicleRig::holdDriver() {
    GameObject* figure = driver.get();
    Transform* seat = sitPoint.get();
    if (!figure || !seat) return;
    Transform& t = figure->transform();
    // The world pose need not survive the change of parent, as the local pose is reset just below.
    if (t.parent() != seat) t.setParent(seat, false);
    t.localPosition = Vec3(0.0f);
    t.localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void VehicleRig::ThrowOutDriver() {
    GameObject* figure = driver.get();
    driver.reset();
    if (!figure) return;
    const Transform* at = handleTrigger ? handleTrigger.get() : &transform();
    Transform& t = figure->transform();
    t.setParent(nullptr, true);
    t.setPosition(at->position());
    // Only the yaw is taken over, so the figure starts upright even if the vehicle lies on its
    // side.
    t.setRotation(fromEuler(Vec3(0.0f, yawOf(at->rotation()), 0.0f)));
    // Out through the door: away from the vehicle's middle, and up a little.
    Vec3 away = at->position() - transform().position();
    away.y = 0.0f;
    // A handle directly above or below the vehicle's origin gives no direction, and normalizing a
    // zero vector would give NaN.
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : transform().right();
    const Vec3 velocity = away * throwSpeed + Vec3(0.0f, 0.3f * throwSpeed, 0.0f);

    std::string clip;
    if (!deathClips.empty())
        clip = deathClips[static_cast<size_t>(world().random().range(0, static_cast<int>(deathClips.size())))];
    DriverFigure* ragdoll = figure->getComponent<DriverFigure>();
    if (!ragdoll) ragdoll = figure->addComponent<DriverFigure>();
    ragdoll->goLimp(clip, velocity);
    log::info(typeName() + " on " + gameObject().path() + ": driver thrown out (" + (clip.empty() ? "no clip" : clip) +
              ")");
    world().destroy(*figure, figureLifetime);
}

}  // namespace engine
