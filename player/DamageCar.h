// player/DamageCar.h — the health of a vehicle while the player drives it.
//
// Running into poles and untagged scenery costs `damage` (10) a blow. A blow is one collision
// that closes on the obstacle at `kMinImpactSpeed` or more (the speed along the contact's
// normal, so scraping along a wall is no blow); the same obstacle deals no second blow while
// its contact goes on (contact events from it less than `kSameObstacleQuiet` apart), so pushing
// against a building costs one blow, not one per contact event. The health bar glides to the
// new value over 0.5 s. At 30 and below the HUD's warning image starts blinking between two
// sprites (each blow in 21..30 starts one more chain of FadeIn/FadeOut, out of step with the
// others), at 20 and below the alert and the vehicle's smoke show, and at 0 the vehicle is
// blown into its wreck's pieces, hidden, and its result follows 3 s later
// (UIManager::VehicleWrecked). A "powerup" trigger repairs it to 100 and stops the blinking, as
// a new enabling does: a full bar has no warning.
//
// Only a vehicle whose AIVehicle says the player drives it is hurt (AIVehicle also keeps this
// component enabled exactly then). Health is back to 100 whenever the component becomes
// enabled. The scene's ground should be tagged "Ground": the body touching the road on a
// landing is not a crash.
#pragma once

#include <memory>
#include <vector>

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
    // A blow closes on the obstacle at this speed or more (m/s along the contact normal, some
    // 5 km/h): a nudge while parking, a wheel touching a kerb or a push from standstill is none.
    static constexpr float kMinImpactSpeed = 1.5f;
    // Contact events from one obstacle less than this apart (seconds) are one contact going on.
    static constexpr float kSameObstacleQuiet = 0.4f;
    static constexpr float kResultDelay = 3.0f;  // seconds from the wreck to its result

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
    // Ends the warning's blinking (its chains live in pending FadeIn/FadeOut calls).
    void stopWarning();
    // Whether this contact event is a new blow: fast enough, and not a contact with the same
    // obstacle that is going on.
    bool newBlow(const engine::Collision& collision);

    // The obstacles met lately and when their last contact event came (game time).
    struct Contact {
        std::weak_ptr<engine::GameObject> obstacle;
        double lastEvent = 0.0;
    };
    std::vector<Contact> contacts_;
    // The warning blinks, and the sprite it showed before: the one it rests on again.
    bool blinking_ = false;
    engine::SpriteName restingSprite_;
};
REFLECT(DamageCar, FIELD(CarHealth), FIELD(blastParticle), FIELD(smokeParticle), FIELD(smokeParticle_1),
        FIELD(alertPopup), FIELD(playerCarBurst), FIELD(blastSound), FIELD(Okbtn_1), FIELD(Okbtn_2), FIELD(playerHealthSlider),
        FIELD(changeImg), FIELD(changeSpriteNew), FIELD(changeSpriteOld), FIELD(damage), OPERATION(FadeIn),
        OPERATION(FadeOut))
