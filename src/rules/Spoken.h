#pragma once

#include "rules/GameScreen.h"

#include <cstdint>
#include <string>

namespace goalvanta {

// What screen readers are told that the eye reads off the screen, in the game's own
// words and figures, written once for every front end. Nothing shows these texts.
//
// After a command, one short sentence of what it changed: what a sighted player
// learns by looking at the panel, the rows and the shop. Its figures are the
// panel's own texts, so the sentence says exactly what the panel says.
namespace spoken {

// A cell as a reader names it: its column's caption, then what it shows ("vs Result
// None", "Soccer Point 1").
std::string Cell(const std::string& caption, const std::string& shown);
// Where a roster row stands: "row 500 of 10,000".
std::string RowOf(std::int32_t row, std::int32_t rows);
// A roster row read whole, where a reader takes a row as one object: each cell by
// its column's caption, then the row's place ("vs Result None, Soccer Point 1, row
// 500 of 10,000"). `result` and `points` are the cells' texts as shown.
std::string RosterRow(const std::string& result, const std::string& points, std::int32_t row,
                      std::int32_t rows);
// A slot item of the Load or Save menu, told apart from the nine others by its
// number: "Slot 3, <empty>", "Slot 3, 03savedata.sav". `caption` is the item's text.
std::string SlotItem(int slot, const std::string& caption);

// How the opponents of one match command fared.
struct TMatchTally {
    std::int32_t Won = 0;
    std::int32_t Drew = 0;
    std::int32_t Lost = 0;
};

// How a match command left the run.
enum class TRunEnd { Continues, RunEnded, GameOver };

// "Won 2, Lost 1" and what followed: the points and money, or the run's end with
// the new (shown) `maximum`, or the game's end; a new sponsor when one came with the
// wins. `sponsorChanged` names the sponsor the panel now shows, empty when it stayed.
std::string Match(const TMatchTally& tally, const TMainPlayerView& after, TRunEnd end,
                  std::int32_t maximum, const std::string& sponsorChanged);
std::string NoMatchPlayed();
std::string RefusedBySelfJudging();
std::string GameIsOver();

std::string Rested(const TMainPlayerView& after);
std::string RestNeedsMoney(const TMainPlayerView& now);
std::string PointsAlreadyFull();

std::string Bought(const std::string& item, const TMainPlayerView& after);
std::string Investigated(const std::string& item, std::int32_t revealed,
                         const TMainPlayerView& after);
std::string NotEnoughMoney(const std::string& item, const std::string& price,
                           const TMainPlayerView& now);
std::string NoOfferChosen();

std::string WeightWorn(const std::string& weight, const TMainPlayerView& after);
std::string Sorted(const std::string& column, bool down);
std::string NoKnownOpponentLeft();
std::string NoUnknownOpponentBelow();

std::string NewGame(const TMainPlayerView& view);
std::string SavedToSlot(int slot);
std::string LoadedSlot(int slot, const TMainPlayerView& view);
std::string SavedFile(const std::string& name);
std::string LoadedFile(const std::string& name, const TMainPlayerView& view);

// The last part of `path` (after the last '/' or '\'), as a file is named to the
// player: the folders are not spoken.
std::string FileNameOf(const std::string& path);

} // namespace spoken
} // namespace goalvanta
