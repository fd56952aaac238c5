// The local advert network against the real world: loads take game time and obey the fill
// rate, notifications arrive from the frame, full-screen adverts cover the screen until their
// close control is pressed, and views sit where the game put them.
#include "platform/ads/AdsSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"
#include "tests/platform/core/CoreFixture.h"

namespace engine::test {
namespace {

// Drives one local advert SDK by stepping world frames and checks what it reports through its
// events. Loads, shows and closes never notify from inside the call: a test makes the request,
// steps frames, then reads `heard`, which the handlers added in SetUp fill through note(). The SDK
// belongs to the world, so a test that replaces `world` leaves `sdk` pointing at a dead object and
// must go on with the instance it gets from AdsSdk::of. Load timing follows the game clock, while
// the interstitial's close control follows real time.
class AdsSdkTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        sdk = &AdsSdk::of(*world);
        sdk->setSdkKey("secret-sdk-key");
        // Loads need this call first: without it they fail with kNotInitialized, as
        // FailedLoadsSayWhy shows.
        sdk->initializeSdk();
        // Adverts one after another; the frequency cap has its own cases below.
        sdk->setFullscreenInterval(0.0);
        // Record every full-screen notification with the game time it arrived at.
        for (auto [events, format] : {std::pair{&sdk->interstitialEvents, "inters"}, {&sdk->rewardedEvents, "reward"}}) {
            // A string of its own for the handlers to copy. They outlive this loop, and a
            // structured binding such as `format` cannot be captured by a lambda before C++20.
            const std::string f = format;
            // The first argument is the owner key under which removeHandlers later finds the
            // handler.
            events->loaded.add(this, [this, f](const std::string& id, const AdInfo&) { note(f + " loaded " + id); });
            events->loadFailed.add(this, [this, f](const std::string& id, const AdError& e) {
                note(f + " failed " + id + " " + std::to_string(e.code));
            });
            events->displayed.add(this, [this, f](const std::string& id, const AdInfo&) { note(f + " displayed " + id); });
            // Refused shows carry their error code at the end of the line, so a test can tell "not
            // ready" from "already showing" by comparing text.
            events->displayFailed.add(this, [this, f](const std::string& id, const AdError& e, const AdInfo&) {
                note(f + " display failed " + id + " " + std::to_string(e.code));
            });
            events->hidden.add(this, [this, f](const std::string& id, const AdInfo&) { note(f + " hidden " + id); });
            events->rewardReceived.add(this, [this, f](const std::string& id, const AdReward&, const AdInfo&) {
                note(f + " reward " + id);
            });
        }
    }
    // Both lists grow together, so times[i] belongs to heard[i] only until a test clears `heard`
    // alone. A test that reads `times` must do so before any such clear.
    void note(const std::string& what) {
        heard.push_back(what);
        times.push_back(world->clock().gameTime);
    }
    // Frames until `seconds` of game time have passed (at scale 1).
    void run(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    AdsSdk* sdk = nullptr;
    // Lines in order of arrival: format, event, unit id and, for failures, the error code, as in
    // "inters loaded unit-a".
    std::vector<std::string> heard;
    std::vector<double> times;
};

TEST_F(AdsSdkTest, OneSdkPerWorldLivingAsLongAsTheWorld) {
    EXPECT_EQ(&AdsSdk::of(*world), sdk);
    EXPECT_EQ(AdsSdk::find(*world), sdk);
    // From here `sdk` dangles; the lines below ask for the SDK through the new world only.
    world.reset();
    world = std::make_unique<World>();
    world->scenes().setContentRoot(root);
    // find() only looks, so it can show that the new world has no SDK yet; of() creates one on
    // demand, which is why it comes second.
    EXPECT_EQ(AdsSdk::find(*world), nullptr);  // a new world, even at the old address
    EXPECT_NE(&AdsSdk::of(*world), nullptr);
}

TEST_F(AdsSdkTest, LoadCompletesAfterHalfASecondOfGameTimeAndIsHeardInAFrame) {
    sdk->loadInterstitial("unit-a");
    EXPECT_TRUE(heard.empty());  // never from inside the call
    EXPECT_FALSE(sdk->isInterstitialReady("unit-a"));
    run(0.4);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(sdk->isInterstitialReady("unit-a"));
    // 12 more frames after the 24 above make 0.6 s in all, past the half second a load takes.
    run(0.2);
    ASSERT_EQ(heard, std::vector<std::string>{"inters loaded unit-a"});
    // The time is compared with the load time directly, which works because the load was requested
    // before the test stepped any frame. The tolerance is one frame, since completion is noticed
    // only at a frame boundary.
    EXPECT_NEAR(times[0], AdsSdk::kLoadSeconds, 1.0 / 60.0 + 1e-9);
    EXPECT_TRUE(sdk->isInterstitialReady("unit-a"));
    EXPECT_FALSE(sdk->isRewardedAdReady("unit-a"));  // formats are apart
}

TEST_F(AdsSdkTest, FillRateDecidesEveryLoad) {
    struct Case {
        double rate;
        int minFilled, maxFilled;
    };
    // At rate 0.5 about 20 of 40 loads fill, with a standard deviation near 3.2. The bounds 5 and
    // 35 lie more than four deviations away, so chance alone will hardly break the test.
    for (const Case c : {Case{0.0, 0, 0}, Case{1.0, 40, 40}, Case{0.5, 5, 35}}) {
        sdk->setFillRate(c.rate);
        heard.clear();
        for (int i = 0; i < 40; ++i) {
            // The rate is part of the id ("unit-3-0.500000"), so no round meets a unit that an
            // earlier round left loaded.
            sdk->loadRewardedAd("unit-" + std::to_string(i) + "-" + std::to_string(c.rate));
        }
        run(0.6);
        const auto filled = std::count_if(heard.begin(), heard.end(), [](auto& h) { return h.find("loaded") != h.npos; });
        const auto failed = std::count_if(heard.begin(), heard.end(), [](auto& h) { return h.find("failed") != h.npos; });
        EXPECT_GE(filled, c.minFilled) << c.rate;
        EXPECT_LE(filled, c.maxFilled) << c.rate;
        // Each load must end in exactly one of the two events; a lost or doubled notification
        // breaks the sum even when the bounds above hold.
        EXPECT_EQ(filled + failed, 40) << c.rate;
    }
}

TEST_F(AdsSdkTest, TheSameSeedGivesTheSameFills) {
    // Each call builds a new world, so the random sequence starts from the seed and nothing
    // carries over from the previous run. The result has one character per load, '1' for filled
    // and '0' for failed, in order of arrival.
    auto outcomes = [this](uint64_t seed) {
        world.reset();
        world = std::make_unique<World>();
        world->scenes().setContentRoot(root);
        AdsSdk& s = AdsSdk::of(*world);
        s.seed(seed);
        s.setFillRate(0.5);
        s.initializeSdk();
        std::string seen;
        s.interstitialEvents.loaded.add(this, [&seen](const std::string&, const AdInfo&) { seen += '1'; });
        s.interstitialEvents.loadFailed.add(this, [&seen](const std::string&, const AdError&) { seen += '0'; });
        s.interstitialEvents.hidden.add(this, [](const std::string&, const AdInfo&) {});
        for (int i = 0; i < 30; ++i) s.loadInterstitial("unit-" + std::to_string(i));
        // 40 frames are about 0.67 s, enough for all the loads, which were requested together.
        frames(40);
        return seen;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(outcomes(7), first);
    EXPECT_NE(outcomes(8), first);
}

TEST_F(AdsSdkTest, FailedLoadsSayWhy) {
    // This overload sets the rate for a single unit; 0 makes the no-fill outcome certain.
    sdk->setFillRate("dry-unit", 0.0);
    sdk->loadInterstitial("dry-unit");
    sdk->loadInterstitial("");
    run(0.6);
    EXPECT_EQ(heard, (std::vector<std::string>{"inters failed dry-unit " + std::to_string(AdErrorCode::kNoFill),
                                               "inters failed  " + std::to_string(AdErrorCode::kInvalidAdUnit)}));

    // Before initialisation is even started, nothing loads.
    world.reset();
    world = std::make_unique<World>();
    world->scenes().setContentRoot(root);
    // initializeSdk is deliberately not called on this instance, and `sdk` no longer points at a
    // live one.
    AdsSdk& fresh = AdsSdk::of(*world);
    int code = 0;
    fresh.rewardedEvents.loadFailed.add(this, [&code](const std::string&, const AdError& e) { code = e.code; });
    fresh.loadRewardedAd("unit");
    frames(40);
    EXPECT_EQ(code, AdErrorCode::kNotInitialized);
}

TEST_F(AdsSdkTest, PausedGameHoldsLoads) {
    sdk->loadInterstitial("unit-a");
    // One frame of progress before the pause. With the 30 frames after it the load has 31, about
    // 0.517 s, so the result does not hang on landing exactly on half a second.
    frames(1);
    Time::setTimeScale(0.0f);
    // Five seconds of real time, ten times what the load needs, but no game time passes.
    frames(300);
    EXPECT_TRUE(heard.empty());
    Time::setTimeScale(1.0f);
    run(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"inters loaded unit-a"});
}

TEST_F(AdsSdkTest, InterstitialCoversTheScreenUntilItsCloseControlIsPressed) {
    sdk->loadInterstitial("unit-a");
    run(0.6);
    heard.clear();
    sdk->showInterstitial("unit-a", "pause");
    EXPECT_TRUE(heard.empty());
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"inters displayed unit-a"});
    ASSERT_TRUE(sdk->fullscreen());
    EXPECT_EQ(sdk->fullscreen()->format, AdFormat::Interstitial);
    EXPECT_EQ(sdk->fullscreen()->placement, "pause");
    EXPECT_FALSE(sdk->isInterstitialReady("unit-a"));  // used up

    // The close control appears after a few seconds of real time, also while paused.
    Time::setTimeScale(0.0f);
    std::string why;
    // A press that comes too early changes nothing and puts the reason in `why`; the advert stays
    // up.
    EXPECT_FALSE(sdk->pressClose(&why));
    EXPECT_NE(why.find("not shown yet"), std::string::npos) << why;
    EXPECT_FALSE(sdk->fullscreen()->closeControlShown);
    // The extra frame carries the count past the limit. The time scale is still 0 here, so only
    // real time can bring the control up.
    frames(static_cast<int>(AdsSdk::kInterstitialCloseSeconds * 60) + 1);
    EXPECT_TRUE(sdk->fullscreen()->closeControlShown);
    heard.clear();
    EXPECT_TRUE(sdk->pressClose(&why));
    EXPECT_FALSE(sdk->fullscreen());
    EXPECT_TRUE(heard.empty());
    // The hidden notice arrives although the game is paused: delivery needs a frame, not game
    // time.
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"inters hidden unit-a"});
    EXPECT_FALSE(sdk->pressClose(&why));
    EXPECT_EQ(why, "no full-screen advert is shown");
}

