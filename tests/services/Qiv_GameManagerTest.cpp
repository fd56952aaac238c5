// The facade forwards to the wrapper when there is one and does nothing otherwise.
#include "services/Qiv_GameManager.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"

namespace services::test {
namespace {

using Facade = ServicesFixture;

TEST_F(Facade, IsMadeOnceOnFirstUse) { EXPECT_EQ(&Qiv_GameManager::Instance(), &Qiv_GameManager::Instance()); }

TEST_F(Facade, WithoutAWrapperRequestsAreSkipped) {
    // Replaces the fixture's First scene, which would have brought a wrapper with it.
    writeScene("First", R"([{"name": "Menu"}])");
    ASSERT_TRUE(world->scenes().loadNow("First"));
    frames(1);
    ASSERT_FALSE(ApplovinAdsManager::Instance);
    Qiv_GameManager::Instance().showInterstitial();
    Qiv_GameManager::Instance().HideBanner();
    frames(1);
    EXPECT_TRUE(lines().empty());
    // Asked through find, which can answer null; the fixture's sdk() returns a reference and so
    // could not show that the network is absent.
    EXPECT_EQ(engine::AdsSdk::find(*world), nullptr);  // the network was never reached
}

TEST_F(Facade, ForwardsToTheWrapper) {
    loadWrapper();
    // Sixty frames are one second of game time, enough for the first interstitial to load; without
    // it there would be nothing to show below.
    frames(60);
    wrapper()->ShowBannerLovin();
    ASSERT_TRUE(sdk().view(engine::AdFormat::Banner, "banner-0001")->visible);

    Qiv_GameManager::Instance().HideBanner();
    EXPECT_FALSE(sdk().view(engine::AdFormat::Banner, "banner-0001")->visible);

    const size_t before = engine::log::capturedCount();
    Qiv_GameManager::Instance().showInterstitial();
    EXPECT_EQ(linesSince(before), std::vector<std::string>{"Show Inters AppLovin"});
    frames(1);
    ASSERT_TRUE(sdk().fullscreen());
    EXPECT_EQ(sdk().fullscreen()->format, engine::AdFormat::Interstitial);
}

TEST_F(Facade, StopsForwardingOnceTheWrapperIsGone) {
    loadWrapper();
    frames(60);
    // An interstitial has had time to load by now, so the silence below comes from the missing
    // wrapper and not from a missing advert.
    world->destroy(wrapper()->gameObject());
    const size_t before = engine::log::capturedCount();
    Qiv_GameManager::Instance().showInterstitial();
    frames(1);
    EXPECT_TRUE(linesSince(before).empty());
    EXPECT_FALSE(sdk().fullscreen());
}

}  // namespace
}  // namespace services::test
