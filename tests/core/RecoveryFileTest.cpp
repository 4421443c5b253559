/*
 * Tests the recovery file kept for an unsaved game: writing it, restoring it into a new game,
 * refusing to overwrite other files at its path, and refusing to restore anything malformed. The
 * fixture joins a gtest test with TGameFixture and gives each test a temporary folder and a path
 * in it. Play changes money, an opponent's result and the game flags so that a restored game
 * differs from a new one, and Snapshot serialises player and roster so games are compared byte for
 * byte.
 */
#include "savedata/RecoveryFile.h"

#include "FakeScreen.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace goalvanta::test {
namespace {

struct RecoveryFile : ::testing::Test, TGameFixture {
    TTempFolder Folder;
    std::string Path = Folder.File("unsaved-game.sav");

    std::vector<std::uint8_t> Snapshot() { return ComposeSaveFile(Me(), Roster()); }
    // A game that differs from a new one everywhere a recovery must carry it.
    void Play() {
        Me().FMoney = 31337;
        Roster().Items(5).FResult = ResultLost;
        Game.Flags().Modified = true;
        Game.Flags().FreshGame = false;
        Game.Flags().GameOver = true;
    }
};

TEST_F(RecoveryFile, KeepsTheUnsavedGameAndPutsItBackAsItWas) {
    Play();
    // The name holds a raw non-UTF-8 byte; the restore must give back exactly these bytes as
    // CurrentFileName.
    const std::string name = "/home/p/league \xe9.sav"; // bytes, not text
    ASSERT_TRUE(Game.SaveRecoveryFile(Path, name));
    EXPECT_TRUE(Screen.Messages.empty());
    // Writing a recovery file leaves Modified set, because the game is still not saved under its
    // name.
    EXPECT_TRUE(Game.Flags().Modified); // kept is not saved
    const std::vector<std::uint8_t> kept = Snapshot();

    TGameFixture next; // the next start's new game
    // Without this difference, a restore that did nothing would still pass the comparison below.
    ASSERT_NE(ComposeSaveFile(*next.Game.MainPlayer(), *next.Game.Roster()), kept);
    // Set beforehand so the check at 560 shows the restore replaces it with the kept name.
    next.Screen.CurrentFileName = "from the command line.sav";
    ASSERT_TRUE(next.Game.RestoreRecoveryFile(Path));
    EXPECT_EQ(ComposeSaveFile(*next.Game.MainPlayer(), *next.Game.Roster()), kept);
    EXPECT_TRUE(next.Game.Flags().Modified);
    EXPECT_TRUE(next.Game.Flags().GameOver);
    EXPECT_FALSE(next.Game.Flags().FreshGame);
    EXPECT_EQ(next.Screen.CurrentFileName, name);
    EXPECT_TRUE(next.Screen.Messages.empty());
    EXPECT_EQ(next.Screen.WaitDepth, 0);

    // A fresh game comes back fresh, with no name; and the file opens as a save.
    next.Game.Flags() = {false, true, true, true};
    // An empty name is saved as no name, and the restore leaves CurrentFileName empty.
    ASSERT_TRUE(next.Game.SaveRecoveryFile(Path, ""));
    ASSERT_TRUE(Game.RestoreRecoveryFile(Path));
    EXPECT_TRUE(Game.Flags().FreshGame);
    EXPECT_FALSE(Game.Flags().GameOver);
    EXPECT_EQ(Screen.CurrentFileName, "");
    // The same file also loads as a plain save, since its save-file part comes first, and gives
    // the kept game.
    ASSERT_TRUE(Game.LoadGameFile(Path));
    EXPECT_EQ(Snapshot(), kept);
}

// Only a missing file or an earlier recovery file is replaced; whatever else
// stands at the path is the player's and stays as it was.
TEST_F(RecoveryFile, NeverReplacesAFileOfThePlayers) {
    Play();
    ASSERT_TRUE(Game.SaveRecoveryFile(Path, "a.sav"));
    Me().FMoney = 1;
    // Replacing an earlier recovery file is allowed; the restore naming b.sav shows the second
    // write won.
    ASSERT_TRUE(Game.SaveRecoveryFile(Path, "b.sav")); // an earlier recovery file goes
    ASSERT_TRUE(Game.RestoreRecoveryFile(Path));
    EXPECT_EQ(Screen.CurrentFileName, "b.sav");

    const std::vector<std::vector<std::uint8_t>> players = {
        Snapshot(),                // a plain saved game
        {'n', 'o', 't', 'e', 's'}, // any other file
        std::vector<std::uint8_t>(MaxRecoveryFileSize(Roster().Count()) + 1, 0), // a big one
        {},                                                                      // an empty one
    };
    for (const auto& bytes : players) {
        WriteBytes(Path, bytes);
        EXPECT_FALSE(Game.SaveRecoveryFile(Path, "c.sav")) << bytes.size();
        // After each refusal the bytes at the path are as written, and no message is shown.
        EXPECT_EQ(ReadBytes(Path), bytes);
    }
    EXPECT_TRUE(Screen.Messages.empty());
}

TEST_F(RecoveryFile, AnythingButASoundRecoveryFileRestoresNothing) {
    Play();
    const std::vector<std::uint8_t> sound =
        ComposeRecoveryFile(Me(), Roster(), {"name.sav", false, false});
    // The recovery data starts after the save-file bytes; per the cases below it holds a marker up
    // to trailer + 7, a flag byte at trailer + 8, a 4-byte name length from trailer + 9, then the
    // name.
    const std::size_t trailer = SaveFileSize(Roster().Count());
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = sound;
        bytes[at] = value;
        return bytes;
    };
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<std::uint8_t> longer = sound;
    longer.push_back('x');
    const std::vector<TCase> cases = {
        {"a plain saved game", Snapshot()},
        {"cut inside the marker", {sound.begin(), sound.begin() + trailer + 4}},
        {"cut inside the name", {sound.begin(), sound.end() - 1}},
        {"a byte after the name", longer},
        {"another marker", changed(trailer + 7, '2')},
        {"an unknown flag", changed(trailer + 8, 4)},
        {"a name longer than the file", changed(trailer + 9, 200)},
        {"a name of 4 GiB", changed(trailer + 12, 0xFF)},
        {"a broken header", changed(3, 'x')},
        {"an opponent's result outside its table", changed(trailer - 1, 9)},
        {"missing", {}},
    };
    TGameFixture next;
    const std::vector<std::uint8_t> before =
        ComposeSaveFile(*next.Game.MainPlayer(), *next.Game.Roster());
    for (const TCase& c : cases) {
        std::filesystem::remove(Path);
        // For "missing", the path was just removed and nothing is written.
        if (std::string(c.Name) != "missing")
            WriteBytes(Path, c.Bytes);
        EXPECT_FALSE(next.Game.RestoreRecoveryFile(Path)) << c.Name;
        // Every refused restore leaves the new game byte-identical and Modified clear: nothing is
        // half applied.
        EXPECT_EQ(ComposeSaveFile(*next.Game.MainPlayer(), *next.Game.Roster()), before) << c.Name;
        EXPECT_FALSE(next.Game.Flags().Modified) << c.Name;
    }
    EXPECT_TRUE(next.Screen.Messages.empty());
}

} // namespace
} // namespace goalvanta::test