TEST_F(AdsSdkTest, RewardedVideoRewardsBeforeItIsHidden) {
    sdk->loadRewardedAd("unit-r");
    run(0.6);
    sdk->showRewardedAd("unit-r");
    frames(static_cast<int>(AdsSdk::kRewardedSeconds * 60) + 1);
    // Drops the loaded and displayed lines, leaving only what closing causes.
    heard.clear();
    ASSERT_TRUE(sdk->pressClose());
    frames(1);
    // Both events come in the same frame and their order matters: a game that resumes on "hidden"
    // must already have granted the reward. The first "reward" is the format's label, the second
    // the event.
    EXPECT_EQ(heard, (std::vector<std::string>{"reward reward unit-r", "reward hidden unit-r"}));
}

TEST_F(AdsSdkTest, BackKeyClosesOnceTheCloseControlIsUp) {
    sdk->loadInterstitial("unit-a");
    run(0.6);
    sdk->showInterstitial("unit-a");
    // A key press by hand: beginFrame publishes the key state, the world frame lets the SDK see
    // it, and the release is published too so that the next tap counts as a new press.
    auto tapEscape = [this] {
        Input::instance().setKey(Key::Escape, true);
        Input::instance().beginFrame();
        frames(1);
        Input::instance().setKey(Key::Escape, false);
        Input::instance().beginFrame();
    };
    tapEscape();
    EXPECT_TRUE(sdk->fullscreen());
    // The frame stepped inside the first tap comes on top of this wait, so the control is up by
    // the second tap.
    run(AdsSdk::kInterstitialCloseSeconds);
    tapEscape();
    EXPECT_FALSE(sdk->fullscreen());
}

