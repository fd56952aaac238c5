// The tween facility in a real world: objects and sliders animated frame by frame.
#include <functional>
#include <string>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/TweenTypes.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

// Steps of 1/64 s add up exactly: a 1 s tween ends on frame 64, not near it.
constexpr float kStep = 1.0f / 64.0f;

// Arguments that cannot be read fail the test with the parser's message and come back empty, so
// the test goes on instead of reading an empty optional.
TweenArgs args(const std::string& json) {
    std::string error;
    auto a = TweenArgs::fromJson(Json::parse(json), error);
    EXPECT_TRUE(a) << error;
    return a ? *a : TweenArgs();
}

void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The showroom's stat bar: asks for a tween to `target` in every update.
class StatBar : public Component {
public:
    float target = 0.0f;
    // Repeats the request each frame whether or not the target changed, so it relies on sliderTo
    // leaving an identical running tween alone.
    void update() override { Tween::sliderTo(*getComponent<Slider>(), target); }
};
REFLECT(StatBar, FIELD(target))

class TweenTest : public CoreFixture {
protected:
    // The types are registered before reset(), because the scene names its components by type.
    void SetUp() override {
        CoreFixture::SetUp();
        registerUiTypes();
        registerTweenTypes();
        reset();
    }
    // A fresh copy of the test scene.
    void reset() {
        // Cargo sits at 1 inside a Holder at 10, so its world x is 11. The two differing numbers
        // let the tests tell local from world space.
        load(R"([
          {"name": "Crate", "position": [0, 0, 0], "components": [{"type": "Tweener"}]},
          {"name": "Holder", "position": [10, 0, 0], "children": [{"name": "Cargo", "position": [1, 0, 0]}]},
          {"name": "Bar", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 0},
                                         {"type": "Tweener"}]}
        ])");
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->frame(kStep);
    }
    // Looked up again on each call, since reset() and scene changes replace the objects and a kept
    // reference would dangle.
    Slider& bar() { return *object("Bar").getComponent<Slider>(); }
    // Counts the tweens of the whole world, unlike Tween::count, which asks about one target. A
    // world without a tween system counts as zero.
    size_t running() {
        TweenSystem* s = TweenSystem::find(*world);
        return s ? s->count() : 0;
    }
    int countLines(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(TweenTest, EachKindReachesItsTargetAtTheRightTime) {
    using Read = std::function<Vec3(GameObject&)>;
    // Inside this test the name hides the fixture's `world`; step() is a fixture method and still
    // uses the member.
    const Read world = [](GameObject& o) { return o.transform().position(); };
    const Read local = [](GameObject& o) { return o.transform().localPosition; };
    const Read angles = [](GameObject& o) { return o.transform().eulerAngles(); };
    const Read scale = [](GameObject& o) { return o.transform().localScale; };
    struct Case {
        const char* name;
        TweenKind kind;
        const char* path;
        const char* args;
        Read read;
        Vec3 half, end;
    };
    // Child moves are read in the space the request did not use, so the conversion is tested too.
    // Going to world 0, Cargo passes world 5.5 half way, which is -4.5 under a Holder at 10, and
    // ends at -10. Going to local 3 it passes local 2, which is world 12.
    const Case cases[] = {
        {"move in world space", TweenKind::MoveTo, "Crate", R"({"position": [4, 0, -8], "time": 1})", world,
         {2, 0, -4}, {4, 0, -8}},
        {"move a child in world space", TweenKind::MoveTo, "Holder/Cargo", R"({"position": [0, 0, 0], "time": 1})",
         local, {-4.5f, 0, 0}, {-10, 0, 0}},
        {"move a child in its parent's space", TweenKind::MoveTo, "Holder/Cargo",
         R"({"position": [3, 0, 0], "time": 1, "isLocal": true})", world, {12, 0, 0}, {13, 0, 0}},
        {"move one axis", TweenKind::MoveTo, "Crate", R"({"y": 6, "time": 1})", world, {0, 3, 0}, {0, 6, 0}},
        {"move in from a point", TweenKind::MoveFrom, "Crate", R"({"position": [0, 8, 0], "time": 1})", world,
         {0, 4, 0}, {0, 0, 0}},
        {"turn to a heading", TweenKind::RotateTo, "Crate", R"({"y": 90, "time": 1})", angles, {0, 45, 0},
         {0, 90, 0}},
        {"tip over", TweenKind::RotateTo, "Crate", R"({"x": 60, "time": 1})", angles, {30, 0, 0}, {60, 0, 0}},
        {"a bare rotation is the heading", TweenKind::RotateTo, "Crate", R"({"rotation": 270, "time": 1})", angles,
         {0, 135, 0}, {0, 270, 0}},  // the whole way round, not back by 90
        {"grow", TweenKind::ScaleTo, "Crate", R"({"scale": [2, 3, 4], "time": 1})", scale, {1.5f, 2, 2.5f},
         {2, 3, 4}},
        {"grow evenly", TweenKind::ScaleTo, "Crate", R"({"scale": 3, "time": 1})", scale, {2, 2, 2}, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        reset();
        GameObject& o = object(c.path);
        ASSERT_TRUE(Tween::start(c.kind, o, args(c.args))) << c.name;
        step(32);
        expectNear(c.read(o), c.half, std::string(c.name) + " half way");
        // 32 + 31 frames make 63 of 64, so the tween must still be running; the single step after
        // it is the one that ends it.
        step(31);
        EXPECT_EQ(Tween::count(o), 1u) << c.name << ": still running before its time";
        step();
        expectNear(c.read(o), c.end, std::string(c.name) + " at the end");
        EXPECT_EQ(Tween::count(o), 0u) << c.name << ": done";
    }
}

TEST_F(TweenTest, TheEasingCurveShapesTheWay) {
    Tween::moveTo(object("Crate"), args(R"({"position": [8, 0, 0], "time": 1, "easeType": "easeInQuad"})"));
    step(32);
    // easeInQuad squares the time: half way gives 0.25, and 0.25 of 8 is 2, where a straight line
    // would give 4.
    EXPECT_FLOAT_EQ(object("Crate").transform().position().x, 2.0f);
    Tween::moveTo(object("Holder"), args(R"({"x": 18, "time": 1, "easeType": "punch"})"));
    step(64);
    EXPECT_FLOAT_EQ(object("Holder").transform().position().x, 10.0f) << "a punch comes back to rest";
}

TEST_F(TweenTest, ADelayedTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject& crate = object("Crate");
    Tween::moveTo(crate, args(R"({"position": [0, 0, 10], "time": 1, "delay": 0.5})"));
    // Half of the 32 frames of delay; the crate must not have moved yet.
    step(16);
    EXPECT_EQ(crate.transform().position(), Vec3(0, 0, 0));
    crate.transform().setPosition(Vec3(0, 0, 6));  // moved by something else meanwhile
    // The first 16 frames use up the delay and the next 32 are half the tween. From 6 to 10 that
    // is 8; had the start been taken at the request, it would be 5.
    step(16 + 32);
    expectNear(crate.transform().position(), Vec3(0, 0, 8), "half way from where the delay left it");
    step(32);
    EXPECT_EQ(crate.transform().position(), Vec3(0, 0, 10));
}

TEST_F(TweenTest, MoveFromJumpsAtOnceAndWaitsThroughItsDelay) {
    GameObject& crate = object("Crate");
    crate.transform().setPosition(Vec3(1, 2, 3));
    Tween::moveFrom(crate, args(R"({"position": [1, 12, 3], "time": 1, "delay": 0.25})"));
    // Checked before any frame has run: the jump belongs to the call itself, so the object is not
    // seen at its resting place first.
    EXPECT_EQ(crate.transform().position(), Vec3(1, 12, 3));
    step(16);
    EXPECT_EQ(crate.transform().position(), Vec3(1, 12, 3));
    step(32);
    // The place at the time of the call, y 2, is the goal. The delay ended after 16 frames, and 32
    // frames later y is half way between 12 and 2.
    expectNear(crate.transform().position(), Vec3(1, 7, 3), "half way back");
    step(32);
    EXPECT_EQ(crate.transform().position(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, LoopStartsOverAndPingPongComesBack) {
    struct Case {
        const char* loop;
        float seconds, fraction;
    };
    // After the first second "loop" starts from 0 again, so 1.25 s is at 0.25, while "pingPong"
    // runs back and is at 0.75. At 2.25 s both are going forward again. The seconds are multiples
    // of 1/64, so the cast to frames loses nothing.
    const Case cases[] = {
        {"loop", 1.25f, 0.25f},     {"loop", 1.75f, 0.75f},     {"loop", 2.25f, 0.25f},
        {"pingPong", 1.25f, 0.75f}, {"pingPong", 1.75f, 0.25f}, {"pingPong", 2.25f, 0.25f},
        {"none", 1.25f, 1.0f},
    };
    for (const Case& c : cases) {
        reset();
        GameObject& crate = object("Crate");
        Tween::moveTo(crate, args(std::string(R"({"position": [4, 0, 0], "time": 1, "loopType": ")") + c.loop + "\"}"));
        step(static_cast<int>(c.seconds * 64));
        EXPECT_FLOAT_EQ(crate.transform().position().x, 4 * c.fraction) << c.loop << " at " << c.seconds << " s";
        // Only the tween without a loop has ended; the other two have no last frame.
        EXPECT_EQ(Tween::count(crate), std::string(c.loop) == "none" ? 0u : 1u) << c.loop << " runs on";
    }
}

TEST_F(TweenTest, TimeScaleZeroHoldsEveryTween) {
    GameObject& crate = object("Crate");
    Tween::moveTo(crate, args(R"({"position": [4, 0, 0], "time": 1})"));
    Tween::sliderTo(bar(), 50.0f);
    // Its delay of 32 frames is only half used when time stops, so a delay counted in unscaled
    // time would run out during the 300 held frames.
    Tween::moveTo(object("Holder"), args(R"({"x": 0, "time": 1, "delay": 0.5})"));
    step(16);
    const float x = crate.transform().position().x, v = bar().value();
    Time::setTimeScale(0.0f);
    step(300);
    EXPECT_EQ(crate.transform().position().x, x);
    EXPECT_EQ(bar().value(), v);
    EXPECT_EQ(object("Holder").transform().position().x, 10.0f) << "the delay is held too";
    // Time scale is set on Time and not on this world, so it is put back for the rest of the test
    // and for those after it.
    Time::setTimeScale(1.0f);
    // 16 frames before the stop and 48 after it make the crate's full 64; the held frames must not
    // count.
    step(48);
    EXPECT_EQ(crate.transform().position().x, 4.0f);
    EXPECT_EQ(bar().value(), 50.0f);
}

TEST_F(TweenTest, RotateToUsesSpeedWhenGivenAndTimeOtherwise) {
    struct Case {
        float time, speed;
        int frames;  // to turn 90 degrees
    };
    // A speed above zero decides, and the time is ignored: 90 degrees at 180 a second take half a
    // second, 32 frames, not the 2 s given. Zero or a negative speed falls back to the time, so
    // 0.25 s gives 16 frames.
    const Case cases[] = {{5.0f, 90.0f, 64}, {0.5f, 0.0f, 32}, {2.0f, 180.0f, 32}, {0.25f, -1.0f, 16}};
    for (const Case& c : cases) {
        reset();
        GameObject& crate = object("Crate");
        TweenArgs a;
        a.set("y", 90).set("time", c.time).set("speed", c.speed).set("easeType", EaseType::linear)
            .set("loopType", LoopType::none).set("delay", 0).set("isLocal", false);
        ASSERT_TRUE(Tween::rotateTo(crate, a));
        int frames = 0;
        // The limit turns a tween that does not end into a failed count instead of a test that
        // hangs.
        while (Tween::count(crate) > 0 && frames < 1000) {
            step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "time " << c.time << " speed " << c.speed;
        EXPECT_NEAR(crate.transform().eulerAngles().y, 90.0f, 1e-3f);
    }
}

// An angle is turned the whole way, even a full turn or more to the same orientation (the
// showroom's turntable); a turn the other way is taken as asked.
TEST_F(TweenTest, RotateToTurnsTheWholeAngleNotTheShortestWay) {
    struct Case {
        const char* request;
        float yawHalfway;  // facing after half the time, degrees in [0, 360)
        float speedFrames; // frames at 90 degrees a second
    };
    // At 90 degrees a second, 270 degrees take 3 s or 192 frames; the shortest way, 90 degrees
    // back, would take 64. Half of -90 is -45, which faces 315, and half of 720 is a whole turn,
    // which faces 0 again.
    const Case cases[] = {
        {R"({"y": 360, "time": 1, "easeType": "linear"})", 180.0f, 256},
        {R"({"y": 270, "time": 1, "easeType": "linear"})", 135.0f, 192},
        {R"({"y": -90, "time": 1, "easeType": "linear"})", 315.0f, 64},
        {R"({"y": 720, "time": 1, "easeType": "linear"})", 0.0f, 512},
    };
    for (const Case& c : cases) {
        reset();
        GameObject& crate = object("Crate");
        ASSERT_TRUE(Tween::rotateTo(crate, args(c.request)));
        step(32);
        // Compares orientations and not angles, because the same facing can be written as 0 or
        // 360.
        EXPECT_LT(angleBetween(crate.transform().rotation(), fromEuler({0, c.yawHalfway, 0})), 0.01f)
            << c.request << " halfway";
        step(32);
        EXPECT_EQ(Tween::count(crate), 0u) << c.request;
        // The same turn at a speed takes the whole angle's time.
        reset();
        GameObject& again = object("Crate");
        TweenArgs a = args(c.request);
        // The speed is added to the same request and overrides its time of 1 s, so the number of
        // frames measures the angle actually turned.
        a.set("speed", 90.0f);
        ASSERT_TRUE(Tween::rotateTo(again, a));
        int frames = 0;
        while (Tween::count(again) > 0 && frames < 2000) {
            step();
            ++frames;
        }
        EXPECT_EQ(frames, c.speedFrames) << c.request << " at 90 degrees a second";
    }
}

// The turntable: a looping full turn keeps going round, a quarter of a turn every quarter round.
TEST_F(TweenTest, ALoopingFullTurnKeepsTurning) {
    GameObject& crate = object("Crate");
    ASSERT_TRUE(Tween::rotateTo(crate, args(R"({"y": 360, "time": 4, "loopType": "loop", "easeType": "linear"})")));
    // A round takes 4 s, so each 64 frames add 90 degrees. Quarters 5 and 6 are in the second
    // round: 450 degrees must face the same way as 90.
    for (int quarter = 1; quarter <= 6; ++quarter) {
        step(64);
        EXPECT_LT(angleBetween(crate.transform().rotation(), fromEuler({0, 90.0f * quarter, 0})), 0.01f)
            << "after " << quarter << " s";
    }
}

TEST_F(TweenTest, TweensOfDifferentPropertiesRunTogether) {
    GameObject& crate = object("Crate");
    Tween::moveTo(crate, args(R"({"position": [2, 0, 0], "time": 1})"));
    Tween::rotateTo(crate, args(R"({"y": 90, "time": 0.5})"));
    Tween::scaleTo(crate, args(R"({"scale": [2, 2, 2], "time": 0.25})"));
    // Each property has a tween of its own; none of the three replaces another. They end after 64,
    // 32 and 16 frames, and the checks below see all the end values hold.
    EXPECT_EQ(Tween::count(crate), 3u);
    step(64);
    EXPECT_EQ(crate.transform().position(), Vec3(2, 0, 0));
    EXPECT_NEAR(crate.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(crate.transform().localScale, Vec3(2, 2, 2));
}

TEST_F(TweenTest, ANewTweenOfAPropertyReplacesTheRunningOneFromWhereItIs) {
    GameObject& crate = object("Crate");
    Tween::moveTo(crate, args(R"({"position": [8, 0, 0], "time": 1})"));
    step(32);
    // Replaces the moveTo at x 4 and jumps to y 4; left alone, it would travel back to y 0.
    Tween::moveFrom(crate, args(R"({"position": [4, 4, 0], "time": 1})"));  // position too
    EXPECT_EQ(Tween::count(crate), 1u);
    Tween::moveTo(crate, args(R"({"position": [4, 8, 0], "time": 1})"));
    EXPECT_EQ(Tween::count(crate), 1u);
    step(32);
    // The last moveTo starts where the moveFrom had put the crate: half way from y 4 to y 8 is 6.
    // The replaced tweens no longer pull on it.
    expectNear(crate.transform().position(), Vec3(4, 6, 0), "from the moveFrom's starting point");
    step(32);
    EXPECT_EQ(crate.transform().position(), Vec3(4, 8, 0));
}

TEST_F(TweenTest, TheSameRequestAgainLeavesTheRunningTweenAlone) {
    // The effect script's two identical slots, or code asking again every frame.
    GameObject& crate = object("Crate");
    const TweenArgs a = args(R"({"position": [0, 0, 4], "time": 1})");
    Tween::moveTo(crate, a);
    Tween::moveTo(crate, a);
    EXPECT_EQ(Tween::count(crate), 1u);
    step(32);
    // Asked again half way. If this restarted the tween, the crate would need another 64 frames
    // and would not be at 4 after the next 32.
    Tween::moveTo(crate, a);
    step(32);
    EXPECT_EQ(crate.transform().position(), Vec3(0, 0, 4)) << "arrives on the first request's time";
}

TEST_F(TweenTest, ASliderGlidesToItsValueInHalfASecond) {
    Tween::sliderTo(bar(), 80.0f);
    step(16);
    // easeOutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the bar stands at 60.
    EXPECT_FLOAT_EQ(bar().value(), 80.0f * 0.75f) << "easeOutQuad at half time";
    // 31 of 32 frames are done, so the value must still be short of the target.
    step(15);
    EXPECT_LT(bar().value(), 80.0f);
    step();
    EXPECT_EQ(bar().value(), 80.0f);
    EXPECT_EQ(Tween::count(bar()), 0u);

    Tween::sliderTo(bar(), 10.0f, 0.5f, true);  // whole numbers only
    for (int i = 0; i < 32; ++i) {
        step();
        // The value must be whole on each frame of the way, not only at the end.
        EXPECT_EQ(bar().value(), std::round(bar().value()));
    }
    EXPECT_EQ(bar().value(), 10.0f);
}

TEST_F(TweenTest, AReplacedSliderTweenStillReachesItsTarget) {
    Tween::sliderTo(bar(), 80.0f);
    step(16);
    const float midway = bar().value();
    Tween::sliderTo(bar(), 20.0f);
    EXPECT_EQ(Tween::count(bar()), 1u);
    step(16);
    // The bar was at 60 when the new request came, so half time gives 60 + (20 - 60) * 0.75 = 30.
    // The replacement also gets its full 32 frames and does not inherit the time left of the old
    // one.
    EXPECT_FLOAT_EQ(bar().value(), midway + (20.0f - midway) * 0.75f) << "from the current value";
    step(16);
    EXPECT_EQ(bar().value(), 20.0f);
}

TEST_F(TweenTest, ABarAskedEveryFrameGlidesToTheLatestValue) {
    auto& stats = *object("Bar").addComponent<StatBar>();
    stats.target = 40.0f;
    step(32);  // asked in 32 updates; the first request moves from the next frame on
    // The request is made in the first frame's update and moves from the second, so 32 frames give
    // 31 steps of movement and the next frame arrives.
    EXPECT_LT(bar().value(), 40.0f);
    step();
    EXPECT_EQ(bar().value(), 40.0f);
    // The requests go on after the arrival; asking for the value already reached must not move the
    // bar.
    step(10);
    EXPECT_EQ(bar().value(), 40.0f);

    stats.target = 90.0f;  // browse to the next vehicle
    float last = bar().value();
    for (int i = 0; i < 33; ++i) {
        step();
        // A glide that restarted from the minimum on a new target would show here as a step back.
        EXPECT_GE(bar().value(), last) << "frame " << i;
        last = bar().value();
    }
    EXPECT_EQ(bar().value(), 90.0f);
    stats.target = 15.0f;  // and back before it settled
    step(5);
    stats.target = 60.0f;
    // The bar was on its way down to 15 when the target changed. One frame to ask and 32 to glide
    // fit in the 34.
    step(34);
    EXPECT_EQ(bar().value(), 60.0f);
}

TEST_F(TweenTest, ASliderSetByOtherCodeEndsItsTween) {
    Tween::sliderTo(bar(), 30.0f);
    step(8);
    bar().setValue(100.0f);  // the repair fills the bar at once
    // More frames than the tween had left, so a tween that kept writing would have brought the bar
    // to 30 by now.
    step(40);
    EXPECT_EQ(bar().value(), 100.0f);
    EXPECT_EQ(Tween::count(bar()), 0u);
}

TEST_F(TweenTest, TweensOfDestroyedTargetsAreDroppedSilently) {
    Tween::moveTo(object("Crate"), args(R"({"position": [4, 0, 0], "time": 1})"));
    // Still waiting in its delay when its object goes, so a tween that has not begun must be
    // dropped as well.
    Tween::rotateTo(object("Holder/Cargo"), args(R"({"y": 90, "time": 1, "delay": 0.5})"));
    Tween::sliderTo(bar(), 50.0f);
    step(4);
    const size_t linesBefore = lines().size();
    world->destroy(object("Crate"));
    // Cargo is a child of Holder and goes with it, so its tween loses its target without being
    // destroyed by name.
    world->destroy(object("Holder"));
    step();
    EXPECT_EQ(running(), 1u) << "the slider's goes on";
    writeScene("Second", R"([{"name": "Other"}])");
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    step(40);
    EXPECT_EQ(running(), 0u);
    // The total number of lines is compared, so a message of any kind about the lost targets would
    // fail this.
    EXPECT_EQ(lines().size(), linesBefore) << "nothing said";
}

TEST_F(TweenTest, AHiddenObjectGoesOnMoving) {
    GameObject& crate = object("Crate");
    Tween::moveTo(crate, args(R"({"position": [4, 0, 0], "time": 1})"));
    // Hidden before the first frame, so the whole way is travelled while inactive.
    crate.setActive(false);
    step(64);
    EXPECT_EQ(crate.transform().position(), Vec3(4, 0, 0));
}

TEST_F(TweenTest, KeysMatchInAnyCase) {
    GameObject& crate = object("Crate");
    ASSERT_TRUE(Tween::moveTo(
        crate, args(R"(["POSITION", [8, 0, 0], "Time", 1, "EASETYPE", "EASEINQUAD", "looptype", "none", "ISLOCAL", false])")));
    step(32);
    // 2 is the easeInQuad value at half time. It proves that the curve's name was matched too,
    // since an ignored curve would give 4.
    EXPECT_FLOAT_EQ(crate.transform().position().x, 2.0f);
}

TEST_F(TweenTest, UnusableArgumentsStartNothingAndAreReportedOnce) {
    struct Case {
        TweenKind kind;
        const char* args;
        const char* reason;
    };
    // These requests all parse, since args() would fail the test otherwise; what is wrong with
    // them is found only when the tween is started for its kind. "scale" is refused for a move
    // although scaleTo takes it, and a missing goal is worded by direction, "go to" or "come
    // from".
    const Case cases[] = {
        {TweenKind::RotateTo, R"(["", 90, "time", 1])", "an argument has no name (the rotation is named x, y, z or rotation)"},
        {TweenKind::RotateTo, R"({"rotate": 90})", "unknown argument \"rotate\""},
        {TweenKind::MoveTo, R"({"scale": [1, 1, 1]})", "unknown argument \"scale\""},
        {TweenKind::MoveTo, R"({"position": [1, 2]})", "argument \"position\" must be [x, y, z]"},
        {TweenKind::MoveTo, R"({"position": [1, 2, 3], "time": "soon"})", "argument \"time\" must be a number"},
        {TweenKind::ScaleTo, R"({"time": 1})", "nothing to go to"},
        {TweenKind::MoveFrom, R"({"time": 1})", "nothing to come from"},
        {TweenKind::MoveTo, R"({"x": 1, "easeType": "easeInOutWobble"})", "argument \"easeType\" must be an easing curve"},
        {TweenKind::MoveTo, R"({"x": 1, "loopType": "forever"})", "argument \"loopType\" must be none, loop or pingPong"},
        {TweenKind::MoveTo, R"({"x": 1, "isLocal": "yes"})", "argument \"isLocal\" must be true or false"},
    };
    GameObject& crate = object("Crate");
    for (const Case& c : cases) {
        EXPECT_FALSE(Tween::start(c.kind, crate, args(c.args))) << c.args;
        // The same bad request once more, as code that asks each frame would make it: refused
        // again, but the count of lines below must stay at 1.
        EXPECT_FALSE(Tween::start(c.kind, crate, args(c.args))) << c.args;
        EXPECT_EQ(countLines(std::string("on Crate: ") + c.reason), 1) << c.args;
    }
    // As many lines as cases, so no case was reported under a second wording as well.
    EXPECT_EQ(countLines("; not started"), static_cast<int>(std::size(cases)));
    // Longer than the 1 s these requests ask for, so a tween started in spite of the refusal would
    // have moved the crate by now.
    step(70);
    EXPECT_EQ(crate.transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(crate.transform().localScale, Vec3(1, 1, 1));
}

TEST_F(TweenTest, TheTweenerTakesArgumentsInTheirSceneForm) {
    const TypeInfo& info = typeInfoOf<Tweener>();
    Tweener& crate = *object("Crate").getComponent<Tweener>();
    std::vector<std::string> errors;
    LoadContext ctx;
    // Refused operations report through the context, so the two bad calls below are counted here
    // and not in the log.
    ctx.errors = &errors;
    // Calls by operation name with JSON arguments, the way data can describe a call, and covers
    // both accepted forms: an object here and a flat list of names and values next.
    ASSERT_TRUE(info.operation("moveTo")->invoke(crate, {Json::parse(R"({"position": [0, 3, 0], "time": 0.5})")}, ctx));
    ASSERT_TRUE(info.operation("scaleTo")->invoke(crate, {Json::parse(R"(["scale", 2, "time", 0.5])")}, ctx));
    EXPECT_FALSE(info.operation("rotateTo")->invoke(crate, {Json::parse(R"(["y"])")}, ctx)) << "an odd list";
    // A bare number is refused here, though sliderTo below takes one: the other operations need
    // named arguments.
    EXPECT_FALSE(info.operation("rotateTo")->invoke(crate, {Json(90)}, ctx));
    EXPECT_EQ(errors.size(), 2u);
    Tweener& barTweener = *object("Bar").getComponent<Tweener>();
    // Called on the bar's Tweener with only a number, so the slider it moves is the one on the
    // same object.
    ASSERT_TRUE(info.operation("sliderTo")->invoke(barTweener, {Json(70)}, ctx));
    step(32);
    EXPECT_EQ(object("Crate").transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(object("Crate").transform().localScale, Vec3(2, 2, 2));
    EXPECT_EQ(bar().value(), 70.0f);

    Tween::moveTo(object("Crate"), args(R"({"x": 5, "time": 1})"));
    Tween::sliderTo(bar(), 0.0f);
    ASSERT_TRUE(info.operation("stop")->invoke(barTweener, {}, ctx));
    // Both ways of stopping are used, by name for the bar and directly for the crate, before
    // either tween has had a frame. The values must therefore stay where the earlier tweens left
    // them, at 3 and 70.
    crate.stop();
    step(10);
    EXPECT_EQ(object("Crate").transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(bar().value(), 70.0f);
}

}  // namespace
}  // namespace engine::test
