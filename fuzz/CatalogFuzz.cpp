// Feeds arbitrary bytes to the translation catalog's reader, as the game reads a .mo
// file beside the program or fetched by the page. Whatever it accepts must answer
// lookups, and name its language on one line.
#include "locale/Catalog.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using goalvanta::TCatalog;
    const std::optional<TCatalog> catalog =
        TCatalog::Parse(std::span<const std::uint8_t>(data, size));
    if (!catalog)
        return 0;
    // Each entry takes 16 bytes of the tables at least.
    if (catalog->Size() > size / 16 || catalog->Language().find('\n') != std::string::npos)
        std::abort();
    for (const char* id : {"Goalvanta", "None", "OK"})
        if (const auto text = catalog->Find("", id);
            text && text->find('\0') != std::string_view::npos)
            std::abort();
    (void)catalog->Find("button", "OK");
    return 0;
}