TEST_F(AdsSdkTest, ShowingWhatIsNotThereFailsToDisplay) {
    sdk->showInterstitial("unit-a");
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"inters display failed unit-a " + std::to_string(AdErrorCode::kNotReady)});
    // The failed show above does not block the unit; it can be loaded and shown as usual.
    sdk->loadInterstitial("unit-a");
    sdk->loadRewardedAd("unit-r");
    run(0.6);
    heard.clear();
    sdk->showInterstitial("unit-a");
    sdk->showRewardedAd("unit-r");  // one full-screen advert at a time
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"inters displayed unit-a",
                                               "reward display failed unit-r " + std::to_string(AdErrorCode::kAlreadyShowing)}));
    EXPECT_TRUE(sdk->isRewardedAdReady("unit-r"));  // still there for later
}

// At most one full-screen advert in an interval of play, none in a new player's first minute;
// a refused show says why and keeps its advert for later.
TEST_F(AdsSdkTest, FullscreenAdvertsAreCappedByPlayTime) {
    struct Show {
        double at;  // seconds of play when it is asked for
        bool shown;
    };
    struct Case {
        const char* name;
        bool newPlayer;  // the saved progress was empty when the program started
        double interval;
        std::vector<Show> shows;
    };
    // Each show is requested 0.6 s after its `at`, once its load is done. For the returning
    // player, 79 s after the first show is still too soon and 94 s is enough. The new player is
    // refused at 59.6 s and served at 61.6 s; the interval then counts from that show, so 100.6 s
    // is refused again.
    const Case cases[] = {
        {"returning player", false, AdsSdk::kDefaultFullscreenInterval, {{1, true}, {30, false}, {80, false}, {95, true}}},
        {"new player", true, AdsSdk::kDefaultFullscreenInterval, {{1, false}, {59, false}, {61, true}, {100, false}}},
        {"no cap", false, 0.0, {{1, true}, {10, true}}},
    };
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ads-cap-store";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The temporary store is destroyed at the end of this statement, so the store opened next
        // finds a saved value and does not count as started empty.
        if (!c.newPlayer) PrefStore(dir / "prefs.db").setInt("Scores", 5);
        PrefStore store(dir / "prefs.db");
        ASSERT_EQ(store.startedEmpty(), c.newPlayer);
        // The store is current only while the world and its SDK are created, so whether the player
        // is new has to be settled there. It is cleared at once because `store` dies at the end of
        // each round.
        PrefStore::setCurrent(&store);
        world = std::make_unique<World>();  // the SDK of a new session
        AdsSdk& ads = AdsSdk::of(*world);
        PrefStore::setCurrent(nullptr);
        ads.initializeSdk();
        ads.setFullscreenInterval(c.interval);
        std::vector<int> failures;
        ads.interstitialEvents.displayFailed.add(
            this, [&](const std::string&, const AdError& e, const AdInfo&) { failures.push_back(e.code); });
        for (const Show& show : c.shows) {
            SCOPED_TRACE(show.at);
            // `at` counts from the start of the session, so only the time still missing is played.
            // The entries must rise, with room between them for loading and closing.
            frames(static_cast<int>((show.at - world->clock().unscaledTime) * 60.0));
            ads.loadInterstitial("unit-a");
            run(0.6);
            // With the advert known to be ready, the cap is the only reason left for a refusal.
            ASSERT_TRUE(ads.isInterstitialReady("unit-a"));
            failures.clear();
            ads.showInterstitial("unit-a");
            frames(1);
            EXPECT_EQ(ads.fullscreen().has_value(), show.shown);
            if (show.shown) {
                run(AdsSdk::kInterstitialCloseSeconds);
                EXPECT_TRUE(ads.pressClose());
            } else {
                EXPECT_EQ(failures, std::vector<int>{AdErrorCode::kFrequencyCapped});
                EXPECT_TRUE(ads.isInterstitialReady("unit-a")) << "the refused advert is kept";
            }
        }
        // The handler refers to `failures`, which ends with this round, while the world lives on
        // into the next.
        ads.removeHandlers(this);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdsSdkTest, HandlersMayCallTheSdkAndGoAwayWithTheirOwner) {
    // Only the address is used, as the owner key, so these handlers can be removed apart from
    // those added under `this`.
    int owner = 0;
    int loads = 0;
    // A handler that asks for the next advert when one closes, as the game does.
    sdk->interstitialEvents.hidden.add(&owner, [this](const std::string& id, const AdInfo&) { sdk->loadInterstitial(id); });
    sdk->interstitialEvents.loaded.add(&owner, [&loads](const std::string&, const AdInfo&) { ++loads; });
    sdk->loadInterstitial("unit-a");
    run(0.6);
    sdk->showInterstitial("unit-a");
    run(AdsSdk::kInterstitialCloseSeconds + 0.1);
    ASSERT_TRUE(sdk->pressClose());
    // One frame delivers "hidden", whose handler starts the next load; 0.7 s covers that and the
    // half second of loading.
    run(0.7);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(sdk->isInterstitialReady("unit-a"));

    sdk->removeHandlers(&owner);
    sdk->showInterstitial("unit-a");
    run(AdsSdk::kInterstitialCloseSeconds + 0.1);
    ASSERT_TRUE(sdk->pressClose());
    run(0.7);
    // The counting handler is gone as well, so this number could not rise anyway; the readiness
    // check below is what shows that nothing was reloaded.
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(sdk->isInterstitialReady("unit-a"));  // nobody asked again
}

