/*
 * Writes and reads recovery files. ComposeRecoveryFile takes a composed saved game and appends a
 * trailer: a marker, one flag byte, the name's length and then the name. ParseRecoveryFile first
 * parses the saved game, then checks that trailer at SaveFileSize(opponents) and refuses any
 * mismatch, so both functions must keep the same layout and bit values.
 */
#include "savedata/RecoveryFile.h"

#include "game/ByteStream.h"

#include <algorithm>
#include <array>

namespace goalvanta {

namespace {

constexpr std::array<std::uint8_t, 8> RecoveryMarker{'G', 'V', 'R', 'E', 'C', 'O', 'V', '1'};
constexpr std::uint8_t FreshGameBit = 1;
constexpr std::uint8_t GameOverBit = 2;
// The fixed part before the name: 8 marker bytes, 1 flag byte and a 4-byte length, so 13 bytes.
constexpr std::size_t TrailerSize = RecoveryMarker.size() + 1 + 4;

} // namespace

std::vector<std::uint8_t> ComposeRecoveryFile(const TMainPlayer& mainPlayer,
                                              const TPlayerList& roster,
                                              const TRecoveryState& state) {
    // A name longer than a recovery file may carry is left out: the game matters
    // more than where it came from.
    const std::string name =
        state.FileName.size() <= MaxRecoveryNameBytes ? state.FileName : std::string();
    // The trailer goes after the saved game's bytes, so the result still opens as a plain saved
    // game.
    TMemoryStream stream(ComposeSaveFile(mainPlayer, roster));
    stream.WriteBytes(RecoveryMarker);
    stream.WriteUInt8(static_cast<std::uint8_t>((state.FreshGame ? FreshGameBit : 0) |
                                                (state.GameOver ? GameOverBit : 0)));
    stream.WriteInt32(static_cast<std::int32_t>(name.size()));
    stream.WriteBytes({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    return stream.TakeBytes();
}

std::optional<TRecoveredGame> ParseRecoveryFile(std::span<const std::uint8_t> bytes,
                                                std::int32_t opponents) {
    std::optional<TSaveGame> game = ParseSaveFile(bytes, opponents);
    if (!game)
        return std::nullopt;
    // The trailer starts right after the saved game's fixed size for this roster.
    const std::span<const std::uint8_t> rest = bytes.subspan(SaveFileSize(opponents));
    if (rest.size() < TrailerSize ||
        !std::equal(RecoveryMarker.begin(), RecoveryMarker.end(), rest.begin()))
        return std::nullopt;
    const std::uint8_t flags = rest[RecoveryMarker.size()];
    const auto length =
        static_cast<std::uint32_t>(LoadInt32(rest.data() + RecoveryMarker.size() + 1));
    // A 5-byte name needs a rest of exactly 18 bytes (13 + 5). Unknown flag bits, an oversized
    // length or any extra or missing byte refuse the file.
    if ((flags & ~(FreshGameBit | GameOverBit)) != 0 || length > MaxRecoveryNameBytes ||
        rest.size() - TrailerSize != length)
        return std::nullopt;
    TRecoveredGame recovered{std::move(*game), {}};
    recovered.State.FileName.assign(reinterpret_cast<const char*>(rest.data() + TrailerSize),
                                    length);
    recovered.State.FreshGame = (flags & FreshGameBit) != 0;
    recovered.State.GameOver = (flags & GameOverBit) != 0;
    return recovered;
}

} // namespace goalvanta
