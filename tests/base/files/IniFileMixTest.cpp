// The ini reader on generated texts that mix every awkward piece of the format (quotes with
// slashes, commas and tabs inside, every line ending, defines, includes, numbers ending in
// words, over-long lines). Everything the reader yields - the stored lines, the warnings, a walk
// with typed values and the compiled twin's bytes - is folded into one checksum fixed from a
// known-good run, so a faster parser must give exactly the same results.
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/core/StringArray.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

class CPieceRandom
{
public:
    explicit CPieceRandom(uint32_t seed) : m_state(seed) {}
    uint32_t Next(uint32_t n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }

private:
    uint32_t m_state;
};

// A text of lines made of the format's pieces in random order.
std::string MixedText(CPieceRandom& random, int lineCount, bool withIncludes)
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
    CPieceRandom random(20261215u);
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
