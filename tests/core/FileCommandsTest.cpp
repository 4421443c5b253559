// The file and slot commands, the command guard and the files waiting from outside,
// as every front end runs them.

#include "rules/FileCommands.h"

#include "FakeScreen.h"
#include "TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

namespace goalvanta::test {
namespace {

struct FileCommands : ::testing::Test, TGameFixture {
    TTempFolder Folder;
    TStdSaveStorage Storage;
    TFileCommands Files{Game, Screen, Storage, Folder.File("savedata") + "/"};

    FileCommands() { Game.Flags().Activated = true; }
    // A match won, so that the game has something unsaved.
    void Play() {
        Screen.Select({TGame::StartRow}); // the 1-point opponent
        Game.Execute(TCommand::Game);
        ASSERT_TRUE(Game.Flags().Modified);
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const TFakeScreen::TMessage& m : Screen.Messages)
            texts.push_back(m.Text);
        return texts;
    }
    std::vector<std::string> Captions(const TFileCommands::TSlotItems& items) const {
        std::vector<std::string> captions;
        for (const auto& item : items)
            captions.push_back(item.Caption);
        return captions;
    }
};

TEST_F(FileCommands, SlotsShowTheirFilesAndOnlyLoadWhatIsThere) {
    EXPECT_EQ(TFileCommands::SlotFileName(0), "00savedata.sav");
    EXPECT_EQ(TFileCommands::SlotFileName(9), "09savedata.sav");
    std::vector<std::string> empty(10, "<empty>");
    EXPECT_EQ(Captions(Files.LoadSlotItems()), empty);
    for (const auto& item : Files.LoadSlotItems())
        EXPECT_FALSE(item.Enabled);
    for (const auto& item : Files.SaveSlotItems())
        EXPECT_TRUE(item.Enabled);
    Files.LoadSlot(4); // nothing there: nothing happens, nothing is said
    EXPECT_TRUE(Screen.Messages.empty());
    EXPECT_TRUE(Game.Flags().FreshGame);

    // The first save into a slot makes the folder and asks nothing.
    Play();
    Files.SaveSlot(3);
    EXPECT_TRUE(Screen.Messages.empty());
    EXPECT_EQ(ReadBytes(Files.SlotPath(3)).size(), 60153u);
    EXPECT_FALSE(Game.Flags().Modified);
    empty[3] = "03savedata.sav";
    EXPECT_EQ(Captions(Files.LoadSlotItems()), empty);
    EXPECT_EQ(Captions(Files.SaveSlotItems()), empty);
    EXPECT_TRUE(Files.LoadSlotItems()[3].Enabled);
    EXPECT_FALSE(Files.LoadSlotItems()[4].Enabled);

    // Loading it back over a new game.
    Game.NewGame();
    Files.LoadSlot(3);
    EXPECT_EQ(Me().FWins, 1);
    EXPECT_EQ(Game.CurrentFileName(), Files.SlotPath(3));
}

TEST_F(FileCommands, RewritingASlotAsksFirst) {
    Files.SaveSlot(0);
    const std::vector<std::uint8_t> before = ReadBytes(Files.SlotPath(0));
    Play();
    struct Case {
        TMessageResult Answer;
        bool Rewritten;
    };
    for (const Case c : {Case{TMessageResult::Cancel, false}, Case{TMessageResult::Ok, true}}) {
        Screen.Messages.clear();
        Screen.Answer = c.Answer;
        Files.SaveSlot(0);
        ASSERT_EQ(Screen.Messages.size(), 1u);
        const TFakeScreen::TMessage& m = Screen.Messages[0];
        EXPECT_EQ(m.Text, "Rewrite save file?");
        EXPECT_EQ(m.Caption, "Confirmation");
        EXPECT_EQ(m.Icon, TMessageIcon::Information);
        EXPECT_EQ(m.Buttons, TMessageButtons::OkCancel);
        EXPECT_EQ(ReadBytes(Files.SlotPath(0)) != before, c.Rewritten);
        EXPECT_EQ(Game.Flags().Modified, !c.Rewritten);
    }
}

// New and Open ask about unsaved changes: Yes saves through the dialog first, No
// goes on, Cancel (or a save dialog left without a file) stops the command.
TEST_F(FileCommands, UnsavedChangesAreAskedAbout) {
    struct Case {
        const char* Name;
        bool Modified;
        TMessageResult Answer;
        std::string SaveTo; // what the save dialog gives; empty cancels it
        bool GoesOn;
        bool Saved;
    };
    const Case cases[] = {
        {"nothing to ask", false, TMessageResult::Ok, "", true, false},
        {"No", true, TMessageResult::No, "", true, false},
        {"Cancel", true, TMessageResult::Cancel, "", false, false},
        {"Yes, saved", true, TMessageResult::Yes, "kept.txt", true, true},
        {"Yes, dialog cancelled", true, TMessageResult::Yes, "", false, false},
    };
    for (const Case& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (open ? ", Open" : ", New"));
            Game.NewGame();
            if (c.Modified)
                Play();
            Screen.Messages.clear();
            Screen.Dialogs.clear();
            Screen.Answer = c.Answer;
            const std::string kept = Folder.File(c.SaveTo.empty() ? "none" : c.SaveTo);
            Screen.Files = {c.SaveTo.empty() ? "" : kept};
            if (open)
                Screen.Files.push_back(""); // the open dialog, left without a file
            const std::int32_t wins = Me().FWins;
            if (open)
                Files.FileOpen();
            else
                Files.FileNew();
            EXPECT_EQ(Asked(), c.Modified ? std::vector<std::string>{"It is changed. Save file?"}
                                          : std::vector<std::string>{});
            if (c.Modified) {
                EXPECT_EQ(Screen.Messages[0].Caption, "Confirmation");
                EXPECT_EQ(Screen.Messages[0].Icon, TMessageIcon::Question);
                EXPECT_EQ(Screen.Messages[0].Buttons, TMessageButtons::YesNoCancel);
            }
            EXPECT_EQ(ReadBytes(kept).size(), c.Saved ? 60153u : 0u);
            std::remove(kept.c_str());
            if (open) {
                // The open dialog comes only when the command goes on.
                EXPECT_EQ(!Screen.Dialogs.empty() && Screen.Dialogs.back().Kind == "open",
                          c.GoesOn);
                EXPECT_EQ(Me().FWins, wins); // no file chosen: the game stays
            } else {
                EXPECT_EQ(Me().FWins == 0 && Game.Flags().FreshGame, c.GoesOn || !c.Modified);
            }
        }
    }
}

