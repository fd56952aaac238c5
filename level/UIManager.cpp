#include "level/UIManager.h"

#include <limits>

#include "level/GameManager.h"
#include "level/PlayerSpawner.h"
#include "level/Typewriter.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "services/Analytics.h"
#include "services/ApplovinAdsManager.h"
#include "state/GameConstants.h"

namespace {

using engine::show;

ApplovinAdsManager* ads() { return ApplovinAdsManager::Instance.get(); }

}  // namespace

void UIManager::awake() {
    asource = engine::refTo(getComponent<engine::AudioSource>());
    // Pause sets the scale to 0 and Restart leaves it there, so the next play scene sets its clock
    // running here.
    engine::Time::setTimeScale(1.0f);
    instance = engine::refTo(this);
}

void UIManager::onEnable() { world().setListenerVolume(1.0f); }

void UIManager::start() {
    scores = GameConstants::storedInt("Scores");
    if (const engine::PrefStore* store = engine::PrefStore::current()) seenStoreRevision_ = store->revision();
}

void UIManager::update() {
    // The coin box follows every change of the balance, wherever it was made (a roadside
    // purchase, a reward).
    if (const engine::PrefStore* store = engine::PrefStore::current(); store && store->revision() != seenStoreRevision_) {
        seenStoreRevision_ = store->revision();
        scores = GameConstants::storedInt("Scores");
    }
    const std::string balance = std::to_string(scores);
    if (engine::Text* t = scoresTxt.get()) t->setText(balance);
    if (engine::Text* t = coinsEarned.get()) t->setText(balance);
    if (missionAssigned) missionTimerStep();
    showOfferTerms();
}

void UIManager::PlayBtnSound() {
    if (engine::AudioSource* source = asource.get()) source->playOneShot(btnSound);
}

void UIManager::Pause() {
    if (ApplovinAdsManager* a = ads()) a->ShowEmersive();
    PlayBtnSound();
    show(PauseDialouge, true);
    world().setListenerVolume(0.0f);
    engine::Time::setTimeScale(0.0f);
    if (ApplovinAdsManager* a = ads()) a->ShowIntersLovin();
    if (ApplovinAdsManager* a = ads()) a->HideBannerLovin();
}

void UIManager::hideMediumRectangle() {
    if (ApplovinAdsManager* a = ads()) a->HideEmersive();
}

void UIManager::Resume() {
    hideMediumRectangle();
    world().setListenerVolume(1.0f);
    PlayBtnSound();
    show(PauseDialouge, false);
    engine::Time::setTimeScale(1.0f);
}

void UIManager::loadBehindPanel(const std::string& sceneName) {
    hideMediumRectangle();
    startRoutine("Loading", Loading(sceneName));
}

void UIManager::Restart() {
    PlayBtnSound();
    world().setListenerVolume(1.0f);
    loadBehindPanel("GamePlay1");
}

void UIManager::Menu() {
    PlayBtnSound();
    world().setListenerVolume(1.0f);
    loadBehindPanel("MainMenu");
}

void UIManager::NextLevel() {
    const int current = GameConstants::storedInt("CurrentLevel");
    GameManager* director = GameManager::instance.get();
    engine::GameObject* levels = director ? director->Levels.get() : nullptr;
    // A count of 0 means the director or its level list is absent; the next number is then stored
    // without a bound. With 10 levels, 8 still leads to 9, while 9 takes the last-level path
    // below.
    const int count = levels ? static_cast<int>(levels->childCount()) : 0;
    if (count == 0 || current < count - 1) {
        GameConstants::storeInt("CurrentLevel", current < std::numeric_limits<int>::max() ? current + 1 : current);
        loadBehindPanel("GamePlay");
        return;
    }
    // The last level is done: there is no next one to store. The menu (with its level
    // selection) is the way on; until the game has one, play the levels again from the first.
    if (world().scenes().hasScene("MainMenu")) {
        engine::log::info("The last level is done: back to the menu");
        loadBehindPanel("MainMenu");
        return;
    }
    engine::log::info("The last level is done: playing again from level 0");
    GameConstants::storeInt("CurrentLevel", 0);
    loadBehindPanel("GamePlay");
}

void UIManager::ReloadTheScene() {
    // The spawner's fade panel covers the reload; the reloaded scene's spawner takes it off.
    if (PlayerSpawner* spawner = PlayerSpawner::instance.get()) show(spawner->fadeinPanel, true);
    hideMediumRectangle();
    engine::SceneManager& scenes = world().scenes();
    scenes.loadScene(scenes.activeBuildIndex());
}

// Raises the mark only from the newest unlocked level: current 3 with mark 3 stores 4, while
// replaying level 1 stores nothing. It has to come before NextLevel, which would already have made
// the current level 4.
void UIManager::UnlockLevel() {
    const int current = GameConstants::storedInt("CurrentLevel");
    const int unlocked = GameConstants::storedInt("UnlockedLevels");
    if (current == unlocked) GameConstants::storeInt("UnlockedLevels", unlocked + 1);
}

void UIManager::DisableAllControls() {
    controlsDisabled_ = true;
    for (const auto& control : Controls) show(control, false);
}

void UIManager::StopTime() { engine::Time::setTimeScale(0.0f); }

void UIManager::StopAllAudios() { world().setListenerVolume(0.0f); }

void UIManager::ResumeAllAudios() { world().setListenerVolume(1.0f); }

