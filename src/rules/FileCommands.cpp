/*
 * Turns the menus' file commands into calls on the game, the storage and the screen. A slot's path
 * is the save folder plus a numbered file name, and every load or save goes through TGame's own
 * file methods, after which the result is announced. New and Open first pass AskToSaveChanges,
 * which may itself save through a dialog. RunCommand wraps each user command, catching its errors
 * and counting nesting in FCommandDepth; that count, the game's Activated flag and the bounded
 * queue of outside paths decide when TakePendingPath hands a file over.
 */
#include "rules/FileCommands.h"

#include "rules/Spoken.h"

#include <cstdio>
#include <exception>

namespace goalvanta {

namespace {

// Marked for the catalogs and translated with Tr where it is shown; the error caption is not
// marked and is shown as it is.
constexpr const char* ConfirmationCaption = TrNoop("Confirmation");
constexpr const char* ErrorCaption = "Goalvanta";

} // namespace

TFileCommands::TFileCommands(TGame& game, IGameScreen& screen, ISaveStorage& storage,
                             std::string saveFolder)
    : FGame(game), FScreen(screen), FStorage(storage), FSaveFolder(std::move(saveFolder)) {}

std::string TFileCommands::SlotFileName(int slot) {
    char name[32];
    // "%.2d" pads to two digits, so slot 3 gives "03savedata.sav".
    std::snprintf(name, sizeof name, "%.2dsavedata.sav", slot);
    return name;
}

TFileCommands::TSlotItems TFileCommands::SlotItems(bool disableEmpty) {
    TSlotItems items;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Asked each time a menu is built, so captions follow files made or removed since.
        const bool saved = FStorage.IsFile(SlotPath(slot));
        TSlotItem& item = items[static_cast<std::size_t>(slot)];
        item.Caption = saved ? SlotFileName(slot) : std::string(Tr(EmptySlotCaption));
        item.Enabled = saved || !disableEmpty;
    }
    return items;
}

TFileCommands::TSlotItems TFileCommands::LoadSlotItems() {
    return SlotItems(true);
}

TFileCommands::TSlotItems TFileCommands::SaveSlotItems() {
    return SlotItems(false);
}

void TFileCommands::LoadSlot(int slot) {
    const std::string path = SlotPath(slot);
    // An empty slot does nothing and tells nothing.
    if (FStorage.IsFile(path))
        LoadFile(path);
}

void TFileCommands::SaveSlot(int slot) {
    // A folder that cannot be made is not reported here: the save then says so.
    FStorage.MakeFolder(FSaveFolder);
    const std::string path = SlotPath(slot);
    // Only Ok goes on; Cancel, or a box closed otherwise, leaves the file untouched.
    if (FStorage.Exists(path) &&
        FScreen.ShowMessage(std::string(Tr("Rewrite save file?")),
                            std::string(Tr(ConfirmationCaption)), TMessageIcon::Information,
                            TMessageButtons::OkCancel) != TMessageResult::Ok)
        return;
    SaveFile(path);
}

bool TFileCommands::AskToSaveChanges() {
    if (!FGame.Flags().Modified)
        return true;
    switch (FScreen.ShowMessage(std::string(Tr("It is changed. Save file?")),
                                std::string(Tr(ConfirmationCaption)), TMessageIcon::Question,
                                TMessageButtons::YesNoCancel)) {
    case TMessageResult::Yes:
        // The save's result is the answer: a dismissed dialog or a failed save stops New or Open,
        // so the unsaved game stays.
        return SaveWithDialog();
    case TMessageResult::No:
        return true;
    default:
        return false;
    }
}

void TFileCommands::FileNew() {
    if (AskToSaveChanges())
        FGame.NewGame();
}

void TFileCommands::FileOpen() {
    if (AskToSaveChanges())
        OpenWithDialog();
}

void TFileCommands::FileSave() {
    // FreshGame is set by NewGame and cleared by a successful save or load; otherwise this saves
    // over the current file without a question.
    if (FGame.Flags().FreshGame)
        SaveWithDialog();
    else
        SaveFile(FGame.CurrentFileName());
}

void TFileCommands::FileSaveAs() {
    SaveWithDialog();
}

bool TFileCommands::OpenWithDialog() {
    const auto path = FScreen.OpenFileName(FSaveFolder, FGame.CurrentFileName(), FilePattern);
    // No path, as when the dialog is dismissed, gives false without loading.
    return path && LoadFile(*path);
}

bool TFileCommands::SaveWithDialog() {
    const auto path = FScreen.SaveFileName(FSaveFolder, FGame.CurrentFileName(), FilePattern);
    return path && SaveFile(*path);
}

bool TFileCommands::OpenPath(const std::string& path) {
    // Unlike FileOpen, no question about unsaved changes is asked.
    return FStorage.IsFile(path) && LoadFile(path);
}

int TFileCommands::SlotOf(const std::string& path) const {
    // An exact string comparison: the same file reached by another spelling of its path counts as
    // a plain file.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (path == SlotPath(slot))
            return slot;
    return -1;
}

// A slot is named by its number, as its menus show it; any other file by its name.
bool TFileCommands::LoadFile(const std::string& path) {
    // LoadGameFile shows its own error box on failure, so nothing is announced here.
    if (!FGame.LoadGameFile(path))
        return false;
    const int slot = SlotOf(path);
    FScreen.Announce(slot >= 0
                         ? spoken::LoadedSlot(slot, FGame.MainPlayerView())
                         : spoken::LoadedFile(spoken::FileNameOf(path), FGame.MainPlayerView()));
    return true;
}

bool TFileCommands::SaveFile(const std::string& path) {
    if (!FGame.SaveGameFile(path))
        return false;
    const int slot = SlotOf(path);
    FScreen.Announce(slot >= 0 ? spoken::SavedToSlot(slot)
                               : spoken::SavedFile(spoken::FileNameOf(path)));
    return true;
}

std::optional<std::string> TFileCommands::RunCommand(const std::function<void()>& body) {
    // A count rather than a flag, so a command run inside another leaves CommandRunning true until
    // the outer one ends.
    ++FCommandDepth;
    std::optional<std::string> failure;
    try {
        body();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = Tr("An unexpected error ended the command.");
    }
    // Told while the command still runs, so that nothing from outside replaces the
    // game under the box. What the command had begun was ended as the error went
    // by: the game's screen changes are all undone by guards.
    if (failure) {
        try {
            FScreen.ShowMessage(*failure, ErrorCaption, TMessageIcon::Error, TMessageButtons::Ok);
        } catch (...) {
            // Nowhere left to tell it; the command still ends here.
        }
    }
    --FCommandDepth;
    return failure;
}

bool TFileCommands::AcceptPath(std::string path) {
    // With 64 waiting, the next path is refused and the caller learns it from false.
    if (FPendingPaths.size() >= MaxPendingPaths)
        return false;
    FPendingPaths.push_back(std::move(path));
    return true;
}

bool TFileCommands::PathReadyToOpen() const noexcept {
    // Activated comes from the game's flags; paths handed over before it is set wait in the queue.
    return !FPendingPaths.empty() && FCommandDepth == 0 && FGame.Flags().Activated;
}

std::optional<std::string> TFileCommands::TakePendingPath() {
    if (!PathReadyToOpen())
        return std::nullopt;
    // First in, first out: files open in the order they arrived.
    std::string path = std::move(FPendingPaths.front());
    FPendingPaths.pop_front();
    return path;
}

} // namespace goalvanta
