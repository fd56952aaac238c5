#include "frontend/MainMenu.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontend/CarGarage.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "services/Analytics.h"
#include "services/ApplovinAdsManager.h"
#include "state/GameConstants.h"

namespace {

// A row's position is the vehicle's identity: the saved selection, the purchase marks and
// CarGarage's display objects all use the same index. Reordering rows would hand a player's
// purchases to other vehicles.
constexpr std::array<MainMenu::Entry, MainMenu::kVehicles> kTable{{
    {"FORD", 20, 30, 35, 0},
    {"FurryCar", 40, 25, 40, 10000},
    {"Lamborghini", 60, 40, 60, 15000},
    {"Ferrari", 80, 35, 70, 20000},
    {"Modifiedcar", 85, 40, 70, 25000},
    {"Raudi q9", 85, 35, 65, 27000},
    {"forshe 99", 85, 35, 70, 28000},
    {"Mercidies c19", 80, 40, 72, 30000},
    {"dmw 9", 82, 40, 74, 32000},
    {"Sports Ferari", 85, 50, 80, 40000},
}};

constexpr int kFirstRunCoins = 1000;
constexpr int kRewardCoins = 100;

using engine::show;

void setInteractable(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get())
        if (engine::Selectable* s = o->getComponent<engine::Selectable>()) s->interactable = on;
}

// May be null, so callers test the result and the menu works without the ads object.
ApplovinAdsManager* ads() { return ApplovinAdsManager::Instance.get(); }

// The table's columns are scene-visible fields: a scene that gives a shorter column reads as
// 0 (or an empty name) past its end instead of reading outside it.
template <class T>
T entry(const std::vector<T>& column, int index) {
    // The sign is checked before the cast, because -1 turned into size_t would become a huge
    // index.
    return index >= 0 && index < static_cast<int>(column.size()) ? column[static_cast<size_t>(index)] : T{};
}

}  // namespace

// Unlike entry, this does not forgive a bad index: at throws std::out_of_range, also for a
// negative one, which the cast makes huge.
const MainMenu::Entry& MainMenu::table(int index) { return kTable.at(static_cast<size_t>(index)); }

// Each pass appends one value to every column, so the same index means the same vehicle in all
// five.
MainMenu::MainMenu() {
    for (const Entry& e : kTable) {
        carName.emplace_back(e.name);
        vehicleSpeed.push_back(e.speed);
        vehicleHandling.push_back(e.handling);
        vehicleBraking.push_back(e.braking);
        price.push_back(e.price);
    }
}

void MainMenu::awake() {
    instance = engine::refTo(this);
    GiveCoins();
}

void MainMenu::GiveCoins() {
    if (GameConstants::storedInt("FirstTimeCoins") != 0) return;
    {
        // The grant and its marks are saved together: a run killed at any moment has granted
        // once or not at all. The grant never lowers a balance already there (a player who won
        // a level before ever opening the showroom keeps those coins).
        engine::PrefStore::Transaction together(engine::PrefStore::current());
        if (GameConstants::storedInt("chk") == 0) {
            GameConstants::storeInt("Scores", std::max(GameConstants::storedInt("Scores"), kFirstRunCoins));
            GameConstants::storeInt("chk", 1);
        }
        GameConstants::storeInt("FirstTimeCoins", 1);
    }
    score = GameConstants::storedInt("Scores");
    engine::log::info("chk" + std::to_string(score));
    engine::log::info("chk" + std::to_string(GameConstants::storedInt("Scores")));
}

void MainMenu::onEnable() {
    // Reloaded at each enabling because score is only a copy and the saved balance may have
    // changed since.
    score = GameConstants::storedInt("Scores");
    if (ApplovinAdsManager* a = ads()) a->ShowBannerLovin();
}

