// The ini reader on generated texts that mix every awkward piece of the format (quotes with
// slashes, commas and tabs inside, every line ending, defines, includes, numbers ending in
// words, over-long lines). Everything the reader yields - the stored lines, the warnings, a walk
// with typed values and the compiled twin's bytes - is folded into one checksum fixed from a
// known-good run, so a faster parser must give exactly the same results. The reader's one pass
// over each line is held to normalising and parsing it in two, on generated texts cut at odd
// sizes and on the demo root's files.
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/core/StringArray.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using IniFileMixTest = BaseTest::FileLayerTest;

class CChecksum
{
public:
    void Add(const std::string& s)
    {
        for (unsigned char c : s)
            m_hash = (m_hash ^ c) * 0x100000001B3ull;
        m_hash = (m_hash ^ 0xFFu) * 0x100000001B3ull; // separator
    }
    void Add(long long v) { Add(std::to_string(v)); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

class CMixRandom
{
public:
    explicit CMixRandom(uint32_t seed) : m_state(seed) {}
    uint32_t Next(uint32_t n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }

private:
    uint32_t m_state;
};

// A text of lines made of the format's pieces in random order.
std::string MixedText(CMixRandom& random, int lineCount, bool withIncludes)
{
    static const char* const kPieces[] = {
        "key",     "Key2",    "_k",      " ",   "\t",   "=",    ",",      "\"",       "\"a, b=c\"",
        "//",      "/",       "1",       "-3",  "+7",   ".5",   "1.25",   "2.5e3",    "12ab",
        "word",    "#D",      "#d2",     "#NO", "[",    "]",    "[Sec]",  "[sec two", "#define D ",
        "99",      "\"x y\"", "#",       "\r",  "\r\n", "\n\n", "  \t  ", "\"//\"",   "#define d2 \"q r",
        "#pragma", "é",       "a\"b\"c",
    };
    const uint32_t pieceCount = sizeof kPieces / sizeof kPieces[0];
    std::string text;
    for (int line = 0; line < lineCount; ++line)
    {
        switch (random.Next(8))
        {
        case 0:
            text += "[";
            break;
        case 1:
            text += "#define ";
            break;
        case 2:
            text += "k" + std::to_string(line) + " = ";
            break;
        default:
            break;
        }
        uint32_t pieces = random.Next(12);
        for (uint32_t i = 0; i < pieces; ++i)
            text += kPieces[random.Next(pieceCount)];
        if (random.Next(40) == 0)
        {
            // Drawn one at a time: the order of a call's arguments is the compiler's choice.
            const char fill = random.Next(2) ? ' ' : '7';
            text += std::string(1990 + random.Next(20), fill);
        }
        if (withIncludes && random.Next(30) == 0)
            text += random.Next(2) ? "\n#include \"$inifilepath$\\Part.inc\"" : "\n#include \"part.inc";
        text += random.Next(3) == 0 ? "\r\n" : "\n";
    }
    return text;
}

void Walk(CIniFileReader& ini, CChecksum& sum)
{
    sum.Add(ini.GetLineCount());
    for (int i = 0; i < ini.GetLineCount(); ++i)
        sum.Add(ini.GetLines()->GetString(i));
    for (const char* line = ini.FirstLine(); line; line = ini.NextLine())
    {
        sum.Add(line);
        sum.Add(ini.GetName());
        sum.Add(ini.GetLineType());
        for (int v = 0; v < 8; ++v)
        {
            int type = ini.PeekValueType();
            sum.Add(type);
            if (type == CIniFileReader::VT_End)
                break;
            if (type == CIniFileReader::VT_String)
            {
                const char* s = ini.ReadString();
                sum.Add(s ? s : "(null)");
            }
            else if (v % 2)
                sum.Add(static_cast<long long>(ini.ReadFloat() * 1000.0));
            else
                sum.Add(ini.ReadInt());
        }
    }
    for (const char* s = ini.FirstSection(); s; s = ini.NextSection())
    {
        sum.Add(s);
        sum.Add(ini.CountSections(s));
        while (ini.NextKey())
            sum.Add(ini.CountKeys(ini.GetName()));
    }
    sum.Add(ini.SelectSection("sec") ? 1 : 0);
    sum.Add(ini.FindKey("key") ? ini.ReadInt() : -1);
}

} // namespace

TEST_F(IniFileMixTest, GeneratedTextsGiveTheKnownResults)
{
    CChecksum sum;
    CMixRandom random(20261215u);
    for (int round = 0; round < 60; ++round)
    {
        WriteNativeFile("part.inc", MixedText(random, 20, false));
        WriteNativeFile("mix.ini", MixedText(random, 60, round % 3 == 0));
        CReportCapture capture;
        {
            CIniFileReader ini("mix.ini", true);
            ASSERT_TRUE(ini.IsLoaded());
            Walk(ini, sum);
        }
        for (const std::string& warning : capture.Warnings())
            sum.Add(warning);
        sum.Add(ReadNativeFile(GB_File_NativePath("mix.cif")));
    }
    EXPECT_EQ(sum.Value(), 0x86c8cd8bdae13588ull) << std::hex << sum.Value();
}

namespace
{

// The walk as it was: every line copied into a buffer of the reader's size, the name beside it,
// and the values read off that copy. The reader now reads a line where it is stored.
class CCopyingWalk
{
public:
    void SetLine(const char* s)
    {
        if (!s)
            s = "";
        m_type = static_cast<unsigned char>(s[0]);
        const char* text = s[0] ? s + 1 : s;
        size_t length = 0;
        while (length < sizeof m_line - 1 && text[length] && text[length] != ' ')
        {
            m_line[length] = m_name[length] = text[length];
            ++length;
        }
        const size_t nameLength = length;
        m_name[nameLength] = 0;
        while (length < sizeof m_line - 1 && text[length])
        {
            m_line[length] = text[length];
            ++length;
        }
        m_line[length] = 0;
        m_cursor = m_line + nameLength;
    }
    int PeekValueType()
    {
        while (*m_cursor == ' ')
            ++m_cursor;
        const char c = *m_cursor;
        if (c == 0)
            return CIniFileReader::VT_End;
        if (c == '"')
            return CIniFileReader::VT_String;
        return IsNumberStart(c) ? CIniFileReader::VT_Number : CIniFileReader::VT_Word;
    }
    std::string ReadString()
    {
        char* open = std::strchr(m_cursor, '"');
        char* close = open ? std::strchr(open + 1, '"') : nullptr;
        if (!close)
            return "(null)";
        m_cursor = close + 1;
        return std::string(open + 1, close);
    }
    int ReadInt()
    {
        char* p = m_cursor;
        while (*p && !std::isdigit(static_cast<unsigned char>(*p)) && *p != '-')
            ++p;
        if (!*p)
        {
            m_cursor = p;
            return 0;
        }
        const bool negative = *p == '-';
        p += negative;
        uint32_t value = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            value = value * 10u + static_cast<uint32_t>(*p - '0');
        m_cursor = PastNextBlank(p);
        return static_cast<int>(negative ? 0u - value : value);
    }
    long long ReadFloatMilli()
    {
        char* p = m_cursor;
        while (*p && !IsNumberStart(*p))
            ++p;
        if (!*p)
        {
            m_cursor = p;
            return 0;
        }
        double value = 0.0;
        auto result = std::from_chars(p, p + std::strlen(p), value);
        if (result.ec != std::errc() || !std::isfinite(value))
        {
            m_cursor = PastNextBlank(p + 1);
            return 0;
        }
        m_cursor = PastNextBlank(const_cast<char*>(result.ptr));
        return static_cast<long long>(value * 1000.0);
    }
    int Type() const { return m_type; }
    const char* Line() const { return m_line; }
    const char* Name() const { return m_name; }

private:
    static bool IsNumberStart(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }
    static char* PastNextBlank(char* p)
    {
        while (*p && *p != ' ')
            ++p;
        return *p ? p + 1 : p;
    }
    int m_type = 0;
    char* m_cursor = m_line;
    char m_line[CIniFileReader::kBufferSize] = {};
    char m_name[CIniFileReader::kBufferSize] = {};
};

// Walks every line of the reader beside the copying walk over its stored lines, reading the same
// kinds of values from both.
void ExpectSameWalk(CIniFileReader& ini, CMixRandom& random)
{
    CCopyingWalk reference;
    int index = 0;
    for (const char* line = ini.FirstLine(); line; line = ini.NextLine(), ++index)
    {
        reference.SetLine(ini.GetLines()->GetString(index));
        ASSERT_STREQ(line, reference.Line()) << "line " << index;
        ASSERT_STREQ(ini.GetLine(), reference.Line()) << "line " << index;
        ASSERT_STREQ(ini.GetName(), reference.Name()) << "line " << index;
        ASSERT_EQ(ini.GetLineType(), reference.Type()) << "line " << index;
        for (int v = 0; v < 12; ++v)
        {
            const int type = ini.PeekValueType();
            ASSERT_EQ(type, reference.PeekValueType()) << "line " << index << " value " << v;
            if (type == CIniFileReader::VT_End)
                break;
            switch (random.Next(3))
            {
            case 0:
            {
                const char* s = ini.ReadString();
                ASSERT_EQ(s ? std::string(s) : "(null)", reference.ReadString()) << "line " << index;
                break;
            }
            case 1:
                ASSERT_EQ(ini.ReadInt(), reference.ReadInt()) << "line " << index;
                break;
            default:
                ASSERT_EQ(static_cast<long long>(ini.ReadFloat() * 1000.0), reference.ReadFloatMilli())
                    << "line " << index;
                break;
            }
        }
    }
    EXPECT_EQ(index, ini.GetLineCount());
}

} // namespace

TEST_F(IniFileMixTest, WalkingInPlaceReadsWhatACopyOfEachLineGave)
{
    CMixRandom random(20261217u);
    for (int round = 0; round < 80; ++round)
    {
        WriteNativeFile("part.inc", MixedText(random, 20, false));
        WriteNativeFile("walk.ini", MixedText(random, 60, round % 4 == 0));
        CReportCapture capture;
        CIniFileReader ini("walk.ini");
        ASSERT_TRUE(ini.IsLoaded());
        ExpectSameWalk(ini, random);
    }
}

TEST_F(IniFileMixTest, CompiledLinesLongerThanTheLineBufferAreCutAsACopyCutThem)
{
    // A compiled file is not cut by the parser: lines on each side of the buffer's size, with the
    // name alone or values beyond the cut.
    CMixRandom random(7u);
    const size_t kFits = CIniFileReader::kBufferSize - 1;
    CStringArray lines(true);
    lines.AddString("\x01Section");
    for (size_t length : {kFits - 1, kFits, kFits + 1, kFits + 40, size_t(5000)})
    {
        std::string key = "\x02";
        key += "key";
        while (key.size() - 1 < length)
            key += random.Next(2) ? " 12" : " \"ab\"";
        key.resize(length + 1);
        lines.AddString(key.c_str());
        lines.AddString(("\x02" + std::string(length, 'n')).c_str());
        lines.AddString(("\x02" + std::string(length - 3, 'm') + " 45").c_str());
    }
    ASSERT_TRUE(lines.Storable_ReplaceFile("long.cif"));
    CIniFileReader ini("long.cif");
    ASSERT_TRUE(ini.IsLoaded());
    ASSERT_EQ(ini.GetLineCount(), 16);
    ExpectSameWalk(ini, random);
}

namespace
{

// A text of lines at the edges of reading a line in one pass: numbers ended by quotes or
// comments, define references, strings holding comment starts or left open, section names with
// blanks, slashes or no close, lines of every length up to beyond the normaliser's cut, every
// line ending, empty lines and now and then a zero that ends the text.
std::string EdgeText(CMixRandom& random, int lineCount)
{
    static const char* const kStarts[] = {
        "",
        "k",
        "key_2",
        "Key9",
        "[",
        "[Sec",
        "[a b]",
        "[a/b]",
        "[a=b]",
        "[\"q\"]",
        "#define D 5 ",
        "#define Q \"a b",
        "=",
        ",",
        "\"",
        "/",
        "//",
        " \t",
        "\xe9",
        "9",
        "-",
        "#include \"edge.inc\"",
    };
    static const char* const kPieces[] = {
        " ",   "\t",   "=",  ",",    "\"", "\"s t\"", "12", "12\"x\"",  "12\"",  "-",  ".",        "+",
        "+\"", "1.5.", "7/", "7//",  "#D", "#Q",      "#",  "#NO\"x\"", "/",     "//", "\"a//b\"", "\"a/\"",
        "]",   "[",    "w",  "\xe9", "\r", "]x",      "1e", "\"\"",     "  ,= ", "-.",
    };
    static const char* const kEnds[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n", "\n\n", " \n", "// c\r\n", ""};
    std::string text;
    for (int line = 0; line < lineCount; ++line)
    {
        const size_t lineStart = text.size();
        text += kStarts[random.Next(sizeof kStarts / sizeof kStarts[0])];
        const uint32_t pieces = random.Next(10);
        for (uint32_t i = 0; i < pieces; ++i)
            text += kPieces[random.Next(sizeof kPieces / sizeof kPieces[0])];
        if (random.Next(6) == 0)
        {
            // Up to a length around one of the limits, or any, then perhaps a last piece.
            static const uint32_t kAround[] = {890, 1990, 2 * 890};
            const uint32_t target = random.Next(4) == 0 ? random.Next(2100) : kAround[random.Next(3)] + random.Next(24);
            // Fills that make the longest lines, a blank or a quote more for each character.
            static const char* const kFills[] = {" ", "7", "x", "\t", "\"", "=", "\"\"", "+", "1 ", "-\""};
            const std::string fill = kFills[random.Next(sizeof kFills / sizeof kFills[0])];
            if (text.size() - lineStart < target)
            {
                while (text.size() - lineStart < target)
                    text += fill;
                text.resize(lineStart + target);
            }
            if (random.Next(2) == 0)
                text += kPieces[random.Next(sizeof kPieces / sizeof kPieces[0])];
        }
        text += kEnds[random.Next(sizeof kEnds / sizeof kEnds[0])];
        if (random.Next(300) == 0)
            text += '\0';
    }
    return text;
}

// What a text gives read one way: whether it loaded, its stored lines and the warnings.
std::vector<std::string> ReadEverything(const std::string& path, CIniFileReader::TTextParse how)
{
    CReportCapture capture;
    CIniFileReader ini(path.c_str(), false, how);
    std::vector<std::string> all{ini.IsLoaded() ? "loaded" : "not loaded"};
    for (int i = 0; i < ini.GetLineCount(); ++i)
        all.emplace_back(ini.GetLines()->GetString(i));
    for (const std::string& warning : capture.Warnings())
        all.push_back("warning: " + warning);
    return all;
}

// The files a round's text includes written anew, and the round's text: every third a mixed
// text with includes, the others edge cases.
std::string RoundText(CMixRandom& random, int round)
{
    WriteNativeFile("edge.inc", EdgeText(random, 10));
    WriteNativeFile("part.inc", MixedText(random, 20, false));
    return round % 3 == 0 ? MixedText(random, 1 + int(random.Next(80)), true)
                          : EdgeText(random, 1 + int(random.Next(80)));
}

// The one pass gives what the two passes give, line by line, with its lines parsed at once and
// kept as their text.
void ExpectOnePassAsTwo(const std::string& path, const std::string& what)
{
    const std::vector<std::string> twoPasses = ReadEverything(path, CIniFileReader::TP_TwoPasses);
    for (auto how : {CIniFileReader::TP_OnePass, CIniFileReader::TP_OnePassKeptAsText})
    {
        const std::vector<std::string> onePass = ReadEverything(path, how);
        for (size_t i = 0; i < onePass.size() && i < twoPasses.size(); ++i)
            ASSERT_EQ(onePass[i], twoPasses[i]) << what << ", entry " << i << ", parse " << how;
        ASSERT_EQ(onePass.size(), twoPasses.size()) << what << ", parse " << how;
    }
}

} // namespace

TEST_F(IniFileMixTest, OnePassGivesTheLinesAndWarningsOfTheTwoPasses)
{
    CMixRandom random(20261218u);
    for (int round = 0; round < 200; ++round)
    {
        const std::string text = RoundText(random, round);
        WriteNativeFile("edge.ini", text);
        ExpectOnePassAsTwo("edge.ini", "round " + std::to_string(round));
        // The same text cut at an odd size, ending without its line end or in the middle of a string.
        WriteNativeFile("edge.ini", text.substr(0, random.Next(uint32_t(text.size()) + 1)));
        ExpectOnePassAsTwo("edge.ini", "round " + std::to_string(round) + " cut");
    }
}

TEST_F(IniFileMixTest, OnePassGivesTheLinesOfTheTwoPassesOnTheDemoFiles)
{
    int files = 0;
    TestSupport::ForEachDemoIniFile(
        [&](const std::string& path)
        {
            ExpectOnePassAsTwo(path, path);
            ++files;
        });
    EXPECT_GT(files, 50);
}

namespace
{

// Key lines of runs of numbers at the edges of taking a run of digits and blanks at once: numbers
// of every length after one blank or more, ended by blanks, the line's end, signs, points, quotes,
// words, separators or comments, across the 16 characters looked at together and up to beyond
// the one pass's limit.
std::string NumberRunText(CMixRandom& random, int lineCount)
{
    static const char* const kAfter[] = {"",  " ", "  ", "\t", "=", ",", "\"s\"", "//c", "/",  "a",
                                         ".", "-", "+",  "#",  "[", "]", "\xe9",  "1.",  ".5", "-3"};
    static const char* const kEnds[] = {"\n", "\r\n", "\r", "", " \n", "\t\r\n", "// c\n"};
    std::string text;
    for (int line = 0; line < lineCount; ++line)
    {
        const size_t lineStart = text.size();
        text += random.Next(2) ? "key" : "k" + std::string(random.Next(20), 'n');
        // Now and then filled up to just before the limit, so that a run crosses it.
        const uint32_t fill = random.Next(5) == 0 ? 860 + random.Next(50) : 0;
        while (text.size() - lineStart < fill)
            text += random.Next(3) ? " 7" : " 123";
        const uint32_t numbers = random.Next(12);
        for (uint32_t i = 0; i < numbers; ++i)
        {
            text += random.Next(5) ? " " : "  ";
            text += std::to_string(random.Next(random.Next(2) ? 100 : 4000000000u));
            if (random.Next(4) == 0)
                text += kAfter[random.Next(sizeof kAfter / sizeof kAfter[0])];
        }
        text += kEnds[random.Next(sizeof kEnds / sizeof kEnds[0])];
    }
    return text;
}

} // namespace

TEST_F(IniFileMixTest, OnePassGivesTheLinesOfTheTwoPassesOnRunsOfNumbers)
{
    CMixRandom random(20261219u);
    for (int round = 0; round < 300; ++round)
    {
        const std::string text = NumberRunText(random, 1 + int(random.Next(40)));
        WriteNativeFile("runs.ini", text);
        ExpectOnePassAsTwo("runs.ini", "round " + std::to_string(round));
        WriteNativeFile("runs.ini", text.substr(0, random.Next(uint32_t(text.size()) + 1)));
        ExpectOnePassAsTwo("runs.ini", "round " + std::to_string(round) + " cut");
    }
}

namespace
{

// Walks both readers over the same lines, reading rows of numbers from the one and the same
// values one by one from the other (PeekValueType calling each a number, then ReadInt), with
// strings, single numbers and floats read from both between the rows.
void ExpectRowsAsValues(CIniFileReader& rows, CIniFileReader& values, CMixRandom& random, const std::string& what)
{
    ASSERT_EQ(rows.GetLineCount(), values.GetLineCount()) << what;
    int index = 0;
    for (const char* line = rows.FirstLine(); line; line = rows.NextLine(), ++index)
    {
        ASSERT_NE(index == 0 ? values.FirstLine() : values.NextLine(), nullptr) << what;
        for (int step = 0; step < 12; ++step)
        {
            const int count = int(random.Next(6));
            int32_t row[6] = {};
            const int read = rows.ReadInts(row, count);
            int expected = 0;
            for (; expected < count && values.PeekValueType() == CIniFileReader::VT_Number; ++expected)
                ASSERT_EQ(row[expected], values.ReadInt()) << what << ", line " << index << ": " << line;
            ASSERT_EQ(read, expected) << what << ", line " << index << ": " << line;
            const int type = rows.PeekValueType();
            ASSERT_EQ(type, values.PeekValueType()) << what << ", line " << index << ": " << line;
            if (type == CIniFileReader::VT_End)
                break;
            switch (random.Next(3))
            {
            case 0:
            {
                const char* a = rows.ReadString();
                const char* b = values.ReadString();
                ASSERT_EQ(std::string(a ? a : "(null)"), std::string(b ? b : "(null)")) << what << ", line " << index;
                break;
            }
            case 1:
                ASSERT_EQ(rows.ReadInt(), values.ReadInt()) << what << ", line " << index;
                break;
            default:
                ASSERT_EQ(rows.ReadFloat(), values.ReadFloat()) << what << ", line " << index;
                break;
            }
        }
    }
}

} // namespace

TEST_F(IniFileMixTest, RowsOfNumbersReadAsTheirValuesOneByOne)
{
    // Parsed texts, and the compiled twin of each, whose lines may be longer than the buffer.
    CMixRandom random(20261220u);
    for (int round = 0; round < 150; ++round)
    {
        WriteNativeFile("part.inc", MixedText(random, 20, false));
        const uint32_t kind = random.Next(3);
        const std::string text = kind == 0   ? MixedText(random, 1 + int(random.Next(60)), true)
                                 : kind == 1 ? EdgeText(random, 1 + int(random.Next(60)))
                                             : NumberRunText(random, 1 + int(random.Next(60)));
        WriteNativeFile("rows.ini", text);
        {
            CReportCapture capture;
            CIniFileReader rows("rows.ini", true), values("rows.ini");
            ExpectRowsAsValues(rows, values, random, "round " + std::to_string(round));
        }
        std::filesystem::remove(GB_File_NativePath("rows.ini"));
        CReportCapture capture;
        CIniFileReader rows("rows.ini"), values("rows.ini");
        ASSERT_TRUE(rows.IsLoaded());
        ExpectRowsAsValues(rows, values, random, "round " + std::to_string(round) + " compiled");
    }
}

namespace
{
// A walk of every section and key, with counts and searches between the reads that parse lines
// kept as text while a string of the current line is held, then the lines as an array.
std::vector<std::string> WalkEverything(const std::string& path, CIniFileReader::TTextParse how)
{
    CReportCapture capture;
    CIniFileReader ini(path.c_str(), false, how);
    std::vector<std::string> all;
    for (const char* s = ini.FirstSection(); s; s = ini.NextSection())
    {
        all.push_back(std::string("[") + s + "] " + std::to_string(ini.CountKeys("key")));
        int keys = 0;
        while (const char* line = ini.NextKey())
        {
            all.push_back(std::string(line) + " <" + ini.GetName() + ">");
            size_t length = 0;
            const char* held = ini.ReadStringInPlace(length);
            const std::string before = held ? std::string(held, length) : "(none)";
            if (++keys % 3 == 0)
                all.push_back(std::to_string(ini.CountKeys(ini.GetName())) + " " +
                              std::to_string(ini.CountSections("section")));
            all.push_back(before + " " + (held ? std::string(held, length) : "(none)") + " " +
                          std::to_string(ini.ReadInt()));
        }
        ini.RewindSection();
        all.push_back(ini.FindKey("key") ? ini.GetLine() : "no key");
    }
    for (int i = 0; i < ini.GetLineCount(); ++i)
        all.emplace_back(ini.GetLines()->GetString(i));
    for (const std::string& warning : capture.Warnings())
        all.push_back("warning: " + warning);
    return all;
}

// How many of the lines of the text at path a load keeps as their text.
int KeptAsTextCount(const std::string& path)
{
    CIniFileReader ini(path.c_str(), false, CIniFileReader::TP_OnePassKeptAsText);
    int kept = 0;
    for (int i = 0; i < ini.GetLineCount(); ++i)
        kept += ini.GetKeyText(i) != nullptr;
    return kept;
}
} // namespace

TEST_F(IniFileMixTest, LinesKeptAsTextWalkAsLinesParsedAtOnce)
{
    CMixRandom random(20261219u);
    for (int round = 0; round < 200; ++round)
    {
        const std::string text = RoundText(random, round);
        WriteNativeFile("edge.ini", text.substr(0, round % 2 ? text.size() : random.Next(uint32_t(text.size()) + 1)));
        const std::vector<std::string> kept = WalkEverything("edge.ini", CIniFileReader::TP_OnePassKeptAsText);
        const std::vector<std::string> atOnce = WalkEverything("edge.ini", CIniFileReader::TP_OnePass);
        for (size_t i = 0; i < kept.size() && i < atOnce.size(); ++i)
            ASSERT_EQ(kept[i], atOnce[i]) << "round " << round << ", entry " << i;
        ASSERT_EQ(kept.size(), atOnce.size()) << "round " << round;
    }
}

namespace
{
// Key lines for a walk of their text: names of every length from 1 to 40 (across the 16 and 32
// characters a walk looks at at once) of every name character, ended by each kind of character,
// then values of every form: numbers at and beyond the limits of an int, numbers of one, two and
// three digits ended by each kind of character, control characters, runs of small numbers,
// empty and unclosed strings, words, signs, points, comments; keys with no value, lines on each
// side of the length up to which a line is kept as its text, sections between them and a last
// line with no line end.
std::string KeyTextLines(CMixRandom& random, int lineCount)
{
    static const char kNameChars[] = "abcxyzABCXYZ0189_";
    static const char* const kAfterName[] = {" ",  "  ", "\t", "=", ",", " = ", "\"",   "-",    "+",    ".",  "/",
                                             "//", "@",  "[",  "`", "{", ":",   "\xE4", "\x7F", "\r\n", "\n", ""};
    static const char* const kValues[] = {
        "0",          "1",          "-1",     "2147483647",  "-2147483648", "2147483648",  "-2147483649",
        "4294967295", "4294967296", "007",    "99999999999", "1 2 3 4 5",   "12 345 6789", "\"a b\"",
        "\"\"",       "\"unclosed", "word",   "-",           ".",           "1.5",         "+3",
        "5//c",       "// comment", "3\"x\"", "-.5",         "12ab",        "9 ",          "\"q\" 4",
        "4",          "42",         "427",    "42\r\n",      "42.5",        "4.",          "427.0",
        "42\"x\"",    "4\"x\"",     "42//c",  "4//c",        "42,7",        "4=2",         "42\t",
        "42\x01",     "\x0c",       "-42",    "-4",          "09",          "99",          "100"};
    static const char* const kSeparators[] = {" ", "  ", "\t", "=", ",", " , "};
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (int line = 0; line < lineCount; ++line)
    {
        if (random.Next(10) == 0)
            text += "[Section" + std::to_string(line) + "]\r\n";
        std::string key(1, "kKz"[random.Next(3)]);
        const uint32_t length = 1 + random.Next(40);
        while (key.size() < length)
            key += kNameChars[random.Next(sizeof kNameChars - 1)];
        key += kAfterName[random.Next(sizeof kAfterName / sizeof kAfterName[0])];
        const uint32_t values = random.Next(6);
        for (uint32_t v = 0; v < values; ++v)
        {
            if (v > 0)
                key += kSeparators[random.Next(sizeof kSeparators / sizeof kSeparators[0])];
            key += kValues[random.Next(sizeof kValues / sizeof kValues[0])];
        }
        if (random.Next(12) == 0)
        {
            // Digits up to one short of, at or one beyond the length kept as text.
            const size_t target = 898 + random.Next(4);
            key += ' ';
            if (key.size() < target)
                key += std::string(target - key.size(), '7');
        }
        text += key;
        if (line + 1 < lineCount || random.Next(2))
            text += kEnds[random.Next(3)];
    }
    return text;
}

// The values of the current key line, read by a sequence of the value calls of the random
// source, as text.
template <class TValues>
std::string ReadValues(TValues& values, CMixRandom& random)
{
    std::string read;
    for (int step = 0; step < 8; ++step)
        switch (random.Next(4))
        {
        case 0:
            read += " t" + std::to_string(values.PeekValueType());
            break;
        case 1:
            read += " i" + std::to_string(values.ReadInt());
            break;
        case 2:
        {
            int32_t row[4] = {};
            const int count = 1 + int(random.Next(4));
            const int n = values.ReadInts(row, count);
            read += " r" + std::to_string(n);
            for (int i = 0; i < n; ++i)
                read += ":" + std::to_string(row[i]);
            break;
        }
        default:
        {
            size_t length = 0;
            const char* s = values.ReadStringInPlace(length);
            read += s ? " s<" + std::string(s, length) + ">" : " s-";
            break;
        }
        }
    return read;
}
} // namespace

TEST_F(IniFileMixTest, KeyLinesReadFromTheirTextAsFromTheStoredLines)
{
    // Each key line kept as its text walked as the mission reader walks it, against the line the
    // reader stores: the same name, and the same values unless the walk says it failed.
    CMixRandom random(20261217u);
    int compared = 0, failed = 0;
    for (int round = 0; round < 150; ++round)
    {
        const std::string text = KeyTextLines(random, 1 + int(random.Next(60)));
        WriteNativeFile("keys.ini", text);
        CIniFileReader kept("keys.ini", false, CIniFileReader::TP_OnePassKeptAsText);
        CIniFileReader stored("keys.ini", false, CIniFileReader::TP_OnePass);
        ASSERT_EQ(kept.GetLineCount(), stored.GetLineCount()) << "round " << round;
        for (int line = 0; line < kept.GetLineCount(); ++line)
        {
            const char* source = kept.GetKeyText(line);
            if (!source)
                continue;
            CIniKeyText values(source);
            stored.SetKeyLine(line);
            ASSERT_EQ(std::string(values.GetName(), values.GetNameLength()), stored.GetName())
                << "round " << round << ", line " << line;
            const uint32_t seed = random.Next(1u << 30);
            CMixRandom first(seed), second(seed);
            const std::string fromText = ReadValues(values, first);
            const std::string fromLine = ReadValues(stored, second);
            if (values.Failed())
            {
                ++failed;
                continue;
            }
            ++compared;
            ASSERT_EQ(fromText, fromLine) << "round " << round << ", line " << line << ": " << stored.GetLine();
        }
    }
    EXPECT_GT(compared, 2000);
    EXPECT_GT(failed, 20); // numbers ended by a quote, points and signs without digits, numbers in strings
}

TEST_F(IniFileMixTest, KeyLinesKeptAsTextStopAtTheLastIndexOfTheArrayAsLinesParsedAtOnce)
{
    // A section and then key lines up to one short of, at and beyond the array's last index: the
    // same lines (the last ones read), the same refusal and the same end of the load.
    for (int keys : {CStringArray::kMaxIndex - 1, CStringArray::kMaxIndex, CStringArray::kMaxIndex + 1,
                     CStringArray::kMaxIndex + 2})
    {
        std::string text = "[Many]\n";
        text.reserve(size_t(keys) * 4 + 64);
        for (int i = 0; i < keys; ++i)
            text += i % 2 ? "k 1\n" : "k 22\r\n";
        text += "[After]\nlast 7\n";
        WriteNativeFile("many.ini", text);
        std::vector<std::string> seen[2];
        int i = 0;
        for (auto how : {CIniFileReader::TP_OnePassKeptAsText, CIniFileReader::TP_OnePass})
        {
            CReportCapture capture;
            CIniFileReader ini("many.ini", false, how);
            std::vector<std::string>& all = seen[i++];
            all.push_back(std::to_string(ini.GetLineCount()));
            for (int line = std::max(0, ini.GetLineCount() - 3); line < ini.GetLineCount(); ++line)
                all.push_back(std::string(ini.SetKeyLine(line)) + " " + std::to_string(ini.ReadInt()));
            for (const std::string& warning : capture.Warnings())
                all.push_back("warning: " + warning);
        }
        EXPECT_EQ(seen[0], seen[1]) << keys;
        EXPECT_EQ(seen[0].front(), std::to_string(std::min(keys + 3, CStringArray::kMaxIndex + 1))) << keys;
    }
}

TEST_F(IniFileMixTest, SectionsFoundAfterTheCurrentLineAreThoseFoundAfterTheSection)
{
    // Sections of a name (in either case) and of others, with keys, gaps and comments between,
    // walked into by a random number of keys (by NextKey or by line numbers) before the next one
    // is looked for: the same sections, lines and values either way.
    CMixRandom random(20261220u);
    static const char* const kLines[] = {"[A]",     "[a]", "[B]", "key 1",      "goal \"x\" 2",
                                         "// note", "",    "  ",  "#define Q 1"};
    for (int round = 0; round < 200; ++round)
    {
        std::string text;
        const uint32_t lines = random.Next(40);
        for (uint32_t i = 0; i < lines; ++i)
            text +=
                std::string(kLines[random.Next(sizeof kLines / sizeof kLines[0])]) + (random.Next(4) ? "\r\n" : "\n");
        WriteNativeFile("sections.ini", text);
        for (auto how : {CIniFileReader::TP_OnePassKeptAsText, CIniFileReader::TP_OnePass})
        {
            CIniFileReader after("sections.ini", false, how), plain("sections.ini", false, how);
            const char* a = after.FindSection("A");
            const char* p = plain.FindSection("A");
            for (int sections = 0;; ++sections)
            {
                ASSERT_EQ(a == nullptr, p == nullptr) << "round " << round << ", section " << sections;
                const std::string state = std::to_string(after.GetCurrentSection()) + " " +
                                          std::to_string(after.GetCurrentLine()) + " " + after.GetLine();
                ASSERT_EQ(state, std::to_string(plain.GetCurrentSection()) + " " +
                                     std::to_string(plain.GetCurrentLine()) + " " + plain.GetLine())
                    << "round " << round << ", section " << sections;
                if (!a)
                    break;
                const uint32_t steps = random.Next(5);
                const bool byLines = random.Next(2);
                for (uint32_t s = 0; s < steps; ++s)
                {
                    if (byLines)
                    {
                        const int line = after.NextKeyAfter(after.GetCurrentLine());
                        if (line < 0)
                            break;
                        after.SetKeyLine(line);
                    }
                    else if (!after.NextKey())
                        break;
                    plain.NextKey();
                    ASSERT_EQ(after.ReadInt(), plain.ReadInt()) << "round " << round;
                }
                a = after.FindNextSectionAfterLine("A");
                p = plain.FindNextSection("A");
            }
        }
    }
}

TEST_F(IniFileMixTest, WhatFollowsAKeyLineKeptAsTextEndsOrGoesOnWithTheRunAsLinesParsedAtOnce)
{
    // After a key line kept as text, each way a line can end and what can come before the next
    // line, then each kind of character the next line can start with: the lines walk as the ones
    // parsed at once, and every key line before a zero is kept as text.
    const char* const ends[] = {"\r\n",     "\n",       "\r",     "\n\r",  "\r\r\n",
                                "\r\n\r\n", "\r\n \t ", "\r\n\t", " \r\n", "\r\n\r"};
    const char starts[] = {'k', 'Z', 'a', 'z', 'A',  '@',  '[',    '`',    '{',
                           '1', '_', '#', '/', '\v', '\f', '\x80', '\xE4', '\0'};
    for (const char* end : ends)
        for (char start : starts)
        {
            std::string text = "[A]\r\nk 1";
            text += end;
            text += start;
            text += "x 2\r\nk 3 \"s\"\r\n";
            WriteNativeFile("after.ini", text);
            const std::string what = std::string("end ") + std::to_string(std::strlen(end)) + " start " +
                                     std::to_string(int(uint8_t(start)));
            CIniFileReader kept("after.ini", false, CIniFileReader::TP_OnePassKeptAsText);
            int keptKeys = 0;
            for (int i = 0; i < kept.GetLineCount(); ++i)
                keptKeys += kept.GetKeyText(i) != nullptr;
            const std::vector<std::string> fromText = WalkEverything("after.ini", CIniFileReader::TP_OnePassKeptAsText);
            EXPECT_EQ(fromText, WalkEverything("after.ini", CIniFileReader::TP_OnePass)) << what;
            const bool letter = (start >= 'a' && start <= 'z') || (start >= 'A' && start <= 'Z');
            EXPECT_EQ(keptKeys, start == 0 ? 1 : letter ? 3 : 2) << what;
        }
}

TEST_F(IniFileMixTest, KeyLinesOfEveryLengthEndWhereTheLinesParsedAtOnceEnd)
{
    // Key lines of one to 49 characters (each side of one, two and three blocks of 16), ended by
    // each line end, a "#", a zero and the text's end, with no control character, or a tab or
    // another control character at one place: the walk is that of the lines parsed at once, and
    // the lines kept as text are those that hold no "#" before their end.
    const std::string ends[] = {"\r\n", "\n", "\r", "#X\r\n", std::string("\0k 2\r\n", 6), ""};
    int compared = 0;
    for (size_t length = 1; length <= 49; ++length)
        for (size_t end = 0; end < std::size(ends); ++end)
            for (const char control : {'\0', '\t', '\x01', '\x0c'})
                for (size_t at = 1; at < (control ? length : 2); at += control ? 5 : 1)
                {
                    std::string line = "k" + std::string(length - 1, 'a');
                    if (control)
                        line[at] = control;
                    const std::string text = "[A]\r\n" + line + ends[end] + (end == 5 ? "" : "k 3\r\n");
                    WriteNativeFile("ends.ini", text);
                    const std::string what = std::to_string(length) + " " + std::to_string(end) + " " +
                                             std::to_string(int(control)) + " " + std::to_string(at);
                    ASSERT_EQ(WalkEverything("ends.ini", CIniFileReader::TP_OnePassKeptAsText),
                              WalkEverything("ends.ini", CIniFileReader::TP_OnePass))
                        << what;
                    EXPECT_EQ(KeptAsTextCount("ends.ini"), end < 3 ? 2 : 1)
                        << what; // the "#" line, or nothing after the line
                    ++compared;
                }
    EXPECT_GT(compared, 49 * 6);
}

TEST_F(IniFileMixTest, KeyLinesStartingInTheBlockOfTheLineBeforeEndWhereTheLinesParsedAtOnceEnd)
{
    // A run of two key lines: the first of 1 to 20 characters, so that the second starts at each
    // place before, at and after the end of the 16 characters the first starts, after each way of
    // ending a line and skipping to the next; the second of 1 to 33 characters, ended by a line
    // end, a "#", a tab before its end or the text's end. The walk is that of the lines parsed at
    // once, and every key line but one holding a "#" is kept as text.
    const std::string between[] = {"\r\n", "\n", "\r", "\r\n\t \r\n", std::string(17, ' ') + "\n"};
    const std::string ends[] = {"\r\n", "#X\r\n", "\t\r\n", ""};
    int compared = 0;
    for (size_t first = 1; first <= 20; ++first)
        for (const std::string& skip : between)
            for (size_t second = 1; second <= 33; ++second)
                for (size_t end = 0; end < std::size(ends); ++end)
                {
                    const std::string text = "[A]\r\nk" + std::string(first - 1, 'a') + skip + "m" +
                                             std::string(second - 1, 'b') + ends[end] + (end == 3 ? "" : "k 3\r\n");
                    WriteNativeFile("pair.ini", text);
                    const std::string what = std::to_string(first) + " " + std::to_string(skip.size()) + " " +
                                             std::to_string(second) + " " + std::to_string(end);
                    ASSERT_EQ(WalkEverything("pair.ini", CIniFileReader::TP_OnePassKeptAsText),
                              WalkEverything("pair.ini", CIniFileReader::TP_OnePass))
                        << what;
                    EXPECT_EQ(KeptAsTextCount("pair.ini"), end == 1 || end == 3 ? 2 : 3)
                        << what; // the "#" line, or no line after
                    ++compared;
                }
    EXPECT_EQ(compared, 20 * 5 * 33 * 4);
}

namespace
{
// A run of key lines of random lengths and characters, with each character that stops the
// search for a line's end (line ends, "#", zero) and those passed over (tab, other control
// characters) at random places, ended and separated in each way.
std::string RandomKeyRun(CMixRandom& random, int lineCount)
{
    static const char kChars[] = "abcdefgh    ==,,12\"\t\x01\x0c\x0b\x0e\x7f\xe4#";
    static const char* const kBetween[] = {"\r\n", "\n", "\r", "\n\r", "\r\n \t", "\r\n\r\n", " \r\n", "\r\n1"};
    std::string text = "[A]\r\n";
    for (int line = 0; line < lineCount; ++line)
    {
        text += "kKz"[random.Next(3)];
        for (uint32_t length = random.Next(40); length > 0; --length)
            text += random.Next(4000) == 0 ? '\0' : kChars[random.Next(sizeof kChars - 1)];
        text += kBetween[random.Next(std::size(kBetween))];
    }
    return text;
}
} // namespace

TEST_F(IniFileMixTest, RandomRunsOfKeyLinesKeptAsTextWalkAsLinesParsedAtOnce)
{
    const auto expectAsAtOnce = [](const std::string& text, const std::string& what)
    {
        WriteNativeFile("run.ini", text);
        ASSERT_EQ(WalkEverything("run.ini", CIniFileReader::TP_OnePassKeptAsText),
                  WalkEverything("run.ini", CIniFileReader::TP_OnePass))
            << what;
    };
    CMixRandom random(20261218u);
    for (int round = 0; round < 300; ++round)
        ASSERT_NO_FATAL_FAILURE(
            expectAsAtOnce(RandomKeyRun(random, 1 + int(random.Next(40))), "round " + std::to_string(round)));
    // The text's end at every place of one run, inside and between its lines.
    const std::string text = RandomKeyRun(random, 12);
    for (size_t size = 0; size <= text.size(); ++size)
        ASSERT_NO_FATAL_FAILURE(expectAsAtOnce(text.substr(0, size), "size " + std::to_string(size)));
}

TEST_F(IniFileMixTest, RunsOfKeyLinesKeptAsTextOnEachSideOfABatchWalkAsLinesParsedAtOnce)
{
    // The index of lines kept as text grows by a batch of entries at a time: runs of key lines one
    // short of, at and one beyond one and two batches, after lines parsed at once (a section, a
    // define, a key line with a define reference) and between them, walk as the lines parsed at once.
    for (int run : {1, 255, 256, 257, 511, 512, 513})
    {
        std::string text = "[A]\r\n";
        for (int part = 0; part < 3; ++part)
        {
            for (int i = 0; i < run; ++i)
                text += "k" + std::to_string(part) + " " + std::to_string(i) + "\r\n";
            text += part == 0 ? "#define X 5\r\n[B]\r\n" : "x #X\r\n";
        }
        WriteNativeFile("runs.ini", text);
        const std::vector<std::string> kept = WalkEverything("runs.ini", CIniFileReader::TP_OnePassKeptAsText);
        const std::vector<std::string> atOnce = WalkEverything("runs.ini", CIniFileReader::TP_OnePass);
        ASSERT_EQ(kept, atOnce) << run;
        CIniFileReader ini("runs.ini", false, CIniFileReader::TP_OnePassKeptAsText);
        ASSERT_EQ(ini.GetLineCount(), 3 * run + 4) << run;
        // The last line of each run is kept as its text, the line after it not.
        for (int part = 0; part < 3; ++part)
        {
            const int last = (part + 1) * run + part;
            EXPECT_NE(ini.GetKeyText(last), nullptr) << run << " " << part;
            EXPECT_EQ(ini.GetKeyText(last + 1), nullptr) << run << " " << part;
        }
    }
}

TEST_F(IniFileMixTest, RunsOfKeyLinesKeptAsTextAroundIncludedFilesWalkAsLinesParsedAtOnce)
{
    // The room a run of kept lines leaves in the index is taken by the lines after it, in the same
    // text and in the texts it includes: runs one short of, at and one beyond a batch before an
    // include, in the included text (after a section and around a define) and after the include,
    // walk as the lines parsed at once, with the texts of the kept lines of every file held.
    for (int run : {1, 255, 256, 257})
        for (int inner : {0, 1, 255, 256, 257})
        {
            auto keys = [](const char* name, int count)
            {
                std::string lines;
                for (int i = 0; i < count; ++i)
                    lines += std::string(name) + " " + std::to_string(i) + " \"" + name + "\"\r\n";
                return lines;
            };
            WriteNativeFile("inner.inc", "[B]\r\n" + keys("b", inner) + "#define Y 2\r\n" + keys("c", inner) +
                                             "y #Y\r\n" + keys("d", inner));
            WriteNativeFile("outer.ini",
                            "[A]\r\n" + keys("a", run) + "#include \"inner.inc\"\r\n" + keys("e", run) + "[C]\r\n");
            const std::vector<std::string> kept = WalkEverything("outer.ini", CIniFileReader::TP_OnePassKeptAsText);
            ASSERT_EQ(kept, WalkEverything("outer.ini", CIniFileReader::TP_OnePass)) << run << " " << inner;
            CIniFileReader ini("outer.ini", false, CIniFileReader::TP_OnePassKeptAsText);
            ASSERT_EQ(ini.GetLineCount(), 2 * run + 3 * inner + 4) << run << " " << inner;
            int keptLines = 0;
            for (int i = 0; i < ini.GetLineCount(); ++i)
                keptLines += ini.GetKeyText(i) != nullptr;
            EXPECT_EQ(keptLines, 2 * run + 3 * inner) << run << " " << inner;
        }
}

TEST_F(IniFileMixTest, RunsOfKeptLinesAreCountedFromEachLineAsLineByLine)
{
    // Runs of zero to nine kept lines (each side of four and eight), ended by the text's end, a
    // section, a key line that is not kept and the last line, then with each line of the run
    // parsed in turn: from every line the run counts as many lines kept as text as a look at each
    // line one by one, and gives their texts.
    const char* const endings[] = {"", "[B]\r\n", "x #X\r\n", "#define X 1\r\nx #X\r\nk 9\r\n"};
    for (int run = 0; run <= 9; ++run)
        for (const char* ending : endings)
            for (int parsed = -1; parsed < run; ++parsed)
            {
                std::string text = "[A]\r\n";
                for (int i = 0; i < run; ++i)
                    text += "k " + std::to_string(i) + "\r\n";
                WriteNativeFile("counted.ini", text + ending);
                CIniFileReader ini("counted.ini", false, CIniFileReader::TP_OnePassKeptAsText);
                if (parsed >= 0)
                    ini.SetKeyLine(1 + parsed); // no longer kept as text
                for (int line = 0; line < ini.GetLineCount(); ++line)
                {
                    int expected = 0;
                    while (line + expected < ini.GetLineCount() && ini.GetKeyText(line + expected))
                        ++expected;
                    const char* const* texts = nullptr;
                    ASSERT_EQ(ini.KeptKeyRun(line, texts), expected) << run << " " << parsed << " " << line;
                    ASSERT_EQ(texts == nullptr, expected == 0);
                    for (int i = 0; i < expected; ++i)
                        EXPECT_EQ(texts[i], ini.GetKeyText(line + i));
                }
            }
}

TEST_F(IniFileMixTest, RowsOfNumbersFromTheTextEndAsOnTheStoredLines)
{
    // Rows of one to three numbers of one to three digits, of nine and ten, and one past the
    // largest unsigned int (which wraps), the last ended by each kind of character (a line end of
    // each kind, the text's end, a blank, a separator, a quote, a slash, a comment, a point, a
    // letter, the characters next to the digits, a byte above 127, a control character), read as
    // rows one short of, as long as and one longer than the line's numbers: from the text as from
    // the stored line.
    const char* const ends[] = {"\r\n", "\r", "\n", "", " ", "\t", "=", "\"", "/", "//", ".", "x", ":", "\xB5", "\x01"};
    int compared = 0;
    for (int numbers = 1; numbers <= 3; ++numbers)
        for (const char* digits : {"7", "42", "427", "427000193", "4270001935", "4294967296"})
            for (const char* end : ends)
            {
                std::string line = "k";
                for (int i = 0; i < numbers; ++i)
                    line += std::string(" ") + digits;
                // A line before another key, whose text is kept, then the same line last.
                const bool endsLine = std::strchr("\r\n", end[0]) && end[0];
                const std::string text = line + end + (endsLine ? "" : "\r\n") + line + end;
                WriteNativeFile("row.ini", text);
                CIniFileReader kept("row.ini", false, CIniFileReader::TP_OnePassKeptAsText);
                CIniFileReader stored("row.ini", false, CIniFileReader::TP_OnePass);
                ASSERT_EQ(kept.GetLineCount(), stored.GetLineCount()) << line << end;
                for (int count = numbers - 1; count <= numbers + 1; ++count)
                    for (int l = 0; l < kept.GetLineCount(); ++l)
                    {
                        const char* source = kept.GetKeyText(l);
                        if (!source)
                            continue;
                        CIniKeyText values(source);
                        stored.SetKeyLine(l);
                        int32_t fromText[5] = {}, fromLine[5] = {};
                        const int n = values.ReadInts(fromText, count);
                        const int m = stored.ReadInts(fromLine, count);
                        // What follows the row: the next value of each.
                        const int nextType = values.PeekValueType();
                        if (values.Failed())
                            continue;
                        ++compared;
                        ASSERT_EQ(n, m) << line << end << " " << count;
                        EXPECT_TRUE(std::equal(fromText, fromText + 5, fromLine)) << line << end << " " << count;
                        EXPECT_EQ(nextType, stored.PeekValueType()) << line << end << " " << count;
                        EXPECT_EQ(n, std::min(count, numbers)) << line << end << " " << count;
                    }
            }
    EXPECT_GT(compared, 200);
}
