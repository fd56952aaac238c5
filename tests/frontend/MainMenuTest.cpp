// The showroom: the first-run grant, browsing, buying, selecting, the reward and damaged saves,
// on the game's own menu scene.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "frontend/CarGarage.h"
#include "frontend/MainMenu.h"
#include "frontend/mainMenu.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Slider.h"
#include "tests/frontend/FrontendFixture.h"

namespace frontend::test {
namespace {

class MainMenuTest : public FrontendFixture {
protected:
    // Looked up on each call, so it follows the scene that open() loaded last.
    MainMenu& menu() { return component<MainMenu>("Menu"); }
    void click(const std::string& control) { component<engine::Button>("Menu/" + control).click(); }
    // Goes forward only: an index at or below the one shown clicks nothing, so callers name rising
    // indices. An index above 9 would never return, since Next stops at the last vehicle.
    void browseTo(int index) {
        while (menu().shownIndex() < index) click("Next");
        frames(1);
    }
    // Counts by each vehicle's own active flag and passes over empty references. The tests expect
    // 1 throughout, which proves that showing a vehicle also hides the one before it.
    int shownCars() {
        int n = 0;
        for (const auto& car : component<CarGarage>("Turntable/Garage")._cars) n += car.get() && car->activeSelf();
        return n;
    }
};

// In each case -1 means the key is left absent, which differs from a stored 0. With neither marker
// saved the balance is raised to at least 1000: 300 becomes 1000, 3000 stays. With either marker
// saved it is left alone, so 250 stays 250 and 0 stays 0.
TEST_F(MainMenuTest, TheFirstRunGrantsAThousandCoinsExactlyOnce) {
    struct Case {
        const char* stored;  // the saved markers before the menu opens
        int firstTimeCoins, chk, scores;
        int expectScores;
    };
    for (const Case c : {Case{"nothing", -1, -1, -1, 1000}, Case{"chk only", -1, 1, 250, 250},
                         Case{"FirstTimeCoins only", 1, -1, 250, 250}, Case{"both", 1, 1, 0, 0},
                         // A run killed after the grant but before its markers: the same 1000 again.
                         Case{"scores only", -1, -1, 1000, 1000},
                         // A level won before the showroom was ever opened: the grant never lowers it.
                         Case{"a win first", -1, -1, 3000, 3000}, Case{"a little first", -1, -1, 300, 1000}}) {
        // The cases share one store, and the markers written by the previous case would otherwise
        // suppress the grant in this one.
        store->deleteAll();
        if (c.firstTimeCoins >= 0) store->setInt("FirstTimeCoins", c.firstTimeCoins);
        if (c.chk >= 0) store->setInt("chk", c.chk);
        if (c.scores >= 0) store->setInt("Scores", c.scores);
        open("MainMenu");
        EXPECT_EQ(pref("Scores"), c.expectScores) << c.stored;
        EXPECT_EQ(shownText("Menu/CoinBox/Coins"), std::to_string(c.expectScores)) << c.stored;
        // The chk marker is demanded just where FirstTimeCoins was absent; a save that already has
        // FirstTimeCoins need not gain it.
        if (c.firstTimeCoins < 0) {
            EXPECT_EQ(pref("chk"), 1) << c.stored;
        }
        EXPECT_EQ(pref("FirstTimeCoins"), 1) << c.stored;
        // The next start gives nothing more.
        store->setInt("Scores", 7);
        // Reopening from the file shows that the markers reached it. A second grant would be
        // visible, because the balance of 7 lies far below 1000.
        openStore();
        open("MainMenu");
        EXPECT_EQ(pref("Scores"), 7) << c.stored;
    }
}

// Walks the whole row from 0 to 9 and back. At each end it also calls the menu's method once more,
// to test the bound itself and not just the arrow that is switched off.
TEST_F(MainMenuTest, BrowsingStopsAtBothEndsAndSwitchesTheArrowsOff) {
    open("MainMenu");
    EXPECT_FALSE(interactable("Menu/Prev"));
    EXPECT_EQ(shownCars(), 1);
    struct Step {
        const char* control;
        int expectIndex;
        bool nextOn, prevOn;
    };
    // Both steps land between the ends, so both arrows must be on; the first one also shows Prev
    // coming back on after index 0.
    const Step steps[] = {{"Next", 1, true, true}, {"Next", 2, true, true}};
    for (const Step& s : steps) {
        click(s.control);
        EXPECT_EQ(menu().shownIndex(), s.expectIndex);
        EXPECT_EQ(interactable("Menu/Next"), s.nextOn);
        EXPECT_EQ(interactable("Menu/Prev"), s.prevOn);
    }
    browseTo(9);
    EXPECT_FALSE(interactable("Menu/Next")) << "moving onto the last vehicle";
    EXPECT_TRUE(component<CarGarage>("Turntable/Garage")._cars[9]->activeSelf());
    EXPECT_EQ(shownCars(), 1);
    // Called directly because the Next control is off by now.
    menu().NextCar();  // past the end: nothing but the sound and the ownership refresh
    EXPECT_EQ(menu().shownIndex(), 9);
    EXPECT_EQ(shownCars(), 1);
    // Clearing here makes the two log checks below cover the way back alone: the line must be
    // absent from 9 down to 1 and appear with the step onto 0.
    engine::log::clearCaptured();
    while (menu().shownIndex() > 1) click("Prev");
    EXPECT_FALSE(logged("ButtonON"));
    EXPECT_TRUE(interactable("Menu/Next"));
    click("Prev");
    EXPECT_TRUE(logged("ButtonON"));
    EXPECT_FALSE(interactable("Menu/Prev"));
    menu().PrevCar();
    EXPECT_EQ(menu().shownIndex(), 0);
    EXPECT_TRUE(component<CarGarage>("Turntable/Garage")._cars[0]->activeSelf());
    EXPECT_EQ(shownCars(), 1);
}

TEST_F(MainMenuTest, LabelsAndStatBarsFollowTheVehicleOnShow) {
    open("MainMenu");
    struct Case {
        int index;
        const char* name;
        const char* price;
    };
    // The leading space belongs to the price label's text. The indices rise because browseTo
    // cannot go back, and none of these vehicles is owned in the fresh store, so the buy controls
    // show.
    for (const Case c : {Case{1, "FurryCar", " 10000"}, Case{5, "Raudi q9", " 27000"}, Case{9, "Sports Ferari", " 40000"}}) {
        browseTo(c.index);
        EXPECT_EQ(shownText("Menu/Stats/Name"), c.name);
        EXPECT_EQ(shownText("Menu/PriceText/Price"), c.price);
        EXPECT_TRUE(shown("Menu/Buy"));
        EXPECT_TRUE(shown("Menu/PriceText"));
        EXPECT_FALSE(shown("Menu/Select"));
        // The bars glide: part of the way after a few frames, there after the half second.
        const float speedBefore = component<engine::Slider>("Menu/Stats/Speed").value();
        // Three frames are too few for the glide to finish, while the 60 that follow carry it past
        // its end.
        frames(3);
        const float speedSoon = component<engine::Slider>("Menu/Stats/Speed").value();
        frames(60);
        // The bars are compared with the menu's own table, so changed vehicle figures need no
        // change here.
        const MainMenu::Entry& e = MainMenu::table(c.index);
        EXPECT_NEAR(component<engine::Slider>("Menu/Stats/Speed").value(), e.speed, 0.01f);
        EXPECT_NEAR(component<engine::Slider>("Menu/Stats/Handling").value(), e.handling, 0.01f);
        EXPECT_NEAR(component<engine::Slider>("Menu/Stats/Braking").value(), e.braking, 0.01f);
        // If the bar already stood at the new vehicle's speed there is no glide to see, and both
        // inequalities would fail for no reason.
        if (speedBefore != static_cast<float>(e.speed)) {
            EXPECT_NE(speedSoon, speedBefore);
            EXPECT_NE(speedSoon, static_cast<float>(e.speed));
        }
    }
}

// The balances sit on the edge of the price: 10000 buys vehicle 1 and leaves 0, 9999 is one coin
// short and stays whole. Vehicle 2 costs 15000, so 50000 leaves 35000.
TEST_F(MainMenuTest, BuyingTakesTheExactPriceOrShowsTheShortfall) {
    struct Case {
        int balance, index;
        bool bought;
        int expectBalance;
    };
    for (const Case c : {Case{10000, 1, true, 0}, Case{9999, 1, false, 9999}, Case{40000, 9, true, 0},
                         Case{50000, 2, true, 35000}}) {
        store->deleteAll();
        // Marks the first run as done, so that the purchase alone accounts for the balance checked
        // afterwards.
        store->setInt("FirstTimeCoins", 1);
        store->setInt("Scores", c.balance);
        open("MainMenu");
        browseTo(c.index);
        click("Buy");
        frames(1);
        EXPECT_EQ(pref("Scores"), c.expectBalance) << c.balance;
        EXPECT_EQ(shownText("Menu/CoinBox/Coins"), std::to_string(c.expectBalance));
        // The key is spelled out here instead of going through GameConstants, so a changed key
        // name, which would lose the vehicles players own, fails the test.
        EXPECT_EQ(store->getInt("NextButton" + std::to_string(c.index), 0), c.bought ? 1 : 0);
        EXPECT_EQ(shown("Menu/Congrats"), c.bought);
        EXPECT_EQ(shown("Menu/NotEnough"), !c.bought);
        EXPECT_EQ(shown("Menu/Select"), c.bought) << "the buy control gives way to select";
        EXPECT_EQ(shown("Menu/Buy"), !c.bought);
        // An absent key also reads as 0, so this holds whether or not the menu stored a selection
        // when it opened.
        EXPECT_EQ(pref("SelectedCar"), 0) << "buying does not select";
        // Either panel goes away with its OK.
        click(c.bought ? "Congrats/Box/Ok" : "NotEnough/Box/Ok");
        EXPECT_FALSE(shown("Menu/Congrats"));
        EXPECT_FALSE(shown("Menu/NotEnough"));
    }
}

// Once vehicle 3 is selected, vehicle 0 has no ownership of its own and is offered for sale at
// price 0. Buying it must store that ownership without touching the balance.
TEST_F(MainMenuTest, VehicleZeroAfterAnotherSelectionCostsNothing) {
    // Ownership is written straight to the store, which gives a selectable vehicle without a
    // purchase.
    store->setInt("NextButton3", 1);
    open("MainMenu");
    browseTo(3);
    EXPECT_TRUE(shown("Menu/Select"));
    click("Select");
    EXPECT_EQ(pref("SelectedCar"), 3);
    while (menu().shownIndex() > 0) click("Prev");
    frames(1);
    EXPECT_TRUE(shown("Menu/Buy"));
    EXPECT_EQ(shownText("Menu/PriceText/Price"), " 0");
    // Read after the menu opened, so the first-run grant is already included.
    const int before = pref("Scores");
    click("Buy");
    EXPECT_EQ(pref("Scores"), before);
    EXPECT_EQ(pref("NextButton0"), 1);
    EXPECT_TRUE(shown("Menu/Select"));
}

TEST_F(MainMenuTest, TheRewardGrantsAHundredWithoutAnAdvertAndTheLinksOpen) {
    open("MainMenu");
    click("Reward");
    click("Reward");
    // The first-run grant of 1000 plus two rewards of 100.
    EXPECT_EQ(pref("Scores"), 1200);
    frames(1);
    EXPECT_EQ(shownText("Menu/CoinBox/Coins"), "1200");
    engine::log::clearCaptured();
    click("Rate");
    click("More");
    EXPECT_TRUE(logged(std::string("open link ") + MainMenu::kRateUsUrl));
    EXPECT_TRUE(logged(std::string("open link ") + MainMenu::kMoreGamesUrl));
    EXPECT_NE(std::string(MainMenu::kRateUsUrl).find("/store/apps/details?id="), std::string::npos);
    EXPECT_NE(std::string(MainMenu::kMoreGamesUrl).find("/store/apps/dev?id="), std::string::npos);
    // Wrapping one side in std::string compares the characters; two plain pointers would be
    // compared by address.
    EXPECT_NE(std::string(mainMenu::kRateUsUrl), MainMenu::kRateUsUrl) << "the hub rates another page";
}

// Damages a healthy save in one way per case, then follows the player's way out: open the menu,
// get vehicle 0, select it, and try a purchase the balance cannot cover.
TEST_F(MainMenuTest, DamagedSavesNeverLeaveThePlayerWithoutAVehicle) {
    struct Case {
        const char* what;
        void (*damage)(engine::PrefStore&);
        int expectBalance;
    };
    // A text where a number belongs counts as 0 coins, whereas a negative balance is kept as it
    // is. A bad SelectedCar leaves the 1000 coins alone.
    const Case cases[] = {
        {"a text under Scores", [](engine::PrefStore& s) { s.setString("Scores", "lots"); }, 0},
        {"a negative balance", [](engine::PrefStore& s) { s.setInt("Scores", -500); }, -500},
        {"SelectedCar 42", [](engine::PrefStore& s) { s.setInt("SelectedCar", 42); }, 1000},
        {"SelectedCar -1 and a negative balance",
         [](engine::PrefStore& s) {
             s.setInt("SelectedCar", -1);
             s.setInt("Scores", -5);
         },
         -5},
    };
    for (const Case& c : cases) {
        store->deleteAll();
        // Both markers are set to keep the first-run grant out, so the menu meets the damaged
        // balance itself.
        store->setInt("FirstTimeCoins", 1);
        store->setInt("chk", 1);
        store->setInt("Scores", 1000);
        c.damage(*store);
        open("MainMenu");
        EXPECT_EQ(menu().score, c.expectBalance) << c.what;
        // Checked before any click: opening the menu must already have brought 42 or -1 back into
        // the range of vehicles.
        EXPECT_GE(pref("SelectedCar"), 0) << c.what;
        EXPECT_LT(pref("SelectedCar"), MainMenu::kVehicles) << c.what;
        // Vehicle 0 is selectable, or free to buy and then selectable.
        if (!shown("Menu/Select")) click("Buy");
        EXPECT_TRUE(shown("Menu/Select")) << c.what;
        click("Select");
        EXPECT_EQ(pref("SelectedCar"), 0) << c.what;
        // A balance below a price is refused, never taken further down.
        browseTo(1);
        click("Buy");
        // No case here has 10000 coins, so the refusal panel is required in each; the first half
        // matters only for a richer case.
        EXPECT_TRUE(c.expectBalance >= 10000 || shown("Menu/NotEnough")) << c.what;
    }
}

TEST_F(MainMenuTest, AShortTableColumnGivenByTheSceneReadsAsZeroPastItsEnd) {
    const auto file = root / "scenes" / "MainMenu.json";
    // The temporary stream closes at the end of this statement, before the same file is opened for
    // writing below.
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    for (auto& o : scene["objects"])
        if (o["name"] == "Menu")
            for (auto& c : o["components"])
                if (c["type"] == "MainMenu") {
                    // The columns differ in length on purpose: index 1 has a price but no name,
                    // and index 4 lies past the end of both.
                    c["price"] = {0, 5};
                    c["carName"] = {"Only"};
                }
    // This edits the copy in the test's own folder. The stream closes with the statement, so the
    // text is complete on disk when open() reads it.
    std::ofstream(file) << scene.dump();
    open("MainMenu");
    const int balance = pref("Scores");
    EXPECT_EQ(shownText("Menu/Stats/Name"), "Only");
    browseTo(1);
    EXPECT_EQ(shownText("Menu/PriceText/Price"), " 5");
    EXPECT_EQ(shownText("Menu/Stats/Name"), "");
    browseTo(4);
    EXPECT_EQ(shownText("Menu/PriceText/Price"), " 0");
    // A missing price counts as 0, so the vehicle is free: it becomes owned and the balance stays.
    click("Buy");
    EXPECT_EQ(pref("NextButton4"), 1);
    EXPECT_EQ(pref("Scores"), balance);
}

TEST_F(MainMenuTest, PlayShowsTheLoadingPanelAndAFailedLoadGivesTheMenuBack) {
    // This build of the test has no free-roam scene: the load fails and the menu comes back.
    open("MainMenu");
    click("Play");
    // Checked before a frame runs, so the click itself must show the panel. The ten frames after
    // it give the load time to fail.
    EXPECT_TRUE(shown("Menu/Loading"));
    frames(10);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_FALSE(shown("Menu/Loading"));
    // The hub's control opens level selection.
    click("Levels");
    frames(10);
    EXPECT_EQ(activeScene(), "LiveMenu");
}

TEST_F(MainMenuTest, TheHubLogsItsProgressOnlyWithALoadingBar) {
    struct Case {
        const char* scene;
        const char* hub;
        bool expectProgressLines;
    };
    // The showroom's hub fills the showroom's loading bar; LiveMenu's has none.
    for (const Case c : {Case{"MainMenu", "Menu", true}, Case{"LiveMenu", "Select", false}}) {
        open(c.scene);
        // Drops the lines of the opening and of the previous case, so that only this Home call can
        // supply progress lines.
        engine::log::clearCaptured();
        world->find(c.hub)->getComponent<mainMenu>()->Home();
        frames(10);
        // From LiveMenu the hub loads the scene it is already in, so there the name proves little
        // and the log check carries the case.
        EXPECT_EQ(activeScene(), "LiveMenu") << c.scene;
        EXPECT_EQ(logged("the progress "), c.expectProgressLines) << c.scene;
    }
}

TEST_F(MainMenuTest, TheHubsCoinTopUpUsesItsOwnCounter) {
    open("LiveMenu");
    const int scores = pref("Scores");
    // Reachable from scene wiring only: a delayed call by name, as a binding would make it.
    for (int i = 0; i < 2; ++i) world->find("Select")->getComponent<mainMenu>()->invoke("GetCoins", 0.0f);
    // Even with a delay of 0 the calls wait for the scheduler, so a frame has to run before the
    // result is read.
    frames(1);
    // Two calls of 1000 each, counted up from an absent key; the showroom's own balance under
    // Scores must not move.
    EXPECT_EQ(pref("Currency"), 2000);
    EXPECT_EQ(pref("Scores"), scores);
}

}  // namespace
}  // namespace frontend::test
