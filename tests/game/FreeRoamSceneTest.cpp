// The free-roam scene "GamePlay1" as the program loads it: the player's layout, start points
// with room for the parked vehicle, the ten showroom vehicles, boardable vehicles with handle
// zones, and the phone's on-screen controls at 2400 x 1080 (sizes, the minimap's corner, two
// fingers at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game/FreeRoamFixture.h"
#include "player/WalkingCharacter.h"
#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/BikeRig.h"
#include "platform/kit/CarRig.h"
#include "platform/kit/ChaseCamera.h"
#include "platform/kit/ControlHub.h"
#include "platform/kit/FollowTarget.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiSystem.h"

namespace engine::test {
namespace {

constexpr float kThumb = 130.0f;  // about 9 mm at a phone's density
constexpr int kGroundLayer = 8;

class FreeRoamScene : public FreeRoamFixture {
protected:
    // Every root object carrying a car or bike rig, shown or hidden.
    std::vector<GameObject*> vehicles() {
        std::vector<GameObject*> out;
        for (const auto& root : world->activeScene()->roots)
            if (root->getComponent<CarRig>() || root->getComponent<BikeRig>()) out.push_back(root.get());
        for (const auto& t : at("Templates").children()) out.push_back(t.get());
        return out;
    }
    static GameObject* zoneOf(GameObject& vehicle) {
        for (const auto& c : vehicle.children())
            if (c->tag == "HandleTrigger") return c.get();
        return nullptr;
    }
};

TEST_F(FreeRoamScene, ThePlayerCarriesTheGuidanceArrowFirstAndTheWalkingParts) {
    GameObject* player = world->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Player");
    ASSERT_GE(player->children().size(), 1u);
    GameObject& arrow = *player->children()[0];
    EXPECT_EQ(arrow.name, "Arrow");
    EXPECT_NE(arrow.getComponent<MeshRenderer>(), nullptr);  // the arrow's own renderer
    for (const char* type : {"Rigidbody", "CapsuleCollider", "Animator", "AudioSource", "PoseRig"}) {
        const TypeInfo* info = TypeRegistry::instance().find(type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(player->getComponent(*info), nullptr) << type;
    }
    // The player's own parts, and the arrow on its first child.
    for (const char* type : {"DriveVehicle", "WalkingCharacter", "WalkingInput"}) {
        const TypeInfo* info = TypeRegistry::instance().find(type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_NE(player->getComponent(*info), nullptr) << type;
    }
    const TypeInfo* arrowType = TypeRegistry::instance().find("ArrowHandler");
    ASSERT_NE(arrowType, nullptr);
    EXPECT_NE(arrow.getComponent(*arrowType), nullptr);
}

TEST_F(FreeRoamScene, EveryStartPointHasClearRoadEightMetresToItsSouthAndAnOpenLaneAhead) {
    // The spawner has parked the selected vehicle (0, none stored) 8 m south of the player.
    GameObject& parked = at("Showroom0");
    EXPECT_TRUE(parked.activeSelf());
    const Vec3 player = at("Player").transform().position(), car = parked.transform().position();
    EXPECT_NEAR(car.x, player.x, 0.05f);
    EXPECT_NEAR(car.z, player.z - 8.0f, 0.05f);
    // Turned round with the player: both face south, down the lane.
    EXPECT_LT(parked.transform().forward().z, -0.99f);
    EXPECT_LT(at("Player").transform().forward().z, -0.99f);
    // The ground each start point offers, without it.
    parked.setActive(false);
    at("Player").setActive(false);
    frames(1);
    const auto& starts = at("StartPoints").children();
    ASSERT_GE(starts.size(), 4u);
    for (const auto& start : starts) {
        const Vec3 p = start->transform().position();
        // The parked vehicle's footprint (the largest showroom car, with a margin) and the way
        // from the player (standing at the start point) to it: rays from above meet only the
        // pavement.
        for (float dz = -11.0f; dz <= -0.49f; dz += 0.5f)
            for (float dx = -1.3f; dx <= 1.31f; dx += 0.65f) {
                const Vec3 from(p.x + dx, 40.0f, p.z + dz);
                auto hit = Physics::raycast(*world, from, Vec3(0, -1, 0), 60.0f);
                ASSERT_TRUE(hit) << start->name << " at " << dx << ", " << dz;
                EXPECT_EQ(hit->gameObject->layer, kGroundLayer)
                    << start->name << ": " << hit->gameObject->path() << " at " << dx << ", " << dz;
                EXPECT_LT(hit->point.y, 0.25f) << start->name << " at " << dx << ", " << dz;
            }
        EXPECT_FALSE(Physics::bodyNear(*world, p - Vec3(0, 0, 8), 3.0f)) << start->name;
        // High enough that the parked vehicle stands on its wheels on the road.
        EXPECT_NEAR(p.y, 0.65f, 0.05f) << start->name;
        // In the road, and the lane ahead of the parked vehicle (the way it faces) open for
        // 100 m from its nose: rays from above over its width meet the road itself (no kerb,
        // car, shop or post).
        const Vec3 ahead = parked.transform().forward(), side = parked.transform().right();
        const Vec3 nose = p - Vec3(0, 0, 8) + ahead * 2.5f;
        for (float along = 0.0f; along <= 100.0f; along += 1.0f)
            for (float across = -1.0f; across <= 1.01f; across += 0.5f) {
                const Vec3 over = nose + ahead * along + side * across;
                auto hit = Physics::raycast(*world, Vec3(over.x, 40.0f, over.z), Vec3(0, -1, 0), 60.0f);
                ASSERT_TRUE(hit) << start->name << " at " << along << ", " << across;
                EXPECT_LT(hit->point.y, 0.05f) << start->name << ": " << hit->gameObject->path() << " " << along
                                               << " m ahead of the vehicle's nose, " << across << " m aside";
            }
    }
}

TEST_F(FreeRoamScene, TenHiddenShowroomVehiclesInOrderEachDifferentAndBoardable) {
    std::set<std::tuple<float, float, float, std::string>> looks;
    for (int i = 0; i < 10; ++i) {
        GameObject& car = at("Showroom" + std::to_string(i));
        // Hidden in the scene; the spawner shows the selected one (0 when none is stored).
        EXPECT_EQ(car.activeSelf(), i == 0) << car.name;
        ASSERT_GE(car.children().size(), 1u);
        GameObject* componets = car.findChild("Componets");
        ASSERT_NE(componets, nullptr) << car.name;
        EXPECT_GE(componets->children().size(), 1u) << car.name;
        EXPECT_NE(car.getComponent<CarRig>(), nullptr) << car.name;
        EXPECT_NE(zoneOf(car), nullptr) << car.name;
        const TypeInfo* ai = TypeRegistry::instance().find("AIVehicle");
        ASSERT_NE(ai, nullptr);
        EXPECT_NE(car.getComponent(*ai), nullptr) << car.name;
        // Shape and size (the body's box) and colour (its paint) tell each from the others.
        GameObject* body = car.findChild("Body");
        ASSERT_NE(body, nullptr);
        const auto* mesh = body->getComponent<MeshRenderer>();
        const Vec3 size = mesh->mesh.size;
        looks.insert({size.x, size.y, size.z, mesh->materials.at(0).name});
    }
    EXPECT_EQ(looks.size(), 10u);
    if (const TypeInfo* spawner = TypeRegistry::instance().find("PlayerSpawner")) {
        const FieldInfo* cars = spawner->field("car");
        Component* c = at("Spawner").getComponent(*spawner);
        ASSERT_NE(c, nullptr);
        std::string listed = cars->print(spawner->self(c));
        for (int i = 0; i < 10; ++i) EXPECT_NE(listed.find("Showroom" + std::to_string(i)), std::string::npos);
    }
}

TEST_F(FreeRoamScene, ParkedAndPooledVehiclesHaveHandleZonesBesideTheirHandlePoints) {
    int cars = 0, bikes = 0, pooled = 0;
    for (GameObject* v : vehicles()) {
        GameObject* zone = zoneOf(*v);
        ASSERT_NE(zone, nullptr) << v->path();
        bool trigger = false;
        for (const auto& c : zone->components())
            if (auto* col = dynamic_cast<Collider*>(c.get())) trigger = trigger || col->isTrigger;
        EXPECT_TRUE(trigger) << v->path();
        VehicleRig* rig = v->getComponent<CarRig>();
        if (!rig) rig = v->getComponent<BikeRig>();
        ASSERT_TRUE(rig && rig->handleTrigger && rig->sitPoint) << v->path();
        const Vec3 handle = rig->handleTrigger->localPosition, centre = zone->transform().localPosition;
        EXPECT_LT(std::hypot(handle.x - centre.x, handle.z - centre.z), 0.3f) << v->path();
        if (auto* car = v->getComponent<CarRig>()) {
            EXPECT_TRUE(car->door) << v->path();
        }
        if (v->parent() && v->parent()->name == "Templates") ++pooled;
        else if (v->activeSelf()) (v->getComponent<CarRig>() ? cars : bikes)++;
    }
    EXPECT_GE(cars, 4);
    EXPECT_GE(bikes, 1);
    EXPECT_GE(pooled, 4);
}

TEST_F(FreeRoamScene, OnScreenControlsAreThumbSizedApartAndClearOfTheMinimap) {
    Camera* minimap = at("MinimapCamera").getComponent<Camera>();
    ASSERT_NE(minimap, nullptr);
    const ScreenRect map{{minimap->viewportX * kPhoneWidth, minimap->viewportY * kPhoneHeight},
                         {(minimap->viewportX + minimap->viewportWidth) * kPhoneWidth,
                          (minimap->viewportY + minimap->viewportHeight) * kPhoneHeight}};
    auto overlap = [](const ScreenRect& a, const ScreenRect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    std::vector<std::pair<std::string, ScreenRect>> controls;
    for (const auto& c : at("HUD/Controls").children()) controls.push_back({c->name, rectOf(c->path())});
    controls.push_back({"PauseButton", rectOf("HUD/PauseButton")});
    ASSERT_GE(controls.size(), 9u);
    for (const auto& [name, r] : controls) {
        EXPECT_GE(r.width(), kThumb) << name;
        EXPECT_GE(r.height(), kThumb) << name;
        EXPECT_FALSE(overlap(r, map)) << name << " lies under the minimap";
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= kPhoneWidth && r.max.y <= kPhoneHeight) << name;
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(controls[i].second, controls[j].second))
                << controls[i].first << " and " << controls[j].first;
}

TEST_F(FreeRoamScene, TheStickAndAButtonWorkAtOnceWithTwoFingers) {
    frames(5 * 60 + 6);  // past the spawner's fade panel, which covers the controls at first
    ASSERT_FALSE(at("HUD/FadePanel").activeSelf());
    auto* stick = at("HUD/Controls/Stick").getComponent<Joystick>();
    const ScreenRect s = rectOf("HUD/Controls/Stick");
    const glm::vec2 right = s.center() + glm::vec2(s.width() * 0.45f, 0.0f);
    Input& in = Input::instance();
    ControlHub* hub = ControlHub::manager.get();
    ASSERT_NE(hub, nullptr);
    ControlHub::jump = false;

    const Vec3 start = at("Player").transform().position();
    in.touchDown(1, right);  // the left thumb pushes the stick right
    frames(2);               // the stick publishes its axes; the next frame reads them
    EXPECT_GT(Input::getAxis("HorizontalJoystick"), 0.8f);
    EXPECT_EQ(hub->controlMode, ControlMode::touch);  // the finger on the screen switched it

    // The right thumb taps jump, then where get out shows at the wheel, while the stick is held.
    for (const char* button : {"HUD/Controls/Jump", "HUD/Controls/GetOut"}) {
        in.touchDown(2, rectOf(button).center());
        frames(1);
        EXPECT_TRUE(stick->isPressed()) << button;
        in.touchUp(2);
        frames(1);
        EXPECT_GT(Input::getAxis("HorizontalJoystick"), 0.8f) << button;
    }
    // The walking controls took the jump (and cleared the hub's flag): the player jumped once.
    EXPECT_EQ(at("Player").getComponent<WalkingCharacter>()->jumpCount(), 1);
    EXPECT_FALSE(ControlHub::jump);
    // On foot there is no get out to tap: no request was taken.
    EXPECT_FALSE(at("HUD/Controls/GetOut").activeSelf());
    EXPECT_EQ(hub->drivingTimer(), 0.0f);
    // The stick walked the player meanwhile.
    const Vec3 moved = at("Player").transform().position() - start;
    EXPECT_GT(std::hypot(moved.x, moved.z), 0.3f);

    in.touchUp(1);
    frames(2);
    EXPECT_FLOAT_EQ(Input::getAxis("HorizontalJoystick"), 0.0f);
}

TEST_F(FreeRoamScene, TheMinimapFollowsThePlayerAndThenTheDrivenVehicle) {
    GameObject& cam = at("MinimapCamera");
    ASSERT_NE(cam.getComponent<FollowTarget>(), nullptr);
    const float height = cam.transform().position().y;
    at("Player").transform().setPosition(Vec3(40, 0.2f, -30));
    frames(1);
    EXPECT_NEAR(cam.transform().position().x, 40.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().z, -30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam.transform().position().y, height);
    // Seated, the chase camera follows the vehicle: so does the map.
    auto* chase = at("MainCamera").getComponent<ChaseCamera>();
    GameObject& car = at("ParkedSedan");
    chase->target = refTo(&car.transform());
    chase->setEnabled(true);
    frames(1);
    EXPECT_NEAR(cam.transform().position().x, car.transform().position().x, 1e-3f);
    EXPECT_NEAR(cam.transform().position().z, car.transform().position().z, 1e-3f);
}

// Readable on a phone: some 480 x 500 pixels of map, and the player an arrow that points the way
// the player faces (on foot, and seated the vehicle's way), drawn over the vehicle's own icon.
TEST_F(FreeRoamScene, TheMinimapIsLargeOnAPhoneAndThePlayersArrowShowsTheHeading) {
    const Camera* minimap = at("MinimapCamera").getComponent<Camera>();
    EXPECT_GE(minimap->viewportWidth * kPhoneWidth, 450.0f);
    EXPECT_GE(minimap->viewportHeight * kPhoneHeight, 450.0f);
    GameObject& player = at("Player");
    GameObject& icon = at("Player/MapIcon");
    auto heading = [](const Transform& t) { return glm::normalize(Vec3(t.forward().x, 0.0f, t.forward().z)); };
    for (float yaw : {0.0f, 90.0f, 180.0f, 235.0f}) {
        player.transform().setEulerAngles(Vec3(0.0f, yaw, 0.0f));
        frames(1);
        EXPECT_GT(glm::dot(heading(icon.transform()), heading(player.transform())), 0.9999f) << yaw;
        // Its tip, the barbs' meeting point, lies ahead of the player.
        const Vec3 barbs = (at("Player/MapIcon/BarbL").transform().position() +
                            at("Player/MapIcon/BarbR").transform().position()) * 0.5f;
        EXPECT_GT(glm::dot(barbs - icon.transform().position(), heading(player.transform())), 1.0f) << yaw;
    }
    // Seated in a car turned east: the arrow turns with it, above the car's own icon.
    GameObject& car = at("ParkedSedan");
    car.transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    player.transform().setParent(&at("ParkedSedan/Seat").transform(), false);
    player.transform().localRotation = identityRotation();  // seated facing the seat's way
    frames(1);
    EXPECT_GT(glm::dot(heading(icon.transform()), Vec3(1, 0, 0)), 0.9999f);
    EXPECT_GT(icon.transform().position().y, at("ParkedSedan/MapIcon").transform().position().y);
}

}  // namespace
}  // namespace engine::test
