/*
 * Turns the words of a script command into calls on the shared AnalyticsSdk. The check function
 * must have accepted the words first, since the run function reads them without testing their
 * number again. Successive expects walk forward through the sent events by means of a cursor kept
 * for the whole process.
 */
#include "platform/analytics/AnalyticsCommands.h"

#include <algorithm>

#include "platform/analytics/AnalyticsSdk.h"

namespace engine {
namespace {
size_t g_expectCursor = 0;  // events before it were matched by an earlier expect
}

bool checkAnalyticsCommand(const std::vector<std::string>& args, std::string& error) {
    if (args.size() == 2 && (args[0] == "log" || args[0] == "expect")) return true;
    if (args.size() == 1 && (args[0] == "flush" || args[0] == "wait")) return true;
    error = "usage: analytics log NAME | analytics expect NAME | analytics flush | analytics wait";
    return false;
}

bool runAnalyticsCommand(World&, const std::vector<std::string>& args, std::string& message) {
    AnalyticsSdk& sdk = AnalyticsSdk::instance();
    if (args[0] == "log") {
        sdk.logEvent(args[1]);
        return true;
    }
    if (args[0] == "flush") {
        sdk.flush();
        return true;
    }
    if (args[0] == "wait") {
        sdk.waitForChecks();
        return true;
    }
    // Only the latest events are remembered: start at the oldest one still known.
    const size_t from = std::max(g_expectCursor, sdk.sentCount() - sdk.sentEvents().size());
    const auto since = sdk.sentSince(from);
    auto it = std::find(since.begin(), since.end(), args[1]);
    if (it == since.end()) {
        message = "expected the analytics event \"" + args[1] + "\"";
        if (!since.empty()) {
            message += "; sent since the last check:";
            for (const auto& name : since) message += " \"" + name + "\"";
        } else {
            message += "; none was sent since the last check";
        }
        return false;
    }
    // The cursor moves just past the match: from 3 with a match at index 1 gives 5, so events
    // skipped on the way cannot satisfy a later expect. A failed expect leaves it where it was.
    g_expectCursor = from + static_cast<size_t>(it - since.begin()) + 1;
    return true;
}

}  // namespace engine
