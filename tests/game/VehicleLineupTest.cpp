// The showroom's ten vehicles each have a body of their own: seen from the side, drawn by the
// real renderer one at a time, the outlines of any two differ by at least 15 % of the area they
// cover together (a recoloured copy of one body would differ by nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/presenter/SceneView.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

constexpr int kVehicles = 10;
// The side-view mask is sampled on each vehicle's own vertical plane, in metres, so that the two
// rows (at different distances from the camera) compare alike.
constexpr float kHalfLength = 3.0f, kHeight = 2.6f, kStep = 0.02f;

using Mask = std::vector<bool>;

TEST(VehicleLineup, EveryShowroomBodyHasItsOwnSideOutline) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    World world;
    ASSERT_TRUE(world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR));
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("VehicleLineup", &error)) << error;
    GamePresenter presenter(true);
    Options options;
    ASSERT_TRUE(presenter.open(options, error)) << error;
    Input::instance().beginFrame();
    world.frame(1.0f / 60.0f);
    auto& renderer = const_cast<gfx::Renderer&>(*presenter.renderer());
    const int width = presenter.width(), height = presenter.height();

    GameObject* ground = world.find("Ground");
    ASSERT_NE(ground, nullptr);
    ground->setActive(false);
    std::vector<GameObject*> vehicles;
    for (int i = 0; i < kVehicles; ++i) {
        vehicles.push_back(world.find("Vehicles/Vehicle" + std::to_string(i)));
        ASSERT_NE(vehicles.back(), nullptr) << i;
    }
    auto draw = [&](std::vector<unsigned char>& pixels, gfx::CameraView& camera) {
        std::vector<gfx::DrawItem> items;
        gatherScene(world, width, height, items, camera);
        renderer.beginFrame(width, height);
        renderer.drawScene(items, camera, gfx::Lighting{}, {0, 0, width, height});
        renderer.readPixels(width, height, pixels);
    };
    for (GameObject* v : vehicles) v->setActive(false);
    std::vector<unsigned char> empty;
    gfx::CameraView camera;
    draw(empty, camera);
    const glm::mat4 viewProj = camera.projection * camera.view;

    std::vector<Mask> masks;
    for (GameObject* vehicle : vehicles) {
        vehicle->setActive(true);
        std::vector<unsigned char> pixels;
        draw(pixels, camera);
        vehicle->setActive(false);
        // The vehicle faces west (-x) with its right side to the camera: sample its side plane
        // from its tail to its nose, from the ground up.
        const glm::vec3 at = vehicle->transform().position();
        Mask mask;
        int covered = 0;
        for (float u = -kHalfLength; u <= kHalfLength; u += kStep)
            for (float v = 0.0f; v <= kHeight; v += kStep) {
                const glm::vec4 clip = viewProj * glm::vec4(at.x - u, at.y - 0.65f + v, at.z, 1.0f);
                const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width));
                const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(height));
                bool drawn = false;
                if (x >= 0 && y >= 0 && x < width && y < height) {
                    const size_t p = (static_cast<size_t>(y) * width + x) * 4;
                    drawn = pixels[p] != empty[p] || pixels[p + 1] != empty[p + 1] || pixels[p + 2] != empty[p + 2];
                }
                mask.push_back(drawn);
                covered += drawn;
            }
        EXPECT_GT(covered, static_cast<int>(mask.size() / 8)) << vehicle->name << " is hardly drawn";
        masks.push_back(std::move(mask));
    }
    for (int a = 0; a < kVehicles; ++a)
        for (int b = a + 1; b < kVehicles; ++b) {
            size_t either = 0, one = 0;
            for (size_t k = 0; k < masks[a].size(); ++k) {
                either += masks[a][k] || masks[b][k];
                one += masks[a][k] != masks[b][k];
            }
            const double share = static_cast<double>(one) / static_cast<double>(either);
            EXPECT_GE(share, 0.15) << "vehicles " << a << " and " << b << " have nearly the same outline ("
                                   << static_cast<int>(share * 100) << " % apart)";
        }
    presenter.close();
}

}  // namespace
}  // namespace engine