TEST_F(AdsSdkTest, ViewsSitWhereTheyWereCreatedAndShowWhenAsked) {
    int revenue = 0;
    sdk->bannerEvents.revenuePaid.add(this, [&revenue](const std::string&, const AdInfo&) { ++revenue; });
    sdk->createBanner("unit-b", AdViewPosition::TopCenter);
    sdk->setBannerExtraParameter("unit-b", "adaptive_banner", "false");
    sdk->setBannerWidth("unit-b", 250.0f);
    sdk->createMRec("unit-m", AdViewPosition::CenterLeft);
    run(0.6);
    auto banner = sdk->view(AdFormat::Banner, "unit-b");
    auto mrec = sdk->view(AdFormat::MRec, "unit-m");
    ASSERT_TRUE(banner && mrec);
    EXPECT_TRUE(banner->loaded);
    EXPECT_FALSE(banner->visible);  // hidden until shown
    EXPECT_EQ(banner->extraParameters.at("adaptive_banner"), "false");
    // The banner is loaded but not yet shown, and loading alone earns nothing.
    EXPECT_EQ(revenue, 0);

    const AdRect b = AdsSdk::placeRect(banner->position, banner->width, banner->height, 1280, 720);
    // Centred: (1280 - 250) / 2 = 515.
    EXPECT_FLOAT_EQ(b.x, (1280 - 250) / 2.0f);
    EXPECT_FLOAT_EQ(b.y, 0.0f);
    EXPECT_FLOAT_EQ(b.width, 250.0f);
    EXPECT_FLOAT_EQ(b.height, AdsSdk::kBannerHeight);
    const AdRect m = AdsSdk::placeRect(mrec->position, mrec->width, mrec->height, 1280, 720);
    EXPECT_FLOAT_EQ(m.x, 0.0f);
    EXPECT_FLOAT_EQ(m.y, (720 - AdsSdk::kMRecHeight) / 2.0f);

    sdk->showBanner("unit-b");
    sdk->showMRec("unit-m");
    frames(2);
    EXPECT_TRUE(sdk->view(AdFormat::Banner, "unit-b")->visible);
    EXPECT_TRUE(sdk->view(AdFormat::MRec, "unit-m")->visible);
    EXPECT_EQ(revenue, 1);  // one impression per filled advert, however long it stays
    // Hiding and showing the same filled advert again must not count as a second impression.
    sdk->hideBanner("unit-b");
    sdk->showBanner("unit-b");
    frames(2);
    EXPECT_EQ(revenue, 1);
    sdk->hideMRec("unit-m");
    EXPECT_FALSE(sdk->view(AdFormat::MRec, "unit-m")->visible);
}

