// frontend/StartNextScene.h — the splash timer: reports the splash, waits and replaces the
// splash with the next scene of the build.
#pragma once

#include "platform/core/Component.h"

class StartNextScene : public engine::Component {
    REFLECTED(StartNextScene);

public:
    int mNextScene = 1;
    float mPlaySceneInSeconds = 6.0f;

    void start() override;

private:
    engine::Routine PlayNextScene();
};
REFLECT(StartNextScene, FIELD(mNextScene), FIELD(mPlaySceneInSeconds))
