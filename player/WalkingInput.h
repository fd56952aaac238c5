// player/WalkingInput.h — turns the keys or the on-screen stick into the walking move request.
//
// The control hub's mode picks the controls: simple = keyboard (axes "Horizontal"/"Vertical",
// button "Jump"), touch = on-screen (the stick's "HorizontalJoystick"/"VerticalJoystick", the
// hub's jump flag). In both, key C crouches and left Shift halves the move (walking pace).
//   every frame:        a jump is noted unless one is already pending — in touch mode the
//                       hub's flag is consumed (cleared) as it is taken;
//   every physics step: the move, relative to the main camera's view flattened onto the
//                       ground (world axes when the scene has no main camera), goes to the
//                       character with the crouch key and the pending jump, which is then
//                       cleared whether or not the character could jump.
// Without a control hub the keyboard is read (and the log says so once).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "player/WalkingCharacter.h"

class WalkingInput : public engine::Component {
public:
    engine::Ref<WalkingCharacter> m_Character;  // empty: the WalkingCharacter on this object
    engine::Ref<engine::Transform> m_Cam;       // the main camera, taken at start
    engine::Vec3 m_Move{0.0f};
    bool m_Jump = false;
    float h = 0.0f;
    float v = 0.0f;

    void start() override;
    void update() override;
    void fixedUpdate() override;
};
REFLECT(WalkingInput, FIELD(m_Character), FIELD(m_Cam), FIELD(m_Move), FIELD(m_Jump), FIELD(h), FIELD(v))
