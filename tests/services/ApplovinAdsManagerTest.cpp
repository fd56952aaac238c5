// The advertising wrapper against the real world and the local network: its start-up, the
// shared retry chain, showing and closing adverts, pause, and the wake-up rules.
#include "services/ApplovinAdsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ServicesFixture.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"

namespace services::test {
namespace {

using engine::AdFormat;
constexpr double kFrame = 1.0 / 60.0;

class ApplovinAdsManagerTest : public ServicesFixture {
protected:
    // Every failed load of either format, in the order the wrapper heard them, with the game
    // time of the next load of that format: the retry delay actually used.
    struct Retry {
        std::string format;
        double failedAt;
        double reloadedAt;
    };
    void recordFailures() {
        sdk().interstitialEvents.loadFailed.add(this, [this](const std::string&, const engine::AdError&) {
            failures.push_back({"inters", world->clock().gameTime});
        });
        sdk().rewardedEvents.loadFailed.add(this, [this](const std::string&, const engine::AdError&) {
            failures.push_back({"reward", world->clock().gameTime});
        });
    }
    std::vector<Retry> retries() const {
        std::vector<Retry> out;
        for (const auto& [format, at] : failures) {
            const auto loads = timesOf(format == "inters" ? "Load Inters AppLovin" : "Load Reward AppLovin");
            auto next = std::find_if(loads.begin(), loads.end(), [at = at](double t) { return t > at; });
            if (next != loads.end()) out.push_back({format, at, *next});
        }
        return out;
    }
    std::vector<std::pair<std::string, double>> failures;
};

TEST_F(ApplovinAdsManagerTest, StartSetsUpTheFormatsInOrder) {
    loadWrapper();
    EXPECT_TRUE(lines().empty());  // start comes with the first frame
    const size_t before = engine::log::capturedCount();
    frames(1);
    EXPECT_EQ(linesSince(before), (std::vector<std::string>{"Initial Max AppLovin", "Initial Inters AppLovin",
                                                          "Load Inters AppLovin", "Initial Reward AppLovin",
                                                          "Load Reward AppLovin"}));
    // The first loads do not wait for initialisation to finish.
    EXPECT_FALSE(sdk().isInitialized());
    frames(10);
    EXPECT_TRUE(sdk().isInitialized());

    auto banner = sdk().view(AdFormat::Banner, "banner-0001");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->position, engine::AdViewPosition::TopCenter);
    EXPECT_EQ(banner->width, 250.0f);
    EXPECT_EQ(banner->extraParameters, (std::map<std::string, std::string>{{"adaptive_banner", "false"}}));
    EXPECT_FALSE(banner->visible);
    auto mrec = sdk().view(AdFormat::MRec, "mrec-0001");
    ASSERT_TRUE(mrec);
    EXPECT_EQ(mrec->position, engine::AdViewPosition::CenterLeft);
    EXPECT_FALSE(mrec->visible);

    run(1.0);
    EXPECT_TRUE(sdk().isInterstitialReady("inters-0001"));
    EXPECT_TRUE(sdk().isRewardedAdReady("reward-0001"));
    EXPECT_EQ(wrapper()->retryAttempt, 0);
}

TEST_F(ApplovinAdsManagerTest, ViewOperationsShowAndHide) {
    loadWrapper();
    run(1.0);
    struct Case {
        const char* operation;
        AdFormat format;
        const char* unit;
        bool visible;
    };
    const Case cases[] = {
        {"ShowBannerLovin", AdFormat::Banner, "banner-0001", true}, {"HideBannerLovin", AdFormat::Banner, "banner-0001", false},
        {"ShowEmersive", AdFormat::MRec, "mrec-0001", true},       {"HideEmersive", AdFormat::MRec, "mrec-0001", false},
    };
    for (const auto& c : cases) {
        const size_t before = engine::log::capturedCount();
        wrapper()->gameObject().sendMessage(c.operation);
        EXPECT_EQ(sdk().view(c.format, c.unit)->visible, c.visible) << c.operation;
        const auto said = linesSince(before);
        if (std::string(c.operation) == "ShowEmersive") {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], "This");
            EXPECT_EQ(engine::log::capturedSince(before)[0].level, engine::log::Level::Error);
        } else {
            EXPECT_TRUE(said.empty()) << c.operation << ": " << said.front();
        }
    }
    // LoadEmersive asks the network again.
    sdk().setFillRate(0.0);
    int failed = 0;
    sdk().mrecEvents.loadFailed.add(this, [&failed](const std::string&, const engine::AdError&) { ++failed; });
    wrapper()->LoadEmersive();
    run(0.6);
    EXPECT_EQ(failed, 1);
}

