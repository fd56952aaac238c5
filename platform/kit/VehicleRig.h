// platform/kit/VehicleRig.h — what the car and bike rigs share: the points boarding uses, the
// chase camera setting, and the driver figure held at the seat.
//
// `driving` true: the rig holds its driver figure (if it has one) at `sitPoint`. Set false
// (the boarding sequence does so every frame while the player climbs in), the rig throws the
// figure out at `handleTrigger` the next frame as a ragdoll with a death clip drawn at random
// from `deathClips`, and destroys it `figureLifetime` (10) seconds of game time later. The rig
// lets go of the figure as it throws it: later false writes find none and do nothing, and
// `driving` true again does not bring it back.
//
// `playerAboard` is set by the game from the moment the player starts boarding until the
// player has got off and stands beside it again: the traffic spawner never takes such a
// vehicle back into its pool.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/kit/KitTypes.h"

namespace engine {

class VehicleRig : public Component {
public:
    Ref<Transform> handleTrigger;
    Ref<Transform> sitPoint;
    CameraViewSetting cameraViewSetting;
    bool driving = true;
    Ref<GameObject> driver;  // the figure held at the seat, if any
    std::vector<std::string> deathClips{"Death Fall", "Death Roll", "Death Slump"};
    float throwSpeed = 3.0f;  // metres per second, away from the vehicle and a little up
    float figureLifetime = 10.0f;

    // Throws the held figure out now (nothing when there is none).
    void ThrowOutDriver();

    bool playerAboard() const { return playerAboard_; }
    void setPlayerAboard(bool on) { playerAboard_ = on; }

    void start() override;
    void update() override;

private:
    void holdDriver();

    bool playerAboard_ = false;
};
REFLECT(VehicleRig, FIELD(handleTrigger), FIELD(sitPoint), FIELD(cameraViewSetting), FIELD(driving), FIELD(driver),
        FIELD(deathClips), FIELD(throwSpeed), FIELD(figureLifetime), READONLY(playerAboard, playerAboard), OPERATION(ThrowOutDriver))

}  // namespace engine
