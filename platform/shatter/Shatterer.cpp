#include "platform/shatter/Shatterer.h"

#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/shatter/ShatterFragment.h"

namespace engine {
namespace {

constexpr float kThinnest = 0.05f;      // no piece is thinner than this (a plane still breaks)
constexpr float kUpwards = 1.0f;        // the blow comes from this far below its centre: pieces jump
constexpr float kSpin = 4.0f;           // radians per second, at most, about each axis
constexpr int kMostPieces = 64;         // per object, whatever the designer asks

struct Box {
    Vec3 lo{0.0f}, hi{0.0f};
    bool empty() const { return hi.x < lo.x || hi.y < lo.y || hi.z < lo.z; }
    Vec3 size() const { return hi - lo; }
    // Thin meshes (planes, flat rings) still count: each side at least kThinnest.
    float volume() const {
        const Vec3 s = glm::max(size(), Vec3(kThinnest));
        return s.x * s.y * s.z;
    }
    void add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void add(const Box& b) {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    static Box none() { return {Vec3(1e30f), Vec3(-1e30f)}; }
    static Box overlap(const Box& a, const Box& b) { return {glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)}; }
};

struct Part {
    Box box;  // in the cutting frame
    const MeshRenderer* renderer;
};

// The drawn meshes of `object` and of its shown descendants (the object's own flag is not
// asked: a hidden template breaks as it would look when shown).
void collectParts(const GameObject& object, const glm::mat4& toFrame, std::vector<Part>& out, bool isRoot) {
    if (object.isDestroyed() || (!isRoot && !object.activeSelf())) return;
    for (const auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
        if (!r || r->materials.empty()) continue;
        const Vec3 h = r->localHalfExtents();
        const glm::mat4 m = toFrame * object.transform().localToWorld();
        Box box = Box::none();
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z};
            box.add(Vec3(m * glm::vec4(corner, 1.0f)));
        }
        out.push_back({box, r});
    }
    for (const auto& child : object.children()) collectParts(*child, toFrame, out, false);
}

// Cells per axis for about `pieces` near-cubic cells over `size`: the longest cell is halved
// (well, cut once more) while the count allows it.
std::array<int, 3> gridFor(const Vec3& size, int pieces) {
    std::array<int, 3> n{1, 1, 1};
    for (;;) {
        int axis = 0;
        float longest = -1.0f;
        for (int i = 0; i < 3; ++i) {
            const float cell = size[i] / static_cast<float>(n[i]);
            if (cell > longest) longest = cell, axis = i;
        }
        if (longest <= kThinnest) break;
        const int total = n[0] * n[1] * n[2];
        if (total / n[axis] * (n[axis] + 1) > pieces) break;
        ++n[axis];
    }
    return n;
}

}  // namespace

void Shatterer::awake() {
    instance = refTo(this);
    // Set now, while the scene loads: set at the first smash, it has the physics re-enter every
    // body of the city to re-filter their pairs, in the middle of the game.
    Physics::setLayersCollide(world(), pieceLayer(), pieceLayer(), false);
}

void Shatterer::onDestroy() {
    if (instance.get() == this) instance.reset();
}

int Shatterer::Shatter(GameObject& object) { return Shatter(Ref<GameObject>(sharedOf(object))); }

int Shatterer::Shatter(Ref<GameObject> object) {
    GameObject* o = object.get();
    if (!o) return 0;
    const int made = breakUp(*o, o->transform().position(), o->transform().rotation(), nullptr, false);
    o->setActive(false);
    return made;
}

int Shatterer::ShatterFrom(GameObject& object, const Vec3& centre) {
    if (object.isDestroyed()) return 0;
    const int made = breakUp(object, object.transform().position(), object.transform().rotation(), &centre, false);
    object.setActive(false);
    return made;
}

int Shatterer::ShatterAt(GameObject& model, const Vec3& position, const Quat& rotation) {
    if (model.isDestroyed()) return 0;
    return breakUp(model, position, rotation, nullptr, true);
}

namespace {
// What a piece is drawn with: the look of the mesh that fills most of its cell, copied so that
// a kept cut holds nothing of its template's components.
struct PieceLook {
    std::vector<MaterialName> materials;
    bool overrideColor = false;
    Color color = Color::white();
    bool castShadows = true;
};
}  // namespace

struct Shatterer::Cut {
    struct Piece {
        Vec3 centre;  // in the frame the pieces are cut in
        Vec3 size;
        size_t look;  // index in looks
    };
    std::weak_ptr<GameObject> model;  // the template this is the cut of (kept cuts only)
    int wanted = 0;
    Vec3 scale{1.0f};
    Vec3 middle{0.0f};  // of all the meshes
    std::vector<Piece> pieces;
    std::vector<PieceLook> looks;

