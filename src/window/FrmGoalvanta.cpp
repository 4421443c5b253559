#include "window/FrmGoalvanta.h"

#include "components/FileDropTarget.h"
#include "components/TvAbout.h"
#include "components/TvAccessible.h"
#include "components/TvActns.h"
#include "components/TvListView.h"
#include "components/TvTranslate.h"
#include "instance/SingleInstance.h"
#include "rules/Spoken.h"
#include "savedata/PathBytes.h"
#include "window/Announcer.h"
#include "window/GameModels.h"
#include "window/SaveFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

namespace goalvanta {

namespace {

constexpr int PlayersPage = 0;
constexpr int ShopPage = 1;
const char* const ProductName = "Goalvanta";
const char* const ProductVersion = "1.00";

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Paths are carried as the file system's bytes, which need not be valid text;
// they are decoded only to be shown, and dialogs' choices are encoded back.
QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A file pattern as the toolkit's dialogs name a filter: "*.txt (*.txt)".
QString DialogFilter(const std::string& pattern) {
    return QStringLiteral("%1 (%1)").arg(QString::fromStdString(pattern));
}

// A slot's item as a reader hears it: ten "<empty>" items sound alike, so each
// comes with its number.
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code error;
    std::string absolute =
        BytesOfPath(std::filesystem::absolute(PathFromBytes(folder), error).lexically_normal());
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute + "/";
}

} // namespace

TFormGoalvanta::TFormGoalvanta(const QString& saveFolder, IPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), FOwnPrompts(prompts ? nullptr : std::make_unique<TDialogPrompts>(this)),
      FPrompts(prompts ? prompts : FOwnPrompts.get()), FGame(*this, FStorage),
      FFiles(FGame, *this, FStorage,
             saveFolder.isEmpty() ? DefaultSaveFolder() : AbsoluteFolder(Native(saveFolder))) {
    setObjectName("FormGoalvanta");
    setWindowTitle(QString::fromLatin1(ProductName));

    CreateLayout();
    ConnectEvents();
    CreateActions();
    CreateMenus();
    UpdateActions();
    FitToFont();

    // A save file dropped anywhere on the window replaces the game, no questions.
    auto* drop = new TFileDropTarget(this);
    drop->SetWinControl(this);
    drop->OnFileDrop = [this](TFileDropTarget& target, TDragContext&) {
        if (!target.DroppedFiles().isEmpty())
            RunCommand([&] { FFiles.LoadFile(Native(target.DroppedFiles().first())); });
    };
}

TFormGoalvanta::~TFormGoalvanta() = default;

QString TFormGoalvanta::SaveFolder() const {
    return Shown(FFiles.SaveFolder());
}

QString TFormGoalvanta::CurrentFileName() const {
    return Shown(FGame.CurrentFileName());
}

QString TFormGoalvanta::SlotFileName(int slot) {
    return QString::fromStdString(TFileCommands::SlotFileName(slot));
}

// --- Wiring the window ----------------------------------------------------------------

void TFormGoalvanta::ConnectEvents() {
    // Events of the views and controls that run commands.
    FPlayers->installEventFilter(this);
    FPlayers->viewport()->installEventFilter(this);
    FShopPage->installEventFilter(this);
    FInfoPage->installEventFilter(this);
    connect(FPlayers, &TTvListView::columnClicked, this,
            [this](int position) { RunCommand([&] { BLVPlayersColumnClick(position); }); });
    connect(FPlayers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Run(TCommand::SetStatusBarText); });
    connect(FPageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == ShopPage)
            Run(TCommand::SetShopProducts);
    });
    connect(FComboBoxWeight, &QComboBox::activated, this, [this](int index) {
        RunCommand([&] { FGame.ChooseWeight(FComboBoxWeight->itemText(index).toStdString()); });
    });
    // Every change of a box's state writes its bit, also when a refresh changes it.
    connect(FCheckBoxAutoRest, &QCheckBox::toggled, this,
            [this](bool on) { RunCommand([&] { FGame.SwitchSetting(SettingAutoRest, on); }); });
    connect(FCheckBoxSelfJudging, &QCheckBox::toggled, this,
            [this](bool on) { RunCommand([&] { FGame.SwitchSetting(SettingSelfJudging, on); }); });
}

