/*
 * Takes one level from its stored number to a win or a defeat. SetLevelData activates the level
 * and starts LevelAnims, which plays the shots and then starts Typer; closing the instruction box
 * stops the typing and starts the countdown. UpdateObjective and ReducePlayerHealth lead to the
 * two endings, both through the HUD's GameOverUI routine. StartLevel relies on timerRef from start
 * and on levelStats from SetLevelData, and skips whichever is missing.
 */
#include "level/GameManager.h"

#include <algorithm>

#include "level/Typewriter.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "services/Analytics.h"
#include "services/ApplovinAdsManager.h"
#include "state/GameConstants.h"

void GameManager::awake() {
    instance = engine::refTo(this);
    if (engine::GameObject* e = env.get()) e->setActive(true);
}

void GameManager::start() {
    myAudio = engine::refTo(getComponent<engine::AudioSource>());
    timerRef = engine::refTo(getComponent<Timer>());
    // The health the component starts with becomes the bar's full scale, so playerHealth has to
    // hold its starting value before this runs.
    if (engine::Slider* health = HealthSlider.get()) health->setMaxValue(playerHealth);
    if (ApplovinAdsManager* ads = ApplovinAdsManager::Instance.get()) ads->ShowBannerLovin();
}

void GameManager::SetLevelData() {
    const int stored = GameConstants::storedInt("CurrentLevel");
    engine::GameObject* container = Levels.get();
    const int count = container ? static_cast<int>(container->childCount()) : 0;
    // Must come before the clamp below, whose upper bound would be -1, under its lower bound of 0.
    if (count == 0) {
        engine::log::error("no levels under " + (container ? container->path() : std::string("the level container")));
        return;
    }
    // A saved level the scene does not have (an old save, a hand-edited one) plays the nearest
    // level instead, and the save is mended so that unlocking and the next level agree with it.
    levelNo = std::clamp(stored, 0, count - 1);
    // With 5 levels a stored 9 plays level 4 and a stored -1 plays level 0.
    if (levelNo != stored) {
        engine::log::warn("CurrentLevel " + std::to_string(stored) + " is not a level of " + container->path() + " (" +
                          std::to_string(count) + " levels): playing level " + std::to_string(levelNo));
        GameConstants::storeInt("CurrentLevel", levelNo);
    }
    engine::GameObject* level = container->child(levelNo);
    activeLevel = engine::Ref<engine::GameObject>(level->shared_from_this());
    level->setActive(true);
    levelStats = engine::refTo(level->getComponent<LevelStats>());
    LevelStats* stats = levelStats.get();
    // The level object stays active in this case, but it gets no objectives and no intro.
    if (!stats) {
        engine::log::error("level " + level->path() + " has no LevelStats");
        return;
    }
    levelObj = stats->objectives;
    // Activates just the objective at objectiveCount; UpdateObjective brings in the later ones one
    // by one.
    if (objectiveCount >= 0 && objectiveCount < static_cast<int>(levelObj.size())) {
        activeObjective = levelObj[static_cast<size_t>(objectiveCount)];
        if (engine::GameObject* objective = activeObjective.get()) objective->setActive(true);
    }
    startRoutine("LevelAnims", LevelAnims());
}

engine::Routine GameManager::LevelAnims() {
    LevelStats* stats = levelStats.get();
    if (!stats) co_return;
    // Copied into the routine, because it is suspended between shots and the LevelStats component
    // might not outlive the waits.
    const std::vector<engine::Ref<engine::GameObject>> shots = stats->animScene;
    const std::vector<float> times = stats->scenesTime;
    const std::string instruction = stats->missionText;
    if (!shots.empty()) {
        engine::GameObject* level = activeLevel.get();
        if (engine::GameObject* first = level ? level->child(0) : nullptr) first->setActive(true);
        for (size_t i = 0; i < shots.size(); ++i) {
            if (engine::GameObject* shot = shots[i].get()) shot->setActive(true);
            // A shot without a time of its own waits 0 seconds: with three shots and two times,
            // the third gets 0. The shot is looked up again after the wait, as it may have gone
            // meanwhile.
            co_await engine::WaitForSeconds(i < times.size() ? times[i] : 0.0f);
            if (engine::GameObject* shot = shots[i].get()) shot->setActive(false);
        }
        level = activeLevel.get();
        if (engine::GameObject* first = level ? level->child(0) : nullptr) first->setActive(false);
    }
    // Started as a routine of its own under this name, so DeactiveMissionDialog can stop it. The
    // pause button therefore appears without waiting for the text to finish.
    startRoutine("Typer", Typer(instruction));
    if (engine::GameObject* pause = pauseButton.get()) pause->setActive(true);
    co_await engine::WaitForFrame();
}

