/*
 * Keeps an ordered list of launcher objects and passes fire requests to one of them. Requests go
 * through shootWith to WeaponLauncher::Shoot, so a bad index or an empty slot simply fires
 * nothing. isfire carries the trigger from frame to frame: FireTrue and FireFalse set it, update
 * reads it.
 */
#include "platform/weapons/WeaponRack.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

namespace engine {

GameObject* WeaponRack::launcher(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= WeaponLists.size()) return nullptr;
    return WeaponLists[static_cast<size_t>(index)].get();
}

WeaponLauncher* WeaponRack::launcherComponent(int index) const {
    GameObject* o = launcher(index);
    return o ? o->getComponent<WeaponLauncher>() : nullptr;
}

void WeaponRack::ShowWeapon(int index) {
    // Only visibility changes here; CurrentWeapon keeps its value.
    for (size_t i = 0; i < WeaponLists.size(); ++i)
        if (GameObject* o = WeaponLists[i].get()) o->setActive(static_cast<int>(i) == index);
}

void WeaponRack::HideWeapons() { ShowWeapon(-1); }

void WeaponRack::shootWith(int index) {
    if (WeaponLauncher* gun = launcherComponent(index)) gun->Shoot();
}

void WeaponRack::LaunchWeapon(int index) {
    // Stored even when out of range, so a held trigger then fires nothing rather than the previous
    // gun.
    CurrentWeapon = index;
    shootWith(index);
}

void WeaponRack::FireTrue() {
    if (Animator* a = anim.get()) {
        a->setBool("Fire", true);
        a->setBool("FireIdle", false);
    }
    isfire = true;
}

void WeaponRack::FireFalse() {
    if (Animator* a = anim.get()) {
        a->setBool("Fire", false);
        a->setBool("FireIdle", true);
    }
    isfire = false;
}

void WeaponRack::update() {
    if (isfire) shootWith(CurrentWeapon);
}

}  // namespace engine
