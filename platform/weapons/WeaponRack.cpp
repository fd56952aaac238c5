#include "platform/weapons/WeaponRack.h"

#include "platform/anim/Animator.h"

namespace engine {

GameObject* WeaponRack::launcher(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= WeaponLists.size()) return nullptr;
    return WeaponLists[static_cast<size_t>(index)].get();
}

void WeaponRack::ShowWeapon(int index) {
    for (size_t i = 0; i < WeaponLists.size(); ++i)
        if (GameObject* o = WeaponLists[i].get()) o->setActive(static_cast<int>(i) == index);
}

void WeaponRack::HideWeapons() { ShowWeapon(-1); }

void WeaponRack::LaunchWeapon(int index) { CurrentWeapon = index; }

}  // namespace engine
