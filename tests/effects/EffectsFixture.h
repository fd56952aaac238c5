// A world with the engine's and the effects' component types, for scenes built from text.
#pragma once

#include <string>
#include <vector>

#include "effects/EffectsTypes.h"
#include "platform/app/Program.h"
#include "platform/render/Renderer.h"
#include "tests/platform/core/CoreFixture.h"

namespace effects::test {

class EffectsFixture : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::registerAllPlatformTypes();
        registerEffectsTypes();
    }
    // A renderer's material names, in order.
    static std::vector<std::string> names(const engine::Renderer& r) {
        std::vector<std::string> out;
        for (const auto& m : r.materials) out.push_back(m.name);
        return out;
    }
};

}  // namespace effects::test