void MainMenu::start() {
    _refCarGarage = engine::refTo(world().findObjectOfType<CarGarage>(true));
    myAudio = engine::refTo(getComponent<engine::AudioSource>());
    // A saved selection outside the showroom (a damaged or foreign save) would leave no vehicle
    // owned by selection: the first vehicle is selected again.
    const int selected = GameConstants::SelectedCar();
    if (selected < 0 || selected >= kVehicles) {
        engine::log::warn("SelectedCar " + std::to_string(selected) + " is not a showroom vehicle (" +
                          std::to_string(kVehicles) + " vehicles): selecting vehicle 0");
        // Since the selected vehicle counts as owned, this also guarantees that vehicle 0 can be
        // driven.
        GameConstants::setSelectedCar(0);
    }
    logAnalyticsEvent("Main Menu");
    if (ApplovinAdsManager* a = ads()) a->ShowBannerLovin();
    engine::Application::setNeverSleep(true);
    // The time scale is global, so a value set by an earlier scene would otherwise still apply in
    // the menu.
    engine::Time::setTimeScale(1.0f);
}

void MainMenu::update() {
    if (engine::Text* t = scoresTxt.get()) t->setText(std::to_string(score));
    // The display is rebuilt from currentIndex and score at every update, so the methods that
    // change them need not refresh any text or slider.
    const int i = currentIndex;
    if (engine::Slider* s = _vehicleSpeed.get()) engine::Tween::sliderTo(*s, static_cast<float>(entry(vehicleSpeed, i)));
    if (engine::Slider* s = _vehicleHandling.get())
        engine::Tween::sliderTo(*s, static_cast<float>(entry(vehicleHandling, i)));
    if (engine::Slider* s = _vehicleBraking.get()) engine::Tween::sliderTo(*s, static_cast<float>(entry(vehicleBraking, i)));
    if (engine::Text* t = _price.get()) t->setText(" " + std::to_string(entry(price, i)));
    if (engine::Text* t = _carName.get()) t->setText(entry(carName, i));
}

void MainMenu::fixedUpdate() {
    if (!asyncLevelLoad) return;
    if (engine::Image* bar = LoadingFiller.get())
        bar->setFillAmount(std::clamp(asyncLevelLoad->progress(), 0.0f, 1.0f));
    else
        engine::log::info("Async not loaded!");
}

void MainMenu::NextCar() {
    PlayPlaySound();
    CarGarage* garage = _refCarGarage.get();
    // The smaller of the two sizes keeps the index inside both the display set and the table. A
    // missing garage gives 0, so the branch that uses the pointer is not entered.
    const int count = garage ? std::min(static_cast<int>(garage->_cars.size()), kVehicles) : 0;
    if (currentIndex < count - 1) {
        garage->SetCars(currentIndex, currentIndex + 1);
        // Tests the index before the step. With ten vehicles, 8 is about to become 9, the last
        // one, so the forward button is switched off; any earlier step enables the back button,
        // since there is now a vehicle behind.
        if (currentIndex == kVehicles - 2)
            setInteractable(_nextCar, false);
        else
            setInteractable(_prevCar, true);
        // Moved only after SetCars and the button test, which both need the old index.
        ++currentIndex;
    }
    EnableNextButton();
}

void MainMenu::PrevCar() {
    PlayPlaySound();
    if (currentIndex > 0) {
        if (CarGarage* garage = _refCarGarage.get()) garage->SetCars(currentIndex, currentIndex - 1);
        // Also tests the old index: here it can only be 1, so the step leads to vehicle 0 and the
        // back button goes off. From 2 upwards the forward button is enabled, since a vehicle now
        // lies ahead.
        if (currentIndex < 2) {
            setInteractable(_prevCar, false);
            engine::log::info("ButtonON");
        } else {
            setInteractable(_nextCar, true);
        }
        --currentIndex;
    }
    // Called even when the index did not move, so the buttons always match the vehicle on display.
    EnableNextButton();
}

// The selection alone is enough for ownership. Once another vehicle is selected, the earlier one
// stays owned only if its saved mark is 1.
bool MainMenu::owned(int index) const { return index == GameConstants::SelectedCar() || GameConstants::NextButton(index) == 1; }

