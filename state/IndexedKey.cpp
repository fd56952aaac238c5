/*
 * Joins prefix and index without a separator, so "A1" with 2 and "A" with 12 give the same key.
 */
#include "state/IndexedKey.h"

std::string indexedKey(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}
