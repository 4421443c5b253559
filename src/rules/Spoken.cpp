#include "rules/Spoken.h"

#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "rules/Game.h"

#include <initializer_list>
#include <string_view>

namespace goalvanta::spoken {

namespace {

// The panel's rows by what they show.
enum TPanelRow : std::size_t { PointsRow = 0, MoneyRow = 3 };

// `pattern` with each "%s" replaced by the next of `values`, in order.
std::string Substitute(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string text;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' &&
            value != values.end()) {
            text += *value++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// "Soccer Point 99,999 / 100,001": a row of the panel, read as its name and value.
std::string Row(const TMainPlayerView& view, TPanelRow row) {
    const TMainPlayerView::TRow& shown = view.Rows[row];
    return shown.Name + " " + shown.Value;
}

// "Soccer Point 99,999 / 100,001, Money 0 $".
std::string PointsAndMoney(const TMainPlayerView& view) {
    return Row(view, PointsRow) + ", " + Row(view, MoneyRow);
}

} // namespace

std::string Match(const TMatchTally& tally, const TMainPlayerView& after, TRunEnd end,
                  std::int32_t maximum, const std::string& sponsorChanged) {
    // The results by the names the roster shows them with: "Won 2, Lost 1".
    const TStringTable& results = GameTables().ResultNames;
    std::string played;
    const std::int32_t counts[] = {tally.Won, tally.Drew, tally.Lost};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        if (counts[i] == 0)
            continue;
        played += (played.empty() ? "" : ", ") + results.at(i + 1) + " " + FormatNumber(counts[i]);
    }
    if (played.empty())
        return NoMatchPlayed();
    switch (end) {
    case TRunEnd::GameOver:
        return Substitute("%s. Game over.", {played});
    case TRunEnd::RunEnded:
        // The points are refilled to the new maximum and the money is gone: the
        // maximum is all there is to say.
        return Substitute("%s. The run is over, maximum cut to %s.",
                          {played, FormatNumber(maximum)});
    case TRunEnd::Continues:
        break;
    }
    std::string text = Substitute("%s. %s.", {played, PointsAndMoney(after)});
    if (!sponsorChanged.empty())
        text += Substitute(" New sponsor: %s.", {sponsorChanged});
    return text;
}

std::string Cell(const std::string& caption, const std::string& shown) {
    return caption + " " + shown;
}

std::string RowOf(std::int32_t row, std::int32_t rows) {
    return Substitute("row %s of %s", {FormatNumber(std::int64_t{row} + 1), FormatNumber(rows)});
}

std::string RosterRow(const std::string& result, const std::string& points, std::int32_t row,
                      std::int32_t rows) {
    return Substitute("%s, %s, %s", {Cell(TGame::ResultColumnCaption, result),
                                     Cell(TGame::PointsColumnCaption, points), RowOf(row, rows)});
}

std::string SlotItem(int slot, const std::string& caption) {
    return Substitute("Slot %s, %s", {std::to_string(slot), caption});
}

std::string NoMatchPlayed() {
    return "No match played.";
}

std::string RefusedBySelfJudging() {
    return "SelfJudging refused the match.";
}

std::string GameIsOver() {
    return "The game is over.";
}

std::string Rested(const TMainPlayerView& after) {
    return Substitute("Rested. %s.", {PointsAndMoney(after)});
}

std::string RestNeedsMoney(const TMainPlayerView& now) {
    return Substitute("Not enough money to rest. %s.", {Row(now, MoneyRow)});
}

std::string PointsAlreadyFull() {
    return "Soccer Point already full.";
}

std::string Bought(const std::string& item, const TMainPlayerView& after) {
    return Substitute("Bought %s. %s.", {item, Row(after, MoneyRow)});
}

std::string Investigated(const std::string& item, std::int32_t revealed,
                         const TMainPlayerView& after) {
    return Substitute("Bought %s: %s opponents revealed. %s.",
                      {item, FormatNumber(revealed), Row(after, MoneyRow)});
}

std::string NotEnoughMoney(const std::string& item, const std::string& price,
                           const TMainPlayerView& now) {
    return Substitute("Not enough money for %s: %s needed. %s.", {item, price, Row(now, MoneyRow)});
}

std::string NoOfferChosen() {
    return "No offer chosen.";
}

std::string WeightWorn(const std::string& weight, const TMainPlayerView& after) {
    return Substitute("Weight %s. %s.", {weight, Row(after, PointsRow)});
}

std::string Sorted(const std::string& column, bool down) {
    return Substitute(down ? "Sorted by %s, descending." : "Sorted by %s, ascending.", {column});
}

std::string NoKnownOpponentLeft() {
    return "No known opponent left to play.";
}

std::string NoUnknownOpponentBelow() {
    return "No unknown opponent below this one.";
}

std::string NewGame(const TMainPlayerView& view) {
    return Substitute("New game. %s.", {PointsAndMoney(view)});
}

std::string SavedToSlot(int slot) {
    return Substitute("Saved to slot %s.", {std::to_string(slot)});
}

std::string LoadedSlot(int slot, const TMainPlayerView& view) {
    return Substitute("Loaded slot %s. %s.", {std::to_string(slot), PointsAndMoney(view)});
}

std::string SavedFile(const std::string& name) {
    return Substitute("Saved %s.", {name});
}

std::string LoadedFile(const std::string& name, const TMainPlayerView& view) {
    return Substitute("Loaded %s. %s.", {name, PointsAndMoney(view)});
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace goalvanta::spoken
