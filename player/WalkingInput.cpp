/*
 * Collects walking input at two rates: update catches jump presses each frame, and fixedUpdate
 * reads the axes and sends the complete request to the character. m_Jump carries a press from one
 * to the other, so it must stay set until a physics step has used it.
 */
#include "player/WalkingInput.h"

#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/kit/ControlHub.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

// The hub's mode; nullopt for a mode that has no walking controls.
std::optional<ControlMode> controlMode(const GameObject& player) {
    if (ControlHub* hub = ControlHub::manager.get()) {
        // Any other hub mode gives nullopt, which equals neither mode in the callers' comparisons,
        // so no control is read for it.
        if (hub->controlMode == ControlMode::simple || hub->controlMode == ControlMode::touch) return hub->controlMode;
        return std::nullopt;
    }
    log::warnOnce("walking.nohub." + player.path(),
                  "WalkingInput on " + player.path() + ": the scene has no ControlHub; walking by the keyboard");
    return ControlMode::simple;
}

}  // namespace

void WalkingInput::start() {
    if (!m_Character) m_Character = refTo(getComponent<WalkingCharacter>());
    if (Camera* cam = Camera::main()) {
        m_Cam = refTo(&cam->transform());
    } else {
        // An empty m_Cam is what makes fixedUpdate use the world axes.
        m_Cam.reset();
        log::warn("WalkingInput on " + gameObject().path() +
                  ": the scene has no main camera (tagged \"MainCamera\"); moving in world directions");
    }
}

void WalkingInput::update() {
    // Several frames can pass before the next physics step, and a button-down lasts one frame.
    // Without this return, the next frame would overwrite the noted press with false.
    if (m_Jump) return;
    const auto mode = controlMode(gameObject());
    if (mode == ControlMode::touch) {
        if (ControlHub::jump) {
            m_Jump = true;
            ControlHub::jump = false;  // the press is used up here, whatever the character makes of it
        }
    } else if (mode == ControlMode::simple) {
        m_Jump = Input::getButtonDown("Jump");
    }
}

void WalkingInput::fixedUpdate() {
    const auto mode = controlMode(gameObject());
    if (mode == ControlMode::simple) {
        h = Input::getAxis("Horizontal");
        v = Input::getAxis("Vertical");
    } else if (mode == ControlMode::touch) {
        h = Input::getAxis("HorizontalJoystick");
        v = Input::getAxis("VerticalJoystick");
    }
    const bool crouch = Input::getKey(Key::C);

    if (Transform* cam = m_Cam.get()) {
        Vec3 forward = cam->forward();
        forward.y = 0.0f;
        // A camera looking straight down has no forward on the ground: its up is where it faces.
        if (glm::length(forward) < 1e-4f) forward = Vec3(cam->up().x, 0.0f, cam->up().z);
        // Normalizing keeps camera pitch from slowing the walk: a view tilted 60 degrees down
        // flattens to length 0.5, which is brought back to 1.
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : kForward;
        m_Move = v * forward + h * cam->right();
    } else {
        m_Move = v * kForward + h * kRight;
    }
    // Applied after the camera mapping, so it scales both axes alike: a forward move of length 1
    // becomes 0.5.
    if (Input::getKey(Key::LeftShift)) m_Move *= 0.5f;

    if (WalkingCharacter* character = m_Character.get()) character->Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}
