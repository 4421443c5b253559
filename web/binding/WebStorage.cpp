/*
 * Forwards each save-storage call to the page's imports, turning their int results into bools and
 * taking ownership of the buffers the page allocates with malloc.
 */
#include "WebStorage.h"

#include "JsImports.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace goalvanta::web {

bool TWebStorage::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return gv_js_write(path.c_str(), bytes.data(), bytes.size()) != 0;
}

std::optional<std::vector<std::uint8_t>> TWebStorage::ReadFile(const std::string& path,
                                                               std::size_t maxBytes) {
    std::size_t size = 0;
    // The buffer is released with std::free on every return, including after it is copied into the
    // vector.
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(
        gv_js_read(path.c_str(), maxBytes, &size), &std::free);
    // A null buffer means no file or a read error; both become nullopt.
    if (!bytes)
        return std::nullopt;
    // The page never hands back more than asked; should it, the rest is not read.
    return std::vector<std::uint8_t>(bytes.get(), bytes.get() + std::min(size, maxBytes));
}

bool TWebStorage::IsFile(const std::string& path) {
    return gv_js_is_file(path.c_str()) != 0;
}

std::string TWebStorage::DisplayName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // For example, "/open/3/team.sav" gives "team.sav", and a path without a slash is returned
    // whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool TWebStorage::Exists(const std::string& path) {
    return gv_js_exists(path.c_str()) != 0;
}

} // namespace goalvanta::web
