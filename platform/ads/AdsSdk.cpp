/*
 * Plays the part of an advertising network inside the program: units load after a delay, are
 * filled or refused by a draw, and are shown as views or as one full-screen advert at a time. Each
 * unit is found by format and id and carries its own load state, while showing_ marks the unit
 * that holds the screen. The frame hook's tick completes initialisation and loads, retries views
 * and counts impressions. Results are queued with post and delivered at the end of tick, so a
 * caller gets control back before its handlers hear the outcome. Loads run on the world's
 * gameTime; full-screen timing runs on its unscaledTime.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/store/PrefStore.h"

namespace engine {

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::MRec: return "mrec";
    }
    // Reached only by a value outside the enum; the result can still be printed.
    return "advert";
}

namespace {

// World → its SDK. The world's frame hook owns the SDK, so an entry goes stale (expires) with
// its world, and a later world at the same address gets a fresh SDK.
std::map<const World*, std::weak_ptr<AdsSdk>>& registry() {
    // Built at the first call. The weak pointers keep the map from holding an SDK alive after its
    // world's hook is gone.
    static std::map<const World*, std::weak_ptr<AdsSdk>> r;
    return r;
}

// Divides the formats into two families: views stay on the screen, retry by themselves and earn by
// being visible, while the others are shown once, on request, and must be loaded again.
bool isView(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::MRec; }

// Invented but plausible per-impression revenues of the local network.
double revenueOf(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return 0.0004;
        case AdFormat::MRec: return 0.0008;
        case AdFormat::Interstitial: return 0.006;
        case AdFormat::Rewarded: return 0.012;
    }
    return 0.0;
}

}  // namespace

AdsSdk::AdsSdk(World& world) : world_(world) {
    // Decided once, at construction. Without a current store the player does not count as new, so
    // the quiet period does not apply.
    const PrefStore* store = PrefStore::current();
    newPlayer_ = store && store->startedEmpty();
}

// Returns the world's SDK and makes it at the first request. Use find where asking must not create
// one.
AdsSdk& AdsSdk::of(World& world) {
    auto& r = registry();
    if (auto it = r.find(&world); it != r.end()) {
        if (auto sdk = it->second.lock()) return *sdk;
    }
    // Clears the entries of worlds that are gone before the new one goes in.
    std::erase_if(r, [](const auto& entry) { return entry.second.expired(); });
    auto sdk = std::make_shared<AdsSdk>(world);
    r[&world] = sdk;
    // The lambda's copy of the shared pointer is what keeps the SDK alive after this function
    // returns; the reference handed out is valid as long as the world keeps the hook.
    world.addFrameHook(FramePhase::AfterUpdate, [sdk] { sdk->tick(); });
    return *sdk;
}

AdsSdk* AdsSdk::find(const World& world) {
    auto& r = registry();
    auto it = r.find(&world);
    if (it == r.end()) return nullptr;
    return it->second.lock().get();  // the world's hook keeps it alive
}

// Clock for initialisation, load and retry times.
double AdsSdk::gameTime() const { return world_.clock().gameTime; }
// Clock for how long a full-screen advert has been up, for the interval between two and for the
// new player's quiet time.
double AdsSdk::realTime() const { return world_.clock().unscaledTime; }

void AdsSdk::post(std::function<void()> notification) {
    // The lock covers only the push. Notifications run in the order they were posted, when tick
    // empties the queue.
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(notification));
}

// ---- settings ---------------------------------------------------------------------------------

void AdsSdk::setFillRate(double rate) { fillRate_ = std::clamp(rate, 0.0, 1.0); }

void AdsSdk::setFillRate(const std::string& adUnitId, double rate) {
    // Replaces the general rate for this id. The key is the id alone, so units of different
    // formats with the same id share the value.
    unitFillRates_[adUnitId] = std::clamp(rate, 0.0, 1.0);
}

// A negative value becomes 0, which switches the cap off, since no elapsed time is below 0.
void AdsSdk::setFullscreenInterval(double seconds) { fullscreenInterval_ = std::max(0.0, seconds); }
void AdsSdk::setNewPlayerQuiet(double seconds) { newPlayerQuiet_ = std::max(0.0, seconds); }

// Says why a full-screen advert may not be shown now; an empty text means it may. The interval
// runs from the moment the last advert appeared, not from its close: with an interval of 90 and an
// advert shown at 100, a request at 189 is capped and one at 190 passes.
std::string AdsSdk::fullscreenCapped() const {
    const double now = realTime();
    if (newPlayer_ && now < newPlayerQuiet_) return "a new player's first minute of play";
    // The flag keeps the initial value of lastFullscreenAt_ from capping the very first advert.
    if (anyFullscreenShown_ && now - lastFullscreenAt_ < fullscreenInterval_) return "one full-screen advert per interval";
    return {};
}

// ---- SDK ------------------------------------------------------------------------------------

void AdsSdk::setSdkKey(const std::string& key) {
    sdkKey_ = key;
    if (key.empty()) log::warnOnce("ads.empty-key", "ads: the SDK key is empty");
}

void AdsSdk::initializeSdk() {
    // Later calls do not push the due time back; tick completes the initialisation.
    if (initStarted_) return;
    initStarted_ = true;
    initDue_ = gameTime() + kInitSeconds;
}

// ---- units ----------------------------------------------------------------------------------

AdsSdk::Unit& AdsSdk::unit(AdFormat format, const std::string& adUnitId) {
    // Finds the unit or creates it, so this never fails. Units are held by pointer: their
    // addresses stay the same when the list grows, which showing_ depends on.
    for (auto& u : units_)
        if (u->format == format && u->adUnitId == adUnitId) return *u;
    auto u = std::make_unique<Unit>();
    u->format = format;
    u->adUnitId = adUnitId;
    // Numbers run per format from 1 and are counted before the unit is added: with two banners and
    // one interstitial in the list, the next interstitial becomes number 2.
    u->number = 1 + static_cast<int>(std::count_if(units_.begin(), units_.end(),
                                                   [&](const auto& other) { return other->format == format; }));
    units_.push_back(std::move(u));
    return *units_.back();
}

// Lookup for const questions: an unknown id gives null and leaves no unit behind.
const AdsSdk::Unit* AdsSdk::findUnit(AdFormat format, const std::string& adUnitId) const {
    for (const auto& u : units_)
        if (u->format == format && u->adUnitId == adUnitId) return u.get();
    return nullptr;
}

AdInfo AdsSdk::infoOf(const Unit& u) const {
    AdInfo info;
    info.adUnitId = u.adUnitId;
    info.format = u.format;
    info.revenue = revenueOf(u.format);
    // Only the unit on the screen has a placement, so this must be called while showing_ and
    // placement_ are still set.
    if (showing_ == &u) info.placement = placement_;
    return info;
}

void AdsSdk::startLoad(Unit& u) {
    if (u.loading) return;  // one load at a time per ad unit; the pending one answers
    // A loaded view passes this test and may load again; its loaded flag stays set while the new
    // request is pending.
    if (!isView(u.format) && u.loaded) return;  // already holding a ready advert
    if (showing_ == &u) return;                 // shown now: loads again once closed
    // Negative means that no retry is planned; a load that starts now replaces a waiting one.
    u.retryAt = -1.0;
    u.loading = true;
    u.loadDue = gameTime() + kLoadSeconds;
    // Orders loads that come due at the same time by their request.
    u.loadSequence = ++loadSequence_;
    // One draw per request, whatever the rate, so that the sequence depends only on the order
    // of requests.
    const float draw = random_.value();
    auto it = unitFillRates_.find(u.adUnitId);
    const double rate = it != unitFillRates_.end() ? it->second : fillRate_;
    // The outcome is fixed at the request, so a later change of rate does not touch pending loads.
    // The ends do not depend on the draw: 1 fills and 0 refuses. In between, a rate of 0.25 fills
    // on a draw of 0.2 and not on 0.3.
    u.fill = rate >= 1.0 || (rate > 0.0 && draw < rate);
}

// Settles a due load and posts loaded or loadFailed. The tests are in order of precedence: a
// missing start of the SDK hides an empty id, which hides an unfilled draw. A failure leaves
// u.loaded as it was, so a view that was refreshing keeps its earlier advert.
void AdsSdk::finishLoad(Unit& u) {
    u.loading = false;
    AdError error;
    // Asks whether initialisation has started, not whether it is done: a load that comes due in
    // between can still be filled.
    if (!initStarted_) {
        error = {AdErrorCode::kNotInitialized, "the SDK is not initialised"};
    } else if (u.adUnitId.empty()) {
        error = {AdErrorCode::kInvalidAdUnit, "no ad unit id"};
    } else if (!u.fill) {
        error = {AdErrorCode::kNoFill, "no fill"};
    }
    // The notification runs later, so it captures copies and not the unit.
    const std::string id = u.adUnitId;
    const AdFormat format = u.format;
    if (error.code != 0) {
        // Full-screen units get no retry time; they wait until the game asks for a load again.
        if (isView(format)) u.retryAt = gameTime() + kViewRetrySeconds;
        if (isView(format)) {
            post([this, format, id, error] { viewEvents(format).loadFailed.fire(id, error); });
        } else {
            post([this, format, id, error] { fullscreenEvents(format).loadFailed.fire(id, error); });
        }
        return;
    }
    u.loaded = true;
    // Each fill of a view can earn one impression of its own.
    u.impressionSent = false;
    const AdInfo info = infoOf(u);
    if (isView(format)) {
        post([this, format, id, info] { viewEvents(format).loaded.fire(id, info); });
    } else {
        post([this, format, id, info] { fullscreenEvents(format).loaded.fire(id, info); });
    }
}

// ---- views ----------------------------------------------------------------------------------

void AdsSdk::createView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
    // The unit may exist already because it was shown or hidden before its creation; its visible
    // flag is kept, and created tells the two states apart.
    Unit& u = unit(format, adUnitId);
    if (u.created) {
        log::warn(std::string("ads: a ") + adFormatName(format) + " was created twice; the first stays");
        return;
    }
    u.created = true;
    u.position = position;
    // Sizes are in reference units; screenRect scales them to pixels.
    u.width = format == AdFormat::Banner ? kDefaultBannerWidth : kMRecWidth;
    u.height = format == AdFormat::Banner ? kBannerHeight : kMRecHeight;
    startLoad(u);
}

AdsSdk::Unit* AdsSdk::createdView(AdFormat format, const std::string& adUnitId, const char* what) {
    for (auto& u : units_)
        if (u->format == format && u->adUnitId == adUnitId && u->created) return u.get();
    // The key holds the format and the operation, so each combination warns once and not at every
    // call.
    log::warnOnce(std::string("ads.uncreated.") + adFormatName(format) + "." + what,
                  std::string("ads: ") + what + " of a " + adFormatName(format) + " that was not created");
    return nullptr;
}

void AdsSdk::createBanner(const std::string& adUnitId, AdViewPosition position) {
    createView(AdFormat::Banner, adUnitId, position);
}

void AdsSdk::setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
    if (Unit* u = createdView(AdFormat::Banner, adUnitId, "extra parameter")) u->extraParameters[key] = value;
}

void AdsSdk::setBannerWidth(const std::string& adUnitId, float width) {
    if (Unit* u = createdView(AdFormat::Banner, adUnitId, "width")) {
        // Zero and negative widths leave the present width in place.
        if (width > 0.0f) u->width = width;
    }
}

// Shown or hidden before it is created (a menu asking in its own start, before the wrapper's):
// the view takes that state when it is created.
void AdsSdk::showBanner(const std::string& adUnitId) { unit(AdFormat::Banner, adUnitId).visible = true; }

void AdsSdk::hideBanner(const std::string& adUnitId) { unit(AdFormat::Banner, adUnitId).visible = false; }

void AdsSdk::createMRec(const std::string& adUnitId, AdViewPosition position) {
    createView(AdFormat::MRec, adUnitId, position);
}

void AdsSdk::loadMRec(const std::string& adUnitId) {
    if (Unit* u = createdView(AdFormat::MRec, adUnitId, "load")) startLoad(*u);
}

void AdsSdk::showMRec(const std::string& adUnitId) { unit(AdFormat::MRec, adUnitId).visible = true; }

void AdsSdk::hideMRec(const std::string& adUnitId) { unit(AdFormat::MRec, adUnitId).visible = false; }

// ---- full-screen adverts ----------------------------------------------------------------------

void AdsSdk::loadInterstitial(const std::string& adUnitId) { startLoad(unit(AdFormat::Interstitial, adUnitId)); }

// Ready means loaded and not on the screen. The frequency cap is not asked here, so showing a
// ready advert can still end in displayFailed.
bool AdsSdk::isInterstitialReady(const std::string& adUnitId) const {
    const Unit* u = findUnit(AdFormat::Interstitial, adUnitId);
    return u && u->loaded && showing_ != u;
}

void AdsSdk::showInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    showFullscreen(AdFormat::Interstitial, adUnitId, placement);
}

void AdsSdk::loadRewardedAd(const std::string& adUnitId) { startLoad(unit(AdFormat::Rewarded, adUnitId)); }

bool AdsSdk::isRewardedAdReady(const std::string& adUnitId) const {
    const Unit* u = findUnit(AdFormat::Rewarded, adUnitId);
    return u && u->loaded && showing_ != u;
}

void AdsSdk::showRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    showFullscreen(AdFormat::Rewarded, adUnitId, placement);
}

// Ends in exactly one of two posts: displayFailed with the reason, or displayed followed by
// revenuePaid. The cap is tested last, and a refusal leaves the advert loaded, so a capped one can
// be shown later without a new load.
void AdsSdk::showFullscreen(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    Unit& u = unit(format, adUnitId);
    AdError error;
    if (showing_) {
        error = {AdErrorCode::kAlreadyShowing, "another full-screen advert is showing"};
    } else if (!u.loaded) {
        error = {AdErrorCode::kNotReady, "no advert is ready"};
    } else if (std::string why = fullscreenCapped(); !why.empty()) {
        error = {AdErrorCode::kFrequencyCapped, "frequency capped: " + why};
    }
    if (error.code != 0) {
        const AdInfo info = infoOf(u);
        post([this, format, id = adUnitId, error, info] { fullscreenEvents(format).displayFailed.fire(id, error, info); });
        return;
    }
    u.loaded = false;  // an advert is shown once
    showing_ = &u;
    shownAt_ = realTime();
    anyFullscreenShown_ = true;
    // The interval to the next advert starts here; closing does not move it.
    lastFullscreenAt_ = shownAt_;
    placement_ = placement;
    // Built after showing_ and placement_ are set, so that it carries the placement.
    const AdInfo info = infoOf(u);
    // One entry for both events: revenuePaid follows displayed with no other notification between
    // them.
    post([this, format, id = adUnitId, info] {
        fullscreenEvents(format).displayed.fire(id, info);
        fullscreenEvents(format).revenuePaid.fire(id, info);
    });
}

// A rewarded advert cannot be closed before its full time is over, which is why closeFullscreen
// grants the reward without asking how long it was up.
double AdsSdk::closeDelayOf(AdFormat format) const {
    return format == AdFormat::Rewarded ? kRewardedSeconds : kInterstitialCloseSeconds;
}

std::optional<AdsSdk::Fullscreen> AdsSdk::fullscreen() const {
    if (!showing_) return std::nullopt;
    Fullscreen f;
    f.format = showing_->format;
    f.number = showing_->number;
    f.adUnitId = showing_->adUnitId;
    f.placement = placement_;
    f.secondsShown = realTime() - shownAt_;
    // The small tolerance keeps rounding in the clock from delaying the control by a frame when
    // the time is exactly reached.
    f.closeControlShown = f.secondsShown + 1e-9 >= closeDelayOf(showing_->format);
    return f;
}

// Top right corner, with size and margin scaled by the screen height alone: at twice the reference
// height both double. A height of 0 or less counts as scale 1.
AdRect AdsSdk::closeControlRect(float screenWidth, float screenHeight) {
    const float scale = screenHeight > 0.0f ? screenHeight / kReferenceHeight : 1.0f;
    const float size = kCloseControlSize * scale;
    const float margin = kCloseControlMargin * scale;
    return {screenWidth - margin - size, margin, size, size};
}

// The one way to close, for the script command as for the back key. False changes nothing, and the
// reason is written only if the caller passed a string.
bool AdsSdk::pressClose(std::string* why) {
    auto f = fullscreen();
    if (!f) {
        if (why) *why = "no full-screen advert is shown";
        return false;
    }
    if (!f->closeControlShown) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the close control is not shown yet (it appears after %.0f s)",
                      closeDelayOf(f->format));
        if (why) *why = buf;
        return false;
    }
    closeFullscreen();
    return true;
}

// Needs a shown advert; pressClose has made sure of it.
void AdsSdk::closeFullscreen() {
    Unit& u = *showing_;
    // Taken before showing_ and placement_ are cleared, or the placement would be lost to the
    // handlers.
    const AdInfo info = infoOf(u);
    const AdFormat format = u.format;
    const std::string id = u.adUnitId;
    // Cleared before the handlers run: one that answers "hidden" with a load of the same unit
    // would otherwise be turned away by startLoad.
    showing_ = nullptr;
    placement_.clear();
    post([this, format, id, info] {
        // A rewarded video closed at its end was watched: the reward comes before "hidden".
        if (format == AdFormat::Rewarded) rewardedEvents.rewardReceived.fire(id, AdReward{"reward", 1}, info);
        fullscreenEvents(format).hidden.fire(id, info);
    });
}

// Simulates a tap and returns whether it counted: a view must be created, loaded and visible, and
// a full-screen unit must be the one on the screen.
bool AdsSdk::click(AdFormat format, const std::string& adUnitId) {
    const Unit* u = findUnit(format, adUnitId);
    if (!u) return false;
    const AdInfo info = infoOf(*u);
    if (isView(format)) {
        if (!u->created || !u->loaded || !u->visible) return false;
        post([this, format, id = adUnitId, info] { viewEvents(format).clicked.fire(id, info); });
    } else {
        if (showing_ != u) return false;
        post([this, format, id = adUnitId, info] { fullscreenEvents(format).clicked.fire(id, info); });
    }
    return true;
}

// ---- handlers -------------------------------------------------------------------------------

void AdsSdk::removeHandlers(const void* owner) {
    // The events are listed by hand, so a new one must be added here too, or its handlers would
    // outlast their owner. Notifications already queued are harmless to the owner: they look up
    // the handlers only when they fire.
    sdkInitialized.remove(owner);
    for (AdViewEvents* e : {&bannerEvents, &mrecEvents}) {
        e->loaded.remove(owner);
        e->loadFailed.remove(owner);
        e->clicked.remove(owner);
        e->revenuePaid.remove(owner);
        e->expanded.remove(owner);
        e->collapsed.remove(owner);
    }
    for (FullscreenAdEvents* e : {&interstitialEvents, &rewardedEvents}) {
        e->loaded.remove(owner);
        e->loadFailed.remove(owner);
        e->displayed.remove(owner);
        e->displayFailed.remove(owner);
        e->clicked.remove(owner);
        e->hidden.remove(owner);
        e->revenuePaid.remove(owner);
        e->rewardReceived.remove(owner);
    }
}

// ---- screen ---------------------------------------------------------------------------------

std::vector<AdsSdk::View> AdsSdk::views() const {
    std::vector<View> out;
    for (const auto& u : units_) {
        // A unit that was only shown or hidden before its creation has no place or size yet.
        if (!isView(u->format) || !u->created) continue;
        View v;
        v.format = u->format;
        v.number = u->number;
        v.adUnitId = u->adUnitId;
        v.position = u->position;
        v.width = u->width;
        v.height = u->height;
        v.loaded = u->loaded;
        v.visible = u->visible;
        v.extraParameters = u->extraParameters;
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<AdsSdk::View> AdsSdk::view(AdFormat format, const std::string& adUnitId) const {
    // The temporary list lives until the loop ends, and the match is returned as a copy.
    for (auto& v : views())
        if (v.format == format && v.adUnitId == adUnitId) return v;
    return std::nullopt;
}

AdRect AdsSdk::placeRect(AdViewPosition position, float width, float height, float screenWidth, float screenHeight) {
    // The first switch picks the column, the second the row. A 320 by 50 view at BottomCenter on a
    // 1920 by 1080 screen gets x = (1920 - 320) * 0.5 = 800 and y = 1080 - 50 = 1030.
    float x = 0.0f, y = 0.0f;
    switch (position) {
        case AdViewPosition::TopLeft:
        case AdViewPosition::CenterLeft:
        case AdViewPosition::BottomLeft: x = 0.0f; break;
        case AdViewPosition::TopCenter:
        case AdViewPosition::Centered:
        case AdViewPosition::BottomCenter: x = (screenWidth - width) * 0.5f; break;
        case AdViewPosition::TopRight:
        case AdViewPosition::CenterRight:
        case AdViewPosition::BottomRight: x = screenWidth - width; break;
    }
    switch (position) {
        case AdViewPosition::TopLeft:
        case AdViewPosition::TopCenter:
        case AdViewPosition::TopRight: y = 0.0f; break;
        case AdViewPosition::CenterLeft:
        case AdViewPosition::Centered:
        case AdViewPosition::CenterRight: y = (screenHeight - height) * 0.5f; break;
        case AdViewPosition::BottomLeft:
        case AdViewPosition::BottomCenter:
        case AdViewPosition::BottomRight: y = screenHeight - height; break;
    }
    return {x, y, width, height};
}

float AdsSdk::unitScale(float /*screenWidth*/, float screenHeight) {
    return screenHeight > 0.0f ? screenHeight / kReferenceHeight : 1.0f;
}

