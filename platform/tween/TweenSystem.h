// platform/tween/TweenSystem.h — the running tweens of one world.
//
// Made on first use for a World and hooked into the frame after the updates; the hook owns
// the system, so it goes away with its World. Each frame every tween advances by the frame's
// game time (a time scale of 0 holds them all; a tween started during a frame first moves in
// the next one), then writes its property. Rules:
// - A tween animates one property of one target: an object's position, rotation or scale, or
//   a slider's value. Tweens of different properties run together, on one object or many.
// - A new tween of a property replaces the one running on it, and starts from the current
//   value. A request identical to the running one (same kind, target values and settings)
//   leaves it running: code that asks for the same tween every frame (the showroom's stat
//   bars) glides once to the value instead of restarting every frame.
// - moveTo, rotateTo and scaleTo take their starting value when their delay ends. moveFrom
//   puts the object on its starting point at once and waits there through the delay.
// - A slider tween ends when other code writes the slider's value (a repair that fills the
//   health bar at once is not pulled back by a damage tween still on its way).
// - A tween whose target was destroyed (a scene change) is dropped without a word. A hidden
//   object goes on moving, so it is where it should be when shown again.
// - loop starts each round from the starting value again; pingPong goes back and forth; both
//   run until replaced or stopped.
// - rotateTo turns each angle it is given the whole way from the current one, in degrees: a
//   yaw of 360 from 0 is a full turn (the showroom's turntable), not the shortest way to the
//   same orientation. The angles it is not given stay as they are.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/TweenClock.h"
#include "platform/tween/TweenRequest.h"

namespace engine {

class World;
class GameObject;
class Slider;

class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}

    static TweenSystem& of(World& world);
    static TweenSystem* find(const World& world);

    // The request must be a transform kind (moveTo, moveFrom, rotateTo, scaleTo).
    void start(GameObject& target, const TweenRequest& request);
    void startSlider(Slider& slider, const TweenRequest& request);
    void stop(const GameObject& target);
    void stop(const Slider& slider);
    size_t count(const GameObject& target) const;
    size_t count(const Slider& slider) const;
    size_t count() const;

    void frame();

private:
    enum class Property { Position, Rotation, Scale, SliderValue };
    struct Running {
        Property property = Property::Position;
        TweenRequest request;
        Ref<GameObject> object;
        Ref<Slider> slider;
        const void* target = nullptr;  // identity of the object or slider
        TweenClock clock;
        bool captured = false;
        Vec3 from{0.0f}, to{0.0f};
        Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
        Vec3 anglesFrom{0.0f}, anglesTo{0.0f};  // degrees, the way a rotation tween turns
        float lastWritten = 0.0f;
        long long createdFrame = 0;
        bool dead = false;
    };

    static Property propertyOf(TweenKind kind);
    bool alive(const Running& r) const;
    // Replaces a different tween of the same property; true when an identical one runs already.
    bool replace(const void* target, Property property, const TweenRequest& request);
    void capture(Running& r);
    void apply(Running& r, float progress);

    World& world_;
    std::vector<std::unique_ptr<Running>> tweens_;
};

}  // namespace engine
