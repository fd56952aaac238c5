// A running world with the render, physics and shatter types, a floor and a Shatterer.
#pragma once

#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/shatter/ShatterFragment.h"
#include "platform/shatter/ShatterTypes.h"
#include "platform/shatter/Shatterer.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {

// A roadblock as the city builds them: two grey posts and a red bar across their tops, 3.4 m
// wide, 1.2 m high, standing on the floor. `name` at x.
inline std::string barrierJson(const std::string& name, float x, float z = 0.0f, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(, "position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "tag": "Spike",
      "components": [{"type": "BoxCollider", "size": [3.4, 1.2, 0.3], "centre": [0, 0.6, 0]}],
      "children": [
        {"name": "PostL", "position": [-1.6, 0.5, 0], "components": [
          {"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 0.1, "height": 1.0}, "materials": ["Grey"]}]},
        {"name": "PostR", "position": [1.6, 0.5, 0], "components": [
          {"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 0.1, "height": 1.0}, "materials": ["Grey"]}]},
        {"name": "Bar", "position": [0, 1.1, 0], "components": [
          {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [3.4, 0.2, 0.1]}, "materials": ["Red"]}]}
      ]})";
}

class ShatterFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerRenderTypes();
        registerPhysicsTypes();
        registerShatterTypes();
    }
    // The floor, the Shatterer (with extra fields) and more objects.
    void loadWith(const std::string& shattererFields, const std::string& moreObjects) {
        load(R"([
          {"name": "Floor", "layer": 8, "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
          {"name": "Effects", "components": [{"type": "Shatterer")" +
             (shattererFields.empty() ? "" : ", " + shattererFields) + R"(}]})" +
             (moreObjects.empty() ? "" : ", " + moreObjects) + "]");
    }
    Shatterer& shatterer() {
        Shatterer* s = Shatterer::instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    std::vector<GameObject*> fragments() const { return world->findAllWithTag(Shatterer::kFragmentTag); }
};

}  // namespace engine::test
