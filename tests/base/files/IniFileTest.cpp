// The ini reader: normalised lines, includes and defines, walking, typed values, compiled twins.
#include "base/files/IniFile.h"
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/core/StringArray.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using IniFileTest = BaseTest::FileLayerTest;

// The stored lines, the type byte shown as "[" for a section and "=" for a key.
std::vector<std::string> Lines(const CIniFileReader& ini)
{
    std::vector<std::string> lines;
    for (int i = 0; i < ini.GetLineCount(); ++i)
    {
        std::string s = ini.GetLines()->GetString(i);
        if (!s.empty() && s[0] == 1)
            s[0] = '[';
        else if (!s.empty() && s[0] == 2)
            s[0] = '=';
        lines.push_back(s);
    }
    return lines;
}

// Each call overwrites the same file. That works because the reader is gone before the next call
// and the lines are returned as copies.
std::vector<std::string> Parse(const std::string& text, int* warnings = nullptr)
{
    WriteNativeFile("t.ini", text);
    // Must exist before the reader: the text is parsed during construction, so a capture set up
    // later would miss the warnings it raises.
    CReportCapture capture;
    CIniFileReader ini("t.ini");
    EXPECT_TRUE(ini.IsLoaded());
    if (warnings)
        *warnings = static_cast<int>(capture.Warnings().size());
    return Lines(ini);
}

} // namespace

