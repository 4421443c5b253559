// The window as assistive technology meets it: the names it reads, the events that
// tell it what each command changed, and sorting from the keyboard. Events are
// caught where the toolkit hands them to the platform's bridge.

#include "FakePrompts.h"
#include "components/TvAccessible.h"
#include "components/TvHeaderView.h"
#include "components/TvListView.h"
#include "window/FrmGoalvanta.h"

#include <QAccessible>
#include <QApplication>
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

// Every name-change event since the last Take(), as the names then read.
struct TNamesHeard {
    QStringList Names;
    QList<QAccessible::Role> Roles;
    int Focus = 0;
};
TNamesHeard Heard;

void Listen(QAccessibleEvent* event) {
    QAccessibleInterface* target = event->accessibleInterface();
    if (target == nullptr)
        return;
    if (event->type() == QAccessible::NameChanged) {
        Heard.Names << target->text(QAccessible::Name);
        Heard.Roles << target->role();
    } else if (event->type() == QAccessible::Focus) {
        ++Heard.Focus;
    }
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
        QStringList empty(10, QStringLiteral("<empty>"));
        QStringList digits;
        for (int slot = 0; slot < 10; ++slot)
            digits << QString::number(slot);
        for (QMenu* menu : {W().LoadMenu(), W().SaveMenu()}) {
            QStringList expected = empty;
            expected[3] = QStringLiteral("03savedata.sav");
            QCOMPARE(ItemNames(menu), expected);
            QCOMPARE(ItemNames(menu, QAccessible::Accelerator), digits);
        }
    }

    // Each command's visible changes reach assistive technology as new names of the
    // cells and labels that show them.
    void everyCommandIsHeard_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("names");
        // The 1-point opponent, focused at the start, is beaten: its result, the
        // panel's points, wins and most wins change.
        QTest::newRow("match") << "match" << QStringList{"Won", "99,999 / 100,001", "1"};
        // After that match, a rest refills the points for 50 of 100 $.
        QTest::newRow("rest") << "rest" << QStringList{"100,001 / 100,001", "50 $"};
        // The x2 weight for 5 $: the money, and the next weight offered in its row.
        QTest::newRow("purchase") << "purchase" << QStringList{"25 $", "x4 weight", "50 $"};
        // A saved game after that match, loaded over a new one.
        QTest::newRow("load") << "load" << QStringList{"Won", "1", "99,999 / 100,001"};
    }
    void everyCommandIsHeard() {
        QFETCH(QString, command);
        QFETCH(QStringList, names);
        if (command == "match") {
            Heard = {};
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Return);
        } else if (command == "rest") {
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Return);
            Me().FMoney = 100;
            W().Run(TCommand::MainPlayerStateView);
            Heard = {};
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Space);
        } else if (command == "purchase") {
            Me().FMoney = 30;
            W().PageControl1()->setCurrentIndex(1);
            TTvListView* shop = W().BLVShop();
            QVERIFY(QTest::qWaitForWindowExposed(shop));
            shop->setCurrentIndex(shop->model()->index(3, 0)); // x2 weight, 5 $
            Heard = {};
            QTest::keyClick(shop, Qt::Key_Return);
            QCOMPARE(Me().FMoney, 25);
        } else {
            QTest::keyClick(W().BLVPlayers(), Qt::Key_Return); // beaten and saved
            W().SaveData1Click(0);
            W().Game().NewGame();
            Heard = {};
            W().LoadData1Click(0);
        }
        for (const QString& name : names)
            QVERIFY2(Heard.Names.contains(name),
                     qPrintable(QString("\"%1\" not heard; heard: %2")
                                    .arg(name, Heard.Names.join(QStringLiteral(" | ")))));
        // Only what changed: the rows in view that stayed as they were say nothing.
        QVERIFY2(Heard.Names.size() < 20, qPrintable(Heard.Names.join(QStringLiteral(" | "))));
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
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(header);
        QCOMPARE(reader->role(), QAccessible::ColumnHeader);
        QCOMPARE(reader->text(QAccessible::Name), QString("vs Result"));
        QVERIFY(!reader->text(QAccessible::Description).isEmpty());

        Heard = {};
        QTest::keyClick(header, Qt::Key_Right);
        QCOMPARE(reader->text(QAccessible::Name), QString("Soccer Point, sorted descending"));
        QVERIFY(Heard.Names.contains("Soccer Point, sorted descending"));
        QVERIFY(Heard.Focus > 0);

        const std::int32_t highest = W().Game().Roster()->Items(0).FSoccerPoint;
        Heard = {};
        QTest::keyClick(header, Qt::Key_Space);
        QCOMPARE(players->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("\u25B2Soccer Point"));
        QVERIFY(W().Game().Roster()->Items(0).FSoccerPoint != highest); // sorted anew
        QVERIFY(Heard.Names.contains("Soccer Point, sorted ascending"));

        // The press a reader offers does the same; so do Home and Enter.
        QTest::keyClick(header, Qt::Key_Home);
        QCOMPARE(reader->text(QAccessible::Name), QString("vs Result"));
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(players->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("\u25B2vs Result"));
        QTest::keyClick(header, Qt::Key_Return);
        QCOMPARE(reader->text(QAccessible::Name), QString("vs Result, sorted descending"));

        // The table's own column headers carry the same names, without the marks.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(players);
        QAccessibleInterface* first = table->child(0);
        QCOMPARE(first->role(), QAccessible::ColumnHeader);
        QCOMPARE(first->text(QAccessible::Name), QString("vs Result"));
        QCOMPARE(first->text(QAccessible::Description), QString("sorted descending"));

        // Down goes back to the rows; Tab on leaves the roster.
        QTest::keyClick(header, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), players);
    }
};

QTEST_MAIN(TAccessibilityTest)
#include "AccessibilityTest.moc"
