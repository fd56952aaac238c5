// level/MissionLinks.h — what the mission board asks of the two sides that take part in a
// mission: the vehicle the player drives (its driver component) and the walking player. The
// level code is built without the vehicle and player libraries; those components implement
// these views and the board finds them on the scene objects it holds.
#pragma once

#include "platform/core/Component.h"
#include "platform/weapons/WeaponRack.h"

// A vehicle that can take a mission: arms itself on acceptance, makes the refused zone deaf for
// a while, and takes off what it was armed with when the mission is closed.
class MissionVehicle {
public:
    virtual ~MissionVehicle() = default;
    virtual void AcceptMission() = 0;
    virtual void RejectMission() = 0;
    virtual void MissionCompleted() = 0;
    virtual bool drivenByPlayer() const = 0;

    // The vehicle whose driver woke last.
    static inline engine::Ref<engine::Component> latest;
    static MissionVehicle* latestVehicle() { return dynamic_cast<MissionVehicle*>(latest.get()); }

    // The vehicle view among the components of `object`, if it has one.
    static MissionVehicle* on(const engine::GameObject* object) {
        if (!object) return nullptr;
        for (const auto& c : object->components())
            if (!c->isDestroyed())
                if (auto* v = dynamic_cast<MissionVehicle*>(c.get())) return v;
        return nullptr;
    }
};

// The walking player as the board sees it.
class MissionPlayer {
public:
    virtual ~MissionPlayer() = default;
    // Refused on foot: the zone that offered stops reacting for a while.
    virtual void noMission() = 0;
    // The mission is closed: the boarded vehicle's weapon is put away.
    virtual void MissionPassed() = 0;
    // An on-foot offer or refusal is showing for the zone the player is in.
    virtual bool& offerShowing() = 0;
    // The player's weapon rack for the mission (a vehicle offer hands its own rack over when
    // the player holds none).
    virtual engine::Ref<engine::WeaponRack>& missionWeapon() = 0;
    // The root of the player's hierarchy: the vehicle the player sits in, or the player itself.
    virtual engine::GameObject& hierarchyRoot() = 0;

    // The player of the running scene, set when it wakes.
    static inline engine::Ref<engine::Component> current;
    static MissionPlayer* get() { return dynamic_cast<MissionPlayer*>(current.get()); }
};
