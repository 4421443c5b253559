// The real window reached by the keyboard alone, and the status bar's texts shown
// whole in the window's font.

#include "MoFile.h"
#include "ShownWhole.h"
#include "components/TvAbout.h"
#include "components/TvActns.h"
#include "components/TvListView.h"
#include "game/GameTables.h"
#include "locale/Translate.h"
#include "window/FrmGoalvanta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

using namespace goalvanta;
using namespace goalvanta::test;

namespace {

// Every question answered with OK, no file chosen.
class TAgreeingPrompts final : public IPrompts {
public:
    TMessageResult Message(const QString&, const QString&, TMessageIcon, TMessageButtons) override {
        return TMessageResult::Ok;
    }
    std::optional<QString> OpenFileName(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFileName(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// A menu item's caption as the user reads it: no mnemonic mark, no shortcut column.
QString Caption(const QAction& action) {
    return action.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// The key that chooses `action` in its open menu: its mnemonic, or the key shown
// beside it (a slot's digit); 0 without either.
int MenuKey(const QAction& action) {
    const int mnemonic = QKeySequence::mnemonic(action.text())[0].key();
    if (mnemonic != 0 || action.shortcut().isEmpty())
        return mnemonic;
    return action.shortcut()[0].key();
}

QMenu* MenuTitled(QMenuBar& bar, const QString& title) {
    for (QAction* action : bar.actions())
        if (Caption(*action) == title)
            return action->menu();
    return nullptr;
}

} // namespace

class TKeyboardAndStatusTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FFolder;
    TAgreeingPrompts FPrompts;
    std::unique_ptr<TFormGoalvanta> FWindow;
    QList<QUrl> FOpened;
    QString FHelpPage;

    TFormGoalvanta& W() { return *FWindow; }

    void OpenWindow() {
        FWindow = std::make_unique<TFormGoalvanta>(FFolder->filePath("savedata"), &FPrompts);
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QVERIFY(W().Game().Flags().Activated);
    }

    // Opens the window anew with the application's font `pixels` high (at the
    // screen's 96 dots per inch); the font comes back when the returned guard goes.
    [[nodiscard]] auto OpenWindowInFont(qreal pixels) {
        const QFont original = QApplication::font();
        QFont font = original;
        font.setPointSizeF(pixels * 72 / 96);
        QApplication::setFont(font);
        auto restore = qScopeGuard([original] { QApplication::setFont(original); });
        FWindow.reset();
        OpenWindow();
        return restore;
    }

private slots:
    void initTestCase() {
        // Help finds its page beside the program and hands it to the desktop.
        FHelpPage = TTvViewHelpHtmlAction::HelpFileNameFor(QCoreApplication::applicationFilePath());
        FHelpPage = QCoreApplication::applicationDirPath() + "/" + FHelpPage;
        QFile page(FHelpPage);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Help</body></html>\n");
        SetUrlOpener([this](const QUrl& url) {
            FOpened << url;
            return true;
        });
    }
    void cleanupTestCase() {
        SetUrlOpener(nullptr);
        QFile::remove(FHelpPage);
    }
    void init() {
        FOpened.clear();
        FFolder = std::make_unique<QTemporaryDir>();
        OpenWindow();
    }
    void cleanup() {
        FWindow.reset();
        FFolder.reset();
    }

    // Every item of every menu, the context menus too, has a key of its own.
    void everyMenuItemHasAKeyOfItsOwn() {
        W().ActMILoadExecute();
        W().ActMISaveExecute();
        QList<QMenu*> menus = {W().PlayersMenu(), W().ShopMenu()};
        QList<QAction*> bar;
        for (QAction* action : W().menuBar()->actions()) {
            bar << action;
            menus << action->menu();
        }
        const auto distinct = [](const QList<QAction*>& actions, const QString& where) {
            QSet<int> keys;
            for (const QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                const int key = MenuKey(*action);
                QVERIFY2(key != 0, qPrintable(where + ": no key for " + action->text()));
                QVERIFY2(!keys.contains(key),
                         qPrintable(where + ": taken twice, " + action->text()));
                keys.insert(key);
            }
        };
        distinct(bar, "menu bar");
        for (const QMenu* menu : menus)
            distinct(menu->actions(), menu->title());

        // The captions keep their words.
        QStringList titles;
        for (const QAction* action : bar)
            titles << Caption(*action);
        QCOMPARE(titles, QStringList({"Game", "Load", "Save", "Help"}));
        QCOMPARE(Caption(*W().SaveMenu()->actions()[3]), QString("<empty>"));
        QCOMPARE(Caption(*W().ActRest()), QString("Rest 50 $"));
        QCOMPARE(Caption(*W().ActSelectTheNextUnknown()), QString("Select the next unknown"));
    }

    // Alt with a menu's letter opens it; F10, as Alt alone, gives the bar the keyboard
    // on its first menu, and Down opens it.
    void menusOpenByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+G") << int(Qt::Key_G) << int(Qt::AltModifier) << "Game";
        QTest::newRow("Alt+L") << int(Qt::Key_L) << int(Qt::AltModifier) << "Load";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "Save";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << int(Qt::AltModifier) << "Help";
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << "Game";
    }
    void menusOpenByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, menu);
        QMenu* expected = MenuTitled(*W().menuBar(), menu);
        QVERIFY(expected);
        QTest::keyClick(W().BLVPlayers(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (key == Qt::Key_F10) {
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QCOMPARE(W().menuBar()->activeAction(), expected->menuAction());
            QTest::keyClick(W().menuBar(), Qt::Key_Down);
        }
        QTRY_COMPARE(QApplication::activePopupWidget(), expected);
        // From one menu the arrows reach the next.
        QTest::keyClick(expected, Qt::Key_Right);
        QTRY_VERIFY(QApplication::activePopupWidget() &&
                    QApplication::activePopupWidget() != expected);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    // Each item is chosen by opening its menu with Alt and pressing its key.
    void everyItemIsReachedByKeyboard_data() {
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("itemKey");
        QTest::addColumn<QString>("caption");
        QTest::newRow("New") << int(Qt::Key_G) << "Game" << 0 << int(Qt::Key_N) << "New";
        QTest::newRow("Exit") << int(Qt::Key_G) << "Game" << 2 << int(Qt::Key_X) << "Exit";
        for (int slot = 0; slot < 10; ++slot) {
            const QString name = TFormGoalvanta::SlotFileName(slot);
            QTest::addRow("load slot %d", slot)
                << int(Qt::Key_L) << "Load" << slot << int(Qt::Key_0) + slot << name;
            QTest::addRow("save slot %d", slot)
                << int(Qt::Key_S) << "Save" << slot << int(Qt::Key_0) + slot << name;
        }
        QTest::newRow("Help") << int(Qt::Key_H) << "Help" << 0 << int(Qt::Key_H) << "Help";
        QTest::newRow("OpenAppFolder")
            << int(Qt::Key_H) << "Help" << 2 << int(Qt::Key_O) << "OpenAppFolder";
        QTest::newRow("About") << int(Qt::Key_H) << "Help" << 4 << int(Qt::Key_A) << "About";
    }
    void everyItemIsReachedByKeyboard() {
        QFETCH(int, menuKey);
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(int, itemKey);
        QFETCH(QString, caption);
        // Every slot holds a save, so that every load item is enabled.
        for (int slot = 0; slot < 10; ++slot)
            W().SaveData1Click(slot);
        QMenu* popup = MenuTitled(*W().menuBar(), menu);
        QVERIFY(popup);
        QAction* item = popup->actions().value(position);
        QVERIFY(item);
        QSignalSpy chosen(item, &QAction::triggered);
        // A dialog the item opens (the About box) is closed as soon as it is up.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);

        QTest::keyClick(W().BLVPlayers(), Qt::Key(menuKey), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), popup);
        QCOMPARE(Caption(*item), caption);
        QVERIFY(item->isEnabled());
        QTest::keyClick(popup, Qt::Key(itemKey));
        QTRY_COMPARE(chosen.count(), 1);
        QVERIFY(!QApplication::activePopupWidget());
        if (caption == "Help")
            QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(FHelpPage)});
        if (caption == "Exit")
            QVERIFY(!W().isVisible());
    }

