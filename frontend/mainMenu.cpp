/*
 * Handles the hub's buttons. Home() starts the LoadScene() routine, which feeds the loading bar
 * once per frame; the loading flag, set there, makes further Home() presses do nothing meanwhile.
 * The coin top-up and the links work independently of it.
 */
#include "frontend/mainMenu.h"

#include <limits>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

void mainMenu::awake() { instance = engine::refTo(this); }

void mainMenu::Home() {
    if (loading) return;
    startRoutine("LoadScene", LoadScene("LiveMenu"));
}

engine::Routine mainMenu::LoadScene(std::string levelName) {
    loading = true;
    async = world().scenes().loadSceneAsync(levelName);
    // The routine's own share keeps this load alive across the frame waits, even if async is
    // reassigned.
    std::shared_ptr<engine::AsyncLoad> load = async;
    while (!load->isDone()) {
        if (engine::Image* bar = loadingBar.get()) {
            std::ostringstream line;
            line << "the progress " << load->progress();
            engine::log::info(line.str());
            bar->setFillAmount(load->progress());
        }
        co_await engine::WaitForFrame();
    }
    // Still here only when the load failed: Home may try again.
    loading = false;
}

void mainMenu::GetCoins() {
    engine::PrefStore* store = engine::PrefStore::current();
    if (!store) return;
    // Saturates instead of overflowing: 500 becomes 1500, but 2147483000 becomes 2147483647.
    const int currency = store->getInt("Currency", 0);
    store->setInt("Currency", currency > std::numeric_limits<int>::max() - 1000 ? std::numeric_limits<int>::max()
                                                                                 : currency + 1000);
}

void mainMenu::RateUs() { engine::Application::openUrl(kRateUsUrl); }

void mainMenu::MoreGames() { engine::Application::openUrl(kMoreGamesUrl); }
