// tests/platform/physics/scene/PhysicsSceneFixture.h — a running World with the physics
// components, objects built in code, and a probe that records the physics events it hears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/Collision.h"
#include "platform/physics/scene/PhysicsComponents.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/SphereCollider.h"

namespace engine::test {

// Records every physics event with the name and tag of the other side's object.
class EventProbe : public Component {
public:
    struct Entry {
        std::string kind;  // enter, stay, exit, collision
        std::string other;
        std::string otherTag;
    };
    std::vector<Entry> heard;
    Collision lastCollision;
    std::string lastCollisionRoot;

    void onTriggerEnter(Collider& o) override { heard.push_back({"enter", o.gameObject().name, o.gameObject().tag}); }
    void onTriggerStay(Collider& o) override { heard.push_back({"stay", o.gameObject().name, o.gameObject().tag}); }
    void onTriggerExit(Collider& o) override { heard.push_back({"exit", o.gameObject().name, o.gameObject().tag}); }
    void onCollisionEnter(const Collision& c) override {
        heard.push_back({"collision", c.gameObject->name, c.gameObject->tag});
        lastCollision = c;
        lastCollisionRoot = c.root ? c.root->name : "";
    }

    int count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const auto& e : heard) n += e.kind == kind && (other.empty() || e.other == other);
        return n;
    }
    // Kinds heard since the last clear, as one text ("enter stay stay").
    std::string kinds() const {
        std::string s;
        for (const auto& e : heard) s += (s.empty() ? "" : " ") + e.kind;
        return s;
    }
    void clear() { heard.clear(); }
};
REFLECT(EventProbe)

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStdout(false);
        registerPlatformTypes();
        registerPhysicsTypes();
        world = std::make_unique<World>();
        Time::setTimeScale(1.0f);
        log::clearCaptured();
    }
    void TearDown() override { world.reset(); }

    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->frame(Clock::kFixedStep);
    }

    GameObject& object(const std::string& name, Vec3 position = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject& o = parent ? parent->createChild(name) : world->createObject(name);
        o.transform().localPosition = position;
        return o;
    }
    // A static floor whose top is at y = 0.
    GameObject& floor() {
        GameObject& o = object("Floor", {0.0f, -0.5f, 0.0f});
        o.addComponent<BoxCollider>()->size = {200.0f, 1.0f, 200.0f};
        return o;
    }
    BoxCollider* box(GameObject& o, Vec3 size = Vec3(1.0f), bool trigger = false) {
        auto* c = o.addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    // A static trigger volume.
    GameObject& volume(const std::string& name, Vec3 position, Vec3 size) {
        GameObject& o = object(name, position);
        box(o, size, true);
        return o;
    }
    Rigidbody* body(GameObject& o, bool gravity = true) {
        auto* rb = o.addComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    EventProbe* probe(GameObject& o) { return o.addComponent<EventProbe>(); }

    PhysicsSystem& physics() { return PhysicsSystem::of(*world); }

    std::unique_ptr<World> world;
};

}  // namespace engine::test
