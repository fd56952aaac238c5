// level/GameManager.h — the level director: activates the stored level, plays its intro shots,
// types its instruction, starts the countdown when the instruction box is closed, walks the
// player through the objectives and keeps the health bar. The one component of a play scene
// that knows which level is played; the HUD plays the win and lose jingles on its audio source.
#pragma once

#include <string>
#include <vector>

#include "level/LevelStats.h"
#include "level/Timer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class GameManager : public engine::Component {
    REFLECTED(GameManager);

public:
    static inline engine::Ref<GameManager> instance;

    engine::Ref<engine::GameObject> Levels;
    engine::Ref<engine::GameObject> activeLevel;
    std::vector<engine::Ref<engine::GameObject>> levelObj;
    engine::Ref<engine::GameObject> activeObjective;
    engine::Ref<engine::GameObject> activePlayer;
    engine::Ref<engine::GameObject> blast;
    engine::Ref<engine::GameObject> pauseButton;
    engine::Ref<engine::GameObject> missionInstructionBox;
    engine::Ref<engine::GameObject> env;
    engine::AudioClip explosionSound;
    engine::Ref<engine::Text> missionText;
    engine::Ref<LevelStats> levelStats;
    engine::Ref<engine::Slider> HealthSlider;
    bool gameOver = false;

private:
    bool deadOnce = true;

public:
    int levelNo = 0;
    int objectiveCount = 0;
    float playerHealth = 0.0f;
    float targetTime = 0.0f;
    engine::Ref<engine::Transform> spawnPoints;
    engine::Ref<Timer> timerRef;
    engine::Ref<engine::AudioSource> myAudio;

    void awake() override;
    void start() override;

    void SetLevelData();
    engine::Routine LevelAnims();
    engine::Routine Typer(std::string instruction);
    void DeactiveMissionDialog();
    void StartLevel();
    void StartTimer();
    void UpdateObjective();
    void ReducePlayerHealth(float damage);
    void PlayExplosionSound();
    void AddTimeFunction();
    void showReardedVideo() {}
};
REFLECT(GameManager, FIELD(Levels), FIELD(activeLevel), FIELD(levelObj), FIELD(activeObjective), FIELD(activePlayer),
        FIELD(blast), FIELD(pauseButton), FIELD(missionInstructionBox), FIELD(env), FIELD(explosionSound),
        FIELD(missionText), FIELD(levelStats), FIELD(HealthSlider), FIELD(gameOver), FIELD(deadOnce), FIELD(levelNo),
        FIELD(objectiveCount), FIELD(playerHealth), FIELD(targetTime), FIELD(spawnPoints), FIELD(timerRef),
        FIELD(myAudio), OPERATION(SetLevelData), OPERATION(LevelAnims), OPERATION(Typer),
        OPERATION(DeactiveMissionDialog), OPERATION(StartLevel), OPERATION(StartTimer), OPERATION(UpdateObjective),
        OPERATION(ReducePlayerHealth), OPERATION(PlayExplosionSound), OPERATION(AddTimeFunction),
        OPERATION(showReardedVideo))
