// traffic/TrafficTypes.h — registers the traffic components (AIVehicle) by their scene names.
#pragma once

void registerTrafficTypes();
