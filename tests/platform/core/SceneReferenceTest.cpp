// A value given again while a scene is built (a copy's own settings merging into its template's
// component, an override) replaces what the earlier setting queued for resolution. This binary
// also runs under AddressSanitizer (core_asan_tests): the earlier setting's queued writes went
// into the list's freed storage.
#include "CoreFixture.h"
#include "Recorder.h"

namespace engine::test {
namespace {

class SceneReferences : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerTestTypes();
    }
    // Loads scene "Second" at once or spread over frames; the test fails when it does not load.
    void loadSecond(bool async) {
        if (!async) {
            std::string error;
            ASSERT_TRUE(world->scenes().loadNow("Second", &error)) << error;
            return;
        }
        auto load = world->scenes().loadSceneAsync("Second");
        for (int i = 0; i < 20 && !load->isDone(); ++i) frames(1);
        ASSERT_TRUE(load->isDone());
        ASSERT_FALSE(load->failed());
    }
    std::vector<GameObject*> listOf(const std::string& path) {
        std::vector<GameObject*> out;
        for (const auto& r : component<Recorder>(path).list) out.push_back(r.get());
        return out;
    }
};

// The template's list is short; the later setting is longer, so the list's storage moves.
const char* const kTemplates = R"("templates": {"Car": {"name": "Car",
    "components": [{"type": "Recorder", "list": ["./A"], "other": "./A"}],
    "children": [{"name": "A"}, {"name": "B"}, {"name": "C",
        "components": [{"type": "Recorder", "list": ["Car1/A"], "other": "Car1/A"}]}]}})";

TEST_F(SceneReferences, ALaterSettingOfAListOrReferenceReplacesTheQueuedOne) {
    struct Case {
        const char* route;
        const char* objects;
        const char* path;  // the object whose Recorder was given its fields twice
    };
    const Case cases[] = {
        {"the copy's own component merges into the template's",
         R"([{"name": "Car1", "template": "Car",
              "components": [{"type": "Recorder", "list": ["./B", "./C", "./B", "./C", "./B"], "other": null}]}])",
         "Car1"},
        {"an override sets the child's list again",
         R"([{"name": "Car1", "template": "Car",
              "overrides": {"C": {"components": [{"type": "Recorder",
                  "list": ["Car1/B", "Car1/C", "Car1/B", "Car1/C", "Car1/B"], "other": null}]}}}])",
         "Car1/C"},
    };
    for (bool async : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.route) + (async ? ", loaded over frames" : ", loaded at once"));
            writeScene("Second", c.objects, kTemplates);
            loadSecond(async);
            GameObject* b = world->find("Car1/B");
            GameObject* cObj = world->find("Car1/C");
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(listOf(c.path), (std::vector<GameObject*>{b, cObj, b, cObj, b}));
            EXPECT_EQ(component<Recorder>(c.path).other.get(), nullptr);
            writeScene("First", R"([{"name": "Keep"}])");
            ASSERT_TRUE(world->scenes().loadNow("First"));
        }
    }
}

}  // namespace
}  // namespace engine::test