// Views are sized in the HUD's reference units: they grow and shrink with the screen height
// as the HUD's widgets do, and stay centred.
TEST_F(AdsSdkTest, ViewsScaleWithTheScreenLikeTheHud) {
    struct Case {
        float screenWidth, screenHeight;
        AdRect banner;  // 250 × 50 units at the top centre
        AdRect mrec;    // 300 × 250 units at the centre left
    };
    // The scale is the screen height over 720. At 2400 x 1080 it is 1.5: the banner becomes 375 x
    // 75 at x = (2400 - 375) / 2 = 1012.5, and the other view 450 x 375 at y = (1080 - 375) / 2 =
    // 352.5. At 540 high it is 0.75.
    const Case cases[] = {
        {1280, 720, {515, 0, 250, 50}, {0, 235, 300, 250}},
        {2400, 1080, {1012.5f, 0, 375, 75}, {0, 352.5f, 450, 375}},
        {1200, 540, {506.25f, 0, 187.5f, 37.5f}, {0, 176.25f, 225, 187.5f}},  // the phone preview
    };
    sdk->createBanner("unit-b", AdViewPosition::TopCenter);
    sdk->setBannerWidth("unit-b", 250.0f);
    sdk->createMRec("unit-m", AdViewPosition::CenterLeft);
    // No frame has been stepped, so place and size are known from creation, before anything has
    // loaded.
    const auto banner = sdk->view(AdFormat::Banner, "unit-b");
    const auto mrec = sdk->view(AdFormat::MRec, "unit-m");
    ASSERT_TRUE(banner && mrec);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        for (const auto& [view, want] : {std::pair{*banner, c.banner}, std::pair{*mrec, c.mrec}}) {
            const AdRect r = AdsSdk::screenRect(view, c.screenWidth, c.screenHeight);
            EXPECT_FLOAT_EQ(r.x, want.x);
            EXPECT_FLOAT_EQ(r.y, want.y);
            EXPECT_FLOAT_EQ(r.width, want.width);
            EXPECT_FLOAT_EQ(r.height, want.height);
        }
    }
}

