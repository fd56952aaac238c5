/*
 * Keeps one manager across scene loads and runs the dependency check, whose result crosses from
 * the worker thread through a mutex-guarded slot.
 */
#include "services/AnalyticsManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

void AnalyticsManager::onEnable() {
    // The kept manager passes this test when enabled again; only a different one turns back.
    if (kept_ && kept_.get() != this) return;
    kept_ = engine::refTo(this);
    world().dontDestroyOnLoad(gameObject());
}

void AnalyticsManager::start() {
    // Capturing this copy, not the component, keeps the slot alive until the handler is gone.
    std::shared_ptr<AppSlot> slot = app;
    engine::AnalyticsSdk::instance().checkAndFixDependenciesAsync([slot](engine::DependencyStatus status) {
        // On the SDK's worker thread.
        if (status == engine::DependencyStatus::Available) {
            std::lock_guard lock(slot->mutex);
            slot->handle = engine::AnalyticsSdk::instance().defaultInstance();
        } else {
            engine::log::error(std::string("Could not resolve all analytics dependencies: ") +
                               engine::dependencyStatusName(status));
        }
    });
}

bool AnalyticsManager::hasApp() const {
    std::lock_guard lock(app->mutex);
    return static_cast<bool>(app->handle);
}