TEST_F(FileCommands, DialogsStartFromTheSlotsAndTheCurrentFile) {
    const std::string mine = Folder.File("mine.txt");
    // Save goes to the dialog for a game never saved; the dialog starts in the slot
    // folder, proposes no name and shows *.txt.
    Screen.Files = {mine};
    Files.FileSave();
    ASSERT_EQ(Screen.Dialogs.size(), 1u);
    EXPECT_EQ(Screen.Dialogs[0].Kind, "save");
    EXPECT_EQ(Screen.Dialogs[0].Folder, Files.SaveFolder());
    EXPECT_EQ(Screen.Dialogs[0].FileName, "");
    EXPECT_EQ(Screen.Dialogs[0].Pattern, "*.txt");
    EXPECT_EQ(Game.CurrentFileName(), mine);

    // Once saved, Save writes there without a dialog; Save As always asks.
    Play();
    Files.FileSave();
    EXPECT_EQ(Screen.Dialogs.size(), 1u);
    EXPECT_FALSE(Game.Flags().Modified);
    Files.FileSaveAs(); // cancelled
    ASSERT_EQ(Screen.Dialogs.size(), 2u);
    EXPECT_EQ(Screen.Dialogs[1].FileName, mine);

    // Open proposes the current file and loads what is chosen.
    Game.NewGame();
    Screen.Files = {mine};
    Files.FileOpen();
    EXPECT_EQ(Screen.Dialogs.back().Kind, "open");
    EXPECT_EQ(Screen.Dialogs.back().FileName, mine);
    EXPECT_EQ(Me().FWins, 1);
}

