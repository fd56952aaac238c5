// player/DamageCar.h — the health of a vehicle while the player drives it.
//
// Bumping into poles and untagged scenery costs `damage` (10) a blow; the health bar glides to
// the new value over 0.5 s. At 30 and below the HUD's warning image starts blinking between
// two sprites (each blow in 21..30 starts one more chain of FadeIn/FadeOut, out of step with
// the others), at 20 and below the alert and the vehicle's smoke show, and at 0 the vehicle is
// blown into its wreck's pieces, hidden, and the level is lost 3 s later. A "powerup" trigger
// repairs it to 100 (the blinking goes on: only a new enabling starts the vehicle afresh).
//
// Only a vehicle whose AIVehicle says the player drives it is hurt (AIVehicle also keeps this
// component enabled exactly then). Health is back to 100 whenever the component becomes
// enabled. The scene's ground should be tagged "Ground": the body touching the road on a
// landing is not a crash.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"

class DamageCar : public engine::Component {
    REFLECTED(DamageCar);

public:
    static constexpr int kFullHealth = 100;
    // Tags of what hurts the vehicle, of the repair pick-up, and of the ground it drives on
    // (which does not hurt).
    static constexpr const char* kPoleTag = "Pole";
    static constexpr const char* kSceneryTag = "Untagged";
    static constexpr const char* kPowerupTag = "powerup";
    static constexpr const char* kGroundTag = "Ground";
    static constexpr float kBlinkTime = 0.5f;  // each sprite of the warning is shown this long
    static constexpr float kBarGlide = 0.5f;   // seconds the health bar takes to a new value

    int CarHealth = kFullHealth;
    engine::Ref<engine::GameObject> blastParticle;  // not read by the game
    engine::Ref<engine::GameObject> smokeParticle;  // not read by the game
    engine::Ref<engine::GameObject> smokeParticle_1;
    engine::Ref<engine::GameObject> alertPopup;
    engine::Ref<engine::GameObject> playerCarBurst;  // hidden template of the wreck
    engine::AudioClip blastSound{"explosion"};       // heard where the vehicle blows up
    engine::Ref<engine::GameObject> Okbtn_1;
    engine::Ref<engine::GameObject> Okbtn_2;
    engine::Ref<engine::Slider> playerHealthSlider;
    engine::Ref<engine::Image> changeImg;
    engine::SpriteName changeSpriteNew;
    engine::SpriteName changeSpriteOld;

    void onEnable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    int damage = 10;

    void FadeIn();
    void FadeOut();
    void fillFromHud();
    void destroyed();
};
REFLECT(DamageCar, FIELD(CarHealth), FIELD(blastParticle), FIELD(smokeParticle), FIELD(smokeParticle_1),
        FIELD(alertPopup), FIELD(playerCarBurst), FIELD(blastSound), FIELD(Okbtn_1), FIELD(Okbtn_2), FIELD(playerHealthSlider),
        FIELD(changeImg), FIELD(changeSpriteNew), FIELD(changeSpriteOld), FIELD(damage), OPERATION(FadeIn),
        OPERATION(FadeOut))
