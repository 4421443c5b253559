// What each command tells the screen it changed: the one sentence a screen reader
// speaks, in the game's words and figures, once per command the player gives.

#include "rules/Spoken.h"

#include "FakeScreen.h"
#include "TempFolder.h"
#include "rules/FileCommands.h"

#include <functional>
#include <gtest/gtest.h>

namespace goalvanta::test {
namespace {

// Puts known, unplayed opponents with `points` at rows 0, 1, 2, ... and selects them.
void Arrange(TGameFixture& f, std::initializer_list<std::int32_t> points) {
    std::int32_t row = 0;
    std::vector<std::int32_t> rows;
    // Rows fill from 0 in argument order, overwriting what the roster held there, and then exactly
    // these rows are selected.
    for (std::int32_t p : points) {
        f.Roster().Items(row) = TPlayer{p, false, ResultNone};
        rows.push_back(row++);
    }
    f.Screen.SelectRows(rows);
}

// Turns AutoRest on by putting 1 in both setting masks, and sets the money that rests draw from.
void WithAutoRest(TGameFixture& f, std::int32_t money) {
    f.Me().FOwnedSettings = f.Me().FActiveSettings = 1;
    f.Me().FMoney = money;
}

// One table row: Arrange prepares a fresh fixture, Run gives the command under test, and Heard
// lists the sentences the screen must have received.
struct TCase {
    const char* Name;
    std::function<void(TGameFixture&)> Arrange;
    std::function<void(TGameFixture&)> Run;
    std::vector<std::string> Heard; // every sentence, in order
};

const auto Match = [](TGameFixture& f) { f.Game.Execute(TCommand::Game); };
const auto Rest = [](TGameFixture& f) { f.Game.Execute(TCommand::Rest); };
// Refills the shop so FocusShopItem can find `item`, then buys the focused offer. The lambda keeps
// only the pointer, so `item` must outlive the returned function.
const auto Buy = [](const char* item) {
    return [item](TGameFixture& f) {
        f.Game.Execute(TCommand::SetShopProducts);
        f.Screen.FocusShopItem(item);
        f.Game.Execute(TCommand::Buy);
    };
};

TEST(Spoken, EveryCommandTellsWhatItChanged) {
    const TCase cases[] = {
        {"two wins",
         [](TGameFixture& f) {
             Arrange(f, {1, 9});
         },
         Match,
         {"Won 2. Soccer Point 99,990 / 100,002, Money 0 $."}},
        {"a win, then a loss: the run ends at three quarters of the maximum",
         [](TGameFixture& f) {
             // The win against 1 leaves 99999 points. 200000 is above that, so the run ends at
             // (100000 + 1) * 3 / 4 = 75000, and the 4-point row is never played.
             Arrange(f, {1, 200000, 4});
         },
         Match,
         {"Won 1, Lost 1. The run is over, maximum cut to 75,000."}},
        {"a draw ends the run too",
         [](TGameFixture& f) { Arrange(f, {100000}); },
         Match,
         {"Drew 1. The run is over, maximum cut to 75,000."}},
        {"the loss that ends the game",
         [](TGameFixture& f) {
             // A maximum of 2 cut to 1 falls below 2, so the game ends and the sentence says only
             // that.
             f.Me().FMaxPoint = f.Me().FPoint = 2;
             Arrange(f, {1000});
         },
         Match,
         {"Lost 1. Game over."}},
        {"the tenth win brings a sponsor",
         [](TGameFixture& f) {
             // The 10th win earns tier 5, which is told along with its income. Points are 100000 -
             // 1 and the maximum is 100001.
             f.Me().FWins = 9;
             Arrange(f, {1});
         },
         Match,
         {"Won 1. Soccer Point 99,999 / 100,001, Money 0 $. New sponsor: 5th-rate Corp.(10 $ "
          "Per Win)."}},
        {"AutoRest's rests are part of the match, not sentences of their own",
         [](TGameFixture& f) {
             // Three wins, each followed by a 50 $ rest out of 1000 $, are told as one sentence
             // ending at 850 $.
             WithAutoRest(f, 1000);
             Arrange(f, {1, 2, 3});
         },
         Match,
         {"Won 3. Soccer Point 100,003 / 100,003, Money 850 $."}},
        {"only opponents already played",
         [](TGameFixture& f) {
             Arrange(f, {1});
             // The only selected opponent is already played, so the match is skipped entirely.
             f.Roster().Items(0).FResult = ResultWon;
         },
         Match,
         {"No match played."}},
        {"SelfJudging refuses",
         [](TGameFixture& f) {
             f.Me().FOwnedSettings = f.Me().FActiveSettings = 2;
             // The known sum 9 + 25 = 34 reaches the 34 points, so SelfJudging refuses.
             f.Me().FMaxPoint = f.Me().FPoint = 34;
             Arrange(f, {9, 25});
         },
         Match,
         {"SelfJudging refused the match."}},
        {"a disabled command after the game's end",
         [](TGameFixture& f) { f.Game.Flags().GameOver = true; },
         Match,
         {"The game is over."}},
        {"a rest",
         [](TGameFixture& f) {
             // 10 points out of 100,000 make the rest worth taking, and it costs 50 $.
             f.Me().FMoney = 1000;
             f.Me().FPoint = 10;
         },
         Rest,
         {"Rested. Soccer Point 100,000 / 100,000, Money 950 $."}},
        {"a rest without the money",
         [](TGameFixture& f) { f.Me().FPoint = 10; },
         Rest,
         {"Not enough money to rest. Money 0 $."}},
        {"a rest at full points",
         [](TGameFixture& f) { f.Me().FMoney = 1000; },
         Rest,
         {"Soccer Point already full."}},
        {"a purchase",
         [](TGameFixture& f) { f.Me().FMoney = 5; },
         Buy("x2 weight"),
         {"Bought x2 weight. Money 0 $."}},
        {"a purchase the money does not cover",
         [](TGameFixture& f) { f.Me().FMoney = 99; },
         Buy("Worse shoes (+5 Per Win)"),
         {"Not enough money for Worse shoes (+5 Per Win): 100 $ needed. Money 99 $."}},
        {"the investigation counts whom it revealed",
         [](TGameFixture& f) {
             // Rows 0-2 are hidden with 1-3 points and get revealed. Row 3 is hidden but above the
             // maximum. All other rows are known, so the count is 3.
             f.Me().FMoney = 300000;
             // Three hidden opponents below the maximum, one above it.
             for (std::int32_t i = 0; i < f.Roster().Count(); ++i)
                 f.Roster().Items(i) = TPlayer{i < 3 ? i + 1 : 2000000000, i < 4, ResultNone};
         },
         Buy("Investigate Players"),
         {"Bought Investigate Players: 3 opponents revealed. Money 0 $."}},
        {"Buy with no offer focused",
         [](TGameFixture&) {},
         [](TGameFixture& f) { f.Game.Execute(TCommand::Buy); },
         {"No offer chosen."}},
        {"a weight chosen",
         [](TGameFixture& f) { f.Me().FOwnedWeights = 0b11; },
         [](TGameFixture& f) { f.Game.ChooseWeight("x2 weight"); },
         {"Weight x2 weight. Soccer Point 50,000 / 50,000."}},
        {"a sort",
         [](TGameFixture&) {},
         [](TGameFixture& f) { f.Game.SortRoster(TGame::PointsColumn, false); },
         {"Sorted by Soccer Point, ascending."}},
        {"no known opponent left",
         [](TGameFixture& f) {
             // With every row hidden, SelectThePoorest has no known opponent to pick.
             for (std::int32_t i = 0; i < f.Roster().Count(); ++i)
                 f.Roster().Items(i).FUnknown = true;
         },
         [](TGameFixture& f) { f.Game.Execute(TCommand::SelectThePoorest); },
         {"No known opponent left to play."}},
        {"no hidden opponent below the focus",
         [](TGameFixture& f) { f.Screen.Focused = f.Roster().Count() - 1; },
         [](TGameFixture& f) { f.Game.Execute(TCommand::SelectTheNextUnknown); },
         {"No unknown opponent below this one."}},
        {"a found opponent is heard through the focus, not a sentence",
         [](TGameFixture&) {},
         [](TGameFixture& f) { f.Game.Execute(TCommand::SelectThePoorest); },
         {}},
        {"a new game in place of one",
         [](TGameFixture&) {},
         [](TGameFixture& f) { f.Game.NewGame(); },
         {"New game. Soccer Point 100,000 / 100,000, Money 0 $."}},
    };
    // Each case gets its own fixture, and Announced is cleared first, so only the sentences of
    // that case's Arrange and Run are compared.
    for (const TCase& c : cases) {
        TGameFixture f;
        f.Screen.Announced.clear();
        c.Arrange(f);
        c.Run(f);
        EXPECT_EQ(f.Screen.Announced, c.Heard) << c.Name;
    }
}

TEST(Spoken, AMatchIsToldAfterItsMessage) {
    TGameFixture f;
    // A loss at maximum 2 ends the game and opens the game-over box. AnnouncedAfter[0] is used as
    // a position in Log, and the entry before it must be the final status redraw.
    f.Me().FMaxPoint = f.Me().FPoint = 2;
    Arrange(f, {1000});
    f.Game.Execute(TCommand::Game);
    ASSERT_EQ(f.Screen.Announced.size(), 1u);
    EXPECT_EQ(f.Screen.Log.at(f.Screen.AnnouncedAfter[0] - 1), "status")
        << "told once the box is closed and the views are drawn";
    // The match's sentence adds no second message box.
    EXPECT_EQ(f.Screen.Count("message"), 1);
}

// A first NewGame on a fresh TGame announces nothing, unlike the later NewGame case in the table.
TEST(Spoken, TheFirstGameOfAStartIsNoNews) {
    TFakeScreen screen;
    TGame game(screen);
    game.NewGame();
    EXPECT_TRUE(screen.Announced.empty());
}

struct SpokenOfFiles : ::testing::Test, TGameFixture {
    TTempFolder Folder;
    TStdSaveStorage Storage;
    // Files writes under a savedata folder inside the temporary folder.
    TFileCommands Files{Game, Screen, Storage, Folder.File("savedata") + "/"};
};

TEST_F(SpokenOfFiles, SlotsAreNamedByNumberAndFilesByName) {
    Screen.Announced.clear();
    // Slots are named by number and files by the name part of their path. A cancelled overwrite
    // and a failed load add no sentence of their own.
    Files.SaveSlot(3);
    Files.LoadSlot(3);
    Screen.Files = {Folder.File("my game.txt")};
    Files.FileSaveAs();
    Files.OpenPath(Folder.File("my game.txt"));
    Screen.Answer = TMessageResult::Cancel;
    Files.SaveSlot(3); // "Rewrite save file?" cancelled: nothing saved, nothing said
    Files.LoadFile(Folder.File("missing.txt")); // "Can not open file." says it
    EXPECT_EQ(Screen.Announced,
              (std::vector<std::string>{
                  "Saved to slot 3.", "Loaded slot 3. Soccer Point 100,000 / 100,000, Money 0 $.",
                  "Saved my game.txt.",
                  "Loaded my game.txt. Soccer Point 100,000 / 100,000, Money 0 $."}));
}

TEST(Spoken, ARowIsNamedByItsCaptionsAndPlace) {
    // Rows are told 1-based with thousands separators, after the result and point captions.
    EXPECT_EQ(spoken::RowOf(499, 10000), "row 500 of 10,000");
    EXPECT_EQ(spoken::RosterRow("None", "1", 499, 10000),
              "vs Result None, Soccer Point 1, row 500 of 10,000");
    EXPECT_EQ(spoken::RosterRow("Won", "unknown", 9999, 10000),
              "vs Result Won, Soccer Point unknown, row 10,000 of 10,000");
}

TEST(Spoken, SlotsAreToldApartByTheirNumber) {
    // The slot number comes first, so slots showing the same text stay distinct.
    EXPECT_EQ(spoken::SlotItem(0, "<empty>"), "Slot 0, <empty>");
    EXPECT_EQ(spoken::SlotItem(3, "03savedata.sav"), "Slot 3, 03savedata.sav");
}

TEST(Spoken, FileNameOfAPath) {
    // Both slash and backslash separators are cut off, and a bare name is returned unchanged.
    EXPECT_EQ(spoken::FileNameOf("/home/me/saves/game.txt"), "game.txt");
    EXPECT_EQ(spoken::FileNameOf("C:\\Games\\game.txt"), "game.txt");
    EXPECT_EQ(spoken::FileNameOf("game.txt"), "game.txt");
}

} // namespace
} // namespace goalvanta::test
