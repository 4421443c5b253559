// The hand-over receiver under abuse, timed: silent peers connect to a real local
// socket and send nothing, and the receiver must close each by its deadline while
// the event loop it shares with the window keeps turning. Reports, one round a line,
//   handover  <scenario>  <ms from the first connect until every peer was closed>
//             <longest gap between two ticks of a 5 ms timer during the round, ms>
// The tests check that the deadline closes such peers and not before its time;
// how late after it they go, and how long the loop stalls, depend on the machine's
// load, so they are measured here instead.

#include "instance/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace goalvanta;

namespace {

constexpr int Deadline = 300; // what the tests use; the game's own is 500 ms

struct TRound {
    qint64 ClosedAfter = 0;
    qint64 LongestGap = 0;
};

// `count` silent peers at once; the round ends when all are closed.
TRound SilentPeers(THandOverServer& server, int count) {
    QElapsedTimer sinceTick;
    TRound round;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { round.LongestGap = std::max(round.LongestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(server.ServerPath());
    }
    const auto open = [&] {
        return std::any_of(peers.begin(), peers.end(), [](const auto& peer) {
            return peer->state() != QLocalSocket::UnconnectedState;
        });
    };
    while (open() && clock.elapsed() < 20 * Deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    round.ClosedAfter = clock.elapsed();
    // The server's side of the last peers goes with the next turns of the loop.
    while (server.OpenConnections() > 0 && clock.elapsed() < 20 * Deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return round;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    THandOverServer server([](const THandOverRecord&) { return true; });
    server.SetDeadline(Deadline);
    if (!folder.isValid() || !server.Listen(folder.filePath("handover"))) {
        std::fprintf(stderr, "handover_bench: cannot listen in %s\n", qPrintable(folder.path()));
        return 1;
    }
    struct TScenario {
        const char* Name;
        int Peers;
        int Rounds;
    };
    for (const TScenario& scenario : {TScenario{"one", 1, 9}, TScenario{"hundred", 100, 9}}) {
        for (int i = 0; i < scenario.Rounds; ++i) {
            const TRound round = SilentPeers(server, scenario.Peers);
            std::printf("handover\t%s\t%lld\t%lld\n", scenario.Name,
                        static_cast<long long>(round.ClosedAfter),
                        static_cast<long long>(round.LongestGap));
        }
    }
    return 0;
}
