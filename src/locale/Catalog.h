#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace goalvanta {

// The translations of one language, as GNU gettext's msgfmt compiles a .po catalog
// (a .mo file): every text the game shows or speaks, by its English original and,
// where one English word stands for several things ("None" as a result, a weight
// and a sponsor), by a context. Texts without a translation are not in it.
class TCatalog {
public:
    // The catalog in `bytes` (a .mo file, either byte order); nothing when they are
    // not a whole, sound one. Plural forms are not used by the game: a text's first
    // form is its translation.
    static std::optional<TCatalog> Parse(std::span<const std::uint8_t> bytes);

    // The translation of `id` in `context` ("" for none), if the catalog has one.
    std::optional<std::string_view> Find(std::string_view context, std::string_view id) const;
    // The language its header names ("de", "pt_BR"); empty when it names none.
    const std::string& Language() const noexcept { return FLanguage; }
    std::size_t Size() const noexcept { return FTranslations.size(); }

private:
    // Keyed as the .mo file keys them: the context, "\x04", the original.
    std::unordered_map<std::string, std::string> FTranslations;
    std::string FLanguage;
};

} // namespace goalvanta
