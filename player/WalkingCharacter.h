// player/WalkingCharacter.h — the walking player's movement with the game's footsteps.
//
// The character package moves, turns, jumps and crouches the figure; this adds the footstep
// cycle, run each time a move request updates the animator:
//   - only while not crouching;
//   - while the body moves, the cycle advances by the physics step × the move's pace (0..1),
//     so a standing character (or one walking into a wall) never advances it;
//   - when the cycle passes m_NextStep, the next one is set m_StepInterval further on, and a
//     footstep plays (footsSoundActive, grounded only): a clip drawn from 1..count-1 of
//     m_FootstepSounds becomes the source's clip, then trades places with clip 0, so the
//     same clip never sounds twice in a row.
// It also offers the mission of a zone the player walks in: "Mission1".."Mission3" as shooting
// missions fought on foot, "WalkableMission" as it is (the zones that need a vehicle are
// refused by DriveVehicle).
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/ThirdPersonCharacter.h"

class WalkingCharacter : public engine::ThirdPersonCharacter {
public:
    float m_StepInterval = 0.35f;
    bool footsSoundActive = true;
    std::vector<engine::AudioClip> m_FootstepSounds;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    engine::Ref<engine::AudioSource> m_AudioSource;  // empty: the AudioSource on this object
    // Set while the player stays in a mission zone it offers, cleared on leaving.
    bool corrotine = false;

    // Footsteps played so far.
    int footstepCount() const { return footsteps_; }

    void awake() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    void updateAnimator(const engine::Vec3& move) override;

private:
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();

    int footsteps_ = 0;
};
REFLECT(WalkingCharacter, BASE(engine::ThirdPersonCharacter), FIELD(m_StepInterval), FIELD(footsSoundActive),
        FIELD(m_FootstepSounds), FIELD(m_StepCycle), FIELD(m_NextStep), FIELD(m_AudioSource), FIELD(corrotine),
        READONLY(footstepCount, footstepCount))
