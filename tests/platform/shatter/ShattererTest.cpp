// The Shatterer on a running world: real physics steps, real frames, real scene loads.
#include "ShatterFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Time.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/PhysicsSystem.h"

namespace engine::test {
namespace {

// Counts the solid touches a body feels, by the other side's tag.
class TouchCounter : public Component {
public:
    std::map<std::string, int> byTag;
    void onCollisionEnter(const Collision& c) override { ++byTag[c.gameObject->tag]; }
};
REFLECT(TouchCounter)

// Smashes every "Spike" obstacle its body runs into, from inside the physics step's collision
// events, as the game's spike strips do: the obstacle is hidden and a copy of `wreck` broken.
class SpikeProbe : public Component {
public:
    Ref<GameObject> wreck;
    int smashed = 0;
    void onCollisionEnter(const Collision& c) override {
        if (c.gameObject->tag != "Spike" || !Shatterer::instance) return;
        GameObject& obstacle = *c.gameObject;
        Shatterer::instance->ShatterAt(*wreck, obstacle.transform().position(), obstacle.transform().rotation());
        obstacle.setActive(false);
        ++smashed;
    }
};
REFLECT(SpikeProbe)

float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class ShattererTest : public ShatterFixture {};

TEST_F(ShattererTest, TheObjectIsHiddenAndBecomesDynamicPiecesWithItsMaterials) {
    loadWith("", barrierJson("Barrier", 0.0f));
    GameObject& barrier = object("Barrier");
    const int made = shatterer().Shatter(barrier);

    EXPECT_FALSE(barrier.activeSelf());
    EXPECT_EQ(barrier.findChild("Bar")->activeSelf(), true);  // its parts are left as they were
    const auto pieces = fragments();
    ASSERT_EQ(static_cast<int>(pieces.size()), made);
    EXPECT_EQ(shatterer().liveFragments(), made);
    // 8 cells of 0.85 × 0.6 m; the two in the lower middle hold no mesh (between the posts).
    EXPECT_EQ(made, 6);

    int lower = 0, upper = 0;
    for (GameObject* p : pieces) {
        EXPECT_EQ(p->layer, 13);
        auto* body = p->getComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        ASSERT_NE(p->getComponent<BoxCollider>(), nullptr);
        auto* look = p->getComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        ASSERT_EQ(look->materials.size(), 1u);
        const Vec3 at = p->transform().position();
        // Inside the barrier's bounds, hugging its meshes: a post's piece is a post's width.
        EXPECT_LE(std::abs(at.x), 1.7f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, 1.2f);
        if (at.y < 0.6f) {
            ++lower;
            EXPECT_EQ(look->materials[0].name, "Grey");
            EXPECT_NEAR(look->mesh.size.x, 0.2f, 1e-4f);
        } else {
            ++upper;
            EXPECT_EQ(look->materials[0].name, "Red");  // the bar fills most of each upper cell
        }
    }
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(upper, 4);
}

TEST_F(ShattererTest, PiecesFlyAwayFromTheBlowOrSimplyDrop) {
    struct Case {
        float force, radius;
        bool thrown;
    };
    const Case cases[] = {{10.0f, 10.0f, true}, {40.0f, 10.0f, true}, {0.0f, 0.0f, false}, {10.0f, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Force " << c.force << " Radius " << c.radius);
        loadWith(R"("Force": )" + std::to_string(c.force) + R"(, "Radius": )" + std::to_string(c.radius),
                 barrierJson("Barrier", 0.0f));
        const Vec3 centre{0.0f, 0.6f, 0.0f};  // the middle of the barrier's meshes
        shatterer().Shatter(object("Barrier"));
        std::vector<std::pair<GameObject*, float>> start;
        for (GameObject* p : fragments()) start.push_back({p, horizontalDistance(p->transform().position(), centre)});
        ASSERT_FALSE(start.empty());
        frames(1);
        for (auto [p, d0] : start) {
            const Vec3 v = p->getComponent<Rigidbody>()->velocity();
            const Vec3 out = p->transform().position() - centre;
            if (c.thrown) {
                EXPECT_GT(v.x * out.x + v.z * out.z, 0.0f) << "a piece moves away from the blow";
                EXPECT_GT(v.y, 0.0f) << "and up";
            }
        }
        frames(29);  // half a second
        for (auto [p, d0] : start) {
            const float d = horizontalDistance(p->transform().position(), centre);
            if (c.thrown)
                EXPECT_GT(d - d0, 0.5f);
            else
                EXPECT_LT(std::abs(d - d0), 0.3f);
        }
    }
}

TEST_F(ShattererTest, ABlowFromOneSideThrowsEveryPieceTheOtherWay) {
    // A car coming from -x: the blow's centre is where it struck, not the middle.
    loadWith(R"("Force": 20, "Radius": 10)", barrierJson("Barrier", 0.0f));
    const int made = shatterer().ShatterFrom(object("Barrier"), {-3.0f, 0.6f, 0.0f});
    EXPECT_EQ(made, 6);
    EXPECT_FALSE(object("Barrier").activeSelf());
    frames(1);
    for (GameObject* p : fragments()) EXPECT_GT(p->getComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(ShattererTest, PiecesPassThroughEachOtherAndDoNotShakeAVehicle) {
    loadWith(R"("Force": 0, "Radius": 0)", barrierJson("Barrier", 0.0f));
    shatterer().Shatter(object("Barrier"));
    frames(30);  // the pieces have dropped where the barrier stood

    const auto& layers = PhysicsSystem::of(*world).backend();
    EXPECT_FALSE(layers.layersCollide(13, 13));
    EXPECT_TRUE(layers.layersCollide(13, 8));  // the ground
    EXPECT_TRUE(layers.layersCollide(13, 0));  // vehicles and buildings

    // A car-sized tonne and a bit, floating just clear of the floor, drives through at 36 km/h.
    GameObject& car = world->createObject("Car");
    car.transform().setPosition({-8.0f, 0.7f, 0.0f});
    car.addComponent<BoxCollider>()->size = {4.0f, 1.0f, 1.8f};
    auto* body = car.addComponent<Rigidbody>();
    body->mass = 1200.0f;
    body->useGravity = false;
    body->setVelocity({10.0f, 0.0f, 0.0f});
    auto* touches = car.addComponent<TouchCounter>();
    frames(90);

    EXPECT_GT(car.transform().position().x, 4.0f);
    EXPECT_GT(touches->byTag[Shatterer::kFragmentTag], 0) << "it went through the pieces";
    EXPECT_EQ(touches->byTag.count("Untagged"), 0u) << "no piece passes for scenery that damages vehicles";
    EXPECT_GT(body->velocity().x, 9.5f);
    EXPECT_LT(glm::length(body->angularVelocity()), 0.2f);
}

TEST_F(ShattererTest, SmashingFromInsideCollisionEventsIsSafe) {
    // A slab falls flat onto three barriers at once: three smashes in one step's events.
    loadWith(R"("MaxFragments": 10)", barrierJson("Wreck", 0.0f, 0.0f, false) + ", " + barrierJson("A", -4.0f) + ", " +
                                          barrierJson("B", 0.0f) + ", " + barrierJson("C", 4.0f));
    GameObject& slab = world->createObject("Slab");
    slab.transform().setPosition({0.0f, 2.0f, 0.0f});
    slab.addComponent<BoxCollider>()->size = {14.0f, 0.2f, 2.0f};
    slab.addComponent<Rigidbody>()->mass = 500.0f;
    auto* probe = slab.addComponent<SpikeProbe>();
    probe->wreck = Ref<GameObject>(sharedOf(object("Wreck")));
    frames(60);

    EXPECT_EQ(probe->smashed, 3);
    for (const char* name : {"A", "B", "C"}) EXPECT_FALSE(object(name).activeSelf()) << name;
    EXPECT_EQ(shatterer().madeFragments(), 18);
    EXPECT_LE(static_cast<int>(fragments().size()), 10);
    EXPECT_EQ(static_cast<int>(fragments().size()), shatterer().liveFragments());
    frames(200);
    EXPECT_TRUE(fragments().empty());
}

TEST_F(ShattererTest, PiecesShrinkAwayAndAreGoneAfterTheirLifetime) {
    loadWith(R"("Lifetime": 2, "FadeTime": 1)", barrierJson("Barrier", 0.0f));
    shatterer().Shatter(object("Barrier"));
    auto pieces = fragments();
    ASSERT_FALSE(pieces.empty());
    GameObject* piece = pieces.front();
    const Vec3 full = piece->getComponent<MeshRenderer>()->mesh.size;
    const Vec3 felt = piece->getComponent<BoxCollider>()->size;

    struct Moment {
        int frames;  // since the shatter, 60 a second
        float share;
    };
    const Moment moments[] = {{30, 1.0f}, {60, 1.0f}, {90, 0.5f}, {105, 0.25f}};
    int done = 0;
    for (const Moment& m : moments) {
        frames(m.frames - done);
        done = m.frames;
        SCOPED_TRACE(m.frames);
        ASSERT_EQ(fragments().size(), pieces.size());
        const Vec3 drawn = piece->getComponent<MeshRenderer>()->mesh.size;
        EXPECT_NEAR(drawn.x, full.x * m.share, 0.02f * full.x);
        EXPECT_EQ(piece->getComponent<BoxCollider>()->size, felt);  // the felt box keeps its size
    }

    // A paused game holds them.
    Time::setTimeScale(0.0f);
    frames(300);
    EXPECT_EQ(fragments().size(), pieces.size());
    Time::setTimeScale(1.0f);

    frames(120 - done - 1);
    EXPECT_EQ(fragments().size(), pieces.size());
    frames(2);
    EXPECT_TRUE(fragments().empty());
    EXPECT_EQ(shatterer().liveFragments(), 0);
    EXPECT_EQ(shatterer().madeFragments(), static_cast<int>(pieces.size()));
}

TEST_F(ShattererTest, TheLiveCountNeverExceedsTheBoundAndTheOldestGoFirst) {
    struct Case {
        int maxFragments, barriers;
    };
    const Case cases[] = {{50, 30}, {6, 3}, {7, 1}, {4, 2}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barriers << " barriers, at most " << c.maxFragments);
        std::string row;
        for (int i = 0; i < c.barriers; ++i)
            row += (i ? ", " : "") + barrierJson("B" + std::to_string(i), static_cast<float>(i) * 5.0f);
        loadWith(R"("MaxFragments": )" + std::to_string(c.maxFragments), row);
        Shatterer& s = shatterer();

        // All in one frame, as a car running down a row of barriers at speed can.
        for (int i = 0; i < c.barriers; ++i) {
            s.Shatter(object("B" + std::to_string(i)));
            EXPECT_LE(s.liveFragments(), c.maxFragments);
            EXPECT_FALSE(object("B" + std::to_string(i)).activeSelf());
        }
        frames(1);
        const auto live = fragments();
        EXPECT_EQ(static_cast<int>(live.size()), std::min(c.maxFragments, 6 * c.barriers));
        EXPECT_EQ(s.liveFragments(), static_cast<int>(live.size()));
        EXPECT_EQ(s.madeFragments(), std::min(c.maxFragments, 6) * c.barriers);
        // What is left are the newest pieces: those of the last barriers smashed.
        const int kept = (static_cast<int>(live.size()) + 5) / 6;
        for (GameObject* p : live) EXPECT_GT(p->transform().position().x, (c.barriers - kept) * 5.0f - 2.5f - 0.5f);
    }
}

TEST_F(ShattererTest, ARowSmashedAtOnceGetsItsBodiesAFewAFrameAndStillFliesApart) {
    // Five barriers of 6 pieces in one frame, 8 bodies a frame: all 30 drawn at once, bodies
    // for 8, 8, 8, 6 of them over this frame and the next three, oldest first.
    std::string row;
    for (int i = 0; i < 5; ++i) row += (i ? ", " : "") + barrierJson("B" + std::to_string(i), static_cast<float>(i) * 5.0f);
    loadWith(R"("Force": 10, "Radius": 10, "BodiesPerFrame": 8)", row);
    Shatterer& s = shatterer();
    for (int i = 0; i < 5; ++i) s.Shatter(object("B" + std::to_string(i)));
    ASSERT_EQ(s.liveFragments(), 30);
    EXPECT_EQ(static_cast<int>(fragments().size()), 30);
    auto bodied = [&] {
        int n = 0;
        for (GameObject* p : fragments()) n += p->getComponent<Rigidbody>() != nullptr;
        return n;
    };
    EXPECT_EQ(bodied(), 8);
    // Oldest first: the first barrier's six pieces and two of the second's.
    int first = 0, second = 0;
    for (GameObject* p : fragments())
        if (p->getComponent<Rigidbody>()) (p->transform().position().x < 2.5f ? first : second) += 1;
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 2);
    const int expected[] = {8, 16, 24, 30, 30};
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(bodied(), expected[f]);
        EXPECT_EQ(s.waitingBodies(), 30 - expected[f]);
        frames(1);
    }
    // Every piece got its blow when its body came: half a second on, all have left their spot.
    const Vec3 centre0{0.0f, 0.6f, 0.0f};
    frames(25);
    for (GameObject* p : fragments()) {
        const Vec3 at = p->transform().position();
        const float x0 = std::round(at.x / 5.0f) * 5.0f;
        EXPECT_GT(horizontalDistance(at, {x0, centre0.y, centre0.z}), 0.4f) << p->transform().position().x;
    }
}

TEST_F(ShattererTest, ShatterAtBreaksAModelWhereAskedAndLeavesTheModelAlone) {
    loadWith("", barrierJson("Wreck", 0.0f, 0.0f, false));
    GameObject& model = object("Wreck");
    const Vec3 where{20.0f, 0.0f, 5.0f};
    const int made = shatterer().ShatterAt(model, where, fromEuler({0.0f, 90.0f, 0.0f}));
    EXPECT_EQ(made, 6);
    EXPECT_FALSE(model.activeSelf());
    EXPECT_FALSE(model.isDestroyed());
    EXPECT_EQ(model.childCount(), 3u);

    // Turned a quarter: the barrier's width now runs along z.
    float loX = 1e9f, hiX = -1e9f, loZ = 1e9f, hiZ = -1e9f;
    for (GameObject* p : fragments()) {
        const Vec3 at = p->transform().position();
        loX = std::min(loX, at.x), hiX = std::max(hiX, at.x);
        loZ = std::min(loZ, at.z), hiZ = std::max(hiZ, at.z);
    }
    EXPECT_NEAR((loZ + hiZ) / 2, where.z, 0.01f);
    EXPECT_NEAR((loX + hiX) / 2, where.x, 0.01f);
    EXPECT_GT(hiZ - loZ, 2.5f);
    EXPECT_LT(hiX - loX, 0.01f);
}

TEST_F(ShattererTest, ATemplateBrokenAgainBreaksTheSameWherePlacedAndWithTheCountAsked) {
    loadWith("", barrierJson("Wreck", 0.0f, 0.0f, false));
    GameObject& model = object("Wreck");
    Shatterer& s = shatterer();
    // The pieces' sizes and their drawn materials, each relative to where the model was put.
    auto broken = [&](const Vec3& at) {
        std::vector<std::string> out;
        for (GameObject* p : fragments()) {
            const Vec3 d = p->transform().position() - at;
            const Vec3 size = p->getComponent<MeshRenderer>()->mesh.size;
            char line[160];
            std::snprintf(line, sizeof line, "%.3f %.3f %.3f | %.3f %.3f %.3f %s", d.x, d.y, d.z, size.x, size.y,
                          size.z, p->getComponent<MeshRenderer>()->materials.front().name.c_str());
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        int pieces;
        Vec3 at;
        int made;
    };
    // The same template again and again, at other places, then cut finer and back.
    const Case cases[] = {{8, {0, 0, 0}, 6}, {8, {30, 0, 0}, 6}, {8, {-20, 1, 12}, 6}, {16, {0, 0, 40}, 8}, {8, {5, 0, 5}, 6}};
    std::map<int, std::vector<std::string>> firstOf;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " pieces at x " << c.at.x);
        s.Pieces = c.pieces;
        EXPECT_EQ(s.ShatterAt(model, c.at, identityRotation()), c.made);
        const auto pieces = broken(c.at);
        EXPECT_EQ(static_cast<int>(pieces.size()), c.made);
        if (!firstOf.count(c.pieces)) firstOf[c.pieces] = pieces;
        EXPECT_EQ(pieces, firstOf[c.pieces]);
        frames(200);  // gone before the next
        ASSERT_TRUE(fragments().empty());
    }
}

TEST_F(ShattererTest, NothingToBreakIsNoError) {
    loadWith("", R"({"name": "Empty", "components": [{"type": "BoxCollider"}]},
                    {"name": "Off", "children": [{"name": "Hidden", "active": false, "components": [
                       {"type": "MeshRenderer", "materials": ["Red"]}]}]},
                    {"name": "Blank", "components": [{"type": "MeshRenderer", "materials": []}]})");
    Shatterer& s = shatterer();
    EXPECT_EQ(s.Shatter(Ref<GameObject>()), 0);
    for (const char* name : {"Empty", "Off", "Blank"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.Shatter(object(name)), 0);
        EXPECT_FALSE(object(name).activeSelf());  // still hidden: it was smashed
    }
    GameObject& gone = world->createObject("Gone");
    world->destroy(gone);
    EXPECT_EQ(s.Shatter(gone), 0);
    EXPECT_TRUE(fragments().empty());
    frames(2);
}

TEST_F(ShattererTest, ALayerSharedWithEverythingIsRefusedWithAWarning) {
    struct Case {
        int asked, used;
        bool warned;
    };
    const Case cases[] = {{14, 14, false}, {0, 13, true}, {-1, 13, true}, {32, 13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        log::clearCaptured();
        loadWith(R"("FragmentLayer": )" + std::to_string(c.asked), barrierJson("Barrier", 0.0f));
        shatterer().Shatter(object("Barrier"));
        for (GameObject* p : fragments()) EXPECT_EQ(p->layer, c.used);
        EXPECT_EQ(logged("is not a layer of the pieces' own"), c.warned);
        EXPECT_TRUE(PhysicsSystem::of(*world).backend().layersCollide(0, 0));
    }
}

TEST_F(ShattererTest, ScenesCallItAndTheInstanceGoesWithTheScene) {
    // A scene binding breaks a barrier by its path when the scene starts.
    loadWith("", barrierJson("Barrier", 0.0f) + R"(,
        {"name": "Glue", "components": [{"type": "OnSceneStart", "calls": [
           {"target": "Effects", "call": "Shatterer.Shatter", "arg": "Barrier"}]}]})");
    frames(1);
    EXPECT_FALSE(object("Barrier").activeSelf());
    EXPECT_EQ(fragments().size(), 6u);

    writeScene("Second", R"([{"name": "Other"}])");
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    EXPECT_EQ(Shatterer::instance.get(), nullptr);
    EXPECT_TRUE(fragments().empty());
}

}  // namespace
}  // namespace engine::test
