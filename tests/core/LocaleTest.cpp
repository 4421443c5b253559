// The game in another language: catalogs read from msgfmt's binary form, texts
// looked up by their English original and context, placeholders a translation may
// reorder, digit grouping, and the game's tables made anew in the language.

#include "FakeScreen.h"
#include "MoFile.h"
#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "locale/Language.h"
#include "locale/Translate.h"
#include "rules/Game.h"
#include "savedata/SaveGameData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace goalvanta::test {
namespace {

const std::map<std::string, std::string> German = {
    {"Won", "Gewonnen"},
    {std::string("result\x04") + "None", "Keins"},
    {std::string("weight\x04") + "None", "Keine"},
    {std::string("result\x04") + "Won", "Gewonnen"},
    {"Worse shoes (+%s Per Win)", "Schlechtere Schuhe (+%s pro Sieg)"},
    {"x%d weight", "%d-fach-Gewicht"},
    {std::string("money\x04") + "%s $", "%s $"},
    {"Bought %s. %s.", "%2$s – gekauft: %1$s."},
};

// Every test leaves the game in English, as the others expect it.
struct Locale : ::testing::Test {
    ~Locale() override {
        UseCatalog(std::nullopt);
        SetGroupSeparator(",");
    }
};

TEST_F(Locale, ACatalogIsReadInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        const auto catalog = TCatalog::Parse(MoFile(German, "de", bigEndian));
        ASSERT_TRUE(catalog) << bigEndian;
        EXPECT_EQ(catalog->Language(), "de");
        EXPECT_EQ(catalog->Find("", "Won"), "Gewonnen");
        EXPECT_EQ(catalog->Find("weight", "None"), "Keine");
        EXPECT_EQ(catalog->Find("result", "None"), "Keins");
        EXPECT_EQ(catalog->Find("", "None"), std::nullopt) << "a context is part of the key";
        EXPECT_EQ(catalog->Find("", "Lost"), std::nullopt);
    }
}

TEST_F(Locale, ABrokenCatalogIsRefusedWhole) {
    const std::vector<std::uint8_t> good = MoFile(German, "de");
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> bad;
    bad.push_back({"empty", {}});
    bad.push_back({"cut in its header", {good.begin(), good.begin() + 20}});
    bad.push_back({"cut in its texts", {good.begin(), good.end() - 3}});
    auto magic = good;
    magic[0] ^= 1;
    bad.push_back({"another magic number", magic});
    auto count = good;
    count[11] = 0x7f; // more entries than bytes
    bad.push_back({"a count beyond the file", count});
    auto offset = good;
    offset[28 + 8 * 1 + 4 + 3] = 0xff; // the second original's offset, far past the end
    bad.push_back({"an offset beyond the file", offset});
    auto table = good;
    table[12 + 3] = 0xff; // the originals' table starts near 4 GiB: its entries would wrap
    bad.push_back({"a table beyond the file", table});
    auto unterminated = good;
    unterminated.back() = 'x';
    bad.push_back({"a text without its zero", unterminated});
    for (const auto& [what, bytes] : bad)
        EXPECT_FALSE(TCatalog::Parse(bytes)) << what;
}

TEST_F(Locale, TextsAreSaidInTheCatalogsLanguageOrInEnglish) {
    EXPECT_EQ(Tr("Won"), "Won");
    UseCatalog(TCatalog::Parse(MoFile(German, "de")));
    EXPECT_EQ(Tr("Won"), "Gewonnen");
    EXPECT_EQ(Tr("Lost"), "Lost") << "untranslated: English";
    EXPECT_EQ(TrC("weight", "None"), "Keine");
    EXPECT_FALSE(RightToLeft());
    UseCatalog(TCatalog::Parse(MoFile({{"default:LTR", "default:RTL"}}, "ar")));
    EXPECT_TRUE(RightToLeft());
}

