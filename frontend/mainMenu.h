// frontend/mainMenu.h — the menu hub: its home control opens the "LiveMenu" screen behind a
// loading bar; it also has the rate and more-games links and a coin top-up of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace engine {
class AsyncLoad;
}

class mainMenu : public engine::Component {
    REFLECTED(mainMenu);

public:
    static constexpr const char* kRateUsUrl = "https://play.google.com/store/apps/details?id=games.citydrive.live";
    static constexpr const char* kMoreGamesUrl = "https://play.google.com/store/apps/developer?id=City+Drive+Games";

    static inline engine::Ref<mainMenu> instance;

private:
    std::shared_ptr<engine::AsyncLoad> async;

public:
    engine::Ref<engine::Image> loadingBar;

    void awake() override;

    void Home();
    void RateUs();
    void MoreGames();
    engine::Routine LoadScene(std::string levelName);

private:
    // Reachable from scene wiring only.
    void GetCoins();
    bool loading = false;
};
REFLECT(mainMenu, FIELD(loadingBar), OPERATION(Home), OPERATION(RateUs), OPERATION(MoreGames), OPERATION(GetCoins),
        OPERATION(LoadScene))
