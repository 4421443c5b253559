/*
 * Checks the game rules by giving TGame commands and then reading the roster, the player's fields,
 * the flags and a TFakeScreen, which records each redraw as a named entry in its Log. Single tests
 * use the TGameFixture that Rules inherits. Table-driven tests build a separate TGameFixture per
 * case, so one case's state never leaks into the next. Opponents are usually placed with Arrange.
 * The Log order (refresh-rows, panel, message, status, shop, players-page) is asserted because it
 * shows which views a command redraws and in what sequence.
 */
#include "FakeScreen.h"
#include "game/GameTables.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace goalvanta::test {
namespace {

// Joins the gtest base with TGameFixture so TEST_F bodies can use Game, Screen and Roster
// directly.
struct Rules : ::testing::Test, TGameFixture {};

// Puts known, unplayed opponents with `points` at rows 0, 1, 2, ... and selects them.
void Arrange(TGameFixture& f, std::initializer_list<std::int32_t> points) {
    std::int32_t row = 0;
    std::vector<std::int32_t> rows;
    // Rows are filled from 0 in argument order, so Arrange(f, {1, 4}) puts 1 point at row 0 and 4
    // points at row 1; those rows are overwritten and later rows keep what they held.
    for (std::int32_t p : points) {
        f.Roster().Items(row) = TPlayer{p, false, ResultNone};
        rows.push_back(row++);
    }
    // The selection is set after the rows are written, so a Game command plays exactly the
    // arranged opponents, in row order.
    f.Screen.SelectRows(rows);
}

// Uses a bare TFakeScreen and TGame instead of the fixture to observe the state both before and
// after the first NewGame.
TEST_F(Rules, NewGameStartingState) {
    TFakeScreen screen;
    TGame game(screen);
    EXPECT_FALSE(game.Execute(TCommand::Game)) << "no game before the first NewGame";
    // GameOver and Modified are forced on beforehand so the test can show that NewGame clears
    // both.
    game.Flags().GameOver = true;
    game.Flags().Modified = true;
    game.NewGame();
    // After NewGame, row 499 holds the 1-point opponent and is both selected and focused; the
    // roster has 10000 rows sorted on column 1, descending.
    EXPECT_EQ(screen.Selected, std::set<std::int32_t>{499});
    EXPECT_EQ(screen.Focused, 499);
    EXPECT_EQ(game.Roster()->Items(499).FSoccerPoint, 1);
    EXPECT_EQ(screen.RowCount, 10000);
    EXPECT_EQ(screen.SortColumn, 1);
    EXPECT_TRUE(screen.SortDown);
    // The roster is reset before the rows are refreshed, so the refresh draws the new opponents;
    // the panel is drawn last.
    EXPECT_EQ(screen.Log,
              (std::vector<std::string>{"reset-roster", "players-page", "refresh-rows", "panel"}));
    EXPECT_FALSE(game.Flags().GameOver);
    EXPECT_FALSE(game.Flags().Modified);
    EXPECT_TRUE(game.Flags().FreshGame);
    EXPECT_EQ(screen.WaitDepth, 0);

    const TMainPlayerView& panel = screen.Panel;
    // A new player starts at 100,000 of 100,000 points, with no wins or money, the worst shoes (+1
    // per win) and no sponsor.
    const std::array<TMainPlayerView::TRow, 6> rows = {{{"Soccer Point", "100,000 / 100,000"},
                                                        {"Wins", "0"},
                                                        {"MaxWins", "0"},
                                                        {"Money", "0 $"},
                                                        {"Shoes", "Worst shoes (+1 Per Win)"},
                                                        {"Sponsor", "None"}}};
    EXPECT_EQ(panel.Rows, rows);
    // No setting is owned yet, so both check boxes are unchecked and disabled, and only the weight
    // None is listed.
    EXPECT_FALSE(panel.AutoRestChecked || panel.AutoRestEnabled || panel.SelfJudgingChecked ||
                 panel.SelfJudgingEnabled);
    EXPECT_EQ(panel.WeightNames, std::vector<std::string>{"None"});
    EXPECT_EQ(panel.SelectedWeight, 0);
}

// Against opponents of 9 and 1 points, each win adds 1 to the maximum (worst shoes) and subtracts
// the opponent's points. The results are maximum 100000 + 2 = 100002 and points 100000 - 9 - 1 =
// 99990. Money stays 0 because no sponsor pays yet.
TEST_F(Rules, WorkedExampleTwoWins) {
    Screen.SelectRows({RowOf(9), RowOf(1)});
    ASSERT_TRUE(Game.Execute(TCommand::Game));
    EXPECT_EQ(Me().GetMaxPoint(), 100002);
    EXPECT_EQ(Me().GetPoint(), 99990);
    EXPECT_EQ(Me().FMoney, 0);
    EXPECT_EQ(Me().FWins, 2);
    EXPECT_EQ(Me().FMaxWins, 2);
    EXPECT_EQ(Roster().Items(RowOf(1)).FResult, ResultWon);
    EXPECT_EQ(Roster().Items(RowOf(9)).FResult, ResultWon);
    EXPECT_TRUE(Game.Flags().Modified);
    // A whole match redraws the rows, the panel and the status bar once each, whatever the number
    // of wins; both depth counters end at 0.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"refresh-rows", "panel", "status"}));
    EXPECT_EQ(Screen.UpdateDepth, 0);
    EXPECT_EQ(Screen.WaitDepth, 0);
}

TEST_F(Rules, DrawOrLossEndsTheRunAndStopsTheCommand) {
    struct Case {
        const char* Name;
        std::int32_t Second; // points of the second selected opponent
        TResult Expected;
    };
    // Current points after the first win (1 point): 99999.
    const Case cases[] = {{"draw", 99999, ResultDrew}, {"loss", 2000000000, ResultLost}};
    for (const Case& c : cases) {
        TGameFixture f;
        Arrange(f, {1, c.Second, 4});
        ASSERT_TRUE(f.Game.Execute(TCommand::Game));
        // The restart that a draw or loss triggers clears every result, so row 0 shows None even
        // though it was won.
        EXPECT_EQ(f.Roster().Items(0).FResult, ResultNone) << c.Name << ": the restart cleared it";
        EXPECT_EQ(f.Roster().Items(1).FResult, ResultNone) << c.Name;
        EXPECT_FALSE(f.Roster().Items(1).FUnknown);
        EXPECT_EQ(f.Roster().Items(2).FResult, ResultNone) << c.Name << ": never played";
        EXPECT_EQ(f.Me().FMaxPoint, 75000) << c.Name; // (100000 + 1) * 3 / 4
        EXPECT_EQ(f.Me().FPoint, 75000);
        EXPECT_EQ(f.Me().FWins, 0);
        EXPECT_EQ(f.Me().FMaxWins, 1) << c.Name << ": the best run is kept";
        EXPECT_TRUE(f.Game.Flags().Modified);
    }
}

// Row 1 is already marked Won and is skipped, so only rows 0 and 2 are played. The hidden row 2 is
// still played and gets revealed: 100000 - 1 - 9.
TEST_F(Rules, PlayedOpponentsAreSkippedAndUnknownsRevealed) {
    Arrange(*this, {1, 4, 9});
    Roster().Items(1).FResult = ResultWon;
    Roster().Items(2).FUnknown = true;
    ASSERT_TRUE(Game.Execute(TCommand::Game));
    EXPECT_EQ(Me().FWins, 2);
    EXPECT_EQ(Me().GetPoint(), 100000 - 1 - 9);
    EXPECT_FALSE(Roster().Items(2).FUnknown);
}

// Value 2 in both setting masks turns SelfJudging on. With 34 points the known sum 9 + 25 = 34
// reaches them, so the whole command is refused with no redraw. With 35 points both opponents are
// played, leaving 35 - 34 = 1.
TEST_F(Rules, SelfJudgingRefusesWhenKnownPointsReachTheCurrentPoints) {
    for (std::int32_t points : {34, 35}) {
        TGameFixture f;
        f.Me().FOwnedSettings = f.Me().FActiveSettings = 2;
        f.Me().FPoint = points;
        Arrange(f, {9, 25});
        // The Log is cleared after Arrange so that a refusal shows up as an empty Log.
        f.Screen.Log.clear();
        f.Game.Execute(TCommand::Game);
        if (points == 34) {
            EXPECT_EQ(f.Me().FWins, 0) << "S = P is refused";
            EXPECT_FALSE(f.Game.Flags().Modified);
            EXPECT_TRUE(f.Screen.Log.empty());
        } else {
            EXPECT_EQ(f.Me().FWins, 2);
            EXPECT_EQ(f.Me().GetPoint(), 1);
            EXPECT_TRUE(f.Game.Flags().Modified);
        }
    }
    // Hidden opponents are not counted but still played.
    TGameFixture f;
    f.Me().FOwnedSettings = f.Me().FActiveSettings = 2;
    Arrange(f, {4, 16});
    // With both opponents hidden the known sum is 0, so SelfJudging has nothing to refuse on, and
    // both matches are still played.
    f.Roster().Items(0).FUnknown = f.Roster().Items(1).FUnknown = true;
    EXPECT_EQ(f.Game.SelectedKnownPointsSum(), 0);
    f.Game.Execute(TCommand::Game);
    EXPECT_EQ(f.Me().FWins, 2);
}

TEST_F(Rules, ModifiedIsSetByEveryAcceptedMatchCommandOnly) {
    Screen.Selected.clear();
    // 1,000,000 $ and 10 points let the rest and the purchase really happen. They still leave
    // Modified false, as do the weight choice, the setting switch, both selections and the status
    // text.
    Me().FMoney = 1000000;
    Me().FPoint = 10;
    Screen.Shop = Game.ShopProducts();
    Screen.FocusShopItem("x2 weight");
    Game.Execute(TCommand::Rest);
    Game.Execute(TCommand::Buy);
    Game.ChooseWeight("x2 weight");
    Game.SwitchSetting(SettingAutoRest, true);
    Game.Execute(TCommand::SelectThePoorest);
    Game.Execute(TCommand::SelectTheNextUnknown);
    Game.Execute(TCommand::SetStatusBarText);
    EXPECT_FALSE(Game.Flags().Modified);
    Screen.Selected.clear();
    Game.Execute(TCommand::Game); // nothing selected: still counts
    EXPECT_TRUE(Game.Flags().Modified);
    // Even a match with an empty selection ends by redrawing the status bar.
    EXPECT_EQ(Screen.Log.back(), "status");
}

TEST_F(Rules, AutoRestNeedsFiftyDollars) {
    for (std::int32_t money : {49, 50}) {
        TGameFixture f;
        // Value 1 in both masks turns AutoRest on. A win against 1000 leaves 99000 points of a
        // 100001 maximum.
        f.Me().FOwnedSettings = f.Me().FActiveSettings = 1;
        f.Me().FMoney = money;
        Arrange(f, {1000});
        f.Game.Execute(TCommand::Game);
        // With 50 $ the rest refills to the full 100001 and spends all 50 $; with 49 $ no rest
        // happens and the money is untouched.
        if (money == 50) {
            EXPECT_EQ(f.Me().GetPoint(), 100001);
            EXPECT_EQ(f.Me().FMoney, 0);
        } else {
            EXPECT_EQ(f.Me().GetPoint(), 99000);
            EXPECT_EQ(f.Me().FMoney, 49);
        }
    }
}

TEST_F(Rules, IncomeIsPaidAtTheTierSetBeforeTheCommandUnlessARefreshRan) {
    // Without AutoRest nothing refreshes inside the command: both wins pay tier 0.
    Me().FWins = 9;
    Arrange(*this, {1, 4});
    Game.Execute(TCommand::Game);
    EXPECT_EQ(Me().FMoney, 0);
    EXPECT_EQ(Me().FSponsor, 5) << "the refresh after the loop sets the tier";

    // With AutoRest, the rest after the 10th win refreshes: the 11th pays 10 $.
    TGameFixture f;
    // With AutoRest and 50 $, the 10th win pays 0, and its rest costs 50 $ and refreshes the tier
    // to 5. The 11th win then pays 10 $: 50 - 50 + 10 = 10.
    f.Me().FWins = 9;
    f.Me().FOwnedSettings = f.Me().FActiveSettings = 1;
    f.Me().FMoney = 50;
    Arrange(f, {1, 4});
    f.Game.Execute(TCommand::Game);
    EXPECT_EQ(f.Me().FMoney, 10);
}

TEST_F(Rules, AMatchCommandDrawsThePanelOnceButShowsEveryMessageOverTheLatestRefresh) {
    // AutoRest after each of three wins: one panel, drawn before the status bar.
    TGameFixture wins;
    wins.Me().FOwnedSettings = wins.Me().FActiveSettings = 1;
    wins.Me().FMoney = 1000;
    // Three wins with a 50 $ rest after each: maximum 100000 + 3, money 1000 - 150 = 850 $, and
    // still only one panel drawn.
    Arrange(wins, {1, 2, 3});
    wins.Game.Execute(TCommand::Game);
    EXPECT_EQ(wins.Screen.Log, (std::vector<std::string>{"refresh-rows", "panel", "status"}));
    EXPECT_EQ(wins.Screen.Panel.Rows[0].Value, "100,003 / 100,003");
    EXPECT_EQ(wins.Screen.Panel.Rows[3].Value, "850 $");

    // A win and its rest, then the loss that ends the game: the message opens over
    // the panel of that rest, not over the state before the command nor over the
    // half-restarted player of the moment.
    TGameFixture loss;
    loss.Me().FOwnedSettings = loss.Me().FActiveSettings = 1;
    loss.Me().FMoney = 100;
    loss.Me().FMaxPoint = loss.Me().FPoint = 1;
    // The win against 0 raises the maximum to 2 with points 1 - 0 = 1, and the rest spends 50 $ to
    // refill to 2. The loss to 1000 cuts the maximum to 2 * 3 / 4 = 1, which is below 2, so the
    // game ends and the maximum is set back to 2.
    Arrange(loss, {0, 1000});
    loss.Game.Execute(TCommand::Game);
    ASSERT_TRUE(loss.Game.Flags().GameOver);
    // The message box sits between two refresh/panel pairs; the status bar is drawn only once, at
    // the end.
    EXPECT_EQ(loss.Screen.Log, (std::vector<std::string>{"refresh-rows", "panel", "message",
                                                         "refresh-rows", "panel", "status"}));
    const TMainPlayerView& under = loss.Screen.Messages.at(0).Panel;
    EXPECT_EQ(under.Rows[0].Value, "2 / 2");
    EXPECT_EQ(under.Rows[1].Value, "1");
    EXPECT_EQ(under.Rows[3].Value, "50 $");
    EXPECT_EQ(loss.Screen.Panel.Rows[0].Value, "2 / 2") << "restarted at the minimum";
    EXPECT_EQ(loss.Screen.Panel.Rows[1].Value, "0");
}

TEST_F(Rules, SponsorTier) {
    // Wins 0-9 give tier 0, 10-49 tier 5, 50-99 tier 4, 100-999 tier 3, 1000-4999 tier 2 and
    // 5000-10000 tier 1. Both 10001 and -1 leave the preset 4 untouched.
    const std::pair<std::int32_t, int> cases[] = {
        {0, 0},   {9, 0},    {10, 5},   {49, 5},   {50, 4},    {99, 4},    {100, 3},
        {999, 3}, {1000, 2}, {4999, 2}, {5000, 1}, {10000, 1}, {10001, 4}, {-1, 4}};
    for (auto [wins, sponsor] : cases) {
        TMainPlayer p;
        p.FSponsor = 4; // kept outside 0..10000
        p.FWins = wins;
        TGame::SponsorTier(p);
        EXPECT_EQ(p.FSponsor, sponsor) << wins << " wins";
    }
}

TEST_F(Rules, Rest) {
    struct Case {
        const char* Name;
        std::uint8_t Weight;
        std::int32_t Money, StoredMax, StoredPoint;
        std::int32_t ExpectMoney, ExpectPoint;
    };
    // Weight 2 divides by 4, so 1003 and 1001 both show as 250 and no rest is taken. From 800
    // points the rest refills to 1000, the largest multiple of 4 not above 1003, and costs 50 $.
    const Case cases[] = {
        {"exactly 50 $", 0, 50, 1000, 10, 0, 1000},
        {"49 $", 0, 49, 1000, 10, 49, 10},
        {"full points", 0, 100, 1000, 1000, 100, 1000},
        {"equal as shown under x4", 2, 100, 1003, 1001, 100, 1001},
        {"refill to a multiple of the factor", 2, 100, 1003, 800, 50, 1000},
    };
    for (const Case& c : cases) {
        TGameFixture f;
        f.Me().FWeight = c.Weight;
        f.Me().FMoney = c.Money;
        f.Me().FMaxPoint = c.StoredMax;
        f.Me().FPoint = c.StoredPoint;
        f.Game.Execute(TCommand::Rest);
        EXPECT_EQ(f.Me().FMoney, c.ExpectMoney) << c.Name;
        EXPECT_EQ(f.Me().FPoint, c.ExpectPoint) << c.Name;
        // A rest is detected by a change in money. Only a rest redraws the panel, and a rest never
        // sets Modified.
        const bool rested = c.Money != c.ExpectMoney;
        EXPECT_EQ(f.Screen.Log,
                  rested ? std::vector<std::string>{"panel"} : std::vector<std::string>{})
            << c.Name;
        EXPECT_FALSE(f.Game.Flags().Modified);
    }
}

TEST_F(Rules, Restart) {
    struct Case {
        std::uint8_t Weight;
        std::int32_t StoredMax, ExpectMax;
        bool GameOver;
    };
    // The maximum is cut to three quarters, rounded down: 100000 becomes 75000 and 3 becomes 2.
    // When the cut falls below 2 (2 gives 1, 1 gives 0, -100 gives -75), it is raised to 2 and the
    // game ends. Weight 3 with 16 gives 12 without a game over.
    const Case cases[] = {{0, 100000, 75000, false}, {0, 3, 2, false},   {0, 2, 2, true},
                          {0, 1, 2, true},           {3, 16, 12, false}, {0, -100, 2, true}};
    for (const Case& c : cases) {
        TGameFixture f;
        f.Me().FWeight = c.Weight;
        f.Me().FMaxPoint = c.StoredMax;
        f.Me().FPoint = 77;
        f.Me().FMoney = 500;
        f.Me().FWins = 12;
        f.Me().FMaxWins = 30;
        f.Me().FSponsor = 5;
        f.Roster().Items(3).FResult = ResultWon;
        f.Roster().Items(500).FUnknown = false;
        // Wins, money, sponsor and results reset, while FMaxWins and revealed opponents are kept.
        f.Game.Execute(TCommand::Restart);
        const std::string name = std::to_string(c.StoredMax);
        EXPECT_EQ(f.Me().FMaxPoint, c.ExpectMax) << name;
        EXPECT_EQ(f.Me().FPoint, c.ExpectMax) << name;
        EXPECT_EQ(f.Me().FMoney, 0);
        EXPECT_EQ(f.Me().FWins, 0);
        EXPECT_EQ(f.Me().FMaxWins, 30);
        EXPECT_EQ(f.Me().FSponsor, 0);
        EXPECT_EQ(f.Roster().Items(3).FResult, ResultNone);
        EXPECT_FALSE(f.Roster().Items(500).FUnknown) << "revealed opponents stay revealed";
        EXPECT_EQ(f.Game.Flags().GameOver, c.GameOver) << name;
        if (!c.GameOver) {
            EXPECT_EQ(f.Screen.Log, (std::vector<std::string>{"refresh-rows", "panel"}));
            continue;
        }
        // On game over, the message appears between the row refresh and the panel redraw.
        EXPECT_EQ(f.Screen.Log, (std::vector<std::string>{"refresh-rows", "message", "panel"}));
        const TFakeScreen::TMessage& m = f.Screen.Messages.at(0);
        EXPECT_EQ(m.Text, "Too bad!!\r\nGame over!!");
        EXPECT_EQ(m.Caption, "Information");
        EXPECT_EQ(m.Icon, TMessageIcon::Information);
        // While the message is open: results cleared and maximum scaled, but points,
        // money and wins not yet reset, and the game not yet over.
        EXPECT_EQ(m.MainPlayer.FMaxPoint, 2);
        EXPECT_EQ(m.MainPlayer.FPoint, 77);
        EXPECT_EQ(m.MainPlayer.FMoney, 500);
        EXPECT_EQ(m.MainPlayer.FWins, 12);
        EXPECT_FALSE(m.Flags.GameOver);
        // Game over disables Game, Rest and Buy, and only those.
        EXPECT_FALSE(f.Game.Execute(TCommand::Game));
        EXPECT_FALSE(f.Game.Execute(TCommand::Rest));
        EXPECT_FALSE(f.Game.Execute(TCommand::Buy));
        EXPECT_TRUE(f.Game.Execute(TCommand::SelectThePoorest));
        // NewGame clears GameOver, so Game becomes enabled again.
        f.Game.NewGame();
        EXPECT_TRUE(f.Game.IsEnabled(TCommand::Game)) << "a new game enables play again";
    }
}

TEST_F(Rules, TenThousandWinsEndTheGameWithTheCongratulation) {
    // Every row except 499 is marked won, so the match plays only the 1-point opponent, and the
    // 10000th win ends the game.
    for (std::int32_t i = 0; i < Roster().Count(); ++i)
        Roster().Items(i).FResult = ResultWon;
    Roster().Items(499).FResult = ResultNone; // the 1-point opponent is left
    Me().FWins = 9999;
    Screen.Select({499});
    Game.Execute(TCommand::Game);
    EXPECT_EQ(Me().FWins, 10000);
    // Unlike the game-over box, the congratulation comes after the status bar. The message sees
    // Modified already set but GameOver not yet.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"refresh-rows", "panel", "status", "message"}));
    const TFakeScreen::TMessage& m = Screen.Messages.at(0);
    EXPECT_EQ(m.Text, "Congratulations!!\r\nYou are the No.1 soccer player!!");
    EXPECT_EQ(m.Caption, "Information");
    EXPECT_EQ(m.Buttons, TMessageButtons::Ok);
    EXPECT_FALSE(m.Flags.GameOver);
    EXPECT_TRUE(m.Flags.Modified);
    EXPECT_TRUE(Game.Flags().GameOver);
    // The next Game is refused and shows no second message.
    EXPECT_FALSE(Game.Execute(TCommand::Game));
    EXPECT_EQ(Screen.Messages.size(), 1u);
}

TEST_F(Rules, ShopOffers) {
    // A fresh player is offered both settings, the next shoes, the next weight and the
    // investigation, in that order.
    const std::vector<TShopProduct> fresh = {{"AutoRest", "30,000 $"},
                                             {"SelfJudging", "1,000 $"},
                                             {"Worse shoes (+5 Per Win)", "100 $"},
                                             {"x2 weight", "5 $"},
                                             {"Investigate Players", "300,000 $"}};
    EXPECT_EQ(Game.ShopProducts(), fresh);
    // Shoes 6 and all nine weight bits leave no shoe or weight offer, and settings value 1 removes
    // AutoRest.
    Me().FShoes = 6;
    Me().FOwnedWeights = 0x1FF;
    Me().FOwnedSettings = 1;
    EXPECT_EQ(Game.ShopProducts(),
              (std::vector<TShopProduct>{{"SelfJudging", "1,000 $"},
                                         {"Investigate Players", "300,000 $"}}));
    // Weight bits 0, 1 and 3 are owned. The offer is x4, the first missing weight, not the one
    // after the highest owned.
    Me().FOwnedWeights = 0b1011;
    EXPECT_EQ(Game.ShopProducts().at(1), (TShopProduct{"x4 weight", "50 $"}));

    // Whatever a player owns, every offer is among those the shop's columns are
    // sized for, and each of those is offered in some state.
    const std::vector<TShopProduct> every = TGame::EveryShopProduct();
    std::vector<TShopProduct> seen;
    // 7 shoe levels × 10 weight fills × 4 setting masks = 280 states; together their offers must
    // cover EveryShopProduct exactly.
    for (std::uint8_t shoes = 0; shoes < 7; ++shoes)
        for (int weights = 0; weights <= 9; ++weights)
            for (std::uint8_t settings = 0; settings < 4; ++settings) {
                Me().FShoes = shoes;
                // (1 << weights) - 1 owns the lowest `weights` bits, from none up to 0x1FF.
                Me().FOwnedWeights = static_cast<std::uint16_t>((1u << weights) - 1);
                Me().FOwnedSettings = settings;
                for (const TShopProduct& offer : Game.ShopProducts()) {
                    EXPECT_NE(std::find(every.begin(), every.end(), offer), every.end())
                        << offer.Item;
                    if (std::find(seen.begin(), seen.end(), offer) == seen.end())
                        seen.push_back(offer);
                }
            }
    EXPECT_EQ(seen.size(), every.size());
}

TEST_F(Rules, Buying) {
    struct Case {
        const char* Item;
        std::int32_t Money;
        std::int32_t ExpectMoney;
        std::uint8_t OwnedSettings, ActiveSettings, Shoes;
        std::uint16_t OwnedWeights;
    };
    // Buying SelfJudging switches it on (active 2), but buying AutoRest only makes it owned
    // (active 0). 4 $ cannot buy the 5 $ weight and 299999 $ cannot buy the investigation; both
    // leave everything unchanged.
    const Case cases[] = {
        {"x2 weight", 5, 0, 0, 0, 0, 0b11},
        {"x2 weight", 4, 4, 0, 0, 0, 0b1},
        {"SelfJudging", 1000, 0, 2, 2, 0, 0b1},
        {"AutoRest", 30000, 0, 1, 0, 0, 0b1},
        {"Worse shoes (+5 Per Win)", 150, 50, 0, 0, 1, 0b1},
        {"Investigate Players", 299999, 299999, 0, 0, 0, 0b1},
    };
    for (const Case& c : cases) {
        TGameFixture f;
        f.Me().FMoney = c.Money;
        // SetShopProducts fills Screen.Shop so that FocusShopItem can find the offer.
        f.Game.Execute(TCommand::SetShopProducts);
        ASSERT_TRUE(f.Screen.FocusShopItem(c.Item));
        f.Screen.Log.clear();
        f.Game.Execute(TCommand::Buy);
        EXPECT_EQ(f.Me().FMoney, c.ExpectMoney) << c.Item;
        EXPECT_EQ(f.Me().FOwnedSettings, c.OwnedSettings) << c.Item;
        EXPECT_EQ(f.Me().FActiveSettings, c.ActiveSettings) << c.Item;
        EXPECT_EQ(f.Me().FShoes, c.Shoes) << c.Item;
        EXPECT_EQ(f.Me().FOwnedWeights, c.OwnedWeights) << c.Item;
        EXPECT_EQ(f.Me().FWeight, 0) << "buying a weight does not put it on";
        // The panel and shop are redrawn even when the money does not cover the price.
        EXPECT_EQ(f.Screen.Log, (std::vector<std::string>{"panel", "shop"})) << c.Item;
        EXPECT_FALSE(f.Game.Flags().Modified);
    }

    // The refilled shop offers the next weight.
    Me().FMoney = 5;
    Game.Execute(TCommand::SetShopProducts);
    // Once x2 is bought, the refilled shop shows x4 weight at 50 $ as its fourth offer.
    Screen.FocusShopItem("x2 weight");
    Game.Execute(TCommand::Buy);
    EXPECT_EQ(Screen.Shop.at(3), (TShopProduct{"x4 weight", "50 $"}));

    // No focused row: nothing at all.
    Screen.ShopFocused = -1;
    Screen.Log.clear();
    Game.Execute(TCommand::Buy);
    EXPECT_TRUE(Screen.Log.empty());
}

TEST_F(Rules, InvestigationRevealsHiddenOpponentsBelowTheStoredMaximum) {
    Me().FWeight = 1; // shown maximum 50000, stored 100000
    Me().FMoney = 300000;
    const std::int32_t equal = 500;
    // Row 500 is made hidden with exactly the stored maximum, to test the boundary.
    Roster().Items(equal) = TPlayer{100000, true, ResultNone};
    std::vector<bool> hidden;
    for (std::int32_t i = 0; i < Roster().Count(); ++i)
        hidden.push_back(Roster().Items(i).FUnknown);
    Game.Execute(TCommand::SetShopProducts);
    Screen.FocusShopItem("Investigate Players");
    Screen.Log.clear();
    Game.Execute(TCommand::Buy);
    EXPECT_EQ(Me().FMoney, 0);
    for (std::int32_t i = 0; i < Roster().Count(); ++i) {
        const TPlayer& p = Roster().Items(i);
        // A row stays hidden only if it was hidden before and has at least the stored 100000
        // points, even though weight 1 shows only 50000.
        ASSERT_EQ(p.FUnknown, hidden[static_cast<std::size_t>(i)] && p.FSoccerPoint >= 100000)
            << "row " << i;
    }
    EXPECT_TRUE(Roster().Items(equal).FUnknown);
    // The investigation also redraws the players page, before the panel and the shop.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"players-page", "panel", "shop"}));
}

TEST_F(Rules, SelectThePoorest) {
    Roster().SortByPoints(false); // the 1-point opponent moves to row 9500
    Game.Execute(TCommand::SelectThePoorest);
    EXPECT_EQ(Screen.Selected, std::set<std::int32_t>{9500});
    EXPECT_EQ(Roster().Items(9500).FSoccerPoint, 1);
    // The status counts describe the new one-row selection.
    EXPECT_EQ(Screen.StatusCounts, "1 Players  (0 Unknowns )");

    // Equal lowest points: the lower position wins.
    Roster().Items(9600).FSoccerPoint = 1;
    Roster().Items(9600).FUnknown = false;
    Roster().Items(9700) = TPlayer{1, false, ResultNone};
    Game.Execute(TCommand::SelectThePoorest);
    EXPECT_EQ(Screen.Selected, std::set<std::int32_t>{9500});

    // Nothing known and unplayed: the selection stays.
    for (std::int32_t i = 0; i < Roster().Count(); ++i)
        if (!Roster().Items(i).FUnknown)
            Roster().Items(i).FResult = ResultLost;
    Screen.Select({3, 4});
    Screen.Log.clear();
    Game.Execute(TCommand::SelectThePoorest);
    EXPECT_EQ(Screen.Selected, (std::set<std::int32_t>{3, 4}));
    EXPECT_TRUE(Screen.Log.empty());
    EXPECT_EQ(Screen.WaitDepth, 0);
}

TEST_F(Rules, SelectTheNextUnknown) {
    // Row 57 is made hidden. The search starts below the focused row, or at the top without a
    // focus, and takes the first hidden row. From 57 the next hidden row is 500, and from the last
    // row nothing is found.
    Roster().Items(57).FUnknown = true;
    struct Case {
        std::set<std::int32_t> Selected;
        std::int32_t Focused, Expect;
    };
    const Case cases[] = {
        {{10, 40, 300}, 40, 57}, // from the focus, not the selection
        {{}, -1, 57},            // no focus: from the top
        {{57}, 57, 500},
        {{9999}, 9999, -1}, // nothing below: no wrap
    };
    for (const Case& c : cases) {
        Screen.Selected = c.Selected;
        Screen.Focused = c.Focused;
        Game.Execute(TCommand::SelectTheNextUnknown);
        if (c.Expect == -1) {
            EXPECT_EQ(Screen.Selected, c.Selected);
        } else {
            EXPECT_EQ(Screen.Selected, std::set<std::int32_t>{c.Expect}) << c.Focused;
            EXPECT_EQ(Screen.Focused, c.Expect);
        }
    }
}

TEST_F(Rules, WeightAndSettings) {
    Me().FOwnedWeights = 0b111;
    // x4 is weight value 2 and shows 100000 / 4 = 25,000. The list holds only owned weights, and
    // an unowned or unknown name changes nothing.
    Game.ChooseWeight("x4 weight");
    EXPECT_EQ(Me().FWeight, 2);
    EXPECT_EQ(Screen.Panel.Rows[0].Value, "25,000 / 25,000");
    EXPECT_EQ(Screen.Panel.WeightNames,
              (std::vector<std::string>{"None", "x2 weight", "x4 weight"}));
    EXPECT_EQ(Screen.Panel.SelectedWeight, 2);
    Game.ChooseWeight("x8 weight"); // not owned
    Game.ChooseWeight("heavy");     // no such weight
    EXPECT_EQ(Me().FWeight, 2);
    EXPECT_EQ(Me().FMaxPoint, 100000) << "choosing a weight does not rescale";

    // Setting bits are 1 for AutoRest and 2 for SelfJudging. From 3, clearing AutoRest leaves 2;
    // setting it back gives 3; clearing SelfJudging then leaves 1.
    Me().FActiveSettings = 3;
    Screen.Log.clear();
    Game.SwitchSetting(SettingAutoRest, false);
    EXPECT_EQ(Me().FActiveSettings, 2);
    Game.SwitchSetting(SettingAutoRest, true);
    Game.SwitchSetting(SettingSelfJudging, false);
    EXPECT_EQ(Me().FActiveSettings, 1);
    EXPECT_TRUE(Screen.Log.empty()) << "a switch refreshes nothing";
}

TEST_F(Rules, StatusBarTexts) {
    std::vector<std::int32_t> all(10000);
    std::iota(all.begin(), all.end(), 0);
    Screen.SelectRows(all);
    Screen.Focused = 0;
    Game.Execute(TCommand::SetStatusBarText);
    // Of the 10,000 rows, 9,500 start hidden. The position is 1-based with separators, and it is
    // empty when nothing has focus.
    EXPECT_EQ(Screen.StatusCounts, "10,000 Players  (9,500 Unknowns )");
    EXPECT_EQ(Screen.StatusPosition, "1 / 10,000");
    Screen.Focused = -1;
    Game.Execute(TCommand::SetStatusBarText);
    EXPECT_EQ(Screen.StatusPosition, "");
    EXPECT_EQ(TGame::StatusPositionText(499, 10000), "500 / 10,000");
}

} // namespace
} // namespace goalvanta::test
