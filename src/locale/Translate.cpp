/*
 * Holds the one language state the game shares (the catalog in use, the digit group separator and
 * a generation counter) and builds translated and formatted texts from it. Tr and TrC look texts
 * up in that catalog, Format fills placeholders, and the writing direction is read from the
 * catalog itself. Each change of catalog or separator bumps the generation so that what was made
 * from them is made again.
 */
#include "locale/Translate.h"

#include <cctype>

namespace goalvanta {

namespace {

struct TLanguage {
    std::optional<TCatalog> Catalog;
    std::string GroupSeparator = ",";
    unsigned Generation = 0;
};

// A function-local static, made on first use, so every function here shares the one object even
// when called during static initialisation.
TLanguage& Language() {
    static TLanguage language;
    return language;
}

} // namespace

void UseCatalog(std::optional<TCatalog> catalog) {
    TLanguage& language = Language();
    language.Catalog = std::move(catalog);
    // Bumped even when the same catalog is put in use again, so this call always makes the texts
    // be rebuilt.
    ++language.Generation;
}

const TCatalog* CurrentCatalog() {
    const TLanguage& language = Language();
    return language.Catalog ? &*language.Catalog : nullptr;
}

std::string_view Tr(std::string_view id) {
    return TrC({}, id);
}

std::string_view TrC(std::string_view context, std::string_view id) {
    // An empty translation falls back to `id`, so the English text shows instead of nothing.
    if (const TCatalog* catalog = CurrentCatalog())
        if (const auto translated = catalog->Find(context, id); translated && !translated->empty())
            return *translated;
    return id;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    return Format(pattern, std::span<const std::string_view>(values.begin(), values.size()));
}

std::string Format(std::string_view pattern, std::span<const std::string_view> values) {
    std::string text;
    text.reserve(pattern.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        // "%s", "%d", or "%N$s"/"%N$d" with N counted from 1.
        std::size_t at = i + 1, number = 0;
        while (at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at])))
            number = number * 10 + static_cast<std::size_t>(pattern[at++] - '0');
        // Digits are a position only when '$' follows: "%5d" is copied as text from its '%'.
        const bool positional = at > i + 1 && at < pattern.size() && pattern[at] == '$';
        if (positional)
            ++at;
        const bool conversion = at < pattern.size() && (pattern[at] == 's' || pattern[at] == 'd');
        if (!conversion || (at > i + 1 && !positional)) {
            text += pattern[i];
            continue;
        }
        const std::size_t index = positional ? number - 1 : next++;
        // There is no position 0: "%0$s" stays as text.
        if (positional && number == 0) {
            text += pattern[i];
            continue;
        }
        // Example: "%2$s of %1$s" with {"a","b"} reads digit 2, then '$', then 's', giving index 1
        // and "b"; the result is "b of a". `next` counts only unnumbered placeholders.
        if (index < values.size())
            text += values[index];
        else
            text.append(pattern.substr(i, at + 1 - i));
        i = at;
    }
    return text;
}

bool RightToLeft() {
    // TRANSLATORS: not shown. Translate as "default:RTL" for a language written from
    // right to left, and as "default:LTR" otherwise.
    return Tr("default:LTR") == "default:RTL";
}

std::string LeftToRightUnit(std::string text) {
    if (!RightToLeft())
        return text;
    // U+2066 LEFT-TO-RIGHT ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE.
    return "\u2066" + std::move(text) + "\u2069";
}

void SetGroupSeparator(std::string separator) {
    TLanguage& language = Language();
    // Unlike UseCatalog, setting the same separator again leaves the generation as it is.
    if (language.GroupSeparator == separator)
        return;
    language.GroupSeparator = std::move(separator);
    ++language.Generation;
}

const std::string& GroupSeparator() {
    return Language().GroupSeparator;
}

unsigned LanguageGeneration() {
    return Language().Generation;
}

} // namespace goalvanta
