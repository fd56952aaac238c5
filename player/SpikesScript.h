// player/SpikesScript.h — the spike strip of a vehicle: what it runs into breaks.
//
// A barrier tagged "Spike" (and a concrete barrier tagged "Spike2" while `chker` holds) is a
// mission target: it is replaced by the pieces of its shattered template, counted, and the
// guidance arrow moves on to the next barrier of its chain (NextTargetCehcker). These react to
// any vehicle carrying this component, whoever drives it. A "Bush" breaks only under the
// vehicle the player drives, and counts for nothing.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

class SpikesScript : public engine::Component {
    REFLECTED(SpikesScript);

public:
    static constexpr const char* kSpikeTag = "Spike";
    static constexpr const char* kConcreteTag = "Spike2";
    static constexpr const char* kBushTag = "Bush";

    engine::Ref<engine::GameObject> barrier;          // template of a smashed "Spike"
    engine::Ref<engine::GameObject> concreteBarrier;  // template of a smashed "Spike2"
    engine::Ref<engine::GameObject> bushes;           // template of a smashed "Bush"
    engine::AudioClip spikehit;

private:
    engine::Ref<engine::AudioSource> asource;

public:
    bool chker = true;

    void awake() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void smashBarrier(engine::GameObject& obstacle, engine::GameObject* model);
    void smashBush(engine::GameObject& bush);
    void playHit();
};
REFLECT(SpikesScript, FIELD(barrier), FIELD(concreteBarrier), FIELD(bushes), FIELD(spikehit), FIELD(asource),
        FIELD(chker))
