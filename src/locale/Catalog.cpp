#include "locale/Catalog.h"

namespace goalvanta {

namespace {

// A .mo file starts with this number, in the byte order of the machine that wrote
// it; the tables' offsets and lengths follow in the same order.
constexpr std::uint32_t Magic = 0x950412de;
constexpr std::size_t HeaderSize =
    28; // magic, revision, count, two table offsets, hash size, hash offset
constexpr char ContextEnd = '\x04';

class TReader {
public:
    TReader(std::span<const std::uint8_t> bytes, bool swapped) : FBytes(bytes), FSwapped(swapped) {}

    std::optional<std::uint32_t> Word(std::size_t at) const {
        if (at > FBytes.size() || FBytes.size() - at < 4)
            return std::nullopt;
        const std::uint8_t* p = FBytes.data() + at;
        return FSwapped ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                              std::uint32_t{p[2]} << 8 | p[3]
                        : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                              std::uint32_t{p[1]} << 8 | p[0];
    }
    // The string that the table at `table` describes as its entry `index` (length,
    // then offset): its bytes up to the length, which a zero must end.
    std::optional<std::string_view> String(std::size_t table, std::uint32_t index) const {
        const auto length = Word(table + std::size_t{index} * 8);
        const auto offset = Word(table + std::size_t{index} * 8 + 4);
        if (!length || !offset || *offset > FBytes.size() || FBytes.size() - *offset <= *length ||
            FBytes[*offset + *length] != 0)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(FBytes.data()) + *offset, *length);
    }

private:
    std::span<const std::uint8_t> FBytes;
    bool FSwapped;
};

// The value of "Language:" in a catalog's header, the translation of "".
std::string HeaderLanguage(std::string_view header) {
    constexpr std::string_view field = "Language:";
    for (std::size_t line = 0; line < header.size();) {
        std::size_t end = header.find('\n', line);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view text = header.substr(line, end - line);
        if (text.substr(0, field.size()) == field) {
            text.remove_prefix(field.size());
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
                text.remove_suffix(1);
            return std::string(text);
        }
        line = end + 1;
    }
    return {};
}

} // namespace

std::optional<TCatalog> TCatalog::Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < HeaderSize)
        return std::nullopt;
    const TReader little(bytes, false);
    const bool swapped = little.Word(0) != Magic;
    const TReader read(bytes, swapped);
    if (read.Word(0) != Magic)
        return std::nullopt;
    const auto revision = read.Word(4), count = read.Word(8);
    const auto originals = read.Word(12), translations = read.Word(16);
    // Revisions 0 and 1 share this layout; a later major one need not.
    if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations)
        return std::nullopt;
    // Each entry takes 8 bytes of each table: a count the file cannot hold is a lie.
    if (*count > bytes.size() / 16)
        return std::nullopt;
    // Both tables lie whole within the file: checked before any entry is read, so that
    // no offset sum can wrap around where a size is 32 bits wide (the browser's).
    const auto holds = [&](std::uint32_t table) {
        return table <= bytes.size() && (bytes.size() - table) / 8 >= *count;
    };
    if (!holds(*originals) || !holds(*translations))
        return std::nullopt;

    TCatalog catalog;
    catalog.FTranslations.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto original = read.String(*originals, i);
        const auto translation = read.String(*translations, i);
        if (!original || !translation)
            return std::nullopt;
        // A plural original holds "singular\0plural", its translation the forms.
        const std::string_view key = original->substr(0, original->find('\0'));
        const std::string_view text = translation->substr(0, translation->find('\0'));
        if (key.empty()) {
            catalog.FLanguage = HeaderLanguage(text);
            continue;
        }
        catalog.FTranslations.emplace(key, text);
    }
    return catalog;
}

std::optional<std::string_view> TCatalog::Find(std::string_view context,
                                               std::string_view id) const {
    std::string key;
    key.reserve(context.size() + 1 + id.size());
    if (!context.empty())
        key.append(context).push_back(ContextEnd);
    key.append(id);
    const auto found = FTranslations.find(key);
    if (found == FTranslations.end())
        return std::nullopt;
    return std::string_view(found->second);
}

} // namespace goalvanta
