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
};

}  // namespace engine::test
