/*
 * Checks how a text file is found for a language, how string ids are numbered while a table is
 * parsed, and what a lookup answers when there is no text. The language index and the current
 * folder belong to the whole program, so small guard objects set them for one test and put them
 * back. The relative names given to the loaders resolve inside the temporary folder or the demo
 * root that the test has set up. The last tests run the same lookups over compiled tables, the
 * demo game's own texts and the strings of a map folder.
 */
#include "logic/static/TextTables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace NJ7Logic;

namespace
{
// Keeps the language index of the program as it was.
class CLanguage
{
public:
    // The member initializer reads the old index before the body sets the new one. Set first, the
    // guard would remember its own value and restore nothing.
    explicit CLanguage(int index) : m_previous(GetLanguageIndex()) { SetLanguageIndex(index); }
    // Runs on an early return from a failed ASSERT as well, so a failing test leaves the next one
    // its usual language.
    ~CLanguage() { SetLanguageIndex(m_previous); }

private:
    int m_previous;
};
} // namespace

TEST(TextTables, LanguageCodes)
{
    // The later SetLanguageIndex calls go past the guard, which still puts back the index it found
    // here, however often the index changes in between.
    CLanguage language(0);
    EXPECT_EQ(GetLanguageCode(), nullptr);
    SetLanguageIndex(1);
    EXPECT_STREQ(GetLanguageCode(), "ger");
    SetLanguageIndex(2);
    EXPECT_STREQ(GetLanguageCode(), "eng");
    // An index without a code of its own gets "l" and the index less one: 19 gives "l18".
    SetLanguageIndex(19);
    EXPECT_STREQ(GetLanguageCode(), "l18");
    SetLanguageIndex(20); // ignored
    SetLanguageIndex(-1); // ignored
    // Still the code of index 19, so an index outside 0 to 19 keeps the former language and does
    // not fall back to none.
    EXPECT_STREQ(GetLanguageCode(), "l18");
}

TEST(TextTables, LanguageFilesFallBackToEnglishAndToNoLanguage)
{
    // Each name stands for one step of the search: a.ini lies in both language folders, b only in
    // English and only compiled, c outside the language folders, and d nowhere.
    TestSupport::CTempDir dir;
    TestSupport::MakeNativeDirs(dir.Native("t/fra"));
    TestSupport::MakeNativeDirs(dir.Native("t/eng"));
    TestSupport::WriteNativeFile(dir.Native("t/fra/a.ini"), "x");
    TestSupport::WriteNativeFile(dir.Native("t/eng/a.ini"), "x");
    TestSupport::WriteNativeFile(dir.Native("t/eng/b.cif"), "x");
    TestSupport::WriteNativeFile(dir.Native("t/c.ini"), "x");
    char out[kTextPathSize];

    CLanguage language(3); // fra
    EXPECT_TRUE(ResolveLanguageFile("t\\%s\\a.ini", out, true));
    EXPECT_STREQ(out, "t\\fra\\a.ini");
    // There is no French b and no English b.ini, so the search ends at the compiled English twin,
    // and out names the .cif that was found and not the .ini that was asked for.
    EXPECT_TRUE(ResolveLanguageFile("t\\%s\\b.ini", out, true));
    EXPECT_STREQ(out, "t\\eng\\b.cif");
    // With the last argument false the English twin is not reached, although it exists.
    EXPECT_FALSE(ResolveLanguageFile("t\\%s\\b.ini", out, false));
    // The folder without a language puts an empty text in place of %s, which leaves two
    // backslashes in a row. The file in t is still found under that path.
    EXPECT_TRUE(ResolveLanguageFile("t\\%s\\c.ini", out, true));
    EXPECT_STREQ(out, "t\\\\c.ini");
    EXPECT_FALSE(ResolveLanguageFile("t\\%s\\d.ini", out, true));
    EXPECT_STREQ(out, "t\\\\d.cif"); // the path tried last

    SetLanguageIndex(0); // no language: English first
    EXPECT_TRUE(ResolveLanguageFile("t\\%s\\a.ini", out, true));
    EXPECT_STREQ(out, "t\\eng\\a.ini");
}

TEST(TextTables, MissingTextsGiveTheFallbackText)
{
    // Without tables every lookup misses.
    EXPECT_STREQ(GetTextString(13, 5), "<13:5:NOT DEFINED!>");
    EXPECT_STREQ(GetTextString(0, 99999), "<0:99999:NOT DEFINED!>");
    EXPECT_STREQ(GetTextString(-1, -7), "<-1:-7:NOT DEFINED!>");
    // The states 0 and 4 have fixed names and numbers outside the range give <UNKNOWN>, all
    // without a table. State 2 is looked up as id 201 of table 5, so without tables it gives the
    // fallback text with those two numbers.
    EXPECT_STREQ(GetDiplomacyName(0), "<NONE>");
    EXPECT_STREQ(GetDiplomacyName(4), "<SELF>");
    EXPECT_STREQ(GetDiplomacyName(5), "<UNKNOWN>");
    EXPECT_STREQ(GetDiplomacyName(-1), "<UNKNOWN>");
    EXPECT_STREQ(GetDiplomacyName(2), "<5:201:NOT DEFINED!>");
}

