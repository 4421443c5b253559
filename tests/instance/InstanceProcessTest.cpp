#include "game/PlayerList.h"
#include "locale/Catalog.h"
#include "savedata/SaveGameData.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace goalvanta;

// The real program, started as a desktop would start it, each test with a runtime
// folder of its own so that no other running game is disturbed.
class TInstanceProcessTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FRuntime;
    std::vector<std::unique_ptr<QProcess>> FProcesses;

    using TEnvironment = std::function<void(QProcessEnvironment&)>;
    QProcess& Start(const QStringList& arguments, const QString& folder = {},
                    const TEnvironment& tweak = {},
                    const QString& program = QString::fromUtf8(GOALVANTA_EXECUTABLE)) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", FRuntime->path());
        env.insert("XDG_CACHE_HOME", FRuntime->filePath("cache"));
        env.insert("XDG_DATA_HOME", FRuntime->filePath("data"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "goalvanta.instance.info=true");
        if (tweak)
            tweak(env);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            process->setWorkingDirectory(folder);
        process->start(program, arguments);
        FProcesses.push_back(std::move(process));
        return *FProcesses.back();
    }
    // Everything the process has written so far, kept on the process.
    static QString Log(QProcess& process) {
        const QString more = QString::fromUtf8(process.readAll());
        process.setProperty("log", process.property("log").toString() + more);
        return process.property("log").toString();
    }
    static bool WaitForLog(QProcess& process, const QString& text, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (Log(process).contains(text))
                return true;
            process.waitForReadyRead(100);
        }
        return Log(process).contains(text);
    }
    QString Lock() const { return QDir(FRuntime->path()).filePath("hTovrinGoalvanta.lock"); }
    QString WriteSave(std::int32_t money, const QString& name = "game.txt") {
        TPlayerList roster;
        roster.Generate();
        TMainPlayer me;
        me.FMoney = money;
        const std::vector<std::uint8_t> bytes = ComposeSaveFile(me, roster);
        const QString path = QDir(FRuntime->path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size()));
        return path;
    }
    QProcess& StartFirst(const QStringList& arguments = {}, const TEnvironment& tweak = {}) {
        QProcess& first = Start(arguments, {}, tweak);
        if (!WaitForLog(first, "listening at"))
            qWarning() << "first instance log:" << Log(first);
        return first;
    }

