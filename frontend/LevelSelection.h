// frontend/LevelSelection.h — the level buttons: the unlocked ones become usable, a choice is
// stored for the level director and the level scene loads behind a loading bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace engine {
class AsyncLoad;
}

class LevelSelection : public engine::Component {
    REFLECTED(LevelSelection);

public:
    std::shared_ptr<engine::AsyncLoad> asyncLevelLoad;

private:
    engine::Ref<engine::AudioSource> myAudio;

public:
    engine::Ref<engine::Image> LoadingFiller;
    engine::Ref<engine::Transform> LoadingDailog;
    // One per level, in level order: entry 0 is level 1.
    std::vector<engine::Ref<engine::GameObject>> levelBtns;

private:
    int unlocklevels = 0;

public:
    void start() override;
    void fixedUpdate() override;

    void SelectLevel(int levelNo);
    void BackToMenu();
    void PlayClickSound();
    engine::Routine Loading(std::string LevelName);

private:
    bool loading = false;
};
REFLECT(LevelSelection, FIELD(LoadingFiller), FIELD(LoadingDailog), FIELD(levelBtns), FIELD(unlocklevels),
        OPERATION(SelectLevel), OPERATION(BackToMenu), OPERATION(PlayClickSound), OPERATION(Loading))