void TFormGoalvanta::CreateActions() {
    const auto command = [this](const QString& caption, TCommand cmd) {
        auto* action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, [this, cmd] { Run(cmd); });
        return action;
    };
    // TRANSLATORS: the roster's and the shop's context menus. "&" marks the letter
    // that chooses an item from the keyboard; each menu's letters differ. "Game"
    // plays the selected opponents; a rest costs 50 $.
    FActGame = command(QTrC("command", "&Game"), TCommand::Game);
    FActRest = command(QTr("&Rest 50 $"), TCommand::Rest);
    FActBuy = command(QTr("&Buy"), TCommand::Buy);
    FActSelectThePoorest = command(QTr("Select the &poorest"), TCommand::SelectThePoorest);
    FActSelectTheNextUnknown =
        command(QTr("Select the next &unknown"), TCommand::SelectTheNextUnknown);

    // File commands: reached by their keys only.
    const auto file = [this](const QKeySequence& key, void (TFormGoalvanta::*handler)()) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
        addAction(action);
    };
    file(QKeySequence(Qt::CTRL | Qt::Key_N), &TFormGoalvanta::FileNewActExecute);
    file(QKeySequence(Qt::CTRL | Qt::Key_O), &TFormGoalvanta::FileOpenActExecute);
    file(QKeySequence(Qt::CTRL | Qt::Key_S), &TFormGoalvanta::FileSaveActExecute);
}

void TFormGoalvanta::CreateMenus() {
    // Every menu and item has a mnemonic (Alt+G, Alt+L, Alt+S, Alt+H, F10 for the bar),
    // so that the whole game can be played from the keyboard.
    // TRANSLATORS: the menu bar's menus and their items. "&" marks the letter that
    // opens a menu with Alt, or chooses an item in its open menu; the menu bar's
    // letters differ, and so do each menu's. "Game" is the menu of the game as a
    // whole (a new one, the end).
    QMenu* game = menuBar()->addMenu(QTrC("menu", "&Game"));
    connect(game->addAction(QTr("&New")), &QAction::triggered, this,
            [this] { RunCommand([this] { FGame.NewGame(); }); });
    game->addSeparator();
    connect(game->addAction(QTr("E&xit")), &QAction::triggered, this, &QWidget::close);

    const auto slotMenu = [this](const QString& title, void (TFormGoalvanta::*open)(),
                                 void (TFormGoalvanta::*click)(int)) {
        QMenu* menu = menuBar()->addMenu(title);
        for (int slot = 0; slot < TFileCommands::SlotCount; ++slot) {
            QAction* item = menu->addAction(QTr(TFileCommands::EmptySlotCaption));
            item->setData(slot);
            TvSetAccessibleName(*item, FromStd(spoken::SlotItem(slot, item->text().toStdString())));
            // The slot's digit chooses it while its menu is open, and is shown where
            // a shortcut is: ten "<empty>" items could not be told apart by a letter
            // of their caption. It stays out of the caption a screen reader reads.
            item->setShortcut(QKeySequence(Qt::Key_0 + slot));
            item->setShortcutContext(Qt::WidgetShortcut);
            connect(item, &QAction::triggered, this, [this, click, slot] {
                RunCommand([this, click, slot] { (this->*click)(slot); });
            });
        }
        menu->addSeparator(); // dropped by the menu: nothing follows it
        connect(menu, &QMenu::aboutToShow, this, open);
        menu->installEventFilter(this); // the digits, see eventFilter
        return menu;
    };
    FLoadMenu = slotMenu(QTrC("menu", "&Load"), &TFormGoalvanta::ActMILoadExecute,
                         &TFormGoalvanta::LoadData1Click);
    // The empty slots are greyed in Load; the arrows still stop on them.
    TvReachDisabledItems(*FLoadMenu);
    FSaveMenu = slotMenu(QTrC("menu", "&Save"), &TFormGoalvanta::ActMISaveExecute,
                         &TFormGoalvanta::SaveData1Click);

    QMenu* help = menuBar()->addMenu(QTrC("menu", "&Help"));
    FHelpAction = new TTvViewHelpHtmlAction(this);
    FHelpAction->setText(QTr("&Help"));
    // TRANSLATORS: the menu items' hints in the status bar.
    FHelpAction->setStatusTip(QTr("Open html of help"));
    FHelpAction->setShortcut(QKeySequence(Qt::Key_F1));
    FHelpAction->SetFileName(
        TTvViewHelpHtmlAction::HelpFileNameFor(QCoreApplication::applicationFilePath()));
    help->addAction(FHelpAction);
    addAction(FHelpAction); // F1 anywhere in the window
    help->addSeparator();
    auto* folder = new TTvOpenAppFolderAction(this);
    folder->setText(QTr("&OpenAppFolder"));
    folder->setStatusTip(QTr("Open application folder"));
    help->addAction(folder);
    help->addSeparator();
    connect(help->addAction(QTr("&About")), &QAction::triggered, this,
            [this] { RunCommand([this] { About2Click(); }); });
    // F10 does what Alt does, as in Windows: the bar takes the keyboard on its first
    // menu, the arrows move along it and Down opens a menu. Readers speak each menu
    // and item on that way as they do after Alt.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] {
        // An Alt key's event tells the modifiers as they are after it: none held
        // when Alt goes down means Alt alone, Alt held when it comes up.
        QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &altDown);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(this, &altUp);
    });
    addAction(menuKey);

    FPlayersMenu = new QMenu(this);
    FPlayersMenu->addAction(FActGame);
    FPlayersMenu->addSeparator();
    FPlayersMenu->addAction(FActRest);
    FPlayersMenu->addSeparator();
    FPlayersMenu->addAction(FActSelectThePoorest);
    FPlayersMenu->addAction(FActSelectTheNextUnknown);
    FShopMenu = new QMenu(this);
    FShopMenu->addAction(FActBuy);
    ConnectPopupMenu(FPlayers, FPlayersMenu);
}

