// Asynchronous scene loads spread over frames: the scene they give is the one a load at once
// gives, the running scene sees nothing of it until the swap, and a fault found on the way
// leaves the running scene as it was.
#include <algorithm>

#include "CoreFixture.h"
#include "Recorder.h"

namespace engine::test {
namespace {

// Sits in the running scene and looks, every update, for anything of the scene being loaded.
class Watcher : public Component {
public:
    int sightings = 0;
    int updates = 0;
    void update() override {
        ++updates;
        if (world().find("Street") || world().findWithTag("New", true) || world().findObjectsOfType<Recorder>(true).size() > 1)
            ++sightings;
    }
};
REFLECT(Watcher, FIELD(sightings), FIELD(updates))

std::string refPath(const GameObject* o) { return o ? o->path() : "-"; }

// Everything a scene is made of, one line an object: hierarchy, fields, components, references.
void describe(const GameObject& o, std::string& out) {
    const Vec3 p = o.transform().localPosition;
    out += o.path() + " tag=" + o.tag + " layer=" + std::to_string(o.layer) + (o.activeSelf() ? " on" : " off") +
           " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    for (const auto& c : o.components()) {
        out += " [" + c->typeName() + (c->enabled() ? "" : " disabled");
        if (auto* r = dynamic_cast<Recorder*>(c.get())) {
            out += " " + r->label + " other=" + refPath(r->other.get()) +
                   " peer=" + refPath(r->peer.get() ? &r->peer.get()->gameObject() : nullptr) + " list=";
            for (const auto& item : r->list) out += refPath(item.get()) + ";";
        }
        out += "]";
    }
    out += "\n";
    for (const auto& child : o.children()) describe(*child, out);
}

std::string describeScene(World& world) {
    std::string out;
    for (const auto& root : world.activeScene()->roots) describe(*root, out);
    return out;
}

// A street of houses made from a template with overrides, references across the scene and
// inside each copy, hidden objects and a disabled component: @COUNT houses.
std::string streetScene(int houses) {
    std::string text = R"({"templates": {"House": {"name": "House", "tag": "New",
        "components": [{"type": "Recorder", "label": "house", "other": "./Door", "peer": "Street/Lamp"}],
        "children": [{"name": "Door", "components": [{"type": "Recorder", "label": "door", "peer": "."}]},
                     {"name": "Roof", "active": false, "components": [{"type": "Recorder", "label": "roof"}]}]}},
      "objects": [
        {"name": "Street", "tag": "New", "layer": 3, "children": [
          {"name": "Lamp", "components": [{"type": "Recorder", "label": "lamp", "list": ["Street/Row/H0", null, "Park"]}]},
          {"name": "Row", "children": [)";
    for (int i = 0; i < houses; ++i)
        text += (i ? ", " : "") + std::string(R"({"name": "H)") + std::to_string(i) + R"(", "template": "House", "position": [)" +
                std::to_string(i * 10) + R"(, 0, 0])" + (i % 3 == 1 ? R"(, "overrides": {"Roof": {"active": true}})" : "") +
                (i % 4 == 2 ? R"(, "active": false)" : "") + "}";
    text += R"(]},
          {"name": "Sign", "components": [{"type": "Recorder", "label": "sign", "enabled": false, "other": "Park/Bench"}]}]},
        {"name": "Park", "tag": "New", "children": [
          {"name": "Bench", "children": [{"name": "Leg"}, {"name": "Seat", "components": [{"type": "Silent", "value": 4}]}]}]},
        {"name": "Sky", "components": [{"type": "Recorder", "label": "sky", "peer": "Street/Row/H1/Door"}]}]})";
    return text;
}

class SplitLoad : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
        TypeRegistry::instance().add<Watcher>();
        writeScene("First", R"([{"name": "Keep", "components": [{"type": "Recorder", "label": "k"}, {"type": "Watcher"}]}])");
        ASSERT_TRUE(world->scenes().loadNow("First"));
        frames(1);
        events().clear();
    }
    // Loads "Second" over frames; returns the frames it took (-1 when it did not finish).
    int loadOverFrames() {
        auto load = world->scenes().loadSceneAsync("Second");
        Watcher& watcher = component<Watcher>("Keep");  // gone with its scene at the swap
        const int updatesBefore = watcher.updates;
        int n = 0;
        while (!load->isDone() && n < 5000) {
            EXPECT_TRUE(events().empty()) << "the new scene woke before it was in place: " << events().front();
            frames(1);
            ++n;
            if (load->isDone()) break;
            EXPECT_EQ(world->scenes().activeSceneName(), "First");
            EXPECT_EQ(watcher.sightings, 0) << "the running scene saw the scene being built";
            EXPECT_EQ(watcher.updates - updatesBefore, n) << "the running scene runs on while it loads";
        }
        if (!load->isDone() || load->failed()) return -1;
        return n;
    }
};