    // The window in fonts of several sizes. At the size it was laid out for it has
    // its designed sizes; in any other, those sizes scale with the font, and every
    // text shows whole: every column's texts and caption, all six panel rows, both
    // shop columns in view, every status text, every weight and both settings.
    void layoutFollowsTheFont_data() {
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<QString>("style"); // empty for the platform's own
        QTest::newRow("designed: 12 px (9 pt)") << 12.0 << QString();
        QTest::newRow("large: 14 pt") << 14 * 96 / 72.0 << QString();
        QTest::newRow("twice as large: 24 px") << 24.0 << QString();
        QTest::newRow("small: 9 px") << 9.0 << QString();
        QTest::newRow("tiny: 7 px") << 7.0 << QString();
        for (const char* style : {"fusion", "windows"}) {
            QTest::addRow("designed, %s", style) << 12.0 << style;
            QTest::addRow("14 pt, %s", style) << 14 * 96 / 72.0 << style;
        }
    }
    void layoutFollowsTheFont() {
        QFETCH(qreal, pixels);
        QFETCH(QString, style);
        const QString platformStyle = QApplication::style()->name();
        const auto backToItsStyle = qScopeGuard(
            [platformStyle] { QApplication::setStyle(QStyleFactory::create(platformStyle)); });
        if (!style.isEmpty())
            QApplication::setStyle(QStyleFactory::create(style));
        const auto restore = OpenWindowInFont(pixels);
        const qreal scale = QFontInfo(W().font()).pixelSize() / 12.0;
        QVERIFY(qAbs(scale - pixels / 12) < 0.05);
        W().PageControl1()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(W().BLVShop()));
        QTRY_VERIFY(W().BLVShop()->isVisible());

