// Ini files and their compiled twins.
//
// CIniFileReader turns an ini text into normalised lines held in a string array: "=" and ","
// become blanks outside quotes, runs of blanks become one, "//" comments are cut, "#include"
// and "#define" are resolved. A section line is the byte 1 and the section name; a key line is
// the byte 2, the key name and, for each value, one blank and the value (quoted strings keep
// their quotes). The same array saved as a stored object is the compiled ini file (".cif"),
// which the reader loads directly when the text is absent.
//
// A reader made to keep its key lines as text (TP_OnePassKeptAsText) builds a key line from the
// text it comes from only when it is first asked for: a loader that reads a key line straight
// from its text, through CIniKeyText, never has it built at all.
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

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // TP_OnePass parses every line while loading; TP_OnePassKeptAsText keeps a key line that the
    // one pass surely covers as its text until it is first asked for, for a reader that reads
    // most of its lines straight from their text (a map's ini, through mission.inc): a reader
    // that walks its lines pays for the split and the later parse instead.
    enum TTextParse
    {
        TP_OnePass = 0,
        TP_TwoPasses = 1,
        TP_OnePassKeptAsText = 2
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
    // FindNextSection for a walk that has gone on from the current section through its lines (by
    // NextKey, or NextKeyAfter and SetKeyLine), so that no section stands before the line after
    // the current one: the search starts there.
    const char* FindNextSectionAfterLine(const char* name);
    // FindNextSection with the search starting at the line given (the line after the last that
    // the walk took), and the line of the next section of the name from line on, -1 when there
    // is none, which changes nothing.
    const char* FindNextSectionFrom(int line, const char* name) { return l_FindSectionFrom(line, name); }
    int SectionLineFrom(int line, const char* name) const;
    // Makes the section line given (one that SectionLineFrom found) the current section, as
    // FindNextSectionFrom does where its search finds it, and returns its name; null, with
    // nothing changed, for a line that is no section line.
    const char* EnterSectionLine(int line);
    bool SelectSection(const char* name);
    const char* RewindSection();
    int CountSections(const char* name) const;

    // Keys of the current section.
    const char* NextKey();
    // The same walk by line numbers, for a loader that reads key lines from their text
    // (GetKeyText) where it can: the next key line after line within the current section, as
    // NextKey steps to it, -1 when there is none; SetKeyLine makes a line current as NextKey does.
    int NextKeyAfter(int line) const
    {
        for (int i = line + 1; i < m_lineCount; ++i)
        {
            const char* s = m_index[static_cast<size_t>(i)];
            if (s == kUnparsedKey) // a key line kept as its text, told without reading its type
                return i;
            const int type = s ? static_cast<unsigned char>(s[0]) : static_cast<int>(LT_None);
            if (type == LT_Section)
                return -1;
            if (type == LT_Key)
                return i;
        }
        return -1;
    }
    const char* SetKeyLine(int line);
    // The text a key line comes from while it is kept so (it has not been asked for), else null:
    // the key name's first character. The line runs to its carriage return, line feed or zero;
    // the 16 characters from any of its characters may be read.
    const char* GetKeyText(int line) const
    {
        return m_index[static_cast<size_t>(line)] == kUnparsedKey ? m_sources[static_cast<size_t>(line)] : nullptr;
    }
    // The lines from line on that are kept as their text, one after another: how many, their texts
    // (as GetKeyText gives each) in texts. Each of them is a key line, and the next key line after
    // each but the last is the one after it.
    int KeptKeyRun(int line, const char* const*& texts) const
    {
        // Four entries at a time while four are left (runs are mostly long), then one by one.
        const char* const* const index = m_index.data();
        int end = line;
        while (end + 4 <= m_lineCount && index[end] == kUnparsedKey && index[end + 1] == kUnparsedKey &&
               index[end + 2] == kUnparsedKey && index[end + 3] == kUnparsedKey)
            end += 4;
        while (end < m_lineCount && index[end] == kUnparsedKey)
            ++end;
        texts = end > line ? m_sources.data() + line : nullptr;
        return end - line;
    }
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

    // What the index holds for a key line kept as its text (the text is in m_sources).
    static constexpr char kUnparsedKey[2] = {static_cast<char>(LT_Key), 0};

    void l_LoadText(CFile& file, bool saveCompiled, TTextParse textParse);
    bool l_LoadCompiled(CFile& file);
    void l_DoLoadIniFile(const char* path, SParse& parse, int depth);
    void l_ParseTextLine(char* line, size_t length, SParse& parse, int depth, const char* filePath);
    size_t l_BuildKeyLine(char* line, size_t length, const SParse* parse, const char* filePath, char* built) const;
    const char* l_KeepKeyLines(const char* p, const char* textEnd);
    const char* l_ParseKept(int index) const;
    void l_ParseAllKept() const;
    bool l_KeepLine(size_t length);
    void l_ReserveText(size_t wanted)
    {
        if (wanted > m_text.size())
            l_GrowText(wanted);
    }
    void l_GrowText(size_t wanted);
    // A line's stored text, the line parsed first when it is kept as its text.
    const char* l_Text(int index) const
    {
        const char* s = m_index[static_cast<size_t>(index)];
        return s == kUnparsedKey ? l_ParseKept(index) : s;
    }
    int l_TypeOf(int index) const;
    bool l_NameIs(int index, const char* name) const;
    const char* l_SetLine(int index);
    const char* l_FindSectionFrom(int line, const char* name);

    bool m_loaded;
    char m_path[263];
    // A parsed text keeps its lines in one block of its own (walked through the index) and
    // builds the string array only when asked for it: the array grows its pool by a fixed step,
    // so filling it line by line costs time in the square of the file's size.
    mutable CStringArray* m_lines;
    mutable std::vector<char> m_text;         // the parsed lines, each with its type byte and a zero, then
                                              // room for the next (all of its size is room); after the
                                              // load there is room for every line kept as its text
    mutable size_t m_textUsed;                // the bytes of m_text the parsed lines take
    mutable std::vector<const char*> m_index; // every line's text (type byte first); null for a
                                              // gap; kUnparsedKey for a key line kept as its text
                                              // (of a parsed text: filled while parsing, into m_text)
    std::vector<const char*> m_sources;       // the text of each line kept so (as far as there are any)
    size_t m_keptBound;                       // the bytes the lines kept as text take at most parsed
    std::vector<std::pair<unsigned char*, size_t>> m_texts; // the file texts lines are kept in
    int m_lineCount;                                        // of a parsed text: counted while parsing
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

// What a character is to a walk of a key line's text: as the reader's one pass over a line sees it.
namespace IniTextKinds
{
enum : uint8_t
{
    CK_Other = 0,
    CK_Blank = 1, // blank, tab, "=", ","
    CK_Quote = 2,
    CK_Slash = 3,
    CK_End = 4,    // zero, carriage return, line feed
    CK_Number = 5, // digit, "+", "-", "."
    CK_Name = 8,   // added to the kind of a letter, digit or "_"
};
constexpr std::array<uint8_t, 256> MakeKinds()
{
    std::array<uint8_t, 256> kinds{};
    kinds[uint8_t(' ')] = kinds[uint8_t('\t')] = kinds[uint8_t('=')] = kinds[uint8_t(',')] = CK_Blank;
    kinds[uint8_t('"')] = CK_Quote;
    kinds[uint8_t('/')] = CK_Slash;
    kinds[0] = kinds[uint8_t('\r')] = kinds[uint8_t('\n')] = CK_End;
    for (char c : {'+', '-', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'})
        kinds[uint8_t(c)] = CK_Number;
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            kinds[size_t(c)] = uint8_t(kinds[size_t(c)] + CK_Name);
    return kinds;
}
inline constexpr std::array<uint8_t, 256> kKinds = MakeKinds();
#if defined(__SSE2__)
// Which of the 16 characters are not a letter, digit or "_" (of kind CK_Name and more), as bits.
inline unsigned NotNameCharsOf16(__m128i bytes)
{
    const __m128i fromA = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i letters = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
    const __m128i names = _mm_or_si128(_mm_or_si128(letters, digits), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
    return ~unsigned(_mm_movemask_epi8(names)) & 0xFFFFu;
}
#endif
} // namespace IniTextKinds

// The values of a key line read from the text it comes from (CIniFileReader::GetKeyText), as the
// reader's value calls read them from the line it would store: the same numbers and strings in
// the same order, the strings where the text holds them. Where the text takes a form that the
// stored line reads otherwise than this walk can see from the text (a number ended by a quote,
// a number without digits where a number is read, a number read from a string), Failed tells,
// and what was read does not count: the caller reads the stored line instead.
class CIniKeyText
{
public:
    explicit CIniKeyText(const char* text) : m_name(text), m_p(text)
    {
#if defined(__SSE2__)
        // 16 characters at a time (any 16 from a character of the line may be read): the name
        // ends at its first other character, which the line's end is at the latest.
        for (;; m_p += 16)
            if (const unsigned others =
                    IniTextKinds::NotNameCharsOf16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p))))
            {
                m_p += std::countr_zero(others);
                break;
            }
#else
        while (IniTextKinds::kKinds[uint8_t(*m_p)] >= IniTextKinds::CK_Name)
            ++m_p;
#endif
    }
    // The same for a text whose key name the caller knows to be its first nameLength characters
    // (the character after them is no letter, digit or "_"): the name is not looked for again.
    CIniKeyText(const char* text, size_t nameLength) : m_name(text), m_p(text + nameLength) {}
    // The key name and its length.
    const char* GetName() const { return m_name; }
    size_t GetNameLength() const { return static_cast<size_t>(m_p - m_name); }
    bool Failed() const { return m_failed; }

    // The value calls are taken into their calls, so that a look and the read after it share the
    // value in registers.
    [[gnu::always_inline]] int PeekValueType()
    {
        const SValue& value = l_Next();
        if (value.kind == VK_End)
            return CIniFileReader::VT_End;
        if (value.kind == VK_String)
            return CIniFileReader::VT_String;
        return *value.start == '+' ? CIniFileReader::VT_Word : CIniFileReader::VT_Number;
    }
    // The next string on the line, whatever stands before it (null at the end of the line, where
    // the cursor stays).
    [[gnu::always_inline]] const char* ReadStringInPlace(size_t& length)
    {
        const SValue& first = l_Next();
        if (first.kind == VK_String)
        {
            length = static_cast<size_t>(first.end - first.start);
            l_Take(first.next);
            return first.start;
        }
        if (first.kind == VK_End)
            return nullptr;
        for (const char* p = first.next;;)
        {
            const SValue value = l_NextFrom(p);
            if (value.kind == VK_End)
                return nullptr;
            p = value.next;
            if (value.kind == VK_String)
            {
                length = static_cast<size_t>(value.end - value.start);
                l_Take(p);
                return value.start;
            }
        }
    }
#if defined(__SSE2__)
    // The longest string ReadShortString takes, and one more.
    static constexpr size_t kShortStringBound = 32;
    // The next value when it is a string that opens right after the one blank at the cursor and
    // is closed by its quote within kShortStringBound - 1 characters, none of them below 14 (a
    // tab, a control character), as ReadStringInPlace reads it: its inside, its length in length and its characters in
    // key, zeros after them. Null, with the walk where it was, for any other value, which ReadStringInPlace is left to.
    // For a reader of short names (keywords), which it finds by their two blocks without walking them again.
    [[gnu::always_inline]] const char* ReadShortString(size_t& length, __m128i (&key)[2])
    {
        // A blank is no line end: the character after it may be read.
        if (m_peeked || m_p[0] != ' ' || m_p[1] != '"')
            return nullptr;
        const char* const start = m_p + 2;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
        if (const unsigned stops = ShortStringStopsOf16(first))
        {
            const unsigned at = static_cast<unsigned>(std::countr_zero(stops));
            if (start[at] != '"')
                return nullptr; // a line end, a slash, which may start a comment, or a control character
            key[0] = _mm_and_si128(first, FirstOf16(at));
            key[1] = _mm_setzero_si128();
            length = at;
        }
        else
        {
            // No line end among the first 16: the 16 after them may be read.
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16));
            const unsigned later = ShortStringStopsOf16(second);
            if (!later)
                return nullptr;
            const unsigned at = static_cast<unsigned>(std::countr_zero(later));
            if (start[16 + at] != '"')
                return nullptr;
            key[0] = first;
            key[1] = _mm_and_si128(second, FirstOf16(at));
            length = 16 + at;
        }
        l_Take(start + length + 1);
        return start;
    }
