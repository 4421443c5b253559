#pragma once

#include "rules/Game.h"
#include "rules/GameScreen.h"
#include "savedata/SaveStorage.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace goalvanta {

// The commands of the game's files, written once for every front end: the ten save
// slots, New, Open, Save and Save As with their questions, a file named from
// outside (the command line, a second start, a drop), and the one door every
// command of the user goes through.
//
// A command runs through RunCommand. While one runs (its message boxes and file
// dialogs included) a file that arrives from outside waits: AcceptPath queues it,
// and the front end takes it with TakePendingPath once no command runs, opening
// one at a time in arrival order. So nothing replaces the game a command, or one
// of its boxes, is still working on.
class TFileCommands {
public:
    static constexpr int SlotCount = 10;
    // What the file dialogs show.
    static constexpr const char* FilePattern = "*.txt";
    // Far more than anyone hands over while one message box is open; beyond it a
    // file is refused.
    static constexpr std::size_t MaxPendingPaths = 64;
    static constexpr const char* EmptySlotCaption = TrNoop("<empty>");

    // `saveFolder` is where the slots are, ending in the path separator ("" puts
    // them at the storage's top).
    TFileCommands(TGame& game, IGameScreen& screen, ISaveStorage& storage, std::string saveFolder);

    const std::string& SaveFolder() const noexcept { return FSaveFolder; }
    // "00savedata.sav" to "09savedata.sav".
    static std::string SlotFileName(int slot);
    std::string SlotPath(int slot) const { return FSaveFolder + SlotFileName(slot); }

    // One item of the Load or Save menu, as it is shown when the menu opens.
    struct TSlotItem {
        std::string Caption; // the slot's file name, or "<empty>"
        bool Enabled = false;
        friend bool operator==(const TSlotItem&, const TSlotItem&) = default;
    };
    using TSlotItems = std::array<TSlotItem, SlotCount>;
    // The Load menu: a slot with no saved game is disabled.
    TSlotItems LoadSlotItems();
    // The Save menu: every slot can be saved to.
    TSlotItems SaveSlotItems();

    // A Load item: the slot's game, if it has one, replaces this one.
    void LoadSlot(int slot);
    // A Save item: asks "Rewrite save file?" before a slot that holds something.
    void SaveSlot(int slot);
    // New and Open ask "It is changed. Save file?" first when the game is modified.
    void FileNew();
    void FileOpen();
    // Save goes to the dialog for a game never saved or loaded.
    void FileSave();
    void FileSaveAs();
    // The question before the game is thrown away: true to go on (saved, or not
    // wanted), false when the user cancelled or the save failed.
    bool AskToSaveChanges();
    // A file named from outside: loaded, without a question, when a regular file
    // stands at `path` (true when it was loaded); anything else changes nothing.
    bool OpenPath(const std::string& path);
    // Every load and save of a file the player chose: the game's own, then what it
    // did, told to the screen (a slot by its number). A dropped file comes here.
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);

    // Runs `body` as one of the user's commands. An error that escapes it is shown
    // in the generic error box (the message, caption "Goalvanta") and ends only
    // that command: the game and its unsaved state stay. Returns the error's text,
    // or nothing when the command ended as it should.
    std::optional<std::string> RunCommand(const std::function<void()>& body);
    bool CommandRunning() const noexcept { return FCommandDepth > 0; }

    // A file from outside waits its turn; false when too many already wait.
    bool AcceptPath(std::string path);
    std::size_t PendingPaths() const noexcept { return FPendingPaths.size(); }
    // Whether a waiting file may be opened now: no command runs and the game has
    // started.
    bool PathReadyToOpen() const noexcept;
    // The next waiting file, taken off the queue, when one may be opened now.
    std::optional<std::string> TakePendingPath();

private:
    TSlotItems SlotItems(bool disableEmpty);
    // The slot whose file `path` is, or -1.
    int SlotOf(const std::string& path) const;
    bool OpenWithDialog();
    bool SaveWithDialog();

    TGame& FGame;
    IGameScreen& FScreen;
    ISaveStorage& FStorage;
    std::string FSaveFolder;
    int FCommandDepth = 0;
    std::deque<std::string> FPendingPaths;
};

} // namespace goalvanta