// Switches between _next for an owned vehicle and _buy with priceText for the others. The browsing
// button _nextCar is not touched here.
void MainMenu::EnableNextButton() {
    const bool mine = owned(currentIndex);
    show(_next, mine);
    show(_buy, !mine);
    show(priceText, !mine);
}

void MainMenu::Buy() {
    score = GameConstants::storedInt("Scores");
    engine::log::info("Score is" + std::to_string(score));
    PlayPlaySound();
    const int cost = entry(price, currentIndex);
    // A free vehicle is never refused, even to a balance that has gone below zero: the player
    // must always be able to own something to drive.
    if (cost > 0 && score < cost) {
        engine::log::info("Buy" + std::to_string(GameConstants::storedInt("Coins")));
        show(_inSufPanel, true);
        return;
    }
    score -= cost;
    engine::log::info("Score is" + std::to_string(score));
    {
        // The coins and the vehicle they buy are saved together, or neither is.
        engine::PrefStore::Transaction together(engine::PrefStore::current());
        GameConstants::storeInt("Scores", score);
        GameConstants::setNextButton(currentIndex, 1);
    }
    engine::log::info("Buy" + std::to_string(GameConstants::storedInt("Coins")));
    show(_congo, true);
    EnableNextButton();
}

void MainMenu::SelectCar() {
    GameConstants::setSelectedCar(currentIndex);
    engine::log::info("SelectedCar" + std::to_string(GameConstants::SelectedCar()));
}

void MainMenu::PlayButton() {
    // One press starts the one load; a second tap while it runs changes nothing.
    if (playStarted) return;
    playStarted = true;
    if (ApplovinAdsManager* a = ads()) a->ShowIntersLovin();
    PlayPlaySound();
    if (engine::Transform* panel = LoadingDailog.get()) panel->gameObject().setActive(true);
    startRoutine("Loading", Loading("GamePlay1"));
}

engine::Routine MainMenu::Loading(std::string LevelName) {
    asyncLevelLoad = world().scenes().loadSceneAsync(LevelName);
    // A second owner of the load, so that failed can still be asked after the wait even if the
    // field has changed.
    std::shared_ptr<engine::AsyncLoad> load = asyncLevelLoad;
    co_await engine::WaitForLoad(load);
    // Reached only when the load failed (a finished load replaced this scene): the player gets
    // the menu back instead of a loading panel that never ends.
    if (load->failed()) {
        // An empty field stops fixedUpdate from filling the bar, and clearing playStarted below
        // lets PlayButton work again.
        asyncLevelLoad.reset();
        playStarted = false;
        if (engine::Transform* panel = LoadingDailog.get()) panel->gameObject().setActive(false);
    }
}

void MainMenu::Rewarded() {
    if (ApplovinAdsManager* a = ads()) a->ShowRewardLovin();
    Reward();
}

void MainMenu::Reward() {
    score = GameConstants::addCoins(score, kRewardCoins);
    // Saved at once because Buy and onEnable reload score from the store and would otherwise lose
    // the added coins.
    GameConstants::storeInt("Scores", score);
}

void MainMenu::Inters() {
    if (ApplovinAdsManager* a = ads()) a->ShowIntersLovin();
}

void MainMenu::PlayClickSound() {
    if (engine::AudioSource* source = myAudio.get()) source->play();
}

// Uses the same audio source as PlayClickSound but hands it playSound; without a source both stay
// silent.
void MainMenu::PlayPlaySound() {
    if (engine::AudioSource* source = myAudio.get()) source->playOneShot(playSound);
}

void MainMenu::MoreGamesButton() {
    PlayClickSound();
    engine::Application::openUrl(kMoreGamesUrl);
}

void MainMenu::RateUsButton() {
    PlayClickSound();
    engine::Application::openUrl(kRateUsUrl);
}

void MainMenu::ExitGame() { engine::Application::quit(); }
