#include "window/Announcer.h"

namespace goalvanta {

// AT-SPI has no announcement call: readers hear the notification object.
bool PlatformAnnounce(QWidget&, const QString&) {
    return false;
}

} // namespace goalvanta
