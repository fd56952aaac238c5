/*
 * Loads small scenes, runs frames and changes objects, then compares the callbacks that the
 * components logged with the order expected. Recorder and Ticker append to the shared events()
 * list, so a test reads that list as a timeline and clears it where earlier entries would blur the
 * result. Some checks follow a call directly, to show that its effect does not wait for a frame;
 * others run frames first, since starts and updates happen there.
 */
#include <utility>

#include "CoreFixture.h"
#include "Recorder.h"

namespace engine::test {
namespace {

class Lifecycle : public CoreFixture {
protected:
    // The base makes the world and its content directory, so it goes first. The types must be
    // registered before a scene names them, and the log emptied because the tests compare whole
    // lists.
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
        events().clear();
    }
    // The path must name an existing object, because the result of find is used unchecked.
    Recorder* rec(const std::string& path) { return world->find(path)->getComponent<Recorder>(); }
};

TEST_F(Lifecycle, AllWakesBeforeAnyEnableAndStartsBeforeFirstUpdate) {
    writeScene("First", R"([
      {"name": "A", "components": [{"type": "Recorder", "label": "a"}],
       "children": [{"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]},
      {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    // Wakes go parent, child, next root, and the whole scene finishes waking before the first
    // enable. A component can therefore count on the others being awake when it is enabled.
    EXPECT_EQ(events(), (std::vector<std::string>{"a:awake", "b:awake", "c:awake", "a:enable", "b:enable", "c:enable"}));
    EXPECT_EQ(rec("A")->updates, 0);
    frames(1);
    // Six entries from the load plus three starts make nine, so index 6 is the first start.
    // Updates are counted in a field and do not appear in the list.
    EXPECT_EQ(events().size(), 9u);
    EXPECT_EQ(events()[6], "a:start");
    EXPECT_EQ(rec("A")->updates, 1);
}

TEST_F(Lifecycle, HiddenObjectsStayDormantUntilFirstShown) {
    writeScene("First", R"([
      {"name": "Hidden", "active": false, "components": [{"type": "Recorder", "label": "h"}],
       "children": [{"name": "Child", "components": [{"type": "Recorder", "label": "k"}]}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(2);
    EXPECT_TRUE(events().empty());
    world->find("Hidden")->setActive(true);
    // Child was active itself and slept only because of its parent. Showing the parent wakes both
    // inside setActive, again with all wakes before the enables.
    EXPECT_EQ(events(), (std::vector<std::string>{"h:awake", "k:awake", "h:enable", "k:enable"}));
    world->find("Hidden")->setActive(true);  // already shown: nothing new
    EXPECT_EQ(events().size(), 4u);
    frames(1);
    EXPECT_EQ(events().back(), "k:start");
    world->find("Hidden")->setActive(false);
    EXPECT_EQ(events().back(), "k:disable");
}

TEST_F(Lifecycle, EnableFiresOnlyOnARealChangeAndDisabledGetsNoUpdates) {
    writeScene("First", R"([{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(1);
    Recorder* a = rec("A");
    events().clear();
    a->setEnabled(true);
    EXPECT_TRUE(events().empty());
    a->setEnabled(false);
    frames(3);
    // The one update comes from the frame before the disable; the three frames after it add none.
    EXPECT_EQ(a->updates, 1);
    a->setEnabled(true);
    // No frame runs between the second setEnabled and this check, so the enable callback fires
    // within the call.
    EXPECT_EQ(events(), (std::vector<std::string>{"a:disable", "a:enable"}));
}

TEST_F(Lifecycle, DisabledAtLoadStartsWhenFirstEnabled) {
    writeScene("First", R"([{"name": "A", "components": [{"type": "Recorder", "label": "a", "enabled": false}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(2);
    // A disabled component on an active object still wakes at load; only its enable and start are
    // held back.
    EXPECT_EQ(events(), (std::vector<std::string>{"a:awake"}));
    rec("A")->setEnabled(true);
    frames(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:awake", "a:enable", "a:start"}));
}

TEST_F(Lifecycle, DestroyedObjectsTestAbsentAtOnce) {
    writeScene("First", R"([
      {"name": "A", "components": [{"type": "Recorder", "label": "a", "other": "B", "peer": "B"}]},
      {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    Recorder* a = rec("A");
    ASSERT_TRUE(a->other);
    ASSERT_TRUE(a->peer);
    world->destroy(*world->find("B"));
    // Nobody clears these two fields: they test false because their target is gone, before a frame
    // has run.
    EXPECT_FALSE(a->other);
    EXPECT_FALSE(a->peer);
    EXPECT_EQ(world->find("B"), nullptr);
    EXPECT_EQ(events().back(), "b:destroy");
    frames(1);
    EXPECT_FALSE(a->peer);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    writeScene("First", R"([{"name": "A", "components": [{"type": "Recorder"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    world->destroy(*world->find("A"), 0.5f);
    // 29 frames of 1/60 s are about 0.483 s, short of the delay; two more make about 0.517 s. The
    // check steps over frame 30, where rounding could put the sum on either side of 0.5.
    frames(29);
    EXPECT_NE(world->find("A"), nullptr);
    frames(2);
    EXPECT_EQ(world->find("A"), nullptr);
}

TEST_F(Lifecycle, SingletonsOfAnUnloadedSceneTestAbsent) {
    writeScene("First", R"([{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}])");
    writeScene("Second", R"([{"name": "Z", "components": [{"type": "Silent"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    // Taken while the first scene is live, so the swap has to invalidate a reference held outside
    // the scene.
    Ref<Recorder> stale = refTo(rec("A"));
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    EXPECT_FALSE(stale);
    EXPECT_EQ(world->findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world->findWithTag("Player"), nullptr);
}

TEST_F(Lifecycle, MessagesReachEveryReceiverAndSkipTheRest) {
    writeScene("First", R"([{"name": "A", "components": [
      {"type": "Recorder", "label": "x"}, {"type": "Silent"}, {"type": "Recorder", "label": "y", "enabled": false}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    events().clear();
    // Delivery follows component order and includes the disabled y. A message without a receiver
    // adds nothing and does no harm.
    world->find("A")->sendMessage("OnDead");
    world->find("A")->sendMessage("NobodyHasThis");
    EXPECT_EQ(events(), (std::vector<std::string>{"x:dead", "y:dead"}));
}

TEST_F(Lifecycle, CopiesPointInsideThemselvesAndKeepOutsideReferences) {
    writeScene("First", R"([
      {"name": "Outside"},
      {"name": "T", "active": false, "components": [{"type": "Recorder", "label": "t", "other": "T/Part", "list": ["Outside", "T/Part"]}],
       "children": [{"name": "Part", "components": [{"type": "Recorder", "label": "p", "peer": "T"}]}]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    GameObject* copy = world->instantiate(*world->find("T"), {1, 2, 3}, fromEuler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());  // the copy of a hidden template is hidden too
    Recorder* r = copy->getComponent<Recorder>();
    // References into the copied tree are redirected to the matching part of the copy, while
    // Outside, not being part of it, stays the same object.
    EXPECT_EQ(r->other.get(), copy->child(0));
    EXPECT_EQ(r->list[0].get(), world->find("Outside"));
    EXPECT_EQ(r->list[1].get(), copy->child(0));
    EXPECT_EQ(copy->child(0)->getComponent<Recorder>()->peer.get(), r);
    EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(events().empty());  // dormant until shown
    copy->setActive(true);
    // The template is still hidden, so this wake can only be the copy's.
    EXPECT_EQ(events().front(), "t:awake");
}

TEST_F(Lifecycle, ReparentingKeepsOrResetsTheWorldPose) {
    writeScene("First", R"([
      {"name": "Seat", "position": [10, 0, 0], "rotation": [0, 90, 0]},
      {"name": "Player", "position": [12, 1, 0]}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    Transform& player = world->find("Player")->transform();
    // With true the world position survives the move, so the local one must be recomputed against
    // a seat that is both shifted and turned; hence the small tolerance.
    player.setParent(&world->find("Seat")->transform(), true);
    EXPECT_NEAR(glm::length(player.position() - Vec3(12, 1, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(world->find("Seat/Player"), &player.gameObject());
    EXPECT_EQ(player.parent(), &world->find("Seat")->transform());
    player.setParent(nullptr, true);
    EXPECT_NEAR(glm::length(player.position() - Vec3(12, 1, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(world->find("Player"), &player.gameObject());
    EXPECT_EQ(player.parent(), nullptr);
    // With false the local numbers stay as they are and are now read relative to the seat, so the
    // world position changes instead.
    player.setParent(&world->find("Seat")->transform(), false);
    EXPECT_NEAR(glm::length(player.localPosition - Vec3(12, 1, 0)), 0.0f, 1e-4f);
}

// Notes its per-frame callbacks; from its update it may destroy an object or make a new ticker.
class Ticker : public Component {
public:
    std::string label;
    GameObject* destroyNext = nullptr;
    std::string makeNext;
    void update() override {
        events().push_back("u:" + label);
        // Emptying the field as it is read makes the request fire once; a pointer left behind
        // would name a destroyed object at the next update.
        if (destroyNext) world().destroy(*std::exchange(destroyNext, nullptr));
        // The label is set after the component is added, which is early enough because a new
        // ticker is not updated in the frame that makes it.
        if (!makeNext.empty()) world().createObject("T").addComponent<Ticker>()->label = std::exchange(makeNext, "");
    }
    void lateUpdate() override { events().push_back("l:" + label); }
};
REFLECT(Ticker)

TEST_F(Lifecycle, PerFrameCallbacksKeepWakeOrderAsComponentsComeAndGo) {
    // Components with nothing to do each frame sit between those that have something.
    auto ticker = [&](const std::string& label) {
        GameObject& o = world->createObject(label);
        o.addComponent<Silent>();
        auto* t = o.addComponent<Ticker>();
        t->label = label;
        return t;
    };
    auto frame = [&] {
        // Cleared first, so the returned string holds one frame only, such as "u:a l:a".
        events().clear();
        frames(1);
        std::string s;
        for (const auto& e : events()) s += (s.empty() ? "" : " ") + e;
        return s;
    };
    Ticker* a = ticker("a");
    Ticker* b = ticker("b");
    Ticker* c = ticker("c");
    EXPECT_EQ(frame(), "u:a u:b u:c l:a l:b l:c");
    a->destroyNext = &b->gameObject();  // gone at once: no late update
    // The update of a comes before that of b, so b loses its own update in this frame as well.
    EXPECT_EQ(frame(), "u:a u:c l:a l:c");
    c->makeNext = "d";  // made in an update: starts, then ticks, from the next frame on
    EXPECT_EQ(frame(), "u:a u:c l:a l:c");
    EXPECT_EQ(frame(), "u:a u:c u:d l:a l:c l:d");
    // Many come and go at once (the world's list is packed again): the order stays.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 200; ++i) crowd.push_back(&world->createObject("Extra"));
    for (GameObject* o : crowd) o->addComponent<Silent>();
    // All 200 go without a frame between their making and their end, so the tickers' order has to
    // survive both the growth and the removal.
    for (GameObject* o : crowd) world->destroy(*o);
    EXPECT_EQ(frame(), "u:a u:c u:d l:a l:c l:d");
    c->setEnabled(false);
    EXPECT_EQ(frame(), "u:a u:d l:a l:d");
    c->setEnabled(true);
    // Enabled again, c returns to its place between a and d: the order follows the first wake, not
    // the latest enable.
    EXPECT_EQ(frame(), "u:a u:c u:d l:a l:c l:d");
    // Between frames: one goes, one comes; then one timed to go at the end of a frame (after
    // the late updates, freed with that frame) is called no more.
    world->destroy(a->gameObject());
    ticker("e");
    EXPECT_EQ(frame(), "u:c u:d u:e l:c l:d l:e");
    // The delay is shorter than one 1/60 s frame, so it runs out during the next one: c still gets
    // both callbacks there and is missing from the frame after.
    world->destroy(c->gameObject(), 0.001f);
    EXPECT_EQ(frame(), "u:c u:d u:e l:c l:d l:e");
    EXPECT_EQ(frame(), "u:d u:e l:d l:e");
}

}  // namespace
}  // namespace engine::test
