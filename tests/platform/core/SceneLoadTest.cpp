#include "CoreFixture.h"
#include "Recorder.h"

namespace engine::test {
namespace {

class SceneLoad : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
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
        EXPECT_EQ(world->scenes().activeSceneName(), "First");
        return error;
    }
};

TEST_F(SceneLoad, BadFilesNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* text;
        const char* expect;
    };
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
        EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    }
    EXPECT_EQ(events(), (std::vector<std::string>{"k:awake", "k:enable"}));  // nothing else ran
}

TEST_F(SceneLoad, MissingScenesByNameAndIndexLeaveTheSceneRunning) {
    std::string error;
    EXPECT_FALSE(world->scenes().loadNow("NoSuchScene", &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos);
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
    EXPECT_EQ(r1->label, "car1");
    EXPECT_EQ(r1->other.get(), world->find("Car1/Door"));
    EXPECT_FALSE(world->find("Car1/Door")->activeSelf());
    EXPECT_EQ(world->find("Car2")->getComponent<Recorder>()->other.get(), world->find("Car2/Door"));
    EXPECT_EQ(world->find("Car2/Door")->getComponent<Recorder>()->peer.get(), world->find("Car2")->getComponent<Recorder>());
    EXPECT_EQ(car1->transform().position(), Vec3(5, 0, 0));
    GameObject* spawned = world->scenes().spawnTemplate("Car", {0, 0, 9}, identityRotation());
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->getComponent<Recorder>()->other.get(), spawned->child(0));
}

TEST_F(SceneLoad, AsyncLoadProgressesOverFramesAndCompletesWhilePaused) {
    writeScene("Second", R"([{"name": "New", "components": [{"type": "Recorder", "label": "n"}]}])");
    frames(1);
    auto load = world->scenes().loadSceneAsync("Second");
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->scenes().loadSceneAsync("Second"), load);  // a second request joins the first
    Time::setTimeScale(0.0f);
    std::vector<float> progress;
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
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    EXPECT_NE(world->find("Keep"), nullptr);
    EXPECT_TRUE(logged("scene 'Nowhere' does not exist"));
}

TEST_F(SceneLoad, SurvivorsKeepTheirStateAcrossLoads) {
    writeScene("Second", R"([{"name": "Other"}])");
    GameObject* keep = world->find("Keep");
    world->dontDestroyOnLoad(*keep);
    keep->getComponent<Recorder>()->invoke("Ping", 0.05f);
    world->scenes().loadScene("Second");
    frames(1);  // replaced at the end of this frame
    EXPECT_NE(world->find("Other"), nullptr);
    EXPECT_EQ(world->find("Keep"), keep);
    frames(5);
    EXPECT_EQ(events().back().substr(0, 7), "k:ping@");
    EXPECT_EQ(std::count(events().begin(), events().end(), "k:awake"), 1);
}

}  // namespace
}  // namespace engine::test