#include "base/core/StringArray.h"
#include "base/files/IniFile.h"
#include "base/files/NativePath.h"
#include "logic/Game.h"

#include <filesystem>
#include <memory>

namespace
{
// Runs a test inside the demo game root and goes back afterwards.
class CInDemoRoot
{
public:
    // The resolver's folder cache holds relative names: it is emptied with each change of folder.
    CInDemoRoot() : m_previous(std::filesystem::current_path())
    {
        // The folder changes before the cache is emptied, so no name resolved under the old folder
        // can answer for the new one.
        std::filesystem::current_path(DEMO_ROOT_DIR);
        Grundbau::GB_NativePath_ClearCache();
    }
    ~CInDemoRoot()
    {
        std::filesystem::current_path(m_previous);
        Grundbau::GB_NativePath_ClearCache();
    }

private:
    // An absolute path, as current_path returns it, so the way back does not depend on the folder
    // the test ends in.
    std::filesystem::path m_previous;
};

// Writes the text over table.ini in the temporary folder and parses it. The caller owns the table,
// and the result is null when the loader refuses the text.
std::unique_ptr<Grundbau::CStringArray> LoadText(TestSupport::CTempDir& dir, const std::string& text)
{
    TestSupport::WriteNativeFile(dir.Native("table.ini"), text);
    return std::unique_ptr<Grundbau::CStringArray>(LoadStringTable("table.ini"));
}

std::string At(const std::unique_ptr<Grundbau::CStringArray>& table, int id)
{
    const char* text = table ? table->GetString(id) : nullptr;
    return text ? text : "<none>";
}
} // namespace

