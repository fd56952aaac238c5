// platform/weapons/WeaponRack.h — the launchers a vehicle (or the player's gun) carries.
//
// `WeaponLists` holds the launcher objects in order; `CurrentWeapon` is the one in hand. The
// rack's object is shown and hidden with the vehicle's weapon; each launcher object is shown
// when its mission arms it. LaunchWeapon(index) picks the launcher; an index outside the list
// (a mission without a weapon has a negative number) picks nothing. Projectiles, fire rates and
// damage come with the weapon missions.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

namespace engine {

class WeaponRack : public Component {
public:
    std::vector<Ref<GameObject>> WeaponLists;
    int CurrentWeapon = 0;
    Ref<Animator> anim;  // may be empty
    bool isfire = false;

    // The launcher at `index`, or nullptr when the index is outside the list or the slot is empty.
    GameObject* launcher(int index) const;
    // Shows the launcher at `index` and hides the others (an index outside the list hides all).
    void ShowWeapon(int index);
    void HideWeapons();
    void LaunchWeapon(int index);
};
REFLECT(WeaponRack, FIELD(WeaponLists), FIELD(CurrentWeapon), FIELD(anim), FIELD(isfire), OPERATION(ShowWeapon),
        OPERATION(HideWeapons), OPERATION(LaunchWeapon))

}  // namespace engine
