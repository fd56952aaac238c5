/*
 * Wraps a Bullet dynamics world in engine types: it owns bodies, colliders, vehicles and joints,
 * advances them one fixed step at a time and answers ray and proximity queries. A step gathers
 * touching pairs from Bullet's manifolds, compares them with the pairs kept from the step before
 * and publishes the outcome as sorted events. Bullet objects lead back to engine ones through a
 * user index tag and a user pointer, which pair filtering, contact gathering and ray queries read.
 * Destroyed bodies and colliders stay in memory through the next step, because its events may
 * still name them.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/physics/BulletGlue.h"
#include "platform/physics/RaycastVehicle.h"

namespace engine::physics {

namespace {

// Contact points this close count as touching: a resting box hovers around zero separation
// and must not flicker between touching and apart.
constexpr float kTouchDistance = 0.005f;

// A batch of this many new static colliders gets the broadphase trees rebuilt at the next step.
constexpr int kRebuildAfterStaticAdds = 100;

// Colliders of one compound (a body's solid colliders) meet per child: the layer matrix
// decides for each child pair. Bullet offers only a process-wide hook for this.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // Child shapes carry their collider in the user pointer. A shape without one, or a pair from
    // two different worlds, is let through, since no single layer matrix could decide it.
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb || &ca->world() != &cb->world()) return true;
    return ca->world().layersCollide(ca->layer(), cb->layer());
}

// NaN fails the comparison and infinity fails isfinite, so only ordinary positive numbers pass.
bool positiveFinite(float v) { return v > 0.0f && std::isfinite(v); }

// Two vehicle bodies that scrape along each other slide past: with the friction of their
// colliders' materials, two cars pressed side by side (each driver steering into the other, which
// its rays do not see) lock together and drive off as one. The mark is a chassis's user index 2;
// Bullet asks about contacts of flagged objects through one process-wide hook.
constexpr int kChassisMark = 1;

// Bullet calls this only for contacts in which at least one object has CF_CUSTOM_MATERIAL_CALLBACK
// set, which createVehicle does for a chassis.
bool chassisContact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                    const btCollisionObjectWrapper* b, int, int) {
    // Both sides must carry the mark: a car against a wall keeps the friction Bullet combined from
    // the two materials.
    if (a->getCollisionObject()->getUserIndex2() == kChassisMark &&
        b->getCollisionObject()->getUserIndex2() == kChassisMark)
        point.m_combinedFriction = PhysicsWorld::kVehicleScrapeFriction;
    return true;
}

}  // namespace

// Returns an empty string for a usable shape, otherwise the first problem found as text for the
// log. createCollider runs it before anything is built, so a refused shape leaves the world
// unchanged.
std::string PhysicsWorld::shapeProblem(const Shape& shape, bool onBody) {
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        if (!positiveFinite(b->halfExtents.x) || !positiveFinite(b->halfExtents.y) || !positiveFinite(b->halfExtents.z))
            return fmt::format("box half extents must be > 0 (got {}, {}, {})", b->halfExtents.x, b->halfExtents.y,
                               b->halfExtents.z);
    } else if (auto* s = std::get_if<SphereShape>(&shape)) {
        if (!positiveFinite(s->radius)) return fmt::format("sphere radius must be > 0 (got {})", s->radius);
    } else if (auto* c = std::get_if<CapsuleShape>(&shape)) {
        // Height is tested apart from the radius because zero is allowed here, while NaN, infinity
        // and negative heights are not.
        if (!positiveFinite(c->radius) || !std::isfinite(c->height) || c->height < 0.0f)
            return fmt::format("capsule radius must be > 0 and height >= 0 (got {}, {})", c->radius, c->height);
    } else if (auto* c = std::get_if<CylinderShape>(&shape)) {
        if (!positiveFinite(c->radius) || !positiveFinite(c->height))
            return fmt::format("cylinder radius and height must be > 0 (got {}, {})", c->radius, c->height);
    } else if (auto* m = std::get_if<MeshShape>(&shape)) {
        if (onBody) return "a triangle mesh can only be static (it was given a body)";
        if (m->indices.empty() || m->indices.size() % 3 != 0)
            return fmt::format("mesh needs three indices per triangle (got {} indices)", m->indices.size());
        // Every index must name an existing vertex: with 4 vertices, index 3 passes and index 4 is
        // refused. The message gives the position in the index list, so the bad triangle is that
        // position divided by 3.
        for (size_t i = 0; i < m->indices.size(); ++i)
            if (m->indices[i] >= m->vertices.size())
                return fmt::format("mesh index {} at position {} is past the {} vertices", m->indices[i], i,
                                   m->vertices.size());
        // Checks the whole vertex list, including vertices that no triangle uses.
        for (size_t i = 0; i < m->vertices.size(); ++i)
            if (!finite(m->vertices[i])) return fmt::format("mesh vertex {} is not finite", i);
    }
    return {};
}

// What the ray callbacks may ask the world about an object.
struct ObjectLookup {
    static PhysicsWorld::ObjectInfo info(const btCollisionObject* o) { return PhysicsWorld::infoOf(o); }
    static Collider* collider(const btCollisionObject* o, int child) { return PhysicsWorld::colliderOf(o, child); }
};

namespace {

// ---- ray queries -------------------------------------------------------------------------------

struct RayFilter {
    // The defaults let every layer through, skip triggers and ignore no body.
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    const Body* ignore = nullptr;
};

// Our ray callbacks: the traversal says which compound child is being tested.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    // The filter is kept by reference, so it must outlive the callback; castSegment and raycastAll
    // declare it first for that reason.
    FilteredRay(const RayFilter& filter, bool (*accept)(const btCollisionObject*, const RayFilter&))
        : filter_(filter), accept_(accept) {}
    // Replaces Bullet's own group and mask test with the accept function, so a ray is filtered by
    // engine layers, triggers and the ignored body.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept_(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }
    // The collider a hit names, if the mask lets it through.
    Collider* accepted(const btCollisionWorld::LocalRayResult& r) const;

    const RayFilter& filter_;
    bool (*accept_)(const btCollisionObject*, const RayFilter&);
    // Index of the compound child under test, or -1 for an object whose shape is not a compound.
    // The traversal sets it before each shape test, and accepted() reads it to find the collider.
    int child = -1;
};

// Keeps the nearest accepted hit; equally near hits go to the lower collider id.
struct ClosestRay : FilteredRay {
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    Collider* collider = nullptr;
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};
};

// Keeps every accepted hit, the nearest per collider.
struct AllRays : FilteredRay {
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    // One entry per collider in the order the trees are walked, which is not by distance;
    // raycastAll sorts the result.
    std::vector<Hit> hits;
};

// Only the basis is applied, since a normal turns with the object but does not shift with it. A
// zero vector is returned as it is, because normalizing it would divide by zero.
btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    return n;
}

// Walks both broadphase trees with a stack of this thread's own: Bullet's broadphase ray test
// shares one stack between all callers, which would race between threads.
void traverseRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                 FilteredRay& callback) {
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;

    // The two ends must differ, or normalizing would divide by zero. castSegment returns before
    // this point when they coincide, and prepareRay refuses a distance of zero.
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    // A component of zero means the ray runs parallel to those box faces; a huge number stands in
    // for the infinite inverse and keeps the division by zero out.
    for (int i = 0; i < 3; ++i)
        inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    // The direction has length 1, so this is the segment's length. From (0,0,0) to (0,0,10) the
    // direction is (0,0,1) and the limit 10.
    const btScalar lambdaMax = direction.dot(to - from);

    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);

    struct Leaves : btDbvt::ICollide {
        FilteredRay& callback;
        const btTransform& fromT;
        const btTransform& toT;
        Leaves(FilteredRay& c, const btTransform& f, const btTransform& t) : callback(c), fromT(f), toT(t) {}

        void Process(const btDbvtNode* leaf) override {
            // A hit at fraction 0 lies at the ray's start and nothing can be nearer, so the
            // remaining leaves are skipped.
            if (callback.m_closestHitFraction == btScalar(0)) return;
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!callback.needsCollision(proxy)) return;
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape->isCompound()) {
                auto* compound = static_cast<const btCompoundShape*>(shape);
                // A body's solid colliders are the children of one compound. Each is tested at its
                // own world pose, the object's transform times the child's, and under its own
                // index so that a hit can be traced to a collider.
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    test(object, compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i), i);
            } else {
                test(object, shape, object->getWorldTransform(), -1);
            }
        }

        void test(btCollisionObject* object, const btCollisionShape* shape, const btTransform& at, int child) {
            callback.child = child;
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                // Boxes are most of the city: Bullet's exact slab test in the box's frame
                // beats its general convex cast. A zero normal means the ray starts inside;
                // otherwise the normal it gives points into the box.
                const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                // Moving the ray into the box's frame turns an oriented box into an axis-aligned
                // one. The fraction starts at the nearest hit so far, so for ClosestRay a box
                // farther away yields no hit, while an equally near one still reaches the tie
                // rule.
                const btTransform toLocal = at.inverse();
                btScalar fraction = callback.m_closestHitFraction;
                btVector3 normal(0, 0, 0);
                if (btRayAabb(toLocal * fromT.getOrigin(), toLocal * toT.getOrigin(), -half, half, fraction, normal) &&
                    !normal.isZero()) {
                    // The normal is flipped to face the ray and rotated into the world, hence the
                    // true passed on the next line. A ray going along +z into an unrotated box
                    // gets +z from btRayAabb and reports -z.
                    btCollisionWorld::LocalRayResult r(object, nullptr, at.getBasis() * -normal, fraction);
                    callback.addSingleResult(r, true);
                }
            } else {
                // Spheres, capsules, cylinders and meshes take Bullet's general test. For a mesh
                // it fills in the local shape info, which accepted() allows for when no child
                // index is set.
                btCollisionWorld::rayTestSingle(fromT, toT, object, shape, at, callback);
            }
            callback.child = -1;
        }
    } leaves(callback, fromT, toT);

    const btVector3 zero(0, 0, 0);
    // The broadphase keeps moving and settled objects in separate trees, so both must be walked.
    // The two zero vectors widen the boxes by nothing: the ray has no thickness.
    for (const btDbvt& set : broadphase.m_sets)
        set.rayTestInternal(set.m_root, from, to, inverse, signs, lambdaMax, zero, zero, stack, leaves);
}

}  // namespace

// ---- pair filter -----------------------------------------------------------------------------------

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& world) : world(world) {}
    // Bullet asks this when two bounding boxes begin to overlap and caches the pair if the answer
    // is yes. A rule that changes later therefore needs the pairs to be made anew, as refilterAll
    // does.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return world.wantsPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                               static_cast<const btCollisionObject*>(b->m_clientObject));
    }
    const PhysicsWorld& world;
};

// Reads the tag first, because the tag decides what type the user pointer has. An object with
// neither tag gets the default info.
PhysicsWorld::ObjectInfo PhysicsWorld::infoOf(const btCollisionObject* object) {
    ObjectInfo info;
    if (object->getUserIndex() == kBodyTag) {
        auto* body = static_cast<const Body*>(object->getUserPointer());
        info.body = body;
        // False for a static body, so wantsPair treats it just like a collider that stands in the
        // world on its own.
        info.onBody = body->type() != BodyType::Static;
        info.dynamic = body->type() == BodyType::Dynamic;
        // The union of the layers of the body's solid colliders. It can only say that some child
        // might collide; childPairAllowed settles it for each pair of children, and accepted()
        // does so for rays.
        info.layers = body->solidLayerBits();
    } else if (object->getUserIndex() == kColliderTag) {
        auto* collider = static_cast<const Collider*>(object->getUserPointer());
        info.body = collider->body();
        info.onBody = info.body && info.body->type() != BodyType::Static;
        info.dynamic = info.body && info.body->type() == BodyType::Dynamic;
        info.trigger = collider->isTrigger();
        info.layers = 1u << collider->layer();
    }
    return info;
}

// The child index matters only for a body, whose single Bullet object stands for several
// colliders. A collider with an object of its own is returned whatever the index, and an untagged
// object gives nullptr.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kBodyTag)
        return static_cast<const Body*>(object->getUserPointer())->childCollider(childIndex);
    if (object->getUserIndex() == kColliderTag) return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

bool PhysicsWorld::layerBitsCollide(uint32_t a, uint32_t b) const {
    // Visits the set bits of a from the lowest up, clearing each in turn: 0b1010 checks layer 1,
    // becomes 0b1000, checks layer 3, then becomes 0 and ends. An object without layers collides
    // with nothing.
    while (a) {
        const int layer = std::countr_zero(a);
        if (layerMatrix_[layer] & b) return true;
        a &= a - 1;
    }
    return false;
}

bool PhysicsWorld::wantsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectInfo ia = infoOf(a), ib = infoOf(b);
    if (ia.body && ia.body == ib.body) return false;  // a body never meets itself
    if (!ia.onBody && !ib.onBody) return false;        // static meets static: nothing to report
    // Two solids need a dynamic body between them: kinematic and static ones neither push nor
    // report each other.
    if (!ia.trigger && !ib.trigger && !ia.dynamic && !ib.dynamic) return false;
    // Layers come last and are compared as whole sets: a body with children on layers 1 and 3
    // passes if either of them collides with any layer of the other object.
    return layerBitsCollide(ia.layers, ib.layers);
}

// ---- world -----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    // Each Bullet part keeps raw pointers to the ones made before it, which fixes this order; the
    // destructor releases them in reverse.
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static objects are many and still: their boxes are refreshed when they are moved.
    world_->setForceUpdateAllAabbs(false);
    // Installed while the world is still empty, so no pair can enter the cache unfiltered.
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // These hooks are global to the process, so every world installs the same functions. They work
    // out what they need from the shapes and objects they are given and not from this instance.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gContactAddedCallback = &chassisContact;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    layerMatrix_.fill(kAllLayers);
    // Vehicles act at the start of the step, before gravity and the solver move the chassis.
    world_->setInternalTickCallback(
        [](btDynamicsWorld* world, btScalar dt) {
            // The user info is the this pointer handed over below, and the final true makes this a
            // pre-tick callback. Bullet runs it once per step here, because step() asks for a
            // single step without substeps.
            for (auto& v : static_cast<PhysicsWorld*>(world->getWorldUserInfo())->vehicles_) v->update(dt);
        },
        this, true);
}

PhysicsWorld::~PhysicsWorld() {
    // Vehicles and joints go first, since they refer to bodies. Then every live object leaves the
    // Bullet world while that world still exists, and only after that are the objects freed.
    vehicles_.clear();
    joints_.clear();
    for (auto& c : colliders_) c->removeFromWorld();
    for (auto& b : bodies_) b->removeFromWorld();
    colliders_.clear();
    dyingColliders_.clear();
    deadColliders_.clear();
    bodies_.clear();
    dyingBodies_.clear();
    deadBodies_.clear();
    // The dynamics world points to the solver, broadphase, dispatcher and configuration, so it
    // must be gone before them.
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(world_->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!finite(gravity)) {
        log::error("physics: setGravity ignored, gravity is not finite");
        return;
    }
    world_->setGravity(toBt(gravity));
    // Bullet stores gravity in each rigid body as well as in the world, so the bodies are updated
    // too. The list holds all live bodies, including those currently out of the world.
    for (auto& b : bodies_) b->applyMassProperties();
}

// Distance is measured to a body's broadphase box and not to its exact shape, so the answer can be
// true a little before the shape itself is in reach. Colliders without a body do not count.
bool PhysicsWorld::bodyNear(const glm::vec3& centre, float radius) const {
    struct Finder : btBroadphaseAabbCallback {
        btVector3 centre;
        btScalar radius2 = 0;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Once something is found the flag stays set, whether or not the tree goes on calling,
            // so a later box cannot overwrite the answer.
            if (found || !object || object->getUserIndex() != kBodyTag) return !found;
            // A body of triggers only has an empty compound, whose box is its bare position.
            const auto* shape = static_cast<const btCompoundShape*>(object->getCollisionShape());
            if (!shape || shape->getNumChildShapes() == 0) return true;
            // Clamping the centre to the box gives the box's nearest point. For centre (0,0,0) and
            // a box from (2,-1,-1) to (4,1,1) that is (2,0,0), at squared distance 4, which radius
            // 2 just reaches. A centre inside the box gives distance 0.
            btVector3 nearest = centre;
            nearest.setMax(proxy->m_aabbMin);
            nearest.setMin(proxy->m_aabbMax);
            found = (nearest - centre).length2() <= radius2;
            return !found;
        }
    } finder;
    // A negative radius becomes 0 and asks whether the point itself lies in a body's box.
    const float r = std::max(radius, 0.0f);
    finder.centre = toBt(centre);
    finder.radius2 = r * r;
    // The tree is searched with the cube around the sphere, and the finder then drops boxes that
    // touch only its corners: with radius 2, a corner is about 3.46 away.
    broadphase_->aabbTest(toBt(centre - glm::vec3(r)), toBt(centre + glm::vec3(r)), finder);
    return finder.found;
}

void PhysicsWorld::step() {
    // Freeing comes first, while the previous events are about to be dropped as well. Event
    // pointers are therefore good until the next call of step() and no longer.
    freeDestroyed();
    events_.clear();
    if (staticAddedSinceRebuild_ >= kRebuildAfterStaticAdds) {
        // Many additions leave the trees unbalanced and slow to search. Rebuilding once per batch
        // spreads that cost over many colliders.
        broadphase_->optimize();
        staticAddedSinceRebuild_ = 0;
    }
    for (auto& b : bodies_) {
        if (!b->inWorld()) continue;
        // Velocities must be saved before the solver changes them, because buildEvents later needs
        // the speeds at which bodies met and not those after the bounce.
        b->rememberVelocity();
        b->syncTriggers();
    }
    // One fixed step, no interpolation: Bullet's variable-step path with our fixed length.
    world_->stepSimulation(kFixedStep, 0, kFixedStep);
    ++steps_;
    // Repeats the sync with the poses this step has produced; the earlier one took in poses set
    // between steps.
    for (auto& b : bodies_)
        if (b->inWorld()) b->syncTriggers();
    for (auto& v : vehicles_) v->updateWheels();

    // Fresh lists are filled while the members still hold the previous step's pairs. buildEvents
    // compares the two, so the members may be replaced only after it has run.
    std::vector<Pair> triggers, contacts;
    collectPairs(triggers, contacts);
    buildEvents(triggers, contacts);
    triggerPairs_ = std::move(triggers);
    contactPairs_ = std::move(contacts);
}

// Fills both lists with one entry per touching collider pair, sorted by ids. buildEvents relies on
// that order for its merge and its binary search.
void PhysicsWorld::collectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts) const {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // One trigger in the pair is enough to make the whole manifold a trigger overlap.
        const bool trigger = infoOf(o0).trigger || infoOf(o1).trigger;
        // A trigger overlaps when shapes interpenetrate; solids touch within a hair.
        const float limit = trigger ? 0.0f : kTouchDistance;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Bullet keeps contact points while shapes are merely close. At a separation of 0.003
            // a solid pair still counts as touching, but a trigger pair does not.
            if (point.getDistance() > limit) continue;
            // For a body's compound the contact index is the child's number. One manifold can
            // therefore yield several collider pairs, so the lookup is done per point and not per
            // manifold.
            Collider* c0 = colliderOf(o0, point.m_index0);
            Collider* c1 = colliderOf(o1, point.m_index1);
            if (!c0 || !c1) continue;
            Pair pair;
            // m_normalWorldOnB points from object 1 towards object 0.
            glm::vec3 normal = toGlm(point.m_normalWorldOnB);
            // The lower id always comes first, so a pair has the same key whichever way round
            // Bullet stores it. Ids 7 and 3 become a = 3, b = 7, and the normal is flipped with
            // them so that it still points from the second to the first.
            if (c0->id() > c1->id()) {
                std::swap(c0, c1);
                normal = -normal;
            }
            pair.a = c0->id();
            pair.b = c1->id();
            pair.first = c0;
            pair.second = c1;
            pair.normal = normal;
            pair.point = 0.5f * (toGlm(point.getPositionWorldOnA()) + toGlm(point.getPositionWorldOnB()));
            // Positive when the shapes overlap: a distance of -0.02 is depth 0.02, and a gap of
            // 0.003 is depth -0.003.
            pair.depth = -point.getDistance();
            (trigger ? triggers : contacts).push_back(pair);
        }
    }
    // Deepest point first within a pair, then one entry per pair.
    auto byPairThenDepth = [](const Pair& x, const Pair& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.depth > y.depth;
    };
    for (auto* list : {&triggers, &contacts}) {
        // std::unique keeps the first of each run of equal neighbours, so the sort must come first
        // and must put the deepest point in front. That point supplies the position and normal of
        // the event.
        std::sort(list->begin(), list->end(), byPairThenDepth);
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
}

void PhysicsWorld::buildEvents(const std::vector<Pair>& triggers, const std::vector<Pair>& contacts) {
    auto both = [this](EventKind kind, const Pair& p, float speed, float impact = 0.0f) {
        // A pair kept from the last step may include a collider destroyed since. It receives
        // nothing more, but its partner still gets the exit event, with `other` naming the
        // destroyed one.
        if (!p.first->destroyed()) events_.push_back({kind, p.first, p.second, p.point, p.normal, speed, impact});
        if (!p.second->destroyed()) events_.push_back({kind, p.second, p.first, p.point, -p.normal, speed, impact});
    };

    // Trigger pairs: both lists sorted by (a, b); walk them together.
    size_t i = 0, j = 0;
    // With old pairs (1,2), (1,5) and new pairs (1,5), (3,4) the walk gives exit for (1,2), stay
    // for (1,5) and enter for (3,4).
    while (i < triggerPairs_.size() || j < triggers.size()) {
        // The end tests come before the comparisons, so neither list is read past its end once the
        // other has entries left.
        if (j == triggers.size() || (i < triggerPairs_.size() && triggerPairs_[i] < triggers[j])) {
            both(EventKind::TriggerExit, triggerPairs_[i++], 0.0f);
        } else if (i == triggerPairs_.size() || triggers[j] < triggerPairs_[i]) {
            both(EventKind::TriggerEnter, triggers[j++], 0.0f);
        } else {
            // A stay takes its pair from the new list and moves both indices on, or the same pair
            // would next be reported as an exit.
            both(EventKind::TriggerStay, triggers[j++], 0.0f);
            ++i;
        }
    }

    // Solid pairs report only the step they start touching.
    for (const Pair& p : contacts) {
        // Works because the previous contacts were stored sorted. A pair that separates and later
        // touches again is missing from the last list and so is reported anew.
        if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), p)) continue;
        auto velocityOf = [&](const Collider* c) {
            // A collider without a body stands still, so its velocity is zero.
            return c->body() ? c->body()->velocityBeforeStepAt(p.point) : glm::vec3(0.0f);
        };
        // Suppose the first body moves at (3,0,-4), the second rests and the normal is (0,0,1):
        // the relative speed is 5 and the impact speed 4. If the bodies part, the dot product is
        // positive and the impact is clamped to 0.
        const glm::vec3 relative = velocityOf(p.first) - velocityOf(p.second);
        // The normal points from the second towards the first: closing is against it.
        const float impact = std::max(0.0f, -glm::dot(relative, p.normal));
        both(EventKind::CollisionEnter, p, glm::length(relative), impact);
    }

    // Kinds sort in the order of the enum, so exits come before enters. Ids settle the rest, which
    // keeps the order independent of the order of Bullet's manifolds.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        if (x.kind != y.kind) return x.kind < y.kind;
        if (x.collider->id() != y.collider->id()) return x.collider->id() < y.collider->id();
        return x.other->id() < y.other->id();
    });
}

void PhysicsWorld::freeDestroyed() {
    // Objects destroyed before the previous step were last named by that step's events.
    deadColliders_.clear();
    // A collider destroyed between steps 4 and 5 is moved to the dead list at the start of step 5,
    // can be named by that step's events and is freed at the start of step 6.
    deadBodies_.clear();
    deadColliders_ = std::move(dyingColliders_);
    deadBodies_ = std::move(dyingBodies_);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
    dyingColliders_.clear();
    dyingBodies_.clear();
}

// ---- bodies and colliders ----------------------------------------------------------------------------

Body* PhysicsWorld::createBody(const BodyDesc& desc) {
    std::string problem;
    // Written as a negated comparison so that NaN is refused too. The mass is checked for every
    // body type, not only for dynamic ones.
    if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass))
        problem = fmt::format("mass must be > 0 (got {})", desc.mass);
    else if (!finite(desc.position) || !usableRotation(desc.rotation) || !finite(desc.centreOfMass))
        problem = "position, rotation and centre of mass must be finite (and the rotation not zero)";
    else if (!(desc.linearDrag >= 0.0f) || !(desc.angularDrag >= 0.0f) || !std::isfinite(desc.linearDrag) ||
             !std::isfinite(desc.angularDrag))
        problem = fmt::format("drags must be >= 0 (got {}, {})", desc.linearDrag, desc.angularDrag);
    if (!problem.empty()) {
        log::error("physics: createBody refused: " + problem);
        return nullptr;
    }
    // Bodies and colliders draw ids from the same counter, so ids grow in order of creation and
    // the lower id belongs to the older object.
    bodies_.push_back(std::unique_ptr<Body>(new Body(*this, nextId_++, desc)));
    Body* body = bodies_.back().get();
    body->rebuild();
    return body;
}

// The pointer is only compared with the live bodies until it is found, so null, a foreign body or
// one already destroyed is logged and ignored.
void PhysicsWorld::destroyBody(Body* body) {
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == body; });
    if (it == bodies_.end()) {
        log::error("physics: destroyBody: not a live body of this world, ignored");
        return;
    }
    // Vehicles and joints that use the body are destroyed with it, before it leaves the Bullet
    // world; pointers to them are invalid from here on. The index advances only when nothing is
    // erased, since erasing moves the next vehicle into the same place.
    for (size_t i = 0; i < vehicles_.size();) {
        if (vehicles_[i]->chassis() == body) {
            vehicles_.erase(vehicles_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::erase_if(joints_, [&](const auto& j) { return j->bodyA() == body || j->bodyB() == body; });
    body->removeFromWorld();
    // Moves the colliders over directly instead of calling destroyCollider, which would change
    // this list during the loop and rebuild the body after each one.
    for (Collider* c : body->colliders_) {
        c->destroyed_ = true;
        auto ct = std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& p) { return p.get() == c; });
        dyingColliders_.push_back(std::move(*ct));
        colliders_.erase(ct);
    }
    body->colliders_.clear();
    body->children_.clear();
    body->destroyed_ = true;
    // Ownership moves to the dying list before the emptied slot is erased, so the body lives on.
    // Nothing above adds to or removes from bodies_, so the iterator is still valid.
    dyingBodies_.push_back(std::move(*it));
    bodies_.erase(it);
}

Collider* PhysicsWorld::createCollider(Body* body, const ColliderDesc& desc) {
    std::string problem;
    // A null body is allowed and makes a collider that stands in the world on its own.
    if (body && (&body->world() != this || body->destroyed()))
        problem = "the body is not a live body of this world";
    else if (desc.layer < 0 || desc.layer >= kLayerCount)
        problem = fmt::format("layer {} is outside 0..31", desc.layer);
    else if (!finite(desc.position) || !usableRotation(desc.rotation))
        problem = "position and rotation must be finite (and the rotation not zero)";
    else if (!(desc.friction >= 0.0f) || !(desc.restitution >= 0.0f) || !std::isfinite(desc.friction) ||
             !std::isfinite(desc.restitution))
        problem = fmt::format("friction and restitution must be >= 0 (got {}, {})", desc.friction, desc.restitution);
    else
        problem = shapeProblem(desc.shape, body != nullptr);
    if (!problem.empty()) {
        log::error("physics: createCollider refused: " + problem);
        return nullptr;
    }
    colliders_.push_back(std::unique_ptr<Collider>(new Collider(*this, nextId_++, body, desc)));
    Collider* collider = colliders_.back().get();
    // The body's list must include the collider before rebuild runs, so that whatever is rebuilt
    // sees the complete set.
    if (body) body->colliders_.push_back(collider);
    collider->rebuild();
    return collider;
}

void PhysicsWorld::destroyCollider(Collider* collider) {
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == collider; });
    if (it == colliders_.end()) {
        log::error("physics: destroyCollider: not a live collider of this world, ignored");
        return;
    }
    collider->removeFromWorld();
    collider->destroyed_ = true;
    if (Body* body = collider->body_) {
        auto& list = body->colliders_;
        // Taken off the list before the rebuild, or the body would be put together with the
        // destroyed collider again.
        list.erase(std::remove(list.begin(), list.end(), collider), list.end());
        body->rebuild();
    }
    dyingColliders_.push_back(std::move(*it));
    colliders_.erase(it);
}

// ---- vehicles ------------------------------------------------------------------------------------------

RaycastVehicle* PhysicsWorld::createVehicle(Body* chassis, uint32_t groundMask) {
    if (!chassis || &chassis->world() != this || chassis->destroyed()) {
        log::error("physics: createVehicle refused: the chassis is not a live body of this world");
        return nullptr;
    }
    // Only a warning: the vehicle is still created.
    if (chassis->type() != BodyType::Dynamic)
        log::warn(fmt::format("physics: createVehicle: chassis body {} is not dynamic; the wheels will not move it",
                              chassis->id()));
    vehicles_.push_back(std::unique_ptr<RaycastVehicle>(new RaycastVehicle(*this, chassis, groundMask)));
    RaycastVehicle* vehicle = vehicles_.back().get();
    btRigidBody* body = chassis->bulletBody();
    // The mark alone has no effect. Bullet calls chassisContact only for objects with the callback
    // flag set on the next line, and chassisContact then looks for the mark.
    body->setUserIndex2(kChassisMark);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Gives the new vehicle its active state right away, so one built on a disabled chassis starts
    // inactive.
    vehiclesFollow(chassis);
    return vehicle;
}

void PhysicsWorld::destroyVehicle(RaycastVehicle* vehicle) {
    auto it = std::find_if(vehicles_.begin(), vehicles_.end(), [&](const auto& v) { return v.get() == vehicle; });
    if (it == vehicles_.end()) {
        log::error("physics: destroyVehicle: not a vehicle of this world, ignored");
        return;
    }
    // Read before the erase, which frees the vehicle.
    Body* chassis = (*it)->chassis();
    vehicles_.erase(it);
    // Several vehicles may share a chassis, so the mark and the flag are removed only when the
    // last of them is gone.
    const bool stillVehicle =
        std::any_of(vehicles_.begin(), vehicles_.end(), [&](const auto& v) { return v->chassis() == chassis; });
    if (!stillVehicle && chassis && !chassis->destroyed()) {
        btRigidBody* body = chassis->bulletBody();
        body->setUserIndex2(0);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
}

void PhysicsWorld::vehiclesFollow(const Body* chassis) {
    for (auto& v : vehicles_) {
        if (v->chassis() == chassis) v->active_ = chassis->enabled() && !chassis->destroyed();
    }
}

// ---- joints ------------------------------------------------------------------------------------------

Joint* PhysicsWorld::createJoint(const JointDesc& desc) {
    // Null is tested first because the other checks read the body.
    auto live = [this](const Body* b) { return b && &b->world() == this && !b->destroyed(); };
    std::string problem;
    // The negated comparisons below also catch NaN, and an axis shorter than 1e-6 counts as zero
    // because it gives no usable direction.
    if (!live(desc.a) || !live(desc.b) || desc.a == desc.b)
        problem = "it needs two distinct live bodies of this world";
    else if (!finite(desc.pivot) || !finite(desc.axis) || !(glm::length(desc.axis) > 1e-6f))
        problem = "the pivot and axis must be finite and the axis not zero";
    else if (!(desc.swingLimit >= 0.0f) || !(desc.twistLimit >= 0.0f) || !std::isfinite(desc.swingLimit) ||
             !std::isfinite(desc.twistLimit))
        problem = fmt::format("limits must be >= 0 (got {}, {})", desc.swingLimit, desc.twistLimit);
    if (!problem.empty()) {
        log::error("physics: createJoint refused: " + problem);
        return nullptr;
    }
    joints_.push_back(std::unique_ptr<Joint>(new Joint(*this, desc)));
    return joints_.back().get();
}

void PhysicsWorld::destroyJoint(Joint* joint) {
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == joint; });
    if (it == joints_.end()) {
        log::error("physics: destroyJoint: not a joint of this world, ignored");
        return;
    }
    joints_.erase(it);
}

bool PhysicsWorld::hasJoint(const Joint* joint) const {
    // Compares addresses without reading the joint, so it may be asked about one that has already
    // gone together with its body.
    return std::any_of(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == joint; });
}

void PhysicsWorld::jointsFollow(const Body* body) {
    for (auto& j : joints_)
        if (j->bodyA() == body || j->bodyB() == body) j->follow();
}

// ---- layers ------------------------------------------------------------------------------------------

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log::error(fmt::format("physics: setLayersCollide({}, {}): layers must be in 0..31, ignored", a, b));
        return;
    }
    // Leaves early when nothing changes, as the refilter below takes every body out of the world
    // and puts it back.
    if (layersCollide(a, b) == collide) return;
    if (collide) {
        // Both rows are kept in step, so the matrix stays symmetric and the order of the arguments
        // does not matter. For layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    refilterAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::refilterAll() {
    // Every pair has a body in it (static never meets static), so re-entering the bodies
    // re-filters every pair.
    for (auto& b : bodies_) {
        // Bodies that are out of the world have no pairs, and adding them here would bring
        // disabled ones back.
        if (!b->inWorld()) continue;
        b->removeFromWorld();
        b->addToWorld();
    }
}

// ---- rays --------------------------------------------------------------------------------------------

Collider* FilteredRay::accepted(const btCollisionWorld::LocalRayResult& r) const {
    // Inside a compound the child index set by the traversal counts; otherwise Bullet's shape info
    // is used if there is any, and -1 if not.
    const int index = child >= 0 ? child : (r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    Collider* c = ObjectLookup::collider(r.m_collisionObject, index);
    // The object passed the broadphase test on the union of its layers, so each collider is
    // checked again. For a body on layers 1 and 3 and a mask of layer 3 alone, hits on the layer 1
    // child are dropped here.
    if (!c || !((filter_.layerMask >> c->layer()) & 1u)) return nullptr;
    return c;
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Collider* c = accepted(r);
    // Returning the present fraction leaves the ray's reach unchanged, so a rejected collider does
    // not hide one behind it.
    if (!c) return m_closestHitFraction;
    // On an exact tie the lower id keeps its place, so the answer does not depend on the order in
    // which the trees are walked.
    if (collider && r.m_hitFraction == m_closestHitFraction && collider->id() < c->id()) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    object = r.m_collisionObject;
    normal = worldNormal(r, normalInWorldSpace);
    return r.m_hitFraction;
}

btScalar AllRays::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Collider* c = accepted(r);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    const float fraction = r.m_hitFraction;
    // A collider can be hit more than once, for example a mesh by several of its triangles. Only
    // the nearest hit is kept, so each collider appears once.
    auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.collider == c; });
    if (it == hits.end())
        hits.push_back({c, fraction, worldNormal(r, normalInWorldSpace)});
    else if (fraction < it->fraction)
        *it = {c, fraction, worldNormal(r, normalInWorldSpace)};
    return m_closestHitFraction;  // stays 1: every hit along the ray is wanted
}

namespace {

bool acceptObject(const btCollisionObject* object, const RayFilter& filter) {
    const auto info = ObjectLookup::info(object);
    // Also skips the triggers attached to the ignored body, since infoOf names the body for them
    // too.
    if (filter.ignore && info.body == filter.ignore) return false;
    if (info.trigger && !filter.hitTriggers) return false;
    return (info.layers & filter.layerMask) != 0;
}

// The ray as asked for, or why not. A negative distance looks the same way, |distance| far.
bool prepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& to,
                float& distance) {
    // Only NaN is refused as a distance; infinity passes and is cut to the maximum below.
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        log::warnOnce("physics.ray.nonfinite", "physics: raycast ignored: origin, direction or distance is not finite");
        return false;
    }
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) {
        log::warnOnce("physics.ray.zero", "physics: raycast ignored: the direction is zero");
        return false;
    }
    // A distance of -5 becomes 5 along the same direction. Zero is refused without a log entry.
    distance = std::min(std::fabs(maxDistance), PhysicsWorld::kMaxRayDistance);
    if (distance == 0.0f) return false;
    // Dividing by the length lets callers pass a direction of any size: (0,0,2) with distance 5
    // ends 5 units along z.
    to = origin + direction / length * distance;
    return true;
}

}  // namespace

std::optional<PhysicsWorld::SegmentHit> PhysicsWorld::castSegment(const glm::vec3& from, const glm::vec3& to,
                                                                  uint32_t layerMask, bool hitTriggers,
                                                                  const Body* ignore) const {
    const btVector3 a = toBt(from), b = toBt(to);
    // A segment without length has no direction to trace, so it hits nothing.
    if ((b - a).length2() == btScalar(0)) return std::nullopt;
    const RayFilter filter{layerMask, hitTriggers, ignore};
    ClosestRay callback(filter, &acceptObject);
    traverseRay(*broadphase_, a, b, callback);
    if (!callback.collider) return std::nullopt;
    SegmentHit result;
    result.fraction = callback.m_closestHitFraction;
    result.object = callback.object;
    result.hit.collider = callback.collider;
    // The fraction runs from 0 at the start to 1 at the end: 0.25 on a segment of 8 units is a
    // distance of 2.
    result.hit.distance = result.fraction * glm::length(to - from);
    result.hit.point = from + (to - from) * result.fraction;
    result.hit.normal = toGlm(callback.normal);
    return result;
}

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers, const Body* ignore) const {
    glm::vec3 to;
    float distance = 0.0f;
    if (!prepareRay(origin, direction, maxDistance, to, distance)) return std::nullopt;
    auto hit = castSegment(origin, to, layerMask, hitTriggers, ignore);
    if (!hit) return std::nullopt;
    return hit->hit;
}

std::vector<RayHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                             uint32_t layerMask, bool hitTriggers, const Body* ignore) const {
    std::vector<RayHit> result;
    glm::vec3 to;
    float distance = 0.0f;
    // A refused ray gives an empty list, the same as one that hits nothing.
    if (!prepareRay(origin, direction, maxDistance, to, distance)) return result;
    const RayFilter filter{layerMask, hitTriggers, ignore};
    AllRays callback(filter, &acceptObject);
    traverseRay(*broadphase_, toBt(origin), toBt(to), callback);
    for (const auto& h : callback.hits)
        result.push_back({h.fraction * distance, origin + (to - origin) * h.fraction, toGlm(h.normal), h.collider});
    // Hits arrive in tree order, so they are put nearest first, with the lower id first at equal
    // distance.
    std::sort(result.begin(), result.end(), [](const RayHit& x, const RayHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->id() < y.collider->id();
    });
    return result;
}

}  // namespace engine::physics
