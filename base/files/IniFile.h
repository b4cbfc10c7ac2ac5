// Ini files and their compiled twins.
//
// CIniFileReader turns an ini text into normalised lines held in a string array: "=" and ","
// become blanks outside quotes, runs of blanks become one, "//" comments are cut, "#include"
// and "#define" are resolved. A section line is the byte 1 and the section name; a key line is
// the byte 2, the key name and, for each value, one blank and the value (quoted strings keep
// their quotes). The same array saved as a stored object is the compiled ini file (".cif"),
// which the reader loads directly when the text is absent.
//
// A loader walks the sections and keys and pulls typed values off the current key line:
//
//     CIniFileReader ini("data\\logic\\jobtypes.ini");
//     for (const char* s = ini.FirstSection(); s; s = ini.NextSection())
//         while (ini.NextKey())
//             if (ini.PeekValueType() == CIniFileReader::VT_Number)
//                 value = ini.ReadInt();
#pragma once

#include "base/files/File.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Grundbau
{

class CStringArray;

class CIniFileReader
{
public:
    static constexpr int kBufferSize = 2000;
    static constexpr int kMaxLineLength = 1998; // longer text lines are cut
    static constexpr int kMaxIncludeDepth = 16;
    static constexpr int kMaxIncludedFiles = 1000; // per load, however they nest
    static constexpr int kMaxDefineName = 99;
    static constexpr int kMaxDefineValue = 199;

    enum TLineType
    {
        LT_None = 0,
        LT_Section = 1,
        LT_Key = 2
    };
    enum TValueType
    {
        VT_End = 0,
        VT_Word = 1,
        VT_String = 2,
        VT_Number = 3
    };

    // How a text is parsed: each line in one pass over its bytes (the reader's way), or each line
    // normalised first and parsed after, the plain way that the one pass gives exactly (tests
    // hold the two to each other). The one pass leaves the lines it does not cover to the two.
    enum TTextParse
    {
        TP_OnePass = 0,
        TP_TwoPasses = 1
    };

    // Reads the text (or, when the path holds one, a compiled line array); when the text is
    // missing, its ".cif" twin. With saveCompiled a parsed text is also saved compiled beside
    // its resolved path.
    explicit CIniFileReader(const char* path, bool saveCompiled = false, TTextParse textParse = TP_OnePass);
    ~CIniFileReader();
    CIniFileReader(const CIniFileReader&) = delete;
    CIniFileReader& operator=(const CIniFileReader&) = delete;

    bool IsLoaded() const { return m_loaded; }
    const char* GetPath() const { return m_path; }
    // The lines as a string array (the form a compiled file stores); null when nothing was read.
    const CStringArray* GetLines() const;
    int GetLineCount() const { return m_lineCount; }

    // Walking lines: the line text without its type byte; null past the end.
    const char* FirstLine();
    const char* NextLine();

    // Sections (names compare ignoring case); each returns the section name, null when none.
    const char* FirstSection();
    const char* NextSection();
    const char* FindSection(const char* name);
    const char* FindNextSection(const char* name);
    bool SelectSection(const char* name);
    const char* RewindSection();
    int CountSections(const char* name) const;

    // Keys of the current section.
    const char* NextKey();
    bool FindKey(const char* name);
    int CountKeys(const char* name) const;

    // Values, from the value cursor of the current line.
    int PeekValueType()
    {
        // Here, where the loaders' calls see it: it comes before nearly every value.
        while (*m_cursor == ' ')
            ++m_cursor;
        const char c = *m_cursor;
        if (c == 0)
            return VT_End;
        if (c == '"')
            return VT_String;
        return IsNumberStart(c) ? VT_Number : VT_Word;
    }
    const char* ReadString(); // valid until the next ReadString
    // The same string where the line stores it, which is not ended by a zero: its first character,
    // and its length in length (left as it was when there is none). Valid while the reader lives.
    const char* ReadStringInPlace(size_t& length)
    {
        // Here, where the loaders' calls see it; the opening quote walked to by hand: the cursor
        // mostly stands just before it.
        const char* open = m_cursor;
        while (*open && *open != '"')
            ++open;
        const char* close = *open ? std::strchr(open + 1, '"') : nullptr;
        if (!close)
            return nullptr;
        length = static_cast<size_t>(close - open - 1);
        m_cursor = close + 1;
        return open + 1;
    }
    int ReadInt();
    // A row of numbers: reads values into values as ReadInt reads each, as long as PeekValueType
    // calls the next one a number and fewer than count are read; returns how many were read. The
    // cursor stands where the last ReadInt left it, before the value that ended the row.
    int ReadInts(int32_t* values, int count);
    double ReadFloat();

    // The state of the current line.
    int GetLineType() const { return m_lineType; }
    const char* GetName() const { return m_name; } // section or key name, in kBufferSize characters
    const char* GetLine() const { return m_linePtr; }
    int GetCurrentLine() const { return m_currentLine; }
    int GetCurrentSection() const { return m_currentSection; }

    // Replaces the extension of a path (after its last backslash) by ".cif"; false when the
    // result would not fit.
    static bool MakeCompiledName(char (&path)[GB_MAX_PATH]);

    // A digit, "-" or ".": what starts a number value.
    static bool IsNumberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

private:
    struct SParse;

    void l_LoadText(CFile& file, bool saveCompiled, TTextParse textParse);
    bool l_LoadCompiled(CFile& file);
    void l_DoLoadIniFile(const char* path, SParse& parse, int depth);
    void l_ParseTextLine(char* line, size_t length, SParse& parse, int depth, const char* filePath);
    bool l_KeepLine(size_t length);
    void l_ReserveText(size_t wanted)
    {
        if (wanted > m_text.size())
            l_GrowText(wanted);
    }
    void l_GrowText(size_t wanted);
    const char* l_Text(int index) const { return m_index[static_cast<size_t>(index)]; }
    int l_TypeOf(int index) const;
    bool l_NameIs(int index, const char* name) const;
    const char* l_SetLine(int index);

    bool m_loaded;
    char m_path[263];
    // A parsed text keeps its lines in one block of its own (walked through the index) and
    // builds the string array only when asked for it: the array grows its pool by a fixed step,
    // so filling it line by line costs time in the square of the file's size.
    mutable CStringArray* m_lines;
    std::vector<char> m_text;         // the parsed lines, each with its type byte and a zero, then
                                      // room for the next (all of its size is room)
    size_t m_textUsed;                // the bytes of m_text the kept lines take
    std::vector<const char*> m_index; // every line's text (type byte first); null for a gap
                                      // (of a parsed text: filled while parsing, into m_text)
    int m_lineCount;                  // of a parsed text: counted while parsing
    int m_currentLine;
    int m_lineType;
    int m_currentSection;
    bool m_linesFit;          // every stored line fits the line buffer (a parsed text)
    const char* m_cursor;     // into the current line
    const char* m_linePtr;    // the current line: where it is stored, or the line buffer
    char m_line[kBufferSize]; // a stored line too long for it, cut
    char m_name[kBufferSize];
    char m_string[kBufferSize];
};

} // namespace Grundbau
