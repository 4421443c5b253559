#pragma once

#include "components/ColumnInfos.h"
#include "instance/HandOverRecord.h"
#include "rules/FileCommands.h"
#include "rules/Game.h"
#include "storage/FileSaveStorage.h"
#include "window/Prompts.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;

namespace goalvanta {

class TAnnouncer;
class TMainPlayerModel;
class TRosterModel;
class TShopModel;
class TTvListView;
class TTvViewHelpHtmlAction;

// The game's one window. It owns the game and turns menus, keys, clicks and tab
// changes into the game's commands; as the game's screen it draws what the
// commands hand it. Every question goes through the prompts, so tests answer them.
class TFormGoalvanta final : public QMainWindow, public IGameScreen {
    Q_OBJECT
public:
    // `saveFolder` is where the ten slots live; empty for DefaultSaveFolder().
    // `prompts` answers the questions; null for real dialogs.
    explicit TFormGoalvanta(const QString& saveFolder = {}, IPrompts* prompts = nullptr,
                            QWidget* parent = nullptr);
    ~TFormGoalvanta() override;

    TGame& Game() { return FGame; }
    // The slot folder as the file system names it, and as it is shown.
    const std::string& SaveFolderPath() const { return FFiles.SaveFolder(); }
    QString SaveFolder() const;
    static QString SlotFileName(int slot);

    // The program's first command-line argument, as its bytes: opened by the first
    // activation.
    void SetCommandLinePath(std::string path) { FCommandLinePath = std::move(path); }
    // The first activation's work, done once: the panel rows, a new game, then the
    // first command-line argument handed to the window itself.
    void FormActivate();
    // Loads `path` (the file system's bytes) when it names a file (true when it
    // loaded); a folder, a missing path or an empty one changes nothing.
    bool OpenPath(const std::string& path);
    bool OpenPath(const QString& path);
    // A second start's record, as the hand-over channel receives it. The window
    // comes to the front at once; the path waits until no command runs (nothing
    // replaces the game a command, or one of its message boxes, is still working
    // on) and is then opened, in arrival order, one at a time. Returns whether the
    // path was taken: false for another code or when too many are waiting.
    bool AcceptHandOver(const THandOverRecord& record);
    std::size_t PendingHandOvers() const { return FFiles.PendingPaths(); }
    // Opens a record's path now: a record with the open-path code goes to OpenPath;
    // any other code changes nothing. Returns whether a game was loaded.
    bool WMCopyData(const THandOverRecord& record);
    // Hands `text` to this window through the same record a second start sends.
    bool SendTextByCopyData(const std::string& text, std::uint32_t code);
    // A second start asked for the running game: show it in front.
    void BringToFront();

    // Runs `body` as one of the user's commands. While any command runs, hand-overs
    // wait. An error that escapes it goes to the generic error box: the message is
    // shown, the command ends, the game and its unsaved state stay. Returns whether
    // it ended without an error.
    bool RunCommand(const std::function<void()>& body);
    bool CommandRunning() const { return FFiles.CommandRunning(); }

    // Commands as the menus, keys and shortcuts run them.
    void ActMILoadExecute();
    void ActMISaveExecute();
    void LoadData1Click(int slot);
    void SaveData1Click(int slot);
    void FileNewActExecute();
    void FileOpenActExecute();
    void FileSaveActExecute();
    void FileSaveAsActExecute();
    // When the game has unsaved changes, asks "It is changed. Save file?" and saves
    // on Yes; false when the player cancelled (or the save did not happen).
    bool AskToSaveChanges();
    void About2Click();
    // Runs a game command if it is enabled, then brings the enabled states up to date.
    void Run(TCommand command);
    void UpdateActions();