AdRect AdsSdk::screenRect(const View& view, float screenWidth, float screenHeight) {
    const float scale = unitScale(screenWidth, screenHeight);
    // Scaled before it is placed, so that centred and right or bottom views line up with the real
    // screen edges.
    return placeRect(view.position, view.width * scale, view.height * scale, screenWidth, screenHeight);
}

// One line for the SDK, one for the general fill rate, then one per unit. Units are named by
// format and number, which keeps their ids out of the log.
std::vector<std::string> AdsSdk::statusLines() const {
    std::vector<std::string> out;
    out.push_back(std::string("ads sdk: ") + (initialized_ ? "initialised" : initStarted_ ? "initialising" : "not initialised"));
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", fillRate_);
    out.push_back(std::string("ads fill rate: ") + rate);
    for (const auto& u : units_) {
        std::string s = std::string("ads ") + adFormatName(u->format) + " " + std::to_string(u->number) + ": ";
        if (isView(u->format)) {
            if (!u->created) continue;
            s += u->loaded ? "loaded" : u->loading ? "loading" : "not loaded";
            s += u->visible ? ", shown" : ", hidden";
            // Where it sits on the present screen, in pixels.
            View v;
            // screenRect reads only the position and size, so the rest of the view stays at its
            // defaults.
            v.position = u->position;
            v.width = u->width;
            v.height = u->height;
            const AdRect r = screenRect(v, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
            char where[96];
            std::snprintf(where, sizeof where, ", %gx%g at %g,%g", r.width, r.height, r.x, r.y);
            s += where;
        } else if (showing_ == u.get()) {
            // showing_ is set in this branch, so fullscreen() holds a value.
            s += fullscreen()->closeControlShown ? "showing, close control shown" : "showing";
        } else {
            // A loaded advert that the cap would refuse at this moment is reported as "ready,
            // capped".
            s += u->loaded ? (fullscreenCapped().empty() ? "ready" : "ready, capped") : u->loading ? "loading" : "not loaded";
        }
        out.push_back(std::move(s));
    }
    return out;
}

// ---- frame ----------------------------------------------------------------------------------

void AdsSdk::sendImpressions() {
    for (auto& u : units_) {
        // A hidden view keeps its impression until it is shown; after that, hiding and showing it
        // again earns nothing until the next fill.
        if (!isView(u->format) || !u->created || !u->loaded || !u->visible || u->impressionSent) continue;
        u->impressionSent = true;
        const AdInfo info = infoOf(*u);
        post([this, format = u->format, id = u->adUnitId, info] { viewEvents(format).revenuePaid.fire(id, info); });
    }
}

// The order of the steps decides the order in which handlers hear of them: initialisation,
// finished loads, impressions, then a close by the back key.
void AdsSdk::tick() {
    // The tolerance lets a step whose due time equals the present time, but for rounding, happen
    // in this frame.
    const double now = gameTime() + 1e-9;
    if (initStarted_ && !initialized_ && initDue_ <= now) {
        initialized_ = true;
        post([this] { sdkInitialized.fire(AdSdkConfiguration{true}); });
    }
    // Loads that are due, in the order of their due time, then of request.
    std::vector<Unit*> due;
    // Collected first and settled afterwards, because the list of units is in order of creation,
    // not of due time.
    for (auto& u : units_)
        if (u->loading && u->loadDue <= now) due.push_back(u.get());
    std::sort(due.begin(), due.end(), [](const Unit* a, const Unit* b) {
        return a->loadDue != b->loadDue ? a->loadDue < b->loadDue : a->loadSequence < b->loadSequence;
    });
    for (Unit* u : due) finishLoad(*u);
    // Views try again by themselves after an unfilled load.
    for (auto& u : units_)
        if (isView(u->format) && u->created && !u->loading && !u->loaded && u->retryAt >= 0.0 && u->retryAt <= now)
            startLoad(*u);
    // After the loads, so that a visible view filled in this frame earns at once, with revenuePaid
    // queued behind its loaded.
    sendImpressions();
    // The back key closes a full-screen advert once its close control is up, like the control.
    if (showing_ && Input::getKeyDown(Key::Escape)) pressClose();

    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex_);
        // The queue is emptied under the lock and run without it: a handler may call the SDK and
        // post again. What it posts goes into the fresh queue and waits for the next tick, so
        // handlers that keep asking for loads cannot hold up the frame.
        batch.swap(queue_);
    }
    for (auto& notify : batch) notify();
}

}  // namespace engine
