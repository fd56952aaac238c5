/*
 * Turns the object tree below a canvas into screen rectangles by handing a Frame from parent to
 * child. rootFrame starts from the canvas and childFrame derives the next level, so a parent's
 * frame has to exist before its child's. A query for one object builds just the chain of frames
 * above it, while layout and visit descend from the canvas with walk. Both routes write positions
 * back into transforms, so even a query on a const object changes state.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace engine {

ScreenRect UiLayout::Frame::onScreen() const {
    // A negative scale swaps the mapped corners, so min and max are sorted again.
    const glm::vec2 a = toScreen(rect.min), b = toScreen(rect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

Canvas* UiLayout::canvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Climbs on after a match, so an outer canvas replaces a nested one.
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

UiLayout::Frame UiLayout::rootFrame(Canvas& canvas) {
    Transform& t = canvas.transform();
    if (!t.parent()) {
        t.localPosition = Vec3(0.0f);
        t.localRotation = Quat(1, 0, 0, 0);
        t.localScale = Vec3(1.0f);
    }
    Frame f;
    f.rect = canvas.screenRect();
    f.units = canvas.scaleFactor();
    return f;
}

UiLayout::Frame UiLayout::childFrame(const Frame& parent, GameObject& child) {
    Transform& t = child.transform();
    Frame f;
    f.units = parent.units;
    if (RectLayout* l = child.getComponent<RectLayout>()) {
        const glm::vec2 size = parent.rect.size();
        // With parent rect (0,0)-(200,100), units 2, anchors and pivot 0.5, anchoredPosition
        // (10,0) and sizeDelta (40,20): lo = hi = (100,50), the pivot lands at (120,50), the
        // extent is (80,40) and the rect is (80,30)-(160,70).
        const glm::vec2 lo = parent.rect.min + l->anchorMin * size;
        const glm::vec2 hi = parent.rect.min + l->anchorMax * size;
        auto pivotFor = [&](glm::vec2 anchored) { return lo + (hi - lo) * l->pivot + anchored * parent.units; };
        const glm::vec2 local{t.localPosition.x, t.localPosition.y};
        // Compares with the position the last layout wrote, so a resized parent is not mistaken
        // for a move. If x went from 120 to 130 at units 2, anchoredPosition.x grows by 5. This
        // has to precede the pivot calculation, which would otherwise undo the move.
        if (l->synced_ && local != l->syncedLocal_) {
            // Someone moved the transform (game code, a tween): keep the widget where it was put.
            const glm::vec2 wanted = parent.pivot + local;
            l->anchoredPosition += (wanted - pivotFor(l->anchoredPosition)) / parent.units;
        }
        const glm::vec2 extent = (hi - lo) + l->sizeDelta * parent.units;
        f.pivot = pivotFor(l->anchoredPosition);
        f.rect = {f.pivot - extent * l->pivot, f.pivot + extent * (glm::vec2(1.0f) - l->pivot)};
        l->syncedLocal_ = f.pivot - parent.pivot;
        l->synced_ = true;
        t.localPosition.x = l->syncedLocal_.x;
        t.localPosition.y = l->syncedLocal_.y;
    } else {
        // Without a RectLayout the object takes its parent's rectangle, shifted by its local
        // position.
        const glm::vec2 d{t.localPosition.x, t.localPosition.y};
        f.rect = {parent.rect.min + d, parent.rect.max + d};
        f.pivot = parent.pivot + d;
    }
    const glm::vec2 s{t.localScale.x, t.localScale.y};
    f.scale = parent.scale * s;
    // Makes the scale act about the pivot: with pivot x 120, scale 2 and an unscaled parent the
    // offset is -120, so 120 stays at 120 while 160 maps to 200.
    f.offset = parent.scale * (f.pivot - s * f.pivot) + parent.offset;
    return f;
}

std::optional<UiLayout::Frame> UiLayout::frameOf(const GameObject& object) {
    Canvas* canvas = canvasOf(object);
    if (!canvas) return std::nullopt;
    // The chain from the canvas down to the object.
    std::vector<GameObject*> chain;
    // Ends because canvasOf found this canvas on the object or above it; for the canvas's own
    // object the chain is empty.
    for (GameObject* o = &const_cast<GameObject&>(object); o != &canvas->gameObject(); o = o->parent())
        chain.push_back(o);
    Frame f = rootFrame(*canvas);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

std::optional<ScreenRect> UiLayout::screenRect(const GameObject& object) {
    auto f = frameOf(object);
    if (!f) return std::nullopt;
    return f->onScreen();
}

std::optional<glm::vec2> UiLayout::screenPosition(const GameObject& object) {
    auto f = frameOf(object);
    if (!f) return std::nullopt;
    return f->toScreen(f->pivot);
}

std::optional<glm::vec2> UiLayout::pixelScale(const GameObject& object) {
    auto f = frameOf(object);
    if (!f) return std::nullopt;
    return f->scale * f->units;
}

void UiLayout::walk(GameObject& object, const Frame& frame, bool includeHidden, bool writeOnly,
                    const std::function<void(GameObject&, const ScreenRect&)>& fn) {
    if (!writeOnly) fn(object, frame.onScreen());
    // Copy: a callback may change the hierarchy.
    const auto children = object.children();
    for (const auto& child : children) {
        // The object's own flag is enough here, since nothing below a skipped parent is reached.
        if (!includeHidden && !child->activeSelf()) continue;
        // A callback for an earlier sibling may have destroyed this one, which the copy still
        // lists.
        if (child->isDestroyed()) continue;
        walk(*child, childFrame(frame, *child), includeHidden, writeOnly, fn);
    }
}

// The null callback is never called, because writeOnly is set.
void UiLayout::layout(Canvas& canvas) { walk(canvas.gameObject(), rootFrame(canvas), true, true, nullptr); }

void UiLayout::visit(Canvas& canvas, bool includeHidden, const std::function<void(GameObject&, const ScreenRect&)>& fn) {
    if (!includeHidden && !canvas.gameObject().activeInHierarchy()) return;
    walk(canvas.gameObject(), rootFrame(canvas), includeHidden, false, fn);
}

}  // namespace engine
