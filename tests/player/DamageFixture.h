// tests/player/DamageFixture.h — a small yard in a real world for the vehicle's damage and its
// spike strip: real physics, scheduler, tweens and the real HUD (UIManager with its lose panel
// and game-over sequence), a Shatterer, and a car that is rammed into obstacles laid out in a
// row, one obstacle per object, each 10 m east of the last.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "game/GameTypes.h"
#include "level/UIManager.h"
#include "platform/app/Program.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/shatter/Shatterer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/ArrowHandler.h"
#include "player/DamageCar.h"
#include "player/SpikesScript.h"
#include "tests/platform/core/CoreFixture.h"
#include "traffic/AIVehicle.h"

namespace player::test {

using nlohmann::json;
using namespace engine;

class DamageFixture : public engine::test::CoreFixture {
protected:
    // The obstacles, west to east: name and tag.
    struct Obstacle {
        const char* name;
        const char* tag;
    };
    static constexpr Obstacle kObstacles[] = {
        {"Pole", "Pole"},       {"Wall", "Untagged"}, {"Road", "Ground"},    {"Traffic", "LiveVehicle"},
        {"Spike", "Spike"},     {"Concrete", "Spike2"}, {"Bush", "Bush"},   {"NextSpike", "Spike"},
    };
    static constexpr float kRow = 10.0f;  // z of the obstacles

    void SetUp() override {
        CoreFixture::SetUp();
        static bool registered = [] {
            registerAllPlatformTypes();
            registerGameTypes();
            return true;
        }();
        (void)registered;
        load(scene().dump());
        frames(2);
        log::clearCaptured();
    }

    static json box(const std::vector<double>& size, const char* material) {
        return {{"type", "MeshRenderer"}, {"mesh", {{"shape", "Box"}, {"size", size}}}, {"materials", {material}}};
    }
    static json rect() { return {{"type", "RectLayout"}, {"sizeDelta", {100, 20}}}; }

