/*
 * Runs indexedKey over a table of prefixes and indexes and compares each result with the exact key
 * expected.
 */
#include "state/IndexedKey.h"

#include <gtest/gtest.h>

#include <climits>

TEST(IndexedKeyTest, PrefixIsFollowedByTheDecimalIndexWithNoSeparator) {
    struct Case {
        const char* prefix;
        int index;
        const char* key;
    };
    // INT_MIN has no positive counterpart in int, so code that negated it before writing the
    // digits would overflow.
    const Case cases[] = {
        {"NextButton", 3, "NextButton3"},
        {"NextButton", 12, "NextButton12"},
        {"SelectedLevel", 0, "SelectedLevel0"},
        {"SelectedLevel", -1, "SelectedLevel-1"},
        {"Car", INT_MIN, "Car-2147483648"},
        {"Car", INT_MAX, "Car2147483647"},
        {"", 7, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(indexedKey(c.prefix, c.index), c.key) << c.prefix << " " << c.index;
}
