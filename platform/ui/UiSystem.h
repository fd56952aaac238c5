// platform/ui/UiSystem.h — routes touches and the mouse to the widgets, and lists what to draw.
//
// Once a frame, after every component's update (a frame hook, installed by the first canvas
// update of the world), the UI reads the pointer and touches of the frame (Input.h, screen
// pixels) and hit-tests the canvases topmost first: later canvases (sortOrder), later
// siblings and children are on top. The topmost image, label or control under the point
// takes it; the press goes to the control on that object or its nearest ancestor with one,
// and only if that control takes input — a non-interactable button under the finger swallows
// the touch, so nothing below it is pressed. Hidden objects and disabled components are
// skipped. A press followed by a release over the same control is a click. Each finger holds
// its own control (one on a stick, another on the fire button); while there are touches the
// mouse pointer, which mirrors them on phones, is ignored. Nothing here reads time, so
// controls work at time scale 0. Before rendering every canvas is laid out.
// A press on no widget is on open screen: what it does there (turning the camera, aiming) is
// the game's, and onOpenScreen tells such a finger from one that holds a control.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class Canvas;
class GameObject;
class Selectable;
class World;

class UiSystem {
public:
    static constexpr int kMousePointer = -1'000'000;

    static UiSystem& instance();

    // Installs the input and layout frame hooks in the world (once per world).
    void attach(World& world);
    // One frame of pointer and touch routing (what the hook runs).
    void processInput(World& world);
    // Lays out every canvas of the world.
    void layout(World& world);
    // Lets go of every held control without clicking (the held widgets get pointerCancel).
    void releaseAll();
    // The control a pointer holds, or nullptr.
    Selectable* heldBy(int pointer) const;
    // Whether a pointer (a finger's id, or kMousePointer) went down on open screen: on nothing
    // that stops touches. Known from the frame it goes down to the frame it ends (a tap within
    // one frame included); false for a pointer that is not down.
    bool onOpenScreen(int pointer) const;

    // Root canvases in draw order (sortOrder, then scene order).
    static std::vector<Canvas*> canvases(World& world, bool includeHidden = false);
    struct Drawn {
        GameObject* object;
        ScreenRect rect;
    };
    // Shown objects below the canvases, back to front, with their screen rectangles.
    static std::vector<Drawn> drawList(World& world);
    // The topmost object under a screen point that stops touches; nullptr when none.
    static GameObject* raycast(World& world, glm::vec2 screenPoint);
    // The control a press at that point would reach (it may not take input); nullptr when
    // the point hits nothing or something that belongs to no control.
    static Selectable* selectableAt(World& world, glm::vec2 screenPoint);

private:
    void down(World& world, int pointer, glm::vec2 p);
    void drag(int pointer, glm::vec2 p);
    void up(int pointer, glm::vec2 p);
    void cancel(int pointer);
    void dropStaleHolds();

    struct Hold {
        int pointer;
        Ref<Selectable> widget;
    };
    std::vector<Hold> holds_;
    std::set<int> touches_;  // ids of the touches seen down and not yet up
    std::set<int> openScreen_;  // pointers down (or ending this frame) that went down on no widget
    bool mouseDown_ = false;
    struct Attached {
        World* world;
        std::weak_ptr<void> alive;  // expires with the world's hooks
    };
    std::vector<Attached> attached_;
};

}  // namespace engine