    // Widgets and actions, for tests and for the window's own wiring.
    TTvListView* BLVPlayers() const { return FPlayers; }
    // The shop's list, made on the first call or its page's first showing.
    TTvListView* BLVShop();
    TTvListView* BLVMainPlayer() const { return FMainPlayer; }
    TMainPlayerModel* MainPlayerModel() const { return FMainPlayerModel; }
    QComboBox* ComboBoxWeight() const { return FComboBoxWeight; }
    QCheckBox* CheckBoxAutoRest() const { return FCheckBoxAutoRest; }
    QCheckBox* CheckBoxSelfJudging() const { return FCheckBoxSelfJudging; }
    QTabWidget* PageControl1() const { return FPageControl; }
    // The Info page's text, made on the first call or the page's first showing.
    QPlainTextEdit* Memo1();
    // The status bar's two texts (counts, position), and its third panel, which
    // shows nothing.
    QLabel* StatusPanel(int i) const { return FStatusPanels.at(static_cast<std::size_t>(i)); }
    QWidget* EmptyStatusPanel() const { return FEmptyStatusPanel; }
    QMenu* LoadMenu() const { return FLoadMenu; }
    QMenu* SaveMenu() const { return FSaveMenu; }
    QMenu* PlayersMenu() const { return FPlayersMenu; }
    QMenu* ShopMenu() const { return FShopMenu; }
    QAction* ActGame() const { return FActGame; }
    QAction* ActRest() const { return FActRest; }
    QAction* ActBuy() const { return FActBuy; }
    QAction* ActSelectThePoorest() const { return FActSelectThePoorest; }
    QAction* ActSelectTheNextUnknown() const { return FActSelectTheNextUnknown; }
    // The file the game was last saved to or loaded from: as the file system names
    // it, and as it is shown.
    const std::string& CurrentFilePath() const { return FGame.CurrentFileName(); }
    QString CurrentFileName() const;

    // IGameScreen
    void GetSelectedIndices(TIntegerList& rows) override;
    std::int32_t FocusedRow() override;
    void BeginRosterUpdate() override;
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
    TAnnouncer* Announcer() const { return FAnnouncer; }

signals:
    // The game is in place: hand-overs from other starts can be taken now.
    void FirstActivationDone();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets in their places (FrmGoalvantaLayout.cpp).
    void CreateLayout();
    // What the views' and controls' events run.
    void ConnectEvents();
    // Sizes the columns, the panel, the status bar's panels and, before the window
    // is first shown, the divider and the window itself for the window's font.
    void FitToFont();
    // The window's font's size against the one the window was laid out for.
    qreal FontScale() const;
    void CreateActions();
    void CreateMenus();
    void BLVPlayersColumnClick(int position);
    // One press and release of Left, as the roster view gets it from the keyboard.
    void PressLeftKey();
    void ScheduleHandOvers();
    void OpenPendingHandOver();
    void SetSlotCaptions(QMenu* menu, const TFileCommands::TSlotItems& items);
    // A digit typed in an open Load or Save menu chooses that slot's item.
    bool SlotMenuKey(QMenu* menu, QEvent* event);
    // The view's context menu: the enabled state brought up to date, then `menu`.
    void ConnectPopupMenu(TTvListView* view, QMenu* menu);
    // Puts a page's late-made widget in place, after `before` in the focus order.
    void PlaceOnPage(QWidget* page, QWidget* widget, QWidget* before);

    std::unique_ptr<IPrompts> FOwnPrompts;
    IPrompts* FPrompts;
    TFileSaveStorage FStorage;
    TGame FGame;
    TFileCommands FFiles;
    std::string FCommandLinePath;
    int FRosterUpdateDepth = 0;
    bool FHandOverScheduled = false;
    bool FActivating = false;

    TTvColumnInfos FTvColumnInfos1; // roster columns
    TTvColumnInfos FTvColumnInfos2; // shop columns
    TRosterModel* FRosterModel = nullptr;
    TShopModel* FShopModel = nullptr;
    TMainPlayerModel* FMainPlayerModel = nullptr;
    TTvListView* FPlayers = nullptr;
    QWidget* FShopPage = nullptr;
    TTvListView* FShop = nullptr; // see BLVShop()
    TTvListView* FMainPlayer = nullptr;
    QComboBox* FComboBoxWeight = nullptr;
    QCheckBox* FCheckBoxAutoRest = nullptr;
    QCheckBox* FCheckBoxSelfJudging = nullptr;
    QTabWidget* FPageControl = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FInfoPage = nullptr;
    QPlainTextEdit* FMemo = nullptr; // see Memo1()
    std::array<QLabel*, 2> FStatusPanels{};
    QWidget* FEmptyStatusPanel = nullptr;
    TAnnouncer* FAnnouncer = nullptr;

    QAction* FActGame = nullptr;
    QAction* FActRest = nullptr;
    QAction* FActBuy = nullptr;
    QAction* FActSelectThePoorest = nullptr;
    QAction* FActSelectTheNextUnknown = nullptr;
    TTvViewHelpHtmlAction* FHelpAction = nullptr;
    QMenu* FLoadMenu = nullptr;
    QMenu* FSaveMenu = nullptr;
    QMenu* FPlayersMenu = nullptr;
    QMenu* FShopMenu = nullptr;
};

} // namespace goalvanta
