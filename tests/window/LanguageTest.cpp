// The window in the player's language, one language a run (GOALVANTA_TEST_LANGUAGE,
// as the catalogs' folders name it): nothing cut off, mirrored when the language
// is written from right to left, every menu with keys of its own, and the main
// paths played as in English. In a pseudo-locale every text also shows that it
// came from the catalog: none is left in plain English.

#include "FakePrompts.h"
#include "ShownWhole.h"
#include "components/TvAbout.h"
#include "components/TvActns.h"
#include "components/TvListView.h"
#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "locale/Translate.h"
#include "savedata/SaveGameData.h"
#include "window/Announcer.h"
#include "window/FrmGoalvanta.h"
#include "window/GameModels.h"
#include "window/Prompts.h"
#include "window/SessionEnd.h"
#include "window/SystemLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>

using namespace goalvanta;
using namespace goalvanta::test;

namespace {

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a text shows once the words no language changes are taken out: the game's
// name, its addresses, the slots' file names, and the menus' key marks ("&G", whose
// letter a pseudo-locale keeps). From a pseudo-locale's catalog, every Latin letter
// of a text is accented: a plain one left over is English that no catalog gave.
QString PlainEnglishIn(QString text) {
    for (const QString& fixed :
         {QStringLiteral("Goalvanta"), TTvAboutBox::HomePage(), TTvAboutBox::EmailAddress()})
        text.remove(fixed);
    static const QRegularExpression slotFile(QStringLiteral("\\d\\dsavedata\\.sav"));
    static const QRegularExpression keyMark(QStringLiteral("&."));
    static const QRegularExpression plainWord(QStringLiteral("[A-Za-z]+"));
    text.remove(slotFile).remove(keyMark);
    const QRegularExpressionMatch found = plainWord.match(text);
    return found.hasMatch() ? found.captured() : QString();
}

// `text` without the invisible marks that tell which way its parts are written.
QString WithoutDirectionMarks(QString text) {
    static const QRegularExpression marks(QStringLiteral("[\u200e\u200f\u2066-\u2069]"));
    return text.remove(marks);
}

// Where the first character of `part` stands from the left, with `text` laid out
// as `view` lays out its cells' texts (in its direction).
qreal LeftOf(const QString& text, const QString& part, const QWidget& view) {
    QTextLayout layout(text, view.font());
    QTextOption option;
    option.setTextDirection(view.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Within the part, away from the edges of the runs around it.
    return layout.lineAt(0).cursorToX(text.indexOf(part) + 1);
}

// Runs `look` on the first dialog of type T that opens while `open` runs, then
// closes the dialog.
template <typename T>
void WhileOpen(const std::function<void()>& open, const std::function<void(T&)>& look) {
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || seen)
            return;
        seen = true;
        look(*dialog);
        dialog->reject();
    });
    watch.start(10);
    open();
    QVERIFY2(seen, "the dialog never opened");
}

} // namespace

class TLanguageTest : public QObject {
    Q_OBJECT

private:
    QString FLanguage;
    bool FPseudo = false;
    std::unique_ptr<QTemporaryDir> FFolder;
    std::unique_ptr<TFakePrompts> FPrompts;
    std::unique_ptr<TFormGoalvanta> FWindow;

    TFormGoalvanta& W() { return *FWindow; }
    TMainPlayer& Me() { return *W().Game().MainPlayer(); }
    TTvListView& Players() { return *W().BLVPlayers(); }
    std::int32_t RowOf(std::int32_t points) {
        const TPlayerList& roster = *W().Game().Roster();
        for (std::int32_t i = 0; i < roster.Count(); ++i)
            if (roster.Items(i).FSoccerPoint == points)
                return i;
        return -1;
    }
    QString Cell(TTvListView& view, int row, int column) {
        return view.model()->index(row, column).data().toString();
    }
    // Every opponent's result, known and hidden points at the top of the roster,
    // every weight and setting owned: each text the views can show is in view.
    void ShowEveryKindOfRow() {
        TPlayerList& roster = *W().Game().Roster();
        roster.Items(0) = {std::numeric_limits<std::int32_t>::min(), false, 0};
        roster.Items(1) = {2000000000, false, 1};
        roster.Items(2) = {1, true, 2};
        roster.Items(3) = {7, false, 3};
        Players().scrollToTop();
        W().RefreshVisibleItems();
        W().PageControl1()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(W().BLVShop()));
        W().ShowShopProducts(TGame::EveryShopProduct());
        Me().FOwnedWeights = 0x1FF;
        Me().FOwnedSettings = 3;
        W().Run(TCommand::MainPlayerStateView);
    }
    QList<QMenu*> Menus() {
        W().ActMILoadExecute();
        W().ActMISaveExecute();
        QList<QMenu*> menus = {W().PlayersMenu(), W().ShopMenu()};
        for (QAction* action : W().menuBar()->actions())
            menus << action->menu();
        return menus;
    }

