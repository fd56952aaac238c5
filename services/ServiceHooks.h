// services/ServiceHooks.h — puts the advertising and analytics services into the program:
// their command-line options, their script commands, their start-up and their shutdown.
//
//   --ad-fill RATE          share of advert loads the local network fills, 0..1 (default 1)
//   --analytics-fail STATUS the analytics start-up check ends with this failure (tests)
// Events are written to analytics.jsonl in the data directory.
#pragma once

#include <string>

#include "platform/app/Program.h"

// Adds to what the hooks do already (other facilities may have set them).
void installServiceHooks(engine::ProgramHooks& hooks);

// The options' checks; false with a message naming the option.
bool applyServiceOptions(const engine::Options& options, engine::World& world, std::string& error);
void shutDownServices(engine::World& world);