// A file named from outside: only a regular file is loaded, with no question about
// unsaved changes; a bad one is refused with the load's own message.
TEST_F(FileCommands, OpenPathLoadsOnlyAFile) {
    Files.SaveSlot(1);
    const std::string garbage = Folder.File("garbage.sav");
    WriteBytes(garbage, std::vector<std::uint8_t>(100, 7));
    Play();
    for (const std::string& nothing :
         {std::string(), Folder.File("missing.sav"), Folder.Path().string()}) {
        EXPECT_FALSE(Files.OpenPath(nothing)) << nothing;
        EXPECT_TRUE(Screen.Messages.empty()) << nothing;
    }
    EXPECT_FALSE(Files.OpenPath(garbage));
    EXPECT_EQ(Asked(), std::vector<std::string>{"Can not open file.\r\n" + garbage});
    EXPECT_EQ(Me().FWins, 1);
    EXPECT_TRUE(Files.OpenPath(Files.SlotPath(1)));
    EXPECT_EQ(Me().FWins, 0);
    EXPECT_EQ(Screen.Messages.size(), 1u); // no question before replacing the game
}

TEST_F(FileCommands, AnErrorEndsOnlyItsCommand) {
    Play();
    EXPECT_EQ(Files.RunCommand([] {}), std::nullopt);
    const auto failure = Files.RunCommand([this] {
        EXPECT_TRUE(Files.CommandRunning());
        Game.NewGame(); // its guards are ended by the error going through them
        throw std::runtime_error("the disk is on fire");
    });
    EXPECT_EQ(failure, "the disk is on fire");
    ASSERT_EQ(Screen.Messages.size(), 1u);
    EXPECT_EQ(Screen.Messages[0].Text, "the disk is on fire");
    EXPECT_EQ(Screen.Messages[0].Caption, "Goalvanta");
    EXPECT_EQ(Screen.Messages[0].Icon, TMessageIcon::Error);
    EXPECT_FALSE(Files.CommandRunning());
    EXPECT_EQ(Screen.WaitDepth, 0);
    EXPECT_EQ(Screen.UpdateDepth, 0);
    EXPECT_EQ(Files.RunCommand([] { throw 42; }), "An unexpected error ended the command.");
    EXPECT_FALSE(Files.CommandRunning());
}

// Files from outside wait while a command (or its message) runs and before the
// game has started, then open one at a time in arrival order.
TEST_F(FileCommands, FilesFromOutsideWaitTheirTurn) {
    Game.Flags().Activated = false;
    EXPECT_TRUE(Files.AcceptPath("a"));
    EXPECT_FALSE(Files.PathReadyToOpen());
    EXPECT_EQ(Files.TakePendingPath(), std::nullopt);
    Game.Flags().Activated = true;
    Files.RunCommand([this] {
        EXPECT_TRUE(Files.AcceptPath("b"));
        EXPECT_FALSE(Files.PathReadyToOpen());
        EXPECT_EQ(Files.TakePendingPath(), std::nullopt);
    });
    EXPECT_EQ(Files.PendingPaths(), 2u);
    EXPECT_EQ(Files.TakePendingPath(), "a");
    EXPECT_EQ(Files.TakePendingPath(), "b");
    EXPECT_EQ(Files.TakePendingPath(), std::nullopt);

    for (std::size_t i = 0; i < TFileCommands::MaxPendingPaths; ++i)
        EXPECT_TRUE(Files.AcceptPath(std::to_string(i)));
    EXPECT_FALSE(Files.AcceptPath("one too many"));
    EXPECT_EQ(Files.TakePendingPath(), "0");
    EXPECT_TRUE(Files.AcceptPath("room again"));
}

} // namespace
} // namespace goalvanta::test
