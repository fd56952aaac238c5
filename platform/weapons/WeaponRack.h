// platform/weapons/WeaponRack.h — the launchers a vehicle (or the player's gun) carries.
//
// `WeaponLists` holds the launcher objects in order, each with its WeaponLauncher;
// `CurrentWeapon` is the one in hand. Each launcher object is shown when its mission arms it.
// LaunchWeapon(index) takes that launcher in hand and asks it for one shot (its own fire rate,
// ammunition and projectile decide whether one leaves); an index outside the list (a mission
// without a weapon has a negative number) fires nothing. FireTrue/FireFalse hold and let go of
// the rack's own trigger: while held, every frame asks the launcher in hand for a shot.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/weapons/WeaponLauncher.h"

namespace engine {

class WeaponRack : public Component {
public:
    std::vector<Ref<GameObject>> WeaponLists;
    int CurrentWeapon = 0;
    Ref<Animator> anim;  // may be empty
    bool isfire = false;

    // The launcher object at `index`, or nullptr when the index is outside the list or the slot
    // is empty.
    GameObject* launcher(int index) const;
    // Its WeaponLauncher, or nullptr.
    WeaponLauncher* launcherComponent(int index) const;
    // Shows the launcher at `index` and hides the others (an index outside the list hides all).
    void ShowWeapon(int index);
    void HideWeapons();
    void LaunchWeapon(int index);
    void FireTrue();
    void FireFalse();

    void update() override;

private:
    // One shot of the launcher at `index`, when there is one.
    void shootWith(int index);
};
REFLECT(WeaponRack, FIELD(WeaponLists), FIELD(CurrentWeapon), FIELD(anim), FIELD(isfire), OPERATION(ShowWeapon),
        OPERATION(HideWeapons), OPERATION(LaunchWeapon), OPERATION(FireTrue), OPERATION(FireFalse))

}  // namespace engine
