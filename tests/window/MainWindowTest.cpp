/*
 * Drives the main game window the way a user would, through keys, clicks, menus, drag-and-drop and
 * status tips, and checks what the roster, shop, panel, status panels, prompts and save files show
 * afterwards. Each test slot gets a fresh temporary folder, a fake prompts object and a window
 * that is shown and activated. The fake prompts record every question and file dialog and hand
 * back the answers and file names a test scripts beforehand. Helpers find roster rows by their
 * points, select rows and click header sections. Data-driven slots take their cases from the
 * matching `_data` function.
 */
#include "FakePrompts.h"
#include "components/TvListView.h"
#include "game/GameTables.h"
#include "locale/Translate.h"
#include "savedata/SaveGameData.h"
#include "window/FrmGoalvanta.h"
#include "window/GameModels.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

using namespace goalvanta;
using goalvanta::test::FileBytes;
using goalvanta::test::TFakePrompts;

class TMainWindowTest : public QObject {
    Q_OBJECT

private:
    // Created anew for each test, so every slot starts with no save folder and empty slot menus.
    std::unique_ptr<QTemporaryDir> FFolder;
    // Non-owning handle the tests use to script answers and read questions; it points into
    // FOwnedPrompts and is set again in each init.
    TFakePrompts* FPrompts = nullptr;
    // Owns the fake prompts, which the window is given only as a pointer.
    std::unique_ptr<TFakePrompts> FOwnedPrompts;
    std::unique_ptr<TFormGoalvanta> FWindow;

