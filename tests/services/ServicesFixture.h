// A world with the service components registered, and a scene holding the advertising wrapper.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "services/ApplovinAdsManager.h"
#include "services/ServicesTypes.h"
#include "tests/platform/core/CoreFixture.h"

namespace services::test {

inline const char* kWrapperScene = R"([{"name": "Ads", "components": [{"type": "ApplovinAdsManager",
    "LovinSdk": "key-0001", "LovinBanner": "banner-0001", "LovinInters": "inters-0001",
    "LovinReward": "reward-0001", "MRECAds": "mrec-0001"}]}])";

class ServicesFixture : public engine::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        registerServicesTypes();
        writeScene("First", kWrapperScene);
        writeScene("Second", R"([{"name": "Other"}])");
        mark();
    }

    // Forgets the timeline so far: what follows is noted from here on.
    void mark() {
        timeline.clear();
        cursor_ = engine::log::capturedCount();
    }

    engine::AdsSdk& sdk() { return engine::AdsSdk::of(*world); }
    ApplovinAdsManager* wrapper() { return ApplovinAdsManager::Instance.get(); }

    // Loads the wrapper's scene with the network filling at `fill`.
    void loadWrapper(double fill = 1.0) {
        sdk().setFillRate(fill);
        ASSERT_TRUE(world->scenes().loadNow("First"));
    }

    // Runs frames and notes the game time of each log line as it appears.
    void run(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (const auto& line : engine::log::capturedSince(cursor_)) timeline.emplace_back(line.text, world->clock().gameTime);
            cursor_ = engine::log::capturedCount();
        }
    }
    // Game times of the log lines with exactly this text.
    std::vector<double> timesOf(const std::string& text) const {
        std::vector<double> out;
        for (const auto& [t, at] : timeline)
            if (t == text) out.push_back(at);
        return out;
    }
    // Lines logged since the mark.
    std::vector<std::string> linesSince(size_t mark) const {
        std::vector<std::string> out;
        for (const auto& l : engine::log::capturedSince(mark)) out.push_back(l.text);
        return out;
    }

    std::vector<std::pair<std::string, double>> timeline;

private:
    size_t cursor_ = 0;
};

}  // namespace services::test