#endif
    int ReadInt()
    {
        const SValue& value = l_Next();
        if (value.kind == VK_End)
            return 0;
        if (value.kind == VK_String)
        {
            m_failed = true; // the reader would look for digits inside it
            return 0;
        }
        return l_IntOf(value);
    }
    [[gnu::always_inline]] int ReadInts(int32_t* values, int count)
    {
        int n = 0;
        if (!m_peeked)
        {
            // Numbers of digits after one blank each, most often followed by the blank of the next
            // value: read as they stand. The walk below takes whatever else comes.
            const char* p = m_p;
            for (; n < count; ++n)
            {
                while (*p == ' ')
                    ++p;
                uint32_t digit = DigitOf(*p);
                if (digit > 9)
                    break;
                uint32_t number = digit; // wraps as the reader's conversion does
                while ((digit = DigitOf(*++p)) <= 9)
                    number = number * 10u + digit;
                values[n] = static_cast<int>(number);
                if (*p == ' ')
                {
                    ++p;
                    continue;
                }
                if (*p == '\r')
                    continue; // the line's end, where the next look ends the row
                while (IsDigit(*p) || *p == '.')
                    ++p;
                const uint8_t after = IniTextKinds::kKinds[uint8_t(*p)] & (IniTextKinds::CK_Name - 1);
                if (after == IniTextKinds::CK_Quote)
                    m_failed = true; // the stored line takes the quote with the number
                if (after != IniTextKinds::CK_End && !(after == IniTextKinds::CK_Slash && p[1] == '/'))
                    ++p;
            }
            m_p = p;
        }
        for (; n < count; ++n)
        {
            const SValue& value = l_Next();
            if (value.kind != VK_Number || *value.start == '+')
                break;
            values[n] = l_IntOf(value);
        }
        return n;
    }