    // Valid only between init and cleanup, when FWindow holds a window.
    TFormGoalvanta& W() { return *FWindow; }
    TMainPlayer& Me() { return *W().Game().MainPlayer(); }
    TPlayerList& Roster() { return *W().Game().Roster(); }
    TTvListView& Players() { return *W().BLVPlayers(); }
    // Reads the header's display text, which includes the sort mark ("▼" or "▲") on the sorted
    // column.
    QString Header(TTvListView& view, int column) {
        return view.model()->headerData(column, Qt::Horizontal).toString();
    }
    // Reads a cell through the model rather than the painted view, so it works for rows that are
    // scrolled out of sight.
    QString Cell(TTvListView& view, int row, int column) {
        return view.model()->index(row, column).data().toString();
    }
    // Linear search that returns the first row whose opponent has exactly `points`, or -1. Tests
    // pick point values such as 9, 1 and 25 to reach a row without relying on its position.
    std::int32_t RowOf(std::int32_t points) {
        for (std::int32_t i = 0; i < Roster().Count(); ++i)
            if (Roster().Items(i).FSoccerPoint == points)
                return i;
        return -1;
    }
    // Each setCurrentIndex call both adds the row to the selection and moves the current index, so
    // the last row listed ends up current. For example, {10, 499} leaves row 499 focused. An empty
    // list clears the selection and leaves the current index where it was.
    void SelectRows(std::initializer_list<int> rows) {
        auto* selection = Players().selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->setCurrentIndex(Players().model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Scrolls first so that the rectangle returned lies inside the viewport; a click at an
    // off-screen row's centre would miss it.
    QPoint RowCentre(TTvListView& view, int row) {
        view.scrollTo(view.model()->index(row, 0));
        return view.visualRect(view.model()->index(row, 0)).center();
    }
    // sectionViewportPosition already accounts for horizontal scrolling, so the click lands in the
    // middle of the section as it is drawn. The click goes to the header's viewport, where the
    // header receives its mouse events.
    void ClickHeader(int section) {
        QHeaderView* header = Players().header();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Panel 0 shows the selection counts, but it also shows menu hints, as
    // menuHintsGoToTheFirstPanel checks.
    QString StatusCounts() { return W().StatusPanel(0)->text(); }

private slots:
    // Runs before every test slot and builds a new window on a fresh folder and fresh fake
    // prompts. The save folder path points into the temporary folder but is not created here.
    void init() {
        FFolder = std::make_unique<QTemporaryDir>();
        FOwnedPrompts = std::make_unique<TFakePrompts>();
        FPrompts = FOwnedPrompts.get();
        FWindow = std::make_unique<TFormGoalvanta>(FFolder->filePath("savedata"), FPrompts);
        W().show();
        W().activateWindow();
        // The first activation starts the game, as it does for a user.
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QVERIFY(W().Game().Flags().Activated);
    }
    // Destroys objects in the reverse order of their creation, so the window never outlives the
    // prompts it was handed or the folder its saves go to.
    void cleanup() {
        FWindow.reset();
        FOwnedPrompts.reset();
        FFolder.reset();
    }

    void newGameState() {
        QCOMPARE(W().windowTitle(), QString("Goalvanta"));
        QCOMPARE(W().PageControl1()->currentIndex(), 0);
        // The roster holds 10,000 opponents. In the default descending order the 500 known
        // opponents fill rows 0 to 499 and the 9,500 hidden ones follow, which is why row 500
        // shows "unknown".
        QCOMPARE(Players().model()->rowCount(), 10000);
        QCOMPARE(Header(Players(), 0), QString("vs Result"));
        QCOMPARE(Header(Players(), 1), QString("▼Soccer Point"));
        // A new game starts with only row 499, the last known opponent, selected and focused. Row
        // 499 shows as "500 / 10,000" in status panel 1 because the position is shown counting
        // from 1.
        QCOMPARE(Players().selectionModel()->currentIndex().row(), 499);
        QCOMPARE(Players().selectionModel()->selectedRows().size(), 1);
        QVERIFY(Players().selectionModel()->isRowSelected(499, {}));
        // Points are grouped with the default "," separator;
        // typeAheadFindsWhatReadingEveryRowFinds changes the separator and then restores it.
        QCOMPARE(Cell(Players(), 0, 1), QString("998,001"));
        QCOMPARE(Cell(Players(), 499, 0), QString("None"));
        QCOMPARE(Cell(Players(), 500, 1), QString("unknown"));
        QVERIFY(Players().visualRect(Players().model()->index(499, 0)).isValid());

        // The panel's six values in row order. Row 0 is the current points over the maximum, and
        // row 1 is the win count, as the later tests read it.
        const QStringList panel = {"100,000 / 100,000",        "0",   "0", "0 $",
                                   "Worst shoes (+1 Per Win)", "None"};
        for (int row = 0; row < 6; ++row)
            QCOMPARE(W().MainPlayerModel()->Value(row), panel[row]);
        QCOMPARE(W().ComboBoxWeight()->count(), 1);
        QCOMPARE(W().ComboBoxWeight()->currentText(), QString("None"));
        QVERIFY(!W().CheckBoxAutoRest()->isEnabled() && !W().CheckBoxAutoRest()->isChecked());
        QVERIFY(!W().CheckBoxSelfJudging()->isEnabled());
        QCOMPARE(StatusCounts(), QString("1 Players  (0 Unknowns )"));
        QCOMPARE(W().StatusPanel(1)->text(), QString("500 / 10,000"));
        QVERIFY(qobject_cast<QLabel*>(W().EmptyStatusPanel()) == nullptr); // no text to read
        // Splitting on '\n' gives one more piece than there are line breaks, so 16 pieces means 15
        // breaks.
        QCOMPARE(W().Memo1()->toPlainText().split('\n').size(), 16);

        W().PageControl1()->setCurrentIndex(1); // the Shop tab fills the shop
        TTvListView& shop = *W().BLVShop();
        QCOMPARE(shop.model()->rowCount(), 5);
        QCOMPARE(Header(shop, 0), QString("Item"));
        QCOMPARE(Cell(shop, 2, 0), QString("Worse shoes (+5 Per Win)"));
        QCOMPARE(Cell(shop, 4, 1), QString("300,000 $"));

        // Activating again does not start another game.
        const TPlayer* first = &Roster().Items(0);
        // The activation event is sent directly. An unchanged address for the first roster entry
        // is taken as the sign that the roster was not rebuilt.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&W(), &activate);
        QCOMPARE(&Roster().Items(0), first);
        QCOMPARE(W().MainPlayerModel()->rowCount(), 6);
    }

    // The shop's list and the Info page's text are made when their pages are first
    // shown; the tab control's size does not change with them, and each fills its
    // page.
    void hiddenPagesAreMadeWhenFirstShown_data() {
        // Each row gives the tab index and the objectName under which that page's widget is
        // created.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::newRow("Shop") << 1 << "BLVShop";
        QTest::newRow("Info") << 2 << "Memo1";
    }
    void hiddenPagesAreMadeWhenFirstShown() {
        QFETCH(int, page);
        QFETCH(QString, name);
        // findChild looks the widget up by name on each call, so it returns null until the page
        // has been shown once.
        const auto made = [&] { return W().findChild<QWidget*>(name); };
        QVERIFY(made() == nullptr);
        // Both size hints are taken before the page's widget exists, so the comparisons below show
        // that creating it does not resize the tab control.
        const QSize hint = W().PageControl1()->sizeHint();
        const QSize least = W().PageControl1()->minimumSizeHint();
        W().PageControl1()->setCurrentIndex(page);
        QVERIFY(made() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(made()));
        QCOMPARE(made()->parentWidget(), W().PageControl1()->currentWidget());
        QCOMPARE(made()->geometry(), made()->parentWidget()->rect());
        QCOMPARE(W().PageControl1()->sizeHint(), hint);
        QCOMPARE(W().PageControl1()->minimumSizeHint(), least);
        // Leaving the page with the focus in it hands the focus to the Players list
        // and to no widget on the way.
        made()->setFocus();
        // QTRY_COMPARE keeps the event loop running until the focus arrives, because a focus
        // change is delivered through events.
        QTRY_COMPARE(QApplication::focusWidget(), made());
        QList<QWidget*> focused;
        // Records each widget that gains focus, with nullptr meaning that no widget has it.
        // Disconnecting before the comparison keeps later focus changes out of the list.
        const auto spy = connect(qApp, &QApplication::focusChanged, this,
                                 [&](QWidget*, QWidget* now) { focused << now; });
        W().PageControl1()->setCurrentIndex(0);
        disconnect(spy);
        QCOMPARE(focused, (QList<QWidget*>{nullptr, W().BLVPlayers()}));
        if (page == 1) {
            QCOMPARE(W().BLVShop(), made());
            QCOMPARE(W().BLVShop()->model()->rowCount(), 5);
            QVERIFY(W().BLVShop()->visualRect(W().BLVShop()->model()->index(4, 0)).isValid());
        } else {
            QCOMPARE(W().Memo1(), made());
            QVERIFY(W().Memo1()->isReadOnly());
        }
    }

    void rosterModelIsSound() {
        // The tester checks the model's signals and data for as long as it lives, which here
        // covers a header sort and a new game. Any broken rule of the item model API is reported
        // as a QtTest failure.
        QAbstractItemModelTester tester(Players().model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ClickHeader(0);
        W().Game().NewGame();
    }

    void headerClicksSortAndKeepTheFocusedOpponent() {
        // Holds the entry's address rather than its row, so the entry can be found again after
        // sorting moves it.
        const TPlayer* focused = &Roster().Items(499);
        SelectRows({10, 499}); // focus ends on 499
        ClickHeader(1);
        QCOMPARE(Header(Players(), 1), QString("▲Soccer Point"));
        QVERIFY(!Players().SortState().SortDown);
        QVERIFY(Roster().Items(0).FUnknown); // ascending: hidden opponents first
        const int row = Roster().IndexOf(focused);
        // In ascending order the 9,500 hidden opponents come first (rows 0 to 9,499). Row 499, the
        // lowest known opponent, then becomes the first known one, at row 9,500.
        QCOMPARE(row, 9500);
        QCOMPARE(Players().selectionModel()->currentIndex().row(), row);
        QVERIFY(Players().selectionModel()->isRowSelected(row, {}));
        QVERIFY(Players().selectionModel()->isRowSelected(10, {})); // marks stay by row
        // Rows 10 and 499 stay selected by position and now hold hidden opponents, and row 9,500
        // is selected with the focus. That gives 3 players, 2 of them unknown.
        QCOMPARE(StatusCounts(), QString("3 Players  (2 Unknowns )"));
        QVERIFY(Players().viewport()->rect().contains(RowCentre(Players(), row)));

        ClickHeader(0);
        QCOMPARE(Header(Players(), 0), QString("▲vs Result"));
        // Sorting by another column moves the mark: the old column's caption loses its arrow.
        QCOMPARE(Header(Players(), 1), QString("Soccer Point"));
        ClickHeader(0);
        QCOMPARE(Header(Players(), 0), QString("▼vs Result"));
    }

    void enterAndDoubleClickPlayTheSelection() {
        // Selects the opponents with 9 and 1 points; a single Enter plays a match against each
        // selected row.
        SelectRows({RowOf(9), RowOf(1)});
        Players().setFocus();
        QTest::keyClick(&Players(), Qt::Key_Return);
        QCOMPARE(Me().FWins, 2);
        QCOMPARE(Cell(Players(), RowOf(1), 0), QString("Won"));
        // After the two wins the panel's first value reads 99,990 over 100,002, against 100,000
        // over 100,000 at the start.
        QCOMPARE(W().MainPlayerModel()->Value(0), QString("99,990 / 100,002"));
        QVERIFY(W().Game().Flags().Modified);

        SelectRows({RowOf(25)});
        QTest::mouseDClick(Players().viewport(), Qt::LeftButton, {},
                           RowCentre(Players(), RowOf(25)));
        QCOMPARE(Me().FWins, 3);

        QTest::keyClick(&Players(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects every row: 10,000 players, of whom the 9,500 hidden ones count as
        // unknowns.
        QCOMPARE(StatusCounts(), QString("10,000 Players  (9,500 Unknowns )"));
    }

    // The panel is drawn once per command, not after each of the 10000 rests; a
    // message that opens before the command ends still sees it up to date.
    void panelIsCurrentWhenTheNo1MessageOpens() {
        // Points at the cap, plenty of money and AutoRest both owned and active, so that playing
        // all 10,000 rows can reach the moment where the single question opens.
        Me().FMaxPoint = Me().FPoint = TMainPlayer::MaxPointCap;
        Me().FMoney = 1000000000;
        Me().FOwnedSettings = Me().FActiveSettings = 1 << SettingAutoRest;
        W().Run(TCommand::MainPlayerStateView);
        QStringList shownWhileAsking;
        // The fake prompts run this hook while a question is open, which captures the panel as the
        // user sees it behind the message.
        FPrompts->WhileAsking = [&] {
            for (int row = 0; row < 6; ++row)
                shownWhileAsking << W().MainPlayerModel()->Value(row);
        };
        QTest::keyClick(&Players(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&Players(), Qt::Key_Return);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(Me().FWins, 10000);
        QStringList shown;
        for (int row = 0; row < 6; ++row)
            shown << W().MainPlayerModel()->Value(row);
        QCOMPARE(shownWhileAsking, shown);
        QCOMPARE(shown[1], QString("10,000"));
        // Row 5 of the panel changes during the run; the exact text is checked so that the value
        // shown while asking is known to be the final one.
        QCOMPARE(shown[5], QString("1st-rate Corp.(100,000 $ Per Win)"));
        // Redrawing the box writes its state back: AutoRest stays on.
        QVERIFY(W().CheckBoxAutoRest()->isChecked() && Me().IsSettingActive(SettingAutoRest));
    }

    // Type-ahead in the roster skips the rows when no cell of the column can start
    // with the text; what it finds must be what reading every row finds, with the
    // digits grouped as the player's number settings group them.
    void typeAheadFindsWhatReadingEveryRowFinds_data() {
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma") << ",";
        QTest::newRow("point") << ".";
    }
    void typeAheadFindsWhatReadingEveryRowFinds() {
        QFETCH(QString, separator);
        // Runs with both "," and "." as the digit group separator. The scope guard restores ","
        // even when a failing check ends the slot early, so later tests still see "998,001".
        SetGroupSeparator(separator.toStdString());
        const auto comma = qScopeGuard([] { SetGroupSeparator(","); });
        SelectRows({RowOf(9), RowOf(1)});
        // Plays the selected rows so that two cells in column 0 read "Won", giving type-ahead a
        // value that is not the default.
        W().Run(TCommand::Game); // two rows show "Won"
        QAbstractItemModel& rows = *Players().model();
        // Covers space, backspace, single letters, case variants, digits, both separators, "-" and
        // texts longer than any cell, so that both the skip and the search are exercised.
        const QStringList texts = {" ", "\b", "n",  "No",  "w",       "WON",
                                   "x", "9",  "99", "9,9", "1.8",     "-",
                                   ",", ".",  "u",  "UNK", "unknown", "unknowns"};
        for (int column : {0, 1}) {
            const QModelIndex start = rows.index(499, column);
            for (const QString& text : texts) {
                for (Qt::MatchFlags flags : {Qt::MatchStartsWith | Qt::MatchWrap,
                                             Qt::MatchStartsWith | Qt::MatchCaseSensitive}) {
                    const QModelIndexList found =
                        rows.match(start, Qt::DisplayRole, text, 1, flags);
                    // The qualified call bypasses the model's own match override and runs the base
                    // class search, which reads every row. Its result is the reference the
                    // override must equal.
                    const QModelIndexList everyRow =
                        rows.QAbstractItemModel::match(start, Qt::DisplayRole, text, 1, flags);
                    QVERIFY2(found == everyRow,
                             qPrintable(QString("column %1, text '%2'").arg(column).arg(text)));
                }
            }
        }
        // Space rests and finds nothing to jump to.
        Players().setCurrentIndex(rows.index(499, 1));
        QTest::keyClick(&Players(), Qt::Key_Space);
        QCOMPARE(Players().currentIndex().row(), 499);
    }

    void restKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("rests");
        // The first four keys rest and the last two do not. Plain Left and the main-row digit 0
        // must not be mistaken for Alt+Left or keypad 0.
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("digit 0") << int(Qt::Key_0) << int(Qt::NoModifier) << false;
    }
    void restKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, rests);
        Me().FMoney = 100;
        Me().FPoint = 10;
        QTest::keyClick(&Players(), static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        // In this setup a rest takes money from 100 to 50 and refills points from 10 to 100,000,
        // the starting maximum shown in newGameState.
        QCOMPARE(Me().FMoney, rests ? 50 : 100);
        QCOMPARE(Me().FPoint, rests ? 100000 : 10);
    }

    void buyingByDoubleClickAndEnter() {
        // Enough money for the x2 weight (5) and then SelfJudging (1,000): 1,105 becomes 1,100 and
        // then 100.
        Me().FMoney = 1105;
        W().PageControl1()->setCurrentIndex(1);
        TTvListView& shop = *W().BLVShop();
        QVERIFY(QTest::qWaitForWindowExposed(&shop));
        // Catches every dataChanged signal from the panel's model during the purchase, so that the
        // test can check which cells were reported as changed.
        QSignalSpy panelChanges(W().MainPlayerModel(), &QAbstractItemModel::dataChanged);
        QTest::mouseDClick(shop.viewport(), Qt::LeftButton, {}, RowCentre(shop, 3)); // x2 weight
        // Bit 0 stands for the "None" weight owned from the start, and bit 1 for the x2 weight
        // just bought.
        QCOMPARE(Me().FOwnedWeights, std::uint16_t{0b11});
        QCOMPARE(Me().FMoney, 1100);
        // Only the money's cell of the panel changed, and only it is announced.
        QCOMPARE(panelChanges.size(), 1);
        QCOMPARE(panelChanges[0][0].toModelIndex(), W().MainPlayerModel()->index(3, 1));
        QCOMPARE(panelChanges[0][1].toModelIndex(), W().MainPlayerModel()->index(3, 1));
        QCOMPARE(W().MainPlayerModel()->Value(3), QString("1,100 $"));
        QCOMPARE(W().ComboBoxWeight()->count(), 2);
        // The bought offer's row now shows the next weight in the series, and the weight combo box
        // gains one entry.
        QCOMPARE(Cell(shop, 3, 0), QString("x4 weight"));

        shop.setCurrentIndex(shop.model()->index(1, 0)); // SelfJudging
        QTest::keyClick(&shop, Qt::Key_Return);
        QCOMPARE(Me().FMoney, 100);
        QVERIFY(W().CheckBoxSelfJudging()->isEnabled() && W().CheckBoxSelfJudging()->isChecked());
        W().CheckBoxSelfJudging()->click(); // the user switches it off
        QCOMPARE(Me().FActiveSettings, std::uint8_t{0});

        W().ComboBoxWeight()->setCurrentIndex(1);
        // setCurrentIndex alone does not emit `activated`, which Qt emits only for user choices,
        // so the signal is emitted by hand.
        emit W().ComboBoxWeight()->activated(1);
        QCOMPARE(Me().FWeight, std::uint8_t{1});
        QCOMPARE(W().MainPlayerModel()->Value(0), QString("50,000 / 50,000"));
        // Choosing weight 1 halves both points and maximum here. The test expects neither the
        // purchases nor the weight change to mark the game as modified.
        QVERIFY(!W().Game().Flags().Modified);
    }

    // Every purchase rebuilds the shop; the keyboard stays on the row of the offer
    // bought, which now shows the offer that took its place, so a second Enter buys
    // that one (a reader's focus is never left on a row that is gone).
    void purchaseKeepsTheShopRowFocused_data() {
        QTest::addColumn<int>("money");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("moneyAfter");
        QTest::addColumn<QString>("focusedAfter");
        QTest::addColumn<int>("moneyAfterSecond");
        // With 2,000, SelfJudging at row 1 costs 1,000, which leaves 1,000. Row 1 then shows Worse
        // shoes, and the second Enter buys those for 100, which leaves 900.
        QTest::newRow("bought SelfJudging, its row gone")
            << 2000 << 1 << 1000 << "Worse shoes (+5 Per Win)" << 900;
        // With 999, SelfJudging cannot be bought, so both presses of Enter leave the money and the
        // rows as they were.
        QTest::newRow("SelfJudging too dear, rows the same")
            << 999 << 1 << 999 << "SelfJudging" << 999;
        // AutoRest at row 0 costs all 30,000. The rows below move up, so row 0 then shows
        // SelfJudging, which the empty purse cannot buy.
        QTest::newRow("AutoRest bought, the rows below move up")
            << 30000 << 0 << 0 << "SelfJudging" << 0;
    }

    void purchaseKeepsTheShopRowFocused() {
        QFETCH(int, money);
        QFETCH(int, row);
        QFETCH(int, moneyAfter);
        QFETCH(QString, focusedAfter);
        QFETCH(int, moneyAfterSecond);
        W().PageControl1()->setCurrentIndex(1);
        TTvListView& shop = *W().BLVShop();
        QVERIFY(QTest::qWaitForWindowExposed(&shop));
        Me().FMoney = money;
        shop.setCurrentIndex(shop.model()->index(row, 0));
        QTest::keyClick(&shop, Qt::Key_Return);
        QCOMPARE(Me().FMoney, moneyAfter);
        QVERIFY(shop.selectionModel()->currentIndex().isValid());
        QCOMPARE(shop.selectionModel()->currentIndex().data().toString(), focusedAfter);
        QTest::keyClick(&shop, Qt::Key_Return);
        QCOMPARE(Me().FMoney, moneyAfterSecond);
    }

    void gameOverGreysGameRestAndBuy() {
        // With points and maximum both at 2, losing the match against the 9-point opponent ends
        // the game.
        Me().FMaxPoint = Me().FPoint = 2;
        SelectRows({RowOf(9)});
        QTest::keyClick(&Players(), Qt::Key_Return); // lost: the maximum falls below 2
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(FPrompts->Asked[0].Text, QString("Too bad!!\nGame over!!"));
        QVERIFY(W().Game().Flags().GameOver);
        QVERIFY(!W().ActGame()->isEnabled() && !W().ActRest()->isEnabled());
        QVERIFY(!W().ActBuy()->isEnabled());
        // Commands that only move the selection stay enabled after the game is over.
        QVERIFY(W().ActSelectThePoorest()->isEnabled() &&
                W().ActSelectTheNextUnknown()->isEnabled());

        Me().FMoney = 1000;
        Me().FPoint = 1;
        QTest::keyClick(&Players(), Qt::Key_Space);
        QTest::keyClick(&Players(), Qt::Key_Return);
        // Money unchanged at 1,000 shows that neither the rest (Space) nor the match (Enter) ran
        // after the game ended.
        QCOMPARE(Me().FMoney, 1000);
        W().ActSelectThePoorest()->trigger();
        QCOMPARE(Players().selectionModel()->currentIndex().row(), RowOf(1));

        W().Game().NewGame();
        // UpdateActions is called here before the check, since NewGame is called on the game
        // object directly.
        W().UpdateActions();
        QVERIFY(W().ActGame()->isEnabled() && W().ActBuy()->isEnabled());
    }

    void slotMenusBeforeAndAfterASave() {
        // These calls fill the load and save menus. Each has one item per slot 0 to 9, and the
        // load menu has a separator at index 10.
        W().ActMILoadExecute();
        W().ActMISaveExecute();
        const QList<QAction*> load = W().LoadMenu()->actions(), save = W().SaveMenu()->actions();
        // Each item: its caption, and the slot's digit as its key.
        for (int slot = 0; slot < 10; ++slot) {
            QCOMPARE(load[slot]->text(), QString("<empty>"));
            QVERIFY(!load[slot]->isEnabled());
            QCOMPARE(save[slot]->text(), QString("<empty>"));
            QVERIFY(save[slot]->isEnabled());
            QCOMPARE(save[slot]->shortcut(), QKeySequence(Qt::Key_0 + slot));
        }
        QVERIFY(load[10]->isSeparator());

        // The first slot save creates the missing save folder, asks no question, and writes a file
        // of 60,153 bytes.
        save[3]->trigger(); // the folder does not exist yet
        const QString slot3 = W().SaveFolder() + "03savedata.sav";
        QCOMPARE(FileBytes(slot3).size(), 60153);
        QVERIFY(FPrompts->Asked.empty());
        W().ActMILoadExecute();
        // `load` holds the actions taken before this refill, and their text and state have
        // changed. The refill therefore updates the same QAction objects in place.
        QCOMPARE(load[3]->text(), QString("03savedata.sav"));
        QVERIFY(load[3]->isEnabled());
        QVERIFY(!load[4]->isEnabled());

        // Rewriting asks first; Cancel keeps the old file.
        const QByteArray before = FileBytes(slot3);
        Me().FMoney = 7;
        FPrompts->Answers = {TMessageResult::Cancel};
        // SaveData1Click(3) saves to slot 3 directly, as its menu item does. An existing file
        // makes it ask with Ok/Cancel first.
        W().SaveData1Click(3);
        QCOMPARE(FPrompts->Asked.back().Text, QString("Rewrite save file?"));
        QCOMPARE(FPrompts->Asked.back().Caption, QString("Confirmation"));
        QVERIFY(FPrompts->Asked.back().Buttons == TMessageButtons::OkCancel);
        QCOMPARE(FileBytes(slot3), before);
        FPrompts->Answers = {TMessageResult::Ok};
        W().SaveData1Click(3);
        QVERIFY(FileBytes(slot3) != before);

        // Ctrl+S after a slot save writes to the slot without a dialog.
        Me().FMoney = 8;
        QTest::keyClick(&W(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FPrompts->SaveDialogs, 0);
        // The byte at offset 134 of the slot file is expected to equal the money set just before,
        // 8. This shows that Ctrl+S rewrote the slot last saved.
        QCOMPARE(static_cast<unsigned char>(FileBytes(slot3).at(134)), 8);
    }

    void ctrlSOnAFreshGameOpensTheSaveDialog() {
        const QString path = FFolder->filePath("mine.txt");
        // The fake save dialog returns this path. The save is written there even though its
        // extension is .txt.
        FPrompts->Files = {path};
        QTest::keyClick(&W(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FPrompts->SaveDialogs, 1);
        QCOMPARE(FileBytes(path).size(), 60153);
        QCOMPARE(W().CurrentFileName(), path);
        QVERIFY(!W().Game().Flags().FreshGame);
    }

    void unsavedChangesQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialogChoosesFile");
        QTest::addColumn<bool>("newGame");
        // Cancel keeps the game. Yes with the save dialog cancelled also keeps it. Yes with a file
        // chosen saves and then starts a new game. No starts a new game without saving.
        QTest::newRow("Cancel") << int(TMessageResult::Cancel) << false << false;
        QTest::newRow("Yes, dialog cancelled") << int(TMessageResult::Yes) << false << false;
        QTest::newRow("Yes, saved") << int(TMessageResult::Yes) << true << true;
        QTest::newRow("No") << int(TMessageResult::No) << false << true;
    }
    void unsavedChangesQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, dialogChoosesFile);
        QFETCH(bool, newGame);
        SelectRows({RowOf(1)});
        W().Run(TCommand::Game);
        QCOMPARE(Me().FWins, 1);
        FPrompts->Answers = {static_cast<TMessageResult>(answer)};
        if (dialogChoosesFile)
            FPrompts->Files = {FFolder->filePath("kept.txt")};
        // Ctrl+N asks first because the match played above marked the game as modified.
        QTest::keyClick(&W(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(FPrompts->Asked.at(0).Text, QString("It is changed. Save file?"));
        QVERIFY(FPrompts->Asked.at(0).Buttons == TMessageButtons::YesNoCancel);
        QVERIFY(FPrompts->Asked.at(0).Icon == TMessageIcon::Question);
        QCOMPARE(Me().FWins == 0, newGame); // a new game, or the played one kept
        QCOMPARE(W().Game().Flags().Modified, !newGame);
        QCOMPARE(QFile::exists(FFolder->filePath("kept.txt")), dialogChoosesFile);

        // Unmodified: no question at all.
        FPrompts->Asked.clear();
        // Only reached in the two cases that started a new game, where Ctrl+O goes straight to the
        // open dialog.
        if (!W().Game().Flags().Modified) {
            QTest::keyClick(&W(), Qt::Key_O, Qt::ControlModifier);
            QVERIFY(FPrompts->Asked.empty());
            QCOMPARE(FPrompts->OpenDialogs, 1);
        }
    }

    // A load rebuilds the shop, also while its page has never been shown and its
    // list not yet made; the rows come out the same when both games' shops are.
    // The list, given the keyboard with its page, starts on its first offer.
    void loadingTwiceBeforeTheShopIsShown() {
        // Saves to slot 0 before the shop page has ever been shown, so both loads below rebuild a
        // shop whose list does not exist yet.
        W().SaveData1Click(0);
        for (int i = 0; i < 2; ++i) {
            W().ActMILoadExecute();
            W().LoadMenu()->actions()[0]->trigger();
        }
        QVERIFY(!W().Game().Flags().Modified);
        W().PageControl1()->setCurrentIndex(1);
        QCOMPARE(W().BLVShop()->model()->rowCount(), 5);
        QCOMPARE(W().BLVShop()->selectionModel()->currentIndex().row(), 0);
    }

    void loadRefreshesViewsAndKeepsTheSortMark() {
        // The game is saved with the roster in ascending order, so hidden opponents come first in
        // the file.
        ClickHeader(1); // ascending
        SelectRows({RowOf(1)});
        W().Run(TCommand::Game);
        W().SaveData1Click(0);
        W().Game().NewGame(); // descending again
        QCOMPARE(Header(Players(), 1), QString("▼Soccer Point"));
        // Loading while the Info page is shown checks that the other pages' views are refreshed
        // anyway.
        W().PageControl1()->setCurrentIndex(2);
        W().ActMILoadExecute();
        W().LoadMenu()->actions()[0]->trigger();
        // After loading, the header keeps the view's current descending mark, while the rows are
        // those of the file. Row 0 is therefore a hidden opponent.
        QCOMPARE(Header(Players(), 1), QString("▼Soccer Point")); // the mark stays
        QVERIFY(Roster().Items(0).FUnknown);                      // the rows are the file's
        QCOMPARE(W().MainPlayerModel()->Value(1), QString("1"));
        QCOMPARE(W().BLVShop()->model()->rowCount(), 5);
        QVERIFY(!W().Game().Flags().Modified);

        // A file that is not a save changes nothing and says so.
        const QString bad = FFolder->filePath("bad.txt");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a saved game");
        file.close();
        W().OpenPath(bad);
        QCOMPARE(FPrompts->Asked.back().Text, "Can not open file.\n" + bad);
        QCOMPARE(FPrompts->Asked.back().Caption, QString("Abort"));
        QCOMPARE(W().MainPlayerModel()->Value(1), QString("1"));
        W().OpenPath(FFolder->path()); // a folder: nothing
        W().OpenPath(FFolder->filePath("missing.txt"));
        // Unlike the dropped folder in droppedFilesLoadTheFirstWithoutAQuestion, a folder or a
        // missing file given to OpenPath produces no message. The only question is the one for
        // bad.txt.
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
    }

    void menuHintsGoToTheFirstPanel() {
        // A status tip event sent to the window is shown in panel 0, and an empty tip clears that
        // panel.
        QStatusTipEvent tip("Open html of help");
        QCoreApplication::sendEvent(&W(), &tip);
        QCOMPARE(StatusCounts(), QString("Open html of help"));
        QStatusTipEvent none(QString{});
        QCoreApplication::sendEvent(&W(), &none);
        QCOMPARE(StatusCounts(), QString());
    }

    void droppedFilesLoadTheFirstWithoutAQuestion() {
        SelectRows({RowOf(1)});
        W().Run(TCommand::Game); // modified: a drop still asks nothing
        W().SaveData1Click(5);
        W().Game().NewGame();
        const QString slot = W().SaveFolder() + "05savedata.sav";
        QMimeData data;
        // Only the first URL, the slot saved above, is loaded. The other two do not exist, and no
        // message about them is expected.
        data.setUrls({QUrl::fromLocalFile(slot), QUrl::fromLocalFile(FFolder->filePath("b.txt")),
                      QUrl::fromLocalFile(FFolder->filePath("c.txt"))});
        const QPoint at = W().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W(), &enter);
        QVERIFY(enter.isAccepted());
        // Offered both copy and move, the window picks copy.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W(), &drop);
        QCOMPARE(Me().FWins, 1); // the slot's game
        QVERIFY(FPrompts->Asked.empty());

        // A dropped folder is refused by the load, with its message.
        data.setUrls({QUrl::fromLocalFile(FFolder->path())});
        // The drag enter is sent again so that the window accepts this drop before the drop event
        // arrives.
        QDragEnterEvent again(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W(), &again);
        QDropEvent folder(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W(), &folder);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(FPrompts->Asked[0].Text, "Can not open file.\n" + FFolder->path());
    }

    void selectionCommandsShowTheFoundRow() {
        SelectRows({3, 40});
        W().ActSelectTheNextUnknown()->trigger();
        // The next hidden opponent after the selection is row 500, the first hidden row in
        // descending order. The selection shrinks to that row alone, which status panel 1 shows as
        // "501 / 10,000".
        QCOMPARE(Players().selectionModel()->currentIndex().row(), 500);
        QCOMPARE(Players().selectionModel()->selectedRows().size(), 1);
        QCOMPARE(StatusCounts(), QString("1 Players  (1 Unknowns )"));
        QCOMPARE(W().StatusPanel(1)->text(), QString("501 / 10,000"));
    }
};

QTEST_MAIN(TMainWindowTest)
#include "MainWindowTest.moc"
