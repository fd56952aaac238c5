// The roadside shop: for-sale vehicles driven into its volume, the stats panel and buying.
#include <gtest/gtest.h>

#include "frontend/LiveGarage.h"
#include "platform/ui/Slider.h"
#include "tests/frontend/FrontendFixture.h"

namespace frontend::test {
namespace {

// Builds a small roadside shop from JSON and moves vehicles in and out of its trigger volume by
// setting their positions. A vehicle that enters fills the stats panel and becomes the one that
// the Buy button acts on; a purchase takes its price from Scores and stores a key under the
// vehicle's name. Rebuilding the shop on the same store stands for a later start of the game, so
// the store has to be prepared before buildShop() wherever a test checks what a start does.
class LiveGarageTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        buildShop();
    }
    // The shop, its panels, three for-sale vehicles and a crate, all outside the volume but one.
    void buildShop() {
        // The volume is 10 wide around the origin, from x = -5 to 5, while the vehicles wait at
        // 50, 70 and 90 and the crate at 110. All bodies are kinematic and without gravity, so
        // nothing drifts in or out by itself.
        load(R"([
          {"name": "Shop", "position": [0, 0, 0], "components": [
             {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
             {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 10]},
             {"type": "LiveGarage", "vehicleStatPanel": "Hud/Stats", "notEnoughCash": "Hud/NotEnough",
              "speed": "Hud/Stats/Speed", "braking": "Hud/Stats/Braking", "handling": "Hud/Stats/Handling",
              "priceTxt": "Hud/Stats/Price"}]},
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
             {"name": "Stats", "active": false, "children": [
                {"name": "Speed", "components": [{"type": "Slider", "maxValue": 100}]},
                {"name": "Braking", "components": [{"type": "Slider", "maxValue": 100}]},
                {"name": "Handling", "components": [{"type": "Slider", "maxValue": 100}]},
                {"name": "Price", "components": [{"type": "Text"}]},
                {"name": "Buy", "components": [{"type": "Button", "onClick": [{"target": "Shop", "call": "LiveGarage.Purchase"}]}]}]},
             {"name": "NotEnough", "active": false}]},
          )" + forSale("Roadster", 50, 80, 45, 60, 5000) + "," + forSale("Pickup", 70, 40, 30, 50, 2500) + "," +
             forSale("Van", 90, 30, 20, 40, 1200) + R"(,
          {"name": "RoadsterDrivable", "active": false, "position": [50, 0, 0]},
          {"name": "Crate", "tag": "Untagged", "position": [110, 0, 0], "components": [
             {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
        ])");
        // Tests read the scene straight after these two frames, so whatever a stored purchase
        // changes at the start must have happened by then.
        frames(2);
    }
    static std::string forSale(const std::string& name, float x, float speed, float handling, float braking, int price) {
        // The Roadster alone is tied to a drivable vehicle; the Pickup and the Van can be bought
        // without one.
        const std::string unlocks = name == "Roadster" ? R"({"type": "ForSaleVehicle", "unlocks": "RoadsterDrivable"},)" : "";
        // The object's name doubles as the store key that marks the vehicle as bought, so renaming
        // one here changes the key the tests must look for.
        return R"({"name": ")" + name + R"(", "tag": "LiveVehicle", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [)" + unlocks + R"({"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                  {"type": "BoxCollider", "size": [2, 1.5, 4]},
                  {"type": "Vehicle", "vehicleSpeed": )" + std::to_string(speed) + R"(, "vehicleHandling": )" +
               std::to_string(handling) + R"(, "vehicleBraking": )" + std::to_string(braking) + R"(, "price": )" +
               std::to_string(price) + "}]}";
    }
    void moveTo(const std::string& path, float x) {
        object(path).transform().setPosition({x, 0.0f, 0.0f});
        // Setting the position does not tell the shop anything by itself; these frames give the
        // physics time to report that the volume was entered or left.
        frames(4);
    }
    LiveGarage& shop() { return component<LiveGarage>("Shop"); }
    void buy() { component<engine::Button>("Hud/Stats/Buy").click(); }
};

TEST_F(LiveGarageTest, AVehicleInTheVolumeShowsItsStatsAndLeavingHidesThem) {
    // The crate has a body and a collider like the vehicles but neither their tag nor a Vehicle
    // component, so the shop has to pass it over.
    moveTo("Crate", 0);
    EXPECT_FALSE(shown("Hud/Stats")) << "only for-sale vehicles count";
    moveTo("Roadster", 1);
    ASSERT_TRUE(shown("Hud/Stats"));
    EXPECT_EQ(component<engine::Slider>("Hud/Stats/Speed").value(), 80.0f);
    EXPECT_EQ(component<engine::Slider>("Hud/Stats/Handling").value(), 45.0f);
    EXPECT_EQ(component<engine::Slider>("Hud/Stats/Braking").value(), 60.0f);
    // The showroom's price labels do begin with a space, as in " 10000", so the two formats must
    // not be merged.
    EXPECT_EQ(shownText("Hud/Stats/Price"), "5000") << "no leading space";
    EXPECT_EQ(shop().price, 5000);
    moveTo("Roadster", 50);
    EXPECT_FALSE(shown("Hud/Stats"));
}

