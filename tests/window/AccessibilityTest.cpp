// The window as assistive technology meets it: the names it reads, the notification
// that tells it what each command changed, where the keyboard's focus is reported,
// and sorting from the keyboard. Events are caught where the toolkit hands them to
// the platform's bridge. What Orca makes of them is checked with Orca itself
// (tests/accessibility).

#include "FakePrompts.h"
#include "components/TvAccessible.h"
#include "components/TvHeaderView.h"
#include "components/TvListView.h"
#include "window/Announcer.h"
#include "window/FrmGoalvanta.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace goalvanta;
using goalvanta::test::TFakePrompts;

namespace {

// What the toolkit told assistive technology since the last reset: the names of the
// notifications shown, and the names of the objects the focus moved to.
struct THeard {
    QStringList Notifications;
    QStringList Focused;
};
THeard Heard;

void Listen(QAccessibleEvent* event) {
    QAccessibleInterface* target = event->accessibleInterface();
    if (target == nullptr)
        return;
    if (event->type() == QAccessible::ObjectShow && target->role() == QAccessible::Notification)
        Heard.Notifications << target->text(QAccessible::Name);
    else if (event->type() == QAccessible::Focus)
        Heard.Focused << target->text(QAccessible::Name);
}

} // namespace

class TAccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FFolder;
    TFakePrompts FPrompts;
    std::unique_ptr<TFormGoalvanta> FWindow;

    TFormGoalvanta& W() { return *FWindow; }
    TMainPlayer& Me() { return *W().Game().MainPlayer(); }

    // The names of a menu's items as a reader gets them.
    static QStringList ItemNames(QMenu* menu, QAccessible::Text text = QAccessible::Name) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
        QStringList names;
        for (int i = 0; reader != nullptr && i < reader->childCount(); ++i)
            if (reader->child(i)->role() == QAccessible::MenuItem)
                names << reader->child(i)->text(text);
        return names;
    }

