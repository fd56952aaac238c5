// platform/ads/AdTypes.h — the values the advertising SDK hands to the game's handlers.
#pragma once

#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, MRec };
const char* adFormatName(AdFormat format);  // "banner", "interstitial", "rewarded", "mrec"

// Where a banner or medium rectangle sits on the screen.
enum class AdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

// A filled advert.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName = "Local";
    std::string placement;
    double revenue = 0.0;  // per impression, in dollars
};

struct AdError {
    int code = 0;
    std::string message;
};

// Error codes of the local network (the first follows the usual "no fill" convention).
namespace AdErrorCode {
constexpr int kNoFill = 204;
constexpr int kInvalidAdUnit = -5603;
constexpr int kNotInitialized = -5601;
constexpr int kNotReady = -24;
constexpr int kAlreadyShowing = -23;
constexpr int kFrequencyCapped = -25;
}  // namespace AdErrorCode

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdSdkConfiguration {
    bool initialized = false;
};

// A screen rectangle in pixels, from the top-left corner, y downwards (as Screen uses).
struct AdRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

}  // namespace engine