// Each row goes through a reader of its own, and both lines and warning count must match. The
// count separates input dropped in silence, such as a bare word, from input that is reported, such
// as an unknown define.
TEST_F(IniFileTest, NormalisesLinesAsTheFormatSays)
{
    struct SCase
    {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        int warnings;
    };
    // One "k" and 1499 times two characters make 2999. The first 1998 of them are "k", 998 pairs
    // and the blank that opens pair 999. That trailing blank is not stored, so with the type
    // character the expected line has 2 + 1996 = 1998 characters.
    const std::string longLine = []
    {
        std::string s = "k";
        for (int i = 0; i < 1499; ++i)
            s += " 1";
        return s; // 2999 characters
    }();
    const std::string longCut = []
    {
        std::string s = "=k";
        for (int i = 0; i < 998; ++i)
            s += " 1";
        return s;
    }();
    // "kk" and n times " 1": 2 + 2n characters.
    auto fill = [](int n)
    {
        std::string s = "kk";
        for (int i = 0; i < n; ++i)
            s += " 1";
        return s;
    };
    // A key and an open string of n letters: 3 + n characters.
    auto quoteTo = [](int n) { return "k \"" + std::string(static_cast<size_t>(n), 'a'); };
    // In "k = 1a2" the number 1 ends at the letter, which is swallowed with it, so 2 starts a
    // number of its own. The last rows turn on the limit of 1998 characters: quoteTo(1993) has
    // 1996, so both slashes fit and the comment is recognised, while quoteTo(1994) has 1997, so
    // one slash fits and counts as part of the string.
    const std::vector<SCase> cases = {
        {"equals and commas become blanks", "key = 1, 2,3", {"=key 1 2 3"}, 0},
        {"quotes keep commas and equals", "k = \"a,b=c\"", {"=k \"a,b=c\""}, 0},
        {"slashes cut inside quotes too", "k = \"a//b\"", {"=k \"a\""}, 0},
        {"define reference", "#define SPEED 12\nk = #SPEED", {"=k 12"}, 0},
        {"unknown define warns", "k = 1 #NOPE 2", {"=k 1 2"}, 1},
        {"first definition wins, names ignore case", "#define A 1\n#define A 2\nk = #a", {"=k 1"}, 0},
        {"quoted define value keeps its blank", "#define T \"a b\"\nk = #T", {"=k \"a b\""}, 0},
        {"open quote of a define value is closed", "#define U \"ab\nk #U", {"=k \"ab\""}, 0},
        {"empty define value is not a solution", "#define E\nk = #E", {"=k"}, 1},
        {"section without bracket is ignored", "[sec\n[ok]", {"[ok"}, 0},
        {"section name keeps its blank", "[Sec Name] // note", {"[Sec Name"}, 0},
        {"line starting with a digit is ignored", "1abc = 2\n-x = 1", {}, 0},
        {"blanks and tabs collapse", "  key\t=\t  5   \t", {"=key 5"}, 0},
        {"signs and points start numbers", "k = +7 -3 .5 1.25", {"=k +7 -3 .5 1.25"}, 0},
        {"words are dropped", "flag = yes 3", {"=flag 3"}, 0},
        {"a number's end is consumed", "k = 1a2", {"=k 1 2"}, 0},
        {"unterminated string is closed", "k = \"open", {"=k \"open\""}, 0},
        {"other # lines are ignored", "#pragma x\n#include no quotes\nk 1", {"=k 1"}, 0},
        {"line endings of every kind", "a=1\rb=2\r\n\n[s]\n", {"=a 1", "=b 2", "[s"}, 0},
        {"comment-only lines vanish", "// all\n   // of it\nk 1 // end", {"=k 1"}, 0},
        {"line of 3000 characters is cut at 1998", longLine, {longCut}, 0},
        {"text ends at a zero byte", std::string("a 1\n", 4) + std::string(1, '\0') + "b 2", {"=a 1"}, 0},
        {"a zero byte ends an open string", std::string("k \"ab") + '\0' + "c\"", {"=k \"ab\""}, 0},
        {"comment right after a closing quote", "k \"a\"//x\nb 2", {"=k \"a\"", "=b 2"}, 0},
        {"a single slash ends a number", "k = 1/2", {"=k 1 2"}, 0},
        {"tabs and blanks stay inside quotes", "k =\t\"a\t b\"\t", {"=k \"a\t b\""}, 0},
        {"lone and doubled carriage returns", "a 1\r\r\nb 2\r", {"=a 1", "=b 2"}, 0},
        {"a leading equals sign makes no key", "= 5\n,k", {}, 0},
        {"section name keeps its outer blanks", "[ a=b ]x", {"[ a b "}, 0},
        {"line of exactly 1998 characters is kept", fill(998) + "\nb 2", {"=" + fill(998), "=b 2"}, 0},
        {"rest of a longer line is no line of its own", fill(998) + "5 6\nb 2", {"=" + fill(998), "=b 2"}, 0},
        {"comment whose slashes both lie in the kept part", quoteTo(1993) + "//b\"", {"=" + quoteTo(1993) + "\""}, 0},
        // Its string fills the line, so that the closing quote no longer fits.
        {"comment whose second slash is cut", quoteTo(1994) + "//b\"", {"=" + quoteTo(1994) + "/"}, 1},
    };
    for (const SCase& c : cases)
    {
        int warnings = 0;
        EXPECT_EQ(Parse(c.text, &warnings), c.lines) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

// Forty references to a value of 150 digits ask for over 6000 characters, more than one line
// holds. Expansion has to stop at the limit, leave a full line, and warn once rather than once for
// each reference that no longer fits.
TEST_F(IniFileTest, DefineExpansionCannotOverflowALine)
{
    std::string text = "#define LONG " + std::string(150, '7') + "\nk";
    for (int i = 0; i < 40; ++i)
        text += " #LONG";
    int warnings = 0;
    std::vector<std::string> lines = Parse(text, &warnings);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), static_cast<size_t>(CIniFileReader::kBufferSize - 1));
    EXPECT_EQ(warnings, 1);
    // Over-long define names and values are cut to their fields.
    lines = Parse("#define " + std::string(120, 'N') + " " + std::string(250, '5') + "\nk #" + std::string(99, 'n'));
    ASSERT_EQ(lines.size(), 1u);
    // The define's name has 120 letters, yet a reference of 99 in the other case finds it, so
    // names count up to 99 characters. Of the value's 250 digits 199 are kept.
    EXPECT_EQ(lines[0], "=k " + std::string(199, '5'));
}