// Not a coroutine itself: it hands back the one typeCaption makes, with the instruction box as the
// object to show first.
engine::Routine GameManager::Typer(std::string instruction) {
    CaptionStyle style;
    style.showFirst = missionInstructionBox;
    style.openingWait = true;
    return typeCaption(missionText, std::move(instruction), style);
}

void GameManager::DeactiveMissionDialog() {
    // A player who closes the box before the text is typed out is done reading: the typing
    // would otherwise go on clicking into the hidden box.
    stopRoutine("Typer");
    if (engine::GameObject* box = missionInstructionBox.get()) box->setActive(false);
    StartLevel();
}

void GameManager::StartLevel() {
    // Without LevelStats targetTime keeps the value it already has. It must be set before
    // StartTimer, which passes it on.
    if (LevelStats* stats = levelStats.get()) targetTime = stats->time;
    StartTimer();
    // levelNo counts from 0, so the first level is logged as "Level 0 Start".
    logAnalyticsEvent("Level " + std::to_string(levelNo) + " Start");
}

void GameManager::StartTimer() {
    if (Timer* countdown = timerRef.get()) countdown->StartTimer(targetTime);
}

// Closes the current objective and opens the next. With three objectives the first two calls move
// on and the third raises the count to 3, which wins the level; with an empty list the first call
// wins.
void GameManager::UpdateObjective() {
    const int count = static_cast<int>(levelObj.size());
    if (objectiveCount >= 0 && objectiveCount < count) {
        if (engine::GameObject* done = levelObj[static_cast<size_t>(objectiveCount)].get()) done->setActive(false);
    }
    objectiveCount = objectiveCount + 1;
    if (objectiveCount < count) {
        activeObjective = levelObj[static_cast<size_t>(objectiveCount)];
        if (engine::GameObject* next = activeObjective.get()) next->setActive(true);
        return;
    }
    gameOver = true;
    if (UIManager* hud = UIManager::instance.get()) {
        // The win is paid and the next level unlocked the moment this one is won, together,
        // whatever the player presses (or does not press) on the win panel.
        hud->payWin(activeLevel.get() != nullptr);
        startRoutine("GameOverUI", hud->GameOverUI(true, 2.0f));
    }
}

void GameManager::ReducePlayerHealth(float damage) {
    playerHealth = playerHealth - damage;
    if (engine::Slider* health = HealthSlider.get()) health->setValue(playerHealth);
    UIManager* hud = UIManager::instance.get();
    // A blow after the win only moves the bar: a won level stays won.
    if (playerHealth <= 0.0f && deadOnce && !(hud && hud->won())) {
        gameOver = true;
        deadOnce = false;
        if (hud) hud->DisableAllControls();
        if (hud) startRoutine("GameOverUI", hud->GameOverUI(false, 2.0f));
    }
}

void GameManager::PlayExplosionSound() {
    // myAudio is filled in start, so a call before that plays nothing.
    if (engine::AudioSource* source = myAudio.get()) source->playOneShot(explosionSound);
}

void GameManager::AddTimeFunction() {
    // Replaces the HUD's time with 10 whatever it held; timerRef is not touched here.
    if (UIManager* hud = UIManager::instance.get()) hud->time = 10.0f;
}
