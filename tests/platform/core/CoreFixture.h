// A world with a private content directory, for tests that build scenes from text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace engine::test {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("citydrive-core-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        writeFile("build.json", R"({"scenes": ["First", "Second"]})");
        world = std::make_unique<World>();
        world->scenes().setContentRoot(root);
        Time::setTimeScale(1.0f);
        log::clearCaptured();
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(root);
    }

    void writeFile(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative) << text;
    }
    void writeScene(const std::string& name, const std::string& objectsJson, const std::string& extra = "") {
        writeFile("scenes/" + name + ".json",
                  "{\"scene\": \"" + name + "\", " + extra + (extra.empty() ? "" : ", ") + "\"objects\": " + objectsJson +
                      "}");
    }
    // Builds scene "First" from the objects and loads it; the test fails when it does not load.
    void load(const std::string& objects) {
        writeScene("First", objects);
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow("First", &error)) << error;
    }
    // The object at a path, and a component on it; the test fails when either is missing.
    GameObject& object(const std::string& path) {
        GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0f / 60.0f);
    }
    // Log lines (texts only) since the test started.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : log::captured()) out.push_back(l.text);
        return out;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : log::captured())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::unique_ptr<World> world;
};

}  // namespace engine::test
