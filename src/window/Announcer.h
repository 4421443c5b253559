#pragma once

#include <QString>
#include <QWidget>

namespace goalvanta {

// Speaks what a command changed through the screen reader, and shows nothing.
//
// Qt 6.4 has no announcement of its own, and readers stay silent when a cell's or a
// label's text changes (Orca ignores name changes of those roles by design). What
// they do speak is a notification object that appears: this widget is one, without
// pixels, a child of the status bar (so that Orca speaks only its text, not the word
// "notification"), hidden and shown again for each sentence. Where the platform has
// an announcement call of its own (UI Automation's notification on Windows), the
// sentence goes there as well (PlatformAnnounce).
//
// Sentences that come in one turn of the event loop (a save, then the new game it
// made way for) are spoken as one, once the turn is over: a reader asks the
// object's name when it takes the event, and would otherwise read the last
// sentence twice.
class TAnnouncer final : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget* statusBar);

    void Announce(const QString& text);
    // What is being spoken, or was last.
    const QString& Text() const noexcept { return FText; }
    // The sentences of this turn, not yet spoken.
    const QString& Pending() const noexcept { return FPending; }

private:
    void Speak();

    QString FText;
    QString FPending;
};

// Hands `text` to the platform's own announcement for `window`; returns whether the
// platform took it. Where there is none (on Linux the notification object is the
// way), false.
bool PlatformAnnounce(QWidget& window, const QString& text);

} // namespace goalvanta
