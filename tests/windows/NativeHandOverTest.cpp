/*
 * Tests how a second start hands an open request to the running game on Windows. A
 * TNativeHandOver, bound to a widget, owns a window of a known class that takes WM_COPYDATA
 * blocks, turns sound ones into records for its callback and answers with the callback's result.
 * The other tests cover the socket route: a send with nothing listening gives up within its
 * timeout, and overly long pipe paths are shortened to a stable digest.
 */
#include "window/NativeHandOver.h"

#include "instance/InstancePlatform.h"
#include "instance/SingleInstance.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using namespace goalvanta;

// Needed so std::string can be a QTest data column.
Q_DECLARE_METATYPE(std::string)

// The running game's end of WM_COPYDATA, as other programs reach it: found by its
// class name, and answering 1 only for a sound open-path block the window took.
class NativeHandOverTest : public QObject {
    Q_OBJECT

    static LRESULT Send(ULONG_PTR code, const std::string& block) {
        // Returns -1 when no receiver window exists, so a missing window is not confused with a
        // refusal (0). SendMessageW to a window of this same thread calls its procedure directly,
        // so no event loop is needed.
        HWND receiver = ::FindWindowW(L"TFormGoalvanta", nullptr);
        if (receiver == nullptr)
            return -1;
        COPYDATASTRUCT data{};
        data.dwData = code;
        data.cbData = static_cast<DWORD>(block.size());
        // An empty block is sent as no data with a length of 0.
        data.lpData = block.empty() ? nullptr : const_cast<char*>(block.data());
        return ::SendMessageW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }

private slots:
    void blocksAreTakenOnlyWhenSound_data() {
        QTest::addColumn<qulonglong>("code");
        QTest::addColumn<std::string>("block");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<std::string>("text");
        using S = std::string;
        // The path has 14 characters; the length of 15 includes the terminating zero.
        QTest::newRow("path") << 1ull << S("C:\\games\\a.gvs", 15) << true << S("C:\\games\\a.gvs");
        // A single zero byte is a sound, empty path.
        QTest::newRow("empty path, one zero") << 1ull << S("", 1) << true << S();
        // The system's ANSI code page here is 1252: 0xE9 is e with an acute accent.
        QTest::newRow("ANSI text")
            << 1ull << S("C:\\\xE9.gvs\0", 9) << true << S("C:\\\xC3\xA9.gvs");
        // The block is sound but the code is not the open-path code, so it is refused.
        QTest::newRow("another code") << 2ull << S("C:\\a.gvs", 9) << false << S();
        QTest::newRow("no terminating zero") << 1ull << S("C:\\a.gvs") << false << S();
        // Ten characters plus the final zero; the zero after "a" makes the block unsound.
        QTest::newRow("zero inside") << 1ull << S("C:\\a\0b.gvs", 11) << false << S();
        QTest::newRow("nothing at all") << 1ull << S() << false << S();
    }

    void blocksAreTakenOnlyWhenSound() {
        QFETCH(qulonglong, code);
        QFETCH(std::string, block);
        QFETCH(bool, taken);
        QFETCH(std::string, text);
        QWidget window;
        std::vector<THandOverRecord> records;
        // The callback always accepts, so the answer depends only on whether the block is sound.
        TNativeHandOver receiver(window, [&records](const THandOverRecord& record) {
            records.push_back(record);
            return true;
        });
        QCOMPARE(Send(static_cast<ULONG_PTR>(code), block), taken ? 1 : 0);
        QCOMPARE(records.size(), taken ? std::size_t{1} : std::size_t{0});
        if (taken) {
            QCOMPARE(records[0].Code, THandOverRecord::OpenPathCode);
            QCOMPARE(records[0].Text, text);
        }
    }

    void windowThatRefusesAnswersZero() {
        QWidget window;
        TNativeHandOver receiver(window, [](const THandOverRecord&) { return false; });
        // A sound block that the callback rejects is answered with 0, not 1.
        QCOMPARE(Send(1, std::string("C:\\a.gvs", 9)), 0);
    }

    void receiverIsGoneWithItsObject() {
        QWidget window;
        {
            TNativeHandOver receiver(window, [](const THandOverRecord&) { return true; });
        }
        // Once the receiver object is destroyed, no window of its class can be found.
        QCOMPARE(::FindWindowW(L"TFormGoalvanta", nullptr), static_cast<HWND>(nullptr));
    }

    void secondStartWithoutAGameGetsNoAnswerInTime() {
        QElapsedTimer clock;
        clock.start();
        // An empty optional means no answer came; the 2000 ms bound checks that the 300 ms timeout
        // was kept.
        QCOMPARE(HandOverToRunningGame(QStringLiteral("no-such-server"), {1, "C:\\a.gvs"}, 300),
                 std::optional<bool>());
        QVERIFY(clock.elapsed() < 2000);
    }

    // A folder whose path makes a pipe name too long for the system (256
    // characters): the socket is named after a digest of the path, the same in
    // every process, and a second start's record arrives through it.
    void aPipeNameTooLongForTheSystemStillCarriesARecord() {
        // The 260 'x' characters alone take the path past the 256-character limit.
        const std::string folder = "C:/Users/player/AppData/Local/" + std::string(260, 'x');
        const std::string path = folder + "/hTovrinGoalvanta";
        const TSocketAddress address(path);
        // The digest is short, the same for equal paths, and different for a folder just one
        // character longer; short paths are kept unchanged.
        QVERIFY(address.Path().size() < 64);
        QCOMPARE(TSocketAddress(path).Path(), address.Path());
        QVERIFY(TSocketAddress(folder + "y/hTovrinGoalvanta").Path() != address.Path());
        QCOMPARE(TSocketAddress("C:/short/hTovrinGoalvanta").Path(),
                 std::string("C:/short/hTovrinGoalvanta"));

        std::vector<THandOverRecord> records;
        THandOverServer server([&](const THandOverRecord& record) {
            records.push_back(record);
            return true;
        });
        QVERIFY(server.Listen(QString::fromStdString(address.Path())));
        std::optional<bool> answer;
        // The send runs on its own thread because it waits for an answer, while the server on this
        // thread answers only as QTRY_VERIFY_WITH_TIMEOUT spins the event loop.
        std::unique_ptr<QThread> sender(QThread::create([&] {
            answer = SendHandOver(QString::fromStdString(TSocketAddress(path).Path()),
                                  {1, "C:\\games\\a.gvs"});
        }));
        sender->start();
        QTRY_VERIFY_WITH_TIMEOUT(sender->isFinished(), 5000);
        // Joining the thread before reading `answer` makes sure its write is finished and visible.
        sender->wait();
        QCOMPARE(answer, std::optional<bool>(true));
        QCOMPARE(records.size(), std::size_t{1});
        QCOMPARE(records[0].Text, std::string("C:\\games\\a.gvs"));
    }
};

QTEST_MAIN(NativeHandOverTest)
#include "NativeHandOverTest.moc"