    static json scene() {
        json objects = json::array();
        json loseButtons = {{"name", "Buttons"},
                            {"children",
                             {{{"name", "Restart"}}, {{"name", "Menu"}}, {{"name", "Ok1"}}, {{"name", "Ok2"}, {"active", false}}}}};
        objects.push_back(
            {{"name", "HUD"},
             {"components",
              {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}},
               {{"type", "AudioSource"}},
               {{"type", "UIManager"},
                {"alertPopup", "HUD/Alert"},
                {"playerHealthSlider", "HUD/Health"},
                {"changeImg", "HUD/Warning"},
                {"LoseDialouge", "HUD/LosePanel"},
                {"player", "Player"}}}},
             {"children",
              {{{"name", "Alert"}, {"active", false}, {"components", {rect(), {{"type", "Image"}}}}},
               {{"name", "Health"},
                {"components", {rect(), {{"type", "Slider"}, {"maxValue", 100}, {"value", 100}}}}},
               {{"name", "Warning"}, {"components", {rect(), {{"type", "Image"}, {"sprite", "solid"}}}}},
               {{"name", "LosePanel"}, {"active", false}, {"children", {{{"name", "Title"}}, loseButtons}}}}}});
        objects.push_back({{"name", "Player"},
                           {"tag", "Player"},
                           {"position", {-30, 0, 0}},
                           {"children", {{{"name", "Arrow"}, {"components", {box({0.2, 0.2, 1}, "Red"), {{"type", "ArrowHandler"}}}}}}}});
        objects.push_back({{"name", "Effects"}, {"components", {{{"type", "Shatterer"}}}}});
        // What breaks: hidden models the shatterer cuts into pieces.
        objects.push_back({{"name", "Templates"},
                           {"active", false},
                           {"children",
                            {{{"name", "Wreck"}, {"components", {box({2, 1.4, 4}, "Black")}}},
                             {{"name", "BarrierPieces"}, {"components", {box({3, 1, 0.3}, "Red")}}},
                             {{"name", "ConcretePieces"}, {"components", {box({3, 1, 0.5}, "Grey")}}},
                             {{"name", "BushPieces"}, {"components", {box({1.5, 1, 1.5}, "Green")}}}}}});
        objects.push_back(
            {{"name", "Car"},
             {"position", {0, 0.7, 0}},
             {"components",
              {{{"type", "Rigidbody"}, {"mass", 1000}, {"useGravity", false}},
               {{"type", "BoxCollider"}, {"size", {2, 1.4, 4}}},
               {{"type", "AudioSource"}},
               {{"type", "AIVehicle"}, {"vehicleStatus", "Player"}},
               {{"type", "DamageCar"},
                {"smokeParticle_1", "Car/Smoke"},
                {"playerCarBurst", "Templates/Wreck"},
                {"changeSpriteNew", "heart"},
                {"changeSpriteOld", "circle"}},
               {{"type", "SpikesScript"},
                {"barrier", "Templates/BarrierPieces"},
                {"concreteBarrier", "Templates/ConcretePieces"},
                {"bushes", "Templates/BushPieces"},
                {"spikehit", "horn"}}}},
             {"children", {{{"name", "Smoke"}, {"active", false}}}}});
        json row = json::array();
        for (size_t i = 0; i < std::size(kObstacles); ++i) {
            const Obstacle& o = kObstacles[i];
            json obstacle = {{"name", o.name},
                             {"tag", o.tag},
                             {"position", {kRow * static_cast<double>(i), 1, kRow}},
                             {"components", {{{"type", "BoxCollider"}, {"size", {3, 2, 0.4}}}, box({3, 2, 0.4}, "White")}}};
            // The first barrier leads to the second, hidden until the first is smashed.
            if (std::string(o.name) == "Spike")
                obstacle["components"].push_back({{"type", "NextTargetCehcker"}, {"nextTarget", "Row/NextSpike"}});
            if (std::string(o.name) == "NextSpike") obstacle["active"] = false;
            row.push_back(obstacle);
        }
        objects.push_back({{"name", "Row"}, {"children", row}});
        objects.push_back({{"name", "Repair"},
                           {"tag", "powerup"},
                           {"position", {-15, 0.7, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}}}});
        return objects;
    }

    GameObject& car() { return object("Car"); }
    DamageCar& damage() { return component<DamageCar>("Car"); }
    AIVehicle& driver() { return component<AIVehicle>("Car"); }
    UIManager& hud() { return component<UIManager>("HUD"); }
    Slider& bar() { return component<Slider>("HUD/Health"); }
    Image& warning() { return component<Image>("HUD/Warning"); }
    Shatterer& shatterer() { return component<Shatterer>("Effects"); }
    ArrowHandler& arrow() { return component<ArrowHandler>("Player/Arrow"); }

    // Puts the car at rest at a point (its own spot by default: clear of everything).
    void park(const Vec3& at = Vec3(0.0f, 0.7f, 0.0f)) {
        car().transform().setPosition(at);
        car().transform().setRotation(identityRotation());
        if (auto* body = car().getComponent<Rigidbody>()) {
            body->setVelocity(Vec3(0.0f));
            body->setAngularVelocity(Vec3(0.0f));
        }
    }
    // Drives the car north into the obstacle of that name at 6 m/s, until `done` holds (at
    // most a second), then parks it back clear of the row. True when `done` came to hold.
    bool ram(const std::string& name, const std::function<bool()>& done) {
        const Vec3 at = object("Row/" + name).transform().position();
        park(Vec3(at.x, 0.7f, kRow - 3.0f));
        car().getComponent<Rigidbody>()->setVelocity(Vec3(0.0f, 0.0f, 6.0f));
        bool held = false;
        for (int i = 0; i < 60 && !held; ++i) {
            frames(1);
            held = done();
        }
        if (car().activeSelf()) park();
        frames(1);
        return held;
    }
    // Rams until the car's health changes (or a second has gone).
    bool ramUntilHurt(const std::string& name) {
        const int before = damage().CarHealth;
        return ram(name, [&] { return damage().CarHealth != before; });
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : log::captured()) n += l.text == text;
        return n;
    }
};

}  // namespace player::test
