/*
 * Checks that scene files become live objects, and that a file with an error changes nothing. The
 * fixture starts with a running scene "First" holding one object, "Keep"; tests then load other
 * scenes at once, over frames, or at the end of a frame, and look at what the world holds
 * afterwards. Failed loads are judged by their error text, which leads to the file, the object and
 * the field, and by "Keep" still being there. A second fixture on the same base covers the limits
 * on numbers, nesting, name length and object count.
 */
#include "CoreFixture.h"
#include "Recorder.h"
#include "platform/core/SceneLoader.h"

namespace engine::test {
namespace {

class SceneLoad : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
        // Cleared before the load, not after it, so the list holds Keep's own awake and enable;
        // the test of bad files compares against exactly these two.
        events().clear();
        writeScene("First", R"([{"name": "Keep", "components": [{"type": "Recorder", "label": "k"}]}])");
        ASSERT_TRUE(world->scenes().loadNow("First"));
    }
    // Loads a broken scene and returns the first error; the running scene must be untouched.
    std::string failure(const std::string& text) {
        writeFile("scenes/Broken.json", text);
        std::string error;
        EXPECT_FALSE(world->scenes().loadNow("Broken", &error));
        EXPECT_NE(world->find("Keep"), nullptr);
        // A refused load must leave both the objects and the name of the active scene as they
        // were.
        EXPECT_EQ(world->scenes().activeSceneName(), "First");
        return error;
    }
};

TEST_F(SceneLoad, BadFilesNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // The expected texts are fragments: a syntax error gives the line, later errors give the
    // object's path, then the component and field, with an index for a list element.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",, } ]})", "Broken.json:1:"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "colour": 1}]}]})", "A: Recorder.colour: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "updates": "many"}]}]})",
         "A: Recorder.updates: expected a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "Nowhere"}]}]})",
         "A: Recorder.other: no object at path 'Nowhere'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": "B"}]}, {"name": "B"}]})",
         "object B has no Recorder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "list": ["A", 3]}]}]})",
         "Recorder.list[1]: expected an object path or null"},
        {R"({"templates": {"L": {"name": "L", "children": [{"template": "L"}]}}, "objects": [{"template": "L"}]})",
         "template 'L' contains itself"},
        {R"({"objects": [{"name": "A", "wheels": 4}]})", "A: unknown key 'wheels'"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "A: layer must be 0..31"},
        {R"({"objects": [{"template": "Missing"}]})", "unknown template 'Missing'"},
        {R"([1, 2])", "a scene file is a JSON object"},
        {R"({"objects": [{"name": "A", "components": [{"type": "AfterDelay", "calls": [{"target": "A", "call": "Recorder.Nope"}]}]}]})",
         "Recorder has no operation 'Nope'"},
    };
    for (const auto& c : cases) {
        const std::string error = failure(c.text);
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
        // Checked apart from the expected fragment, since most fragments leave out the file name.
        EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    }
    EXPECT_EQ(events(), (std::vector<std::string>{"k:awake", "k:enable"}));  // nothing else ran
}

TEST_F(SceneLoad, MissingScenesByNameAndIndexLeaveTheSceneRunning) {
    std::string error;
    EXPECT_FALSE(world->scenes().loadNow("NoSuchScene", &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos);
    // A name made of digits is taken as an index into the build list, so the message speaks of a
    // build index and not of a scene name.
    EXPECT_FALSE(world->scenes().loadNow("7", &error));
    EXPECT_NE(error.find("build index 7"), std::string::npos);
    EXPECT_FALSE(world->scenes().loadNow("../etc/passwd", &error));
    EXPECT_NE(world->find("Keep"), nullptr);
}

TEST_F(SceneLoad, TemplatesWithOverridesAndRelativeReferences) {
    writeScene("Second", R"([
      {"name": "Car1", "template": "Car", "position": [5, 0, 0],
       "overrides": {"Door": {"active": false}},
       "components": [{"type": "Recorder", "label": "car1"}]},
      {"name": "Car2", "template": "Car"}])",
               R"("templates": {"Car": {"name": "Car", "components": [{"type": "Recorder", "label": "car", "other": "./Door"}],
                                 "children": [{"name": "Door", "components": [{"type": "Recorder", "label": "door", "peer": "."}]}]}})");
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    GameObject* car1 = world->find("Car1");
    ASSERT_NE(car1, nullptr);
    Recorder* r1 = car1->getComponent<Recorder>();
    // The scene's entry for Recorder changes the template's component instead of adding a second
    // one: the label is replaced, while "other" keeps the reference set by the template.
    EXPECT_EQ(r1->label, "car1");
    EXPECT_EQ(r1->other.get(), world->find("Car1/Door"));
    // The override reaches this copy's Door alone, and find still returns an object that is
    // inactive.
    EXPECT_FALSE(world->find("Car1/Door")->activeSelf());
    EXPECT_EQ(world->find("Car2")->getComponent<Recorder>()->other.get(), world->find("Car2/Door"));
    // In a template "." is the root of the copy, not the object holding the reference: Door's peer
    // is the Recorder on Car2.
    EXPECT_EQ(world->find("Car2/Door")->getComponent<Recorder>()->peer.get(), world->find("Car2")->getComponent<Recorder>());
    EXPECT_EQ(car1->transform().position(), Vec3(5, 0, 0));
    GameObject* spawned = world->scenes().spawnTemplate("Car", {0, 0, 9}, identityRotation());
    ASSERT_NE(spawned, nullptr);
    // References are resolved anew for a copy spawned at run time, so it points at its own child
    // and not at the Door of Car1 or Car2.
    EXPECT_EQ(spawned->getComponent<Recorder>()->other.get(), spawned->child(0));
}