TEST(TextTables, StringIdsFollowTheRunningIdAndTheMultiplier)
{
    TestSupport::CTempDir dir;
    // The ids run 0, then 10 as set by stringn, then 11 and 12. The unknown key takes no id, or
    // "ignored" would stand at 13, and the form with an equals sign counts like the one without.
    auto table = LoadText(dir, "[text]\nstring \"zero\"\nstringn 10 \"ten\"\nstring \"eleven\"\nstring = \"twelve\"\n"
                               "other 5 \"ignored\"\nstringn 10 \"again\"\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(At(table, 0), "zero");
    EXPECT_EQ(At(table, 10), "ten"); // a taken id keeps its first text
    EXPECT_EQ(At(table, 11), "eleven");
    EXPECT_EQ(At(table, 12), "twelve");
    EXPECT_EQ(At(table, 13), "<none>");

    // The multiplier applies to the number after stringn, 3 * 1000 = 3000, while the running id
    // still goes up by one, to 3001.
    auto scaled =
        LoadText(dir, "[control]\nstringidmultiplier 1000\n[text]\nstringn 3 \"three thousand\"\nstring \"next\"\n");
    EXPECT_EQ(At(scaled, 3000), "three thousand");
    EXPECT_EQ(At(scaled, 3001), "next");

    // A file without any string gives no table at all, the same answer as a file that does not
    // exist.
    EXPECT_FALSE(LoadText(dir, "[control]\nstringidmultiplier 10\n"));
    EXPECT_FALSE(LoadStringTable("missing.ini"));
}

TEST(TextTables, NegativeAndOverflowingIdsAreRefused)
{
    TestSupport::CTempDir dir;
    // With the multiplier 100000 the id -1 is negative and 50000 gives 5000000000, beyond a 32-bit
    // int. Both are refused without moving the running id, so "one" and "two" still get 1 and 2.
    auto table = LoadText(
        dir, "[control]\nstringidmultiplier 100000\n[text]\nstring \"zero\"\nstringn -1 \"negative\"\n"
             "string \"one\"\nstringn 50000 \"overflow\"\nstring \"two\"\nstringn 9 \"nine hundred thousand\"\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(At(table, 0), "zero");
    EXPECT_EQ(At(table, 1), "one");
    EXPECT_EQ(At(table, 2), "two");
    EXPECT_EQ(At(table, 900000), "nine hundred thousand");
    // Counts the four texts that were kept and not the highest id, which is 900000.
    EXPECT_EQ(table->GetCount(), 4);

    // 3 * -5 = -15 is refused like any negative id, and the next string starts at 0.
    auto wrapped = LoadText(dir, "[control]\nstringidmultiplier -5\n[text]\nstringn 3 \"refused\"\nstring \"kept\"\n");
    EXPECT_EQ(At(wrapped, 0), "kept");
}

TEST(TextTables, CompiledTwinsAndTheDemoTree)
{
    {
        TestSupport::CTempDir dir;
        CLanguage language(2);
        TestSupport::MakeNativeDirs(dir.Native("data/text/eng/strings/gameobjects"));
        TestSupport::WriteNativeFile(dir.Native("data/text/eng/strings/gameobjects/goods.ini"),
                                     "[text]\nstringn 2 \"log\"\nstring \"logs\"\n");
        {
            // A reader opened this way leaves the compiled twin beside the .ini. It has a scope of
            // its own, so it is done with the source before that is removed and the table can only
            // come from the twin.
            Grundbau::CIniFileReader compile("data\\text\\eng\\strings\\gameobjects\\goods.ini", true);
        }
        std::filesystem::remove(dir.Native("data/text/eng/strings/gameobjects/goods.ini"));
        CLogicTextTables tables;
        ASSERT_NE(tables.GetTable(1), nullptr);
        EXPECT_STREQ(tables.GetTable(1)->GetString(3), "logs");
        EXPECT_EQ(tables.GetTable(2), nullptr);
        EXPECT_EQ(tables.GetTable(0), nullptr);
        EXPECT_EQ(tables.GetTable(11), nullptr);
    }

    // Made after the block above has closed its temporary folder, so the folder remembered for the
    // way back is not one that has been deleted.
    CInDemoRoot root;
    {
        CLanguage language(0); // no language: English
        // GetTextString and GetDiplomacyName are given no table object: they answer from the
        // tables that texts holds, and without one they would give the fallback text.
        CTextStringTables texts;
        CLogicTextTables names;
        for (int table = 0; table < kGameTextTableCount; ++table)
            EXPECT_NE(texts.GetTable(table), nullptr) << table;
        for (int slot = 1; slot < kLogicTextTableCount; ++slot)
            EXPECT_NE(names.GetTable(slot), nullptr) << slot;
        EXPECT_STREQ(GetTextString(0, 0), "New map");
        EXPECT_STREQ(GetTextString(0, 11), "Multiplayer");
        EXPECT_STREQ(GetGuiMiscText(10), "OK");
        EXPECT_STREQ(GetDiplomacyName(1), "Peace");
        EXPECT_STREQ(GetDiplomacyName(3), "War");
        EXPECT_STREQ(GetTextString(0, 99999), "<0:99999:NOT DEFINED!>");
        // The goods in the order of GoodTypes.ini: good 3 is stone.
        EXPECT_STREQ(names.GetTable(1)->GetString(2 * 3), "stone");
        // Singular and plural lie side by side at twice the good's number and one after it: good 3
        // has the ids 6 and 7.
        EXPECT_STREQ(names.GetTable(1)->GetString(2 * 3 + 1), "stones");
    }
    {
        CLanguage language(1); // German: only compiled tables, the rest falls back to English
        CTextStringTables texts;
        CLogicTextTables names;
        EXPECT_STREQ(GetTextString(0, 0), "Neue Karte");
        // The literal is split after \xF6 because the f that follows is a hex digit too and would
        // be read as part of the escape.
        EXPECT_STREQ(GetTextString(0, 1), "Karte \xF6"
                                          "ffnen"); // Windows-1252
        EXPECT_STREQ(GetTextString(1, 0), "Map");
        EXPECT_STREQ(names.GetTable(1)->GetString(2 * 14), "Kr\xE4"
                                                           "uter"); // good 14, herbs
        EXPECT_STREQ(names.GetTable(3)->GetString(4), "woodcutter");
    }
}

TEST(TextTables, MapStringsNeverTakeTheFolderNameAsAFormat)
{
    TestSupport::CTempDir dir;
    CLanguage language(2);
    // Folder names may hold percent signs. Were the joined path used as a format, %s would take
    // the language code and %n would write to memory, so only the loader's own placeholder may be
    // filled in.
    TestSupport::MakeNativeDirs(dir.Native("maps/100%s%n/text/eng"));
    TestSupport::WriteNativeFile(dir.Native("maps/100%s%n/text/eng/strings.ini"), "[text]\nstring \"briefing\"\n");
    std::unique_ptr<Grundbau::CStringArray> table(LoadMapStrings("maps\\100%s%n"));
    ASSERT_TRUE(table);
    EXPECT_STREQ(table->GetString(0), "briefing");
    EXPECT_EQ(LoadMapStrings("maps\\other"), nullptr);
    // The current map is looked up in the session map store, which holds none yet.
    CGame game;
    EXPECT_EQ(LoadCurrentMapStrings(), nullptr);
}