void TFormGoalvanta::ConnectPopupMenu(TTvListView* view, QMenu* menu) {
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, menu](QPoint at) {
        UpdateActions();
        menu->popup(view->viewport()->mapToGlobal(at));
    });
}

// --- Start-up --------------------------------------------------------------------------

bool TFormGoalvanta::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::Show:
        // A desktop may show the window without activating it (focus stealing
        // prevention, no window manager): the game starts all the same, once the
        // window is on screen.
        if (!FGame.Flags().Activated)
            QTimer::singleShot(0, this, &TFormGoalvanta::FormActivate);
        break;
    case QEvent::StatusTip:
        // Menu hints go to the first panel; a command without a hint empties it.
        FStatusPanels[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TFormGoalvanta::FormActivate() {
    // Also while its own file's message box is open: the activation that box
    // brings back must not start a second game.
    if (FGame.Flags().Activated || FActivating)
        return;
    FActivating = true;
    RunCommand([this] {
        FMainPlayerModel->CreateRows();
        FGame.NewGame();
        UpdateActions();
        SendTextByCopyData(FCommandLinePath, THandOverRecord::OpenPathCode);
        FPlayers->setFocus();
    });
    FGame.Flags().Activated = true;
    FActivating = false;
    emit FirstActivationDone();
    ScheduleHandOvers(); // what other starts handed over meanwhile
    // The Info page's text is filled once the game is on screen, before anyone goes
    // there: filled as the page took the keyboard, its news of new text would reach
    // a reader before the news of the focus, and the reader would then take the
    // focus as known and say nothing on arrival.
    QTimer::singleShot(0, this, &TFormGoalvanta::Memo1);
}

bool TFormGoalvanta::OpenPath(const std::string& path) {
    return FFiles.OpenPath(path);
}

bool TFormGoalvanta::OpenPath(const QString& path) {
    return OpenPath(Native(path));
}

bool TFormGoalvanta::WMCopyData(const THandOverRecord& record) {
    if (record.Code != THandOverRecord::OpenPathCode)
        return false;
    // The bytes as they are: a name that is not valid text shows as escapes.
    const QByteArray logged = QByteArray::fromStdString(record.Text);
    qCInfo(lcInstance) << "hand-over of" << logged << "opening";
    const bool loaded = OpenPath(record.Text);
    qCInfo(lcInstance) << "hand-over of" << logged << (loaded ? "loaded" : "changed nothing");
    return loaded;
}

bool TFormGoalvanta::SendTextByCopyData(const std::string& text, std::uint32_t code) {
    // A relative path means the folder the program was started in.
    std::error_code error;
    const std::string path =
        text.empty() ? text : BytesOfPath(std::filesystem::absolute(PathFromBytes(text), error));
    const auto record = ParseHandOverRecord(ComposeHandOverRecord({code, path}));
    return record && WMCopyData(*record);
}

bool TFormGoalvanta::AcceptHandOver(const THandOverRecord& record) {
    if (record.Code != THandOverRecord::OpenPathCode)
        return false;
    BringToFront();
    const QByteArray logged = QByteArray::fromStdString(record.Text);
    if (record.Text.empty()) {
        qCInfo(lcInstance) << "hand-over of" << logged << "brought the game to the front";
        return true;
    }
    if (!FFiles.AcceptPath(record.Text)) {
        qCInfo(lcInstance) << "hand-over of" << logged << "refused: too many waiting";
        return false;
    }
    qCInfo(lcInstance) << "hand-over of" << logged << "taken";
    ScheduleHandOvers();
    return true;
}

void TFormGoalvanta::ScheduleHandOvers() {
    if (FFiles.PendingPaths() == 0 || FHandOverScheduled)
        return;
    FHandOverScheduled = true;
    // From the event loop, never from inside whatever is running now.
    QTimer::singleShot(0, this, &TFormGoalvanta::OpenPendingHandOver);
}

void TFormGoalvanta::OpenPendingHandOver() {
    FHandOverScheduled = false;
    if (!FFiles.PathReadyToOpen())
        return; // the end of the command, or of the first activation, asks again
    if (QApplication::activeModalWidget() != nullptr) {
        // A dialog outside any command (the desktop's, a component's): wait it out.
        FHandOverScheduled = true;
        QTimer::singleShot(100, this, &TFormGoalvanta::OpenPendingHandOver);
        return;
    }
    if (const std::optional<std::string> path = FFiles.TakePendingPath())
        RunCommand([&] { WMCopyData({THandOverRecord::OpenPathCode, *path}); });
}

bool TFormGoalvanta::RunCommand(const std::function<void()>& body) {
    const std::optional<std::string> failure = FFiles.RunCommand(body);
    if (failure)
        qWarning() << "command failed:" << failure->c_str();
    UpdateActions();
    if (!FFiles.CommandRunning())
        ScheduleHandOvers();
    return !failure;
}

void TFormGoalvanta::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// --- Commands ---------------------------------------------------------------------------

void TFormGoalvanta::Run(TCommand command) {
    RunCommand([this, command] { FGame.Execute(command); });
}

void TFormGoalvanta::UpdateActions() {
    FActGame->setEnabled(FGame.IsEnabled(TCommand::Game));
    FActRest->setEnabled(FGame.IsEnabled(TCommand::Rest));
    FActBuy->setEnabled(FGame.IsEnabled(TCommand::Buy));
}

void TFormGoalvanta::BLVPlayersColumnClick(int position) {
    if (FGame.Roster() == nullptr)
        return;
    // The marks first, then the roster in the order they now show.
    FPlayers->ToggleSortColumn(position);
    const TTvSortState& sort = FPlayers->SortState();
    FGame.SortRoster(sort.SortColumnIndex, sort.SortDown);
}

bool TFormGoalvanta::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FLoadMenu || watched == FSaveMenu)
        return SlotMenuKey(static_cast<QMenu*>(watched), event);
    const bool players = watched == FPlayers || watched == FPlayers->viewport();
    const bool shop = FShop != nullptr && (watched == FShop || watched == FShop->viewport());
    switch (event->type()) {
    case QEvent::Show:
        // Before the page's first paint.
        if (watched == FShopPage)
            BLVShop();
        else if (watched == FInfoPage)
            Memo1();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (players) {
            const bool rest = key->key() == Qt::Key_Space || key->key() == Qt::Key_Backspace ||
                              (key->key() == Qt::Key_0 && key->modifiers() & Qt::KeypadModifier) ||
                              (key->key() == Qt::Key_Left && key->modifiers() & Qt::AltModifier);
            if (enter)
                Run(TCommand::Game);
            else if (rest)
                Run(TCommand::Rest);
        } else if (shop && enter) {
            Run(TCommand::Buy);
        }
        break; // the view still handles the key its usual way
    }
    case QEvent::KeyRelease:
        if (players)
            Run(TCommand::SetStatusBarText);
        break;
    case QEvent::MouseButtonPress:
        if (players)
            Run(TCommand::SetStatusBarText);
        break;
    case QEvent::MouseButtonDblClick:
        if (players) {
            Run(TCommand::Game);
        } else if (shop) {
            // The row under the pointer is the offer meant, focused or not yet.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (const QModelIndex row = FShop->indexAt(at); row.isValid())
                FShop->setCurrentIndex(row);
            Run(TCommand::Buy);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Save slots and file commands -------------------------------------------------------

bool TFormGoalvanta::SlotMenuKey(QMenu* menu, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int slot = key->key() - Qt::Key_0;
    if (slot < 0 || slot >= TFileCommands::SlotCount ||
        (key->modifiers() & ~Qt::KeypadModifier) != 0)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the menu's own key: nothing else takes the digit
        return true;
    }
    // As the item's mnemonic would: the menus close, then the item runs.
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || item->data().toInt() != slot || !item->isEnabled())
            continue;
        menu->setActiveAction(item);
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &choose);
    }
    return true;
}

