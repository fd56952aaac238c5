/*
 * Shows the consent dialog or skips it, then counts up a percentage and loads the menu. Both
 * paths, a stored acceptance and a pressed answer, go through No, which closes the dialog and
 * starts the LoadScene routine once. Only Yes stores the acceptance, so after a plain No the
 * dialog appears again at the next start.
 */
#include "frontend/ConsentScript.h"

#include "frontend/PercentCounter.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace {

constexpr float kCountPerSecond = 30.0f;

}  // namespace

void ConsentScript::start() {
    // The dialog is taken from the first child, so child order matters; without children the
    // reference stays empty and the dialog steps are skipped.
    dialog = engine::refTo(gameObject().childCount() > 0 ? gameObject().child(0) : nullptr);
    engine::PrefStore* store = engine::PrefStore::current();
    // The stored value reads the other way round from its name: 0 or no entry means not yet
    // accepted, 1 means accepted.
    if (store && store->getInt("IsFirstTime", 0) != 0) {
        No();
        return;
    }
    if (engine::GameObject* d = dialog.get()) d->setActive(true);
}

void ConsentScript::Yes() {
    if (engine::PrefStore* store = engine::PrefStore::current()) store->setInt("IsFirstTime", 1);
    No();
}

void ConsentScript::No() {
    if (engine::GameObject* d = dialog.get()) d->setActive(false);
    // A second press (a double tap lands on both answers' spot) must not start a second load.
    if (answered) return;
    answered = true;
    startRoutine("LoadScene", LoadScene("MainMenu"));
}

void ConsentScript::openPrivacyPolicy() { engine::Application::openUrl(PrivacyPolicyLink); }

void ConsentScript::openTermPolicy() { engine::Application::openUrl(TermConditionsLink); }

engine::Routine ConsentScript::LoadScene(std::string levelName) {
    // The loop ends only through stepPercentCounter raising currentDisplayScore; a target of 0
    // skips the counting.
    while (currentDisplayScore < targetScore) {
        stepPercentCounter(currentDisplayScore, targetScore, kCountPerSecond, field.get());
        co_await engine::WaitForFrame();
    }
    co_await engine::WaitForSeconds(waitTime);
    async = world().scenes().loadSceneAsync(levelName);
    currentDisplayScore = 0.0f;
}
