#pragma once

#include <cstdint>
#include <string>

namespace goalvanta {

// The game writes every number as a whole number with its digits grouped in threes
// by the separator of the user's number settings ("1,234,567" in English,
// "1.234.567" in German; locale/Translate.h), and money as that number followed by
// a blank and "$" ("300,000 $"), or as the language writes an amount.
std::string FormatNumber(std::int64_t value);
std::string FormatMoney(std::int64_t value);

} // namespace goalvanta