void TFormGoalvanta::SetSlotCaptions(QMenu* menu, const TFileCommands::TSlotItems& items) {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        const int number = item->data().toInt();
        const TFileCommands::TSlotItem& slot = items.at(static_cast<std::size_t>(number));
        const QString caption = FromStd(slot.Caption);
        item->setText(caption);
        // Ten "<empty>" items sound alike: a reader hears each with its number.
        TvSetAccessibleName(*item, FromStd(spoken::SlotItem(number, caption.toStdString())));
        item->setEnabled(slot.Enabled);
    }
}

void TFormGoalvanta::ActMILoadExecute() {
    SetSlotCaptions(FLoadMenu, FFiles.LoadSlotItems());
}

void TFormGoalvanta::ActMISaveExecute() {
    SetSlotCaptions(FSaveMenu, FFiles.SaveSlotItems());
}

void TFormGoalvanta::LoadData1Click(int slot) {
    FFiles.LoadSlot(slot);
}

void TFormGoalvanta::SaveData1Click(int slot) {
    FFiles.SaveSlot(slot);
}

bool TFormGoalvanta::AskToSaveChanges() {
    return FFiles.AskToSaveChanges();
}

void TFormGoalvanta::FileNewActExecute() {
    FFiles.FileNew();
}

void TFormGoalvanta::FileOpenActExecute() {
    FFiles.FileOpen();
}

