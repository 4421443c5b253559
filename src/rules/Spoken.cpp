#include "rules/Spoken.h"

#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "locale/Translate.h"
#include "rules/Game.h"

namespace goalvanta::spoken {

namespace {

// The panel's rows by what they show.
enum TPanelRow : std::size_t { PointsRow = 0, MoneyRow = 3 };

// "Soccer Point 99,999 / 100,001": a row of the panel, read as its name and value.
std::string Row(const TMainPlayerView& view, TPanelRow row) {
    const TMainPlayerView::TRow& shown = view.Rows[row];
    return Cell(shown.Name, shown.Value);
}

// "Soccer Point 99,999 / 100,001, Money 0 $".
std::string PointsAndMoney(const TMainPlayerView& view) {
    // TRANSLATORS: two values of the panel read one after the other.
    return Format(TrC("spoken", "%s, %s"), {Row(view, PointsRow), Row(view, MoneyRow)});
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
        // TRANSLATORS: a result and how many matches ended so, as in "Won 2".
        const std::string_view tally = TrC("tally", "%1$s %2$s");
        const std::string count = Format(tally, {results.at(i + 1), FormatNumber(counts[i])});
        played = played.empty() ? count : Format(TrC("spoken", "%s, %s"), {played, count});
    }
    if (played.empty())
        return NoMatchPlayed();
    switch (end) {
    case TRunEnd::GameOver:
        return Format(Tr("%s. Game over."), {played});
    case TRunEnd::RunEnded:
        // The points are refilled to the new maximum and the money is gone: the
        // maximum is all there is to say.
        return Format(Tr("%s. The run is over, maximum cut to %s."),
                      {played, FormatNumber(maximum)});
    case TRunEnd::Continues:
        break;
    }
    // TRANSLATORS: the matches' results, then the points and money after them.
    std::string text = Format(Tr("%s. %s."), {played, PointsAndMoney(after)});
    if (!sponsorChanged.empty())
        text += Format(Tr(" New sponsor: %s."), {sponsorChanged});
    return text;
}

std::string Cell(const std::string& caption, const std::string& shown) {
    // TRANSLATORS: a cell or a panel's row as a screen reader says it: its column's
    // or row's name, then what it shows ("Soccer Point 1").
    return Format(TrC("cell", "%1$s %2$s"), {caption, shown});
}

std::string RowOf(std::int32_t row, std::int32_t rows) {
    return Format(Tr("row %s of %s"), {FormatNumber(std::int64_t{row} + 1), FormatNumber(rows)});
}

std::string RosterRow(const std::string& result, const std::string& points, std::int32_t row,
                      std::int32_t rows) {
    // TRANSLATORS: a roster row as a screen reader says it: its two cells, then where
    // it stands ("row 500 of 10,000").
    return Format(TrC("spoken", "%s, %s, %s"),
                  {Cell(std::string(Tr(TGame::ResultColumnCaption)), result),
                   Cell(std::string(Tr(TGame::PointsColumnCaption)), points), RowOf(row, rows)});
}

std::string SlotItem(int slot, const std::string& caption) {
    // TRANSLATORS: a Load or Save menu item as a screen reader says it: the slot's
    // number, then its caption ("03savedata.sav" or "<empty>").
    return Format(Tr("Slot %s, %s"), {std::to_string(slot), caption});
}

std::string NoMatchPlayed() {
    return std::string(Tr("No match played."));
}

std::string RefusedBySelfJudging() {
    return std::string(Tr("SelfJudging refused the match."));
}

std::string GameIsOver() {
    return std::string(Tr("The game is over."));
}

std::string Rested(const TMainPlayerView& after) {
    return Format(Tr("Rested. %s."), {PointsAndMoney(after)});
}

std::string RestNeedsMoney(const TMainPlayerView& now) {
    return Format(Tr("Not enough money to rest. %s."), {Row(now, MoneyRow)});
}

std::string PointsAlreadyFull() {
    return std::string(Tr("Soccer Point already full."));
}

std::string Bought(const std::string& item, const TMainPlayerView& after) {
    return Format(Tr("Bought %s. %s."), {item, Row(after, MoneyRow)});
}

std::string Investigated(const std::string& item, std::int32_t revealed,
                         const TMainPlayerView& after) {
    return Format(Tr("Bought %s: %s opponents revealed. %s."),
                  {item, FormatNumber(revealed), Row(after, MoneyRow)});
}

std::string NotEnoughMoney(const std::string& item, const std::string& price,
                           const TMainPlayerView& now) {
    return Format(Tr("Not enough money for %s: %s needed. %s."), {item, price, Row(now, MoneyRow)});
}

std::string NoOfferChosen() {
    return std::string(Tr("No offer chosen."));
}

std::string WeightWorn(const std::string& weight, const TMainPlayerView& after) {
    return Format(Tr("Weight %s. %s."), {weight, Row(after, PointsRow)});
}

std::string Sorted(const std::string& column, bool down) {
    return Format(down ? Tr("Sorted by %s, descending.") : Tr("Sorted by %s, ascending."),
                  {column});
}

std::string NoKnownOpponentLeft() {
    return std::string(Tr("No known opponent left to play."));
}

std::string NoUnknownOpponentBelow() {
    return std::string(Tr("No unknown opponent below this one."));
}

std::string NewGame(const TMainPlayerView& view) {
    return Format(Tr("New game. %s."), {PointsAndMoney(view)});
}

std::string SavedToSlot(int slot) {
    return Format(Tr("Saved to slot %s."), {std::to_string(slot)});
}

std::string LoadedSlot(int slot, const TMainPlayerView& view) {
    return Format(Tr("Loaded slot %s. %s."), {std::to_string(slot), PointsAndMoney(view)});
}

std::string SavedFile(const std::string& name) {
    return Format(Tr("Saved %s."), {name});
}

std::string LoadedFile(const std::string& name, const TMainPlayerView& view) {
    return Format(Tr("Loaded %s. %s."), {name, PointsAndMoney(view)});
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace goalvanta::spoken
