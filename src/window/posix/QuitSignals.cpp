#include "window/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// A signal handler may do almost nothing safely: it writes the signal's number to
// a pipe (write() is async-signal-safe, and the pipe never blocks), and the event
// loop, watching the pipe's other end, does the rest.
namespace goalvanta {

namespace {

constexpr std::array<int, 3> Requests{SIGTERM, SIGHUP, SIGINT};
int Pipe[2] = {-1, -1};

extern "C" void OnRequest(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &number, 1);
    errno = saved;
}

} // namespace

struct TQuitSignals::TImpl {
    std::array<struct sigaction, Requests.size()> Previous{};
    QSocketNotifier* Notifier = nullptr;
};

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent), FImpl(std::make_unique<TImpl>()) {
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("cannot watch for signals to end: %s", std::strerror(errno));
        return;
    }
    FImpl->Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FImpl->Notifier, &QSocketNotifier::activated, this, [this] {
        char numbers[16];
        while (::read(Pipe[0], numbers, sizeof numbers) > 0) {
        }
        Quit();
    });
    struct sigaction action {};
    action.sa_handler = OnRequest;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int request : Requests)
        sigaddset(&action.sa_mask, request);
    for (std::size_t i = 0; i < Requests.size(); ++i)
        ::sigaction(Requests[i], &action, &FImpl->Previous[i]);
}

TQuitSignals::~TQuitSignals() {
    if (Pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < Requests.size(); ++i)
        ::sigaction(Requests[i], &FImpl->Previous[i], nullptr);
    delete FImpl->Notifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

void TQuitSignals::Done() {}

} // namespace goalvanta
