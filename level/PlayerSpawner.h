// level/PlayerSpawner.h — starts a play scene: shows the vehicle chosen in the showroom, puts
// the walking player at a randomly chosen start point, parks the vehicle beside the player,
// places the camera rig behind, points the guidance arrow at the vehicle and covers the first
// seconds with a fade panel. The scene holds every selectable vehicle, hidden; only the chosen
// one is shown.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PlayerSpawner : public engine::Component {
    REFLECTED(PlayerSpawner);

public:
    // The spawner of the current scene, set at start-up; the HUD reaches `fadeinPanel` through it.
    static inline engine::Ref<PlayerSpawner> instance;

    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> cam;
    // One vehicle per showroom index, in showroom order.
    std::vector<engine::Ref<engine::GameObject>> car;
    std::vector<engine::Ref<engine::GameObject>> spawnposition;

private:
    int randomNumber = 0;

public:
    engine::Ref<engine::GameObject> fadeinPanel;

private:
    int car_selected_is = 0;

public:
    // The vehicle is parked this far from the player, and the camera rig placed this far, in
    // world axes whatever way the start point faces.
    static constexpr engine::Vec3 kVehicleOffset{0.0f, 0.0f, -8.0f};
    static constexpr engine::Vec3 kCameraOffset{0.0f, 2.0f, -5.0f};
    static constexpr float kFadeSeconds = 5.0f;

    void start() override;
    void Spawninig();
    void PanelOff();

    int chosenStartPoint() const { return randomNumber; }
    int selectedVehicle() const { return car_selected_is; }
};
REFLECT(PlayerSpawner, FIELD(player), FIELD(cam), FIELD(car), FIELD(spawnposition), FIELD(randomNumber),
        FIELD(fadeinPanel), FIELD(car_selected_is), OPERATION(Spawninig), OPERATION(PanelOff))