private slots:
    void initTestCase() {
        FLanguage = qEnvironmentVariable("GOALVANTA_TEST_LANGUAGE");
        QVERIFY2(!FLanguage.isEmpty(), "GOALVANTA_TEST_LANGUAGE names no language");
        // Asked for as a platform lists a language: "ar-XB".
        const std::string spoken = UseLanguage({QString(FLanguage).replace(u'_', u'-')});
        QCOMPARE(QString::fromStdString(spoken), FLanguage); // its catalog is there
        FPseudo =
            FLanguage.endsWith(QLatin1String("_XA")) || FLanguage.endsWith(QLatin1String("_XB"));
        SetUrlOpener([](const QUrl&) { return true; });
    }
    void cleanupTestCase() {
        SetUrlOpener(nullptr);
        UseLanguage({});
    }
    void init() {
        FFolder = std::make_unique<QTemporaryDir>();
        FPrompts = std::make_unique<TFakePrompts>();
        FWindow = std::make_unique<TFormGoalvanta>(FFolder->filePath("savedata"), FPrompts.get());
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&W()));
        QVERIFY(W().Game().Flags().Activated);
    }
    void cleanup() {
        FWindow.reset();
        FPrompts.reset();
        FFolder.reset();
    }

    // Every text the window shows or gives a screen reader, its menus', its lists',
    // the About box's and a question's, comes from the catalog.
    void noTextIsLeftInEnglish() {
        if (!FPseudo)
            QSKIP("only a pseudo-locale tells a catalog's text from English by its look");
        QStringList shown; // "where: text"
        const auto add = [&shown](const QString& where, const QString& text) {
            if (!text.isEmpty())
                shown << where + ": " + text;
        };
        ShowEveryKindOfRow();
        add("title", W().windowTitle());
        for (QMenu* menu : Menus()) {
            add("menu", menu->title());
            for (QAction* item : menu->actions()) {
                add(menu->title(), item->text());
                add(menu->title() + " hint", item->statusTip());
                if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(item))
                    add(menu->title() + " for readers", reader->text(QAccessible::Name));
            }
        }
        for (int i = 0; i < W().PageControl1()->count(); ++i)
            add("tab", W().PageControl1()->tabText(i));
        for (TTvListView* view : {W().BLVPlayers(), W().BLVShop(), W().BLVMainPlayer()}) {
            QAbstractItemModel& rows = *view->model();
            for (int column = 0; column < rows.columnCount(); ++column) {
                for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)})
                    add(view->objectName() + " header",
                        rows.headerData(column, Qt::Horizontal, role).toString());
                for (int row = 0; row < std::min(rows.rowCount(), 20); ++row)
                    for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)})
                        add(view->objectName(), rows.index(row, column).data(role).toString());
            }
        }
        for (int i = 0; i < W().ComboBoxWeight()->count(); ++i)
            add("weight", W().ComboBoxWeight()->itemText(i));
        // The tab bar's scroll buttons are the toolkit's, named in its own catalog,
        // which has no pseudo-locale.
        const QStringList toolkits = {"ScrollLeftButton", "ScrollRightButton"};
        for (QWidget* widget : W().findChildren<QWidget*>()) {
            if (toolkits.contains(widget->objectName()))
                continue;
            add(widget->objectName() + " for readers", widget->accessibleName());
            add(widget->objectName() + " hint", widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                add(widget->objectName(), label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(widget->objectName(), button->text());
        }
        add("Info", W().Memo1()->toPlainText());

        // A match, which is spoken, and a question.
        W().PageControl1()->setCurrentIndex(0);
        Players().selectionModel()->setCurrentIndex(Players().model()->index(RowOf(9), 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        QTest::keyClick(&Players(), Qt::Key_Return);
        add("spoken", W().Announcer()->Pending() + W().Announcer()->Text());
        add("status", W().StatusPanel(0)->text());
        FPrompts->Answers = {TMessageResult::Cancel};
        QTest::keyClick(&W(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        add("question", FPrompts->Asked[0].Text);
        add("question's caption", FPrompts->Asked[0].Caption);
        // The next start's offer of a game kept at a session's end.
        const QString kept = FFolder->filePath("kept.sav");
        QVERIFY(QFile(kept).open(QIODevice::WriteOnly));
        TSessionEnd(W(), kept.toStdString()).OfferRecovery();
        QCOMPARE(FPrompts->Asked.size(), std::size_t{2});
        add("offer", FPrompts->Asked[1].Text);
        add("offer's caption", FPrompts->Asked[1].Caption);
        // Help without its page says so in the toolkit's own box.
        auto* help = W().findChild<TTvViewHelpHtmlAction*>();
        QVERIFY(help);
        help->SetFileName("no_such_help.html");
        WhileOpen<QMessageBox>([&] { help->trigger(); },
                               [&](QMessageBox& box) {
                                   add("Help's box", box.windowTitle());
                                   // The path, which no language changes, after the text.
                                   add("Help's box", box.text().section('\n', 0, 0));
                               });

        WhileOpen<TTvAboutBox>([&] { W().About2Click(); },
                               [&](TTvAboutBox& box) {
                                   add("About", box.windowTitle());
                                   for (QWidget* widget : box.findChildren<QWidget*>()) {
                                       add("About hint", widget->toolTip());
                                       if (auto* label = qobject_cast<QLabel*>(widget))
                                           add("About", label->text());
                                   }
                                   add("About", box.OkButton()->text());
                               });

        QStringList english;
        for (const QString& text : shown)
            if (const QString word = PlainEnglishIn(text.section(": ", 1)); !word.isEmpty())
                english << text + "   <- \"" + word + "\"";
        QVERIFY2(english.isEmpty(), qPrintable("\n" + english.join('\n')));
        QVERIFY(shown.size() > 150);
    }

    // Every text shows whole where it stands: the menu bar, the tabs, every column's
    // caption and every value a column can show, the panel's controls, the status
    // bar's longest texts, and the About box.
    void nothingIsCutOff() {
        ShowEveryKindOfRow();
        VerifyMenuBarShowsWhole(W().menuBar());
        VerifyTabsShowWhole(W().PageControl1()->tabBar());
        VerifyListShowsWhole(W().BLVPlayers(), 4);
        VerifyListShowsWhole(W().BLVShop(), static_cast<int>(TGame::EveryShopProduct().size()));
        VerifyListShowsWhole(W().BLVMainPlayer(), 6);
        QCOMPARE(W().ComboBoxWeight()->count(), 9);
        VerifyComboBoxShowsWhole(W().ComboBoxWeight());
        for (QCheckBox* box : {W().CheckBoxAutoRest(), W().CheckBoxSelfJudging()})
            VerifyButtonShowsWhole(box);
        VerifyLabelShowsWhole(W().findChild<QLabel*>("LabelWeight"));

        W().PageControl1()->setCurrentIndex(0);
        Players().setFocus();
        QTest::keyClick(&Players(), Qt::Key_End);
        Players().selectAll();
        QTRY_COMPARE(W().StatusPanel(1)->text(),
                     FromStd(TGame::StatusPositionText(TPlayerList::RosterSize - 1,
                                                       TPlayerList::RosterSize)));
        VerifyLabelShowsWhole(W().StatusPanel(0));
        VerifyLabelShowsWhole(W().StatusPanel(1));
        for (QMenu* menu : Menus()) {
            for (QAction* item : menu->actions()) {
                if (item->statusTip().isEmpty())
                    continue;
                QStatusTipEvent tip(item->statusTip());
                QCoreApplication::sendEvent(&W(), &tip);
                VerifyLabelShowsWhole(W().StatusPanel(0));
            }
        }

        WhileOpen<TTvAboutBox>(
            [&] { W().About2Click(); },
            [](TTvAboutBox& box) {
                for (QLabel* label :
                     std::initializer_list<QLabel*>{box.ProductNameLabel(), box.CopyrightLabel(),
                                                    box.UrlLabel(), box.EmailLabel()})
                    VerifyLabelShowsWhole(label);
                VerifyButtonShowsWhole(box.OkButton());
                for (QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    QVERIFY2(box.rect().contains(child->geometry()),
                             qPrintable(child->objectName()));
            });
    }

    // A language written from right to left lays everything out mirrored: the
    // panel on the right of the pages, the first menu and status panel on the
    // right, the roster's first column on the right, the About box's icon too.
    void mirroredAsTheLanguageIsWritten() {
        const bool rightToLeft = RightToLeft();
        const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(QGuiApplication::layoutDirection(), direction);
        QCOMPARE(W().layoutDirection(), direction);
        const auto x = [this](const QWidget* widget) { return widget->mapTo(&W(), QPoint()).x(); };
        QCOMPARE(x(W().BLVMainPlayer()) > x(W().PageControl1()), rightToLeft);
        QCOMPARE(x(W().StatusPanel(0)) > x(W().StatusPanel(1)), rightToLeft);
        const QList<QAction*> menus = W().menuBar()->actions();
        QCOMPARE(W().menuBar()->actionGeometry(menus.first()).x() >
                     W().menuBar()->actionGeometry(menus.last()).x(),
                 rightToLeft);
        QCOMPARE(Players().visualRect(Players().model()->index(0, 0)).x() >
                     Players().visualRect(Players().model()->index(0, 1)).x(),
                 rightToLeft);
        QCOMPARE(W().PageControl1()->tabBar()->tabRect(0).x() >
                     W().PageControl1()->tabBar()->tabRect(1).x(),
                 rightToLeft);
        // The Info page's lines stand at the edge their language starts from.
        QPlainTextEdit* info = W().Memo1();
        const QTextLine firstLine = info->document()->firstBlock().layout()->lineAt(0);
        QCOMPARE(firstLine.cursorToX(0) > info->viewport()->width() / 2, rightToLeft);
        // A pair of numbers reads left to right in every language: the points now
        // before the maximum, the place before the count.
        Me().FPoint = 99999;
        Me().FMaxPoint = 100001;
        W().Run(TCommand::MainPlayerStateView);
        const QString points = W().MainPlayerModel()->Value(0);
        QVERIFY2(LeftOf(points, FromStd(FormatNumber(99999)), *W().BLVMainPlayer()) <
                     LeftOf(points, FromStd(FormatNumber(100001)), *W().BLVMainPlayer()),
                 qPrintable(points));
        const QString place = W().StatusPanel(1)->text();
        QVERIFY2(LeftOf(place, "500", *W().StatusPanel(1)) <
                     LeftOf(place, FromStd(FormatNumber(10000)), *W().StatusPanel(1)),
                 qPrintable(place));
        WhileOpen<TTvAboutBox>(
            [&] { W().About2Click(); },
            [rightToLeft](TTvAboutBox& box) {
                QCOMPARE(box.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                QCOMPARE(box.ProgramIconLabel()->x() > box.ProductNameLabel()->x(), rightToLeft);
                QCOMPARE(box.UrlLabel()->geometry().right() ==
                             box.ProductNameLabel()->geometry().right(),
                         rightToLeft);
            });
    }

    // Each menu's items, and the menu bar's menus, have keys of their own, in this
    // language too.
    void everyMenuItemHasAKeyOfItsOwn() {
        QList<QAction*> bar = W().menuBar()->actions();
        QList<QList<QAction*>> menus = {bar};
        for (QMenu* menu : Menus())
            menus << menu->actions();
        for (const QList<QAction*>& actions : menus) {
            QSet<int> keys;
            for (const QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                int key = QKeySequence::mnemonic(action->text())[0].key();
                if (key == 0 && !action->shortcut().isEmpty())
                    key = action->shortcut()[0].key(); // a slot's digit
                QVERIFY2(key != 0, qPrintable("no key for " + action->text()));
                QVERIFY2(!keys.contains(key), qPrintable("key taken twice: " + action->text()));
                keys.insert(key);
            }
        }
    }

    // A match, a purchase, the weight chosen by its name, a slot saved and loaded and
    // a question, as in English; the save holds the same bytes as in any language.
    void mainPathsAsInEnglish() {
        const TGameTables& tables = GameTables();
        Players().selectionModel()->clearSelection();
        for (int row : {RowOf(9), RowOf(1)})
            Players().selectionModel()->setCurrentIndex(Players().model()->index(row, 0),
                                                        QItemSelectionModel::Select |
                                                            QItemSelectionModel::Rows);
        QTest::keyClick(&Players(), Qt::Key_Return);
        QCOMPARE(Me().FWins, 2);
        QCOMPARE(Cell(Players(), RowOf(1), 0), FromStd(tables.ResultNames[1]));
        QCOMPARE(WithoutDirectionMarks(W().MainPlayerModel()->Value(0)),
                 FromStd(FormatNumber(99990) + " / " + FormatNumber(100002)));

        Me().FMoney = 1105;
        W().PageControl1()->setCurrentIndex(1);
        TTvListView& shop = *W().BLVShop();
        QVERIFY(QTest::qWaitForWindowExposed(&shop));
        QCOMPARE(Cell(shop, 3, 0), FromStd(tables.WeightNames[1]));
        const QModelIndex x2 = shop.model()->index(3, 0);
        shop.scrollTo(x2);
        QTest::mouseDClick(shop.viewport(), Qt::LeftButton, {}, shop.visualRect(x2).center());
        QCOMPARE(Me().FOwnedWeights, std::uint16_t{0b11});
        QCOMPARE(W().MainPlayerModel()->Value(3), FromStd(FormatMoney(1100)));
        QCOMPARE(W().ComboBoxWeight()->itemText(1), FromStd(tables.WeightNames[1]));
        emit W().ComboBoxWeight()->activated(1);
        QCOMPARE(Me().FWeight, std::uint8_t{1});

        W().SaveData1Click(3);
        const QString slot = W().SaveFolder() + TFormGoalvanta::SlotFileName(3);
        const std::vector<std::uint8_t> bytes = ComposeSaveFile(Me(), *W().Game().Roster());
        QCOMPARE(FileBytes(slot), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size())));
        W().ActMILoadExecute();
        QAction* load = W().LoadMenu()->actions().at(3);
        QCOMPARE(load->text(), TFormGoalvanta::SlotFileName(3));
        QCOMPARE(W().LoadMenu()->actions().at(4)->text(),
                 FromStd(Tr(TFileCommands::EmptySlotCaption)));
        Me().FMoney = 7;
        load->trigger();
        QCOMPARE(Me().FMoney, 1100);

        W().PageControl1()->setCurrentIndex(0);
        Players().selectionModel()->setCurrentIndex(Players().model()->index(RowOf(25), 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        QTest::keyClick(&Players(), Qt::Key_Return);
        QCOMPARE(Me().FWins, 3);
        FPrompts->Answers = {TMessageResult::Cancel};
        QTest::keyClick(&W(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(FPrompts->Asked[0].Text, FromStd(Tr("It is changed. Save file?")));
        QCOMPARE(FPrompts->Asked[0].Caption, FromStd(Tr("Confirmation")));
        QCOMPARE(Me().FWins, 3); // cancelled: the game goes on
    }

    // The toolkit's own message box asks with the game's words and answers with
    // the toolkit's buttons in the same language.
    void aQuestionBoxInTheLanguage() {
        TDialogPrompts prompts(&W());
        const QString text = FromStd(Tr("It is changed. Save file?"));
        const QString caption = FromStd(Tr("Confirmation"));
        WhileOpen<QMessageBox>(
            [&] {
                prompts.Message(text, caption, TMessageIcon::Question,
                                TMessageButtons::YesNoCancel);
            },
            [&](QMessageBox& box) {
                QCOMPARE(box.windowTitle(), caption);
                QCOMPARE(box.text(), text);
                const QString yes = box.button(QMessageBox::Yes)->text();
                QCOMPARE(yes, QCoreApplication::translate("QPlatformTheme", "&Yes"));
                if (!FLanguage.startsWith(QLatin1String("en")))
                    QVERIFY2(yes != QLatin1String("&Yes"), "the toolkit's button in English");
                QCOMPARE(box.layoutDirection(), QGuiApplication::layoutDirection());
            });
    }
};

QTEST_MAIN(TLanguageTest)
#include "LanguageTest.moc"
