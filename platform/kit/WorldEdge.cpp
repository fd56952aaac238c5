/*
 * Fences a scene with walls at start and takes back whatever still falls out. start() runs the
 * wall builder once; after that each fixed step collects the active, non-kinematic bodies below
 * killHeight and passes their objects to takeBack. That method tries its outcomes in a fixed
 * order: the traffic pool, then the road for the player, then hiding. Each outcome raises one
 * counter and writes one log line.
 */
#include "platform/kit/WorldEdge.h"

#include <functional>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kit/PathNode.h"
#include "platform/kit/TrafficSpawner.h"
#include "platform/kit/VehicleDrive.h"
#include "platform/physics/scene/BoxCollider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace engine {

void WorldEdge::start() { buildWalls(); }

void WorldEdge::buildWalls() {
    // Both corners default to zero, so a component left as it is builds no walls and logs nothing.
    // Only an area without height gets a warning.
    if (!(edgeMax.x > edgeMin.x && edgeMax.z > edgeMin.z)) return;
    const float height = edgeMax.y > edgeMin.y ? edgeMax.y - edgeMin.y : 0.0f;
    if (height <= 0.0f) {
        log::warn("WorldEdge " + gameObject().path() + ": edgeMax.y must be above edgeMin.y for walls");
        return;
    }
    const float t = std::max(wallThickness, 0.1f);
    const Vec3 centre = 0.5f * (edgeMin + edgeMax);
    // Each wall is centred half a thickness outside its edge, so its inner face lies on the edge:
    // with edgeMax.x = 100 and t = 2 the east wall is centred at 101 and covers 100 to 102. Adding
    // 2 * t to the length closes the corners.
    const Vec3 extent = edgeMax - edgeMin;
    struct Side {
        const char* name;
        Vec3 at;
        Vec3 size;
    };
    // Outside the area, overlapping at the corners.
    const Side sides[] = {
        {"Wall North", {centre.x, centre.y, edgeMax.z + 0.5f * t}, {extent.x + 2 * t, height, t}},
        {"Wall South", {centre.x, centre.y, edgeMin.z - 0.5f * t}, {extent.x + 2 * t, height, t}},
        {"Wall East", {edgeMax.x + 0.5f * t, centre.y, centre.z}, {t, height, extent.z + 2 * t}},
        {"Wall West", {edgeMin.x - 0.5f * t, centre.y, centre.z}, {t, height, extent.z + 2 * t}},
    };
    for (const Side& side : sides) {
        GameObject& wall = gameObject().createChild(side.name);
        wall.layer = gameObject().layer;
        wall.transform().setPosition(side.at);
        // The identity rotation keeps size.x along x and size.z along z, as the sizes above
        // assume.
        wall.transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        wall.addComponent<BoxCollider>()->size = side.size;
        ++walls_;
    }
}

void WorldEdge::fixedUpdate() {
    auto physics = PhysicsSystem::find(world());
    if (!physics) return;
    // Taking a body back disables it, which changes the list: gather first.
    std::vector<std::weak_ptr<GameObject>> fallen;
    for (Rigidbody* rb : physics->rigidbodies()) {
        // Kinematic bodies are placed by other code and do not fall, so they are left alone at any
        // height.
        if (rb->isKinematic || !rb->isActiveAndEnabled()) continue;
        GameObject& o = rb->gameObject();
        if (o.transform().position().y < killHeight) fallen.push_back(sharedOf(o));
    }
    // Taking back one object can switch off another on the list, such as a child of a parent just
    // hidden, so each is checked again here.
    for (const auto& weak : fallen)
        if (auto o = weak.lock(); o && !o->isDestroyed() && o->activeInHierarchy()) takeBack(*o);
}

void WorldEdge::takeBack(GameObject& fallen) {
    const std::string what = fallen.path();
    // A pooled traffic vehicle: the spawner owns it (its body may sit below the pooled root).
    bool pooled = false;
    world().visit(false, [&](GameObject& o) {
        for (TrafficSpawner* spawner : o.getComponents<TrafficSpawner>()) {
            // Climbs from the fallen object towards the root and offers each level to the spawner
            // until one is accepted. Once pooled is true nothing more is offered, so one spawner
            // at most takes the vehicle.
            for (GameObject* v = &fallen; v && !pooled; v = v->parent())
                pooled = spawner->takeBack(*v);
            if (pooled) return false;
        }
        return true;
    });
    if (pooled) {
        ++recycled_;
        log::info("WorldEdge: " + what + " fell below y " + formatFloat(killHeight) + "; back to the traffic pool");
        return;
    }
    const VehicleDrive* drive = fallen.getComponent<VehicleDrive>();
    const bool players = (drive && drive->status() == VehicleStatus::Player) || fallen.tag == "Player";
    if (players) {
        // When no road node is found the player's object falls through to the hiding below, so it
        // still stops falling.
        if (PathNode* node = putOnRoad(fallen)) {
            ++putBack_;
            log::info("WorldEdge: " + what + " fell below y " + formatFloat(killHeight) + "; put back on the road at " +
                      node->gameObject().path());
            return;
        }
    }
    fallen.setActive(false);
    ++hidden_;
    log::info("WorldEdge: " + what + " fell below y " + formatFloat(killHeight) + "; hidden");
}

PathNode* WorldEdge::putOnRoad(GameObject& object) {
    const Vec3 from = object.transform().position();
    PathNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    auto look = [&](GameObject& o) {
        for (PathNode* node : o.getComponents<PathNode>()) {
            if (!node->isActiveAndEnabled()) continue;
            const Vec3 at = node->transform().position();
            // Nearest across the ground: the fall says nothing about which road it left.
            const float d = glm::length(Vec3(at.x - from.x, 0.0f, at.z - from.z));
            // The strict comparison keeps the first node visited when two are equally near.
            if (d < bestDistance) {
                bestDistance = d;
                best = node;
            }
        }
        return true;
    };
    if (GameObject* under = roads.get()) {
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            // An inactive object cuts off its whole subtree, so roads that are switched off are
            // not chosen.
            if (!o.activeSelf()) return;
            look(o);
            for (const auto& c : o.children()) walk(*c);
        };
        walk(*under);
    } else {
        world().visit(false, look);
    }
    if (!best) {
        log::warn("WorldEdge " + gameObject().path() + ": no road node to put " + object.path() + " back on");
        return nullptr;
    }
    const Vec3 at = best->transform().position();
    Vec3 heading(0.0f);
    // The heading runs towards the next node, else from the previous one, else along +z. Height is
    // ignored: a next node 10 ahead in z and 5 up gives (0, 0, 1), which keeps the object upright.
    if (Transform* next = best->nextNode.get()) heading = next->position() - at;
    if (glm::length(Vec3(heading.x, 0.0f, heading.z)) < 1e-3f)
        if (Transform* previous = best->previousNode.get()) heading = at - previous->position();
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-3f) heading = Vec3(0.0f, 0.0f, 1.0f);
    Transform& t = object.transform();
    t.setPosition(at + kWorldUp * placeHeight);
    t.setRotation(lookRotation(glm::normalize(heading)));
    // Without this the body would keep the speed of its fall and hit the road with it.
    if (auto* rb = object.getComponent<Rigidbody>()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    return best;
}

}  // namespace engine
