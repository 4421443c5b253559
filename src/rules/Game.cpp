#include "rules/Game.h"

#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "rules/Spoken.h"
#include "savedata/RecoveryFile.h"
#include "savedata/SaveGameData.h"

#include <exception>

namespace goalvanta {

namespace {

// What `parse` makes of at most `maxBytes` read from `path` for a roster of `count`;
// nothing when the file cannot be read, does not parse, or anything throws.
template <class TParsed>
std::optional<TParsed>
ReadParsed(ISaveStorage& storage, const std::string& path, std::size_t maxBytes,
           std::optional<TParsed> (*parse)(std::span<const std::uint8_t>, std::int32_t),
           std::int32_t count) {
    try {
        if (const auto bytes = storage.ReadFile(path, maxBytes))
            return parse(*bytes, count);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The busy cursor for the life of a command, restored on every way out.
class TWaitCursor {
public:
    explicit TWaitCursor(IGameScreen& screen) : FScreen(screen) { FScreen.BeginWaitCursor(); }
    ~TWaitCursor() { FScreen.EndWaitCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    IGameScreen& FScreen;
};

// Roster repainting suspended for the life of a match command.
class TRosterUpdate {
public:
    explicit TRosterUpdate(IGameScreen& screen) : FScreen(screen) { FScreen.BeginRosterUpdate(); }
    ~TRosterUpdate() { FScreen.EndRosterUpdate(); }
    TRosterUpdate(const TRosterUpdate&) = delete;
    TRosterUpdate& operator=(const TRosterUpdate&) = delete;

private:
    IGameScreen& FScreen;
};

} // namespace

// Holds the panel's refreshes for its life; see TGame::MainPlayerStateView.
class TGame::TPanelHold {
public:
    explicit TPanelHold(TGame& game) : FGame(game) { ++FGame.FPanelHolds; }
    ~TPanelHold() {
        if (--FGame.FPanelHolds > 0)
            return;
        // Drawing may throw, which must not happen while an error unwinds.
        if (std::uncaught_exceptions() > FUnwinding)
            FGame.FHeldMainPlayer.reset();
        else
            FGame.ShowHeldMainPlayerState();
    }
    TPanelHold(const TPanelHold&) = delete;
    TPanelHold& operator=(const TPanelHold&) = delete;

private:
    TGame& FGame;
    const int FUnwinding = std::uncaught_exceptions();
};

namespace {

constexpr const char* InformationCaption = TrNoop("Information");

// A message's text with its lines ended as the screen wants them, "\r\n"; the
// catalogs keep plain "\n", as translators write them.
std::string MessageLines(std::string_view text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}
constexpr const char* AbortCaption = TrNoop("Abort");

} // namespace

TGame::TGame(IGameScreen& screen)
    : FScreen(screen), FOwnStorage(std::make_unique<TStdSaveStorage>()), FStorage(*FOwnStorage) {}

TGame::TGame(IGameScreen& screen, ISaveStorage& storage) : FScreen(screen), FStorage(storage) {}

bool TGame::IsEnabled(TCommand command) const noexcept {
    if (!FMainPlayer || !FRoster)
        return false;
    switch (command) {
    case TCommand::Game:
    case TCommand::Rest:
    case TCommand::Buy:
        return !FFlags.GameOver;
    default:
        return true;
    }
}

bool TGame::Execute(TCommand command) {
    if (!IsEnabled(command)) {
        // A player who cannot see the greyed commands hears why nothing happened.
        if (FExecuteDepth == 0 && FMainPlayer && FFlags.GameOver)
            Announce(spoken::GameIsOver());
        return false;
    }
    struct TDepth {
        int& Depth;
        explicit TDepth(int& depth) : Depth(depth) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(FExecuteDepth);
    switch (command) {
    case TCommand::Game:
        PlayMatches();
        break;
    case TCommand::Rest:
        Rest();
        break;
    case TCommand::Restart:
        Restart();
        break;
    case TCommand::SetShopProducts:
        SetShopProducts();
        break;
    case TCommand::Buy:
        Buy();
        break;
    case TCommand::InvestigatePlayers:
        InvestigatePlayers();
        break;
    case TCommand::SelectThePoorest:
        SelectThePoorest();
        break;
    case TCommand::SelectTheNextUnknown:
        SelectTheNextUnknown();
        break;
    case TCommand::MainPlayerStateView:
        MainPlayerStateView();
        break;
    case TCommand::SetStatusBarText:
        SetStatusBarText();
        break;
    }
    return true;
}

void TGame::NewGame() {
    TWaitCursor wait(FScreen);
    // The first game of a start is no news; a new one in place of a game is.
    const bool replacing = FMainPlayer != nullptr;
    FFlags.GameOver = false;
    FMainPlayer.reset();
    FRoster.reset();
    FMainPlayer = std::make_unique<TMainPlayer>();
    FRoster = std::make_unique<TPlayerList>();
    FRoster->Generate();
    FScreen.ResetRosterView(FRoster->Count(), PointsColumn, true,
                            std::min(StartRow, FRoster->Count() - 1));
    FScreen.ShowPlayersPage();
    FScreen.RefreshVisibleItems();
    Execute(TCommand::MainPlayerStateView);
    FFlags.Modified = false;
    FFlags.FreshGame = true;
    if (replacing)
        Announce(spoken::NewGame(MainPlayerView()));
}

// --- Match play -----------------------------------------------------------------

std::int64_t TGame::SelectedKnownPointsSum() {
    TIntegerList rows;
    FScreen.GetSelectedIndices(rows);
    std::int64_t sum = 0;
    for (std::int32_t row : rows) {
        const TPlayer& opponent = FRoster->Items(row);
        if (!opponent.FUnknown && opponent.FResult == ResultNone)
            sum += opponent.FSoccerPoint;
    }
    return sum;
}

void TGame::PlayMatches() {
    TWaitCursor wait(FScreen);
    TMainPlayer& me = *FMainPlayer;

    // SelfJudging refuses, silently, a selection whose known points would use up
    // all of the current points. Hidden opponents are not counted but still played.
    if (me.IsSettingActive(SettingSelfJudging) &&
        !(SelectedKnownPointsSum() < std::int64_t{me.GetPoint()})) {
        Announce(spoken::RefusedBySelfJudging());
        return;
    }

    const std::uint8_t sponsorBefore = me.FSponsor;
    spoken::TMatchTally tally;
    bool runEnded = false;

    {
        TIntegerList rows;
        TRosterUpdate update(FScreen);
        TPanelHold hold(*this);
        // The selection is taken once: what the commands run below do to the view
        // does not change who is played.
        FScreen.GetSelectedIndices(rows);
        for (std::int32_t row : rows) {
            TPlayer& opponent = FRoster->Items(row);
            if (opponent.FResult != ResultNone)
                continue; // already played in this run
            opponent.FUnknown = false;
            const std::int32_t p = me.GetPoint();
            const std::int32_t q = opponent.FSoccerPoint;
            opponent.FResult = p == q ? ResultDrew : (p > q ? ResultWon : ResultLost);
            ++(opponent.FResult == ResultWon    ? tally.Won
               : opponent.FResult == ResultDrew ? tally.Drew
                                                : tally.Lost);
            if (opponent.FResult == ResultWon) {
                // Through the scaled setter, so the stored maximum is first truncated
                // to a multiple of the weight factor. The income is the sponsor's as
                // it stands now: the tier is only brought up to date by a refresh.
                // A loaded game may hold any int32 here: the sums wrap as the stored
                // fields would, never overflow.
                me.SetMaxPoint(Wrap32(std::int64_t{me.GetMaxPoint()} + me.GetShoesBonus()));
                me.FMoney = Wrap32(std::int64_t{me.FMoney} +
                                   GameTables().SponsorIncomes.Items(me.FSponsor));
                me.FWins = Wrap32(std::int64_t{me.FWins} + 1);
                if (me.FWins > me.FMaxWins)
                    me.FMaxWins = me.FWins;
            }
            me.SetPoint(Wrap32(std::int64_t{me.GetPoint()} - q));
            if (opponent.FResult != ResultWon) {
                Execute(TCommand::Restart);
                runEnded = true;
                break;
            }
            if (me.IsSettingActive(SettingAutoRest))
                Execute(TCommand::Rest);
        }
        FScreen.RefreshVisibleItems();
        Execute(TCommand::MainPlayerStateView);
        Execute(TCommand::SetStatusBarText);
        FFlags.Modified = true;
    }

    if (me.FWins == FRoster->Count()) {
        ShowMessage(MessageLines(Tr("Congratulations!!\nYou are the No.1 soccer player!!")),
                    InformationCaption, TMessageIcon::Information, TMessageButtons::Ok);
        FFlags.GameOver = true;
    }
    const TMainPlayerView after = MainPlayerView();
    Announce(spoken::Match(tally, after,
                           FFlags.GameOver && runEnded ? spoken::TRunEnd::GameOver
                           : runEnded                  ? spoken::TRunEnd::RunEnded
                                                       : spoken::TRunEnd::Continues,
                           me.GetMaxPoint(),
                           me.FSponsor != sponsorBefore ? after.Rows[5].Value : std::string()));
}

// --- Rest and restart -------------------------------------------------------------

void TGame::Rest() {
    TMainPlayer& me = *FMainPlayer;
    // A match rests after each win, up to 10000 times: the panel's texts are made
    // for the sentence only when the player gave this command.
    const bool heard = FExecuteDepth <= 1;
    if (me.FMoney < RestPrice) {
        if (heard)
            Announce(spoken::RestNeedsMoney(MainPlayerView()));
        return;
    }
    if (me.GetMaxPoint() == me.GetPoint()) { // compared as shown, not as stored
        if (heard)
            Announce(spoken::PointsAlreadyFull());
        return;
    }
    me.SetPoint(me.GetMaxPoint());
    me.FMoney -= RestPrice;
    Execute(TCommand::MainPlayerStateView);
    if (heard)
        Announce(spoken::Rested(MainPlayerView()));
}

void TGame::Restart() {
    TMainPlayer& me = *FMainPlayer;
    for (std::int32_t i = 0; i < FRoster->Count(); ++i)
        FRoster->Items(i).FResult = ResultNone;
    FScreen.RefreshVisibleItems();
    // Three quarters of the stored value, weight factor included; exact in 64 bits.
    me.FMaxPoint = static_cast<std::int32_t>(std::int64_t{me.FMaxPoint} * 3 / 4);
    if (me.FMaxPoint < 2) {
        me.FMaxPoint = 2;
        ShowMessage(MessageLines(Tr("Too bad!!\nGame over!!")), InformationCaption,
                    TMessageIcon::Information, TMessageButtons::Ok);
        FFlags.GameOver = true;
    }
    me.FPoint = me.FMaxPoint;
    me.FMoney = 0;
    me.FWins = 0;
    Execute(TCommand::MainPlayerStateView);
}

// --- Shop ---------------------------------------------------------------------------

std::vector<TShopProduct> TGame::ShopProducts() const {
    const TGameTables& t = GameTables();
    const TMainPlayer& me = *FMainPlayer;
    std::vector<TShopProduct> products;
    for (int i = 0; i < static_cast<int>(t.SettingNames.size()); ++i)
        if (!me.OwnsSetting(i))
            products.push_back({t.SettingNames[static_cast<std::size_t>(i)],
                                FormatMoney(t.SettingPrices.Items(i))});
    // Only the next pair of shoes and the cheapest missing weight are offered.
    const int nextShoes =
        me.FShoes + 1 < static_cast<int>(t.ShoesNames.size()) ? me.FShoes + 1 : -1;
    if (nextShoes != -1)
        products.push_back({t.ShoesNames[static_cast<std::size_t>(nextShoes)],
                            FormatMoney(t.ShoesPrices.Items(nextShoes))});
    for (int w = 0; w < static_cast<int>(t.WeightNames.size()); ++w) {
        if (!me.OwnsWeight(w)) {
            products.push_back(
                {t.WeightNames[static_cast<std::size_t>(w)], FormatMoney(t.WeightPrices.Items(w))});
            break;
        }
    }
    products.push_back({std::string(Tr(InvestigationItem)), FormatMoney(InvestigationPrice)});
    return products;
}

std::vector<TShopProduct> TGame::EveryShopProduct() {
    const TGameTables& t = GameTables();
    std::vector<TShopProduct> products;
    const auto add = [&products](const TStringTable& names, const TIntegerList& prices,
                                 std::size_t first) {
        for (std::size_t i = first; i < names.size(); ++i)
            products.push_back({names[i], FormatMoney(prices.Items(static_cast<int>(i)))});
    };
    add(t.SettingNames, t.SettingPrices, 0);
    add(t.ShoesNames, t.ShoesPrices, 1); // the first pair is worn from the start
    add(t.WeightNames, t.WeightPrices, 0);
    products.push_back({std::string(Tr(InvestigationItem)), FormatMoney(InvestigationPrice)});
    return products;
}

void TGame::SetShopProducts() {
    FScreen.ShowShopProducts(ShopProducts());
}

void TGame::Buy() {
    const std::optional<std::string> focused = FScreen.FocusedShopItem();
    if (!focused) {
        Announce(spoken::NoOfferChosen());
        return;
    }
    const std::string& item = *focused;
    const TGameTables& t = GameTables();
    TMainPlayer& me = *FMainPlayer;
    // What the player hears: the offer bought, or its price when the money fell short.
    bool bought = false;
    std::int32_t price = -1;
    std::int32_t revealed = -1;
    const auto wanted = [&](std::int32_t cost) {
        price = cost;
        const bool affordable = me.FMoney >= cost;
        bought = bought || affordable;
        return affordable;
    };

    // Each kind of offer tests the text on its own, with the money left so far.
    if (const int i = IndexOfText(t.SettingNames, item);
        i != -1 && wanted(t.SettingPrices.Items(i))) {
        me.FMoney -= t.SettingPrices.Items(i);
        me.FOwnedSettings = TMainPlayer::WithBit(me.FOwnedSettings, i, true);
        // SelfJudging is switched on when bought; AutoRest waits for its check box.
        if (i != SettingAutoRest)
            me.FActiveSettings = TMainPlayer::WithBit(me.FActiveSettings, i, true);
    }
    if (const int k = IndexOfText(t.ShoesNames, item); k != -1 && wanted(t.ShoesPrices.Items(k))) {
        me.FMoney -= t.ShoesPrices.Items(k);
        me.FShoes = static_cast<std::uint8_t>(k);
    }
    if (const int w = IndexOfText(t.WeightNames, item);
        w != -1 && wanted(t.WeightPrices.Items(w))) {
        me.FMoney -= t.WeightPrices.Items(w);
        me.FOwnedWeights = TMainPlayer::WithBit(me.FOwnedWeights, w, true);
    }
    if (item == Tr(InvestigationItem) && wanted(InvestigationPrice)) {
        me.FMoney -= InvestigationPrice;
        const std::int32_t hidden = CountUnknown();
        Execute(TCommand::InvestigatePlayers);
        revealed = hidden - CountUnknown();
    }
    Execute(TCommand::MainPlayerStateView);
    Execute(TCommand::SetShopProducts);
    const TMainPlayerView after = MainPlayerView();
    if (revealed >= 0)
        Announce(spoken::Investigated(item, revealed, after));
    else if (bought)
        Announce(spoken::Bought(item, after));
    else if (price >= 0)
        Announce(spoken::NotEnoughMoney(item, FormatMoney(price), after));
}

std::int32_t TGame::CountUnknown() const {
    std::int32_t unknown = 0;
    for (std::int32_t i = 0; i < FRoster->Count(); ++i)
        unknown += FRoster->Items(i).FUnknown ? 1 : 0;
    return unknown;
}

void TGame::InvestigatePlayers() {
    // Against the stored maximum, weight factor included: under a weight this reveals
    // up to the player's unweighted strength.
    const std::int32_t limit = FMainPlayer->FMaxPoint;
    for (std::int32_t i = 0; i < FRoster->Count(); ++i) {
        TPlayer& opponent = FRoster->Items(i);
        if (opponent.FUnknown && opponent.FSoccerPoint < limit)
            opponent.FUnknown = false;
    }
    FScreen.ShowPlayersPage();
}

// --- Selection commands and settings -------------------------------------------------

void TGame::SelectThePoorest() {
    TWaitCursor wait(FScreen);
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < FRoster->Count(); ++i) {
        const TPlayer& opponent = FRoster->Items(i);
        if (opponent.FUnknown || opponent.FResult != ResultNone)
            continue;
        if (best == -1 || opponent.FSoccerPoint < FRoster->Items(best).FSoccerPoint)
            best = i;
    }
    if (best != -1)
        FScreen.ShowFoundRow(best);
    else
        Announce(spoken::NoKnownOpponentLeft());
}

void TGame::SelectTheNextUnknown() {
    TWaitCursor wait(FScreen);
    // From below the focused row (the focus, not the selection), without wrapping.
    const std::int32_t focused = FScreen.FocusedRow();
    for (std::int32_t i = focused < 0 ? 0 : focused + 1; i < FRoster->Count(); ++i) {
        if (FRoster->Items(i).FUnknown) {
            FScreen.ShowFoundRow(i);
            return;
        }
    }
    Announce(spoken::NoUnknownOpponentBelow());
}

void TGame::ChooseWeight(std::string_view name) {
    if (!FMainPlayer)
        return;
    const int i = IndexOfText(GameTables().WeightNames, name);
    if (i == -1 || !FMainPlayer->OwnsWeight(i))
        return;
    FMainPlayer->FWeight = static_cast<std::uint8_t>(i);
    Execute(TCommand::MainPlayerStateView);
    Announce(spoken::WeightWorn(GameTables().WeightNames[static_cast<std::size_t>(i)],
                                MainPlayerView()));
}

void TGame::SwitchSetting(TSetting setting, bool on) {
    if (!FMainPlayer)
        return;
    FMainPlayer->FActiveSettings = TMainPlayer::WithBit(FMainPlayer->FActiveSettings, setting, on);
}

// --- Main player panel and status bar ----------------------------------------------

void TGame::SponsorTier(TMainPlayer& mainPlayer) {
    // The fewest wins for each sponsor, richest first. Outside 0..10000 wins the
    // sponsor stays as it is.
    struct TTier {
        std::int32_t Wins;
        std::uint8_t Sponsor;
    };
    static constexpr TTier Tiers[] = {{5000, 1}, {1000, 2}, {100, 3}, {50, 4}, {10, 5}, {0, 0}};
    const std::int32_t wins = mainPlayer.FWins;
    if (wins < 0 || wins > 10000)
        return;
    for (const TTier& tier : Tiers) {
        if (wins >= tier.Wins) {
            mainPlayer.FSponsor = tier.Sponsor;
            return;
        }
    }
}

TMainPlayerView TGame::MainPlayerView() const {
    return MainPlayerView(*FMainPlayer);
}

TMainPlayerView TGame::MainPlayerView(const TMainPlayer& me) {
    const TGameTables& t = GameTables();
    TMainPlayerView view;
    view.Rows = {{
        {std::string(Tr(PointsColumnCaption)),
         LeftToRightUnit(FormatNumber(me.GetPoint()) + " / " + FormatNumber(me.GetMaxPoint()))},
        {std::string(Tr("Wins")), FormatNumber(me.FWins)},
        {std::string(Tr("MaxWins")), FormatNumber(me.FMaxWins)},
        {std::string(Tr("Money")), FormatMoney(me.FMoney)},
        {std::string(Tr("Shoes")), t.ShoesNames.at(me.FShoes)},
        {std::string(Tr("Sponsor")), t.SponsorNames.at(me.FSponsor)},
    }};
    view.AutoRestChecked = me.IsSettingActive(SettingAutoRest);
    view.AutoRestEnabled = me.OwnsSetting(SettingAutoRest);
    view.SelfJudgingChecked = me.IsSettingActive(SettingSelfJudging);
    view.SelfJudgingEnabled = me.OwnsSetting(SettingSelfJudging);
    for (int i = 0; i < static_cast<int>(t.WeightNames.size()); ++i) {
        if (!me.OwnsWeight(i))
            continue;
        if (i == me.FWeight)
            view.SelectedWeight = static_cast<int>(view.WeightNames.size());
        view.WeightNames.push_back(t.WeightNames[static_cast<std::size_t>(i)]);
    }
    return view;
}

void TGame::MainPlayerStateView() {
    // The tier is brought up to date on every refresh, held or not: the income of
    // the next win depends on it.
    SponsorTier(*FMainPlayer);
    if (FPanelHolds > 0) {
        FHeldMainPlayer = *FMainPlayer;
        return;
    }
    FScreen.ShowMainPlayerState(MainPlayerView());
}

void TGame::ShowHeldMainPlayerState() {
    if (!FHeldMainPlayer)
        return;
    const TMainPlayer held = *FHeldMainPlayer;
    FHeldMainPlayer.reset();
    FScreen.ShowMainPlayerState(MainPlayerView(held));
}

TMessageResult TGame::ShowMessage(const std::string& text, const char* caption, TMessageIcon icon,
                                  TMessageButtons buttons) {
    ShowHeldMainPlayerState(); // the message opens over the panel as it stands
    return FScreen.ShowMessage(text, std::string(Tr(caption)), icon, buttons);
}

void TGame::Announce(const std::string& text) {
    if (FExecuteDepth <= 1)
        FScreen.Announce(text);
}

std::string TGame::SoccerPointText(const TPlayer& opponent) {
    // TRANSLATORS: shown in the roster in place of the points of an opponent whose
    // points are hidden.
    return opponent.FUnknown ? std::string(TrC("points", "unknown"))
                             : FormatNumber(opponent.FSoccerPoint);
}

std::string TGame::SponsorListText() {
    // The wins as SponsorTier counts them, written plain as the list always had them.
    const std::pair<const char*, int> sponsors[] = {{TrNoop("1st-rate Corp."), 5000},
                                                    {TrNoop("2nd-rate Corp."), 1000},
                                                    {TrNoop("3rd-rate Corp."), 100},
                                                    {TrNoop("4th-rate Corp."), 50},
                                                    {TrNoop("5th-rate Corp."), 10}};
    std::string text(Tr("Sponsor List"));
    for (const auto& [name, wins] : sponsors) {
        text += "\n\n";
        text += Tr(name);
        text += '\n';
        // TRANSLATORS: the wins that earn a sponsor, on the Info page ("5000 Wins").
        text += Format(Tr("%s Wins"), {std::to_string(wins)});
    }
    return text;
}

std::string TGame::StatusCountsText(std::int32_t selected, std::int32_t unknowns) {
    // TRANSLATORS: the status bar's count of the selected opponents and of the
    // unknown ones among them. English has two blanks before the parenthesis.
    return Format(Tr("%s Players  (%s Unknowns )"),
                  {FormatNumber(selected), FormatNumber(unknowns)});
}

std::string TGame::StatusPositionText(std::int32_t focused, std::int32_t rows) {
    if (focused < 0)
        return {};
    return LeftToRightUnit(FormatNumber(std::int64_t{focused} + 1) + " / " + FormatNumber(rows));
}

void TGame::SetStatusBarText() {
    TWaitCursor wait(FScreen);
    TIntegerList rows;
    FScreen.GetSelectedIndices(rows);
    std::int32_t unknowns = 0;
    for (std::int32_t row : rows)
        unknowns += FRoster->Items(row).FUnknown ? 1 : 0;
    ShowHeldMainPlayerState();
    FScreen.ShowStatusBar(StatusCountsText(rows.Count(), unknowns),
                          StatusPositionText(FScreen.FocusedRow(), FRoster->Count()));
}

// --- Sorting -----------------------------------------------------------------------

void TGame::SortRoster(int column, bool down) {
    if (!FRoster)
        return;
    TWaitCursor wait(FScreen);
    TRosterUpdate update(FScreen);
    const std::int32_t focusedRow = FScreen.FocusedRow();
    const TPlayer* focused =
        focusedRow >= 0 && focusedRow < FRoster->Count() ? &FRoster->Items(focusedRow) : nullptr;
    if (column == ResultColumn)
        FRoster->SortByResult(down);
    else if (column == PointsColumn)
        FRoster->SortByPoints(down);
    FScreen.ShowSortedRoster(focused != nullptr ? FRoster->IndexOf(focused) : -1);
    if (column == ResultColumn || column == PointsColumn)
        Announce(spoken::Sorted(
            std::string(Tr(column == ResultColumn ? ResultColumnCaption : PointsColumnCaption)),
            down));
}

// --- Saved games ------------------------------------------------------------------

void TGame::SetCurrentFileName(const std::string& path) {
    FCurrentFileName = path;
    FScreen.SetCurrentFileName(path);
}

bool TGame::SaveGameFile(const std::string& path) {
    TWaitCursor wait(FScreen);
    bool saved = false;
    if (FMainPlayer && FRoster) {
        try {
            saved = FStorage.WriteFile(path, ComposeSaveFile(*FMainPlayer, *FRoster));
        } catch (const std::exception&) {
            saved = false;
        }
    }
    if (!saved) {
        ShowMessage(std::string(Tr("Can not save file.")) + "\r\n" + FStorage.DisplayName(path),
                    AbortCaption, TMessageIcon::Error, TMessageButtons::Ok);
        return false;
    }
    SetCurrentFileName(path);
    FFlags.Modified = false;
    FFlags.FreshGame = false;
    return true;
}

bool TGame::LoadGameFile(const std::string& path) {
    TWaitCursor wait(FScreen);
    // The whole file is read and checked before anything of the game changes.
    const std::optional<TSaveGame> loaded =
        FRoster ? ReadParsed(FStorage, path, SaveFileSize(FRoster->Count()), ParseSaveFile,
                             FRoster->Count())
                : std::nullopt;
    if (!loaded || !FMainPlayer) {
        ShowMessage(std::string(Tr("Can not open file.")) + "\r\n" + FStorage.DisplayName(path),
                    AbortCaption, TMessageIcon::Warning, TMessageButtons::Ok);
        return false;
    }
    Apply(*loaded);
    FFlags.GameOver = false;
    SetCurrentFileName(path);
    FFlags.Modified = false;
    FFlags.FreshGame = false;
    return true;
}

void TGame::Apply(const TSaveGame& game) {
    *FMainPlayer = game.MainPlayer;
    FRoster->AssignRecords(game.Opponents);

    FScreen.RefreshVisibleItems();
    Execute(TCommand::SetShopProducts);
    Execute(TCommand::MainPlayerStateView);
}

bool TGame::SaveRecoveryFile(const std::string& path, const std::string& fileName) {
    if (!FMainPlayer || !FRoster)
        return false;
    try {
        const std::int32_t count = FRoster->Count();
        if (const auto existing = FStorage.ReadFile(path, MaxRecoveryFileSize(count) + 1);
            existing && !ParseRecoveryFile(*existing, count))
            return false; // not ours to replace
        return FStorage.WriteFile(
            path, ComposeRecoveryFile(*FMainPlayer, *FRoster,
                                      {fileName, FFlags.FreshGame, FFlags.GameOver}));
    } catch (const std::exception&) {
        return false;
    }
}

bool TGame::RestoreRecoveryFile(const std::string& path) {
    const std::optional<TRecoveredGame> recovered =
        FRoster ? ReadParsed(FStorage, path, MaxRecoveryFileSize(FRoster->Count()),
                             ParseRecoveryFile, FRoster->Count())
                : std::nullopt;
    if (!recovered || !FMainPlayer)
        return false;
    TWaitCursor wait(FScreen);
    Apply(recovered->Game);
    FFlags.GameOver = recovered->State.GameOver;
    SetCurrentFileName(recovered->State.FileName);
    FFlags.Modified = true;
    FFlags.FreshGame = recovered->State.FreshGame;
    return true;
}

} // namespace goalvanta