private slots:
    void initTestCase() {
        // As when a screen reader runs: the toolkit reports every change, here to
        // the test rather than to the platform's bridge.
        QAccessible::installUpdateHandler(Listen);
        InstallTvAccessibility();
        QAccessible::setActive(true);
        QVERIFY(TvAccessibilityActive());
    }
    void init() {
        FFolder = std::make_unique<QTemporaryDir>();
        FWindow = std::make_unique<TFormGoalvanta>(FFolder->filePath("savedata"), &FPrompts);
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QVERIFY(W().Game().Flags().Activated);
        Heard = {};
    }
    void cleanup() {
        FWindow.reset();
        FFolder.reset();
    }

    // What a reader reads: every control named, no empty label, no layout
    // characters in the slot items' names.
    void namesAsAReaderMeetsThem() {
        W().PageControl1()->setCurrentIndex(2);
        QCOMPARE(W().Memo1()->accessibleName(), QString("Sponsor list"));
        auto* splitter = W().findChild<QSplitter*>();
        QVERIFY(!splitter->accessibleName().isEmpty());
        QVERIFY(!splitter->handle(1)->accessibleName().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(W().EmptyStatusPanel())->role() ==
                     QAccessible::StaticText,
                 false);
        for (QLabel* label : W().statusBar()->findChildren<QLabel*>())
            QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));

        W().SaveData1Click(3);
        W().ActMILoadExecute();
        W().ActMISaveExecute();
        // Each slot by its number; the captions shown stay as they are.
        QStringList named, digits;
        for (int slot = 0; slot < 10; ++slot) {
            named << QStringLiteral("Slot %1, <empty>").arg(slot);
            digits << QString::number(slot);
        }
        named[3] = QStringLiteral("Slot 3, 03savedata.sav");
        for (QMenu* menu : {W().LoadMenu(), W().SaveMenu()}) {
            QCOMPARE(ItemNames(menu), named);
            QCOMPARE(ItemNames(menu, QAccessible::Accelerator), digits);
            QCOMPARE(menu->actions()[3]->text(), QStringLiteral("03savedata.sav"));
            QCOMPARE(menu->actions()[4]->text(), QStringLiteral("<empty>"));
        }
        // The greyed items of Load are there for the keyboard and a reader too.
        QCOMPARE(W().LoadMenu()->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr,
                                                    W().LoadMenu()),
                 1);

        // The weight box reads its weight as its text.
        QAccessibleInterface* weight = QAccessible::queryAccessibleInterface(W().ComboBoxWeight());
        QVERIFY(weight->textInterface() != nullptr);
        QCOMPARE(weight->textInterface()->text(0, weight->textInterface()->characterCount()),
                 QString("None"));

        // A roster cell is named with its column; the last tells the row's place.
        QAccessibleTableInterface* roster =
            QAccessible::queryAccessibleInterface(W().BLVPlayers())->tableInterface();
        QCOMPARE(roster->cellAt(499, 0)->text(QAccessible::Name), QString("vs Result None"));
        QCOMPARE(roster->cellAt(499, 1)->text(QAccessible::Name),
                 QString("Soccer Point 1, row 500 of 10,000"));
    }

    // What each command changed is told once, as a notification that appears in the
    // status bar with the game's sentence: readers speak such an object when it
    // shows. Nothing visible comes of it.
    void everyCommandIsHeard_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("match") << "match"
                               << "Won 1. Soccer Point 99,999 / 100,001, Money 0 $.";
        QTest::newRow("rest") << "rest"
                              << "Rested. Soccer Point 100,001 / 100,001, Money 50 $.";
        QTest::newRow("purchase") << "purchase"
                                  << "Bought x2 weight. Money 25 $.";
        QTest::newRow("save") << "save"
                              << "Saved to slot 0.";
    }
    void everyCommandIsHeard() {
        QFETCH(QString, command);
        QFETCH(QString, sentence);
        TAnnouncer* announcer = W().Announcer();
        QCOMPARE(announcer->parentWidget(), W().statusBar());
        QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(),
                 QAccessible::Notification);
        if (command == "match") {
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Return);
        } else if (command == "rest") {
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Return);
            QTRY_VERIFY(!Heard.Notifications.isEmpty()); // the match's own sentence
            Me().FMoney = 100;
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Space);
        } else if (command == "purchase") {
            Me().FMoney = 30;
            W().PageControl1()->setCurrentIndex(1);
            TTvListView* shop = W().BLVShop();
            QVERIFY(QTest::qWaitForWindowExposed(shop));
            shop->setCurrentIndex(shop->model()->index(3, 0)); // x2 weight, 5 $
            QTest::keyClick(shop, Qt::Key_Return);
        } else {
            W().SaveData1Click(0);
        }
        QTRY_VERIFY2(Heard.Notifications.contains(sentence),
                     qPrintable(Heard.Notifications.join(QStringLiteral(" | "))));
        QCOMPARE(Heard.Notifications.last(), sentence);
        QCOMPARE(announcer->size(), QSize(0, 0)); // no pixels
    }

    // Two sentences in one turn of the event loop are spoken as one: a reader reads
    // the object's name when it takes the event, and would read the second twice.
    void sentencesOfOneTurnAreOne() {
        W().Announcer()->Announce("Saved my game.txt.");
        W().Announcer()->Announce("New game.");
        QTRY_COMPARE(Heard.Notifications, QStringList{"Saved my game.txt. New game."});
    }

    // A list tells where its keyboard is when the keyboard arrives, not only when
    // the row changes; one without the keyboard says nothing of its rows.
    void focusArrivesOnTheCurrentCell() {
        W().BLVMainPlayer()->setFocus(Qt::TabFocusReason);
        Heard = {};
        W().BLVPlayers()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(Heard.Focused.contains("vs Result None"),
                     qPrintable(Heard.Focused.join(QStringLiteral(" | "))));
        W().BLVMainPlayer()->setFocus(Qt::TabFocusReason);
        Heard = {};
        W().BLVPlayers()->setCurrentIndex(W().BLVPlayers()->model()->index(10, 0));
        QCoreApplication::processEvents();
        QVERIFY2(Heard.Focused.isEmpty() || !Heard.Focused.last().startsWith("vs Result"),
                 qPrintable(Heard.Focused.join(QStringLiteral(" | "))));
    }

    // Tab brings the keyboard from the opponents to their column headers; Left and
    // Right choose a column, Space sorts by it, and a reader hears each.
    void headersSortFromTheKeyboard() {
        TTvListView* players = W().BLVPlayers();
        auto* header = qobject_cast<TTvHeaderView*>(players->header());
        QVERIFY(header);
        players->setFocus();
        QTest::keyClick(players, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), header);
        // Each column's header is an object of its own, the focus moving to it.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(header);
        QCOMPARE(reader->childCount(), 2);
        QAccessibleInterface* first = reader->child(0);
        QCOMPARE(first->role(), QAccessible::ColumnHeader);
        QCOMPARE(first->text(QAccessible::Name), QString("vs Result"));
        QVERIFY(!first->text(QAccessible::Description).isEmpty());
        QTRY_COMPARE(Heard.Focused.last(), QString("vs Result"));

        Heard = {};
        QTest::keyClick(header, Qt::Key_Right);
        QCOMPARE(Heard.Focused, QStringList{"Soccer Point, sorted descending"});
        QVERIFY(reader->child(1)->state().focused && !first->state().focused);

        // A sort keeps the keyboard, and the reader's focus, on the header: the
        // rows' new order is told by the game's sentence.
        const std::int32_t highest = W().Game().Roster()->Items(0).FSoccerPoint;
        Heard = {};
        QTest::keyClick(header, Qt::Key_Space);
        QCOMPARE(players->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("\u25B2Soccer Point"));
        QVERIFY(W().Game().Roster()->Items(0).FSoccerPoint != highest); // sorted anew
        QCOMPARE(reader->child(1)->text(QAccessible::Name),
                 QString("Soccer Point, sorted ascending"));
        QCOMPARE(QApplication::focusWidget(), header);
        QVERIFY2(Heard.Focused.isEmpty(), qPrintable(Heard.Focused.join(" | ")));
        QTRY_COMPARE(Heard.Notifications, QStringList{"Sorted by Soccer Point, ascending."});

        // The press a reader offers does the same; so do Home and Enter.
        QTest::keyClick(header, Qt::Key_Home);
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(players->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("\u25B2vs Result"));
        QTest::keyClick(header, Qt::Key_Return);
        QCOMPARE(first->text(QAccessible::Name), QString("vs Result, sorted descending"));

        // The table's own column headers carry the same names, without the marks.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(players);
        QAccessibleInterface* column = table->child(0);
        QCOMPARE(column->role(), QAccessible::ColumnHeader);
        QCOMPARE(column->text(QAccessible::Name), QString("vs Result"));
        QCOMPARE(column->text(QAccessible::Description), QString("sorted descending"));

        // Up and Down both go back to the rows: nothing else is above or below.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            header->setFocus(Qt::TabFocusReason);
            QTest::keyClick(header, key);
            QCOMPARE(QApplication::focusWidget(), players);
        }
    }
};

QTEST_MAIN(TAccessibilityTest)
#include "AccessibilityTest.moc"