TEST_F(AdsSdkTest, ViewShownBeforeItIsCreatedStartsShown) {
    // The request is remembered by unit id and applied when the banner is created. The second
    // view, never asked for, stays hidden.
    sdk->showBanner("unit-b");
    EXPECT_FALSE(sdk->view(AdFormat::Banner, "unit-b"));  // nothing on screen yet
    sdk->createBanner("unit-b", AdViewPosition::TopCenter);
    sdk->createMRec("unit-m", AdViewPosition::CenterLeft);
    run(0.6);
    EXPECT_TRUE(sdk->view(AdFormat::Banner, "unit-b")->visible);
    EXPECT_FALSE(sdk->view(AdFormat::MRec, "unit-m")->visible);
}

TEST_F(AdsSdkTest, UnfilledViewsTryAgainByThemselves) {
    sdk->setFillRate(0.0);
    int failed = 0, loaded = 0;
    sdk->bannerEvents.loadFailed.add(this, [&failed](const std::string&, const AdError&) { ++failed; });
    sdk->bannerEvents.loaded.add(this, [&loaded](const std::string&, const AdInfo&) { ++loaded; });
    sdk->createBanner("unit-b", AdViewPosition::TopCenter);
    run(0.6);
    EXPECT_EQ(failed, 1);
    sdk->setFillRate(1.0);
    // The retry wait plus 0.6 s for the load that follows it; nothing here asks for that load.
    run(AdsSdk::kViewRetrySeconds + 0.6);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(sdk->view(AdFormat::Banner, "unit-b")->loaded);
}

