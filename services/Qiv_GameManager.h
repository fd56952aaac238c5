// services/Qiv_GameManager.h — the small facade through which the level selection screen asks
// for adverts. Made on first use and kept for the rest of the run; each request goes to the
// advertising wrapper only when one exists.
#pragma once

#include <memory>

class Qiv_GameManager {
public:
    static Qiv_GameManager& Instance();

    void showInterstitial();
    void HideBanner();

private:
    Qiv_GameManager() = default;
    static inline std::unique_ptr<Qiv_GameManager> _instance;
};