TEST_F(SceneLoad, AsyncLoadProgressesOverFramesAndCompletesWhilePaused) {
    writeScene("Second", R"([{"name": "New", "components": [{"type": "Recorder", "label": "n"}]}])");
    frames(1);
    auto load = world->scenes().loadSceneAsync("Second");
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->scenes().loadSceneAsync("Second"), load);  // a second request joins the first
    // Loading has to go on at time scale 0, or a paused game could never change scenes.
    Time::setTimeScale(0.0f);
    std::vector<float> progress;
    // Progress is sampled before each frame, so the first value is from before any work and the
    // final 1.0 is checked separately. The bound of 10 ends the loop if the load hangs.
    for (int i = 0; i < 10 && !load->isDone(); ++i) {
        progress.push_back(load->progress());
        frames(1);
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world->find("Keep"), nullptr);
    EXPECT_NE(world->find("New"), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);  // process-wide: survives the load
}

TEST_F(SceneLoad, FailedAsyncLoadReleasesItsWaiters) {
    auto load = world->scenes().loadSceneAsync("Nowhere");
    frames(3);
    // A failed load counts as done as well; code waiting for isDone alone would otherwise wait
    // forever.
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    EXPECT_NE(world->find("Keep"), nullptr);
    EXPECT_TRUE(logged("scene 'Nowhere' does not exist"));
}

TEST_F(SceneLoad, SurvivorsKeepTheirStateAcrossLoads) {
    writeScene("Second", R"([{"name": "Other"}])");
    GameObject* keep = world->find("Keep");
    world->dontDestroyOnLoad(*keep);
    // Set before the load and due about three frames later, so the call has to cross the change of
    // scene together with its component.
    keep->getComponent<Recorder>()->invoke("Ping", 0.05f);
    world->scenes().loadScene("Second");
    frames(1);  // replaced at the end of this frame
    EXPECT_NE(world->find("Other"), nullptr);
    EXPECT_EQ(world->find("Keep"), keep);
    frames(5);
    EXPECT_EQ(events().back().substr(0, 7), "k:ping@");
    // One awake in all: the object is carried over, not built again in the new scene.
    EXPECT_EQ(std::count(events().begin(), events().end(), "k:awake"), 1);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Shares the fixture's set-up and failure(), under a suite name of its own.
class SceneLimits : public SceneLoad {};

// Numbers a double cannot hold and nesting too deep to copy are syntax errors at their place,
// in the scene, in a file it includes, or in the build list.
TEST_F(SceneLimits, NumbersOutOfRangeAndTooDeepNestingAreErrorsAtTheirPlace) {
    writeFile("huge.json", "{\"templates\": {\"T\": {\"name\": \"T\",\n \"position\": [0, 1e400, 0]}}}");
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    struct Case {
        std::string text;
        std::string expect;
    };
    // Columns count from 1 and point at the number's first character, its sign included. In the
    // nesting case five brackets are open before the 300 begin at column 72, so the 257th level
    // opens at column 323. The float case has no line or column, just the object and field.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}", "Broken.json:2:30: syntax error: number overflow"},
        {"{\"objects\": [{\"name\": \"A\", \"layer\": -1e999}]}", "Broken.json:1:37: syntax error: number overflow"},
        {"{\"include\": [\"huge.json\"], \"objects\": []}", "huge.json:2:18: syntax error: number overflow parsing '1e400'"},
        // A double, but not a float: it would load as infinity.
        {"{\"objects\": [{\"name\": \"A\", \"scale\": [1, 1e39, 1]}]}", "Broken.json: A: scale: number out of range"},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Recorder\", \"list\": " + deep + "}]}]}",
         "Broken.json:1:323: syntax error: nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        const std::string error = failure(c.text);
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    }
    // Loaded from game code over frames: the load ends failed and the scene stays.
    writeFile("scenes/Broken.json", "{\"objects\": [{\"name\": \"A\", \"position\": [1e400, 0, 0]}]}");
    auto async = world->scenes().loadSceneAsync("Broken");
    frames(4);
    EXPECT_TRUE(async->isDone());
    EXPECT_TRUE(async->failed());
    EXPECT_TRUE(logged("Broken.json:1:41: syntax error: number overflow parsing '1e400'"));
    EXPECT_NE(world->find("Keep"), nullptr);
    writeFile("build.json", "{\"scenes\": [\"First\"],\n \"version\": 1e400}");
    std::string error;
    // The build list is read here, so its syntax errors come out of this call and not out of a
    // later load.
    EXPECT_FALSE(world->scenes().setContentRoot(root, &error));
    EXPECT_NE(error.find("build.json:2:13: syntax error: number overflow"), std::string::npos) << error;
    // A number a double holds is fine, also where a float field takes it.
    writeScene("Second", R"([{"name": "A", "position": [1e-400, 0, 2.5e3]}])");
    ASSERT_TRUE(world->scenes().loadNow("Second", &error)) << error;
    // The load succeeding also shows that 1e-400, too small for a double, is no error, unlike
    // 1e400.
    EXPECT_FLOAT_EQ(object("A").transform().localPosition.z, 2500.0f);
}

