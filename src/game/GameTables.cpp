/*
 * Builds the game's fixed number tables with their translated names, and keeps one copy that
 * GameTables() rebuilds whenever LanguageGeneration() reports a change. Each name list is made
 * from its number list, so the numbers are filled first. IndexOfText maps a chosen name back to
 * its row.
 */
#include "game/GameTables.h"

#include "game/NumberFormat.h"
#include "locale/Translate.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace goalvanta {

namespace {

void Fill(TIntegerList& table, std::initializer_list<std::int32_t> values) {
    table.Clear();
    for (std::int32_t value : values)
        table.Add(value);
}

TGameTables Build() {
    TGameTables t;
    // Kept with the tables so that GameTables() can tell when their texts are out of date.
    t.Generation = LanguageGeneration();

    Fill(t.SettingPrices, {30000, 1000});
    t.SettingNames = {std::string(TrC("setting", "AutoRest")),
                      std::string(TrC("setting", "SelfJudging"))};

    // The bonuses and incomes are grouped as every number the game shows; the
    // weights' factors are plain.
    Fill(t.ShoesBonuses, {1, 5, 25, 125, 625, 3125, 15625});
    Fill(t.ShoesPrices, {0, 100, 1000, 10000, 100000, 1000000, 10000000});
    const std::string_view shoes[] = {
        Tr("Worst shoes (+%s Per Win)"), Tr("Worse shoes (+%s Per Win)"),
        Tr("Bad shoes (+%s Per Win)"),   Tr("Normal shoes (+%s Per Win)"),
        Tr("Good shoes (+%s Per Win)"),  Tr("Better shoes (+%s Per Win)"),
        Tr("Best shoes (+%s Per Win)")};
    // Row i of ShoesNames shows row i of ShoesBonuses; row 2 reads "Bad shoes (+25 Per Win)".
    for (std::size_t i = 0; i < std::size(shoes); ++i)
        t.ShoesNames.push_back(
            Format(shoes[i], {FormatNumber(t.ShoesBonuses.Items(static_cast<int>(i)))}));

    // Row 0 is no sponsor; row 1 pays the most, 100000, and each later row pays a tenth of the one
    // before.
    Fill(t.SponsorIncomes, {0, 100000, 10000, 1000, 100, 10});
    const std::string_view sponsors[] = {TrC("sponsor", "None"),
                                         Tr("1st-rate Corp.(%s $ Per Win)"),
                                         Tr("2nd-rate Corp.(%s $ Per Win)"),
                                         Tr("3rd-rate Corp.(%s $ Per Win)"),
                                         Tr("4th-rate Corp.(%s $ Per Win)"),
                                         Tr("5th-rate Corp.(%s $ Per Win)")};
    // Row 1 reads "1st-rate Corp.(100,000 $ Per Win)" with English grouping.
    for (std::size_t i = 0; i < std::size(sponsors); ++i)
        t.SponsorNames.push_back(
            Format(sponsors[i], {FormatNumber(t.SponsorIncomes.Items(static_cast<int>(i)))}));

    t.ResultNames = {std::string(TrC("result", "None")), std::string(TrC("result", "Won")),
                     std::string(TrC("result", "Drew")), std::string(TrC("result", "Lost"))};

    Fill(t.WeightFactors, {1, 2, 4, 8, 16, 32, 64, 128, 256});
    Fill(t.WeightPrices, {0, 5, 50, 500, 5000, 50000, 500000, 5000000, 50000000});
    // One name per factor: "None" for the first, "x<factor> weight" for the rest.
    t.WeightNames = {std::string(TrC("weight", "None"))};
    // Starts at 1 because row 0 already holds "None"; factor 8, at row 3, gives "x8 weight".
    for (std::int32_t i = 1; i < t.WeightFactors.Count(); ++i)
        t.WeightNames.push_back(
            Format(Tr("x%d weight"), {std::to_string(t.WeightFactors.Items(i))}));
    return t;
}

} // namespace

const TGameTables& GameTables() {
    // Built on first use, and again when the language or the digit grouping has
    // changed since: their names hold translated words and grouped numbers.
    static TGameTables tables = Build();
    // Replaces the whole copy, so the names and the generation they were made in always change
    // together.
    if (tables.Generation != LanguageGeneration())
        tables = Build();
    return tables;
}

int IndexOfText(const TStringTable& table, std::string_view text) {
    // std::equal with four iterators also requires equal lengths; the unsigned char parameters
    // keep bytes above 127 valid arguments for std::tolower.
    const auto same = [text](const std::string& entry) {
        return std::equal(
            entry.begin(), entry.end(), text.begin(), text.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    const auto it = std::find_if(table.begin(), table.end(), same);
    // When two rows differ only in letter case, the first of them is returned.
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

} // namespace goalvanta