    void make(const GameObject& object, int pieceCount) {
        wanted = pieceCount;
        scale = object.transform().lossyScale();
        pieces.clear();
        looks.clear();
        // Cut in the frame of the model's pose without its scale, so cells are in metres: the
        // model's own scale is kept, its position and rotation are the given ones.
        const glm::mat4 modelToFrame = glm::scale(glm::mat4(1.0f), scale) * object.transform().worldToLocal();
        std::vector<Part> parts;
        collectParts(object, modelToFrame, parts, true);
        if (parts.empty()) return;

        Box bounds = Box::none();
        for (const Part& p : parts) bounds.add(p.box);
        middle = (bounds.lo + bounds.hi) * 0.5f;
        const auto n = gridFor(bounds.size(), pieceCount);
        const Vec3 cell =
            bounds.size() / Vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));

        std::vector<const MeshRenderer*> lookOf;  // the renderer of each entry of looks
        pieces.reserve(static_cast<size_t>(n[0] * n[1] * n[2]));
        for (int x = 0; x < n[0]; ++x)
            for (int y = 0; y < n[1]; ++y)
                for (int z = 0; z < n[2]; ++z) {
                    Box c;
                    c.lo = bounds.lo + cell * Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                    c.hi = c.lo + cell;
                    Box filled = Box::none();
                    const MeshRenderer* look = nullptr;
                    float most = 0.0f;
                    for (const Part& p : parts) {
                        const Box in = Box::overlap(c, p.box);
                        if (in.empty()) continue;
                        // Touching only at a face or an edge is not holding mesh.
                        const Vec3 s = in.size();
                        const Vec3 ps = p.box.size();
                        if ((s.x <= 0 && ps.x > 0) || (s.y <= 0 && ps.y > 0) || (s.z <= 0 && ps.z > 0)) continue;
                        filled.add(in);
                        if (in.volume() > most) most = in.volume(), look = p.renderer;
                    }
                    if (!look) continue;
                    size_t index = std::find(lookOf.begin(), lookOf.end(), look) - lookOf.begin();
                    if (index == lookOf.size()) {
                        lookOf.push_back(look);
                        looks.push_back({look->materials, look->overrideColor, look->color, look->castShadows});
                    }
                    pieces.push_back({(filled.lo + filled.hi) * 0.5f, glm::max(filled.size(), Vec3(kThinnest)), index});
                }
    }
};

Shatterer::Shatterer() = default;
Shatterer::~Shatterer() = default;

const Shatterer::Cut& Shatterer::templateCut(GameObject& model, int wanted) {
    const Vec3 scale = model.transform().lossyScale();
    std::erase_if(cuts_, [](const std::unique_ptr<Cut>& c) { return c->model.expired(); });
    for (const auto& c : cuts_)
        if (c->model.lock().get() == &model && c->wanted == wanted && c->scale == scale) return *c;
    auto cut = std::make_unique<Cut>();
    cut->model = sharedOf(model);
    cut->make(model, wanted);
    cuts_.push_back(std::move(cut));
    return *cuts_.back();
}

int Shatterer::breakUp(GameObject& model, const Vec3& position, const Quat& rotation, const Vec3* blowCentre,
                       bool keepCut) {
    const int wanted = std::clamp(Pieces, 1, kMostPieces);
    const Cut* cut = nullptr;
    if (keepCut) {
        cut = &templateCut(model, wanted);
    } else {
        if (!scratch_) scratch_ = std::make_unique<Cut>();
        scratch_->make(model, wanted);
        cut = scratch_.get();
    }
    const size_t count = std::min(cut->pieces.size(), static_cast<size_t>(std::max(MaxFragments, 0)));
    if (count == 0) return 0;
    makeRoom(count);
    const int layer = pieceLayer();
    Physics::setLayersCollide(world(), layer, layer, false);
    const Vec3 centre = blowCentre ? *blowCentre : position + rotation * cut->middle;
    for (size_t i = 0; i < count; ++i) spawnPiece(*cut, i, position, rotation, centre, layer);
    playClipAt(world(), BreakSound, centre);
    return static_cast<int>(count);
}

int Shatterer::pieceLayer() {
    // Layer 0 is everything's default: turning its collisions off would let every vehicle
    // drive through every wall.
    if (FragmentLayer >= 1 && FragmentLayer <= 31) return FragmentLayer;
    if (warnedLayer_ != FragmentLayer)
        log::warn("Shatterer on " + gameObject().path() + ": FragmentLayer " + std::to_string(FragmentLayer) +
                  " is not a layer of the pieces' own (1..31); they go on layer " + std::to_string(kDefaultLayer));
    warnedLayer_ = FragmentLayer;
    return kDefaultLayer;
}