TEST_F(SceneLimits, OverlongSceneNamesAreRefusedWithoutTouchingTheFileSystem) {
    // 201 is the first length refused; the others go well past it.
    for (size_t length : {201u, 251u, 300u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'x');
        std::string error;
        EXPECT_FALSE(world->scenes().loadNow(name, &error));
        EXPECT_NE(error.find("a scene name of " + std::to_string(length) + " characters is too long"), std::string::npos)
            << error;
        // Even a refused name returns a load object, which then ends as failed, so callers need no
        // separate check for this case.
        auto load = world->scenes().loadSceneAsync(name);
        frames(3);
        EXPECT_TRUE(load->isDone());
        EXPECT_TRUE(load->failed());
    }
    // The longest name allowed is an ordinary scene.
    const std::string longest(200, 'y');
    writeScene(longest, R"([{"name": "Long"}])");
    std::string error;
    EXPECT_TRUE(world->scenes().loadNow(longest, &error)) << error;
    EXPECT_NE(world->find("Long"), nullptr);
}

// Templates of templates: each level doubles, so a few kilobytes describe 2^40 objects.
TEST_F(SceneLimits, AnExpansionPastTheObjectLimitIsRefusedNamingTheTemplate) {
    std::string templates;
    // T0 to T38 hold two copies of the next template and T39 is a single leaf, so T0 stands for
    // 2^40 - 1 objects. No template contains itself, so the check for cycles does not catch this.
    for (int i = 0; i < 40; ++i) {
        const std::string next = "T" + std::to_string(i + 1);
        templates += (i ? ", " : "") + std::string("\"T") + std::to_string(i) + "\": " +
                     (i == 39 ? std::string(R"({"name": "Leaf"})")
                              : R"({"name": "N", "children": [{"template": ")" + next + R"("}, {"template": ")" + next + R"("}]})");
    }
    const std::string error = failure("{\"templates\": {" + templates + "}, \"objects\": [{\"template\": \"T0\"}]}");
    // The path begins with nested N's, as the limit is met deep inside the expansion; the level is
    // left open here and in the template's name below.
    EXPECT_NE(error.find("Broken.json: N/N/"), std::string::npos) << error;
    EXPECT_NE(error.find("the scene expands to more than 200000 objects"), std::string::npos) << error;
    EXPECT_NE(error.find("the limit was reached in template 'T"), std::string::npos) << error;
}

TEST_F(SceneLimits, TheObjectLimitIsExact) {
    // A row template of 1000 children: 1001 objects a copy.
    std::string row = R"({"name": "Row", "children": [)";
    for (int i = 0; i < 1000; ++i) row += (i ? ", " : "") + std::string(R"({"name": "C)") + std::to_string(i) + "\"}";
    row += "]}";
    const size_t rows = SceneLoader::kMaxObjects / 1001;
    // With a limit of 200000: 199 rows make 199199 objects, and 801 plain ones fill the rest.
    const size_t rest = SceneLoader::kMaxObjects - rows * 1001;
    // scene(0) has exactly the limit and scene(1) one object more. The second loop puts a comma
    // before each of its objects, which needs at least one row ahead of it.
    auto scene = [&](size_t extra) {
        std::string objects = "[";
        for (size_t i = 0; i < rows; ++i) objects += (i ? ", " : "") + std::string(R"({"template": "Row", "name": "R)") + std::to_string(i) + "\"}";
        for (size_t i = 0; i < rest + extra; ++i) objects += R"(, {"name": "P)" + std::to_string(i) + "\"}";
        return "{\"templates\": {\"Row\": " + row + "}, \"objects\": " + objects + "]}";
    };
    std::vector<std::string> errors;
    EXPECT_NE(world->scenes().buildText("Full", "Full.json", scene(0), errors), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(world->scenes().buildText("Over", "Over.json", scene(1), errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // The plain objects are numbered from 0, so the one too many is P801. The message spells out
    // 200000, so a change to kMaxObjects has to be made here too.
    EXPECT_NE(errors[0].find("Over.json: P" + std::to_string(rest) + ": the scene expands to more than 200000 objects"),
              std::string::npos)
        << errors[0];
    // The object over the limit stands in the scene itself, so no template is named.
    EXPECT_NE(errors[0].find("the scene's own objects"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine::test
