// The city's buildings and street furniture as the program loads them: every building is
// stacked from modelled parts that fill its collider's box (a ground floor, storeys of a
// believable height, a roof on top), every model it names can be read, and the benches and bins
// stand on the pavement between the building line and the lampposts, clear of the road.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"

namespace engine::test {
namespace {

constexpr float kSpacing = 72.0f, kRoadHalf = 6.5f, kSidewalk = 3.5f;

class CityLook : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerAllPlatformTypes();
        registerGameTypes();
        world = std::make_unique<World>();
        std::string error;
        ASSERT_TRUE(world->scenes().setContentRoot(CITYDRIVE_CONTENT_DIR, &error)) << error;
        ASSERT_TRUE(world->scenes().loadNow("City", &error)) << error;
        blocks = world->find("Blocks");
        ASSERT_NE(blocks, nullptr);
    }
    std::unique_ptr<World> world;
    GameObject* blocks = nullptr;
};

const MeshRenderer* modelOf(const GameObject& part) {
    const auto* renderer = part.getComponent<MeshRenderer>();
    return renderer && renderer->mesh.shape == PrimitiveShape::Model ? renderer : nullptr;
}

TEST_F(CityLook, EveryBuildingIsStackedFromModelsThatFillItsBox) {
    int buildings = 0;
    std::set<std::string> models;
    for (const auto& block : blocks->children()) {
        for (const auto& building : block->children()) {
            if (building->name.empty() || building->name[0] != 'H') continue;
            SCOPED_TRACE(block->name + "/" + building->name);
            const auto* collider = building->getComponent<BoxCollider>();
            ASSERT_NE(collider, nullptr);
            const Vec3 box = collider->size;
            ++buildings;
            // From the collider's foot: the ground floor, then storeys one on another.
            float top = -box.y / 2;
            int storeys = 0;
            bool roof = false;
            for (const auto& part : building->children()) {
                const MeshRenderer* renderer = modelOf(*part);
                if (!renderer) continue;  // a rooftop plant room
                models.insert(renderer->mesh.model);
                const Vec3 at = part->transform().localPosition, size = renderer->mesh.size;
                // The walls stand on the collider's footprint (a sign band or a sill stands out a little).
                EXPECT_GE(size.x, box.x - 0.01f) << part->name;
                EXPECT_LE(size.x, box.x * 1.06f) << part->name;
                EXPECT_GE(size.z, box.z - 0.01f) << part->name;
                EXPECT_LE(size.z, box.z * 1.06f) << part->name;
                if (part->name == "Roof") {
                    EXPECT_NEAR(at.y - size.y / 2, box.y / 2, 0.01f) << "the roof sits on the top storey";
                    roof = true;
                    continue;
                }
                EXPECT_NEAR(at.y - size.y / 2, top, 0.01f) << part->name << " leaves a gap or overlaps";
                top = at.y + size.y / 2;
                if (part->name == "Ground") {
                    EXPECT_GE(size.y, 2.99f) << "a squat ground floor";
                    EXPECT_LE(size.y, 5.81f) << "a lofty ground floor";
                } else {
                    ++storeys;
                    EXPECT_GE(size.y, 2.79f) << part->name << ": windows squashed";
                    EXPECT_LE(size.y, 3.91f) << part->name << ": windows stretched";
                }
            }
            EXPECT_NEAR(top, box.y / 2, 0.01f) << "the storeys end at the collider's top";
            EXPECT_GE(storeys, 1);
            EXPECT_TRUE(roof);
        }
    }
    EXPECT_GT(buildings, 200);
    // Few models, each read from its file (a missing one is drawn as a plain box).
    EXPECT_LE(models.size(), 6u);
    for (const std::string& name : models) EXPECT_NE(ModelLibrary::instance().find(name), nullptr) << name;
}

TEST_F(CityLook, BenchesAndBinsStandOnThePavementClearOfTheRoad) {
    int pieces = 0;
    for (const auto& block : blocks->children()) {
        const float half = (kSpacing - 2 * kRoadHalf) / 2;  // the block's kerb
        for (const auto& piece : block->children()) {
            if (piece->name.rfind("Bench", 0) != 0 && piece->name.rfind("Bin", 0) != 0) continue;
            SCOPED_TRACE(block->name + "/" + piece->name);
            ++pieces;
            const MeshRenderer* renderer = modelOf(*piece);
            ASSERT_NE(renderer, nullptr);
            EXPECT_NE(ModelLibrary::instance().find(renderer->mesh.model), nullptr);
            const Vec3 at = piece->transform().localPosition;
            // Its distance in from the kerb on the side it stands.
            const float in = half - std::max(std::abs(at.x), std::abs(at.z));
            const float reach = std::max(renderer->mesh.size.x, renderer->mesh.size.z) / 2;
            EXPECT_GE(in - reach, 2.0f) << "too near the road";
            EXPECT_LE(in, kSidewalk) << "off the pavement";
            EXPECT_LT(std::abs(at.y - renderer->mesh.size.y / 2 - 0.15f), 0.01f) << "not standing on the pavement";
        }
    }
    EXPECT_GE(pieces, 8 * 40);
}

}  // namespace
}  // namespace engine::test
