/*
 * Adds both service components to the process's type registry; their headers carry the REFLECT
 * descriptions.
 */
#include "services/ServicesTypes.h"

#include "platform/core/TypeRegistry.h"
#include "services/AnalyticsManager.h"
#include "services/ApplovinAdsManager.h"

void registerServicesTypes() {
    auto& registry = engine::TypeRegistry::instance();
    registry.add<ApplovinAdsManager>();
    registry.add<AnalyticsManager>();
}
