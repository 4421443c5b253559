#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace goalvanta {

// Where saved games are written and read. The game composes and parses the bytes;
// a storage only moves them, so that the window can use its toolkit's safe file
// writer while the core and its tests use the standard library.
class ISaveStorage {
public:
    virtual ~ISaveStorage() = default;

    // Replaces the file at `path` with `bytes`: afterwards the file holds either all
    // of the new bytes or, when this fails, exactly what it held before. Returns
    // whether the new bytes are in place.
    virtual bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;

    // Reads at most `maxBytes` from the start of the regular file at `path`. Returns
    // nothing for a missing path, a folder, a device or pipe, or a read error.
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path,
                                                              std::size_t maxBytes) = 0;

    // Whether a regular file stands at `path` (one a load may read).
    virtual bool IsFile(const std::string& path) = 0;
    // Whether anything at all stands at `path` (which a save would replace, or fail on).
    virtual bool Exists(const std::string& path) = 0;
    // Makes the folder `path` with any missing parents. A folder that cannot be made
    // is not reported here: the save into it then fails and says so.
    virtual void MakeFolder(const std::string& path) = 0;

    // How a message names the file at `path` to the player. On a file system that is
    // the path itself; a storage whose paths are its own inner names gives the name
    // the player knows the file by.
    virtual std::string DisplayName(const std::string& path) { return path; }
};

// The answers of a storage on the local file system, as the standard library gives
// them (the path's bytes as they are; see PathBytes.h).
bool IsFileOnDisk(const std::string& path);
bool ExistsOnDisk(const std::string& path);
void MakeFolderOnDisk(const std::string& path);

// The standard-library storage: writes a complete new file beside the target and
// renames it over the target only when every byte is written.
class TStdSaveStorage final : public ISaveStorage {
public:
    bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path,
                                                      std::size_t maxBytes) override;
    bool IsFile(const std::string& path) override { return IsFileOnDisk(path); }
    bool Exists(const std::string& path) override { return ExistsOnDisk(path); }
    void MakeFolder(const std::string& path) override { MakeFolderOnDisk(path); }
};

} // namespace goalvanta