private:
    enum TValueKind
    {
        VK_End,
        VK_String,
        VK_Number
    };
    struct SValue
    {
        TValueKind kind;
        const char* start; // a string's inside, or a number's first character
        const char* end;
        const char* next; // where the walk goes on after it
    };
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // The value of a digit, above 9 for any other character.
    static uint32_t DigitOf(char c) { return static_cast<uint32_t>(static_cast<uint8_t>(c)) - uint32_t('0'); }

    // The next value, kept until the walk goes past it (a look at the type comes before most reads).
    [[gnu::always_inline]] const SValue& l_Next()
    {
        if (!m_peeked)
        {
            m_value = l_NextFrom(m_p);
            m_peeked = true;
        }
        return m_value;
    }
    void l_Take(const char* next)
    {
        m_p = next;
        m_peeked = false;
    }
    // The value the stored line holds next from p: a word's characters are dropped, a "//" ends
    // the line, a string runs to its closing quote (or is closed where the line or a "//" ends
    // it), a number is its first character and the digits and points after it, and the character
    // that ends a number is taken with it.
    [[gnu::always_inline]] SValue l_NextFrom(const char* p)
    {
        using namespace IniTextKinds;
        while (*p == ' ') // the blank that parts most values, before the walk by kinds
            ++p;
        for (;;)
        {
            switch (kKinds[uint8_t(*p)] & (CK_Name - 1))
            {
            case CK_Blank:
            case CK_Other:
                ++p;
                continue;
            case CK_End:
                return {VK_End, p, p, p};
            case CK_Slash:
                if (p[1] == '/')
                    return {VK_End, p, p, p};
                ++p;
                continue;
            case CK_Quote:
            {
                const char* const start = p + 1;
                const char* end = StringEnd(start);
                return {VK_String, start, end, *end == '"' ? end + 1 : end};
            }
            default:
            {
                const char* end = p + 1;
                while (IsDigit(*end) || *end == '.')
                    ++end;
                const uint8_t after = kKinds[uint8_t(*end)];
                const char* next = end + 1;
                if (after == CK_End || (after == CK_Slash && end[1] == '/'))
                    next = end;
                else if (after == CK_Quote)
                    m_failed = true; // the stored line takes the quote with the number
                return {VK_Number, p, end, next};
            }
            }
        }
    }