        // Every row the lists can show, at its widest: the roster's results and
        // extreme points, every offer of the shop, the panel's widest values.
        TPlayerList& roster = *W().Game().Roster();
        roster.Items(0) = {std::numeric_limits<std::int32_t>::min(), false, 0};
        roster.Items(1) = {2000000000, false, 1};
        roster.Items(2) = {1, true, 2};
        roster.Items(3) = {7, false, 3};
        W().BLVPlayers()->scrollToTop();
        W().ShowShopProducts(TGame::EveryShopProduct());
        TMainPlayer& me = *W().Game().MainPlayer();
        me.FOwnedWeights = 0x1FF;
        me.FOwnedSettings = 3;
        W().Run(TCommand::MainPlayerStateView);

        VerifyListShowsWhole(W().BLVPlayers(), 4);
        VerifyListShowsWhole(W().BLVShop(), static_cast<int>(TGame::EveryShopProduct().size()));
        VerifyListShowsWhole(W().BLVMainPlayer(), 6);
        // All six rows of the panel in view.
        TTvListView* panel = W().BLVMainPlayer();
        QVERIFY(!panel->verticalScrollBar()->isVisible());
        QVERIFY(panel->visualRect(panel->model()->index(5, 0)).bottom() <
                panel->viewport()->height());
        // The weight box and the settings show their texts whole.
        QComboBox* weight = W().ComboBoxWeight();
        QCOMPARE(weight->count(), 9);
        VerifyComboBoxShowsWhole(weight);
        for (QCheckBox* box : {W().CheckBoxAutoRest(), W().CheckBoxSelfJudging()})
            VerifyButtonShowsWhole(box);
        // The status bar's texts, the longest of them.
        QTest::keyClick(W().BLVPlayers(), Qt::Key_End);
        W().BLVPlayers()->selectAll();
        QTRY_COMPARE(W().StatusPanel(1)->text(), QString("10,000 / 10,000"));
        VerifyLabelShowsWhole(W().StatusPanel(0));
        VerifyLabelShowsWhole(W().StatusPanel(1));
        for (const QString& hint :
             {QString("Open html of help"), QString("Open application folder")}) {
            QStatusTipEvent tip(hint);
            QCoreApplication::sendEvent(&W(), &tip);
            QCOMPARE(W().StatusPanel(0)->text(), hint);
            VerifyLabelShowsWhole(W().StatusPanel(0));
        }

