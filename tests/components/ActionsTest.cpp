/*
 * Qt Test cases for the desktop actions (help page, application folder, About, Exit) and for the
 * About box itself. init installs a URL opener that records every URL and answers with FAccept, so
 * no test reaches the real desktop, and cleanup removes it again. Dialogs that run modally would
 * block a test, so MessageShownBy and a zero-delay timer close them from inside their own event
 * loop after noting what they showed. THelpPage writes a page beside the test program, where the
 * help action looks for it, and removes it afterwards.
 */
#include "components/TvAbout.h"
#include "components/TvActns.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace goalvanta {
namespace {

// The test program's folder: the help action looks for its page here, and the app-folder action
// opens it.
QString AppDir() {
    return QCoreApplication::applicationDirPath();
}

// The About box while it runs modally: the active modal widget, or failing that any
// open About box, so a test can always close it again.
TTvAboutBox* OpenAboutBox() {
    // While the box's own modal loop runs, it is normally the active modal widget; the scan of
    // visible top-level windows covers the case where it is not.
    if (auto* box = qobject_cast<TTvAboutBox*>(QApplication::activeModalWidget()))
        return box;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<TTvAboutBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// What a message box shown by `call` said; it is closed as soon as it is up.
struct TSeenMessage {
    bool Shown = false;
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QWidget* Parent = nullptr;
};

// A modal box blocks inside `call`, so a timer firing every 10 ms in the box's event loop finds
// it. Only the first box is recorded; if none appears, Shown stays false.
template <typename TCall> TSeenMessage MessageShownBy(TCall call) {
    TSeenMessage seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen.Shown)
            return;
        // Read before done() closes the box.
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        box->done(QMessageBox::Ok);
    });
    poll.start();
    call();
    return seen;
}

// A help page beside the test program for as long as the test runs.
class THelpPage {
public:
    // If the file cannot be written, the page is simply missing, which a test then sees as "cannot
    // be found".
    explicit THelpPage(const QString& name) : FPath(AppDir() + "/" + name) {
        QFile page(FPath);
        if (page.open(QIODevice::WriteOnly))
            page.write("<html><body>Help</body></html>\n");
    }
    // Removed on destruction, so no page outlives the test that needed it.
    ~THelpPage() { QFile::remove(FPath); }
    QString Path() const { return FPath; }

private:
    QString FPath;
};

} // namespace

class TActionsTest : public QObject {
    Q_OBJECT

    // Everything handed to the desktop; the desktop answers FAccept.
    QList<QUrl> FOpened;
    bool FAccept = true;

private slots:
    void init() {
        FOpened.clear();
        FAccept = true;
        // Every URL is recorded, even one the opener refuses, so tests can count hand-overs that
        // failed.
        SetUrlOpener([this](const QUrl& url) {
            FOpened << url;
            return FAccept;
        });
    }
    // Clears the opener so that no later test's URLs reach this one's list.
    void cleanup() { SetUrlOpener(nullptr); }