void Shatterer::spawnPiece(const Cut& cut, size_t index, const Vec3& position, const Quat& rotation,
                           const Vec3& blowCentre, int layer) {
    const Cut::Piece& piece = cut.pieces[index];
    const PieceLook& look = cut.looks[piece.look];
    GameObject& o = world().createObject("Fragment");
    const Vec3 spin{random_.range(-kSpin, kSpin), random_.range(-kSpin, kSpin), random_.range(-kSpin, kSpin)};
    Blow blow{Ref<GameObject>(sharedOf(o)), piece.size, blowCentre, Force, Radius, spin};
    const bool bodyNow = bodyBudget();
    // A piece with its body is put together switched off and shown whole (see attachBody).
    if (bodyNow) o.setActive(false);
    o.tag = kFragmentTag;
    o.layer = layer;
    o.transform().setPosition(position + rotation * piece.centre);
    o.transform().setRotation(rotation);

    auto* renderer = o.addComponent<MeshRenderer>();
    renderer->mesh.shape = PrimitiveShape::Box;
    renderer->mesh.size = piece.size;
    renderer->materials = look.materials;
    renderer->overrideColor = look.overrideColor;
    renderer->color = look.color;
    renderer->castShadows = look.castShadows;

    if (bodyNow) attachBody(o, blow);
    o.addComponent<ShatterFragment>()->begin(piece.size, Lifetime, std::min(FadeTime, Lifetime));
    if (bodyNow) {
        o.setActive(true);
        launch(o, blow);
    } else {
        waiting_.push_back(std::move(blow));
    }
    world().destroy(o, std::max(Lifetime, 0.0f));
    live_.push_back(Ref<GameObject>(sharedOf(o)));
    ++made_;
}

void Shatterer::attachBody(GameObject& o, const Blow& blow) {
    // On a switched-off piece, so that nothing joins the physics until it is shown: then the
    // body comes first (a collider on its own would join as static scenery, and a hundred new
    // static colliders have the physics rebuild its look-up trees of the whole city: a 15 ms
    // step) and the collider joins it at its size. Added to a shown piece one after the other,
    // the body would enter the physics world three times over (empty, with a 1 m box, then
    // with the piece's box), each time scanning the world's object lists.
    auto* body = o.addComponent<Rigidbody>();
    body->mass = std::max(FragmentMass, 0.01f);
    body->drag = 0.1f;
    body->angularDrag = 0.2f;
    o.addComponent<BoxCollider>()->size = blow.size;
}

void Shatterer::launch(GameObject& o, const Blow& blow) {
    auto* body = o.getComponent<Rigidbody>();
    if (!body) return;
    if (blow.force != 0.0f) body->addExplosionForce(blow.force, blow.centre, blow.radius, kUpwards);
    body->setAngularVelocity(blow.spin);
}

void Shatterer::giveBody(const Blow& blow) {
    GameObject* o = blow.piece.get();
    if (!o) return;  // gone already (made room for newer pieces)
    o->setActive(false);
    attachBody(*o, blow);
    o->setActive(true);
    launch(*o, blow);
}

bool Shatterer::bodyBudget() {
    const long long frame = world().clock().frame;
    if (frame != budgetFrame_) budgetFrame_ = frame, bodiesThisFrame_ = 0;
    if (bodiesThisFrame_ >= std::max(BodiesPerFrame, 1)) return false;
    ++bodiesThisFrame_;
    return true;
}

void Shatterer::update() {
    while (!waiting_.empty() && (!waiting_.front().piece || bodyBudget())) {
        giveBody(waiting_.front());
        waiting_.pop_front();
    }
}

void Shatterer::prune() {
    while (!live_.empty() && !live_.front()) live_.pop_front();
}

void Shatterer::makeRoom(size_t more) {
    prune();
    const size_t cap = static_cast<size_t>(std::max(MaxFragments, 0));
    size_t live = static_cast<size_t>(liveFragments());
    // The front is the oldest piece made: it goes first.
    while (!live_.empty() && live + more > cap) {
        if (GameObject* oldest = live_.front().get()) {
            world().destroy(*oldest);
            --live;
        }
        live_.pop_front();
    }
}

int Shatterer::liveFragments() const {
    int n = 0;
    for (const auto& r : live_) n += r ? 1 : 0;
    return n;
}

}  // namespace engine
