/*
 * Picks the folders for the save slots and the recovery file, checking the file system directly.
 * ChooseSaveFolder turns down a program folder under /usr, then tries "savedata" beside the
 * program: if that folder exists it must take a new file, otherwise the program folder must. If it
 * fails, "savedata" in the user's application data folder is used. Paths are handled as byte
 * strings and converted with PathFromBytes.
 */
#include "window/SaveFolder.h"

#include "instance/InstancePlatform.h"
#include "savedata/PathBytes.h"

#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <random>

namespace goalvanta {

namespace {

// Adds one '/' only when needed: "a/" or "a" with "b" both give "a/b", and an empty folder gives
// just the name.
std::string Joined(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(PathFromBytes(path), error);
}

std::string UserDataFolder() {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .toStdString();
}

} // namespace

bool IsWritableFolder(const std::string& folder) {
    if (folder.empty() || !IsFolder(folder))
        return false;
    // A random name makes a clash with a file left by an earlier probe unlikely; on a clash fopen
    // fails and the folder counts as not writable.
    static std::mt19937_64 engine{std::random_device{}()};
    const std::string probe = Joined(folder, ".goalvanta-probe-") + std::to_string(engine());
    // "x": never opens, and so never removes, a file that is there already.
    std::FILE* file = std::fopen(probe.c_str(), "wbx");
    if (file == nullptr)
        return false;
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

bool IsInstalledProgramFolder(const std::string& programFolder) {
    return programFolder.rfind("/usr/", 0) == 0;
}

std::string ChooseSaveFolder(const std::string& programFolder, const std::string& userDataFolder) {
    const std::string beside = Joined(programFolder, "savedata");
    const bool usable =
        !programFolder.empty() && !IsInstalledProgramFolder(programFolder) &&
        (IsFolder(beside) ? IsWritableFolder(beside) : IsWritableFolder(programFolder));
    // For example "/home/p/gv" with no "savedata" folder but writable gives
    // "/home/p/gv/savedata/", which is chosen before that folder exists.
    return (usable ? beside : Joined(userDataFolder, "savedata")) + "/";
}

std::string DefaultSaveFolder() {
    return ChooseSaveFolder(ProgramFolder(), UserDataFolder());
}

std::string DefaultRecoveryFilePath() {
    const std::string folder = UserDataFolder();
    // An empty data folder gives an empty path, which callers read as no recovery file.
    return folder.empty() ? folder : Joined(folder, "unsaved-game.sav");
}

} // namespace goalvanta
