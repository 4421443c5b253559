#include "window/QuitSignals.h"

#include <QCoreApplication>
#include <windows.h>

// The console's control events (Ctrl+C, Ctrl+Break, the console window closed, a
// logoff or shutdown seen by a console program) reach a handler on a thread of
// their own. It hands the request to the event loop and, where the system ends
// the process as soon as the handler returns (close, logoff, shutdown), waits
// until the program has kept what it must, within the time the system allows.
// A program without a console gets none of them: the end of its session comes as
// WM_QUERYENDSESSION, through the toolkit's commitDataRequest.
namespace goalvanta {

namespace {

TQuitSignals* Instance = nullptr;          // read on the event loop's thread only
HANDLE Kept = nullptr;                     // set by Done(); lives as long as the process
constexpr DWORD MostTheSystemWaits = 4500; // of the 5 s a console close allows

BOOL WINAPI OnControl(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (Instance != nullptr)
                Instance->Quit();
        },
        Qt::QueuedConnection);
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && Kept != nullptr)
        ::WaitForSingleObject(Kept, MostTheSystemWaits);
    return TRUE;
}

} // namespace

struct TQuitSignals::TImpl {};

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
    Instance = this;
    if (Kept == nullptr)
        Kept = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    else
        ::ResetEvent(Kept);
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

TQuitSignals::~TQuitSignals() {
    ::SetConsoleCtrlHandler(OnControl, FALSE);
    Instance = nullptr;
    Done(); // a handler still waiting lets the system go on
}

void TQuitSignals::Done() {
    if (Kept != nullptr)
        ::SetEvent(Kept);
}

} // namespace goalvanta
