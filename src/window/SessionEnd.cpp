/*
 * Keeps an unsaved game through a session end or quit, and offers it back at the next start.
 * QueryEnd writes the recovery file first and then, if the player may be asked, asks whether to
 * save. Once the question is answered, the file is removed. FDeclined holds the bytes of a game
 * the player chose not to save, so that KeepUnsavedGame does not keep that same game again.
 * OfferRecovery restores the kept game or removes it, depending on the player's answer.
 */
#include "window/SessionEnd.h"

#include "instance/SingleInstance.h"
#include "locale/Translate.h"
#include "savedata/PathBytes.h"
#include "savedata/SaveGameData.h"
#include "window/FrmGoalvanta.h"

#include <QApplication>
#include <QSessionManager>
#include <filesystem>

namespace goalvanta {

TSessionEnd::TSessionEnd(TFormGoalvanta& window, std::string recoveryPath)
    : FWindow(window), FRecoveryPath(std::move(recoveryPath)) {}

// Returns the bytes a save file of the game would hold, or empty without a main player or roster;
// it is used only to compare with FDeclined.
std::vector<std::uint8_t> TSessionEnd::CurrentGame() const {
    const TGame& game = FWindow.Game();
    if (game.MainPlayer() == nullptr || game.Roster() == nullptr)
        return {};
    return ComposeSaveFile(*game.MainPlayer(), *game.Roster());
}

bool TSessionEnd::Keep() {
    // An empty path means the user has no data folder, so nothing can be kept.
    if (FRecoveryPath.empty())
        return false;
    std::error_code error;
    // Errors are ignored here; a folder that cannot be made shows up as a failed SaveRecoveryFile.
    std::filesystem::create_directories(PathFromBytes(FRecoveryPath).parent_path(), error);
    const bool kept = FWindow.Game().SaveRecoveryFile(FRecoveryPath, FWindow.CurrentFilePath());
    const QByteArray logged = QByteArray::fromStdString(FRecoveryPath);
    if (kept)
        qCInfo(lcInstance) << "unsaved game kept in" << logged;
    else
        qCWarning(lcInstance) << "cannot keep the unsaved game in" << logged;
    return kept;
}

void TSessionEnd::Discard() {
    std::error_code error;
    if (std::filesystem::remove(PathFromBytes(FRecoveryPath), error))
        qCInfo(lcInstance) << "recovery file removed";
}

bool TSessionEnd::KeepUnsavedGame() {
    // For example, after the player answers "don't save" at a session end, a later call finds the
    // unchanged game equal to FDeclined and keeps nothing.
    if (!FWindow.Game().Flags().Modified || (!FDeclined.empty() && CurrentGame() == FDeclined))
        return false;
    return Keep();
}

void TSessionEnd::CommitData(QSessionManager& manager) {
    const bool goOn = QueryEnd([&manager] { return manager.allowsInteraction(); });
    manager.release();
    // A false answer from QueryEnd asks the session manager to stop the session from ending.
    if (!goOn)
        manager.cancel();
}

bool TSessionEnd::QueryEnd(const std::function<bool()>& mayAsk) {
    if (!FWindow.Game().Flags().Modified)
        return true;
    // The game is kept before any question, so a session that ends while the question is still
    // open still leaves the game behind.
    Keep();
    // A command still waiting for the player (its box or dialog is open) is left
    // as it is: the kept game is offered at the next start.
    if (FWindow.CommandRunning() || QApplication::activeModalWidget() != nullptr || !mayAsk())
        return true;
    bool goOn = false;
    FWindow.RunCommand([&] { goOn = FWindow.AskToSaveChanges(); });
    if (!goOn)
        qCInfo(lcInstance) << "end of session cancelled: the game goes on";
    else if (FWindow.Game().Flags().Modified)
        FDeclined = CurrentGame();
    Discard(); // answered: saved, not to be saved, or still running
    return goOn;
}

void TSessionEnd::OfferRecovery() {
    std::error_code error;
    // Without a kept file there is nothing to offer.
    if (FRecoveryPath.empty() || !std::filesystem::exists(PathFromBytes(FRecoveryPath), error))
        return;
    FWindow.RunCommand([this] {
        switch (FWindow.ShowMessage(std::string(Tr("A game that was not saved when Goalvanta "
                                                   "last ended was kept. Restore it?")),
                                    std::string(Tr("Confirmation")), TMessageIcon::Question,
                                    TMessageButtons::YesNoCancel)) {
        case TMessageResult::Yes:
            if (!FWindow.Game().RestoreRecoveryFile(FRecoveryPath)) {
                FWindow.ShowMessage(std::string(Tr("Can not open file.")) + "\r\n" + FRecoveryPath,
                                    std::string(Tr("Abort")), TMessageIcon::Warning,
                                    TMessageButtons::Ok);
                // Returns before Discard, so the file that could not be restored stays on disk.
                return;
            }
            qCInfo(lcInstance) << "kept game restored";
            Discard();
            break;
        case TMessageResult::No:
            qCInfo(lcInstance) << "kept game declined";
            Discard();
            break;
        // Cancel or a closed box keeps the file, and it is offered again at the next start.
        default:
            qCInfo(lcInstance) << "kept game left for a later start";
            break;
        }
    });
}

} // namespace goalvanta
