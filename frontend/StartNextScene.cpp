/*
 * Runs a one-shot timed scene change: start() launches the routine, which waits and then loads the
 * scene numbered mNextScene.
 */
#include "frontend/StartNextScene.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "services/Analytics.h"

void StartNextScene::start() {
    logAnalyticsEvent("Splash");
    startRoutine("PlayNextScene", PlayNextScene());
}

engine::Routine StartNextScene::PlayNextScene() {
    co_await engine::WaitForSeconds(mPlaySceneInSeconds);
    world().scenes().loadScene(mNextScene);
}