TEST_F(LiveGarageTest, PurchaseTakesTheExactPriceOrShowsTheShortfall) {
    struct Case {
        int balance;
        bool bought;
        int expectBalance;
    };
    // The Roadster costs 5000: an equal balance is enough and leaves 0, one coin less is refused
    // and left untouched, and 9000 leaves 4000.
    for (const Case c : {Case{5000, true, 0}, Case{4999, false, 4999}, Case{9000, true, 4000}}) {
        // The store is emptied before the shop is rebuilt; the Roadster key from the case before
        // would otherwise hide the display from the start.
        store->deleteAll();
        buildShop();
        store->setInt("Scores", c.balance);
        store->setInt("SelectedCar", 2);
        store->setInt("NextButton2", 1);
        moveTo("Roadster", 1);
        buy();
        EXPECT_EQ(pref("Scores"), c.expectBalance) << c.balance;
        // Ownership is the presence of the key, so the test asks whether it exists and not what it
        // holds.
        EXPECT_EQ(store->hasKey("Roadster"), c.bought) << c.balance;
        EXPECT_EQ(world->find("Roadster")->activeSelf(), !c.bought);
        EXPECT_FALSE(shown("Hud/Stats"));
        EXPECT_EQ(shown("Hud/NotEnough"), !c.bought);
        // The showroom's owned flags and selection are its own.
        EXPECT_EQ(pref("SelectedCar"), 2);
        EXPECT_EQ(pref("NextButton2"), 1);
        for (int i : {0, 1, 3}) EXPECT_FALSE(store->hasKey("NextButton" + std::to_string(i)));
        if (!c.bought) {
            // Leaving takes the stats away but leaves the shortfall panel for the player to close.
            moveTo("Roadster", 50);
            EXPECT_TRUE(shown("Hud/NotEnough"));
        }
    }
}

TEST_F(LiveGarageTest, ABoughtVehicleIsHiddenOnContactWhateverItsKeyHolds) {
    // The shop was already built when this key is written, so it is the contact that hides the
    // Pickup. A value of 0 counts as bought too, since the key exists.
    store->setInt("Pickup", 0);
    moveTo("Pickup", 1);
    EXPECT_FALSE(world->find("Pickup")->activeSelf());
    EXPECT_FALSE(shown("Hud/Stats"));
    EXPECT_TRUE(logged("Pickup"));
}

TEST_F(LiveGarageTest, TheLastVehicleToEnterIsTheOneBought) {
    store->setInt("Scores", 10000);
    moveTo("Pickup", 1);
    // Each body is 2 wide, so the Van covers x = -3 to -1 and the Pickup 0 to 2: both are in the
    // volume at once without touching. The purchase then takes 1200, not 2500, from the 10000.
    moveTo("Van", -2);
    EXPECT_EQ(shop().price, 1200);
    EXPECT_EQ(shownText("Hud/Stats/Price"), "1200");
    buy();
    EXPECT_EQ(pref("Scores"), 8800);
    EXPECT_TRUE(store->hasKey("Van"));
    EXPECT_FALSE(store->hasKey("Pickup"));
    EXPECT_TRUE(world->find("Pickup")->activeSelf());
    EXPECT_FALSE(world->find("Van")->activeSelf());
}

TEST_F(LiveGarageTest, ABoughtVehicleGivesItsDrivableVehicleNowAndAtEveryLaterStart) {
    store->setInt("Scores", 6000);
    moveTo("Roadster", 1);
    EXPECT_FALSE(world->find("RoadsterDrivable")->activeSelf());
    buy();
    frames(1);
    EXPECT_FALSE(world->find("Roadster")->activeSelf());
    EXPECT_TRUE(world->find("RoadsterDrivable")->activeSelf());
    // The next start: the display is gone and the drivable vehicle stands there from the start.
    openStore();
    // The rebuilt Roadster stands at x = 50, far from the volume, so it must be hidden by the
    // start itself and not by contact.
    buildShop();
    EXPECT_FALSE(world->find("Roadster")->activeSelf());
    EXPECT_TRUE(world->find("RoadsterDrivable")->activeSelf());
    EXPECT_FALSE(shown("Hud/Stats"));
    // Not bought: the drivable vehicle stays hidden.
    store->deleteAll();
    buildShop();
    EXPECT_TRUE(world->find("Roadster")->activeSelf());
    EXPECT_FALSE(world->find("RoadsterDrivable")->activeSelf());
}

TEST_F(LiveGarageTest, PurchaseWithNoVehicleMetBuysNothing) {
    store->setInt("Scores", 100);
    // Called directly because the Buy button belongs to the stats panel, which stays hidden until
    // a vehicle enters. The balance must survive, and the log has to say why nothing was bought.
    shop().Purchase();
    EXPECT_EQ(pref("Scores"), 100);
    EXPECT_FALSE(store->hasKey(""));
    EXPECT_TRUE(logged("no for-sale vehicle"));
}

}  // namespace
}  // namespace frontend::test
