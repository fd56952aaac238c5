// services/ApplovinAdsManager.h — the advertising wrapper: sets up the four advert formats,
// keeps an interstitial and a rewarded video loaded, and shows and hides adverts for the rest
// of the game.
//
// The rest of the game reaches it through ApplovinAdsManager::Instance, always tested first:
//   if (ApplovinAdsManager::Instance) ApplovinAdsManager::Instance->ShowIntersLovin();
// Without a wrapper in the run every advert request is skipped.
//
// A failed load of either full-screen format is asked for again after 2, 4, 8, 16, 32 and then
// 64 seconds of game time (held while paused); one counter serves both formats, so a load of
// either resets the wait for both.
//
// The medium rectangle belongs to the panel it was shown with: the HUD hides it when that
// panel closes, and the wrapper hides it whenever a scene goes. Full-screen adverts come at
// most once in fullscreenCapSeconds of play (the SDK's frequency cap, set at start).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {
class AdsSdk;
}

class ApplovinAdsManager : public engine::Component {
public:
    // The wrapper the game calls: the first one to wake. Absent once its object is gone.
    static inline engine::Ref<ApplovinAdsManager> Instance;

    int retryAttempt = 0;
    // Settings of the scene: the SDK key and the ad unit of each format.
    std::string LovinSdk;
    std::string LovinBanner;
    std::string LovinInters;
    std::string LovinReward;
    std::string MRECAds;
    // Seconds of play from one full-screen advert to the next.
    float fullscreenCapSeconds = 90.0f;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShowBannerLovin();
    void HideBannerLovin();
    void ShowIntersLovin();
    void ShowRewardLovin();
    void ShowEmersive();
    void HideEmersive();
    void LoadEmersive();
    void LoadInterstitial();
    void LoadRewardedAd();

    // The set-up steps of start, in the order start runs them.
    void InitialMaxlovin();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeMRecAds();

private:
    engine::AdsSdk& sdk() const;
    // A load failed: wait longer each time, then call `loadOperation` again.
    void retryLoad(std::string_view loadOperation);
};
REFLECT(ApplovinAdsManager, FIELD(retryAttempt), FIELD(LovinSdk), FIELD(LovinBanner), FIELD(LovinInters),
        FIELD(LovinReward), FIELD(MRECAds), FIELD(fullscreenCapSeconds), OPERATION(ShowBannerLovin), OPERATION(HideBannerLovin),
        OPERATION(ShowIntersLovin), OPERATION(ShowRewardLovin), OPERATION(ShowEmersive), OPERATION(HideEmersive),
        OPERATION(LoadEmersive), OPERATION(LoadInterstitial), OPERATION(LoadRewardedAd), OPERATION(InitialMaxlovin),
        OPERATION(InitializeBannerAds), OPERATION(InitializeInterstitialAds), OPERATION(InitializeRewardedAds),
        OPERATION(InitializeMRecAds))
