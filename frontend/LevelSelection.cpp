/*
 * Enables level buttons from the saved progress, stores the chosen level and loads the next scene
 * behind a panel. SelectLevel and BackToMenu both end in the Loading routine and are held off by
 * its loading flag. The routine publishes the load in asyncLevelLoad, which fixedUpdate polls to
 * fill the bar. When a load fails, the flag, the pointer and the panel are all put back so that
 * the player can choose again.
 */
#include "frontend/LevelSelection.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Selectable.h"
#include "services/Analytics.h"
#include "services/Qiv_GameManager.h"

void LevelSelection::start() {
    myAudio = engine::refTo(getComponent<engine::AudioSource>());
    engine::PrefStore* store = engine::PrefStore::current();
    unlocklevels = store ? store->getInt("UnlockedLevels", 0) : 0;
    // Levels 1 to unlocklevels + 1; a value past the last level opens them all, a negative
    // one none. Buttons not reached keep the state the scene gave them.
    const int last = std::min(unlocklevels, static_cast<int>(levelBtns.size()) - 1);
    // With unlocklevels at 2 and ten buttons, last is min(2, 9) = 2, so entries 0 to 2 open, which
    // are levels 1 to 3. An empty list gives at most -1 and the loop does not run.
    for (int i = 0; i <= last; ++i) {
        engine::GameObject* button = levelBtns[static_cast<size_t>(i)].get();
        if (engine::Selectable* s = button ? button->getComponent<engine::Selectable>() : nullptr) s->interactable = true;
    }
    logAnalyticsEvent("Level Selection");
    Qiv_GameManager::Instance().showInterstitial();
    engine::Application::setNeverSleep(true);
}

void LevelSelection::fixedUpdate() {
    // The pointer is empty until Loading starts a load and again after a failed one, so the bar
    // moves only in between.
    if (!asyncLevelLoad) return;
    if (engine::Image* bar = LoadingFiller.get())
        bar->setFillAmount(std::clamp(asyncLevelLoad->progress(), 0.0f, 1.0f));
    else
        engine::log::info("Async not loaded!");
}

void LevelSelection::SelectLevel(int levelNo) {
    PlayClickSound();
    // Levels are counted from 1 on the buttons but from 0 in the store: SelectLevel(3) saves 2.
    if (engine::PrefStore* store = engine::PrefStore::current()) store->setInt("CurrentLevel", levelNo - 1);
    if (loading) return;
    startRoutine("Loading", Loading("GamePlay"));
}

void LevelSelection::BackToMenu() {
    PlayClickSound();
    // The same flag guards both ways out of this screen, so going back is refused while a level is
    // loading.
    if (loading) return;
    startRoutine("Loading", Loading("MainMenu"));
}

void LevelSelection::PlayClickSound() {
    if (engine::AudioSource* source = myAudio.get()) source->play();
}

engine::Routine LevelSelection::Loading(std::string LevelName) {
    loading = true;
    if (engine::Transform* panel = LoadingDailog.get()) panel->gameObject().setActive(true);
    asyncLevelLoad = world().scenes().loadSceneAsync(LevelName);
    // The local copy keeps this load alive across the wait, so its result can still be read
    // whatever the field holds by then.
    std::shared_ptr<engine::AsyncLoad> load = asyncLevelLoad;
    co_await engine::WaitForLoad(load);
    // Reached only when the load failed: the buttons come back instead of an endless panel.
    if (load->failed()) {
        loading = false;
        // Clearing the field stops fixedUpdate from drawing the progress of the failed load.
        asyncLevelLoad.reset();
        if (engine::Transform* panel = LoadingDailog.get()) panel->gameObject().setActive(false);
    }
}
