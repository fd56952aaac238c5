/*
 * Routes each frame's touches or mouse to controls and orders the canvases for drawing, layout and
 * hit-testing. attach hooks processInput after the update and layout before rendering. A press
 * goes through down, which hit-tests the draw list from its end and records a Hold; later drags
 * and the release go to that held control wherever the pointer is. Holds are removed from the list
 * before a widget is told of a release or cancel, because its handlers may call back into this
 * object. touches_ and mouseDown_ carry the previous frame's state, from which new presses are
 * recognised.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace engine {
namespace {

// Images and labels need raycastTarget, but an enabled Selectable stops touches by itself, whether
// or not it accepts input.
bool stopsTouches(const GameObject& o) {
    for (const Image* i : o.getComponents<Image>())
        if (i->raycastTarget && i->isActiveAndEnabled()) return true;
    for (const Text* t : o.getComponents<Text>())
        if (t->raycastTarget && t->isActiveAndEnabled()) return true;
    for (const Selectable* s : o.getComponents<Selectable>())
        if (s->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

UiSystem& UiSystem::instance() {
    static UiSystem system;
    return system;
}

void UiSystem::attach(World& world) {
    // Expired entries go first: a new world may be created at a destroyed one's address and would
    // otherwise pass for already attached.
    std::erase_if(attached_, [](const Attached& a) { return a.alive.expired(); });
    for (const Attached& a : attached_)
        if (a.world == &world) return;
    auto alive = std::make_shared<int>(0);
    World* w = &world;
    // Capturing alive ties the token's life to this hook, since attached_ keeps only a weak
    // reference to it.
    world.addFrameHook(FramePhase::AfterUpdate, [this, w, alive] { processInput(*w); });
    world.addFrameHook(FramePhase::BeforeRender, [this, w] { layout(*w); });
    attached_.push_back({w, alive});
}

namespace {
// Where an object stands in the world's depth-first order (the active scene's roots, then the
// survivors): its root's place, then its place among its siblings at each level below.
// Empty when the object is not in the world (a tree still being built).
std::vector<size_t> sceneOrder(const World& world, const GameObject& object) {
    std::vector<size_t> key;
    const GameObject* o = &object;
    // Collects places from the object upwards, so the key is reversed at the end. The second child
    // of the third root gets {2, 1}.
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == o) key.push_back(i);
    }
    size_t index = 0;
    bool found = false;
    auto look = [&](const std::vector<std::shared_ptr<GameObject>>& roots) {
        for (size_t i = 0; i < roots.size() && !found; ++i)
            if (roots[i].get() == o) {
                index += i;
                found = true;
            }
        // Survivors are numbered after the scene's roots: with three scene roots, the first
        // survivor has index 3.
        if (!found) index += roots.size();
    };
    if (const Scene* scene = world.activeScene()) look(scene->roots);
    if (!found) look(world.survivors());
    if (!found) return {};
    key.push_back(index);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

std::vector<Canvas*> UiSystem::canvases(World& world, bool includeHidden) {
    // Scene order first, as a walk of the world would find them; then by sortOrder.
    std::vector<std::pair<std::vector<size_t>, Canvas*>> found;
    for (Canvas* c : Canvas::woken()) {
        // The woken list is not limited to this world, so canvases of other worlds are dropped
        // along with destroyed ones.
        if (c->isDestroyed() || c->gameObject().isDestroyed() || c->gameObject().world() != &world) continue;
        if (!includeHidden && !c->isActiveAndEnabled()) continue;
        if (UiLayout::canvasOf(c->gameObject()) != c) continue;  // part of an outer canvas
        std::vector<size_t> key = sceneOrder(world, c->gameObject());
        // An empty key means the canvas is in a tree that has not been added to the world.
        if (!key.empty()) found.push_back({std::move(key), c});
    }
    // Keys compare level by level, and a parent's key, being a prefix of its child's, sorts first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& f : found) out.push_back(f.second);
    // Has to be stable to keep scene order among equals: A, B, C with sortOrder 5, 0, 0 come out
    // as B, C, A.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<UiSystem::Drawn> UiSystem::drawList(World& world) {
    std::vector<Drawn> out;
    for (Canvas* c : canvases(world))
        UiLayout::visit(*c, false, [&](GameObject& o, const ScreenRect& r) { out.push_back({&o, r}); });
    return out;
}

GameObject* UiSystem::raycast(World& world, glm::vec2 p) {
    const auto list = drawList(world);
    // The list runs back to front, so walking it in reverse meets the topmost object first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->rect.contains(p) && stopsTouches(*it->object)) return it->object;
    return nullptr;
}

Selectable* UiSystem::selectableAt(World& world, glm::vec2 p) {
    // Only the topmost hit is followed upwards; if no ancestor has an enabled control, objects
    // beneath it are not tried.
    for (GameObject* o = raycast(world, p); o; o = o->parent())
        for (Selectable* s : o->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

Selectable* UiSystem::heldBy(int pointer) const {
    for (const Hold& h : holds_)
        if (h.pointer == pointer) return h.widget.get();
    return nullptr;
}

bool UiSystem::onOpenScreen(int pointer) const { return openScreen_.count(pointer) > 0; }

void UiSystem::down(World& world, int pointer, glm::vec2 p) {
    cancel(pointer);  // a pointer holds one control at a time
    // Open screen is judged by what stops the touch, not by whether a control takes it: a press on
    // a plain image with raycastTarget holds nothing, yet is not on open screen.
    if (raycast(world, p))
        openScreen_.erase(pointer);
    else
        openScreen_.insert(pointer);
    Selectable* s = selectableAt(world, p);
    if (!s || !s->acceptsInput()) return;
    for (const Hold& h : holds_)
        if (h.widget.get() == s) return;  // already held by another finger
    // A control that declines the press gets no hold, and so no drag or release either.
    if (s->pointerDown(p)) holds_.push_back({pointer, refTo(s)});
}

void UiSystem::drag(int pointer, glm::vec2 p) {
    if (Selectable* s = heldBy(pointer)) s->pointerDrag(p);
}

void UiSystem::up(int pointer, glm::vec2 p) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == pointer; });
    if (it == holds_.end()) return;
    // Copied because erasing invalidates the iterator.
    Ref<Selectable> widget = it->widget;
    holds_.erase(it);
    // Bindings run from here may change anything, this list included.
    if (Selectable* s = widget.get()) s->pointerUp(p, s->contains(p));
}

// Does nothing for a pointer without a hold, so callers need not check first.
void UiSystem::cancel(int pointer) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointer == pointer; });
    if (it == holds_.end()) return;
    Ref<Selectable> widget = it->widget;
    holds_.erase(it);
    if (Selectable* s = widget.get()) s->pointerCancel();
}

void UiSystem::dropStaleHolds() {
    // Pointers are gathered first, because cancel removes entries from holds_ and would break a
    // loop over it.
    std::vector<int> stale;
    for (const Hold& h : holds_)
        if (!h.widget || !h.widget->acceptsInput()) stale.push_back(h.pointer);
    for (int pointer : stale) cancel(pointer);
}

void UiSystem::releaseAll() {
    // A finger still down afterwards is no longer in touches_, so the next processInput treats it
    // as a new press.
    std::vector<int> pointers;
    for (const Hold& h : holds_) pointers.push_back(h.pointer);
    for (int pointer : pointers) cancel(pointer);
    touches_.clear();
    openScreen_.clear();
    mouseDown_ = false;
}

void UiSystem::processInput(World& world) {
    // Runs before routing so that a control disabled since the last frame gets a cancel instead of
    // a drag or a click.
    dropStaleHolds();
    const std::vector<Touch> touches = Input::touches();
    // Pointers that ended in the frame before are forgotten (their last frame has been seen).
    std::erase_if(openScreen_, [&](int pointer) {
        // mouseDown_ still has last frame's value here. In the release frame it is true, so the
        // pointer is kept; it is dropped one frame later.
        if (pointer == kMousePointer) return !mouseDown_ && !Input::pointerHeld();
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == pointer; });
    });
    if (!touches.empty()) {
        // Followed without acting on it. Were it left false, a pointer still held when the last
        // touch disappears would look like a new mouse press.
        mouseDown_ = Input::pointerHeld();
        for (const Touch& t : touches) {
            const bool known = touches_.count(t.id) > 0;
            if (t.phase == Touch::Phase::Ended) {
                if (!known) down(world, t.id, t.position);  // down and up within one frame: a tap
                up(t.id, t.position);
                touches_.erase(t.id);
            } else if (!known) {
                touches_.insert(t.id);
                down(world, t.id, t.position);
            } else {
                drag(t.id, t.position);
            }
        }
    } else {
        const bool held = Input::pointerHeld();
        const glm::vec2 p = Input::pointerPosition();
        if (held && !mouseDown_) {
            down(world, kMousePointer, p);
        } else if (held) {
            drag(kMousePointer, p);
        } else if (mouseDown_) {
            up(kMousePointer, p);
        }
        // Updated last, as the branches above compare the new state with the old one.
        mouseDown_ = held;
    }
    // Touches that vanished without being seen to end.
    std::vector<int> gone;
    for (int id : touches_)
        if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; })) gone.push_back(id);
    // These end in cancel rather than up, so a lost finger never clicks.
    for (int id : gone) {
        touches_.erase(id);
        cancel(id);
    }
    // Handlers run during routing may have disabled or destroyed held controls.
    dropStaleHolds();
}

void UiSystem::layout(World& world) {
    for (Canvas* c : canvases(world, true)) UiLayout::layout(*c);
}

}  // namespace engine
