// The shipped figure animator follows the walking character: idle, walk, run, jump, crouch.
#include <string>
#include <vector>

#include "WalkingFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerAsset.h"

namespace engine::test {
namespace {

TEST_F(WalkingTest, TheFigureAnimatorFollowsWalkingJumpingAndCrouching) {
    hub(ControlMode::simple);
    camera(20, 0);
    player();
    std::string error;
    // This loads the controller from the content directory, not one built for the test, so
    // renaming a state or parameter there can fail this test. On failure the loader's message is
    // printed.
    auto figure = AnimatorControllerAsset::load(CITYDRIVE_CONTENT_DIR, "Figure", error);
    ASSERT_TRUE(figure) << error;
    auto* animator = character->gameObject().addComponent<Animator>();
    animator->setController(*figure);
    character->animator = refTo(animator);
    seconds(0.5f);
    Input& in = Input::instance();
    struct Step {
        const char* name;
        std::vector<std::pair<Key, bool>> keys;
        float wait;
        const char* state;
    };
    // The rows are one continuous scene and list only key changes. W goes down in the second row
    // and stays down until "crouched, standing still", so reordering or removing a row changes
    // what the later ones start from.
    const Step script[] = {
        {"standing", {}, 0.5f, "Idle"},
        {"Shift and W walk", {{Key::LeftShift, true}, {Key::W, true}}, 0.5f, "Walk"},
        {"W alone runs", {{Key::LeftShift, false}}, 0.5f, "Run"},
        {"space jumps", {{Key::Space, true}}, 0.2f, "Jump"},
        {"landed, running on", {{Key::Space, false}}, 1.2f, "Run"},
        {"C crouches on the move", {{Key::C, true}}, 0.5f, "Crouch Walk"},
        {"crouched, standing still", {{Key::W, false}}, 0.5f, "Crouch"},
        {"up again", {{Key::C, false}}, 0.5f, "Idle"},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.name);
        for (auto [key, down] : s.keys) in.setKey(key, down);
        seconds(s.wait);
        EXPECT_EQ(animator->currentState(), s.state);
    }
    // The captured log is cleared in SetUp, so this covers the whole scene, including the jump and
    // the crouch.
    EXPECT_EQ(logCount("; ignored"), 0) << "every parameter the character writes is in the figure's animator";
}

}  // namespace
}  // namespace engine::test
