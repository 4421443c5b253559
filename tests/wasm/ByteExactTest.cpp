// The save files' bytes do not depend on the build: this program runs in the
// desktop's build (g++, libstdc++) and in the browser's (emscripten, libc++), and
// both must load the committed saves and write them back unchanged, and play the
// same game to the same committed bytes. The browser's binding is held to the same
// file by binding.test.mjs.
#include "../core/FakeScreen.h"
#include "../core/TempFolder.h"
#include "savedata/SaveGameData.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace goalvanta::test {
namespace {

const std::string SourceDir = GOALVANTA_SOURCE_DIR;
const std::string PlayedSave = SourceDir + "/fuzz/corpus/savefile/valid-played.sav";
// What the game writes after loading the played save: the same but for the sponsor,
// which a load brings up to date with the wins.
const std::string ResavedSave = SourceDir + "/tests/wasm/expected/played-resaved.sav";
const std::string ScriptedSave = SourceDir + "/tests/wasm/expected/scripted.sav";

// GOALVANTA_WRITE_EXPECTED=1 (native build only) writes the expected files anew
// after a deliberate change of the format or the rules.
void CheckExpected(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (const char* write = std::getenv("GOALVANTA_WRITE_EXPECTED"); write && *write == '1')
        WriteBytes(path, bytes);
    EXPECT_EQ(bytes, ReadBytes(path)) << path;
}

struct ByteExact : ::testing::Test, TGameFixture {
    TTempFolder Folder;
};

// The game both builds play from the played save (and binding.test.mjs through the
// page's commands): a sort whose ties reach the file, the poorest opponents beaten
// one by one until a loss restarts the run, a rest, and the two sorts by result.
void PlayScript(TGame& game, TFakeScreen& screen) {
    ASSERT_TRUE(game.LoadGameFile(PlayedSave));
    game.SortRoster(TGame::PointsColumn, false); // hidden ones first, all tied
    for (int i = 0; i < 40; ++i) {
        game.Execute(TCommand::SelectThePoorest);
        game.Execute(TCommand::Game);
    }
    game.Execute(TCommand::Rest);
    game.SortRoster(TGame::ResultColumn, false);
    game.SortRoster(TGame::ResultColumn, true);
    EXPECT_TRUE(screen.Messages.empty());
}

TEST_F(ByteExact, CommittedSavesLoadAndSaveBackUnchanged) {
    const std::string copy = Folder.File("copy.sav");
    ASSERT_TRUE(Game.LoadGameFile(PlayedSave));
    ASSERT_TRUE(Game.SaveGameFile(copy));
    CheckExpected(ResavedSave, ReadBytes(copy));
    for (const std::string& path : {ResavedSave, ScriptedSave}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Game.LoadGameFile(path));
        ASSERT_TRUE(Game.SaveGameFile(copy));
        EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
    }
}

TEST_F(ByteExact, BrokenSavesChangeNothing) {
    const std::vector<std::uint8_t> before = ComposeSaveFile(Me(), Roster());
    for (const char* name : {"header-only.sav", "truncated-in-player.sav"}) {
        const std::string path = SourceDir + "/fuzz/corpus/savefile/" + name;
        SCOPED_TRACE(path);
        Screen.Messages.clear();
        EXPECT_FALSE(Game.LoadGameFile(path));
        ASSERT_EQ(Screen.Messages.size(), 1u);
        EXPECT_EQ(Screen.Messages[0].Text, "Can not open file.\r\n" + path);
        EXPECT_EQ(ComposeSaveFile(Me(), Roster()), before);
    }
}

TEST_F(ByteExact, ScriptedGameSavesTheCommittedBytes) {
    PlayScript(Game, Screen);
    CheckExpected(ScriptedSave, ComposeSaveFile(Me(), Roster()));
    EXPECT_GT(Me().FWins, 0);
}

} // namespace
} // namespace goalvanta::test
