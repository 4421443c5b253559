/*
 * Keeps the browser roster view's state in this object and passes each change to the page through
 * the gv_js_ imports. That state is one selection byte per row, the focused row, the Shift anchor,
 * the sort marks and the shop's offers. Page input arrives through Select, SetFocus, SetShopFocus
 * and ToggleSort, while the rules drive the view through the IGameScreen calls. Roster notices are
 * deferred by RosterChanged while BeginRosterUpdate/EndRosterUpdate brackets are open. Lists bound
 * for the page are packed into one string with FieldEnd and RecordEnd.
 */
#include "WebScreen.h"

#include "JsImports.h"
#include "locale/Translate.h"
#include "rules/Game.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace goalvanta::web {

namespace {

// Takes ownership of a string the page allocated with malloc and frees it on every return; a null
// pointer, which the page gives for a cancelled dialog, becomes nullopt.
std::optional<std::string> TakeJsString(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    if (!owned)
        return std::nullopt;
    return std::string(owned.get());
}

} // namespace

TWebScreen::TWebScreen() {
    // The roster's two columns, as the desktop's roster has them; only their
    // captions and sort marks reach the page.
    FColumnInfos.ColumnInfos().Add();
    FColumnInfos.ColumnInfos().Add();
    TranslateColumns();
}

void TWebScreen::TranslateColumns() {
    const char* captions[] = {TGame::ResultColumnCaption, TGame::PointsColumnCaption};
    for (int column = 0; column < 2; ++column)
        FColumnInfos.ColumnInfos().Items(column).Caption = Tr(captions[column]);
    // The captions are applied to FColumns together with FSort, so the headers keep whatever sort
    // mark they had.
    ApplyColumnInfos(FColumns, FColumnInfos.ColumnInfos(), FSort);
}

bool TWebScreen::IsSelected(std::int32_t row) const noexcept {
    // Valid is checked first, so a row outside the roster, or any row before ResetRosterView sizes
    // FSelected, reads as unselected instead of indexing out of range.
    return Valid(row) && FSelected[static_cast<std::size_t>(row)] != 0;
}

// Moving the focus also moves the anchor; only Range and Add leave the anchor where it was.
void TWebScreen::Focus(std::int32_t row) {
    FFocused = row;
    FAnchor = row;
}

void TWebScreen::Select(std::int32_t row, TSelect mode) {
    if (!Valid(row))
        return;
    const auto at = [this](std::int32_t r) -> std::uint8_t& {
        return FSelected[static_cast<std::size_t>(r)];
    };
    switch (mode) {
    case TSelect::Only:
        std::fill(FSelected.begin(), FSelected.end(), 0);
        at(row) = 1;
        Focus(row);
        break;
    case TSelect::Toggle:
        at(row) = at(row) != 0 ? 0 : 1;
        Focus(row);
        break;
    case TSelect::Range:
    case TSelect::Add: {
        if (mode == TSelect::Range)
            std::fill(FSelected.begin(), FSelected.end(), 0);
        // With no valid anchor (-1 after ResetRosterView), the span is just the clicked row.
        const std::int32_t anchor = Valid(FAnchor) ? FAnchor : row;
        // The +1 makes the span inclusive: anchor 5 and a click on row 2 set rows 2 through 5.
        std::fill(FSelected.begin() + std::min(anchor, row),
                  FSelected.begin() + std::max(anchor, row) + 1, 1);
        FFocused = row; // the anchor stays for the next Shift+click
        break;
    }
    }
    // Every valid mode ends with one roster notice, held back while an update bracket is open.
    RosterChanged();
}

void TWebScreen::SelectAll() {
    std::fill(FSelected.begin(), FSelected.end(), 1);
    RosterChanged();
}

// Moves focus and anchor but leaves the selected rows as they are.
void TWebScreen::SetFocus(std::int32_t row) {
    if (!Valid(row))
        return;
    Focus(row);
    RosterChanged();
}

void TWebScreen::SetShopFocus(std::int32_t index) {
    // Any out-of-range index, including every index while the shop is empty, clears the shop focus
    // to -1.
    FShopFocus = index >= 0 && index < static_cast<std::int32_t>(FShopProducts.size()) ? index : -1;
}

const TTvSortState& TWebScreen::ToggleSort(int position) {
    // Only the marks and FSort change here; the caller sorts the roster by the returned state.
    ToggleSortColumn(FColumns, position, FColumnInfos.ColumnInfos(), FSort);
    return FSort;
}

void TWebScreen::RosterChanged() {
    // Inside an update bracket the notice is only remembered; EndRosterUpdate sends it once.
    if (FRosterUpdates > 0)
        FRosterDirty = true;
    else
        gv_js_roster_changed();
}

void TWebScreen::RefreshStatusBar() {
    if (FGame != nullptr)
        FGame->Execute(TCommand::SetStatusBarText);
}

void TWebScreen::GetSelectedIndices(TIntegerList& rows) {
    rows.Clear();
    for (std::int32_t row = 0; row < RowCount(); ++row)
        if (FSelected[static_cast<std::size_t>(row)] != 0)
            rows.Add(row);
}

void TWebScreen::EndRosterUpdate() {
    // An End with no open bracket does nothing. Nested brackets notify only when the outermost
    // closes, and only if something changed inside them.
    if (FRosterUpdates > 0 && --FRosterUpdates == 0 && FRosterDirty) {
        FRosterDirty = false;
        gv_js_roster_changed();
    }
}

void TWebScreen::RefreshVisibleItems() {
    RosterChanged();
}