TEST_F(SplitLoad, ASceneBuiltOverFramesIsTheSceneALoadAtOnceGives) {
    struct Case {
        int houses;
        size_t objectsPerFrame, referencesPerFrame;
        int atLeastFrames;
    };
    // 20 houses: 88 objects and some 60 references, one house a frame and one reference a
    // frame, or a few of each, or all at once; 6000 houses: a file large enough to be parsed on
    // its own thread, 18000 objects at the standard budget.
    const Case cases[] = {
        {20, 1, 1, 29 + 60}, {20, 3, 5, 10 + 12}, {20, 1000, 4000, 4}, {6000, 0, 0, 3 + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("houses " + std::to_string(c.houses) + ", budget " + std::to_string(c.objectsPerFrame));
        writeFile("scenes/Second.json", streetScene(c.houses));
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow("Second", &error)) << error;
        frames(2);
        const std::string atOnce = describeScene(*world);
        const std::vector<std::string> wakeAtOnce = events();
        ASSERT_TRUE(world->scenes().loadNow("First"));
        frames(1);
        events().clear();

        world->scenes().setLoadBudget(c.objectsPerFrame, c.referencesPerFrame);
        const int took = loadOverFrames();
        ASSERT_GE(took, c.atLeastFrames);
        frames(2);
        EXPECT_EQ(describeScene(*world), atOnce);
        EXPECT_EQ(events(), wakeAtOnce);  // wakes, enables and starts in the same order
        EXPECT_EQ(world->scenes().activeSceneName(), "Second");

        // The frames a load takes come from its content and budget alone.
        ASSERT_TRUE(world->scenes().loadNow("First"));
        frames(1);
        events().clear();
        EXPECT_EQ(loadOverFrames(), took);
        ASSERT_TRUE(world->scenes().loadNow("First"));
        frames(1);
        events().clear();
    }
}

TEST_F(SplitLoad, AFaultFoundOnTheWayLeavesTheRunningScene) {
    const std::string street = streetScene(6000);
    auto withLast = [&](const std::string& extra) {
        std::string text = street;
        text.insert(text.rfind("]}"), ", " + extra);
        return text;
    };
    struct Case {
        std::string text;
        std::string expect;
    };
    const Case cases[] = {
        // Found while building, after thousands of objects.
        {withLast(R"({"name": "Late", "components": [{"type": "Recorder", "updates": "many"}]})"),
         "Second.json: Late: Recorder.updates: expected a whole number"},
        // Found when the references are resolved, after every object is built.
        {withLast(R"({"name": "Late", "components": [{"type": "Recorder", "other": "Street/Row/H9999"}]})"),
         "Second.json: Late: Recorder.other: no object at path 'Street/Row/H9999'"},
        // A syntax error at the end of a file parsed on its own thread.
        {street.substr(0, street.size() - 2) + ",,]}",
         "Second.json:" + std::to_string(std::count(street.begin(), street.end(), '\n') + 1) + ":"},
    };
    for (const Case& c : cases) {
        writeFile("scenes/Second.json", c.text);
        log::clearCaptured();
        world->scenes().setLoadBudget(500, 1000);
        auto load = world->scenes().loadSceneAsync("Second");
        int n = 0;
        for (; !load->isDone() && n < 1000; ++n) frames(1);
        ASSERT_TRUE(load->isDone());
        EXPECT_TRUE(load->failed());
        EXPECT_GT(n, 3);
        EXPECT_TRUE(logged(c.expect)) << c.expect;
        EXPECT_TRUE(logged("scene 'Second' not loaded; the running scene stays"));
        EXPECT_EQ(world->scenes().activeSceneName(), "First");
        EXPECT_TRUE(events().empty());  // nothing of the broken scene woke, nothing old went
        Watcher& watcher = component<Watcher>("Keep");
        const int updates = watcher.updates;
        frames(2);
        EXPECT_EQ(watcher.updates, updates + 2);
        EXPECT_EQ(watcher.sightings, 0);
    }
}

}  // namespace
}  // namespace engine::test
