/*
 * Builds a gettext .mo catalog in memory for tests: it adds a header entry naming the language,
 * writes a 28-byte header, then an originals table and a translations table of (length, offset)
 * pairs, then appends every text with its trailing zero. Entries follow the map's key order, so
 * originals come out sorted; bytes 20 to 27 stay zero.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace goalvanta::test {

// A .mo file as msgfmt writes one: the header (the translation of ""), then the
// originals sorted, each "context\x04original" where it has a context.
inline std::vector<std::uint8_t> MoFile(std::map<std::string, std::string> messages,
                                        const std::string& language, bool bigEndian = false) {
    messages[""] = "Content-Type: text/plain; charset=UTF-8\nLanguage: " + language + "\n";
    const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
    // Each table entry is 8 bytes: with 3 messages the translations table starts at 28 + 24 = 52
    // and the texts at 76.
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::vector<std::uint8_t> bytes(translations + 8 * count);
    // Writes byte i of value at at + i, or at at + 3 - i when big-endian: 0x950412de gives de 12
    // 04 95 or 95 04 12 de.
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(bigEndian ? 3 - i : i)] =
                static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 0x950412de);
    put(4, 0);
    put(8, count);
    put(12, originals);
    put(16, translations);
    std::uint32_t i = 0;
    for (const auto& [original, translation] : messages) {
        for (const auto& [table, text] :
             {std::pair{originals, original}, std::pair{translations, translation}}) {
            put(table + 8 * i, static_cast<std::uint32_t>(text.size()));
            // The offset is taken before the insert, so it is where this text begins.
            put(table + 8 * i + 4, static_cast<std::uint32_t>(bytes.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        }
        ++i;
    }
    return bytes;
}

} // namespace goalvanta::test
