#include "services/ApplovinAdsManager.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using engine::AdError;
using engine::AdInfo;
using engine::AdReward;

engine::AdsSdk& ApplovinAdsManager::sdk() const { return engine::AdsSdk::of(world()); }

void ApplovinAdsManager::awake() {
    // The wrapper the game calls lives to the end of the run. A later one (its scene loaded
    // again) runs its own start but goes with its scene, its handlers with it: kept, every
    // reload of free roam added one more for good, each answering every advert event.
    if (Instance) return;
    Instance = engine::refTo(this);
    world().dontDestroyOnLoad(gameObject());
}

void ApplovinAdsManager::start() {
    InitialMaxlovin();
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeMRecAds();
}

void ApplovinAdsManager::onDestroy() {
    // Uses find and tests its result, unlike sdk(), so tearing down a world that has no SDK does
    // nothing here.
    if (auto* ads = engine::AdsSdk::find(world())) ads->removeHandlers(this);
}

// ---- set-up ---------------------------------------------------------------------------------

void ApplovinAdsManager::InitialMaxlovin() {
    engine::log::info("Initial Max AppLovin");
    engine::AdsSdk& ads = sdk();
    ads.sdkInitialized.add(this, [](const engine::AdSdkConfiguration&) {});  // nothing waits for it
    ads.setSdkKey(LovinSdk);
    ads.setFullscreenInterval(fullscreenCapSeconds);
    ads.initializeSdk();
}

void ApplovinAdsManager::InitializeBannerAds() {
    engine::AdsSdk& ads = sdk();
    ads.createBanner(LovinBanner, engine::AdViewPosition::TopCenter);
    ads.setBannerExtraParameter(LovinBanner, "adaptive_banner", "false");
    ads.setBannerWidth(LovinBanner, 250.0f);
    // The banner stays hidden until ShowBannerLovin; its notifications need nothing.
    auto none = [](const std::string&, const AdInfo&) {};
    ads.bannerEvents.loaded.add(this, none);
    ads.bannerEvents.loadFailed.add(this, [](const std::string&, const AdError&) {});
    ads.bannerEvents.clicked.add(this, none);
    ads.bannerEvents.revenuePaid.add(this, none);
    ads.bannerEvents.expanded.add(this, none);
    ads.bannerEvents.collapsed.add(this, none);
}

void ApplovinAdsManager::InitializeInterstitialAds() {
    engine::log::info("Initial Inters AppLovin");
    engine::AdsSdk& ads = sdk();
    // The handlers hold this reference rather than a bare this and test it on each call, so one
    // that runs after the component is gone does nothing.
    auto self = engine::refTo(this);
    auto none = [](const std::string&, const AdInfo&) {};
    auto& events = ads.interstitialEvents;
    events.loaded.add(this, [self](const std::string&, const AdInfo&) {
        // A success ends the run of failures: the next failed load of either format waits 2
        // seconds again.
        if (self) self->retryAttempt = 0;
    });
    events.loadFailed.add(this, [self](const std::string&, const AdError&) {
        // The text must match the method's name exactly, since the call is made by name later and
        // the compiler cannot check it.
        if (self) self->retryLoad("LoadInterstitial");
    });
    events.displayed.add(this, none);
    events.clicked.add(this, none);
    // Closed or unable to show: have the next one ready for the next request.
    events.hidden.add(this, [self](const std::string&, const AdInfo&) {
        if (self) self->LoadInterstitial();
    });
    events.displayFailed.add(this, [self](const std::string&, const AdError&, const AdInfo&) {
        if (self) self->LoadInterstitial();
    });
    // The first load comes after the handlers are in place, so its success or failure cannot be
    // missed.
    LoadInterstitial();
}

