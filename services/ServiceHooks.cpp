/*
 * Connects the advert and analytics services to the program's hooks. installServiceHooks registers
 * options and script commands and wraps the start and shutdown hooks already present. Before the
 * first scene the wrapped hook calls applyServiceOptions, which checks the options, then
 * configures the advert SDK of that world and opens the process-wide analytics SDK. At shutdown
 * the analytics SDK is closed.
 */
#include "services/ServiceHooks.h"

#include <chrono>
#include <filesystem>

#include "platform/ads/AdsCommands.h"
#include "platform/ads/AdsSdk.h"
#include "platform/analytics/AnalyticsCommands.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

// Returns null when the option is absent. Otherwise the pointer refers into options.extra, so it
// is valid only while that stays unchanged. Given "--ad-fill 0.2 --ad-fill 0.5" it yields "0.5".
const std::string* optionValue(const engine::Options& options, const std::string& name) {
    const std::string* found = nullptr;
    for (const auto& [key, value] : options.extra)
        if (key == name) found = &value;  // the last one given counts
    return found;
}

}  // namespace

// Both options are checked before either service is touched, so a false return leaves the services
// as they were.
bool applyServiceOptions(const engine::Options& options, engine::World& world, std::string& error) {
    double fill = 1.0;
    if (const std::string* text = optionValue(options, "--ad-fill")) {
        if (!engine::parseFillRate(*text, fill)) {
            error = "option --ad-fill needs a number from 0 to 1, got '" + *text + "'";
            return false;
        }
    }
    std::optional<engine::DependencyStatus> failure;
    if (const std::string* text = optionValue(options, "--analytics-fail")) {
        failure = engine::parseDependencyStatus(*text);
        // Available is a valid status but no failure, so it is refused just like text that does
        // not parse.
        if (!failure || *failure == engine::DependencyStatus::Available) {
            error = "option --analytics-fail needs a failure status (one of " +
                    std::string(engine::dependencyStatusNames()) + " but Available), got '" + *text + "'";
            return false;
        }
    }

    // The advert network's fills follow the run's seed, apart from the game's own random
    // sequence, so adverts do not change what the game draws.
    engine::AdsSdk& ads = engine::AdsSdk::of(world);
    ads.setFillRate(fill);
    // The test is for presence, so a given seed of 0 is used as it is. Without one, headless runs
    // use 1 and repeat the same fills, while other runs take the clock and vary.
    ads.seed(options.seed ? *options.seed
                          : options.headless ? 1ull
                                             : static_cast<unsigned long long>(
                                                   std::chrono::steady_clock::now().time_since_epoch().count()));

    engine::AnalyticsSdk& analytics = engine::AnalyticsSdk::instance();
    // Passed on even when empty, which is the case of a run without --analytics-fail.
    analytics.forceStatus(failure);
    std::string why;
    // A file that cannot be opened is logged but does not stop the program: the function still
    // returns true.
    if (!analytics.open(std::filesystem::path(options.dataDir) / "analytics.jsonl", why))
        engine::log::error("analytics: events are not saved: " + why);
    engine::AnalyticsSdk::flushOnSceneChange(world);
    return true;
}

void shutDownServices(engine::World&) { engine::AnalyticsSdk::instance().close(); }

void installServiceHooks(engine::ProgramHooks& hooks) {
    hooks.extraOptions.push_back({"--ad-fill", true, "share of advert loads that are filled, 0..1 (default 1)"});
    // The help column is as wide as this option with its value: the space keeps them apart.
    hooks.extraOptions.push_back(
        {"--analytics-fail", true, " the analytics start-up check fails with this status (tests)"});

    // Script lines are checked when the script loads, before the first scene: add them now.
    engine::ScriptPlayer::addCommand("ads", {engine::checkAdsCommand, engine::runAdsCommand});
    engine::ScriptPlayer::addCommand("analytics", {engine::checkAnalyticsCommand, engine::runAnalyticsCommand});

    // Copied before the member is replaced. Calling hooks.beforeFirstScene from inside the new
    // function would make it call itself without end.
    auto before = hooks.beforeFirstScene;
    hooks.beforeFirstScene = [before](const engine::Options& options, engine::World& world, std::string& error) {
        // The earlier hook runs first; if it fails, its own error message stands and the service
        // options are not applied.
        if (before && !before(options, world, error)) return false;
        return applyServiceOptions(options, world, error);
    };
    auto shutdown = hooks.beforeShutdown;
    hooks.beforeShutdown = [shutdown](engine::World& world) {
        // Earlier shutdown work runs while analytics is still open, so events it logs come before
        // the close.
        if (shutdown) shutdown(world);
        shutDownServices(world);
    };
}
