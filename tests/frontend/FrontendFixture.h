// The game's own start-up and menu scenes (copied from content/) in a world with a private
// store, so each test meets the screens exactly as a player does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "effects/EffectsTypes.h"
#include "frontend/FrontendTypes.h"
#include "platform/app/Program.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ServicesTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace frontend::test {

class FrontendFixture : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::registerAllPlatformTypes();
        registerServicesTypes();
        registerEffectsTypes();
        registerFrontendTypes();
        const std::filesystem::path content = CITYDRIVE_CONTENT_DIR;
        for (const char* file : {"build.json", "materials.json"})
            std::filesystem::copy_file(content / file, root / file, std::filesystem::copy_options::overwrite_existing);
        for (const char* scene : {"Splash", "Consent", "MainMenu", "LiveMenu"})
            std::filesystem::copy_file(content / "scenes" / (std::string(scene) + ".json"),
                                       root / "scenes" / (std::string(scene) + ".json"));
        // The build list is read when the content folder is set.
        world->scenes().setContentRoot(root);
        openStore();
    }
    void TearDown() override {
        world.reset();
        engine::PrefStore::setCurrent(nullptr);
        store.reset();
        CoreFixture::TearDown();
    }
    // A restart of the game: the store is opened again from its file.
    void openStore() {
        engine::PrefStore::setCurrent(nullptr);
        store.reset();
        store = std::make_unique<engine::PrefStore>(root / "prefs.db");
        engine::PrefStore::setCurrent(store.get());
    }
    void open(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow(scene, &error)) << error;
        frames(1);
    }
    std::string shownText(const std::string& path) { return component<engine::Text>(path).text(); }
    bool interactable(const std::string& path) { return component<engine::Button>(path).interactable; }
    bool shown(const std::string& path) {
        engine::GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
    int pref(const char* key) const { return store->getInt(key, 0); }
    std::string activeScene() const { return world->scenes().activeSceneName(); }

    std::unique_ptr<engine::PrefStore> store;
};

}  // namespace frontend::test