void TWebScreen::ResetRosterView(std::int32_t rowCount, int sortColumn, bool sortDown,
                                 std::int32_t row) {
    FSort.SortColumnIndex = sortColumn;
    FSort.SortDown = sortDown;
    ApplyColumnInfos(FColumns, FColumnInfos.ColumnInfos(), FSort);
    // A negative rowCount gives an empty roster; every row starts unselected, with no focus or
    // anchor.
    FSelected.assign(static_cast<std::size_t>(std::max(rowCount, 0)), 0);
    FFocused = -1;
    FAnchor = -1;
    // A valid row is selected alone and becomes both focus and anchor, as after a plain click.
    if (Valid(row)) {
        FSelected[static_cast<std::size_t>(row)] = 1;
        Focus(row);
    }
    RosterChanged();
    if (Valid(row))
        gv_js_scroll_into_view(row);
    // The desktop's view tells of every change of its selection, and the status
    // bar follows.
    RefreshStatusBar();
}

void TWebScreen::ShowFoundRow(std::int32_t row) {
    // As a plain click on the row, then scrolled to.
    Select(row, TSelect::Only);
    if (Valid(row))
        gv_js_scroll_into_view(row);
    RefreshStatusBar();
}

void TWebScreen::ShowSortedRoster(std::int32_t focusedRow) {
    // Earlier selection bytes are kept; the focused row is added to them rather than made the only
    // one.
    if (Valid(focusedRow)) {
        FSelected[static_cast<std::size_t>(focusedRow)] = 1;
        Focus(focusedRow);
        gv_js_scroll_into_view(focusedRow);
    }
    RosterChanged();
    RefreshStatusBar();
}

void TWebScreen::ShowMainPlayerState(const TMainPlayerView& view) {
    // With | for FieldEnd and ; for RecordEnd, one row A=3 with flags on, off, on, on, weight 2
    // and names X, Y packs as A|3;1|0|1|1|2;X|Y. The weight names end with no trailing separator.
    std::string packed;
    for (const TMainPlayerView::TRow& row : view.Rows)
        packed += row.Name + FieldEnd + row.Value + RecordEnd;
    for (const bool flag : {view.AutoRestChecked, view.AutoRestEnabled, view.SelfJudgingChecked,
                            view.SelfJudgingEnabled})
        packed += std::string(flag ? "1" : "0") + FieldEnd;
    packed += std::to_string(view.SelectedWeight) + RecordEnd;
    for (std::size_t i = 0; i < view.WeightNames.size(); ++i)
        packed += (i > 0 ? std::string(1, FieldEnd) : std::string()) + view.WeightNames[i];
    gv_js_show_main_player(packed.c_str());
}

void TWebScreen::ShowStatusBar(const std::string& counts, const std::string& position) {
    gv_js_show_status(counts.c_str(), position.c_str());
}

void TWebScreen::ShowShopProducts(const std::vector<TShopProduct>& products) {
    // The focus stays on its row, as on the desktop.
    FShopFocus = std::min(FShopFocus, static_cast<std::int32_t>(products.size()) - 1);
    FShopProducts = products;
    std::string packed;
    // Offers are joined by RecordEnd with none after the last, e.g. Ball|5;Boots|20.
    for (std::size_t i = 0; i < products.size(); ++i)
        packed += (i > 0 ? std::string(1, RecordEnd) : std::string()) + products[i].Item +
                  FieldEnd + products[i].Price;
    gv_js_show_shop(packed.c_str(), FShopFocus);
}

std::optional<std::string> TWebScreen::FocusedShopItem() {
    if (FShopFocus < 0 || FShopFocus >= static_cast<std::int32_t>(FShopProducts.size()))
        return std::nullopt;
    return FShopProducts[static_cast<std::size_t>(FShopFocus)].Item;
}

void TWebScreen::ShowPlayersPage() {
    gv_js_show_players_page();
}

void TWebScreen::SetCurrentFileName(const std::string& path) {
    gv_js_set_file_name(path.c_str());
}

TMessageResult TWebScreen::ShowMessage(const std::string& text, const std::string& caption,
                                       TMessageIcon icon, TMessageButtons buttons) {
    const int answer = gv_js_show_message(text.c_str(), caption.c_str(), static_cast<int>(icon),
                                          static_cast<int>(buttons));
    switch (answer) {
    // Only Ok, Yes and No pass through; any other value from the page becomes Cancel.
    case static_cast<int>(TMessageResult::Ok):
    case static_cast<int>(TMessageResult::Yes):
    case static_cast<int>(TMessageResult::No):
        return static_cast<TMessageResult>(answer);
    default:
        return TMessageResult::Cancel; // a box closed some other way
    }
}

std::optional<std::string> TWebScreen::OpenFileName(const std::string&, const std::string& fileName,
                                                    const std::string&) {
    // Folder and pattern are not passed to the page; only the suggested file name is.
    return TakeJsString(gv_js_open_file_name(fileName.c_str()));
}

std::optional<std::string> TWebScreen::SaveFileName(const std::string&, const std::string& fileName,
                                                    const std::string&) {
    return TakeJsString(gv_js_save_file_name(fileName.c_str()));
}

void TWebScreen::Announce(const std::string& text) {
    gv_js_announce(text.c_str());
}

void TWebScreen::BeginWaitCursor() {
    // Counts nested calls: the page is told on the first Begin and the last End only, and an End
    // at zero does nothing.
    if (FWaitCursors++ == 0)
        gv_js_wait_cursor(1);
}

void TWebScreen::EndWaitCursor() {
    if (FWaitCursors > 0 && --FWaitCursors == 0)
        gv_js_wait_cursor(0);
}

} // namespace goalvanta::web
