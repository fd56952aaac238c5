// tests/platform/weapons/WeaponsFixture.h — a small range built from text: a shooter (a box
// body with a rack of launchers, its muzzles inside its own box), a target ten metres ahead,
// the ground, and the effect and round templates, in a real world with real physics.
#pragma once

#include <string>

#include "platform/app/Program.h"
#include "platform/weapons/DamageReceiver.h"
#include "platform/weapons/WeaponLauncher.h"
#include "platform/weapons/WeaponRack.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {

class WeaponsFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerAllPlatformTypes();
        DamageReceiver::deathBehaviour = nullptr;
    }
    void TearDown() override {
        DamageReceiver::deathBehaviour = nullptr;
        CoreFixture::TearDown();
    }

    // The range with the launcher's fields given as JSON members ("kind": "Ray", ...), and the
    // target's extra members. The target's box is 2 m wide, 2 m tall and `thickness` deep.
    void range(const std::string& launcher, float thickness = 1.0f, int targetLayer = 0) {
        const std::string t = std::to_string(thickness);
        load(R"([
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
          {"name": "Templates", "active": false, "children": [
            {"name": "Round", "components": [
              {"type": "Rigidbody", "mass": 0.05, "useGravity": false},
              {"type": "SphereCollider", "radius": 0.05}]},
            {"name": "Flash", "components": [{"type": "ParticleEffect", "kind": "Sparks", "burst": 6}]},
            {"name": "Spark", "components": [{"type": "ParticleEffect", "kind": "Sparks", "burst": 4}]},
            {"name": "Tracer", "components": [{"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [0.05, 0.05, 1]},
                                               "materials": ["Highlight"]}]}]},
          {"name": "Shooter", "position": [0, 1, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "BoxCollider", "size": [2, 2, 2]},
            {"type": "WeaponRack", "WeaponLists": ["Shooter/Gun"]}],
           "children": [
            {"name": "Gun", "position": [0, 0, 0.5], "components": [
              {"type": "WeaponLauncher", "muzzleFlash": "Templates/Flash", "impactEffect": "Templates/Spark",
               "projectile": "Templates/Round", "tracer": "Templates/Tracer", )" +
             launcher + R"(}]}]},
          {"name": "Target", "layer": )" + std::to_string(targetLayer) + R"(, "position": [0, 1, 10], "components": [
            {"type": "Rigidbody", "mass": 20},
            {"type": "BoxCollider", "size": [2, 2, )" + t + R"(]},
            {"type": "DamageReceiver"}],
           "children": [{"name": "Look"}]}
        ])");
        frames(2);
        log::clearCaptured();
    }

    WeaponLauncher& gun() { return component<WeaponLauncher>("Shooter/Gun"); }
    WeaponRack& rack() { return component<WeaponRack>("Shooter"); }
    DamageReceiver& target() { return component<DamageReceiver>("Target"); }
    // Shown copies of a template (spawned effects and rounds are root objects named after it).
    int copiesOf(const std::string& name) const {
        int n = 0;
        for (const auto& root : world->activeScene()->roots)
            n += root->name == name && !root->isDestroyed();
        return n;
    }
    // Frames until `done`, at most `max`; false when it never holds.
    template <class F>
    bool frameUntil(F&& done, int max = 300) {
        for (int i = 0; i < max; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace engine::test
