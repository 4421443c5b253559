#include "components/TvTranslate.h"
#include "game/GameTables.h"
#include "instance/InstancePlatform.h"
#include "instance/SingleInstance.h"
#include "locale/Translate.h"
#include "savedata/PathBytes.h"
#include "window/ApplicationIcon.h"
#include "window/FrmGoalvanta.h"
#include "window/NativeHandOver.h"
#include "window/PlatformFont.h"
#include "window/QuitSignals.h"
#include "window/SaveFolder.h"
#include "window/SessionEnd.h"
#include "window/SystemLanguage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace goalvanta;

namespace {

// Only the first argument counts, on every start alike, and it is always a file
// to open (unless it asks for --help or --version). The toolkit therefore sees no
// argument at all: its own options (-reverse, -platform ...) would otherwise be
// taken from the line on a first start but handed over as file names on a second.
// Its environment variables still apply.
int ToolkitArgc = 1;

// The first argument as the running game should see it: its bytes as they are (a
// name need not be valid UTF-8), a relative path made absolute here, since the
// running game may have been started elsewhere.
std::string FirstArgument(int argc, char* argv[]) {
    if (argc < 2 || argv[1][0] == '\0')
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromBytes(argv[1]), error);
    return error ? std::string(argv[1]) : BytesOfPath(absolute);
}

QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A start that fails says why where the player looks (a message box) and where a
// script looks (stderr), and fails. A request to end (SIGTERM ...) closes the box.
int Fail(char* argv[], const QString& why) {
    std::fprintf(stderr, "goalvanta: %s\n", why.toLocal8Bit().constData());
    QApplication app(ToolkitArgc, argv);
    SetUpApplication();
    UseToolkitLanguage();
    const TQuitSignals quitSignals;
    QMessageBox::critical(nullptr, QStringLiteral("Goalvanta"), why);
    return 1;
}

// Neither a running game to hand over to nor a way to become one.
int CannotStart(char* argv[], const QString& why) {
    // TRANSLATORS: a start that failed; %s is why, a line of its own.
    return Fail(argv, QFormat(Tr("Goalvanta cannot start.\n%s"), {why}));
}

// Another instance holds the lock: hand it our first argument (or nothing, which
// just brings it to the front) and end. Its answer comes at once, before it opens
// the file; a start that could not deliver says so and fails.
int HandOverToRunningInstance(char* argv[], const std::string& folder, const std::string& path) {
    std::optional<bool> answer;
    {
        QCoreApplication app(ToolkitArgc, argv);
        const TSocketAddress server(InstanceServerPath(folder));
        answer = HandOverToRunningGame(Shown(server.Path()), {THandOverRecord::OpenPathCode, path});
    }
    if (answer == true)
        return 0;
    // TRANSLATORS: on the line after the reason a second start failed; %s is a file.
    const char* const unopened = TrNoop("%s was not opened.");
    const QString file = path.empty() ? QString() : u'\n' + QFormat(Tr(unopened), {Shown(path)});
    return Fail(argv, (answer ? QTr("The running game has too many files waiting.")
                              : QTr("A game is running but did not answer.")) +
                          file);
}

// --help and --version, the conventions every program has. Any other first
// argument, even one that starts with a dash, is a file to open.
bool IsInformationRequest(int argc, char* argv[]) {
    if (argc < 2)
        return false;
    const std::string arg = argv[1];
    return arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version" ||
           arg == "-v";
}

int ShowInformation(char* argv[]) {
    // Only the request itself: nothing else on the line is looked at.
    int infoArgc = 2;
    char* infoArgv[] = {argv[0], argv[1], nullptr};
    QCoreApplication app(infoArgc, infoArgv);
    UseToolkitLanguage();
    QCoreApplication::setApplicationName("Goalvanta");
    QCoreApplication::setApplicationVersion("1.00");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QTr("Soccer management game: beat all 10000 opponents in one run."));
    // Not addHelpOption(): its --help-all lists the toolkit's options, which the game
    // does not take from the command line. --help-all is still understood.
    const QCommandLineOption help({"h", "help"}, QTr("Displays this help."));
    QCommandLineOption helpAll("help-all");
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(help);
    parser.addOption(helpAll);
    parser.addVersionOption();
    // TRANSLATORS: the name of the command line's one argument in --help.
    const QString file = QTrC("argument", "file");
    // TRANSLATORS: the argument as the usage line shows it: optional, in brackets.
    const QString optionalFile = QTrC("argument", "[file]");
    parser.addPositionalArgument(
        file,
        QTr("A saved game to open. When the game is running already, it opens the file there."),
        optionalFile);
    parser.process(app); // --version prints and ends the process
    parser.showHelp(0);
}

} // namespace

int main(int argc, char* argv[]) {
    // The player's language, for every text from here on; the toolkit follows it as
    // soon as there is an application.
    UseSystemLanguage();
    if (IsInformationRequest(argc, argv))
        return ShowInformation(argv);
    GameTables(); // every table in place before any window exists
    const std::string path = FirstArgument(argc, argv);
    std::string why;
    if (!SettleHomeFolder(why))
        return CannotStart(argv, Shown(why));

    // One game per user, decided by a lock in a folder that is the user's alone.
    const std::optional<std::string> folder = PrivateInstanceFolder(why);
    if (!folder)
        // TRANSLATORS: %s is why, as the system says it, on a line of its own.
        return CannotStart(argv, QFormat(Tr("No private folder for its lock:\n%s"), {Shown(why)}));
    TInstanceLock lock(InstanceLockPath(*folder));
    switch (lock.TryLock()) {
    case TInstanceLock::TResult::HeldByOther:
        return HandOverToRunningInstance(argv, *folder, path);
    case TInstanceLock::TResult::Failed:
        return CannotStart(argv, Shown(lock.ErrorText()));
    case TInstanceLock::TResult::Locked:
        break;
    }

    QApplication app(ToolkitArgc, argv);
    SetUpApplication();
    UseToolkitLanguage();
    TQuitSignals quitSignals;

    TFormGoalvanta window;
    UsePlatformFont(window);
    window.SetCommandLinePath(path);
    qCInfo(lcInstance) << "save slots in" << QByteArray::fromStdString(window.SaveFolderPath());
    // Listening from the start: a path handed over while the game is still being
    // set up, or while the first start's own file is refused, waits in the window.
    // The address outlives the server, which removes its socket through it.
    const TSocketAddress address(InstanceServerPath(*folder));
    THandOverServer server(
        [&window](const THandOverRecord& record) { return window.AcceptHandOver(record); });
    if (!server.Listen(Shown(address.Path())))
        qCWarning(lcInstance) << "second starts cannot reach this game";
    TNativeHandOver nativeHandOver(
        window, [&window](const THandOverRecord& record) { return window.AcceptHandOver(record); });

    // The end of a session: asked about where the session manager lets the game
    // ask, kept for the next start where nobody can be asked.
    TSessionEnd sessionEnd(window, DefaultRecoveryFilePath());
    qCInfo(lcInstance) << "an unsaved game is kept at a session's end in"
                       << QByteArray::fromStdString(sessionEnd.RecoveryPath());
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &sessionEnd,
                     &TSessionEnd::CommitData, Qt::DirectConnection);
    QObject::connect(&window, &TFormGoalvanta::FirstActivationDone, &sessionEnd,
                     &TSessionEnd::OfferRecovery, Qt::QueuedConnection);
    window.show();
    const int code = QApplication::exec();
    if (quitSignals.Received())
        sessionEnd.KeepUnsavedGame();
    quitSignals.Done();
    return code;
}
