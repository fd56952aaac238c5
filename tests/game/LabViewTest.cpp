// The lab scenes, with every game type the program registers: each opens with its camera on
// what it is there to show, the subjects inside the view, near enough to see and drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/presenter/SceneView.h"

#ifndef CITYDRIVE_CONTENT_DIR
#define CITYDRIVE_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

struct Lab {
    const char* scene;
    std::vector<const char*> subjects;  // object paths that must be in view
};
const Lab kLabs[] = {
    {"TrafficLab", {"Roads/Junction", "Player"}},
    {"DriveLab", {"Lab/Car", "Lab/Bike"}},
    {"PhysicsLab", {"Lab/Zone", "Lab/Walker", "Lab/Sleeper", "Lab/Car", "Lab/Ball"}},
};

TEST(LabView, EachLabOpensOnWhatItShows) {
    log::setEchoToStdout(false);
    registerAllPlatformTypes();
    registerGameTypes();
    for (const Lab& lab : kLabs) {
        SCOPED_TRACE(lab.scene);
        World world;
        ASSERT_TRUE(world.scenes().setContentRoot(CITYDRIVE_CONTENT_DIR));
        std::string error;
        ASSERT_TRUE(world.scenes().loadNow(lab.scene, &error)) << error;
        for (int i = 0; i < 30; ++i) {  // half a second: following cameras settle
            Input::instance().beginFrame();
            world.frame(1.0f / 60.0f);
        }
        std::vector<gfx::DrawItem> items;
        gfx::CameraView camera;
        gatherScene(world, 1280, 720, items, camera);
        const glm::mat4 viewProj = camera.projection * camera.view;
        for (const char* path : lab.subjects) {
            GameObject* subject = world.find(path);
            ASSERT_NE(subject, nullptr) << path;
            const glm::vec3 at = subject->transform().position();
            const glm::vec4 clip = viewProj * glm::vec4(at, 1.0f);
            ASSERT_GT(clip.w, 0.0f) << path << " is behind the camera";
            EXPECT_LT(std::abs(clip.x / clip.w), 0.95f) << path << " is off the side of the view";
            EXPECT_LT(std::abs(clip.y / clip.w), 0.95f) << path << " is off the top or bottom of the view";
            EXPECT_LT(glm::distance(at, camera.position), 40.0f) << path << " is too far to make out";
            bool drawn = false;
            for (const gfx::DrawItem& item : items) drawn |= glm::distance(glm::vec3(item.model[3]), at) < 2.0f;
            EXPECT_TRUE(drawn) << path << " has nothing drawn where it is";
        }
    }
}

}  // namespace
}  // namespace engine
