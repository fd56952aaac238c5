// Trigger and collision events, pairing rules and layers in a real Bullet world.
#include <tuple>

#include "tests/platform/physics/PhysicsFixture.h"

namespace engine::physics::test {
namespace {

using PhysicsWorldTest = PhysicsTest;
using K = EventKind;

// Steps Bullet worlds and checks which trigger and collision events come out, for whom and in what
// order. Tests place overlapping or falling colliders, step, and read the event list before the
// next step replaces it. An overlap or touch is reported once to each living side, so expected
// counts are usually twice the number of pairs. Further tests cover layers, refused colliders,
// resizing, destroyed objects and the query for nearby bodies. Where cases would disturb each
// other, each one gets a local world.
TEST_F(PhysicsWorldTest, ABodyWalkingThroughATriggerEntersStaysEveryStepAndExits) {
    for (BodyType type : {BodyType::Kinematic, BodyType::Dynamic}) {
        SCOPED_TRACE(type == BodyType::Kinematic ? "kinematic" : "dynamic");
        PhysicsWorld local;
        ColliderDesc zone;
        zone.shape = BoxShape{{1.0f, 1.0f, 1.0f}};
        zone.trigger = true;
        Collider* trigger = local.createCollider(nullptr, zone);
        BodyDesc bd;
        bd.type = type;
        bd.position = {-3.0f, 0.0f, 0.0f};
        bd.useGravity = false;
        Body* walker = local.createBody(bd);
        ColliderDesc ball;
        ball.shape = SphereShape{0.25f};
        Collider* body = local.createCollider(walker, ball);
        // At 5 m/s and 0.02 s per step the dynamic body covers the same 0.1 m that the kinematic
        // one is moved by hand, so both go from x = -3 to 3 in 60 steps.
        if (type == BodyType::Dynamic) walker->setLinearVelocity({5.0f, 0.0f, 0.0f});  // 0.1 per step

        std::vector<K> seenByBody, seenByTrigger;
        for (int i = 0; i < 60; ++i) {
            if (type == BodyType::Kinematic) walker->setPose(walker->position() + glm::vec3(0.1f, 0, 0), walker->rotation());
            local.step();
            for (const Event& e : local.events()) {
                if (e.collider == body && e.other == trigger) seenByBody.push_back(e.kind);
                if (e.collider == trigger && e.other == body) seenByTrigger.push_back(e.kind);
            }
        }
        // Overlap while |x| < 1.25: about 25 steps, one event per step, in this shape.
        ASSERT_GE(seenByBody.size(), 20u);
        EXPECT_EQ(seenByBody.front(), K::TriggerEnter);
        EXPECT_EQ(seenByBody.back(), K::TriggerExit);
        // Leaves out the first and last entries. A gap in the overlap would show up here as an
        // exit and a second enter.
        for (size_t i = 1; i + 1 < seenByBody.size(); ++i) EXPECT_EQ(seenByBody[i], K::TriggerStay) << i;
        EXPECT_EQ(seenByBody, seenByTrigger);
    }
}

TEST_F(PhysicsWorldTest, ABodyAtRestInATriggerGetsStayEveryStep) {
    addFloor();
    Collider* zone = addStaticBox({0.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 3.0f}, true);
    Body* box = addBoxBody({0.0f, 0.5f, 0.0f});
    Collider* shape = box->colliders().front();
    // Uses up the enter event, so that the loop can demand a stay from its first pass on.
    steps(10);
    // Well past the time Bullet would put a still body to sleep (2 s).
    for (int i = 0; i < 300; ++i) {
        world.step();
        // Compared as a whole list: exactly one stay per side, with a missing, doubled or
        // different event failing at the first bad step.
        ASSERT_EQ(kindsBetween(shape, zone), std::vector<K>{K::TriggerStay}) << "step " << i;
        ASSERT_EQ(kindsBetween(zone, shape), std::vector<K>{K::TriggerStay}) << "step " << i;
    }
    // Shows that the box really was still, and that the stays did not come from jitter.
    EXPECT_LT(glm::length(box->linearVelocity()), 1e-3f);
}

// Disabling ends the overlap with an exit to both sides next step; destroying tells only the
// side that is left. Enabling again inside gives a fresh enter.
TEST_F(PhysicsWorldTest, SwitchingOffInsideATriggerEndsTheOverlapWithAnExit) {
    enum class Off { BodyCollider, TriggerCollider, WholeBody, DestroyBodyCollider, DestroyTrigger };
    struct Case {
        Off off;
        bool bodySideHears, triggerSideHears;
    };
    const Case cases[] = {
        {Off::BodyCollider, true, true},
        {Off::TriggerCollider, true, true},
        {Off::WholeBody, true, true},
        {Off::DestroyBodyCollider, false, true},
        {Off::DestroyTrigger, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.off));
        PhysicsWorld local;
        ColliderDesc zoneDesc;
        zoneDesc.shape = CapsuleShape{2.0f, 6.0f};
        zoneDesc.trigger = true;
        Collider* zone = local.createCollider(nullptr, zoneDesc);
        BodyDesc bd;
        bd.type = BodyType::Kinematic;
        Body* player = local.createBody(bd);
        ColliderDesc capsule;
        capsule.shape = CapsuleShape{0.3f, 1.8f};
        Collider* shape = local.createCollider(player, capsule);
        // The first step reports the enter and the second a stay, so the overlap is well
        // established when it is cut off.
        local.step();
        local.step();

        switch (c.off) {
            case Off::BodyCollider: shape->setEnabled(false); break;
            case Off::TriggerCollider: zone->setEnabled(false); break;
            case Off::WholeBody: player->setEnabled(false); break;
            case Off::DestroyBodyCollider: local.destroyCollider(shape); break;
            case Off::DestroyTrigger: local.destroyCollider(zone); break;
        }
        local.step();
        std::vector<std::tuple<K, uint64_t, uint64_t>> got, want;
        // The ids are read before the next step because a destroyed collider named by an event
        // stays readable only while that step's events are current.
        for (const Event& e : local.events()) got.emplace_back(e.kind, e.collider->id(), e.other->id());
        if (c.bodySideHears) want.emplace_back(K::TriggerExit, shape->id(), zone->id());
        if (c.triggerSideHears) want.emplace_back(K::TriggerExit, zone->id(), shape->id());
        // Events of one kind come ordered by the receiver's id, so the expected list is sorted the
        // same way and need not assume which collider has the lower one.
        std::sort(want.begin(), want.end(), [](auto& x, auto& y) { return std::get<1>(x) < std::get<1>(y); });
        EXPECT_EQ(got, want);
        // The exit is told once; a second step has to be silent.
        local.step();
        EXPECT_TRUE(local.events().empty());

        // The destroyed cases must stay out: their pointers may not be used any more, and there is
        // nothing to enable again.
        if (c.off == Off::BodyCollider || c.off == Off::TriggerCollider || c.off == Off::WholeBody) {
            // Only one of the three is off in a given case. Enabling the other two must not cause
            // events of its own.
            shape->setEnabled(true);
            zone->setEnabled(true);
            player->setEnabled(true);
            local.step();
            // One enter per side. A stay here would mean that the old overlap had been remembered
            // while its partner was switched off.
            ASSERT_EQ(local.events().size(), 2u);
            EXPECT_EQ(local.events()[0].kind, K::TriggerEnter);
            EXPECT_EQ(local.events()[1].kind, K::TriggerEnter);
        }
    }
}

TEST_F(PhysicsWorldTest, TriggersPairOnlyWhenABodyIsInvolved) {
    struct Case {
        const char* what;
        bool secondOnBody;  // else static on its own
        BodyType bodyType;
        bool secondIsTrigger;
        bool reports;
    };
    // A static body counts like no body at all. A kinematic or dynamic body on one side is enough
    // for a report, even if both colliders are triggers.
    const Case cases[] = {
        {"static trigger, static solid", false, BodyType::Static, false, false},
        {"static trigger, static trigger", false, BodyType::Static, true, false},
        {"static trigger, solid on a static body", true, BodyType::Static, false, false},
        {"static trigger, solid on a kinematic body", true, BodyType::Kinematic, false, true},
        {"static trigger, trigger on a kinematic body", true, BodyType::Kinematic, true, true},
        {"static trigger, trigger on a dynamic body", true, BodyType::Dynamic, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld local;
        ColliderDesc shop;
        shop.shape = BoxShape{{2.0f, 2.0f, 2.0f}};
        shop.trigger = true;
        Collider* first = local.createCollider(nullptr, shop);
        ColliderDesc other;
        other.shape = SphereShape{0.5f};
        other.trigger = c.secondIsTrigger;
        // Stays null for the first two rows, which makes the second collider static scenery; their
        // bodyType is then unused.
        Body* body = nullptr;
        if (c.secondOnBody) {
            BodyDesc bd;
            bd.type = c.bodyType;
            bd.useGravity = false;
            body = local.createBody(bd);
        }
        Collider* second = local.createCollider(body, other);
        int reports = 0;
        for (int i = 0; i < 5; ++i) {
            local.step();
            for (const Event& e : local.events())
                reports += (e.collider == first && e.other == second) || (e.collider == second && e.other == first);
        }
        // Five steps with one event for each side give 10. Enter and stay are counted alike, so a
        // single silent step would show.
        EXPECT_EQ(reports, c.reports ? 10 : 0);
    }
}

TEST_F(PhysicsWorldTest, CollisionEnterComesOncePerTouchingPairWithContactData) {
    Collider* floor = addFloor();
    Body* box = addBoxBody({0.0f, 2.5f, 0.0f});  // falls 2 m onto the floor
    Collider* shape = box->colliders().front();
    std::vector<Event> enters;
    for (int i = 0; i < 300; ++i) {
        world.step();
        for (const Event& e : world.events()) {
            // Resting contact between solids is silent: neither a stay nor an exit may appear,
            // unlike with triggers.
            EXPECT_EQ(e.kind, K::CollisionEnter);
            // Copied, because the world's list is replaced by the next step.
            enters.push_back(e);
        }
    }
    ASSERT_EQ(enters.size(), 2u);  // one per side, then quiet while it rests
    // The order of the two views depends on the collider ids, so each is picked by its receiver.
    const Event& mine = enters[0].collider == shape ? enters[0] : enters[1];
    const Event& theirs = enters[0].collider == shape ? enters[1] : enters[0];
    EXPECT_EQ(mine.other, floor);
    EXPECT_EQ(theirs.collider, floor);
    EXPECT_EQ(theirs.other, shape);
    EXPECT_NEAR(mine.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(mine.normal.y, 1.0f, 1e-3f);    // from the floor towards the box
    EXPECT_NEAR(theirs.normal.y, -1.0f, 1e-3f);
    // The box falls from 2.5 to 0.5, which gives sqrt(2 * 9.81 * 2) = 6.26 m/s. One step of
    // gravity is worth 0.2 m/s, so the tolerance allows for about two steps of difference.
    EXPECT_NEAR(mine.relativeSpeed, std::sqrt(2.0f * 9.81f * 2.0f), 0.4f);
    EXPECT_FLOAT_EQ(mine.relativeSpeed, theirs.relativeSpeed);

    // Lifted clear and dropped again: a new enter.
    box->teleport({0.0f, 1.5f, 0.0f}, box->rotation());
    // Clears what is left of the old motion, so the second drop is a plain fall of 1 m, done in
    // about 0.45 s and well within the 100 steps.
    box->setLinearVelocity({0, 0, 0});
    size_t again = 0;
    for (int i = 0; i < 100; ++i) {
        world.step();
        again += countKind(K::CollisionEnter);
    }
    EXPECT_EQ(again, 2u);
}

TEST_F(PhysicsWorldTest, ContactsNameTheColliderOfTheBodyThatTouched) {
    addFloor();
    Body* crate = addBoxBody({0.0f, 0.5f, 0.0f});
    Collider* crateShape = crate->colliders().front();
    // A dumbbell held level: one end lands on the crate, the other hangs out over the floor.
    Body* dumbbell = addBody({1.0f, 1.6f, 0.0f});
    // The near end sits at x = 0 above the crate, its lowest point at 1.6 - 0.3 = 1.3, so it drops
    // 0.3 m onto the top at 1.0. The far end hangs at x = 2.5 and touches nothing.
    Collider* near = addShape(dumbbell, SphereShape{0.3f}, false, 0, {-1.0f, 0.0f, 0.0f});
    Collider* far = addShape(dumbbell, SphereShape{0.3f}, false, 0, {1.5f, 0.0f, 0.0f});
    // With rotation frozen the dumbbell cannot tip over the crate, which would bring the far end
    // down to the floor and add a second pair.
    dumbbell->setAngularFactor({0.0f, 0.0f, 0.0f});
    std::vector<std::pair<Collider*, Collider*>> met;
    for (int i = 0; i < 60; ++i) {
        world.step();
        for (const Event& e : world.events())
            if (e.kind == K::CollisionEnter && (e.collider->body() == dumbbell || e.other->body() == dumbbell))
                met.emplace_back(e.collider, e.other);
    }
    // Sorted by the receiver's id so that the result does not depend on event order. The crate's
    // shape was created first and has the lower id.
    std::sort(met.begin(), met.end(), [](auto& x, auto& y) { return x.first->id() < y.first->id(); });
    const std::vector<std::pair<Collider*, Collider*>> expected{{crateShape, near}, {near, crateShape}};
    EXPECT_EQ(met, expected);
    EXPECT_NEAR(dumbbell->position().y, 1.3f, 0.02f);  // resting on the crate's top
    (void)far;
}

TEST_F(PhysicsWorldTest, ATriggerRidingOnABodyMovesWithIt) {
    Collider* pole = addStaticBox({0.0f, 0.0f, 10.0f}, {0.2f, 2.0f, 0.2f});
    Body* car = addBody({0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    addShape(car, BoxShape{{1.0f, 0.5f, 2.0f}});
    Collider* sensor = addShape(car, BoxShape{{0.5f, 0.5f, 1.0f}}, true, 0, {0.0f, 0.0f, 4.0f});  // ahead of it
    car->setPose({0.0f, 0.0f, 0.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Turning by 90 degrees about y takes the offset (0, 0, 4) to (4, 0, 0). It is read without a
    // step, so setPose has to move the attached colliders at once.
    EXPECT_NEAR(glm::length(sensor->worldPosition() - glm::vec3(4.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    car->setPose({0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    int enteredAt = -1;
    // Stops at the first enter, so the events looked at below are still those of that very step.
    // Sixty steps cover 6 m, more than the 4.8 m needed.
    for (int i = 0; i < 60 && enteredAt < 0; ++i) {
        car->setPose(car->position() + glm::vec3(0.0f, 0.0f, 0.1f), car->rotation());
        world.step();
        if (kindsBetween(sensor, pole) == std::vector<K>{K::TriggerEnter}) enteredAt = i;
    }
    // The sensor's front (z = 5 on the car) meets the pole's face (z = 9.8) when the car is at 4.8.
    ASSERT_GE(enteredAt, 0);
    // Moving 0.1 m per step, the car meets the pole at 4.8 or one step later at 4.9. The tolerance
    // accepts both.
    EXPECT_NEAR(car->position().z, 4.9f, 0.11f);
    EXPECT_TRUE(kindsBetween(car->colliders().front(), pole).empty());  // kinematic solid vs static: nothing
}

TEST_F(PhysicsWorldTest, KinematicAndStaticSolidsDoNotReportEachOther) {
    addFloor();
    Body* platform = addBoxBody({0.0f, 0.4f, 0.0f}, BodyType::Kinematic);  // sunk into the floor
    // Also overlaps the first box, from x = 0 to 0.5, so there is a kinematic pair as well as two
    // pairs with the static floor.
    Body* other = addBoxBody({0.5f, 0.4f, 0.0f}, BodyType::Kinematic);
    (void)platform;
    (void)other;
    steps(5);
    EXPECT_EQ(countKind(K::CollisionEnter), 0u);
}

TEST_F(PhysicsWorldTest, TheLayerMatrixDecidesWhichLayersMeet) {
    addFloor(2);
    Collider* zone = addStaticBox({0.0f, 3.0f, 0.0f}, {2.0f, 1.0f, 2.0f}, true, 3);
    Body* ghostly = addBody({0.0f, 5.0f, 0.0f});
    Collider* shape = addShape(ghostly, SphereShape{0.5f}, false, 1);
    world.setLayersCollide(1, 2, false);
    world.setLayersCollide(1, 3, false);
    // Set as (1, 2) and read as (2, 1): the matrix is symmetric. Pairs that were not touched, such
    // as 1 with itself, still collide.
    EXPECT_FALSE(world.layersCollide(2, 1));
    EXPECT_TRUE(world.layersCollide(1, 1));
    bool reported = false;
    for (int i = 0; i < 100; ++i) {
        world.step();
        reported = reported || !world.events().empty();
    }
    EXPECT_FALSE(reported);
    // Two seconds of free fall from y = 5 cover almost 20 m, so the bound of -5 is far below both
    // the zone and the floor.
    EXPECT_LT(ghostly->position().y, -5.0f);  // fell through the floor and the zone

    // Changed back at run time: existing bodies meet the floor again.
    world.setLayersCollide(1, 2, true);
    world.setLayersCollide(1, 3, true);
    ghostly->teleport({0.0f, 3.0f, 0.0f}, ghostly->rotation());
    // After the long fall the ball moves at nearly 20 m/s. Without the reset it would shoot down
    // from the new spot instead of starting from rest.
    ghostly->setLinearVelocity({0, 0, 0});
    world.step();
    // The ball is back at the zone's centre, and after a time without any overlap this must be an
    // enter and not a stay.
    EXPECT_EQ(kindsBetween(shape, zone), std::vector<K>{K::TriggerEnter});
    steps(100);
    // The zone reports the ball but does not carry it: the ball passes through and rests on the
    // floor at its radius.
    EXPECT_NEAR(ghostly->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, EachColliderOfABodyMeetsByItsOwnLayer) {
    Collider* zone = addStaticBox({0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 1.0f}, true, 3);
    world.setLayersCollide(2, 3, false);
    Body* car = addBody({0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    // Both boxes lie inside the zone, at x from -2 to -1 and from 1 to 2. Only the layer can
    // decide which of them is reported.
    Collider* left = addShape(car, BoxShape{{0.5f, 0.5f, 0.5f}}, false, 1, {-1.5f, 0, 0});
    Collider* right = addShape(car, BoxShape{{0.5f, 0.5f, 0.5f}}, false, 2, {1.5f, 0, 0});
    world.step();
    EXPECT_EQ(kindsBetween(zone, left), std::vector<K>{K::TriggerEnter});
    EXPECT_TRUE(kindsBetween(zone, right).empty());
    // A ray names the child it hits and honours that child's layer.
    auto hit = world.raycast({1.5f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, right);
    // The mask holds layer 1 only. The box under the ray is on layer 2, and its sibling on layer 1
    // must not make the whole body count.
    EXPECT_FALSE(world.raycast({1.5f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, 1u << 1));
}

TEST_F(PhysicsWorldTest, EventsComeInKindThenIdOrder) {
    // Two bodies leave one zone as they enter another, while a third sits in it.
    Collider* zoneA = addStaticBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    Collider* zoneB = addStaticBox({3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    // The three kinematic boxes overlap one another too. Such pairs report nothing, so the counts
    // below hold trigger events only.
    Body* a = addBoxBody({0.0f, 0.0f, 0.0f}, BodyType::Kinematic);
    Body* b = addBoxBody({0.0f, 0.0f, 0.3f}, BodyType::Kinematic);
    Body* sitter = addBoxBody({3.0f, 0.0f, -0.3f}, BodyType::Kinematic);
    world.step();
    world.step();
    a->setPose({3.0f, 0.0f, 0.0f}, a->rotation());
    b->setPose({3.0f, 0.0f, 0.3f}, b->rotation());
    // One step moves both boxes out of the first zone and into the second, so exits, enters and
    // stays mix in one list of 10 events.
    world.step();
    const auto& events = world.events();
    ASSERT_FALSE(events.empty());
    for (size_t i = 1; i < events.size(); ++i) {
        const Event& x = events[i - 1];
        const Event& y = events[i];
        // Compares kind first, then receiver id, then the other's id, by the order of the
        // EventKind values. Each neighbouring pair in the list has to be in order.
        EXPECT_LE(std::make_tuple(x.kind, x.collider->id(), x.other->id()),
                  std::make_tuple(y.kind, y.collider->id(), y.other->id()));
    }
    EXPECT_EQ(countKind(K::TriggerExit), 4u);   // a and b leave A, both views
    EXPECT_EQ(countKind(K::TriggerEnter), 4u);  // a and b enter B
    EXPECT_EQ(countKind(K::TriggerStay), 2u);   // the sitter stays in B
    (void)zoneA;
    (void)zoneB;
    (void)sitter;
}

TEST_F(PhysicsWorldTest, EqualInputsGiveEqualWorlds) {
    // Builds a whole world from scratch, makes the same calls in the same order and records each
    // event by kind and ids. Ids are compared across two worlds, so they must be numbered per
    // world and not by a counter that runs on.
    auto run = [](std::vector<std::tuple<int, uint64_t, uint64_t>>& log) {
        PhysicsWorld w;
        ColliderDesc floor;
        floor.shape = BoxShape{{50.0f, 0.5f, 50.0f}};
        floor.position = {0, -0.5f, 0};
        w.createCollider(nullptr, floor);
        ColliderDesc zone;
        zone.shape = SphereShape{3.0f};
        zone.trigger = true;
        w.createCollider(nullptr, zone);
        std::vector<Body*> bodies;
        for (int i = 0; i < 12; ++i) {
            BodyDesc bd;
            // Staggered and tilted bodies in a tall column topple and collide a lot, so a small
            // difference early on would grow into different poses and events.
            bd.position = {0.3f * (i % 3), 0.5f + 1.1f * i, 0.2f * (i % 2)};
            bd.rotation = glm::angleAxis(0.3f * i, glm::normalize(glm::vec3(1, 2, 3)));
            Body* b = w.createBody(bd);
            ColliderDesc s;
            s.shape = (i % 2) ? Shape{BoxShape{{0.5f, 0.4f, 0.3f}}} : Shape{CapsuleShape{0.3f, 1.2f}};
            w.createCollider(b, s);
            bodies.push_back(b);
        }
        for (int step = 0; step < 200; ++step) {
            // Calls made between steps have to repeat exactly too, not just undisturbed
            // simulation.
            if (step == 60) bodies[3]->addExplosionForce(300.0f, {0, 0, 0}, 8.0f, 1.0f);
            w.step();
            for (const Event& e : w.events())
                log.emplace_back(static_cast<int>(e.kind), e.collider->id(), e.other->id());
        }
        std::vector<glm::vec3> poses;
        for (Body* b : bodies) poses.push_back(b->position());
        return poses;
    };
    std::vector<std::tuple<int, uint64_t, uint64_t>> log1, log2;
    const auto poses1 = run(log1);
    const auto poses2 = run(log2);
    EXPECT_EQ(log1, log2);
    ASSERT_EQ(poses1.size(), poses2.size());
    // Exact comparison, with no tolerance. An order that depended on memory addresses could differ
    // between the two runs and would show here.
    for (size_t i = 0; i < poses1.size(); ++i) EXPECT_EQ(poses1[i], poses2[i]) << i;
    // Two empty logs would be equal as well, so at least one event is required.
    EXPECT_FALSE(log1.empty());
}

TEST_F(PhysicsWorldTest, BadCollidersAreRefusedWithAnErrorNamingTheProblem) {
    Body* body = addBody({0, 0, 0});
    struct Case {
        const char* what;
        bool onBody;
        ColliderDesc desc;
        const char* mentions;
    };
    auto desc = [](Shape shape, int layer = 0) {
        ColliderDesc d;
        d.shape = std::move(shape);
        d.layer = layer;
        return d;
    };
    // Layers are bits of a 32-bit mask, which leaves no room for layer 40. The mesh rows use three
    // vertices: index 7 points past them, and two indices do not make a triangle. The same kind of
    // mesh with valid indices is refused because it sits on a body.
    const Case cases[] = {
        {"negative radius", false, desc(SphereShape{-1.0f}), "radius"},
        {"flat box", true, desc(BoxShape{{1.0f, 0.0f, 1.0f}}), "half extents"},
        {"layer out of range", false, desc(BoxShape{}, 40), "layer 40"},
        {"mesh on a body", true, desc(MeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}}), "static"},
        {"mesh index out of range", false, desc(MeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}}), "index 7"},
        {"mesh with a loose index", false, desc(MeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}}), "three indices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors add up over the cases, so each one checks that its own refusal logged exactly one
        // more.
        const size_t before = errorsLogged().size();
        EXPECT_EQ(world.createCollider(c.onBody ? body : nullptr, c.desc), nullptr);
        const auto errors = errorsLogged();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_NE(errors.back().find("createCollider"), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(c.mentions), std::string::npos) << errors.back();
    }
    // A refused collider must leave nothing behind, neither in the world nor on the body.
    EXPECT_EQ(world.colliderCount(), 0u);
}

TEST_F(PhysicsWorldTest, DestroyedObjectsStayReadableThroughTheEventsThatNameThem) {
    Collider* zone = addStaticBox({0, 0, 0}, {2, 2, 2}, true);
    Body* body = addBoxBody({0, 0, 0}, BodyType::Kinematic);
    Collider* shape = body->colliders().front();
    world.step();
    world.destroyBody(body);
    // Destroying takes effect at once for the counts, while the object itself remains readable
    // until the events that name it are over.
    EXPECT_TRUE(shape->destroyed());
    EXPECT_EQ(world.bodyCount(), 0u);
    world.step();
    // One event only: the zone is told about the exit, and the destroyed shape gets no view of its
    // own.
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].collider, zone);
    EXPECT_EQ(world.events()[0].other, shape);
    EXPECT_EQ(world.events()[0].other->body(), body);  // still readable during this step's events
    world.destroyCollider(zone);
    world.step();
    EXPECT_TRUE(world.events().empty());
    world.destroyBody(body);  // already gone: logged, no harm
    EXPECT_EQ(errorsLogged().size(), 1u);
}

TEST_F(PhysicsWorldTest, ResizingKeepsAnOverlapGoingAndABadSizeIsRefused) {
    Collider* zone = addStaticBox({0, 0, 0}, {2, 2, 2}, true);
    Body* body = addBody({0, 0, 0}, BodyType::Dynamic, false);
    Collider* crate = addShape(body, BoxShape{{0.5f, 0.5f, 0.5f}});
    steps(2);
    // Makes sure the overlap is already running, so that a stay after the resize means it went on
    // unbroken.
    ASSERT_EQ(kindsBetween(zone, crate), std::vector<K>{K::TriggerStay});
    // Grown, still overlapping: a stay, no exit and enter.
    crate->setShape(BoxShape{{1.0f, 1.0f, 1.0f}});
    // The body floats without gravity and a trigger does not push it, so from here on only the
    // size and the zone's pose change the overlap.
    steps(1);
    EXPECT_EQ(kindsBetween(zone, crate), std::vector<K>{K::TriggerStay});
    // Shrunk volume far off the crate's new edge: it ends with an exit.
    zone->setShape(SphereShape{0.1f});
    zone->setLocalPose({5, 0, 0}, glm::quat(1, 0, 0, 0));
    // The small sphere now begins at x = 4.9, while the crate ends at 1.0.
    steps(1);
    EXPECT_EQ(kindsBetween(zone, crate), std::vector<K>{K::TriggerExit});
    crate->setShape(BoxShape{{-1.0f, 1.0f, 1.0f}});
    EXPECT_EQ(errorsLogged().size(), 1u);
    // The refused size leaves the last good one in place, half extents of 1, and not the 0.5 the
    // crate was created with.
    EXPECT_NEAR(std::get<BoxShape>(crate->shape()).halfExtents.x, 1.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, BodyNearSeesBodiesByTheirBoxesButNotSceneryOrTriggers) {
    addFloor();
    addStaticBox({0, 1, 0}, {1, 1, 1});             // a building right at the spot
    addStaticBox({0, 1, 0}, {3, 3, 3}, true);       // a zone around it
    // Without gravity the crate stays where it is put, so the distances in the table hold after
    // the step.
    Body* crate = addBoxBody({3, 0.5f, 0}, BodyType::Dynamic, false);  // its near face at x = 2.5
    Body* riding = addBody({0, 0.5f, 20}, BodyType::Dynamic, false);
    addShape(riding, SphereShape{1.0f}, true);    // a body with a trigger only has no solid box
    steps(1);
    // Distance is measured to the nearest point of a body's box, and inside the box it is zero,
    // which is why a radius of 0 still finds the crate there. A negative radius must give no hit
    // and must not be used as its absolute value.
    const struct {
        glm::vec3 centre;
        float radius;
        bool near;
    } cases[] = {
        {{0, 0.5f, 0}, 2.4f, false},   // short of the crate; the building and the zone do not count
        {{0, 0.5f, 0}, 2.6f, true},    // reaches the crate's face
        {{3, 0.5f, 0}, 0.0f, true},    // inside it
        {{0, 0.5f, 20}, 0.5f, false},  // in the trigger-only body
        {{0, 0.5f, 0}, -1.0f, false},  // a negative radius is none
    };
    for (const auto& c : cases) EXPECT_EQ(world.bodyNear(c.centre, c.radius), c.near) << c.radius;
    crate->setEnabled(false);
    // Asked without a step after disabling: the body has to drop out of the query at once.
    EXPECT_FALSE(world.bodyNear({3, 0.5f, 0}, 1.0f));  // out of the world with its colliders
}

}  // namespace
}  // namespace engine::physics::test
