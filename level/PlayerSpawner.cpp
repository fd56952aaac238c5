/*
 * Sets up the play scene in one pass at start: the stored vehicle index is read, checked against
 * the car list and used to show one vehicle, then the player, vehicle and camera are placed. The
 * order matters, because vehicle and camera positions derive from the player's position after the
 * move to a start point. Missing objects are skipped so that the remaining steps still run.
 */
#include "level/PlayerSpawner.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "level/GuidanceArrow.h"
#include "state/GameConstants.h"

void PlayerSpawner::start() {
    instance = engine::refTo(this);
    const int stored = GameConstants::SelectedCar();
    engine::log::info(std::to_string(stored));
    // Must be set before Spawninig, which reads the index from this field.
    car_selected_is = stored;
    Spawninig();
}

void PlayerSpawner::Spawninig() {
    engine::log::info("Spawning method");

    // A stored choice the scene has no vehicle for (a save from a build with more vehicles, a
    // hand-edited store) falls back to the first vehicle rather than leaving the player on foot
    // with nothing to board.
    const int vehicles = static_cast<int>(car.size());
    // With 4 vehicles, index 3 is kept while 4 and -1 become 0. Only the field changes here, not
    // the stored choice.
    if (vehicles > 0 && (car_selected_is < 0 || car_selected_is >= vehicles)) {
        engine::log::warn("PlayerSpawner: stored SelectedCar " + std::to_string(car_selected_is) + " is not one of the " +
                          std::to_string(vehicles) + " vehicles of " + gameObject().path() + "; vehicle 0 is used");
        car_selected_is = 0;
    }
    // Still null when the chosen slot is empty; no other vehicle is tried.
    engine::GameObject* vehicle = vehicles > 0 ? car[static_cast<size_t>(car_selected_is)].get() : nullptr;
    if (vehicles == 0) engine::log::warn("PlayerSpawner: " + gameObject().path() + " has no vehicles to show");
    if (vehicle) vehicle->setActive(true);

    if (engine::GameObject* panel = fadeinPanel.get()) panel->setActive(true);

    engine::GameObject* walker = player.get();
    if (!walker) engine::log::warn("PlayerSpawner: " + gameObject().path() + " has no player to place");
    if (spawnposition.empty()) {
        engine::log::warn("PlayerSpawner: " + gameObject().path() +
                          " has no start points; the player starts where the scene put it");
    } else {
        // The result indexes the list directly, so this relies on the upper bound being excluded:
        // 3 points give 0, 1 or 2.
        randomNumber = world().random().range(0, static_cast<int>(spawnposition.size()));
        engine::GameObject* point = spawnposition[static_cast<size_t>(randomNumber)].get();
        if (!point)
            engine::log::warn("PlayerSpawner: start point " + std::to_string(randomNumber) + " of " +
                              gameObject().path() + " is empty; the player starts where the scene put it");
        if (walker && point) {
            walker->transform().setPosition(point->transform().position());
            walker->transform().setRotation(point->transform().rotation());
        }
    }

    if (walker) {
        // Read after the move: a player at (10, 0, 20) puts the vehicle at (10, 0, 12) and the
        // camera rig at (10, 2, 15).
        const engine::Vec3 at = walker->transform().position();
        if (vehicle) vehicle->transform().setPosition(at + kVehicleOffset);
        if (vehicle) {
            // The string must match the child's name exactly as spelled; without that child or its
            // first child, the arrow is given null.
            engine::GameObject* parts = vehicle->findChild("Componets");
            engine::GameObject* aim = parts ? parts->child(0) : nullptr;
            GuidanceArrow::pointAt(aim ? &aim->transform() : nullptr);
        }
        if (engine::GameObject* rig = cam.get()) rig->transform().setPosition(at + kCameraOffset);
    }

    invoke("PanelOff", kFadeSeconds);
}

void PlayerSpawner::PanelOff() {
    if (engine::GameObject* panel = fadeinPanel.get()) panel->setActive(false);
}
