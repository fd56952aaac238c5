// platform/shatter/Shatterer.h — breaks scene objects into flying fragments.
//
// One Shatterer per scene, reached through the class-wide `instance` (set when it wakes; it
// tests as absent once its scene is gone). Callers set `Force` and `Radius` before a request
// when they want another blow; a request uses whatever they last were.
//
// Shatter(object): the object is hidden, and in its place up to `Pieces` boxes fly apart. The
// pieces come from the object's drawn meshes (its own and its shown children's mesh renderers):
// the bounds of all of them, in the object's frame, are cut into a grid of near-cubic cells, and
// each cell that holds some mesh becomes a box just big enough for the mesh inside it, drawn
// with the materials of the mesh that fills most of it. Each piece is a dynamic body pushed away
// from the blow's centre (the middle of the object unless given) with `Force` newton-seconds at
// the centre, falling to nothing at `Radius` (0 lets the pieces simply drop), plus a little
// spin. Pieces live `Lifetime` seconds of game time and shrink away over the last `FadeTime`.
// ShatterAt(model, position, rotation) breaks a model (a hidden template) at that pose without
// copying or hiding it: the wrecks, barriers and bushes that the game spawns only to smash. A
// template's cut is worked out the first time it breaks and kept while the template lives (for
// that many `Pieces`): a row of ten barriers cuts the barrier once, not ten times. A template
// is not edited while the game runs; one that is breaks as it was when first broken.
//
// The number of live pieces is bounded by `MaxFragments`: when a request would go over it, the
// oldest pieces go first, so a row of smashed barriers costs a bounded frame and a bounded
// physics load. The pieces' physics bodies (the dearest part of a piece, in the request and in
// the first physics step after it) are made for at most `BodiesPerFrame` pieces a frame: the
// others are drawn at once but hang still, with their blow kept, until a later frame gives
// them theirs, oldest first. One object (a wreck, a barrier: `Pieces` 8) breaks whole at once;
// a row of ten barriers smashed in one frame flies apart over the next eight frames, one
// barrier after the other, instead of making one long frame.
//
// Layer policy: pieces are on `FragmentLayer`, which the shatterer makes pass through itself
// (pieces never pile on one another, which keeps the solver cheap) and which the traffic's
// sensing rays (layer 0 only) do not see. Pieces do meet the ground, the scenery and the
// vehicles, but each weighs only `FragmentMass` kilograms against a vehicle's tonne, so a car
// ploughs through them without being thrown; they are tagged "Fragment", which no damage or
// hazard reaction listens for.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace engine {

class Shatterer : public Component {
    REFLECTED(Shatterer);

public:
    static inline Ref<Shatterer> instance;
    static constexpr const char* kFragmentTag = "Fragment";

    float Force = 10.0f;
    float Radius = 10.0f;
    int Pieces = 8;            // pieces per shattered object, at most
    float Lifetime = 3.0f;     // seconds a piece lives
    float FadeTime = 1.0f;     // seconds it takes to shrink away at the end
    int MaxFragments = 120;    // live pieces at once, at most
    float FragmentMass = 2.0f;
    int FragmentLayer = 13;    // a layer of the pieces' own (1..31): collisions within it are turned off
    int BodiesPerFrame = 8;    // pieces given their physics body per frame, at most (below 1: 1)
    AudioClip BreakSound{"barrier-break"};  // heard where each object breaks
    static constexpr int kDefaultLayer = 13;

    // Hides `object` and breaks it into pieces; returns how many were made. A destroyed or
    // absent object, or one with no drawn mesh, is only hidden.
    int Shatter(GameObject& object);
    // Scene and script form: an object path; an absent object is no error.
    int Shatter(Ref<GameObject> object);
    // The same with the blow's centre given in world space.
    int ShatterFrom(GameObject& object, const Vec3& centre);
    // Breaks `model` as if it stood at this pose, leaving `model` itself as it is.
    int ShatterAt(GameObject& model, const Vec3& position, const Quat& rotation);

    // Pieces alive now.
    int liveFragments() const;
    // Every piece made since the scene started.
    int madeFragments() const { return made_; }
    // Pieces drawn but still waiting for their body.
    int waitingBodies() const { return static_cast<int>(waiting_.size()); }

    Shatterer();
    ~Shatterer() override;
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    // An object's pieces in the frame of its pose (without its scale), with their looks.
    struct Cut;
    // A piece's body and blow, made now or in a later frame.
    struct Blow {
        Ref<GameObject> piece;
        Vec3 size;
        Vec3 centre;
        float force, radius;
        Vec3 spin;
    };
    int breakUp(GameObject& model, const Vec3& position, const Quat& rotation, const Vec3* blowCentre, bool keepCut);
    // The kept cut of a template, cut now if it has none yet.
    const Cut& templateCut(GameObject& model, int wanted);
    void spawnPiece(const Cut& cut, size_t index, const Vec3& position, const Quat& rotation, const Vec3& blowCentre,
                    int layer);
    void makeRoom(size_t more);
    // Adds the body and collider to a switched-off piece; launch() pushes it once shown.
    void attachBody(GameObject& piece, const Blow& blow);
    void launch(GameObject& piece, const Blow& blow);
    void giveBody(const Blow& blow);
    // Whether this frame's budget of bodies has room for one more (and takes it).
    bool bodyBudget();
    // FragmentLayer, or the default one when it names no layer of its own (warned once).
    int pieceLayer();
    void prune();

    std::vector<std::unique_ptr<Cut>> cuts_;  // of the templates broken so far
    std::unique_ptr<Cut> scratch_;            // the cut of a shown object, made afresh each time
    std::deque<Ref<GameObject>> live_;  // oldest first
    std::deque<Blow> waiting_;          // pieces without their body yet, oldest first
    long long budgetFrame_ = -1;        // the frame the body count is for
    int bodiesThisFrame_ = 0;
    int made_ = 0;
    int warnedLayer_ = kDefaultLayer;  // the bad layer last warned about
    Random random_{7};  // the pieces' own spin: smashing leaves the game's random stream alone
};
REFLECT(Shatterer, FIELD(Force), FIELD(Radius), FIELD(Pieces), FIELD(Lifetime), FIELD(FadeTime), FIELD(MaxFragments),
        FIELD(FragmentMass), FIELD(FragmentLayer), FIELD(BodiesPerFrame), FIELD(BreakSound), READONLY(liveFragments, liveFragments),
        READONLY(waitingBodies, waitingBodies),
        READONLY(madeFragments, madeFragments), OPERATION_AS(Shatter, int (Self::*)(Ref<GameObject>)))

}  // namespace engine
