/*
 * Runs a lamp beside a node in a small world and checks that the renderer's colour follows the
 * node's traffic mode, then outlives the node.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kit/SignalLamp.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
namespace {

TEST(SignalLamp, ShowsItsNodesSignalState) {
    log::setEchoToStdout(false);
    World world;
    PathNode* node = world.createObject("Node").addComponent<PathNode>();
    GameObject& lampObject = world.createObject("Lamp");
    auto* renderer = lampObject.addComponent<MeshRenderer>();
    renderer->materials = {MaterialName{"White"}};
    auto* lamp = lampObject.addComponent<SignalLamp>();
    lamp->node = refTo(node);
    struct Case {
        TrafficMode mode;
        Color expected;
    };
    // Go is repeated after Stop so that the lamp must also leave Stop, and so that goColor is the
    // last colour shown, which the final check relies on.
    const Case cases[] = {{TrafficMode::Go, lamp->goColor},
                          {TrafficMode::Wait, lamp->waitColor},
                          {TrafficMode::Stop, lamp->stopColor},
                          {TrafficMode::Go, lamp->goColor}};
    for (const auto& c : cases) {
        node->trafficMode = c.mode;
        // The mode is set before this single frame, so the lamp has one update to show it.
        world.frame(1.0f / 60.0f);
        const Color shown = renderer->colorOf(0);
        EXPECT_EQ(shown.r, c.expected.r);
        EXPECT_EQ(shown.g, c.expected.g);
        EXPECT_EQ(shown.b, c.expected.b);
    }
    // Its node gone, the lamp keeps its last colour and does not fail.
    world.destroy(node->gameObject());
    // Without this frame the lamp would never update with its node gone.
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->colorOf(0).g, lamp->goColor.g);
}

}  // namespace
}  // namespace engine
