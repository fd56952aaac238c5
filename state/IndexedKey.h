// state/IndexedKey.h — preference keys that carry an index: the prefix followed at once by the
// index in decimal, minus sign for a negative one, no separator ("NextButton" + 3 → "NextButton3").
#pragma once

#include <string>
#include <string_view>

std::string indexedKey(std::string_view prefix, int index);