void TFormGoalvanta::FileSaveActExecute() {
    FFiles.FileSave();
}

void TFormGoalvanta::FileSaveAsActExecute() {
    FFiles.FileSaveAs();
}

void TFormGoalvanta::About2Click() {
    TTvAboutBox box(this);
    box.SetProgramIcon(windowIcon());
    box.SetCaption(QFormat(Tr(TTvAboutAction::CaptionPattern), {QString::fromLatin1(ProductName)}));
    box.SetCopyright(QTr("Copyright (C) 2026 The Goalvanta developers"));
    box.SetProductLine(QString::fromLatin1(ProductName), QString::fromLatin1(ProductVersion));
    box.SetLinkHints({}, {});
    box.exec();
}

// --- The game's screen ------------------------------------------------------------------

void TFormGoalvanta::GetSelectedIndices(TIntegerList& rows) {
    FPlayers->GetSelectedIndices(rows);
}

std::int32_t TFormGoalvanta::FocusedRow() {
    const QModelIndex current = FPlayers->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Only the rows are held back: turned on again, a widget repaints all of itself,
// and the header and scroll bar have nothing new to show after a match.
void TFormGoalvanta::BeginRosterUpdate() {
    if (FRosterUpdateDepth++ == 0)
        FPlayers->viewport()->setUpdatesEnabled(false);
}

void TFormGoalvanta::EndRosterUpdate() {
    if (--FRosterUpdateDepth == 0)
        FPlayers->viewport()->setUpdatesEnabled(true);
}

void TFormGoalvanta::RefreshVisibleItems() {
    FPlayers->RefreshVisibleItems();
}

void TFormGoalvanta::ResetRosterView(std::int32_t rowCount, int sortColumn, bool sortDown,
                                     std::int32_t row) {
    TTvSortState& sort = FPlayers->SortState();
    sort.SortColumnIndex = sortColumn;
    sort.SortDown = sortDown;
    FPlayers->ApplyColumnInfos();
    FRosterModel->SetRowCount(rowCount);
    FPlayers->clearSelection();
    const QModelIndex index = FRosterModel->index(row, 0);
    FPlayers->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    FPlayers->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void TFormGoalvanta::PressLeftKey() {
    // The view handles a plain Left as if typed; its release refreshes the status bar.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(FPlayers, &key);
    }
}

void TFormGoalvanta::ShowFoundRow(std::int32_t row) {
    const QModelIndex index = FRosterModel->index(row, 0);
    FPlayers->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    FPlayers->scrollTo(index, QAbstractItemView::EnsureVisible);
    PressLeftKey();
}

void TFormGoalvanta::ShowSortedRoster(std::int32_t focusedRow) {
    if (focusedRow >= 0) {
        // The opponent keeps the focus at its new row; other rows keep their marks.
        const QModelIndex row = FRosterModel->index(focusedRow, 0);
        FPlayers->selectionModel()->setCurrentIndex(row, QItemSelectionModel::Select |
                                                             QItemSelectionModel::Rows);
        FPlayers->scrollTo(row, QAbstractItemView::EnsureVisible);
    }
    RefreshVisibleItems();
    PressLeftKey();
}

void TFormGoalvanta::ShowMainPlayerState(const TMainPlayerView& view) {
    FMainPlayerModel->SetRows(view.Rows);
    FCheckBoxAutoRest->setChecked(view.AutoRestChecked);
    FCheckBoxAutoRest->setEnabled(view.AutoRestEnabled);
    FCheckBoxSelfJudging->setChecked(view.SelfJudgingChecked);
    FCheckBoxSelfJudging->setEnabled(view.SelfJudgingEnabled);
    // Filling the box is not a choice of the user: no change event. The weights
    // owned change only when one is bought; refilled, the box would repaint.
    const QSignalBlocker quiet(FComboBoxWeight);
    QStringList names;
    for (const std::string& name : view.WeightNames)
        names << FromStd(name);
    QStringList shown;
    for (int i = 0; i < FComboBoxWeight->count(); ++i)
        shown << FComboBoxWeight->itemText(i);
    if (shown != names) {
        FComboBoxWeight->clear();
        FComboBoxWeight->addItems(names);
    }
    FComboBoxWeight->setCurrentIndex(view.SelectedWeight);
}

void TFormGoalvanta::ShowStatusBar(const std::string& counts, const std::string& position) {
    FStatusPanels[0]->setText(FromStd(counts));
    FStatusPanels[1]->setText(FromStd(position));
}

void TFormGoalvanta::ShowShopProducts(const std::vector<TShopProduct>& products) {
    // When the rows come out the same (a purchase the money did not cover, an
    // investigation), nothing changes: the rows, the header and their layout are
    // kept instead of being made and measured anew.
    if (products == FShopModel->Products())
        return;
    // The keyboard stays on the row of the offer bought, now the next offer: a
    // reader's focus must never be left on a row that is gone.
    const int focused = FShop != nullptr ? FShop->currentIndex().row() : -1;
    FShopModel->SetProducts(products);
    if (FShop == nullptr)
        return; // a list not made yet lays the rows out when it is
    // The new rows are laid out now: left to the next paint, the layout would ask
    // for a second paint of the whole list right after the first.
    FShop->doItemsLayout();
    if (focused >= 0 && !products.empty())
        FShop->setCurrentIndex(FShopModel->index(std::min<int>(focused, products.size() - 1), 0));
}

std::optional<std::string> TFormGoalvanta::FocusedShopItem() {
    if (FShop == nullptr)
        return std::nullopt; // nothing was ever chosen in a list never shown
    const QModelIndex current = FShop->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= static_cast<int>(FShopModel->Products().size()))
        return std::nullopt;
    return FShopModel->Products()[static_cast<std::size_t>(current.row())].Item;
}

