/*
 * Finds or makes the tween runner of a World and moves its tweens along once per frame. A start
 * request first goes through replace, which keeps an identical tween or marks the old one dead,
 * and then becomes a Running entry. capture fixes the end points and the real duration, at once or
 * when the delay ends, and has to run before frame hands eased progress to apply. Stopping,
 * replacing and finishing only set the dead flag; frame alone erases entries, after its loop, so
 * slider bindings can start or stop tweens in the middle of it.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Slider.h"

namespace engine {
namespace {

// Held weakly, so the map keeps no system alive. A later World at the same address finds an
// expired entry, not the system of the one before it.
std::unordered_map<const World*, std::weak_ptr<TweenSystem>>& registry() {
    static std::unordered_map<const World*, std::weak_ptr<TweenSystem>> r;
    return r;
}

// Exact at both ends: a finished tween lands on its target to the last bit.
Vec3 mixExact(const Vec3& a, const Vec3& b, float p) { return a * (1.0f - p) + b * p; }

// Axes without a value keep the current one: (1, 2, 3) with only y set to 5 gives (1, 5, 3).
Vec3 withAxes(Vec3 v, const std::array<std::optional<float>, 3>& axes) {
    for (int i = 0; i < 3; ++i)
        if (axes[static_cast<size_t>(i)]) v[i] = *axes[static_cast<size_t>(i)];
    return v;
}

}  // namespace

TweenSystem& TweenSystem::of(World& world) {
    auto& r = registry();
    if (auto it = r.find(&world); it != r.end())
        if (auto existing = it->second.lock()) return *existing;
    std::erase_if(r, [](const auto& entry) { return entry.second.expired(); });
    auto system = std::make_shared<TweenSystem>(world);
    r[&world] = system;
    // The shared_ptr in the lambda is the lasting owner; without it the system would die on return
    // and the reference would dangle.
    world.addFrameHook(FramePhase::AfterUpdate, [system] { system->frame(); });
    return *system;
}

TweenSystem* TweenSystem::find(const World& world) {
    auto& r = registry();
    auto it = r.find(&world);
    return it == r.end() ? nullptr : it->second.lock().get();
}

// Both move kinds share Position, so a moveFrom replaces a running moveTo on the same object, and
// the reverse.
TweenSystem::Property TweenSystem::propertyOf(TweenKind kind) {
    switch (kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveFrom: return Property::Position;
        case TweenKind::RotateTo: return Property::Rotation;
        case TweenKind::ScaleTo: return Property::Scale;
        case TweenKind::SliderTo: return Property::SliderValue;
    }
    return Property::Position;
}

bool TweenSystem::alive(const Running& r) const {
    return r.property == Property::SliderValue ? r.slider.get() != nullptr : r.object.get() != nullptr;
}

// True tells the caller to start nothing. Targets are compared by address, so alive has to rule
// out tweens whose target is gone: a new object may have the same address, and the slider is
// dereferenced below.
bool TweenSystem::replace(const void* target, Property property, const TweenRequest& request) {
    for (auto& r : tweens_) {
        if (r->dead || r->target != target || r->property != property || !alive(*r)) continue;
        // A slider tween whose bar was moved by other code is about to be ended by frame, so
        // keeping it for an identical request would leave the bar short of the value asked for.
        // Before capture, lastWritten has nothing to compare with.
        const bool overwritten =
            property == Property::SliderValue && r->captured && r->slider->value() != r->lastWritten;
        if (r->request == request && !overwritten) return true;
        r->dead = true;
    }
    return false;
}

void TweenSystem::start(GameObject& target, const TweenRequest& request) {
    const Property property = propertyOf(request.kind);
    if (property == Property::SliderValue || target.isDestroyed()) return;
    if (replace(&target, property, request)) return;
    auto r = std::make_unique<Running>();
    r->property = property;
    r->request = request;
    r->object = Ref<GameObject>(target.shared_from_this());
    r->target = &target;
    // Until capture rebuilds this clock only its delay matters, as a speed may still change the
    // duration.
    r->clock = TweenClock(request.time, request.delay, request.ease, request.loop);
    r->createdFrame = world_.clock().frame;
    // moveFrom jumps to its starting point now; the others start from wherever the target is
    // when their delay is over.
    if (request.kind == TweenKind::MoveFrom || request.delay <= 0.0f) capture(*r);
    if (request.kind == TweenKind::MoveFrom) apply(*r, 0.0f);
    tweens_.push_back(std::move(r));
}

void TweenSystem::startSlider(Slider& slider, const TweenRequest& request) {
    if (slider.isDestroyed()) return;
    if (replace(&slider, Property::SliderValue, request)) return;
    auto r = std::make_unique<Running>();
    r->property = Property::SliderValue;
    r->request = request;
    r->slider = refTo(&slider);
    r->target = &slider;
    r->clock = TweenClock(request.time, request.delay, request.ease, request.loop);
    r->createdFrame = world_.clock().frame;
    if (request.delay <= 0.0f) capture(*r);
    tweens_.push_back(std::move(r));
}

void TweenSystem::stop(const GameObject& target) {
    // Marked, not erased, because a slider binding may call this while frame is walking the list.
    for (auto& r : tweens_)
        if (r->target == &target && r->property != Property::SliderValue) r->dead = true;
}

void TweenSystem::stop(const Slider& slider) {
    for (auto& r : tweens_)
        if (r->target == &slider && r->property == Property::SliderValue) r->dead = true;
}

size_t TweenSystem::count(const GameObject& target) const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->dead && r->target == &target && r->property != Property::SliderValue && alive(*r);
    }));
}

size_t TweenSystem::count(const Slider& slider) const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->dead && r->target == &slider && r->property == Property::SliderValue && alive(*r);
    }));
}

size_t TweenSystem::count() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& r) { return !r->dead && alive(*r); }));
}

void TweenSystem::capture(Running& r) {
    const TweenRequest& q = r.request;
    float distance = 0.0f;
    if (r.property == Property::SliderValue) {
        const float current = r.slider->value();
        r.from = Vec3(current, 0.0f, 0.0f);
        r.to = Vec3(q.axes[0].value_or(current), 0.0f, 0.0f);
        r.lastWritten = current;
        distance = std::abs(r.to.x - r.from.x);
    } else {
        Transform& t = r.object->transform();
        switch (r.property) {
            case Property::Position: {
                const Vec3 current = q.isLocal ? t.localPosition : t.position();
                const Vec3 given = withAxes(current, q.axes);
                r.from = q.kind == TweenKind::MoveFrom ? given : current;
                r.to = q.kind == TweenKind::MoveFrom ? current : given;
                distance = glm::length(r.to - r.from);
                break;
            }
            case Property::Rotation: {
                r.qFrom = q.isLocal ? t.localRotation : t.rotation();
                r.anglesFrom = toEuler(r.qFrom);
                r.anglesTo = withAxes(r.anglesFrom, q.axes);
                r.qTo = glm::normalize(fromEuler(r.anglesTo));
                // The turn is the angles' way, which may be a whole turn or more.
                const Vec3 turn = glm::abs(r.anglesTo - r.anglesFrom);
                // The axis that turns furthest sets the time: turns of 90, 30 and 0 degrees at
                // speed 45 take 2 seconds.
                distance = std::max({turn.x, turn.y, turn.z});
                break;
            }
            case Property::Scale: {
                r.from = t.localScale;
                r.to = withAxes(r.from, q.axes);
                distance = glm::length(r.to - r.from);
                break;
            }
            case Property::SliderValue: break;
        }
    }
    // Speed, when given, turns the distance into a duration; the time already spent waiting
    // (and any excess beyond the delay) carries over.
    const float duration = q.speed > 0.0f ? distance / q.speed : q.time;
    // The old clock's elapsed time includes the delay, and so does the new clock's. With a delay
    // of 0.5, 0.6 seconds elapsed, distance 4 and speed 2, the duration is 2 and the tween is
    // already 0.1 seconds, or 0.05 of the way, along.
    const double elapsed = r.clock.elapsed();
    r.clock = TweenClock(duration, q.delay, q.ease, q.loop);
    r.clock.advance(static_cast<float>(elapsed));
    r.captured = true;
}

void TweenSystem::apply(Running& r, float p) {
    if (r.property == Property::SliderValue) {
        Slider* s = r.slider.get();
        if (!s) return;
        float v = r.from.x * (1.0f - p) + r.to.x * p;
        // Halfway from 0 to 7 is 3.5, which is written as 4.
        if (r.request.snapping) v = std::round(v);
        s->setValue(v);  // may call the slider's bindings, which may start or stop tweens
        // Looked up again because the bindings may have destroyed the slider. The value is read
        // back instead of taking v, so a slider that stores something else does not look
        // overwritten on the next frame.
        if (Slider* still = r.slider.get()) r.lastWritten = still->value();
        return;
    }
    GameObject* o = r.object.get();
    if (!o) return;
    Transform& t = o->transform();
    switch (r.property) {
        case Property::Position: {
            const Vec3 v = mixExact(r.from, r.to, p);
            if (r.request.isLocal)
                t.localPosition = v;
            else
                t.setPosition(v);
            break;
        }
        case Property::Rotation: {
            // At exactly 0 and 1 the stored quaternions are used, which spares the resting pose a
            // trip through Euler angles. In between the angles are mixed, since a turn of 360
            // degrees has the same orientation at both ends and quaternions would show no motion.
            const Quat q = p == 0.0f   ? r.qFrom
                           : p == 1.0f ? r.qTo
                                       : glm::normalize(fromEuler(mixExact(r.anglesFrom, r.anglesTo, p)));
            if (r.request.isLocal)
                t.localRotation = q;
            else
                t.setRotation(q);
            break;
        }
        case Property::Scale: t.localScale = mixExact(r.from, r.to, p); break;
        case Property::SliderValue: break;
    }
}

void TweenSystem::frame() {
    const Clock& clock = world_.clock();
    const float dt = clock.delta;
    // By index over the tweens there were at the start: a slider's bindings may start new
    // tweens (they first move next frame) or end running ones (marked, removed below).
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Running* r = tweens_[i].get();
        // Checked at each step, as the bindings of an earlier tween in this loop may have marked
        // this one.
        if (r->dead) continue;
        if (!alive(*r)) {
            r->dead = true;
            continue;
        }
        // The index limit leaves out tweens added during the loop; this leaves out those started
        // earlier in the same frame.
        if (r->createdFrame == clock.frame) continue;
        if (r->property == Property::SliderValue && r->captured && r->slider->value() != r->lastWritten) {
            r->dead = true;  // someone else set the bar
            continue;
        }
        r->clock.advance(dt);
        if (!r->clock.started()) continue;
        if (!r->captured) capture(*r);
        // Read after capture, which may have changed the duration. The last apply still runs, so
        // the target gets its end value before the tween is dropped.
        const bool done = r->clock.finished();
        apply(*r, r->clock.progress());
        if (done) r->dead = true;
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Running>& r) { return r->dead; });
}

}  // namespace engine