private slots:
    void init() {
        FRuntime = std::make_unique<QTemporaryDir>();
        QFile::setPermissions(FRuntime->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanup() {
        for (auto& process : FProcesses) {
            process->kill();
            process->waitForFinished(5000);
        }
        FProcesses.clear();
        FRuntime.reset();
    }

    // The language follows the system's settings as a desktop session sets them:
    // LANGUAGE's list first, then LC_ALL, LC_MESSAGES and LANG. --help shows it
    // without a window: the catalogs beside the program in the build tree.
    void theLanguageFollowsTheSystem_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("language"); // empty for English
        QTest::newRow("LANGUAGE") << QStringList{"LANGUAGE=en_XA", "LANG=C.UTF-8"} << "en_XA";
        QTest::newRow("LANGUAGE's first served")
            << QStringList{"LANGUAGE=tlh:ar_XB:en_XA", "LANG=C.UTF-8"} << "ar_XB";
        QTest::newRow("LANGUAGE, English first")
            << QStringList{"LANGUAGE=en_US:en_XA", "LANG=C.UTF-8"} << "";
        QTest::newRow("LC_MESSAGES")
            << QStringList{"LC_MESSAGES=ar_XB", "LANG=en_XA.UTF-8"} << "ar_XB";
        QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{"LC_ALL=en_XA", "LC_MESSAGES=ar_XB"} << "en_XA";
        QTest::newRow("LANG") << QStringList{"LANG=en_XA.UTF-8"} << "en_XA";
        QTest::newRow("C") << QStringList{"LANG=C.UTF-8"} << "";
    }
    void theLanguageFollowsTheSystem() {
        QFETCH(QStringList, settings);
        QFETCH(QString, language);
        const QString english = "Soccer management game: beat all 10000 opponents in one run.";
        QString expected = english;
        if (!language.isEmpty()) {
            QFile mo(QFileInfo(QString::fromUtf8(GOALVANTA_EXECUTABLE)).path() + "/locale/" +
                     language + "/LC_MESSAGES/goalvanta.mo");
            QVERIFY2(mo.open(QIODevice::ReadOnly), qPrintable(mo.fileName()));
            const QByteArray bytes = mo.readAll();
            const auto catalog = TCatalog::Parse(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
            QVERIFY(catalog);
            const auto translated = catalog->Find("", english.toStdString());
            QVERIFY(translated);
            expected = QString::fromStdString(std::string(*translated));
        }
        QProcess& help = Start({"--help"}, {}, [&](QProcessEnvironment& env) {
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
                env.remove(name);
            for (const QString& setting : settings)
                env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        });
        QVERIFY(help.waitForFinished(10000));
        const QString shown = Log(help);
        QVERIFY2(shown.contains(expected), qPrintable(shown));
        QCOMPARE(shown.contains(english), language.isEmpty());
    }

    void secondStartHandsOverARelativePath() {
        const QString save = WriteSave(4242);
        QProcess& first = StartFirst();
        QVERIFY(Log(first).contains("listening at"));
        // Started in the save's folder with a relative name and a second argument.
        QProcess& second = Start({"game.txt", "ignored.txt"}, FRuntime->path());
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(WaitForLog(first, "hand-over of \"" + save + "\" loaded"), qPrintable(Log(first)));
        QVERIFY(!Log(first).contains("ignored"));
        QCOMPARE(first.state(), QProcess::Running);
    }

    void secondStartWithoutArgumentsChangesNothing() {
        QProcess& first = StartFirst();
        QProcess& second = Start({});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(WaitForLog(first, "hand-over of \"\" brought the game to the front"),
                 qPrintable(Log(first)));
        QVERIFY(!Log(first).contains("loaded"));
    }

    void firstStartLoadsItsArgument() {
        const QString save = WriteSave(77);
        QProcess& first = StartFirst({save});
        QVERIFY2(WaitForLog(first, "hand-over of \"" + save + "\" loaded"), qPrintable(Log(first)));
        QProcess& folder = Start({FRuntime->path()}); // a second start with a folder
        QVERIFY(folder.waitForFinished(15000));
        QVERIFY(WaitForLog(first, "hand-over of \"" + FRuntime->path() + "\" changed nothing"));
    }

    void leftoversOfACrashDoNotStopTheNextStart() {
        QProcess& crashed = StartFirst();
        crashed.kill(); // SIGKILL: the lock file and the socket stay behind
        QVERIFY(crashed.waitForFinished(5000));
        QVERIFY(QFile::exists(QDir(FRuntime->path()).filePath("hTovrinGoalvanta.lock")));
        QProcess& next = StartFirst();
        QVERIFY2(Log(next).contains("listening at"), qPrintable(Log(next)));
        QCOMPARE(next.state(), QProcess::Running);
    }

    void tenSimultaneousStartsLeaveOneRunning() {
        std::vector<QProcess*> started;
        for (int i = 0; i < 10; ++i)
            started.push_back(&Start({}));
        QDeadlineTimer deadline(30000);
        const auto finished = [&] {
            return std::count_if(started.begin(), started.end(),
                                 [](QProcess* p) { return p->state() == QProcess::NotRunning; });
        };
        while (finished() < 9 && !deadline.hasExpired())
            QTest::qWait(100);
        QTest::qWait(500); // a tenth that would still end has time to
        QCOMPARE(finished(), 9);
        for (QProcess* p : started) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitCode(), 0);
            } else {
                QVERIFY(WaitForLog(*p, "listening at"));
            }
        }
    }

    // The first start's own file is refused: its "Can not open file." box stays open
    // (nobody closes it here). A second start is answered all the same, at once, and
    // its path waits for the box to close.
    void secondStartIsAnsweredWhileAMessageBoxIsOpen() {
        const QString bad = QDir(FRuntime->path()).filePath("bad.txt");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a saved game");
        file.close();
        QProcess& first = StartFirst({bad});
        QVERIFY(WaitForLog(first, "hand-over of \"" + bad + "\" opening"));
        QTest::qWait(200); // into its message box
        const QString good = WriteSave(5);
        QElapsedTimer clock;
        clock.start();
        QProcess& second = Start({good});
        QVERIFY(second.waitForFinished(5000));
        std::printf(
            "[figures] second start during the first's message box: exit %d after %lld ms\n",
            second.exitCode(), static_cast<long long>(clock.elapsed()));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY2(WaitForLog(first, "hand-over of \"" + good + "\" taken"), qPrintable(Log(first)));
        QVERIFY(!Log(first).contains("\"" + good + "\" loaded")); // not while the box is open
    }

    // Whatever a crash or a stranger left at the lock's place, the start becomes the
    // game, and the next start reaches it.
    void leftoversAtTheLockAreTakenOver_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"empty file", "random bytes", "dead process on another host",
                                 "empty folder", "dangling link", "named pipe"})
            QTest::newRow(kind) << kind;
    }
    void leftoversAtTheLockAreTakenOver() {
        QFETCH(QString, kind);
        const QByteArray lock = QFile::encodeName(Lock());
        if (kind == "empty folder") {
            QVERIFY(::mkdir(lock.constData(), 0700) == 0);
        } else if (kind == "dangling link") {
            QVERIFY(::symlink("/nonexistent/lock", lock.constData()) == 0);
        } else if (kind == "named pipe") {
            QVERIFY(::mkfifo(lock.constData(), 0600) == 0);
        } else {
            QFile file(Lock());
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "random bytes")
                file.write(QByteArray("\x93\x00\xff\x17\x42\x00\xe9garbage\n", 16));
            if (kind == "dead process on another host")
                file.write("999999\ngoalvanta\nanother-host\n");
        }
        QElapsedTimer clock;
        clock.start();
        QProcess& first = StartFirst();
        QVERIFY2(Log(first).contains("listening at"), qPrintable(Log(first)));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(QFileInfo(Lock()).isFile());
        QProcess& second = Start({});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(WaitForLog(first, "brought the game to the front"));
    }

    // A folder at the lock's place that may not be removed: the start says so, naming
    // the path, and fails instead of waiting and ending silently.
    void aLockPathThatCannotBeClearedIsReported() {
        QVERIFY(QDir().mkpath(QDir(Lock()).filePath("inside")));
        QProcess& start = Start({});
        QVERIFY(WaitForLog(start, "is a folder that cannot be removed", 5000));
        QVERIFY2(Log(start).contains(Lock()), qPrintable(Log(start)));
        QVERIFY(!Log(start).contains("listening at"));
        // Its message box is open; it never became a game.
        QVERIFY(!QFileInfo::exists(QDir(FRuntime->path()).filePath("hTovrinGoalvanta")));
    }

    // The lock is held by a live process that does not answer: the second start
    // gives up within its deadline and tells the player in a message box (and
    // stderr), which a request to end closes; it fails.
    void aSecondStartThatCannotDeliverFails() {
        QProcess holder;
        holder.start("flock", {Lock(), "sleep", "30"});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(Lock()));
        QTest::qWait(200);
        const QString save = WriteSave(1);
        QElapsedTimer clock;
        clock.start();
        QProcess& second = Start({save});
        QVERIFY2(WaitForLog(second, "was not opened", 10000), qPrintable(Log(second)));
        const qint64 took = clock.elapsed();
        QVERIFY2(Log(second).contains("did not answer") && Log(second).contains(save),
                 qPrintable(Log(second)));
        QVERIFY(!second.waitForFinished(500)); // its box waits for the player
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        QVERIFY(second.waitForFinished(5000));
        holder.kill();
        holder.waitForFinished();
        std::printf("[figures] second start against a silent lock holder: told after %lld ms, "
                    "box open until SIGTERM, exit %d\n",
                    static_cast<long long>(took), second.exitCode());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(took < 4000);
    }

    // A runtime folder too long for a socket's address (107 bytes): the game
    // listens all the same, and a second start reaches it.
    void anOverLongRuntimeFolderStillHandsOver() {
        QString runtime = FRuntime->path();
        while (runtime.size() < 150)
            runtime += "/" + QString(std::min<qsizetype>(40, 149 - runtime.size()), 'r');
        QCOMPARE(QFile::encodeName(runtime).size(), 150);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        const auto tweak = [&](QProcessEnvironment& env) {
            env.insert("XDG_RUNTIME_DIR", runtime);
        };
        QProcess& first = StartFirst({}, tweak);
        QVERIFY2(Log(first).contains("listening at"), qPrintable(Log(first)));
        struct stat socket {};
        QVERIFY(::lstat(QFile::encodeName(runtime + "/hTovrinGoalvanta").constData(), &socket) ==
                0);
        QVERIFY(S_ISSOCK(socket.st_mode));
        const QString save = WriteSave(150);
        QElapsedTimer clock;
        clock.start();
        QProcess& second = Start({save}, {}, tweak);
        QVERIFY(second.waitForFinished(5000));
        std::printf("[figures] runtime folder of %d bytes: second start exit %d after %lld ms\n",
                    static_cast<int>(QFile::encodeName(runtime).size()), second.exitCode(),
                    static_cast<long long>(clock.elapsed()));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(WaitForLog(first, "hand-over of \"" + save + "\" loaded"), qPrintable(Log(first)));
        // A request to end removes the socket through the same short address.
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(runtime + "/hTovrinGoalvanta"));
    }

    // Without HOME (and without the session's folders) the home folder is the one
    // the password database gives the user; nothing goes to / or the current folder.
    void withoutHomeTheGameTakesItFromThePasswordDatabase_data() {
        QTest::addColumn<QStringList>("unset");
        QTest::newRow("HOME") << QStringList{"HOME", "XDG_DATA_HOME"};
        QTest::newRow("HOME and the session's folders")
            << QStringList{"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
    }
    void withoutHomeTheGameTakesItFromThePasswordDatabase() {
        QFETCH(QStringList, unset);
        // A password database of the test's own (nss_wrapper), whose home for this
        // user is a folder of the test's.
        const QString home = FRuntime->filePath("home");
        QVERIFY(QDir().mkpath(home));
        const QString passwd = FRuntime->filePath("passwd");
        const QString group = FRuntime->filePath("group");
        QFile users(passwd);
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write(QString("player:x:%1:%2:Player:%3:/bin/sh\n")
                        .arg(::geteuid())
                        .arg(::getegid())
                        .arg(home)
                        .toUtf8());
        users.close();
        QFile groups(group);
        QVERIFY(groups.open(QIODevice::WriteOnly));
        groups.write(QString("player:x:%1:\n").arg(::getegid()).toUtf8());
        groups.close();
        const QString cwd = FRuntime->filePath("cwd");
        QVERIFY(QDir().mkpath(cwd));
        const auto tweak = [&](QProcessEnvironment& env) {
            env.insert("LD_PRELOAD", "libnss_wrapper.so");
            // A sanitizer's runtime wants to be loaded first; the wrapper goes first.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
            env.insert("NSS_WRAPPER_PASSWD", passwd);
            env.insert("NSS_WRAPPER_GROUP", group);
            for (const QString& name : unset)
                env.remove(name);
        };
        const bool rootHadTheirs = QFileInfo::exists("/.cache") || QFileInfo::exists("/.local");
        QProcess& first = Start({}, cwd, tweak);
        QVERIFY(WaitForLog(first, "listening at"));
        if (Log(first).contains("cannot be preloaded"))
            QSKIP("no nss_wrapper (libnss-wrapper) to give the test a password database");
        const QString instance = unset.contains("XDG_RUNTIME_DIR")
                                     ? home + "/.cache/goalvanta/instance"
                                     : FRuntime->path();
        QVERIFY2(Log(first).contains("listening at \"" + instance + "/hTovrinGoalvanta\""),
                 qPrintable(Log(first)));
        const QString data = unset.contains("XDG_DATA_HOME") ? home + "/.local/share/Goalvanta"
                                                             : FRuntime->filePath("data/Goalvanta");
        QVERIFY2(WaitForLog(first, "kept at a session's end in \"" + data + "/unsaved-game.sav"),
                 qPrintable(Log(first)));
        QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        if (!rootHadTheirs)
            QVERIFY(!QFileInfo::exists("/.cache") && !QFileInfo::exists("/.local"));
        // A second start in the same environment reaches it.
        QProcess& second = Start({}, cwd, tweak);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(WaitForLog(first, "brought the game to the front"));
    }

    // The end of a session that nobody can be asked about: a real SIGTERM to the game
    // on an X display, after a match. The game ends cleanly and keeps the unsaved
    // game; the next start offers it back and restores it as it was.
    void aSignalToEndKeepsTheUnsavedGameForTheNextStart() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs Xvfb and xdotool");
        QProcess xvfb; // its destructor ends it, whatever happens here
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        QVERIFY(xvfb.waitForReadyRead(10000));
        const QString display = ":" + QString::fromLatin1(xvfb.readAllStandardOutput()).trimmed();
        const auto onDisplay = [&](QProcessEnvironment& env) {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display);
            // No session bus: else one is started for the display, which outlives the test.
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + FRuntime->filePath("no-bus"));
            // Under the sanitizers: their strndup check trips inside the X keyboard
            // library (libxkbcommon-x11) as the toolkit connects, not in the game.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        };
        const auto xdotool = [&](const QStringList& arguments) {
            QProcess tool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", display);
            tool.setProcessEnvironment(env);
            tool.start("xdotool", arguments);
            tool.waitForFinished(15000);
            return QString::fromLatin1(tool.readAllStandardOutput()).split('\n').value(0);
        };
        const auto press = [&](const QString& title, const QString& key) {
            const QString window = xdotool({"search", "--sync", "--name", title});
            xdotool({"windowfocus", "--sync", window});
            xdotool({"key", key});
        };
        const auto end = [](QProcess& game) {
            ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
            return game.waitForFinished(5000) && game.exitStatus() == QProcess::NormalExit &&
                   game.exitCode() == 0;
        };
        const QString kept = FRuntime->filePath("data/Goalvanta/unsaved-game.sav");

        QProcess& first = Start({}, {}, onDisplay);
        QVERIFY2(WaitForLog(first, "hand-over of \"\" changed nothing"), qPrintable(Log(first)));
        press("^Goalvanta$", "Return"); // a match against the opponent in focus
        QTest::qWait(500);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(end(first));
        const qint64 ended = clock.elapsed();
        QVERIFY2(Log(first).contains("unsaved game kept in"), qPrintable(Log(first)));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = keptFile.readAll();
        keptFile.close();

        QProcess& next = Start({}, {}, onDisplay);
        QVERIFY2(WaitForLog(next, "listening at"), qPrintable(Log(next)));
        press("^Confirmation$", "Return"); // "Restore it?" Yes
        QVERIFY2(WaitForLog(next, "kept game restored"), qPrintable(Log(next)));
        QVERIFY(!QFileInfo::exists(kept));
        // Restored as it was, unsaved: ended again, it is kept again, the same.
        QVERIFY(end(next));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        std::printf("[figures] SIGTERM after a match: exit 0 after %lld ms, the game kept (%lld "
                    "bytes); the next start restored it, the same game\n",
                    static_cast<long long>(ended), static_cast<long long>(bytes.size()));
    }

    // No usable session folder: lock and socket go to the game's own private folder,
    // never to the current folder or to a shared one.
    void withoutAPrivateRuntimeFolderTheGameUsesItsOwn_data() {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("unset") << "unset";
        QTest::newRow("open to all") << "0777";
        QTest::newRow("a link") << "link";
    }
    void withoutAPrivateRuntimeFolderTheGameUsesItsOwn() {
        QFETCH(QString, runtime);
        const QString shared = FRuntime->filePath("shared");
        QVERIFY(QDir().mkpath(shared));
        if (runtime == "0777")
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        const QString link = FRuntime->filePath("link");
        if (runtime == "link")
            QVERIFY(QFile::link(FRuntime->path(), link));
        const QString cwd = FRuntime->filePath("cwd");
        QVERIFY(QDir().mkpath(cwd));
        const auto tweak = [&](QProcessEnvironment& env) {
            if (runtime == "unset")
                env.remove("XDG_RUNTIME_DIR");
            else
                env.insert("XDG_RUNTIME_DIR", runtime == "link" ? link : shared);
        };
        QProcess& first = Start({}, cwd, tweak);
        const QString own = FRuntime->filePath("cache/goalvanta/instance");
        QVERIFY2(WaitForLog(first, "listening at \"" + own + "/hTovrinGoalvanta\""),
                 qPrintable(Log(first)));
        QVERIFY(QFileInfo(own + "/hTovrinGoalvanta.lock").isFile());
        QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(own).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t{0700});
        // A second start with the same environment reaches this game.
        QProcess& second = Start({}, cwd, tweak);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(WaitForLog(first, "brought the game to the front"));
    }

    // A name that is not valid UTF-8 is opened as the bytes it is, from the command
    // line and from a second start, and never confused with the name its
    // replacement characters spell.
    void namesThatAreNotUtf8AreOpenedAsTheyAre() {
        const QByteArray folder = QFile::encodeName(FRuntime->path());
        const QByteArray raw = folder + "/\xe9t\xe9.sav";
        const QString decoy = WriteSave(666, QString::fromUtf8("\xef\xbf\xbdt\xef\xbf\xbd.sav"));
        const QString real = WriteSave(42, "real.sav");
        QVERIFY(::rename(QFile::encodeName(real).constData(), raw.constData()) == 0);
        // QProcess passes arguments through the locale's encoding; a shell passes the
        // bytes. The shell it is.
        const QString script = "exec \"$0\" \"$(printf '%s/\\351t\\351.sav' \"$1\")\"";
        QProcess& first =
            Start({"-c", script, QString::fromUtf8(GOALVANTA_EXECUTABLE), FRuntime->path()}, {}, {},
                  "/bin/sh");
        const QString logged = "hand-over of \"" + FRuntime->path() + "/\\xE9t\\xE9.sav\" loaded";
        QVERIFY2(WaitForLog(first, logged), qPrintable(Log(first)));
        QVERIFY(!Log(first).contains(decoy));
        QProcess& second =
            Start({"-c", script, QString::fromUtf8(GOALVANTA_EXECUTABLE), FRuntime->path()}, {}, {},
                  "/bin/sh");
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(Log(first).count(logged), 2);
    }

    // The program in a folder whose name is not valid UTF-8 still finds the slots
    // beside it.
    void aProgramFolderThatIsNotUtf8KeepsItsSlotsBesideIt() {
        const QByteArray folder = QFile::encodeName(FRuntime->path()) + "/\xe9";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        const QByteArray program = folder + "/goalvanta";
        QVERIFY(QFile::copy(QString::fromUtf8(GOALVANTA_EXECUTABLE), QFile::decodeName(program)) ||
                ::link(GOALVANTA_EXECUTABLE, program.constData()) == 0);
        QVERIFY(::chmod(program.constData(), 0755) == 0);
        QProcess& first =
            Start({"-c", "exec \"$(printf '%s/\\351/goalvanta' \"$0\")\"", FRuntime->path()}, {},
                  {}, "/bin/sh");
        QVERIFY2(WaitForLog(first, "save slots in \"" + FRuntime->path() + "/\\xE9/savedata/\""),
                 qPrintable(Log(first)));
    }

    // Only the first argument counts, and the toolkit's options are no exception:
    // both starts treat "-reverse good.sav" alike and never open good.sav.
    void toolkitOptionsAreJustTheFirstArgument() {
        const QString save = WriteSave(3);
        QProcess& first = StartFirst({"-reverse", save}, {});
        const QString reverse = QDir(QDir::currentPath()).filePath("-reverse");
        QVERIFY2(WaitForLog(first, "hand-over of \"" + reverse + "\" changed nothing"),
                 qPrintable(Log(first)));
        QProcess& second = Start({"-reverse", save});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(WaitForLog(first, "hand-over of \"" + reverse + "\" taken"));
        QTest::qWait(300);
        QVERIFY2(!Log(first).contains(save), qPrintable(Log(first)));
    }

    // Every option --help lists does what it says, and --help-all is no file.
    void helpAndVersion() {
        QProcess& help = Start({"--help"});
        QVERIFY(help.waitForFinished(5000));
        QCOMPARE(help.exitCode(), 0);
        const QString text = Log(help);
        QVERIFY2(text.contains("--version") && text.contains("--help"), qPrintable(text));
        QVERIFY(!text.contains("--help-all"));
        for (const char* option : {"-h", "--help-all", "-v", "--version"}) {
            QProcess& run = Start({option});
            QVERIFY(run.waitForFinished(5000));
            QCOMPARE(run.exitCode(), 0);
            QVERIFY(!Log(run).contains("listening at"));
        }
    }
};

QTEST_MAIN(TInstanceProcessTest)
#include "InstanceProcessTest.moc"
