#pragma once

#include <QObject>
#include <memory>

namespace goalvanta {

// The system's requests to end the program that come without a chance to ask the
// player: SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, `kill`, a closed
// terminal, Ctrl+C); on Windows the console's control events. Each ends the
// application's event loops (QCoreApplication::exit(0)) from the event loop
// itself, never from inside the signal, so that the program ends as it ends when
// its window closes, and can keep what it must afterwards (see Received()). One
// object at a time; one implementation per platform.
class TQuitSignals final : public QObject {
    Q_OBJECT
public:
    // Takes the requests over from their default actions until destroyed. Needs
    // the application object.
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    // Ends the event loops as a request does; the platform's handler calls it from
    // the event loop. Later requests change nothing.
    void Quit();
    // Whether a request arrived and ended the event loops.
    bool Received() const { return FReceived; }
    // What the program keeps after a request is kept: where the system ends the
    // process as soon as it is told (Windows' console), it may do so now.
    void Done();

signals:
    void QuitRequested();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    bool FReceived = false;
};

} // namespace goalvanta
