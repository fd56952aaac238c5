// level/UIManager.h — the in-play HUD of both play scenes: coin balance, pause and resume,
// scene changes, level unlocking and the game-over sequence that every way of winning or
// losing ends in. It also carries the mission board's state (its operations live with the
// mission board). Other components reach it through `instance` and write its mission fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {
class AsyncLoad;
}

class UIManager : public engine::Component {
    REFLECTED(UIManager);

public:
    static inline engine::Ref<UIManager> instance;
    // What a win pays, a passed mission as a won level.
    static constexpr int kWinCoins = 3000;

    // The on-screen controls the board knows (getOutCar, shootBtn, playerShootBtn, jumpBtn) are
    // shown and hidden by the HUD's HudControls, from what works for the player at the moment.
    engine::Ref<engine::GameObject> getOutCar;
    std::vector<engine::Ref<engine::GameObject>> Controls;
    engine::Ref<engine::GameObject> joyStick;
    engine::Ref<engine::GameObject> joyStickBg;
    engine::Ref<engine::GameObject> PauseDialouge;
    engine::Ref<engine::GameObject> LoadingDialouge;
    engine::Ref<engine::GameObject> WinDialouge;
    engine::Ref<engine::GameObject> LoseDialouge;
    engine::Ref<engine::GameObject> Next;
    engine::Ref<engine::GameObject> alertPopup;
    engine::Ref<engine::Slider> playerHealthSlider;
    engine::Ref<engine::Image> changeImg;
    engine::Ref<engine::GameObject> missionPanel;
    engine::Ref<engine::GameObject> acceptBtn;
    engine::Ref<engine::GameObject> rejectBtn;
    engine::Ref<engine::GameObject> rejectPos;
    engine::Ref<engine::GameObject> rejectposition;
    engine::Ref<engine::Text> missionText;
    engine::Ref<engine::GameObject> missionObject;
    engine::Ref<engine::Slider> timer;
    float time = 0.0f;
    engine::Ref<engine::Text> targetAchievedText;
    int targetAchieved = 0;
    int totalTargets = 0;
    engine::Ref<engine::GameObject> relaventMission;
    engine::Ref<engine::GameObject> missionPickups;
    std::vector<engine::Ref<engine::GameObject>> missionTasks;
    bool missionAssigned = false;
    int gun = 0;
    int scores = 0;
    engine::Ref<engine::Text> scoresTxt;
    engine::Ref<engine::GameObject> detectedVehicle;
    float timeEnds = 5.0f;

private:
    bool scoreadded = false;
    // true once a game-over sequence has started with a win: a loss after it (the countdown
    // running out behind the win panel, a late blow) changes nothing. The mission board's OK
    // clears it together with scoreadded, so the next mission can be lost again.
    bool resultWon = false;

public:
    engine::Ref<engine::GameObject> shootBtn;
    bool isFire = false;
    engine::Ref<engine::GameObject> vehicle;
    engine::Ref<engine::GameObject> coinEffect;
    engine::Ref<engine::Text> coinsEarned;
    engine::AudioClip btnSound;

private:
    engine::Ref<engine::AudioSource> asource;

public:
    engine::AudioClip coinsSound;
    engine::Ref<engine::GameObject> gameControl;
    engine::Ref<engine::GameObject> player;
    bool gameOverOnce = true;
    engine::AudioClip winAud;
    engine::AudioClip loseAud;
    bool isSoundPlay = true;
    std::vector<engine::Ref<engine::AudioSource>> stopAudios;

private:
    std::shared_ptr<engine::AsyncLoad> asyncOperation;

public:
    engine::Ref<engine::GameObject> missionCollider;
    // The lose panel's titles: a failed mission's and a wreck's with no mission running.
    engine::Ref<engine::GameObject> loseTitle;
    engine::Ref<engine::GameObject> wreckTitle;
    engine::Ref<engine::GameObject> novideoPanel;
    engine::Ref<engine::Transform> resetPosition;
    engine::Ref<engine::Transform> lastPosition;
    float positionSaveAfter = 0.0f;
    engine::Ref<engine::GameObject> playerShootBtn;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> playerGun;
    engine::Ref<engine::GameObject> jumpBtn;
    bool isPlayerFire = false;

private:
    int showing = 0;

public:
    std::vector<engine::Ref<engine::GameObject>> missionCompletePopup;
    engine::Ref<engine::GameObject> missioncomPletePopers;
    engine::Ref<engine::AudioSource> Winaudio;
    engine::Ref<engine::AudioSource> mainAudio;
    engine::Ref<engine::AudioSource> carAudio;
    // The running mission's whole seconds left, on its time bar (red in the last 5).
    engine::Ref<engine::Text> timerSeconds;
    // The offered mission's time limit and reward, under its statement.
    engine::Ref<engine::Text> missionTerms;
    engine::Color timerColor = engine::Color::white();
    engine::Color timerWarningColor{1.0f, 0.32f, 0.32f, 1.0f};
    static constexpr float kTimerWarning = 5.0f;  // seconds left from which the timer is red

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;

    void PlayBtnSound();
    void Pause();
    void Resume();
    void Restart();
    void Menu();
    void NextLevel();
    void ReloadTheScene();
    void UnlockLevel();
    void DisableAllControls();
    void StopTime();
    void StopAllAudios();
    void ResumeAllAudios();
    void resetVehicle();
    void SavePosition();
    // The game-over sequence; it runs on whichever component starts it but works on the HUD.
    engine::Routine GameOverUI(bool result, float delayTime);
    // The player's vehicle is a wreck: its result, `delayTime` seconds later, on the HUD. In a
    // level it is the level lost (nothing after a win). In free roam it always ends in the lose
    // panel (whose Try again reloads: the player is never left in the hidden wreck): "Mission
    // failed" while a mission runs, "Vehicle wrecked" (`wreckTitle` for `loseTitle`) otherwise,
    // also after a pass whose result is not yet closed, whose coins are paid at once.
    void VehicleWrecked(float delayTime);
    void AddupCoins();
    engine::Routine AddCoin(int coins);
    void showReardedVideo() {}
    engine::Routine Loading(std::string sceneName);
    engine::Routine Typer(std::string instruction);

