#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QSessionManager;

namespace goalvanta {

class TFormGoalvanta;

// What the game does when its session ends under it. Closing the window asks
// nothing (the player closed it); the end of a session is not the player's doing:
//
// - The session manager's call before a logout or shutdown (commitDataRequest;
//   WM_QUERYENDSESSION on Windows): an unsaved game is kept in the recovery file
//   first, so that a session that does not wait loses nothing, and then, where the
//   player may be asked, "It is changed. Save file?" is asked as New and Open ask
//   it. Cancel keeps the session going; Yes saves; after an answer the recovery
//   file goes again.
// - A request to end that nobody can be asked about (TQuitSignals: SIGTERM,
//   SIGHUP, SIGINT, the console's events): once the event loops have ended, an
//   unsaved game is kept in the recovery file.
// - The next start offers a kept game back ("Restore it?") once its own game is in
//   place; the file goes when the game is restored or declined, and stays for the
//   start after when the question is put off.
//
// The recovery file is of the game's own, in the user's data folder
// (DefaultRecoveryFilePath()), written as safely as a save and never over a file
// that is not a recovery file (TGame::SaveRecoveryFile). One game is kept: the last.
class TSessionEnd final : public QObject {
    Q_OBJECT
public:
    TSessionEnd(TFormGoalvanta& window, std::string recoveryPath);

    const std::string& RecoveryPath() const { return FRecoveryPath; }

    // Asks whether to restore the game kept at the end of an earlier session, if
    // one was. Runs as one of the window's commands.
    void OfferRecovery();
    // The session manager's commitDataRequest: QueryEnd(), and the session goes on
    // when it says so.
    void CommitData(QSessionManager& manager);
    // The session is about to end. An unsaved game is kept first; then, when
    // `mayAsk` (asked only then) lets the player be asked and no command waits for
    // them, "It is changed. Save file?" is asked. Returns false when the player
    // cancelled: the session, and the game, should go on.
    bool QueryEnd(const std::function<bool()>& mayAsk);
    // The program is ending without the player having been asked: keeps an unsaved
    // game (unless the player declined to save exactly this game at the session's
    // end). Returns whether one was kept.
    bool KeepUnsavedGame();

private:
    bool Keep();
    void Discard();
    std::vector<std::uint8_t> CurrentGame() const;

    TFormGoalvanta& FWindow;
    std::string FRecoveryPath;
    // The game the player chose not to save when the session manager asked.
    std::vector<std::uint8_t> FDeclined;
};

} // namespace goalvanta
