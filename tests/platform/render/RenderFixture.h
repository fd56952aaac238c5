// A world with the render types registered and the default screen.
#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {

class RenderFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerRenderTypes();
        Screen::setSize(1280, 720);
    }
    void TearDown() override {
        Screen::setSize(1280, 720);
        CoreFixture::TearDown();
    }
    // Loads a scene that must fail and returns the error.
    std::string failure(const std::string& objects) {
        writeScene("Bad", objects);
        std::string error;
        EXPECT_FALSE(world->scenes().loadNow("Bad", &error));
        return error;
    }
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
};

}  // namespace engine::test
