#pragma once

#include "savedata/SaveGameData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace goalvanta {

// A recovery file keeps a game that was not saved when the program had to end
// without asking the player (the end of a session, a signal to stop), so that
// the next start can offer it back as it was: unsaved, under the file name it
// had. It is a saved game, so that it also opens as one, followed by what a save
// does not hold:
//
//   offset           size  content
//   0                S     a saved game (SaveFileSize of the roster)
//   S                8     "GVRECOV1"
//   S + 8            1     bit 0: the game was never saved or loaded; bit 1: it was over
//   S + 9            4     length n of the file name (uint32, little-endian)
//   S + 13           n     the file the game was last saved to or loaded from, as
//                          the file system's bytes; empty when there is none
//
// Nothing follows the name.
struct TRecoveryState {
    std::string FileName;
    bool FreshGame = false;
    bool GameOver = false;
};

struct TRecoveredGame {
    TSaveGame Game;
    TRecoveryState State;
};

// The longest file name a recovery file carries.
inline constexpr std::size_t MaxRecoveryNameBytes = 65536;

constexpr std::size_t MaxRecoveryFileSize(std::int32_t opponents) {
    return SaveFileSize(opponents) + 13 + MaxRecoveryNameBytes;
}

std::vector<std::uint8_t> ComposeRecoveryFile(const TMainPlayer& mainPlayer,
                                              const TPlayerList& roster,
                                              const TRecoveryState& state);

// Reads a recovery file for a roster of `opponents` entries: a sound saved game
// (see ParseSaveFile), then the marker, flags with no unknown bit, and a name that
// ends exactly at the end of the bytes. Anything else is refused (nullopt).
std::optional<TRecoveredGame> ParseRecoveryFile(std::span<const std::uint8_t> bytes,
                                                std::int32_t opponents);

} // namespace goalvanta
