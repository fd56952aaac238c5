// services/ServicesTypes.h — registers the service components with the engine's registry.
#pragma once

void registerServicesTypes();
