// services/AnalyticsManager.h — starts the analytics service: survives scene loads and checks
// the service's dependencies once when its scene starts.
//
// The check completes on a worker thread. Its handler only keeps the application handle (or
// logs why the service is unavailable); nothing in the game waits for it or reads the handle,
// and events are sent either way.
#pragma once

#include <memory>
#include <mutex>

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AnalyticsManager : public engine::Component {
public:
    void onEnable() override;
    void start() override;

    // Whether the check has completed with the service available (tests).
    bool hasApp() const;

private:
    // The one that survives scene loads: the first enabled. A later one (its scene loaded
    // again) goes with its scene.
    static inline engine::Ref<AnalyticsManager> kept_;
    // The handle lives in a slot shared with the completion handler, so a handler finishing
    // on its worker thread after this component is gone writes nowhere harmful.
    struct AppSlot {
        mutable std::mutex mutex;
        engine::AnalyticsApp handle;
    };
    std::shared_ptr<AppSlot> app = std::make_shared<AppSlot>();
};
REFLECT(AnalyticsManager)