// The whole include tree shares one set of defines. SPEED from the main file is known two levels
// down, DEEP from the innermost file is known in the main file after the include line, and the
// second SPEED, 99, loses to the first, so "deep" reads 12.
TEST_F(IniFileTest, IncludesShareDefinesAndResolveThroughTheFilesFolder)
{
    WriteNativeFile(dir.Native("Data/Logic/Main.ini"),
                    "#define SPEED 12\n[a]\n#include \"$inifilepath$\\Part.inc\"\nafter = #DEEP\n");
    // The include lines spell the names in another case than the disk does, Part.inc for part.inc
    // and sub\deep.inc for Sub/Deep.inc, so resolving them also needs a lookup that ignores case.
    WriteNativeFile(dir.Native("Data/Logic/part.inc"), "inpart = #SPEED\n#include \"$inifilepath$\\sub\\deep.inc\"\n");
    WriteNativeFile(dir.Native("Data/Logic/Sub/Deep.inc"), "#define DEEP 7\n#define SPEED 99\ndeep = #SPEED\n");
    std::vector<std::string> expected = {"[a", "=inpart 12", "=deep 12", "=after 7"};
    {
        CIniFileReader ini("data\\logic\\main.ini");
        EXPECT_EQ(Lines(ini), expected);
    }
    EXPECT_EQ(GB_File_FindPathAlias("$inifilepath$"), -1); // set only while parsing

    // Opened through another alias: "$inifilepath$" is the resolved folder, so includes work.
    GB_File_SetPathAlias("$maproot$", "data\\logic");
    {
        CIniFileReader ini("$maproot$\\Main.ini");
        EXPECT_EQ(Lines(ini), expected);
    }
    // A file in the current folder: "$inifilepath$\x" names x there, not the root of the disk.
    WriteNativeFile(dir.Native("top.ini"), "#include \"$inifilepath$\\top.inc\"\n");
    WriteNativeFile(dir.Native("top.inc"), "k 1\n");
    CIniFileReader top("top.ini");
    EXPECT_EQ(Lines(top), std::vector<std::string>{"=k 1"});
}

TEST_F(IniFileTest, BadIncludesWarnAndStop)
{
    // Two includes of itself double the number of files at each level, so a depth limit alone
    // would still allow exponential growth. The budget on included files keeps the total bounded.
    WriteNativeFile("self.ini", "k 1\n#include \"self.ini\"\n#include \"self.ini\"\n");
    WriteNativeFile("missing.ini", "#include \"nowhere.inc\"\nk 2\n");
    CReportCapture capture;
    CIniFileReader self("self.ini");
    // One line per level up to the depth limit, twice at each level, within the include budget.
    EXPECT_GT(self.GetLineCount(), CIniFileReader::kMaxIncludeDepth);
    // Each file that is read adds its one "k 1" line, so the most possible is the budget of
    // included files plus one line for the starting file.
    EXPECT_LE(self.GetLineCount(), CIniFileReader::kMaxIncludedFiles + 1);
    EXPECT_FALSE(capture.Warnings().empty());
    EXPECT_NE(capture.Warnings()[0].find("#include nested too deep"), std::string::npos);
    capture.Clear();
    CIniFileReader missing("missing.ini");
    EXPECT_EQ(Lines(missing), std::vector<std::string>{"=k 2"});
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("nowhere.inc"), std::string::npos);
}

TEST_F(IniFileTest, WalksSectionsAndKeys)
{
    // The line numbers matter below: 0 is "top 0", 1 [one], 2 to 4 its keys a, b, a, 5 [Two], 6 x,
    // 7 the second [one], 8 its a, 9 [empty]. The two sections named "one" are told apart by the
    // values of their keys.
    WriteNativeFile("w.ini", "top 0\n[one]\na 1\nb 2\na 3\n[Two]\nx \"t\"\n[one]\na 4\n[empty]\n");
    CIniFileReader ini("w.ini");
    ASSERT_TRUE(ini.IsLoaded());
    EXPECT_EQ(ini.CountSections("ONE"), 2);
    EXPECT_EQ(ini.CountSections("none"), 0);

    std::vector<std::string> walk;
    // NextKey returns null at the end of a section without entering the next, so the outer loop
    // meets each section in turn. "top 0" lies before the first section and is not walked. The
    // string of x read as an integer gives 0.
    for (const char* s = ini.FirstSection(); s; s = ini.NextSection())
    {
        walk.push_back(std::string("[") + s);
        while (ini.NextKey())
            walk.push_back(std::string(ini.GetName()) + "=" + std::to_string(ini.ReadInt()));
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"[one", "a=1", "b=2", "a=3", "[Two", "x=0", "[one", "a=4", "[empty"}));
    EXPECT_EQ(ini.GetCurrentSection(), 0); // after the last section

    ASSERT_TRUE(ini.SelectSection("one"));
    EXPECT_EQ(ini.CountKeys("A"), 2);
    ASSERT_TRUE(ini.FindKey("b"));
    EXPECT_EQ(ini.ReadInt(), 2);
    EXPECT_TRUE(ini.FindKey("b")); // the current line counts
    ASSERT_TRUE(ini.FindKey("a")); // forward only
    EXPECT_EQ(ini.ReadInt(), 3);
    EXPECT_EQ(ini.CountKeys("a"), 2);
    EXPECT_EQ(ini.GetCurrentLine(), 4); // counting keeps the position
    ASSERT_STREQ(ini.RewindSection(), "one");
    ASSERT_TRUE(ini.FindKey("a"));
    EXPECT_EQ(ini.ReadInt(), 1);
    EXPECT_FALSE(ini.FindKey("x")); // in another section
    ASSERT_STREQ(ini.FindNextSection("one"), "one");
    ASSERT_TRUE(ini.FindKey("a"));
    EXPECT_EQ(ini.ReadInt(), 4);
    EXPECT_FALSE(ini.SelectSection("missing"));
    ASSERT_STREQ(ini.FindSection("two"), "Two");
    ASSERT_NE(ini.NextKey(), nullptr);
    EXPECT_STREQ(ini.ReadString(), "t");
    EXPECT_EQ(ini.NextKey(), nullptr);

    ASSERT_STREQ(ini.FirstLine(), "top 0");
    EXPECT_EQ(ini.GetLineType(), CIniFileReader::LT_Key);
    ASSERT_STREQ(ini.NextLine(), "one");
    EXPECT_EQ(ini.GetLineType(), CIniFileReader::LT_Section);

    // A reader that failed to load still accepts the walking calls and answers null, so loops over
    // it simply do not run.
    CIniFileReader none("absent.ini");
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.FirstLine(), nullptr);
    EXPECT_EQ(none.FirstSection(), nullptr);
    EXPECT_EQ(none.NextKey(), nullptr);
}

