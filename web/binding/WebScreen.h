#pragma once

#include "components/ColumnInfos.h"
#include "rules/GameScreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace goalvanta {
class TGame;
}

namespace goalvanta::web {

// The browser's screen. The roster view's state (selected rows, one byte each, the
// focused row, the selection's anchor, the sort column and its mark) lives here,
// so that the rules read the selection without a call into the page; the page
// draws from it and turns the user's clicks and keys into the Select calls.
class TWebScreen final : public IGameScreen {
public:
    // How a click or key changes the selection (the page's extended selection).
    enum class TSelect {
        Only,   // a plain click: this row alone
        Toggle, // Ctrl+click: this row flips, the others stay
        Range,  // Shift+click: the rows from the anchor to this one, alone
        Add,    // Ctrl+Shift+click: the rows from the anchor to this one, added
    };

    TWebScreen();

    // The game whose status bar a sort and a found row refresh, as the desktop's
    // view does when it handles its Left key.
    void SetGame(TGame* game) noexcept { FGame = game; }

    // The roster view, read by the page.
    bool IsSelected(std::int32_t row) const noexcept;
    const std::vector<TTvListColumn>& Columns() const noexcept { return FColumns; }
    const TTvSortState& SortState() const noexcept { return FSort; }

    // The page's input. Rows outside the roster change nothing.
    void Select(std::int32_t row, TSelect mode);
    void SelectAll();
    void SetFocus(std::int32_t row);
    void SetShopFocus(std::int32_t index);
    // A click on the header at `position`: the marks move or turn; returns the
    // column and direction the roster is to be sorted by.
    const TTvSortState& ToggleSort(int position);
    // The headers' captions in the game's language, with the marks they have.
    void TranslateColumns();
    // Whether the shop has been filled (its page was shown).
    bool ShopFilled() const noexcept { return !FShopProducts.empty(); }

    // IGameScreen.
    void GetSelectedIndices(TIntegerList& rows) override;
    std::int32_t FocusedRow() override { return FFocused; }
    void BeginRosterUpdate() override { ++FRosterUpdates; }
    void EndRosterUpdate() override;
    void RefreshVisibleItems() override;
    void ResetRosterView(std::int32_t rowCount, int sortColumn, bool sortDown,
                         std::int32_t row) override;
    void ShowFoundRow(std::int32_t row) override;
    void ShowSortedRoster(std::int32_t focusedRow) override;
    void ShowMainPlayerState(const TMainPlayerView& view) override;
    void ShowStatusBar(const std::string& counts, const std::string& position) override;
    void ShowShopProducts(const std::vector<TShopProduct>& products) override;
    std::optional<std::string> FocusedShopItem() override;
    void ShowPlayersPage() override;
    void SetCurrentFileName(const std::string& path) override;
    TMessageResult ShowMessage(const std::string& text, const std::string& caption,
                               TMessageIcon icon, TMessageButtons buttons) override;
    std::optional<std::string> OpenFileName(const std::string& folder, const std::string& fileName,
                                            const std::string& pattern) override;
    std::optional<std::string> SaveFileName(const std::string& folder, const std::string& fileName,
                                            const std::string& pattern) override;
    void Announce(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    std::int32_t RowCount() const noexcept { return static_cast<std::int32_t>(FSelected.size()); }
    bool Valid(std::int32_t row) const noexcept { return row >= 0 && row < RowCount(); }
    void Focus(std::int32_t row);
    void RosterChanged();
    void RefreshStatusBar();

    TGame* FGame = nullptr;
    std::vector<std::uint8_t> FSelected; // one byte a row: 1 selected
    std::int32_t FFocused = -1;
    std::int32_t FAnchor = -1;
    int FRosterUpdates = 0;
    bool FRosterDirty = false;
    TTvColumnInfos FColumnInfos;
    std::vector<TTvListColumn> FColumns;
    TTvSortState FSort;
    std::vector<TShopProduct> FShopProducts;
    std::int32_t FShopFocus = -1;
    int FWaitCursors = 0;
};

} // namespace goalvanta::web
