// platform/ads/AdsSdk.h — the advertising network as the game sees it, served by a local
// stand-in network: no network traffic, adverts are filled on this machine.
//
// One per world: AdsSdk::of(world) makes it on first use and it lives as long as the world
// (across scene loads). Four formats:
//   banner, medium rectangle  views at a fixed screen position; created for an ad unit, they
//                             load by themselves (and try again after kViewRetrySeconds when
//                             a load is not filled); shown and hidden by the game, also
//                             before they are created (they then start that way).
//   interstitial, rewarded    loaded on request, asked whether ready, shown over the whole
//                             screen until the player presses the close control, which
//                             appears after a few seconds (a rewarded video plays to its end
//                             first). Closing sends "hidden"; the advert is used up.
// A load completes kLoadSeconds of game time after the request (held while the game is
// paused) and is filled or not by the fill rate, drawn from the network's own seeded random
// sequence, so that a run with the same seed and the same requests repeats exactly.
// Full-screen adverts are capped, as advert services do: at most one in any
// fullscreenInterval seconds of play (90 by default), and none in the first kNewPlayerQuietSeconds
// of a new player's first session (the saved progress was empty when the program started).
// While capped a show is refused ("display failed", kFrequencyCapped) and the loaded advert is
// kept for later; being ready says only that one is loaded. Play time is the session's real (unscaled) time.
// The close control counts real (unscaled) time: a full-screen advert shown from the pause
// menu must still be closable while game time stands still.
// Notifications are queued and delivered on the main thread from the world's after-update
// hook, never from inside the call that caused them, so a handler may call the SDK again.
// The SDK key and the ad unit identifiers are settings of the game: never written to the log.
// Banner and medium rectangle sizes are in the HUD's reference units, like the widgets of a
// canvas made for a 1280×720 screen that follows the screen height (the canvas defaults): a
// 250-unit banner is 250 pixels on a 720-pixel-high screen and 375 on a 1080-pixel one, so it
// keeps its place beside the HUD on every screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Random.h"

namespace engine {

class World;

// The notifications of a banner or a medium rectangle.
struct AdViewEvents {
    AdEvent<std::string, AdInfo> loaded;
    AdEvent<std::string, AdError> loadFailed;
    AdEvent<std::string, AdInfo> clicked;
    AdEvent<std::string, AdInfo> revenuePaid;
    AdEvent<std::string, AdInfo> expanded;
    AdEvent<std::string, AdInfo> collapsed;
};

// The notifications of an interstitial or a rewarded video (the last two: rewarded only).
struct FullscreenAdEvents {
    AdEvent<std::string, AdInfo> loaded;
    AdEvent<std::string, AdError> loadFailed;
    AdEvent<std::string, AdInfo> displayed;
    AdEvent<std::string, AdError, AdInfo> displayFailed;
    AdEvent<std::string, AdInfo> clicked;
    AdEvent<std::string, AdInfo> hidden;
    AdEvent<std::string, AdInfo> revenuePaid;
    AdEvent<std::string, AdReward, AdInfo> rewardReceived;
};

class AdsSdk {
public:
    static constexpr double kLoadSeconds = 0.5;               // game time
    static constexpr double kInitSeconds = 0.1;               // game time
    static constexpr double kViewRetrySeconds = 10.0;         // game time
    static constexpr double kInterstitialCloseSeconds = 3.0;  // real time
    static constexpr double kRewardedSeconds = 5.0;           // real time
    static constexpr double kDefaultFullscreenInterval = 90.0;  // real time
    static constexpr double kNewPlayerQuietSeconds = 60.0;      // real time
    static constexpr float kReferenceHeight = 720.0f;  // screen height at one pixel per unit
    static constexpr float kBannerHeight = 50.0f;
    static constexpr float kDefaultBannerWidth = 320.0f;
    static constexpr float kMRecWidth = 300.0f;
    static constexpr float kMRecHeight = 250.0f;
    // In reference units (scaled by the screen's height like the banners): a thumb's 165 px
    // on a phone's 1080-pixel-high screen.
    static constexpr float kCloseControlSize = 110.0f;
    static constexpr float kCloseControlMargin = 16.0f;

    explicit AdsSdk(World& world);
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // The world's SDK, made (and hooked into the world's frame) on first use.
    static AdsSdk& of(World& world);
    // nullptr when the world has none yet.
    static AdsSdk* find(const World& world);

    // ---- the local network's settings ----
    // Share of loads that are filled, 0..1 (values outside are clamped).
    void setFillRate(double rate);
    double fillRate() const { return fillRate_; }
    // A fill rate for one ad unit, over the general one (tests, QA).
    void setFillRate(const std::string& adUnitId, double rate);
    void seed(uint64_t seed) { random_.seed(seed); }
    // Seconds of play from one full-screen advert to the next (0: no cap); negative is 0.
    void setFullscreenInterval(double seconds);
    double fullscreenInterval() const { return fullscreenInterval_; }
    // Seconds at the start of a new player's first session without full-screen adverts.
    void setNewPlayerQuiet(double seconds);
    // Why a full-screen advert may not be shown now; empty when it may.
    std::string fullscreenCapped() const;

    // ---- SDK ----
    void setSdkKey(const std::string& key);
    // Starts initialisation; `sdkInitialized` follows shortly. Loads may be asked for at once.
    void initializeSdk();
    bool isInitialized() const { return initialized_; }
    AdEvent<AdSdkConfiguration> sdkInitialized;