void TFormGoalvanta::ShowPlayersPage() {
    FPageControl->setCurrentIndex(PlayersPage);
}

void TFormGoalvanta::SetCurrentFileName(const std::string&) {
    // The game keeps the name and hands it to the file dialogs; nothing shows it.
}

TMessageResult TFormGoalvanta::ShowMessage(const std::string& text, const std::string& caption,
                                           TMessageIcon icon, TMessageButtons buttons) {
    QString body = FromStd(text);
    body.replace("\r\n", "\n");
    return FPrompts->Message(body, FromStd(caption), icon, buttons);
}

std::optional<std::string> TFormGoalvanta::OpenFileName(const std::string& folder,
                                                        const std::string& fileName,
                                                        const std::string& pattern) {
    const auto path = FPrompts->OpenFileName(Shown(folder), Shown(fileName), DialogFilter(pattern));
    return path ? std::optional<std::string>(Native(*path)) : std::nullopt;
}

std::optional<std::string> TFormGoalvanta::SaveFileName(const std::string& folder,
                                                        const std::string& fileName,
                                                        const std::string& pattern) {
    const auto path = FPrompts->SaveFileName(Shown(folder), Shown(fileName), DialogFilter(pattern));
    return path ? std::optional<std::string>(Native(*path)) : std::nullopt;
}

void TFormGoalvanta::Announce(const std::string& text) {
    FAnnouncer->Announce(FromStd(text));
}

void TFormGoalvanta::BeginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFormGoalvanta::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace goalvanta