#if defined(__SSE2__)
    // Which of the 16 characters may end a string (a quote, a slash, a line end), as bits.
    static unsigned StringStopsOf16(__m128i bytes)
    {
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))),
            _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        return static_cast<unsigned>(_mm_movemask_epi8(stops));
    }
    // The same with every character below 14 among them (a tab, a control character), in fewer
    // compares: for a walk that leaves a string holding any of them to the full one.
    static unsigned ShortStringStopsOf16(__m128i bytes)
    {
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(13)), bytes);
        const __m128i marks =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)));
    }
    // All ones in the first count of 16 bytes (count below 16), zeros after them.
    static __m128i FirstOf16(unsigned count)
    {
        alignas(16) static constexpr uint8_t kOnesThenZeros[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnesThenZeros + 16 - count));
    }
#endif
    // The end of a string's inside from p: its closing quote, the line's end or a "//".
    static const char* StringEnd(const char* p)
    {
#if defined(__SSE2__)
        for (;; p += 16)
        {
            unsigned bits = StringStopsOf16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            while (bits)
            {
                const char* stop = p + __builtin_ctz(bits);
                if (*stop != '/' || stop[1] == '/')
                    return stop;
                bits &= bits - 1; // a slash alone
            }
        }
#else
        using namespace IniTextKinds;
        for (;; ++p)
        {
            const uint8_t kind = kKinds[uint8_t(*p)];
            if (kind == CK_Quote || kind == CK_End || (kind == CK_Slash && p[1] == '/'))
                return p;
        }
#endif
    }
    // The number ReadInt reads from a number value, and the walk past it. The reader takes the
    // first "-" or digit on: a value without either before its digits (points, a "+") is read
    // from its first digit, and one without digits from what follows it, which the text does not
    // show here.
    int l_IntOf(const SValue& value)
    {
        const char* p = value.start;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        else
        {
            while (p < value.end && !IsDigit(*p))
                ++p;
            if (p == value.end)
                m_failed = true;
        }
        uint32_t number = 0; // wraps as the reader's conversion does
        for (; IsDigit(*p); ++p)
            number = number * 10u + static_cast<uint32_t>(*p - '0');
        l_Take(value.next);
        return static_cast<int>(negative ? 0u - number : number);
    }

    const char* m_name;
    const char* m_p; // where the walk for the next value starts
    bool m_failed = false;
    bool m_peeked = false; // m_value is the next value
    SValue m_value;        // read only while m_peeked
};

} // namespace Grundbau
