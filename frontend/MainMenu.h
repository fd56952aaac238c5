// frontend/MainMenu.h — the vehicle showroom of the menu scene: the coin balance, the ten
// vehicles one at a time on the display set with name, price and stat bars, buying, selecting,
// starting free roam, the reward and interstitial adverts, the store links and quitting.
// It also makes the first-run grant of 1000 coins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {
class AsyncLoad;
}
class CarGarage;

class MainMenu : public engine::Component {
    REFLECTED(MainMenu);

public:
    // The showroom's vehicles, in display order.
    static constexpr int kVehicles = 10;
    // Store pages of this game and of its developer.
    static constexpr const char* kRateUsUrl = "https://play.google.com/store/apps/details?id=games.citydrive.open";
    static constexpr const char* kMoreGamesUrl = "https://play.google.com/store/apps/dev?id=6120457813930542197&hl=en";

    static inline engine::Ref<MainMenu> instance;

    engine::Ref<engine::Transform> LoadingDailog;
    engine::Ref<engine::Image> LoadingFiller;
    engine::AudioClip playSound;
    std::shared_ptr<engine::AsyncLoad> asyncLevelLoad;
    engine::Ref<engine::Text> scoresTxt;

private:
    engine::Ref<engine::AudioSource> myAudio;

public:
    int score = 0;
    engine::Ref<engine::Slider> _vehicleSpeed;
    engine::Ref<engine::Slider> _vehicleHandling;
    engine::Ref<engine::Slider> _vehicleBraking;

private:
    std::vector<int> vehicleSpeed;
    std::vector<int> vehicleHandling;
    std::vector<int> vehicleBraking;

public:
    engine::Ref<engine::Text> _price;
    engine::Ref<engine::GameObject> _inSufPanel;
    engine::Ref<engine::GameObject> _congo;

private:
    std::vector<int> price;

public:
    engine::Ref<engine::Text> _carName;

private:
    std::vector<std::string> carName;

public:
    engine::Ref<engine::GameObject> _next;
    engine::Ref<engine::GameObject> _buy;
    engine::Ref<engine::GameObject> _nextCar;
    engine::Ref<engine::GameObject> _prevCar;

private:
    engine::Ref<CarGarage> _refCarGarage;
    int currentIndex = 0;

public:
    engine::Ref<engine::GameObject> priceText;

    MainMenu();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    void NextCar();
    void PrevCar();
    void Buy();
    void SelectCar();
    void PlayButton();
    void Inters();
    void Rewarded();
    void Reward();
    void PlayClickSound();
    void MoreGamesButton();
    void RateUsButton();
    void ExitGame();

    void GiveCoins();
    void EnableNextButton();
    void PlayPlaySound();
    engine::Routine Loading(std::string LevelName);

    // The showroom's table, for the display set's look and for tests.
    struct Entry {
        const char* name;
        int speed, handling, braking, price;
    };
    static const Entry& table(int index);
    int shownIndex() const { return currentIndex; }
    bool owned(int index) const;

private:
    bool playStarted = false;
};
REFLECT(MainMenu, FIELD(LoadingDailog), FIELD(LoadingFiller), FIELD(playSound), FIELD(scoresTxt), FIELD(score),
        FIELD(_vehicleSpeed), FIELD(_vehicleHandling), FIELD(_vehicleBraking), FIELD(vehicleSpeed),
        FIELD(vehicleHandling), FIELD(vehicleBraking), FIELD(_price), FIELD(_inSufPanel), FIELD(_congo), FIELD(price),
        FIELD(_carName), FIELD(carName), FIELD(_next), FIELD(_buy), FIELD(_nextCar), FIELD(_prevCar),
        FIELD(currentIndex), FIELD(priceText), OPERATION(NextCar), OPERATION(PrevCar), OPERATION(Buy),
        OPERATION(SelectCar), OPERATION(PlayButton), OPERATION(Inters), OPERATION(Rewarded), OPERATION(Reward),
        OPERATION(PlayClickSound), OPERATION(MoreGamesButton), OPERATION(RateUsButton), OPERATION(ExitGame),
        OPERATION(GiveCoins), OPERATION(EnableNextButton), OPERATION(PlayPlaySound), OPERATION(Loading))