TEST_F(IniFileTest, EnteringASectionLineStandsAsTheSearchThatFindsIt)
{
    // Every line of the text, each side of its first and last, entered as a section line: a
    // section line leaves the reader as FindNextSectionFrom from it does, any other line nothing
    // changed. Kept as text too, where key lines are not yet parsed.
    WriteNativeFile("e.ini", "top 0\n[one]\na 1\n[Two]\nx \"t\"\n[one]\n");
    for (auto parse : {CIniFileReader::TP_OnePass, CIniFileReader::TP_OnePassKeptAsText})
    {
        CIniFileReader entered("e.ini", false, parse);
        CIniFileReader sought("e.ini", false, parse);
        ASSERT_EQ(entered.GetLineCount(), 6);
        auto state = [](const CIniFileReader& ini)
        {
            return std::to_string(ini.GetCurrentSection()) + " " + std::to_string(ini.GetCurrentLine()) + " " +
                   std::to_string(ini.GetLineType()) + " <" + ini.GetName() + "> <" + ini.GetLine() + ">";
        };
        for (int line = -1; line <= entered.GetLineCount(); ++line)
        {
            ASSERT_TRUE(entered.FirstLine());
            ASSERT_TRUE(sought.FirstLine());
            const std::string before = state(entered);
            const char* name = entered.EnterSectionLine(line);
            const bool section = line == 1 || line == 3 || line == 5;
            ASSERT_EQ(name != nullptr, section) << line;
            if (!section)
            {
                EXPECT_EQ(state(entered), before) << line;
                continue;
            }
            const char* found = sought.FindNextSectionFrom(line, name);
            ASSERT_NE(found, nullptr) << line;
            EXPECT_STREQ(name, found) << line;
            EXPECT_EQ(state(entered), state(sought)) << line;
            EXPECT_EQ(entered.NextKey() != nullptr, sought.NextKey() != nullptr) << line;
            EXPECT_EQ(state(entered), state(sought)) << line;
        }
    }
}