// Same cycle as the interstitial, with its own ad unit and load operation but the same
// retryAttempt.
void ApplovinAdsManager::InitializeRewardedAds() {
    engine::log::info("Initial Reward AppLovin");
    engine::AdsSdk& ads = sdk();
    auto self = engine::refTo(this);
    auto none = [](const std::string&, const AdInfo&) {};
    auto& events = ads.rewardedEvents;
    events.loaded.add(this, [self](const std::string&, const AdInfo&) {
        if (self) self->retryAttempt = 0;
    });
    events.loadFailed.add(this, [self](const std::string&, const AdError&) {
        if (self) self->retryLoad("LoadRewardedAd");
    });
    events.displayed.add(this, none);
    events.clicked.add(this, none);
    events.revenuePaid.add(this, none);
    events.hidden.add(this, [self](const std::string&, const AdInfo&) {
        if (self) self->LoadRewardedAd();
    });
    events.displayFailed.add(this, [self](const std::string&, const AdError&, const AdInfo&) {
        if (self) self->LoadRewardedAd();
    });
    // The game grants its reward when it asks for the video, so the confirmation is not used.
    events.rewardReceived.add(this, [](const std::string&, const AdReward&, const AdInfo&) {});
    LoadRewardedAd();
}

void ApplovinAdsManager::InitializeMRecAds() {
    engine::AdsSdk& ads = sdk();
    ads.createMRec(MRECAds, engine::AdViewPosition::CenterLeft);
    auto none = [](const std::string&, const AdInfo&) {};
    ads.mrecEvents.loaded.add(this, none);
    ads.mrecEvents.loadFailed.add(this, [](const std::string&, const AdError&) {});
    ads.mrecEvents.clicked.add(this, none);
    ads.mrecEvents.revenuePaid.add(this, none);
    ads.mrecEvents.expanded.add(this, none);
    ads.mrecEvents.collapsed.add(this, none);
    // A medium rectangle never outlives the scene it was shown over.
    world().addSceneUnloadHook([self = engine::refTo(this)] {
        if (!self) return;
        if (engine::AdsSdk* ads = engine::AdsSdk::find(self->world())) ads->hideMRec(self->MRECAds);
    });
}

// ---- loads and retries ----------------------------------------------------------------------

void ApplovinAdsManager::LoadInterstitial() {
    engine::log::info("Load Inters AppLovin");
    sdk().loadInterstitial(LovinInters);
}

void ApplovinAdsManager::LoadRewardedAd() {
    engine::log::info("Load Reward AppLovin");
    sdk().loadRewardedAd(LovinReward);
}

// Counts the failure first, so the shortest wait is 2 seconds and not 1. With the counter at 0, a
// failed interstitial makes it 1 and waits 2 seconds; if the rewarded video then fails too, it
// becomes 2 and that load waits 4 seconds.
void ApplovinAdsManager::retryLoad(std::string_view loadOperation) {
    retryAttempt++;
    // Only the exponent is capped, not the counter: at the ninth failure in a row min(6, 9) is 6,
    // so the wait stays at 64 seconds.
    const double delay = std::pow(2.0, std::min(6, retryAttempt));
    invoke(loadOperation, static_cast<float>(delay));
}

// ---- showing --------------------------------------------------------------------------------

void ApplovinAdsManager::ShowBannerLovin() { sdk().showBanner(LovinBanner); }

void ApplovinAdsManager::HideBannerLovin() { sdk().hideBanner(LovinBanner); }

void ApplovinAdsManager::ShowIntersLovin() {
    engine::log::info("Show Inters AppLovin");
    // Nothing ready: the request is dropped; the retry chain is already at work.
    if (sdk().isInterstitialReady(LovinInters)) sdk().showInterstitial(LovinInters);
}

// Follows the rule of ShowIntersLovin: with no video loaded nothing is shown, and the caller gets
// no result that tells the two cases apart.
void ApplovinAdsManager::ShowRewardLovin() {
    engine::log::info("Show Reward AppLovin");
    if (sdk().isRewardedAdReady(LovinReward)) sdk().showRewardedAd(LovinReward);
}

void ApplovinAdsManager::ShowEmersive() {
    engine::log::error("This");
    sdk().showMRec(MRECAds);
}

void ApplovinAdsManager::HideEmersive() { sdk().hideMRec(MRECAds); }

void ApplovinAdsManager::LoadEmersive() { sdk().loadMRec(MRECAds); }
