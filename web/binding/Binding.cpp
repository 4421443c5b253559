// The core's exports to the page (see README.md). Every command runs through the
// file commands' one door, RunCommand, as the desktop window's do: an error that
// escapes it is shown in the error box and ends only that command.
#include "JsImports.h"
#include "WebScreen.h"
#include "WebStorage.h"
#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "locale/Language.h"
#include "locale/Translate.h"
#include "rules/FileCommands.h"
#include "rules/Game.h"
#include "rules/Spoken.h"

#include <cstdint>
#include <emscripten/emscripten.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace goalvanta::web {
namespace {

// Where the ten slots are in the page's storage.
constexpr const char* SlotFolder = "/slots/";

struct TBinding {
    TWebScreen Screen;
    TWebStorage Storage;
    TGame Game{Screen, Storage};
    TFileCommands Files{Game, Screen, Storage, SlotFolder};
    TBinding() { Screen.SetGame(&Game); }
};

TBinding& Binding() {
    static TBinding binding;
    return binding;
}

// The texts handed to the page stay valid until the next call that returns one.
const char* Returned(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

const char* SlotItems(const TFileCommands::TSlotItems& items) {
    std::string packed;
    int slot = 0;
    for (const TFileCommands::TSlotItem& item : items)
        packed += item.Caption + FieldEnd + (item.Enabled ? '1' : '0') + FieldEnd +
                  spoken::SlotItem(slot++, item.Caption) + RecordEnd;
    return Returned(std::move(packed));
}

// The commands the page can give, as core.ts numbers them.
enum TWebCommand : int {
    Start = 0,
    Play,
    Rest,
    Buy,
    SelectPoorest,
    SelectNextUnknown,
    ClickHeader,    // arg: the header's position
    ChooseWeight,   // text: the weight's name
    SwitchAutoRest, // arg: 1 on, 0 off
    SwitchSelfJudging,
    SelectionChanged,
    MenuNew,
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    LoadSlot, // arg: the slot
    SaveSlot,
    OpenPath, // text: the path; the result is 1 when the game was loaded
    ShopShown,
    Relanguage, // the language or the digits' grouping changed: every view anew
};

// The fields of `packed`, split at FieldEnd; none for an empty text.
std::vector<std::string> Fields(std::string_view packed) {
    std::vector<std::string> fields;
    if (packed.empty())
        return fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = packed.find(FieldEnd, at);
        fields.emplace_back(packed.substr(at, end - at));
        if (end == std::string_view::npos)
            return fields;
        at = end + 1;
    }
}

int Run(TWebCommand command, int arg, const std::string& text) {
    TBinding& b = Binding();
    // One at a time, as a modal box blocks the desktop's window; core.ts keeps
    // the page from asking, this keeps the core safe should it ask anyway.
    if (b.Files.CommandRunning())
        return 0;
    if (command == Relanguage) {
        // Before the first game too: the headers are the page's from the start.
        b.Files.RunCommand([&] {
            b.Screen.TranslateColumns();
            b.Screen.RefreshVisibleItems(); // the rows' texts and the headers
            if (!b.Game.Flags().Activated)
                return;
            b.Game.Execute(TCommand::MainPlayerStateView);
            b.Game.Execute(TCommand::SetStatusBarText);
            // The shop is filled once its page was shown; until then it stays empty.
            if (b.Screen.ShopFilled())
                b.Game.Execute(TCommand::SetShopProducts);
        });
        return 1;
    }
    if (command == Start) {
        // The desktop's first activation: once, and nothing else before it.
        if (b.Game.Flags().Activated)
            return 0;
        b.Files.RunCommand([&] { b.Game.NewGame(); });
        b.Game.Flags().Activated = true;
        return 1;
    }
    if (!b.Game.Flags().Activated)
        return 0; // no game to work on yet
    int result = 0;
    b.Files.RunCommand([&] {
        switch (command) {
        case Play:
            result = b.Game.Execute(TCommand::Game);
            break;
        case Rest:
            result = b.Game.Execute(TCommand::Rest);
            break;
        case Buy:
            result = b.Game.Execute(TCommand::Buy);
            break;
        case SelectPoorest:
            result = b.Game.Execute(TCommand::SelectThePoorest);
            break;
        case SelectNextUnknown:
            result = b.Game.Execute(TCommand::SelectTheNextUnknown);
            break;
        case ClickHeader:
            if (b.Game.Roster() != nullptr) {
                // The marks first, then the roster in the order they now show.
                const TTvSortState& sort = b.Screen.ToggleSort(arg);
                b.Game.SortRoster(sort.SortColumnIndex, sort.SortDown);
                result = 1;
            }
            break;
        case ChooseWeight:
            b.Game.ChooseWeight(text);
            break;
        case SwitchAutoRest:
        case SwitchSelfJudging:
            b.Game.SwitchSetting(command == SwitchAutoRest ? SettingAutoRest : SettingSelfJudging,
                                 arg != 0);
            break;
        case SelectionChanged:
            result = b.Game.Execute(TCommand::SetStatusBarText);
            break;
        case MenuNew:
            // Game > New asks nothing, as on the desktop; Ctrl+N is FileNew.
            b.Game.NewGame();
            break;
        case FileNew:
            b.Files.FileNew();
            break;
        case FileOpen:
            b.Files.FileOpen();
            break;
        case FileSave:
            b.Files.FileSave();
            break;
        case FileSaveAs:
            b.Files.FileSaveAs();
            break;
        case LoadSlot:
            if (arg >= 0 && arg < TFileCommands::SlotCount)
                b.Files.LoadSlot(arg);
            break;
        case SaveSlot:
            if (arg >= 0 && arg < TFileCommands::SlotCount)
                b.Files.SaveSlot(arg);
            break;
        case OpenPath:
            // As a file dropped on the desktop's window: whatever stands at the
            // path is loaded or refused with "Can not open file.", no question.
            result = b.Files.LoadFile(text);
            break;
        case ShopShown:
            // The desktop refills the shop each time its page is shown.
            result = b.Game.Execute(TCommand::SetShopProducts);
            break;
        case Start:
        case Relanguage:
            break;
        }
    });
    return result;
}

} // namespace
} // namespace goalvanta::web

