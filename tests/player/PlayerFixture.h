// A world with the engine's and the player's component types, for scenes built from text.
#pragma once

#include "platform/app/Program.h"
#include "player/PlayerTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace player::test {

class PlayerFixture : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::registerAllPlatformTypes();
        registerPlayerTypes();
    }
};

}  // namespace player::test