    // ---- the mission board (UIManagerMissionBoard.cpp) ----
    // The offer panel's accept and refuse, and the close of a mission result (the win and lose
    // panels' OK in free roam; it also hides the panel it was pressed on).
    void AcceptMission();
    void NO();
    void OK();
    void TypingEffect(std::string data);
    void _no() {}
    void DoubleCoins() {}
    // The vehicle that accepted the running (or last) mission, until OK closes it.
    engine::GameObject* missionVehicle() const { return missionVehicle_.get(); }
    // From the acceptance until OK closes the result: the one mission of the moment. Zones
    // offer nothing meanwhile, and what passes through them does not take the mission's place.
    bool missionOpen() const { return missionOpen_; }

    // A win's 3000 coins (once until OK re-arms them) and, for a won level, the next level's
    // unlock, saved together: a run killed at any moment has both or neither.
    void payWin(bool unlockNextLevel);
    // DisableAllControls was called: no on-screen control shows again in this scene.
    bool controlsDisabled() const { return controlsDisabled_; }

    bool coinsPaid() const { return scoreadded; }
    bool won() const { return resultWon; }

private:
    void loadBehindPanel(const std::string& sceneName);
    // The medium rectangle goes with the panel it was shown with (pause, game over).
    void hideMediumRectangle();
    bool ignoreLossAfterWin(bool result) const;
    // One frame of the running mission: passed when the targets are reached, failed when its
    // time runs out.
    void missionTimerStep();
    // The running mission's count, reached / needed, and its seconds left.
    void showMissionProgress();
    // The offer panel's time limit and reward, while it offers a mission.
    void showOfferTerms();

    engine::Ref<engine::GameObject> missionVehicle_;
    bool missionOpen_ = false;
    // The lose panel tells of a wreck with no mission lost (the title it shows).
    bool wreckOnly_ = false;
    bool missionLost_ = false;
    // The store's revision when `scores` was last read from it.
    unsigned long long seenStoreRevision_ = 0;
    bool controlsDisabled_ = false;
    bool timeLimited_ = false;  // the running mission has a time limit
};
REFLECT(UIManager, FIELD(getOutCar), FIELD(Controls), FIELD(joyStick), FIELD(joyStickBg), FIELD(PauseDialouge),
        FIELD(LoadingDialouge), FIELD(WinDialouge), FIELD(LoseDialouge), FIELD(Next), FIELD(alertPopup),
        FIELD(playerHealthSlider), FIELD(changeImg), FIELD(missionPanel), FIELD(acceptBtn), FIELD(rejectBtn),
        FIELD(rejectPos), FIELD(rejectposition), FIELD(missionText), FIELD(missionObject), FIELD(timer), FIELD(time),
        FIELD(targetAchievedText), FIELD(targetAchieved), FIELD(totalTargets), FIELD(relaventMission),
        FIELD(missionPickups), FIELD(missionTasks), FIELD(missionAssigned), FIELD(gun), FIELD(scores), FIELD(scoresTxt),
        FIELD(detectedVehicle), FIELD(timeEnds), FIELD(scoreadded), FIELD(resultWon), FIELD(shootBtn), FIELD(isFire),
        FIELD(vehicle), FIELD(coinEffect), FIELD(coinsEarned), FIELD(btnSound), FIELD(coinsSound), FIELD(gameControl),
        FIELD(player), FIELD(gameOverOnce), FIELD(winAud), FIELD(loseAud), FIELD(isSoundPlay), FIELD(stopAudios),
        FIELD(missionCollider), FIELD(loseTitle), FIELD(wreckTitle), FIELD(novideoPanel), FIELD(resetPosition), FIELD(lastPosition),
        FIELD(positionSaveAfter), FIELD(playerShootBtn), FIELD(anim), FIELD(playerGun), FIELD(jumpBtn),
        FIELD(isPlayerFire), FIELD(showing), FIELD(missionCompletePopup), FIELD(missioncomPletePopers),
        FIELD(Winaudio), FIELD(mainAudio), FIELD(carAudio), FIELD(timerSeconds), FIELD(missionTerms),
        FIELD(timerColor), FIELD(timerWarningColor), READONLY(controlsDisabled_, controlsDisabled),
        OPERATION(PlayBtnSound), OPERATION(Pause),
        OPERATION(Resume), OPERATION(Restart), OPERATION(Menu), OPERATION(NextLevel), OPERATION(ReloadTheScene),
        OPERATION(UnlockLevel), OPERATION(DisableAllControls), OPERATION(StopTime), OPERATION(StopAllAudios),
        OPERATION(ResumeAllAudios), OPERATION(resetVehicle), OPERATION(SavePosition), OPERATION(GameOverUI),
        OPERATION(VehicleWrecked), OPERATION(AddupCoins), OPERATION(AddCoin), OPERATION(showReardedVideo), OPERATION(Loading), OPERATION(Typer),
        OPERATION(AcceptMission), OPERATION(NO), OPERATION(OK), OPERATION(TypingEffect), OPERATION(_no),
        OPERATION(DoubleCoins))
