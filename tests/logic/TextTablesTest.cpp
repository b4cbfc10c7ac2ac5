/*
 * Checks how the language index picks a language code, how a file name with a language placeholder
 * is resolved through its fallbacks, and which text stands in when a lookup misses. The index is
 * global to the program, so the tests that change it hold a guard that puts the old one back.
 */
#include "logic/TextTables.h"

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
    // The old index is read before the new one is set, as the initializer runs ahead of the body.
    explicit CLanguage(int index) : m_previous(GetLanguageIndex()) { SetLanguageIndex(index); }
    ~CLanguage() { SetLanguageIndex(m_previous); }

private:
    int m_previous;
};
} // namespace

TEST(TextTables, LanguageCodes)
{
    CLanguage language(0);
    EXPECT_EQ(GetLanguageCode(), nullptr);
    SetLanguageIndex(1);
    EXPECT_STREQ(GetLanguageCode(), "ger");
    SetLanguageIndex(2);
    EXPECT_STREQ(GetLanguageCode(), "eng");
    // From the numbered codes on, the number is the index less one.
    SetLanguageIndex(19);
    EXPECT_STREQ(GetLanguageCode(), "l18");
    SetLanguageIndex(20); // ignored
    SetLanguageIndex(-1); // ignored
    EXPECT_STREQ(GetLanguageCode(), "l18");
}

TEST(TextTables, LanguageFilesFallBackToEnglishAndToNoLanguage)
{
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
    // Neither b.ini exists, so the English b.cif is found; with the last argument false that other
    // extension does not count.
    EXPECT_TRUE(ResolveLanguageFile("t\\%s\\b.ini", out, true));
    EXPECT_STREQ(out, "t\\eng\\b.cif");
    EXPECT_FALSE(ResolveLanguageFile("t\\%s\\b.ini", out, false));
    // Without a language the placeholder becomes empty, which leaves two backslashes in a row.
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
    EXPECT_STREQ(GetDiplomacyName(0), "<NONE>");
    EXPECT_STREQ(GetDiplomacyName(4), "<SELF>");
    EXPECT_STREQ(GetDiplomacyName(5), "<UNKNOWN>");
    EXPECT_STREQ(GetDiplomacyName(-1), "<UNKNOWN>");
    // Value 2 has no fixed name but asks for text 201 of group 5, which misses here.
    EXPECT_STREQ(GetDiplomacyName(2), "<5:201:NOT DEFINED!>");
}