    void helpFileNameFor_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("help");
        // Only the file name's last extension is dropped, and folders never appear in the result:
        // "/opt/x/my.game.bin" gives "my.game_help.html", while the dot in "/opt/x.y" is ignored.
        QTest::newRow("extension") << "game.exe"
                                   << "game_help.html";
        QTest::newRow("no extension") << "goalvanta"
                                      << "goalvanta_help.html";
        QTest::newRow("folder, several dots") << "/opt/x/my.game.bin"
                                              << "my.game_help.html";
        QTest::newRow("dot only in folder") << "/opt/x.y/goalvanta"
                                            << "goalvanta_help.html";
    }
    void helpFileNameFor() {
        QFETCH(QString, executable);
        QFETCH(QString, help);
        QCOMPARE(TTvViewHelpHtmlAction::HelpFileNameFor(executable), help);
    }

    // The page in the game's language where it was made, else the nearest one: the
    // language without its region, then English.
    void helpFileNameForLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("help");
        // Against the pages made below, "zh_CN" has its own page, "pt_BR" falls back to "pt",
        // "zh_TW" finds neither "zh_TW" nor "zh" and gets English, and "fr" matches only a folder,
        // so it gets English as well.
        QTest::newRow("its page") << "de"
                                  << "goalvanta_help.de.html";
        QTest::newRow("region's own page") << "zh_CN"
                                           << "goalvanta_help.zh_CN.html";
        QTest::newRow("region, language's page") << "pt_BR"
                                                 << "goalvanta_help.pt.html";
        QTest::newRow("region, no page") << "zh_TW"
                                         << "goalvanta_help.html";
        QTest::newRow("no page") << "ja"
                                 << "goalvanta_help.html";
        QTest::newRow("a folder, not a page") << "fr"
                                              << "goalvanta_help.html";
        QTest::newRow("English") << ""
                                 << "goalvanta_help.html";
    }
    void helpFileNameForLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, help);
        // The folder holds exactly the four pages and a folder named like the French page; the
        // program is taken to be "goalvanta" inside it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char* page : {"goalvanta_help.html", "goalvanta_help.de.html",
                                 "goalvanta_help.zh_CN.html", "goalvanta_help.pt.html"}) {
            QFile file(folder.filePath(page));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir("goalvanta_help.fr.html"));
        QCOMPARE(TTvViewHelpHtmlAction::HelpFileNameFor(folder.filePath("goalvanta"), language),
                 help);
    }

    void helpActionOpensPageBesideExecutable() {
        const THelpPage page(QStringLiteral("goalvanta_help.html"));
        TTvViewHelpHtmlAction action;
        // With no name set, the page name follows the running test program's own file name.
        QCOMPARE(action.FileName(), QStringLiteral("actions_tests_help.html"));

        action.SetFileName(QStringLiteral("goalvanta_help.html"));
        const TSeenMessage message = MessageShownBy([&] { action.trigger(); });
        // Any message box shown here is a failure, and its text is printed.
        QVERIFY2(!message.Shown, qPrintable(message.Text));
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(page.Path())});
        QCOMPARE(FOpened.first().toLocalFile(), AppDir() + "/goalvanta_help.html");
    }

    // Help that cannot show its page says so over the window, with the page's path,
    // so that the user can open it by hand.
    void helpActionTellsWhyThePageDidNotOpen_data() {
        QTest::addColumn<bool>("pageExists");
        QTest::addColumn<bool>("desktopAccepts");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("handedToDesktop");
        // A page the desktop refuses is handed over once and then reported; a missing page is
        // reported without being handed over at all.
        QTest::newRow("no program for the page")
            << true << false << "No program could open" << true;
        // A launcher given a missing file fails in its own process, unseen.
        QTest::newRow("page missing") << false << true << "cannot be found" << false;
    }
    void helpActionTellsWhyThePageDidNotOpen() {
        QFETCH(bool, pageExists);
        QFETCH(bool, desktopAccepts);
        QFETCH(QString, says);
        QFETCH(bool, handedToDesktop);
        const QString name = QStringLiteral("failing_help.html");
        std::optional<THelpPage> page;
        if (pageExists)
            page.emplace(name);
        // Set before the trigger, so the opener answers with this row's value.
        FAccept = desktopAccepts;

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Parented to the window, which the message box must then be parented to.
        auto* action = new TTvViewHelpHtmlAction(&window);
        action->SetFileName(name);
        const TSeenMessage message = MessageShownBy([&] { action->trigger(); });

        QVERIFY2(message.Shown, "Help failed without a word");
        QCOMPARE(message.Parent, &window);
        QCOMPARE(message.Icon, QMessageBox::Warning);
        QCOMPARE(message.Caption, QStringLiteral("Help"));
        QVERIFY2(message.Text.contains(says), qPrintable(message.Text));
        // The path as the system writes it: with backslashes on Windows.
        QVERIFY2(message.Text.contains(QDir::toNativeSeparators(AppDir() + "/" + name)),
                 qPrintable(message.Text));
        QCOMPARE(FOpened.size(), handedToDesktop ? 1 : 0);
    }

    void openFolderWindow_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("opened");
        // A slash is appended unless the path already ends in one, so the root stays "/" and a
        // blank inside the name is kept.
        QTest::newRow("adds slash") << "/tmp/game"
                                    << "/tmp/game/";
        QTest::newRow("keeps slash") << "/tmp/game/"
                                     << "/tmp/game/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("blank in name") << "/tmp/my game"
                                       << "/tmp/my game/";
    }
    void openFolderWindow() {
        QFETCH(QString, folder);
        QFETCH(QString, opened);
        QVERIFY(OpenFolderWindow(folder));
        QCOMPARE(FOpened.size(), 1);
        QVERIFY(FOpened.first().isLocalFile());
        QCOMPARE(FOpened.first().toLocalFile(), opened);
    }

    void openFolderWindowRefusedOrEmpty() {
        // A refusal still counts as one hand-over, but the result is false.
        FAccept = false;
        QVERIFY(!OpenFolderWindow(QStringLiteral("/tmp/game")));
        QCOMPARE(FOpened.size(), 1);

        FAccept = true;
        // An empty folder is never handed over, so the count stays at 1.
        QVERIFY(!OpenFolderWindow(QString()));
        QCOMPARE(FOpened.size(), 1);
    }

    void openAppFolderActionOpensExecutableFolder() {
        TTvOpenAppFolderAction action;
        const TSeenMessage message = MessageShownBy([&] { action.trigger(); });
        QVERIFY2(!message.Shown, qPrintable(message.Text));
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(AppDir() + "/")});
    }

    void openAppFolderActionTellsWhenNoFileManagerOpensIt() {
        FAccept = false;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* action = new TTvOpenAppFolderAction(&window);
        const TSeenMessage message = MessageShownBy([&] { action->trigger(); });

        QVERIFY2(message.Shown, "OpenAppFolder failed without a word");
        QCOMPARE(message.Parent, &window);
        QCOMPARE(message.Icon, QMessageBox::Warning);
        QVERIFY2(message.Text.contains("No file manager could open"), qPrintable(message.Text));
        QVERIFY2(message.Text.contains(QDir::toNativeSeparators(AppDir())),
                 qPrintable(message.Text));
        QCOMPARE(FOpened.size(), 1);
    }

    // The caption is the name plus " About", and the product line is the name, two spaces, then
    // "Version" and the version. An empty name keeps those spaces: " About" and "  Version 1.00".
    void aboutActionShowsFilledBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("productLine");
        QTest::newRow("named") << "Goalvanta"
                               << "Goalvanta About"
                               << "Goalvanta  Version 1.00";
        QTest::newRow("empty name") << ""
                                    << " About"
                                    << "  Version 1.00";
    }
    void aboutActionShowsFilledBox() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, productLine);

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* action = new TTvAboutAction(&window);
        action->SetApplicationName(name);
        action->SetApplicationVer(QStringLiteral("1.00"));
        action->SetCopyrightInfo(QStringLiteral("Copyright (C) Goalvanta team"));
        action->SetComment({QStringLiteral("First line"), QString(), QStringLiteral("Third")});
        action->SetLinkHints(QString(), QString());

        QPointer<TTvAboutBox> box;
        bool modal = false;
        QWidget* parent = nullptr;
        QString seenCaption, seenProduct, seenCopyright, seenMemo, seenUrlHint, seenEmailHint;
        // Fires inside the modal loop that trigger() starts. It copies what the box shows and
        // clicks OK so that trigger() returns. If no box is found, parent stays null and the check
        // below fails.
        QTimer::singleShot(0, [&] {
            box = OpenAboutBox();
            if (!box)
                return;
            modal = box->isModal() && QApplication::activeModalWidget() == box;
            parent = box->parentWidget();
            seenCaption = box->windowTitle();
            seenProduct = box->ProductNameLabel()->text();
            seenCopyright = box->CopyrightLabel()->text();
            seenMemo = box->Memo1()->toPlainText();
            seenUrlHint = box->UrlLabel()->toolTip();
            seenEmailHint = box->EmailLabel()->toolTip();
            box->OkButton()->click();
        });
        action->trigger();

        QVERIFY2(parent, "no About box was shown");
        QVERIFY(modal);
        QCOMPARE(parent, &window);
        // A null QPointer shows the box was deleted once it closed.
        QVERIFY2(box.isNull(), "the box outlives its use");
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenProduct, productLine);
        QCOMPARE(seenCopyright, QStringLiteral("Copyright (C) Goalvanta team"));
        // The memo lists the home page and e-mail lines and a blank line, then the comment lines;
        // the comment's empty middle line is kept.
        QCOMPARE(seenMemo.split(QLatin1Char('\n')),
                 QStringList({"https://goalvanta.example/", "support@goalvanta.example", "",
                              "First line", "", "Third"}));
        // Empty hints set through SetLinkHints leave both links without tooltips.
        QVERIFY(seenUrlHint.isEmpty());
        QVERIFY(seenEmailHint.isEmpty());
    }

    void aboutBoxLinksOpenThroughOpener_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QUrl>("url");
        // The link labels are found by the object names "Url" and "Email".
        QTest::newRow("home page") << "Url"
                                   << "Home page" << QUrl("https://goalvanta.example/");
        QTest::newRow("e-mail") << "Email"
                                << "E-mail" << QUrl("mailto:support@goalvanta.example");
    }
    void aboutBoxLinksOpenThroughOpener() {
        QFETCH(QString, label);
        QFETCH(QString, hint);
        QFETCH(QUrl, url);

        TTvAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* link = box.findChild<QLabel*>(label);
        QVERIFY(link);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->toolTip(), hint);

        // A right click opens nothing; only a left click hands the link's URL to the opener.
        QTest::mouseClick(link, Qt::RightButton);
        QVERIFY(FOpened.isEmpty());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(FOpened, QList<QUrl>{url});

        // From the keyboard: Tab reaches it from OK, Enter follows it and leaves
        // the box open.
        FOpened.clear();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QVERIFY(box.OkButton()->hasFocus());
        // At most three Tabs, so a focus chain that never reaches the link fails the comparison
        // below instead of looping forever.
        for (int tabs = 0; tabs < 3 && QApplication::focusWidget() != link; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(FOpened, QList<QUrl>{url});
        // Enter on a link follows it without closing the box.
        QVERIFY(box.isVisible());

        // To a screen reader: a link named by its address, whose action follows it.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(link);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::Link);
        QCOMPARE(reader->text(QAccessible::Name), link->text());
        QVERIFY(reader->state().focusable);
        QAccessibleActionInterface* actions = reader->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        FOpened.clear();
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(FOpened, QList<QUrl>{url});
    }

    void aboutBoxLayout() {
        TTvAboutBox box;
        // The designed font, 12 pixels high: the platform's own (Windows' 8-point one
        // is 11) grows or shrinks the box with it.
        QFont designed = box.font();
        designed.setPixelSize(12);
        box.setFont(designed);
        box.SetProductLine(QStringLiteral("Goalvanta"), QStringLiteral("1.00"));
        box.SetCopyright(QStringLiteral("Copyright (C) 2024 Goalvanta team"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        QCOMPARE(box.size(), QSize(480, 280));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(!box.isSizeGripEnabled());
        QVERIFY(box.isModal());

        // Every child lies inside the box, and no label's text is cut off.
        const QRect inside = box.rect();
        // Only direct children are checked, against the box's own rectangle.
        for (QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
        for (QLabel* label : std::initializer_list<QLabel*>{
                 box.ProductNameLabel(), box.CopyrightLabel(), box.UrlLabel(), box.EmailLabel()}) {
            // A size hint wider or taller than the label means its text would be cut off.
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(label->text()));
        }

        QVERIFY(box.Memo1()->isReadOnly());
        QCOMPARE(box.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // With no comment set, the memo holds only the two link lines and a blank line.
        QCOMPARE(box.Memo1()->toPlainText().split(QLatin1Char('\n')),
                 QStringList({"https://goalvanta.example/", "support@goalvanta.example", ""}));
        QVERIFY(box.OkButton()->isDefault());
    }

    void aboutBoxProgramIcon() {
        // The test application has no window icon, so the box starts with an empty icon label.
        QVERIFY(QGuiApplication::windowIcon().isNull());
        TTvAboutBox box;
        QVERIFY(box.ProgramIconLabel()->pixmap().isNull());

        QPixmap big(64, 64);
        big.fill(Qt::red);
        box.SetProgramIcon(QIcon(big));
        // A 64-pixel icon is shown at 32 device-independent pixels.
        QCOMPARE(box.ProgramIconLabel()->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));

        // An empty icon clears the picture again.
        box.SetProgramIcon(QIcon());
        QVERIFY(box.ProgramIconLabel()->pixmap().isNull());
    }

    void aboutBoxClosesAccepted_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inNote");
        // Escape, Return and Enter all close the box as accepted, and Escape does so even while
        // the read-only note has focus.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Escape in note") << int(Qt::Key_Escape) << true;
    }
    void aboutBoxClosesAccepted() {
        QFETCH(int, key);
        QFETCH(bool, inNote);

        TTvAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        if (inNote)
            box.Memo1()->setFocus();
        QWidget* focused = QApplication::focusWidget();
        // Focus starts on OK unless the note was given it.
        QCOMPARE(focused, inNote ? static_cast<QWidget*>(box.Memo1()) : box.OkButton());

        // A result that is neither accepted nor rejected, so Accepted afterwards can only come
        // from the key.
        box.setResult(-1);
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void aboutBoxCentredOnParent() {
        QWidget window;
        window.setGeometry(100, 100, 600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        TTvAboutBox box(&window);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPoint offset = box.frameGeometry().center() - window.frameGeometry().center();
        // Up to 2 pixels of combined offset are allowed for rounding between frame centres.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void exitActionClosesMainWindowOnly_data() {
        QTest::addColumn<bool>("given");
        QTest::newRow("window given") << true;
        QTest::newRow("owner's window") << false;
    }
    void exitActionClosesMainWindowOnly() {
        QFETCH(bool, given);

        QWidget mainWindow;
        auto* child = new QWidget(&mainWindow);
        QWidget other;
        mainWindow.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        // Without an explicit window, the action takes the window its parent widget belongs to; in
        // either case, the other top-level window must stay open.
        TTvExitAction action(given ? nullptr : child);
        if (given)
            action.SetMainWindow(&mainWindow);
        action.trigger();
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(other.isVisible());
    }
};

} // namespace goalvanta

// QTEST_MAIN makes the QApplication that the widget tests need.
QTEST_MAIN(goalvanta::TActionsTest)
#include "ActionsTest.moc"