void UIManager::resetVehicle() {
    engine::log::info("Reset Vehicle");
    engine::GameObject* car = vehicle.get();
    if (!car) return;
    engine::Transform& t = car->transform();
    // Only the heading survives: pitch and roll become 0, which turns an overturned vehicle
    // upright, and the 3-unit lift gives it room to do so.
    t.setRotation(engine::fromEuler({0.0f, engine::yawOf(t.rotation()), 0.0f}));
    t.setPosition(t.position() + engine::Vec3(0.0f, 3.0f, 0.0f));
}

void UIManager::SavePosition() { positionSaveAfter = positionSaveAfter - engine::Time::deltaTime(); }

bool UIManager::ignoreLossAfterWin(bool result) const {
    if (result || !resultWon) return false;
    engine::log::info("Already won: the loss changes nothing");
    return true;
}

engine::Routine UIManager::GameOverUI(bool result, float delayTime) {
    if (result) {
        // A won level stays won: the countdown stops here, and a loss waiting behind this
        // sequence (or started after it) ends without a panel, jingle or event.
        resultWon = true;
        GameManager* director = GameManager::instance.get();
        if (Timer* countdown = director ? director->timerRef.get() : nullptr) countdown->stop = true;
    }
    if (ignoreLossAfterWin(result)) co_return;
    if (ApplovinAdsManager* a = ads()) a->ShowEmersive();
    co_await engine::WaitForSeconds(delayTime);
    if (ignoreLossAfterWin(result)) co_return;
    for (const auto& popup : missionCompletePopup) show(popup, false);
    show(missioncomPletePopers, false);
    GameManager* director = GameManager::instance.get();
    engine::AudioSource* jingles = director ? director->myAudio.get() : nullptr;
    const int level = director ? director->levelNo : GameConstants::storedInt("CurrentLevel");
    if (result) {
        payWin(false);
        if (jingles) jingles->playOneShot(winAud);
        show(WinDialouge, true);
        logAnalyticsEvent("Level " + std::to_string(level) + " Won");
        engine::log::info("Game Won");
    } else {
        if (jingles) jingles->playOneShot(loseAud);
        show(loseTitle, !wreckOnly_);
        show(wreckTitle, wreckOnly_);
        show(LoseDialouge, true);
        logAnalyticsEvent("Level " + std::to_string(level) + " lost");
        if (engine::Text* progress = targetAchievedText.get()) progress->setEnabled(false);
        // However it was lost (time up, the vehicle destroyed), a running mission ends with it:
        // its timer does not go on behind the lose panel.
        missionAssigned = false;
        engine::log::info("Game Defeated");
    }
    if (ApplovinAdsManager* a = ads()) a->HideBannerLovin();
    invoke("StopAllAudios", 2.5f);
}

void UIManager::payWin(bool unlockNextLevel) {
    engine::PrefStore::Transaction together(engine::PrefStore::current());
    if (unlockNextLevel) UnlockLevel();
    if (scoreadded) return;
    AddupCoins();
    scores = GameConstants::addCoins(scores, kWinCoins);
    scoreadded = true;
    GameConstants::addStoredCoins(kWinCoins);
    engine::log::info("Scores" + std::to_string(GameConstants::storedInt("Scores")));
}

void UIManager::VehicleWrecked(float delayTime) {
    if (missionOpen_) {
        // A mission running fails with its vehicle; one passed is won, and its coins with it,
        // but the wreck is no less a wreck: its result takes the place of the win's.
        missionLost_ = missionLost_ || missionAssigned;
        if (resultWon) {
            stopRoutine("GameOverUI");
            payWin(false);
            resultWon = false;
            show(WinDialouge, false);
            for (const auto& popup : missionCompletePopup) show(popup, false);
            show(missioncomPletePopers, false);
            engine::log::info("Wrecked after the pass: the win is paid, the wreck ends it");
        }
    }
    wreckOnly_ = !missionLost_;
    startRoutine("GameOverUI", GameOverUI(false, delayTime));
}

void UIManager::AddupCoins() {
    // Only restarts the count that AddCoin shows; the caller adds the coins themselves.
    showing = 0;
    engine::log::info("Coins Added");
}

engine::Routine UIManager::AddCoin(int coins) {
    engine::Text* label = coinsEarned.get();
    engine::Ref<engine::AudioSource> source =
        engine::refTo(label ? label->gameObject().getComponent<engine::AudioSource>() : nullptr);
    co_await engine::WaitForSeconds(0.1f);
    if (engine::AudioSource* s = source.get()) s->playOneShot(coinsSound);
    engine::log::info("Co Rotine");
    // Integer division gives whole steps of 60: 3000 takes 50 steps, at least 0.5 s, and a
    // remainder below 60 is not counted.
    for (int i = 0; i < coins / 60; ++i) {
        co_await engine::WaitForSeconds(0.01f);
        showing = showing + 60;
        if (engine::Text* t = coinsEarned.get()) t->setText(std::to_string(showing));
    }
}

engine::Routine UIManager::Loading(std::string sceneName) {
    show(LoadingDialouge, true);
    asyncOperation = world().scenes().loadSceneAsync(sceneName);
    // A second call would overwrite the member, so this routine keeps its own handle to the load
    // it waits for.
    std::shared_ptr<engine::AsyncLoad> load = asyncOperation;
    co_await engine::WaitForLoad(load);
    // Reached only when the load failed (a finished load replaced this scene): take the
    // loading panel down again rather than leave the player stuck behind it.
    if (load->failed()) show(LoadingDialouge, false);
}

engine::Routine UIManager::Typer(std::string instruction) {
    // With no clearing and no guard, the characters are added after whatever `missionText` holds,
    // and two runs at once would mix theirs.
    CaptionStyle style;
    style.openingWait = true;
    return typeCaption(missionText, std::move(instruction), style);
}