using namespace goalvanta;
using namespace goalvanta::web;

extern "C" {

// --- Reads for drawing ----------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE std::int32_t gv_row_count() {
    const TPlayerList* roster = Binding().Game.Roster();
    return roster != nullptr ? roster->Count() : 0;
}

// Column 0: the result's name; column 1: the points, or "unknown" while hidden.
EMSCRIPTEN_KEEPALIVE const char* gv_row_text(std::int32_t row, int column) {
    const TPlayerList* roster = Binding().Game.Roster();
    if (roster == nullptr || row < 0 || row >= roster->Count())
        return "";
    const TPlayer& opponent = roster->Items(row);
    if (column == TGame::ResultColumn)
        return GameTables().ResultNames.at(opponent.FResult).c_str();
    return Returned(TGame::SoccerPointText(opponent));
}

// The row as a screen reader names it: its cells with their captions, and its place.
EMSCRIPTEN_KEEPALIVE const char* gv_row_spoken(std::int32_t row) {
    const TPlayerList* roster = Binding().Game.Roster();
    if (roster == nullptr || row < 0 || row >= roster->Count())
        return "";
    // Copied: each text comes back in the one buffer that Returned keeps.
    std::string result = gv_row_text(row, TGame::ResultColumn);
    std::string points = gv_row_text(row, TGame::PointsColumn);
    return Returned(spoken::RosterRow(result, points, row, roster->Count()));
}

EMSCRIPTEN_KEEPALIVE int gv_row_result(std::int32_t row) {
    const TPlayerList* roster = Binding().Game.Roster();
    if (roster == nullptr || row < 0 || row >= roster->Count())
        return 0;
    return roster->Items(row).FResult;
}

