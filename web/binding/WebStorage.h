#pragma once

#include "savedata/SaveStorage.h"

namespace goalvanta::web {

// The page's storage (slots in IndexedDB, files the user chose, dropped or saves
// to), reached through library.js. The page writes all or nothing, as the desktop's
// file writer does; there are no folders to make.
class TWebStorage final : public ISaveStorage {
public:
    bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path,
                                                      std::size_t maxBytes) override;
    bool IsFile(const std::string& path) override;
    bool Exists(const std::string& path) override;
    void MakeFolder(const std::string&) override {}
    // The page's paths are "/slots/<slot's file name>", "/open/<n>/<file's name>" and
    // "/save/<n>/<file's name>": the player knows the file by the last part.
    std::string DisplayName(const std::string& path) override;
};

} // namespace goalvanta::web