TEST_F(Locale, PlaceholdersInOrderOrByNumber) {
    struct Case {
        const char* Pattern;
        const char* Expected;
    } cases[] = {
        {"Bought %s. %s.", "Bought x2 weight. Money 0 $."},
        {"%2$s – gekauft: %1$s.", "Money 0 $ – gekauft: x2 weight."},
        {"x%d weight", "xx2 weight weight"},
        {"100%% %s", "100% x2 weight"},
        {"%s %s %s", "x2 weight Money 0 $ %s"}, // a value short: the placeholder stays
        {"%0$s %5$s %q", "%0$s %5$s %q"},       // no such value, no such placeholder
        {"50 %", "50 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.Pattern, {"x2 weight", "Money 0 $"}), c.Expected) << c.Pattern;
}

TEST_F(Locale, NumbersAreGroupedAsTheUserWritesThem) {
    const std::pair<std::string, std::string> cases[] = {
        {",", "2,000,000,000"}, {".", "2.000.000.000"}, {"\u202f", "2\u202f000\u202f000\u202f000"}};
    for (const auto& [separator, expected] : cases) {
        SetGroupSeparator(separator);
        EXPECT_EQ(FormatNumber(2000000000), expected);
        EXPECT_EQ(FormatNumber(-1234), "-1" + separator + "234");
        EXPECT_EQ(FormatNumber(999), "999");
    }
}

TEST_F(Locale, TheTablesAreMadeAnewInTheLanguage) {
    const TGameTables& tables = GameTables();
    EXPECT_EQ(tables.ShoesNames[5], "Better shoes (+3,125 Per Win)");
    UseCatalog(TCatalog::Parse(MoFile(German, "de")));
    SetGroupSeparator(".");
    EXPECT_EQ(GameTables().ShoesNames[1], "Schlechtere Schuhe (+5 pro Sieg)");
    EXPECT_EQ(GameTables().ShoesNames[6], "Best shoes (+15.625 Per Win)");
    EXPECT_EQ(GameTables().ResultNames[0], "Keins");
    EXPECT_EQ(GameTables().WeightNames[0], "Keine");
    EXPECT_EQ(GameTables().WeightNames[2], "4-fach-Gewicht");
    EXPECT_EQ(GameTables().SponsorNames[0], "None") << "a sponsor's None has its own context";
    // The shop and the weight box find a chosen name in the table of the language.
    EXPECT_EQ(IndexOfText(GameTables().WeightNames, "2-FACH-GEWICHT"), 1);
    UseCatalog(std::nullopt);
    SetGroupSeparator(",");
    EXPECT_EQ(GameTables().ShoesNames[1], "Worse shoes (+5 Per Win)");
}

TEST_F(Locale, TheGameSpeaksTheLanguageAndSavesTheSameBytes) {
    TGameFixture english;
    english.Screen.Announced.clear();
    english.Me().FMoney = 5;
    english.Game.Execute(TCommand::SetShopProducts);
    english.Screen.FocusShopItem("x2 weight");
    english.Game.Execute(TCommand::Buy);
    const auto englishBytes = ComposeSaveFile(english.Me(), english.Roster());

    UseCatalog(TCatalog::Parse(MoFile(German, "de")));
    TGameFixture german;
    german.Screen.Announced.clear();
    german.Me().FMoney = 5;
    german.Game.Execute(TCommand::SetShopProducts);
    ASSERT_TRUE(german.Screen.FocusShopItem("2-fach-Gewicht"));
    german.Game.Execute(TCommand::Buy);
    EXPECT_EQ(german.Screen.Announced,
              std::vector<std::string>{"Money 0 $ – gekauft: 2-fach-Gewicht."});
    EXPECT_EQ(german.Me().FOwnedWeights, english.Me().FOwnedWeights);
    // The rosters differ by their shuffle; the same roster saves the same bytes.
    std::vector<TPlayer> roster;
    for (std::int32_t i = 0; i < english.Roster().Count(); ++i)
        roster.push_back(english.Roster().Items(i));
    german.Roster().AssignRecords(roster);
    EXPECT_EQ(ComposeSaveFile(german.Me(), german.Roster()), englishBytes);
}

// The player's languages as each platform lists them, most wanted first, against
// the catalogs there are: the first language served, or English.
TEST(ChooseLanguage, TheFirstLanguageACatalogServes) {
    const std::vector<std::string> ten = {"ar", "de", "es",    "fr", "it",
                                          "ja", "ko", "pt_BR", "ru", "zh_CN"};
    const std::vector<std::string> withPseudo = {"de", "pt_BR", "en_XA", "ar_XB"};
    struct Case {
        std::vector<std::string> Wanted;
        const std::vector<std::string>& Available;
        const char* Expected;
    } cases[] = {
        {{"de-DE"}, ten, "de"},
        {{"de"}, ten, "de"},
        {{"de-AT", "de-Latn-AT", "de"}, ten, "de"}, // Qt's list: each tag with its fallbacks
        {{"de_DE.UTF-8"}, ten, "de"},               // a POSIX locale name
        {{"pt-BR"}, ten, "pt_BR"},
        {{"pt-PT"}, ten, "pt_BR"}, // the language in another region before English
        {{"pt"}, ten, "pt_BR"},
        {{"zh-Hans-CN"}, ten, "zh_CN"},
        {{"zh-CN"}, ten, "zh_CN"},
        {{"zh_CN.GB18030"}, ten, "zh_CN"},
        {{"zh"}, ten, "zh_CN"},
        {{"zh-SG"}, ten, "zh_CN"},
        {{"zh-TW", "zh-Hant-TW"}, ten, ""}, // Traditional is not Simplified: English
        {{"zh-Hant-HK", "ja-JP"}, ten, "ja"},
        {{"sr-Latn-RS", "sr@latin", "ko-KR"}, ten, "ko"},
        {{"ar-EG"}, ten, "ar"},
        {{"fr-CA"}, ten, "fr"},
        {{"tlh-Latn"}, ten, ""}, // unknown: English
        {{}, ten, ""},
        {{"en-US", "de-DE"}, ten, ""}, // English comes first: no catalog
        {{"C"}, ten, ""},
        {{"tlh", "C", "ar-XB"}, withPseudo, "ar_XB"}, // Qt's list for LANGUAGE=tlh:ar_XB
        {{"und", "", "*", "fr"}, ten, "fr"},          // no language named: the next entry
        {{"en-XA"}, withPseudo, "en_XA"},
        {{"ar-XB"}, withPseudo, "ar_XB"},
        {{"en-GB", "de"}, withPseudo, ""}, // never a private-use region for another
        {{"ar-EG"}, withPseudo, ""},
    };
    for (const Case& c : cases) {
        std::string wanted;
        for (const std::string& tag : c.Wanted)
            wanted += tag + " ";
        EXPECT_EQ(ChooseLanguage(c.Wanted, c.Available), c.Expected) << "wanted: " << wanted;
    }
}

// Written from right to left, a pair of numbers would show its numbers swapped:
// the panel's points and the status bar's place are kept as one left-to-right
// unit there, and are as they were in English.
TEST_F(Locale, NumberPairsReadLeftToRightInARightToLeftLanguage) {
    TMainPlayer me;
    me.FPoint = 99999;
    me.FMaxPoint = 100001;
    EXPECT_EQ(TGame::MainPlayerView(me).Rows[0].Value, "99,999 / 100,001");
    EXPECT_EQ(TGame::StatusPositionText(499, 10000), "500 / 10,000");
    UseCatalog(TCatalog::Parse(MoFile({{"default:LTR", "default:RTL"}}, "ar")));
    EXPECT_EQ(TGame::MainPlayerView(me).Rows[0].Value, "\u2066"
                                                       "99,999 / 100,001"
                                                       "\u2069");
    EXPECT_EQ(TGame::StatusPositionText(499, 10000), "\u2066"
                                                     "500 / 10,000"
                                                     "\u2069");
    EXPECT_EQ(TGame::StatusPositionText(-1, 10000), "") << "no focus: nothing to isolate";
}

TEST_F(Locale, TheInfoPageAndTheRosterCellsInTheLanguage) {
    EXPECT_EQ(TGame::SponsorListText(),
              "Sponsor List\n\n1st-rate Corp.\n5000 Wins\n\n2nd-rate Corp.\n1000 Wins\n\n"
              "3rd-rate Corp.\n100 Wins\n\n4th-rate Corp.\n50 Wins\n\n5th-rate Corp.\n10 Wins");
    EXPECT_EQ(TGame::SoccerPointText({1234567, false, 0}), "1,234,567");
    EXPECT_EQ(TGame::SoccerPointText({1234567, true, 0}), "unknown");
    UseCatalog(TCatalog::Parse(MoFile({{"Sponsor List", "Sponsorenliste"},
                                       {"%s Wins", "%s Siege"},
                                       {"3rd-rate Corp.", "Drittklassige AG"},
                                       {std::string("points\x04") + "unknown", "unbekannt"}},
                                      "de")));
    SetGroupSeparator(".");
    const std::string list = TGame::SponsorListText();
    EXPECT_TRUE(list.starts_with("Sponsorenliste\n\n1st-rate Corp.\n5000 Siege\n")) << list;
    EXPECT_NE(list.find("\n\nDrittklassige AG\n100 Siege\n\n"), std::string::npos) << list;
    EXPECT_EQ(TGame::SoccerPointText({1234567, false, 0}), "1.234.567");
    EXPECT_EQ(TGame::SoccerPointText({1234567, true, 0}), "unbekannt");
}

} // namespace
} // namespace goalvanta::test