    // ---- banner ----
    void createBanner(const std::string& adUnitId, AdViewPosition position);
    void setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    void setBannerWidth(const std::string& adUnitId, float width);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    AdViewEvents bannerEvents;

    // ---- medium rectangle ----
    void createMRec(const std::string& adUnitId, AdViewPosition position);
    void loadMRec(const std::string& adUnitId);
    void showMRec(const std::string& adUnitId);
    void hideMRec(const std::string& adUnitId);
    AdViewEvents mrecEvents;

    // ---- interstitial ----
    void loadInterstitial(const std::string& adUnitId);
    bool isInterstitialReady(const std::string& adUnitId) const;
    void showInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {});
    FullscreenAdEvents interstitialEvents;

    // ---- rewarded video ----
    void loadRewardedAd(const std::string& adUnitId);
    bool isRewardedAdReady(const std::string& adUnitId) const;
    void showRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {});
    FullscreenAdEvents rewardedEvents;

    // Drops every handler added with this owner key (a component going away).
    void removeHandlers(const void* owner);

    // ---- what is on screen: the presenter draws it, scripts and tests read it ----
    struct View {
        AdFormat format = AdFormat::Banner;
        int number = 0;  // per format, in order of first use
        std::string adUnitId;
        AdViewPosition position = AdViewPosition::TopCenter;
        float width = 0.0f;
        float height = 0.0f;
        bool loaded = false;
        bool visible = false;  // asked to be shown; drawn once loaded
        std::map<std::string, std::string> extraParameters;
    };
    // Banners and medium rectangles in order of creation.
    std::vector<View> views() const;
    std::optional<View> view(AdFormat format, const std::string& adUnitId) const;
    // Where a view of that size sits on a screen of that size (all in pixels).
    static AdRect placeRect(AdViewPosition position, float width, float height, float screenWidth, float screenHeight);
    // Screen pixels per reference unit on a screen of that size.
    static float unitScale(float screenWidth, float screenHeight);
    // Where a view (sized in reference units) sits on a screen of that size, in pixels.
    static AdRect screenRect(const View& view, float screenWidth, float screenHeight);

    struct Fullscreen {
        AdFormat format = AdFormat::Interstitial;
        int number = 0;
        std::string adUnitId;
        std::string placement;
        double secondsShown = 0.0;  // real time
        bool closeControlShown = false;
    };
    // The full-screen advert covering the screen, if any.
    std::optional<Fullscreen> fullscreen() const;
    static AdRect closeControlRect(float screenWidth, float screenHeight);
    // The player presses the close control (also the Escape key). Refused, with the reason,
    // while no full-screen advert is shown or its close control has not appeared yet.
    bool pressClose(std::string* why = nullptr);
    // The player taps the shown full-screen advert or a shown view: "clicked".
    bool click(AdFormat format, const std::string& adUnitId);

    // One line per ad unit, without identifiers ("ads interstitial 1: ready").
    std::vector<std::string> statusLines() const;

    // The frame's work: finished initialisation and loads, the close control, then the
    // queued notifications. Called from the world's after-update hook.
    void tick();

private:
    struct Unit {
        AdFormat format = AdFormat::Banner;
        std::string adUnitId;
        int number = 0;
        bool created = false;  // views only
        bool loading = false;
        bool fill = false;
        double loadDue = 0.0;
        unsigned long long loadSequence = 0;
        bool loaded = false;
        double retryAt = -1.0;  // views: the next load by themselves
        bool visible = false;
        bool impressionSent = false;
        AdViewPosition position = AdViewPosition::TopCenter;
        float width = 0.0f;
        float height = 0.0f;
        std::map<std::string, std::string> extraParameters;
    };

    Unit& unit(AdFormat format, const std::string& adUnitId);
    const Unit* findUnit(AdFormat format, const std::string& adUnitId) const;
    void createView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
    Unit* createdView(AdFormat format, const std::string& adUnitId, const char* what);
    void startLoad(Unit& u);
    void finishLoad(Unit& u);
    void showFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void closeFullscreen();
    void sendImpressions();
    AdInfo infoOf(const Unit& u) const;
    double closeDelayOf(AdFormat format) const;
    AdViewEvents& viewEvents(AdFormat format) { return format == AdFormat::Banner ? bannerEvents : mrecEvents; }
    FullscreenAdEvents& fullscreenEvents(AdFormat format) {
        return format == AdFormat::Interstitial ? interstitialEvents : rewardedEvents;
    }
    double gameTime() const;
    double realTime() const;
    void post(std::function<void()> notification);

    World& world_;
    Random random_{1};
    double fillRate_ = 1.0;
    std::map<std::string, double> unitFillRates_;
    std::string sdkKey_;
    bool initStarted_ = false;
    bool initialized_ = false;
    double initDue_ = 0.0;
    std::vector<std::unique_ptr<Unit>> units_;  // in order of first use
    unsigned long long loadSequence_ = 0;
    Unit* showing_ = nullptr;
    double shownAt_ = 0.0;
    double fullscreenInterval_ = kDefaultFullscreenInterval;
    double newPlayerQuiet_ = kNewPlayerQuietSeconds;
    bool newPlayer_ = false;
    bool anyFullscreenShown_ = false;
    double lastFullscreenAt_ = 0.0;
    std::string placement_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