// The banner is sized in the HUD's reference units: beside a HUD canvas laid out like the
// level scene's (its health bar 80 units down from the top centre, 26 high), the banner keeps
// its proportions to the HUD and stays clear of the bar on every screen.
TEST_F(ApplovinAdsManagerTest, BannerScalesWithTheHudAndStaysClearOfTheHealthBar) {
    engine::registerUiTypes();
    writeScene("Hud", std::string("[") + R"({"name": "HUD", "components": [{"type": "Canvas",
        "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
        "children": [{"name": "HealthBar", "components": [{"type": "RectLayout", "anchorMin": [0.5, 0],
        "anchorMax": [0.5, 0], "anchoredPosition": [0, 80], "sizeDelta": [420, 26]},
        {"type": "Image", "color": "#E53935"}]}]},)" + std::string(kWrapperScene).substr(1));
    ASSERT_TRUE(world->scenes().loadNow("Hud"));
    run(1.0);
    wrapper()->ShowBannerLovin();
    frames(1);
    const auto banner = sdk().view(AdFormat::Banner, "banner-0001");
    ASSERT_TRUE(banner && banner->loaded && banner->visible);
    engine::GameObject* bar = world->find("HUD/HealthBar");
    ASSERT_NE(bar, nullptr);
    struct Case {
        int width, height;
        float pixelsPerUnit;
    };
    const Case cases[] = {{1280, 720, 1.0f}, {2400, 1080, 1.5f}, {1200, 540, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(engine::Screen::setSize(c.width, c.height));
        world->find("HUD")->getComponent<engine::Canvas>()->layoutNow();
        const engine::ScreenRect health = bar->getComponent<engine::Image>()->screenRect();
        const engine::AdRect ad =
            engine::AdsSdk::screenRect(*banner, static_cast<float>(c.width), static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(ad.width, 250.0f * c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(ad.height, 50.0f * c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(health.height(), 26.0f * c.pixelsPerUnit);  // the HUD's own scale
        EXPECT_FLOAT_EQ(ad.x + ad.width / 2, (health.min.x + health.max.x) / 2);
        EXPECT_FLOAT_EQ(ad.y, 0.0f);
        // Clear of the bar by the same 17 units on every screen.
        EXPECT_NEAR(health.min.y - (ad.y + ad.height), 17.0f * c.pixelsPerUnit, 1e-3f);
    }
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

TEST_F(ApplovinAdsManagerTest, RetriesWaitLongerEachTimeUpTo64Seconds) {
    recordFailures();
    loadWrapper(0.0);
    run(400.0);
    // Both formats fail together; with one counter the waits run in turn across them.
    const auto r = retries();
    ASSERT_GE(r.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(r[i].reloadedAt - r[i].failedAt, expected[i], kFrame + 1e-6)
            << "retry " << i + 1 << " (" << r[i].format << ")";
    EXPECT_EQ(r[0].format, "inters");
    EXPECT_EQ(r[1].format, "reward");
    // Every failure counted once.
    EXPECT_EQ(wrapper()->retryAttempt, static_cast<int>(failures.size()));
}

TEST_F(ApplovinAdsManagerTest, InterstitialsAloneFollowTheChainAfterARewardedLoad) {
    recordFailures();
    sdk().setFillRate("reward-0001", 1.0);
    loadWrapper(0.0);
    run(300.0);
    // The rewarded video loads in the frame of the first interstitial failure and resets the
    // count, so the chain starts again from the second failure on.
    auto r = retries();
    ASSERT_GE(r.size(), 8u);
    for (const auto& x : r) EXPECT_EQ(x.format, "inters");
    EXPECT_NEAR(r[0].reloadedAt - r[0].failedAt, 2.0, kFrame + 1e-6);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(r[i + 1].reloadedAt - r[i + 1].failedAt, expected[i], kFrame + 1e-6) << "failure " << i + 2;
}

TEST_F(ApplovinAdsManagerTest, RewardedLoadResetsTheCountForInterstitials) {
    recordFailures();
    sdk().setFillRate("reward-0001", 1.0);
    loadWrapper(0.0);
    // Three interstitial failures after the rewarded video is ready.
    while (failures.size() < 4) run(0.1);
    ASSERT_EQ(wrapper()->retryAttempt, 3);
    ASSERT_TRUE(sdk().isRewardedAdReady("reward-0001"));

    // Watch the video; closing it loads the next one, and that load resets the count.
    wrapper()->ShowRewardLovin();
    run(engine::AdsSdk::kRewardedSeconds + 0.1);
    ASSERT_TRUE(sdk().pressClose());
    const size_t before = failures.size();
    while (!sdk().isRewardedAdReady("reward-0001")) run(0.1);
    EXPECT_EQ(wrapper()->retryAttempt, 0);
    ASSERT_EQ(failures.size(), before) << "an interstitial failed meanwhile; the test's timing is off";

    // The next interstitial failure waits 2 seconds again.
    while (failures.size() == before) run(0.1);
    EXPECT_EQ(wrapper()->retryAttempt, 1);
    run(3.0);
    const auto r = retries();
    ASSERT_GT(r.size(), before);
    EXPECT_NEAR(r[before].reloadedAt - r[before].failedAt, 2.0, kFrame + 1e-6);
}

TEST_F(ApplovinAdsManagerTest, ShowRewardWithNothingLoadedOnlyLogs) {
    loadWrapper(0.0);
    frames(1);
    int displayFailed = 0;
    sdk().rewardedEvents.displayFailed.add(this, [&](const std::string&, const engine::AdError&, const engine::AdInfo&) {
        ++displayFailed;
    });
    const size_t before = engine::log::capturedCount();
    wrapper()->ShowRewardLovin();
    frames(1);
    EXPECT_EQ(linesSince(before), std::vector<std::string>{"Show Reward AppLovin"});
    EXPECT_FALSE(sdk().fullscreen());
    EXPECT_EQ(displayFailed, 0);  // the network was not even asked
}

TEST_F(ApplovinAdsManagerTest, ClosedInterstitialIsReplacedByANewLoad) {
    loadWrapper();
    run(1.0);
    const size_t before = engine::log::capturedCount();
    wrapper()->ShowIntersLovin();
    EXPECT_EQ(linesSince(before), std::vector<std::string>{"Show Inters AppLovin"});
    frames(1);
    ASSERT_TRUE(sdk().fullscreen());
    EXPECT_EQ(sdk().fullscreen()->format, AdFormat::Interstitial);
    EXPECT_FALSE(sdk().isInterstitialReady("inters-0001"));

    mark();
    run(engine::AdsSdk::kInterstitialCloseSeconds + 0.1);
    EXPECT_TRUE(timesOf("Load Inters AppLovin").empty());  // nothing asked while it is shown
    ASSERT_TRUE(sdk().pressClose());
    run(0.1);
    EXPECT_EQ(timesOf("Load Inters AppLovin").size(), 1u);
    run(0.6);
    EXPECT_TRUE(sdk().isInterstitialReady("inters-0001"));
}

TEST_F(ApplovinAdsManagerTest, PausedGameHoldsTheRetryDelays) {
    loadWrapper(0.0);
    run(1.0);  // both first loads failed: retries pending after 2 and 4 seconds
    ASSERT_EQ(wrapper()->retryAttempt, 2);
    mark();
    engine::Time::setTimeScale(0.0f);
    run(30.0);
    EXPECT_TRUE(timesOf("Load Inters AppLovin").empty());
    EXPECT_TRUE(timesOf("Load Reward AppLovin").empty());
    engine::Time::setTimeScale(1.0f);
    run(2.0);
    EXPECT_EQ(timesOf("Load Inters AppLovin").size(), 1u);
    EXPECT_TRUE(timesOf("Load Reward AppLovin").empty());
}

TEST_F(ApplovinAdsManagerTest, FirstWrapperIsTheInstanceAndOnlyItSurvivesLoads) {
    EXPECT_FALSE(ApplovinAdsManager::Instance);
    loadWrapper();
    frames(1);
    ApplovinAdsManager* first = wrapper();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject(), world->find("Ads"));
    const size_t handlers = sdk().rewardedEvents.loaded.size();

    writeScene("Second", R"([{"name": "Ads2", "components": [{"type": "ApplovinAdsManager", "LovinInters": "inters-0002"}]}])");
    ASSERT_TRUE(world->scenes().loadNow("Second"));
    frames(1);
    EXPECT_EQ(wrapper(), first);  // a later wrapper does not replace it
    ASSERT_NE(world->find("Ads"), nullptr);
    ASSERT_NE(world->find("Ads2"), nullptr);
    EXPECT_EQ(world->survivors().size(), 1u);
    const auto said = lines();
    EXPECT_EQ(std::count(said.begin(), said.end(), "Initial Max AppLovin"), 2);  // both started

    // Going to another scene keeps the first only, and none of the later one's handlers;
    // destroying the first leaves no Instance.
    writeScene("Third", R"([])");
    ASSERT_TRUE(world->scenes().loadNow("Third"));
    frames(1);
    EXPECT_EQ(wrapper(), first);
    EXPECT_EQ(world->find("Ads2"), nullptr);
    EXPECT_EQ(sdk().rewardedEvents.loaded.size(), handlers);
    world->destroy(first->gameObject());
    EXPECT_FALSE(ApplovinAdsManager::Instance);
}

TEST_F(ApplovinAdsManagerTest, DestroyedWrapperHearsNothingMore) {
    loadWrapper(0.0);
    frames(1);
    world->destroy(wrapper()->gameObject());
    mark();
    run(10.0);  // the failures arrive with no wrapper to hear them
    EXPECT_TRUE(timesOf("Load Inters AppLovin").empty());
    EXPECT_EQ(sdk().interstitialEvents.loadFailed.size(), 0u);
}

TEST_F(ApplovinAdsManagerTest, NeitherKeyNorIdsReachTheLog) {
    loadWrapper();
    run(1.0);
    for (const char* op : {"ShowBannerLovin", "ShowEmersive", "ShowIntersLovin", "HideBannerLovin", "ShowRewardLovin"})
        wrapper()->gameObject().sendMessage(op);
    run(4.0);
    sdk().pressClose();
    run(1.0);
    for (const auto& line : lines()) EXPECT_EQ(line.find("0001"), std::string::npos) << line;
}

}  // namespace
}  // namespace services::test
