// The walking capsule on real physics: paces, walls and parked bodies, kerbs, slopes, jumps and
// crouching under a low ceiling.
#include <cmath>

#include "CharacterFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerAsset.h"

namespace engine::test {
namespace {

float flatSpeed(Vec3 from, Vec3 to, float seconds) {
    return glm::length(Vec3(to.x - from.x, 0.0f, to.z - from.z)) / seconds;
}

TEST_F(CharacterTest, WalksOnFlatGroundAtTheSetPaces) {
    struct Case {
        const char* name;
        Vec3 move;
        bool crouch;
        float speed;  // m/s with the default settings
    };
    const Case cases[] = {
        {"half a move walks", {0, 0, 0.5f}, false, 1.6f},
        {"a full move runs", {0, 0, 1.0f}, false, 4.5f},
        {"a quarter move", {0, 0, 0.25f}, false, 0.8f},
        {"between walk and run", {0.75f, 0, 0}, false, 1.6f + 0.5f * 2.9f},
        {"longer than 1 is a full move", {3, 0, 3}, false, 4.5f},
        {"crouched runs at half pace", {0, 0, 1.0f}, true, 2.25f},
        {"nothing asked stands", {0, 0, 0}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        figure({0, 0, 0});
        seconds(0.5f);
        ASSERT_TRUE(character->isGrounded());
        walker->move = c.move;
        walker->crouch = c.crouch;
        seconds(1.0f);
        const Vec3 from = position();
        seconds(1.0f);
        EXPECT_NEAR(flatSpeed(from, position(), 1.0f), c.speed, 0.03f * c.speed + 0.01f);
        EXPECT_TRUE(character->isGrounded());
        EXPECT_NEAR(position().y, 0.0f, 0.02f);
        EXPECT_NEAR(character->moveSpeed(), std::min(glm::length(c.move), 1.0f), 1e-4f);
        if (glm::length(c.move) > 0.0f) {
            // Turned to face where it goes, and upright.
            const Vec3 facing = character->transform().forward();
            EXPECT_GT(glm::dot(facing, glm::normalize(c.move)), 0.999f);
        }
        EXPECT_NEAR(character->transform().up().y, 1.0f, 1e-4f);
        TearDown();
    }
}

TEST_F(CharacterTest, LetsGoOfThePaceWhenNothingIsAsked) {
    figure();
    seconds(0.5f);
    walker->move = {0, 0, 1};
    seconds(1.0f);
    walker->move = Vec3(0.0f);
    seconds(0.5f);
    const Vec3 stopped = position();
    EXPECT_LT(body().speed(), 0.01f);
    seconds(1.0f);
    EXPECT_LT(glm::length(position() - stopped), 0.005f);
}

TEST_F(CharacterTest, StopsAgainstWallsAndParkedBodiesWithoutPassingThrough) {
    struct Case {
        const char* name;
        float thickness;  // along the walk
        float mass;       // 0: static scenery
        float runSpeed;
    };
    const Case cases[] = {
        {"a building wall", 2.0f, 0.0f, 4.5f},
        {"a thin fence", 0.05f, 0.0f, 4.5f},
        {"a thin fence at a sprint no figure runs", 0.05f, 0.0f, 40.0f},
        {"a parked car body", 1.8f, 1200.0f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const float face = 5.0f;  // the obstacle's near side
        GameObject& wall = box("Wall", {0, 1.0f, face + c.thickness / 2}, {6, 2, c.thickness});
        if (c.mass > 0.0f) wall.addComponent<Rigidbody>()->mass = c.mass;
        figure({0, 0, 0}).runSpeed = c.runSpeed;
        seconds(0.5f);
        const Vec3 wallAt = wall.transform().position();
        walker->move = {0, 0, 1};
        float furthest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            steps(1);
            furthest = std::max(furthest, position().z + kRadius);
        }
        EXPECT_LE(furthest, face + 0.01f);
        EXPECT_GT(position().z + kRadius, face - 0.1f) << "walked up to it";
        EXPECT_LT(body().speed(), 0.05f) << "at rest against it";
        EXPECT_LT(glm::length(wall.transform().position() - wallAt), 0.02f) << "not pushed";
        EXPECT_TRUE(character->isGrounded());
        TearDown();
    }
}

TEST_F(CharacterTest, TrafficPushesTheFigureAheadAndNeverPassesThroughIt) {
    struct Case {
        const char* name;
        Vec3 move;  // what the figure is asked to do meanwhile
    };
    const Case cases[] = {{"standing", {0, 0, 0}}, {"walking toward the car", {0, 0, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A car-sized kinematic body driven at 5 m/s toward -z, its front starting 4 m ahead.
        GameObject& car = box("Car", {0, 0.8f, 6.1f}, {1.8f, 1.4f, 4.2f});
        car.addComponent<Rigidbody>()->isKinematic = true;
        figure();
        seconds(0.5f);
        walker->move = c.move;
        float worst = 0.0f;  // deepest overlap of the capsule into the car's front
        for (int i = 0; i < 100; ++i) {
            car.transform().localPosition.z -= 5.0f * Clock::kFixedStep;
            steps(1);
            const float front = car.transform().position().z - 2.1f;
            worst = std::max(worst, position().z + kRadius - front);
        }
        EXPECT_LT(worst, 0.1f);
        EXPECT_LT(position().z, -4.0f) << "pushed ahead of the car";
        TearDown();
    }
}

TEST_F(CharacterTest, SlidesAlongAWallItMeetsAtAnAngle) {
    box("Wall", {0, 1.0f, 3.0f}, {20, 2, 0.5f});
    figure();
    seconds(0.5f);
    walker->move = glm::normalize(Vec3(1, 0, 1));
    seconds(2.0f);
    const Vec3 at = position();
    seconds(1.0f);
    EXPECT_LE(position().z + kRadius, 2.75f + 0.01f);
    EXPECT_GT(position().x - at.x, 1.5f) << "keeps going along the wall";
}

TEST_F(CharacterTest, ClimbsKerbsButNotLedges) {
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{0.15f, true}, {0.28f, true}, {0.45f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        SetUp();
        // The raised side starts 2 m ahead and goes on for 20 m.
        box("Kerb", {0, c.height / 2, 12.0f}, {10, c.height, 20});
        figure();
        seconds(0.5f);
        walker->move = {0, 0, 0.5f};
        seconds(3.0f);
        if (c.climbs) {
            EXPECT_GT(position().z, 3.0f);
            EXPECT_NEAR(position().y, c.height, 0.02f);
            EXPECT_TRUE(character->isGrounded());
        } else {
            EXPECT_LT(position().z + kRadius, 2.0f + 0.01f);
            EXPECT_NEAR(position().y, 0.0f, 0.02f);
        }
        TearDown();
    }
}

TEST_F(CharacterTest, TheVisibleFigureFollowsAKerbStepSmoothly) {
    box("Kerb", {0, 0.15f / 2, 12.0f}, {10, 0.15f, 20});
    figure();
    GameObject& look = character->gameObject().createChild("Figure");
    character->figure = refTo(&look.transform());
    seconds(0.5f);
    walker->move = {0, 0, 0.5f};
    float bodyBefore = position().y;
    float figureBefore = look.transform().position().y;
    bool stepped = false;
    for (int i = 0; i < 150 && !stepped; ++i) {
        steps(1);
        if (position().y - bodyBefore > 0.1f) {
            stepped = true;
            // The body is up; the figure has barely moved.
            EXPECT_LT(look.transform().position().y - figureBefore, 0.05f);
        }
        bodyBefore = position().y;
        figureBefore = look.transform().position().y;
    }
    ASSERT_TRUE(stepped);
    // Then it rises at the ease speed (1.5 m/s: 0.15 m in 0.1 s) and settles on the body.
    seconds(0.05f);
    EXPECT_GT(look.transform().position().y, figureBefore + 0.03f);
    EXPECT_LT(look.transform().position().y, position().y - 0.02f);
    seconds(0.2f);
    EXPECT_NEAR(look.transform().position().y, position().y, 1e-5f);
}

TEST_F(CharacterTest, StaysOnTheGroundWalkingUpAndDownASlopeAndDoesNotSlideStanding) {
    for (float degrees : {10.0f, 20.0f, 30.0f}) {
        SCOPED_TRACE(degrees);
        SetUp();
        // A 40 m ramp rising toward +z, its foot at z = 2.
        const float a = glm::radians(degrees);
        const float len = 40.0f, thick = 1.0f;
        const Vec3 centre(0, std::sin(a) * len / 2 - std::cos(a) * thick / 2,
                          2 + std::cos(a) * len / 2 + std::sin(a) * thick / 2);
        box("Ramp", centre, {6, thick, len}, {-degrees, 0, 0});
        figure();
        seconds(0.5f);
        walker->move = {0, 0, 1};
        ASSERT_TRUE(stepUntil(4.0f, [&] { return position().z > 6.0f; }));
        int airborne = 0;
        for (int i = 0; i < 100; ++i) {
            steps(1);
            if (!character->isGrounded()) ++airborne;
        }
        EXPECT_EQ(airborne, 0) << "up";
        // On the ramp's surface, at the full pace along it.
        const float surface = (position().z - 2.0f) * std::tan(a);
        EXPECT_NEAR(position().y, surface, 0.05f);
        // Standing: no sliding back.
        walker->move = Vec3(0.0f);
        seconds(0.5f);
        const Vec3 rest = position();
        seconds(2.0f);
        EXPECT_LT(glm::length(position() - rest), 0.01f);
        EXPECT_TRUE(character->isGrounded());
        // Down again, off its foot onto the flat.
        walker->move = {0, 0, -1};
        for (int i = 0; i < 250; ++i) {
            steps(1);
            if (!character->isGrounded()) ++airborne;
        }
        EXPECT_EQ(airborne, 0) << "down";
        EXPECT_LT(position().z, 2.0f);
        EXPECT_NEAR(position().y, 0.0f, 0.02f);
        TearDown();
    }
}

TEST_F(CharacterTest, WalksUpToTheSlopeLimitAndNoSteeper) {
    struct Case {
        float degrees;
        bool walksUp;
    };
    const Case cases[] = {{45.0f, true}, {55.0f, false}, {70.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        SetUp();
        const float a = glm::radians(c.degrees);
        const float len = 20.0f, thick = 1.0f;
        const Vec3 centre(0, std::sin(a) * len / 2 - std::cos(a) * thick / 2,
                          2 + std::cos(a) * len / 2 + std::sin(a) * thick / 2);
        box("Ramp", centre, {6, thick, len}, {-c.degrees, 0, 0});
        figure().slopeLimit = 50.0f;
        seconds(0.5f);
        walker->move = {0, 0, 1};
        seconds(3.0f);
        if (c.walksUp) {
            EXPECT_GT(position().y, 3.0f);
            EXPECT_TRUE(character->isGrounded());
        } else {
            EXPECT_LT(position().y, 0.5f);
        }
        TearDown();
    }
}

TEST_F(CharacterTest, JumpsOncePerGroundContact) {
    figure();
    seconds(0.5f);
    // A request held through the whole flight makes one takeoff; the next comes only with the
    // next contact with the ground, when it lands.
    walker->jump = true;
    steps(1);
    EXPECT_EQ(character->jumpCount(), 1);
    EXPECT_FALSE(character->isGrounded());
    float top = 0.0f;
    int inAir = 1;
    while (character->jumpCount() == 1 && inAir < 200) {
        steps(1);
        ++inAir;
        top = std::max(top, position().y);
    }
    EXPECT_EQ(character->jumpCount(), 2);
    EXPECT_NEAR(top, 4.0f * 4.0f / (2 * 9.81f), 0.08f);  // jumpPower² / 2g
    EXPECT_NEAR(inAir * Clock::kFixedStep, 2 * 4.0f / 9.81f, 0.1f);
    walker->jump = false;
    ASSERT_TRUE(stepUntil(2.0f, [&] { return character->isGrounded(); }));
    EXPECT_EQ(character->jumpCount(), 2);
    walker->jump = true;
    steps(1);
    walker->jump = false;
    ASSERT_EQ(character->jumpCount(), 3);
    // A request made only while airborne does nothing.
    seconds(0.3f);
    walker->jump = true;
    seconds(0.2f);
    walker->jump = false;
    EXPECT_EQ(character->jumpCount(), 3);
    // Back on the ground, a fresh request jumps again; crouched it does not.
    seconds(1.0f);
    ASSERT_TRUE(character->isGrounded());
    walker->crouch = true;
    steps(2);
    walker->jump = true;
    steps(5);
    EXPECT_EQ(character->jumpCount(), 3);
    EXPECT_TRUE(character->isGrounded());
}

TEST_F(CharacterTest, CarriesItsPaceThroughAJumpLessTheAirDrag) {
    struct Case {
        const char* name;
        float airDrag;
        Vec3 moveInAir;
        float minDistance, maxDistance;  // covered from takeoff to landing
    };
    // The ground check meets the ground a few centimetres before the capsule does.
    const float flight = 2 * 4.0f / 9.81f;
    const Case cases[] = {
        {"no air drag, still running", 0.0f, {0, 0, 1}, 4.5f * flight - 0.3f, 4.5f * flight + 0.1f},
        {"no air drag, letting go", 0.0f, {0, 0, 0}, 4.5f * flight - 0.3f, 4.5f * flight + 0.1f},
        {"air drag 1 slows the flight", 1.0f, {0, 0, 0}, 1.5f, 4.5f * flight - 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        figure().airDrag = c.airDrag;
        seconds(0.5f);
        walker->move = {0, 0, 1};
        seconds(1.0f);
        const float from = position().z;
        walker->jump = true;
        steps(1);
        walker->jump = false;
        walker->move = c.moveInAir;
        ASSERT_TRUE(stepUntil(2.0f, [&] { return character->isGrounded(); }));
        const float covered = position().z - from;
        EXPECT_GT(covered, c.minDistance);
        EXPECT_LT(covered, c.maxDistance);
        TearDown();
    }
}

TEST_F(CharacterTest, CrouchLowersTheCapsuleAndStaysDownUnderALowCeiling) {
    // A roof 1.3 m up, from z = 3 to z = 7.
    box("Roof", {0, 1.3f + 0.25f, 5.0f}, {6, 0.5f, 4});
    figure();
    seconds(0.5f);
    walker->crouch = true;
    steps(2);
    EXPECT_TRUE(character->isCrouching());
    EXPECT_FLOAT_EQ(capsule().height, 0.9f);
    EXPECT_NEAR(capsule().centre.y, 0.45f, 1e-5f) << "feet stay on the ground";
    // Crouched it fits under the roof.
    walker->move = {0, 0, 0.5f};
    ASSERT_TRUE(stepUntil(10.0f, [&] { return position().z > 5.0f; }));
    // Let go of the key under the roof: no room, it stays down and keeps moving crouched.
    walker->crouch = false;
    walker->move = Vec3(0.0f);
    seconds(0.5f);
    EXPECT_TRUE(character->isCrouching());
    EXPECT_FLOAT_EQ(capsule().height, 0.9f);
    EXPECT_LT(position().y, 0.05f);
    // Out in the open it stands up by itself.
    walker->move = {0, 0, 0.5f};
    ASSERT_TRUE(stepUntil(10.0f, [&] { return !character->isCrouching(); }));
    EXPECT_GT(position().z - kRadius, 7.0f - 0.05f);
    EXPECT_FLOAT_EQ(capsule().height, kHeight);
    EXPECT_NEAR(capsule().centre.y, 0.9f, 1e-5f);
}

TEST_F(CharacterTest, DrivesTheAnimatorParameters) {
    figure();
    auto* animator = character->gameObject().addComponent<Animator>();
    std::string error;
    auto controller = AnimatorControllerAsset::inlineFrom(Json::parse(R"({
        "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                       {"name": "Crouch", "type": "bool"}, {"name": "OnGround", "type": "bool"},
                       {"name": "Jump", "type": "float"}],
        "states": [{"name": "Idle", "length": 1}]})"),
                                                          error);
    ASSERT_TRUE(controller) << error;
    animator->setController(*controller);
    character->animator = refTo(animator);
    seconds(0.5f);
    EXPECT_EQ(animator->getBool("OnGround"), true);
    EXPECT_EQ(animator->getFloat("Forward"), 0.0f);
    // Asked to go right while facing +z: a turn to the right is still to make.
    walker->move = {0.5f, 0, 0};
    steps(1);
    EXPECT_FLOAT_EQ(*animator->getFloat("Forward"), 0.5f);
    EXPECT_GT(*animator->getFloat("Turn"), 0.5f);
    seconds(1.0f);
    EXPECT_NEAR(*animator->getFloat("Turn"), 0.0f, 1e-3f);
    walker->crouch = true;
    steps(1);
    EXPECT_EQ(animator->getBool("Crouch"), true);
    walker->crouch = false;
    walker->jump = true;
    steps(3);
    EXPECT_EQ(animator->getBool("OnGround"), false);
    EXPECT_GT(*animator->getFloat("Jump"), 0.0f);
    // Switched off mid-jump (boarding a vehicle), the figure is handed over standing.
    walker->move = {0, 0, 1};
    steps(1);
    character->setEnabled(false);
    EXPECT_EQ(animator->getBool("OnGround"), true);
    EXPECT_EQ(animator->getFloat("Forward"), 0.0f);
    EXPECT_EQ(animator->getFloat("Jump"), 0.0f);
    EXPECT_EQ(animator->getBool("Crouch"), false);
}

TEST_F(CharacterTest, SwitchedOffCrouchedAndBackElsewhereItWalksOnStanding) {
    // What boarding a vehicle does: the character off, the body kinematic and carried away;
    // leaving it puts the figure down somewhere else and switches it back on.
    figure();
    seconds(0.5f);
    walker->crouch = true;
    steps(2);
    ASSERT_TRUE(character->isCrouching());
    character->setEnabled(false);
    body().isKinematic = true;
    EXPECT_FALSE(character->isCrouching());
    EXPECT_FLOAT_EQ(capsule().height, kHeight);
    EXPECT_TRUE(body().useGravity);
    character->transform().localPosition = {20, 0.5f, 20};
    seconds(0.5f);
    walker->crouch = false;
    body().isKinematic = false;
    character->setEnabled(true);
    walker->move = {0, 0, 1};
    seconds(1.5f);
    EXPECT_TRUE(character->isGrounded());
    EXPECT_NEAR(position().y, 0.0f, 0.02f);
    EXPECT_GT(position().z, 23.0f);
    EXPECT_NEAR(position().x, 20.0f, 0.01f);
}

TEST_F(CharacterTest, WithoutItsBodyOrCapsuleItSaysSoOnceAndStaysStill) {
    struct Case {
        const char* name;  // also the object's: each is warned about once
        bool body, capsule;
    };
    const Case cases[] = {{"NoBody", false, true}, {"NoCapsule", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GameObject& o = world->createObject(c.name);
        o.transform().localPosition = {0, 1, 0};
        if (c.body) o.addComponent<Rigidbody>()->useGravity = false;
        if (c.capsule) o.addComponent<CapsuleCollider>();
        auto* broken = o.addComponent<ThirdPersonCharacter>();
        for (int i = 0; i < 50; ++i) {
            broken->Move({0, 0, 1}, true, true);
            steps(1);
        }
        EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-4f);
        EXPECT_FALSE(broken->isCrouching());
        int warnings = 0;
        for (const auto& l : log::captured())
            if (l.text.find("needs a Rigidbody and a CapsuleCollider") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, 1);
        TearDown();
    }
}

TEST_F(CharacterTest, AKinematicBodyIsLeftWhereItIs) {
    // While the player sits in a vehicle its body is kinematic: a Move changes nothing.
    figure({0, 0, 0});
    seconds(0.5f);
    body().isKinematic = true;
    walker->move = {0, 0, 1};
    walker->jump = true;
    seconds(1.0f);
    EXPECT_LT(glm::length(position()), 0.01f);
    EXPECT_EQ(character->jumpCount(), 0);
}

}  // namespace
}  // namespace engine::test
