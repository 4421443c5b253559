#include "game/NumberFormat.h"

#include "locale/Translate.h"

namespace goalvanta {

std::string FormatNumber(std::int64_t value) {
    // Work on the magnitude as unsigned so that the most negative value is exact.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Built backwards: the separator (which may be several bytes of UTF-8) reversed.
    const std::string& separator = GroupSeparator();
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed.append(separator.rbegin(), separator.rend());
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative)
        reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}

std::string FormatMoney(std::int64_t value) {
    // TRANSLATORS: an amount of the game's money; %s is the number.
    return Format(TrC("money", "%s $"), {FormatNumber(value)});
}

} // namespace goalvanta