TEST_F(AdsSdkTest, PlacesCoverTheScreen) {
    struct Case {
        AdViewPosition position;
        float x, y;
    };
    // A 300 x 50 view on 1280 x 720 leaves 980 units across and 670 down; the centred places take
    // half of each, 490 and 335.
    const Case cases[] = {
        {AdViewPosition::TopLeft, 0, 0},        {AdViewPosition::TopCenter, 490, 0},   {AdViewPosition::TopRight, 980, 0},
        {AdViewPosition::CenterLeft, 0, 335},   {AdViewPosition::Centered, 490, 335},  {AdViewPosition::CenterRight, 980, 335},
        {AdViewPosition::BottomLeft, 0, 670},   {AdViewPosition::BottomCenter, 490, 670}, {AdViewPosition::BottomRight, 980, 670},
    };
    for (const auto& c : cases) {
        const AdRect r = AdsSdk::placeRect(c.position, 300, 50, 1280, 720);
        EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.position);
        EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.position);
    }
    const AdRect close = AdsSdk::closeControlRect(1280, 720);
    EXPECT_TRUE(close.contains(1280 - AdsSdk::kCloseControlMargin - 1, AdsSdk::kCloseControlMargin + 1));
    EXPECT_LE(close.x + close.width, 1280.0f);
    // On a phone's 2400 x 1080 screen the close control is thumb-sized, in the top right corner.
    const AdRect phone = AdsSdk::closeControlRect(2400, 1080);
    EXPECT_GE(phone.width, 165.0f);
    EXPECT_GE(phone.height, 165.0f);
    // The gap to the right edge equals the gap to the top: x + width + y is the full width only
    // when the two margins match.
    EXPECT_FLOAT_EQ(phone.x + phone.width + phone.y, 2400.0f);
}

TEST_F(AdsSdkTest, StatusNamesNoIdentifiersAndTheLogNoKey) {
    sdk->createBanner("banner-id-42", AdViewPosition::TopCenter);
    sdk->loadInterstitial("inters-id-42");
    sdk->loadRewardedAd("reward-id-42");
    run(0.6);
    sdk->showBanner("banner-id-42");
    sdk->showInterstitial("inters-id-42");
    frames(1);
    const auto status = sdk->statusLines();
    // Units appear as a format and a running number instead of their ids. The banner keeps its
    // default width, hence x = (1280 - 320) / 2 = 480.
    const std::vector<std::string> expected = {"ads sdk: initialised", "ads fill rate: 1",
                                               "ads banner 1: loaded, shown, 320x50 at 480,0",
                                               "ads interstitial 1: showing", "ads rewarded 1: ready"};
    EXPECT_EQ(status, expected);
    sdk->setBannerWidth("never-created", 10.0f);  // warns, without the id
    EXPECT_TRUE(logged("width of a banner that was not created"));
    for (const auto& line : lines()) {
        // The three ids share this ending, so one search covers them all.
        EXPECT_EQ(line.find("id-42"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-sdk-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("never-created"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace engine::test
