#include "window/QuitSignals.h"

#include <QCoreApplication>

namespace goalvanta {

void TQuitSignals::Quit() {
    if (FReceived)
        return;
    FReceived = true;
    emit QuitRequested();
    // exit(), not quit(): quit() first tries to close every window and gives up
    // when one refuses (a message box without an escape button), while a request
    // to end must end every event loop, the dialogs' included.
    QCoreApplication::exit(0);
}

} // namespace goalvanta
