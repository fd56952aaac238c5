// tests/platform/physics/PhysicsFixture.h — a real world with a floor and helpers to fill it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::physics::test {

// Gives each test its own world, short helpers to fill and step it, and views of what the last
// step and the log reported. Static scenery is a collider created without a body; moving things
// are a body first and then one or more shapes attached to it. Tests step the world and then read
// events, which cover the latest step only.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        log::setEchoToStdout(false);
        // Runs after the world member is built, so only messages logged from here on count as the
        // test's own.
        logStart_ = log::capturedCount();
    }

    // A static floor whose top is at y = 0.
    Collider* addFloor(int layer = 0, float friction = 0.5f) {
        ColliderDesc d;
        d.shape = BoxShape{{100.0f, 0.5f, 100.0f}};
        d.position = {0.0f, -0.5f, 0.0f};
        d.layer = layer;
        d.friction = friction;
        // A null body makes the collider static scenery, placed in world space.
        return world.createCollider(nullptr, d);
    }

    Collider* addStaticBox(glm::vec3 position, glm::vec3 half, bool trigger = false, int layer = 0) {
        ColliderDesc d;
        d.shape = BoxShape{half};
        d.position = position;
        d.trigger = trigger;
        d.layer = layer;
        return world.createCollider(nullptr, d);
    }

    // The body has no shape until addShape gives it one.
    Body* addBody(glm::vec3 position, BodyType type = BodyType::Dynamic, bool gravity = true, float mass = 1.0f) {
        BodyDesc d;
        d.type = type;
        d.position = position;
        d.useGravity = gravity;
        d.mass = mass;
        return world.createBody(d);
    }

    Collider* addShape(Body* body, Shape shape, bool trigger = false, int layer = 0, glm::vec3 offset = glm::vec3(0.0f)) {
        ColliderDesc d;
        d.shape = std::move(shape);
        d.trigger = trigger;
        d.layer = layer;
        // For a collider on a body this is an offset in the body's space.
        d.position = offset;
        return world.createCollider(body, d);
    }

    // A body carrying one unit box (half extents 0.5).
    Body* addBoxBody(glm::vec3 position, BodyType type = BodyType::Dynamic, bool gravity = true) {
        Body* body = addBody(position, type, gravity);
        addShape(body, BoxShape{{0.5f, 0.5f, 0.5f}});
        return body;
    }

    // Events of the earlier steps are gone afterwards; loop over world.step() to see each one.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }

    // Kinds of this step's events received by `receiver` from `other`.
    std::vector<EventKind> kindsBetween(const Collider* receiver, const Collider* other) const {
        // One direction only: an overlap is reported to both sides, so swapping the arguments
        // gives the other view.
        std::vector<EventKind> kinds;
        for (const Event& e : world.events())
            if (e.collider == receiver && e.other == other) kinds.push_back(e.kind);
        return kinds;
    }

    // Counts both views, so one pair usually adds two.
    size_t countKind(EventKind kind) const {
        size_t n = 0;
        for (const Event& e : world.events()) n += e.kind == kind;
        return n;
    }

    // Errors logged since the test began.
    std::vector<std::string> errorsLogged() const {
        std::vector<std::string> texts;
        for (const auto& line : log::capturedSince(logStart_))
            if (line.level == log::Level::Error) texts.push_back(line.text);
        return texts;
    }

    PhysicsWorld world;

private:
    size_t logStart_ = 0;
};

}  // namespace engine::physics::test
