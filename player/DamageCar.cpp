#include "player/DamageCar.h"

#include <string>

#include "level/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Collision.h"
#include "platform/shatter/Shatterer.h"
#include "platform/tween/Tween.h"
#include "traffic/AIVehicle.h"

using namespace engine;

namespace {
template <class T>
void fillEmpty(Ref<T>& field, const Ref<T>& from) {
    if (!field) field = from;
}
}  // namespace

void DamageCar::fillFromHud() {
    UIManager* hud = UIManager::instance.get();
    if (!hud) return;
    fillEmpty(playerHealthSlider, hud->playerHealthSlider);
    fillEmpty(alertPopup, hud->alertPopup);
    fillEmpty(changeImg, hud->changeImg);
    // The lose panel's second child holds the two continue buttons as its third and fourth.
    GameObject* lose = hud->LoseDialouge.get();
    GameObject* buttons = lose ? lose->child(1) : nullptr;
    if (!Okbtn_1 && buttons)
        if (GameObject* b = buttons->child(2)) Okbtn_1 = Ref<GameObject>(sharedOf(*b));
    if (!Okbtn_2 && buttons)
        if (GameObject* b = buttons->child(3)) Okbtn_2 = Ref<GameObject>(sharedOf(*b));
}

void DamageCar::onEnable() {
    fillFromHud();
    CarHealth = kFullHealth;
    stopWarning();
    contacts_.clear();
    // The bar is the HUD's, shared by every vehicle: a vehicle taken over shows its own full
    // health, not what the last one had left.
    if (Slider* bar = playerHealthSlider.get()) bar->setValue(static_cast<float>(CarHealth));
    log::info("CarHealth" + std::to_string(CarHealth));
}

void DamageCar::onCollisionEnter(const Collision& collision) {
    // Blown up by an earlier contact of the same physics step: the wreck takes no more.
    if (!isActiveAndEnabled()) return;
    const GameObject* other = collision.gameObject;
    if (!other || (other->tag != kSceneryTag && other->tag != kPoleTag)) return;
    const AIVehicle* driver = getComponent<AIVehicle>();
    if (!driver || driver->vehicleStatus != VehicleStatus::Player) return;
    if (!newBlow(collision)) return;

    CarHealth -= damage;
    if (Slider* bar = playerHealthSlider.get()) Tween::sliderTo(*bar, static_cast<float>(CarHealth), kBarGlide, false);
    if (CarHealth <= 0) {
        destroyed();
    } else if (CarHealth <= 20) {
        log::info("Health is 20: " + std::to_string(CarHealth));
        show(alertPopup, true);
        show(smokeParticle_1, true);
    } else if (CarHealth <= 30) {
        // One more chain of the warning's sprites per blow in this band.
        if (Image* image = changeImg.get(); image && !blinking_) restingSprite_ = image->sprite;
        blinking_ = true;
        invoke("FadeIn", kBlinkTime);
    }
    log::info("CarDamage" + std::to_string(CarHealth));
}

bool DamageCar::newBlow(const Collision& collision) {
    const double now = Time::time();
    std::erase_if(contacts_, [&](const Contact& c) { return c.obstacle.expired() || now - c.lastEvent >= kSameObstacleQuiet; });
    std::shared_ptr<GameObject> obstacle = sharedOf(*collision.gameObject);
    for (Contact& c : contacts_)
        if (c.obstacle.lock() == obstacle) {
            // Still touching (or touching again at once): the same blow goes on.
            c.lastEvent = now;
            return false;
        }
    contacts_.push_back({obstacle, now});
    return collision.impactSpeed >= kMinImpactSpeed;
}

void DamageCar::destroyed() {
    log::info("Health is 0: " + std::to_string(CarHealth));
    show(alertPopup, false);
    // The wreck breaks where the vehicle stands, upright; the model itself stays hidden.
    const Vec3 at = transform().position();
    playClipAt(world(), blastSound, at);
    if (GameObject* wreck = playerCarBurst.get())
        if (Shatterer* shatterer = Shatterer::instance.get()) shatterer->ShatterAt(*wreck, at, identityRotation());
    gameObject().setActive(false);
    // On the HUD: a routine of this vehicle would stop with it, hidden.
    if (UIManager* hud = UIManager::instance.get()) hud->VehicleWrecked(kResultDelay);
    show(Okbtn_1, false);
    show(Okbtn_2, true);
}

void DamageCar::onTriggerEnter(Collider& other) {
    GameObject& pickup = other.gameObject();
    if (pickup.tag != kPowerupTag || CarHealth >= kFullHealth) return;
    show(smokeParticle_1, false);
    show(alertPopup, false);
    pickup.setActive(false);
    CarHealth = kFullHealth;
    stopWarning();
    // At once: writing the value also ends a glide still on its way down.
    if (Slider* bar = playerHealthSlider.get()) bar->setValue(static_cast<float>(CarHealth));
}

void DamageCar::FadeIn() {
    if (Image* image = changeImg.get()) image->sprite = changeSpriteNew;
    invoke("FadeOut", kBlinkTime);
}

void DamageCar::FadeOut() {
    if (Image* image = changeImg.get()) image->sprite = changeSpriteOld;
    invoke("FadeIn", kBlinkTime);
}

void DamageCar::stopWarning() {
    cancelInvoke("FadeIn");
    cancelInvoke("FadeOut");
    if (!blinking_) return;
    blinking_ = false;
    if (Image* image = changeImg.get()) image->sprite = restingSprite_;
}