TEST_F(IniFileTest, ReadsTypedValues)
{
    // The text parse turns "2.5e3 end" into "2.5 3": the letter e ends the first number and is
    // swallowed, and the word is dropped. That leaves six values after k, which the reads below
    // take in order; PeekValueType looks at the next one without consuming it.
    WriteNativeFile("v.ini", "k .5 +7 \"s 1\" -12 2.5e3 end\nw x\nbig 99999999999\n");
    CIniFileReader ini("v.ini");
    ASSERT_TRUE(ini.FindKey("k"));
    EXPECT_EQ(ini.PeekValueType(), CIniFileReader::VT_Number);
    EXPECT_EQ(ini.ReadInt(), 5);                             // ".5" as an integer
    EXPECT_EQ(ini.PeekValueType(), CIniFileReader::VT_Word); // "+7" is not seen as a number
    EXPECT_EQ(ini.ReadInt(), 7);
    EXPECT_EQ(ini.PeekValueType(), CIniFileReader::VT_String);
    EXPECT_STREQ(ini.ReadString(), "s 1");
    EXPECT_EQ(ini.ReadInt(), -12);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(), 2.5); // exponents do not survive the text parse
    EXPECT_DOUBLE_EQ(ini.ReadFloat(), 3.0);
    EXPECT_EQ(ini.PeekValueType(), CIniFileReader::VT_End);
    EXPECT_EQ(ini.ReadInt(), 0);
    EXPECT_EQ(ini.ReadString(), nullptr);

    // Going back to the first line also resets the read position within it, so .5 is read a second
    // time, now as 0.5 and not as 5.
    ASSERT_TRUE(ini.FirstLine());
    EXPECT_DOUBLE_EQ(ini.ReadFloat(), 0.5);
    ASSERT_TRUE(ini.FindKey("big"));
    (void)ini.ReadInt(); // wraps, never undefined
}

// Infinities and not-a-numbers, which only a define's value can bring onto a line, read as 0.
TEST_F(IniFileTest, ReadFloatRefusesInfinityAndNan)
{
    WriteNativeFile("f.ini", "#define I -inf\n#define N -nan\n#define F -1.25\nk #I #N #F 2\n");
    CIniFileReader ini("f.ini");
    ASSERT_TRUE(ini.FindKey("k"));
    EXPECT_EQ(ini.ReadFloat(), 0.0);
    EXPECT_EQ(ini.ReadFloat(), 0.0);
    // The refused values are consumed all the same; otherwise this read would meet -inf again
    // instead of the third value.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(), -1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(), 2.0);
}

TEST_F(IniFileTest, CompiledTwinWalksTheSameLines)
{
    GB_File_SetPathAlias("$maproot$", "Maps\\One");
    WriteNativeFile(dir.Native("Maps/One/mission.inc"),
                    "#define N 3\n[mission]\nname = \"first, map\" // c\ncount = #N\n[goals]\ngoal 1 2\n");
    std::vector<std::string> text;
    {
        // With true as second argument the reader leaves a compiled twin beside the text,
        // mission.cif for Mission.inc, which is checked once the reader is gone.
        CIniFileReader ini("$maproot$\\Mission.inc", true);
        text = Lines(ini);
    }
    ASSERT_TRUE(GB_File_Exists("Maps\\One\\mission.cif"));
    // With the text file deleted, the same .inc name can only be served from the twin, whose lines
    // must equal those kept from the text parse.
    ASSERT_TRUE(GB_File_DeleteFile("Maps\\One\\mission.inc"));
    CIniFileReader compiled("$maproot$\\mission.inc");
    ASSERT_TRUE(compiled.IsLoaded());
    EXPECT_EQ(Lines(compiled), text);
    ASSERT_TRUE(compiled.SelectSection("mission"));
    ASSERT_TRUE(compiled.FindKey("name"));
    EXPECT_STREQ(compiled.ReadString(), "first, map");

    // The compiled file given by its own name is recognised by its class id.
    CIniFileReader direct("Maps\\One\\mission.cif");
    EXPECT_EQ(Lines(direct), text);

    // A damaged compiled file is a warning and an unloaded reader, never the end.
    std::string cif = GB_File_NativePath("Maps\\One\\mission.cif");
    std::string bytes = ReadNativeFile(cif);
    WriteNativeFile(cif, bytes.substr(0, bytes.size() / 2));
    CReportCapture capture;
    CIniFileReader damaged("Maps\\One\\mission.inc");
    EXPECT_FALSE(damaged.IsLoaded());
    EXPECT_EQ(capture.Warnings().size(), 1u);

    // The name is changed in place, so the buffer needs room for a longer result. A dot counts as
    // the start of an extension only in the last path part: the one in a.b stays, and a name
    // without an extension gets .cif appended.
    char name[GB_MAX_PATH] = "data\\a.b\\file.ini";
    ASSERT_TRUE(CIniFileReader::MakeCompiledName(name));
    EXPECT_STREQ(name, "data\\a.b\\file.cif");
    char plain[GB_MAX_PATH] = "data\\a.b\\file";
    ASSERT_TRUE(CIniFileReader::MakeCompiledName(plain));
    EXPECT_STREQ(plain, "data\\a.b\\file.cif");
}