        // The designed sizes, scaled; at the designed font exactly those.
        const auto designed = [scale](int size) { return qRound(size * scale); };
        const QList<int> roster2 = {W().BLVPlayers()->header()->sectionSize(0),
                                    W().BLVPlayers()->header()->sectionSize(1)};
        const QList<int> shop = {W().BLVShop()->header()->sectionSize(0),
                                 W().BLVShop()->header()->sectionSize(1)};
        const QList<int> names = {panel->header()->sectionSize(0), panel->header()->sectionSize(1)};
        const QList<int> status = {W().StatusPanel(0)->width(), W().StatusPanel(1)->width(),
                                   W().EmptyStatusPanel()->width()};
        qInfo() << "scale" << scale << "roster" << roster2 << "shop" << shop << "panel" << names
                << panel->height() << "weight" << weight->width() << "status" << status << "window"
                << W().size() << "divider" << W().findChild<QSplitter*>()->sizes();
        QVERIFY(roster2[0] >= designed(100) && roster2[1] >= designed(100));
        QVERIFY(shop[0] >= designed(180) && shop[1] >= designed(100));
        QVERIFY(names[0] >= designed(100) && names[1] >= designed(180));
        QVERIFY(panel->height() >= designed(161));
        QCOMPARE(status[2], designed(100));
        const QSize size = W().size();
        if (pixels == 12 && QSysInfo::kernelType() == QLatin1String("linux")) {
            // Where the texts fit the designed sizes, those sizes exactly: in
            // Debian's DejaVu Sans all texts but the longest offer, panel value and
            // status count do. (Elsewhere, under Wine's stand-in fonts for one,
            // texts may take a few pixels more, which the checks above cover.)
            QCOMPARE(shop[1], 100);
            QCOMPARE(names[0], 100);
            QCOMPARE(panel->height(), 161);
            QCOMPARE(weight->width(), 217);
            QCOMPARE(status.mid(1), QList<int>({150, 100}));
            QCOMPARE(size, QSize(635, 529));
            QCOMPARE(W().findChild<QSplitter*>()->sizes(), QList<int>({313, 316}));
        } else if (scale < 1) {
            QVERIFY(size.width() < 635 && size.height() < 529 && panel->height() < 161);
        } else if (scale > 1) {
            // As large as designed in this font, but never larger than the screen.
            const QSize wanted =
                QSize(designed(635), designed(529)).boundedTo(W().screen()->availableSize());
            QVERIFY2(size.width() >= wanted.width() && size.height() >= wanted.height() &&
                         size.boundedTo(W().screen()->availableSize()) == size,
                     qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
            QVERIFY(weight->width() >= designed(217));
        }
    }

    // Texts far longer than the English ones, as a language may have them: the
    // window opens wide enough for its menus in one row, its tabs side by side and
    // its status bar's panels, and the About box for its lines.
    void longerTextsWidenTheWindow() {
        const std::string help = "&Help, the program's folder and everything about the game";
        const std::string hint = "Open the folder the program was installed in, with the file "
                                 "manager of the desktop, to look at what lies beside the game";
        const std::string copyright =
            "Copyright (C) 2026 The Goalvanta developers, every one of them named in full, with "
            "their places and the years they worked on it";
        UseCatalog(
            TCatalog::Parse(MoFile({{std::string("tab\x04") + "Info",
                                     "Information about every sponsor and the wins that earn it"},
                                    {std::string("menu\x04") + "&Help", help},
                                    {"Open application folder", hint},
                                    {"Copyright (C) 2026 The Goalvanta developers", copyright}},
                                   "xx")));
        const auto english = qScopeGuard([] { UseCatalog(std::nullopt); });
        FWindow.reset();
        OpenWindow();
        QVERIFY(W().width() > 635);
        VerifyMenuBarShowsWhole(W().menuBar());
        VerifyTabsShowWhole(W().PageControl1()->tabBar());
        QStatusTipEvent tip(QString::fromStdString(hint));
        QCoreApplication::sendEvent(&W(), &tip);
        VerifyLabelShowsWhole(W().StatusPanel(0));
        QVERIFY(W().statusBar()->sizeHint().width() <= W().width());
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<TTvAboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->CopyrightLabel()->text(), QString::fromStdString(copyright));
            VerifyLabelShowsWhole(box->CopyrightLabel());
            QVERIFY(box->rect().contains(box->CopyrightLabel()->geometry()));
            box->reject();
        });
        W().About2Click();
        QVERIFY(seen);
    }

    // A new font while the game is played (the desktop's font settings changed):
    // the lists fit it at once, the shop made before the change too, and the panel
    // grows to hold its columns.
    void aNewFontWhilePlayingIsFitted() {
        W().PageControl1()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(W().BLVShop()));
        const int before = W().BLVPlayers()->header()->sectionSize(1);
        const QFont original = QApplication::font();
        const auto restore = qScopeGuard([original] { QApplication::setFont(original); });
        QFont large = original;
        large.setPixelSize(24);
        QApplication::setFont(large);
        QTRY_COMPARE(QFontInfo(W().font()).pixelSize(), 24);
        QTRY_VERIFY(W().BLVPlayers()->header()->sectionSize(1) >= 2 * before - 1);
        QVERIFY(W().BLVShop()->header()->sectionSize(1) >= 200);
        TTvListView* panel = W().BLVMainPlayer();
        const int columns = panel->header()->sectionSize(0) + panel->header()->sectionSize(1);
        QVERIFY(W().findChild<QSplitter*>()->sizes().constFirst() >= columns);
        QVERIFY(panel->height() >= 322);
    }
};

QTEST_MAIN(TKeyboardAndStatusTest)
#include "KeyboardAndStatusTest.moc"