EMSCRIPTEN_KEEPALIVE int gv_is_selected(std::int32_t row) {
    return Binding().Screen.IsSelected(row) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::int32_t gv_focused_row() {
    return Binding().Screen.FocusedRow();
}

EMSCRIPTEN_KEEPALIVE int gv_sort_column() {
    return Binding().Screen.SortState().SortColumnIndex;
}

EMSCRIPTEN_KEEPALIVE int gv_sort_down() {
    return Binding().Screen.SortState().SortDown ? 1 : 0;
}

// The headers' captions with the sort mark, separated by '\x1f'.
EMSCRIPTEN_KEEPALIVE const char* gv_column_captions() {
    std::string packed;
    for (const TTvListColumn& column : Binding().Screen.Columns())
        packed += (packed.empty() ? "" : std::string(1, FieldEnd)) + column.Caption;
    return Returned(std::move(packed));
}

// 0 Game, 1 Rest, 2 Buy, 3 Select the poorest, 4 Select the next unknown.
EMSCRIPTEN_KEEPALIVE int gv_enabled(int which) {
    static constexpr TCommand commands[] = {TCommand::Game, TCommand::Rest, TCommand::Buy,
                                            TCommand::SelectThePoorest,
                                            TCommand::SelectTheNextUnknown};
    if (which < 0 || which >= static_cast<int>(std::size(commands)))
        return 0;
    const TGame& game = Binding().Game;
    return game.Flags().Activated && game.IsEnabled(commands[which]) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int gv_modified() {
    return Binding().Game.Flags().Modified ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int gv_game_over() {
    return Binding().Game.Flags().GameOver ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int gv_command_running() {
    return Binding().Files.CommandRunning() ? 1 : 0;
}

// Each slot's caption, 1 or 0 for enabled and the name a screen reader hears, separated
// by '\x1f', each ended by '\x1e'.
EMSCRIPTEN_KEEPALIVE const char* gv_slot_items(int load) {
    TFileCommands& files = Binding().Files;
    return SlotItems(load != 0 ? files.LoadSlotItems() : files.SaveSlotItems());
}

// The Info page: the sponsors and the wins that earn each.
EMSCRIPTEN_KEEPALIVE const char* gv_info_text() {
    return Returned(TGame::SponsorListText());
}

// Every weight's name, owned or not, separated by '\x1f': the page sizes the weight
// box for the longest.
EMSCRIPTEN_KEEPALIVE const char* gv_weight_names() {
    std::string packed;
    for (const std::string& name : GameTables().WeightNames)
        packed += (packed.empty() ? "" : std::string(1, FieldEnd)) + name;
    return Returned(std::move(packed));
}

// The main player panel's row names, for the page to lay the panel out before the
// first game, separated by '\x1f'.
EMSCRIPTEN_KEEPALIVE const char* gv_panel_names() {
    std::string packed;
    for (const auto& row : TGame::MainPlayerView(TMainPlayer()).Rows)
        packed += (packed.empty() ? "" : std::string(1, FieldEnd)) + row.Name;
    return Returned(std::move(packed));
}

// --- The language ---------------------------------------------------------------------------

// Puts the catalog in `bytes` (a .mo file) in use; no bytes: English. 1 when the
// language is the one asked for, 0 when the bytes are no sound catalog (English then).
// The views are redrawn in it by the command Relanguage.
EMSCRIPTEN_KEEPALIVE int gv_use_catalog(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) {
        UseCatalog(std::nullopt);
        return 1;
    }
    std::optional<TCatalog> catalog = TCatalog::Parse(std::span(bytes, size));
    const bool sound = catalog.has_value();
    UseCatalog(std::move(catalog));
    return sound ? 1 : 0;
}

// The separator the digits of numbers are grouped with: the language's number settings.
EMSCRIPTEN_KEEPALIVE void gv_set_group_separator(const char* separator) {
    SetGroupSeparator(separator != nullptr ? separator : ",");
}

EMSCRIPTEN_KEEPALIVE int gv_right_to_left() {
    return RightToLeft() ? 1 : 0;
}

// A text of the page in the game's language; `context` empty for none.
EMSCRIPTEN_KEEPALIVE const char* gv_tr(const char* context, const char* id) {
    // Named first: a literal among TrC's arguments would be taken for a text to translate.
    const char* const inContext = context != nullptr ? context : "";
    const char* const text = id != nullptr ? id : "";
    return Returned(std::string(TrC(inContext, text)));
}

// `pattern` with its placeholders filled from `values`, separated by '\x1f'.
EMSCRIPTEN_KEEPALIVE const char* gv_format(const char* pattern, const char* values) {
    const std::vector<std::string> fields = Fields(values != nullptr ? values : "");
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    return Returned(Format(pattern != nullptr ? pattern : "", views));
}

// The catalog that speaks to a player who wants `wanted` (the browser's languages,
// most wanted first), of the catalogs `available`, both separated by '\x1f'; empty
// for English.
EMSCRIPTEN_KEEPALIVE const char* gv_choose_language(const char* wanted, const char* available) {
    return Returned(ChooseLanguage(Fields(wanted != nullptr ? wanted : ""),
                                   Fields(available != nullptr ? available : "")));
}

// --- Selection ------------------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE void gv_select(std::int32_t row, int mode) {
    if (mode >= 0 && mode <= static_cast<int>(TWebScreen::TSelect::Add))
        Binding().Screen.Select(row, static_cast<TWebScreen::TSelect>(mode));
}

EMSCRIPTEN_KEEPALIVE void gv_select_all() {
    Binding().Screen.SelectAll();
}

EMSCRIPTEN_KEEPALIVE void gv_set_focus(std::int32_t row) {
    Binding().Screen.SetFocus(row);
}

EMSCRIPTEN_KEEPALIVE void gv_set_shop_focus(std::int32_t index) {
    Binding().Screen.SetShopFocus(index);
}

// --- Commands (may suspend: called through Asyncify) -----------------------------------------

EMSCRIPTEN_KEEPALIVE int gv_command(int command, int arg, const char* text) {
    return Run(static_cast<TWebCommand>(command), arg, text != nullptr ? text : "");
}

// --- Files from outside: they wait while a command runs --------------------------------------

EMSCRIPTEN_KEEPALIVE int gv_accept_path(const char* path) {
    return Binding().Files.AcceptPath(path) ? 1 : 0;
}

// The next waiting path, taken off the queue, or null when none may be opened now
// (none waits, a command runs, or the game has not started).
EMSCRIPTEN_KEEPALIVE const char* gv_take_pending_path() {
    const std::optional<std::string> path = Binding().Files.TakePendingPath();
    return path ? Returned(*path) : nullptr;
}

} // extern "C"
