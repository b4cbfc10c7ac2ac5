#include "base/files/IniFile.h"

#include "base/core/Error.h"
#include "base/core/List.h"
#include "base/core/NoCase.h"
#include "base/core/Storable.h"
#include "base/core/StringArray.h"
#include "base/core/Util.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Grundbau
{
namespace
{

const char* const kIniPathAlias = "$inifilepath$";

struct SIniDefine
{
    char name[CIniFileReader::kMaxDefineName + 1];
    char value[CIniFileReader::kMaxDefineValue + 1];
};

// A line under construction, never longer than the reader's buffers.
class CLineWriter
{
public:
    explicit CLineWriter(char* buffer) : m_buffer(buffer), m_length(0) { m_buffer[0] = 0; }
    void Put(char c)
    {
        if (m_length < CIniFileReader::kBufferSize - 1)
            m_buffer[m_length++] = c;
        else
            m_full = true;
    }
    void Put(const char* text)
    {
        while (*text)
            Put(*text++);
    }
    // A run of characters, as far as the line has room for them.
    void Put(const char* text, size_t count)
    {
        const size_t room = size_t(CIniFileReader::kBufferSize - 1 - m_length);
        if (count > room)
        {
            count = room;
            m_full = true;
        }
        std::memcpy(m_buffer + m_length, text, count);
        m_length += int(count);
    }
    void Finish() { m_buffer[m_length] = 0; }
    size_t Length() const { return static_cast<size_t>(m_length); }
    bool IsFull() const { return m_full; }

private:
    char* m_buffer;
    int m_length;
    bool m_full = false;
};

// The memory a file's text is read into. One block is kept by each thread for the next file:
// a fresh block costs a page fault for every page of it each time, more than parsing the text.
// A text being parsed while the kept block is busy (an include, a reader opened by a report)
// gets a block of its own; a very large kept block is not held on to.
class CTextBlock
{
public:
    explicit CTextBlock(size_t size)
    {
        SKept& kept = Kept();
        if (!kept.busy)
        {
            if (kept.size < size)
            {
                delete[] kept.data;
                kept.data = GB_NewBytes(size);
                kept.size = kept.data ? size : 0;
            }
            kept.busy = true;
            m_kept = true;
            m_data = kept.data;
        }
        else
            m_data = GB_NewBytes(size);
    }
    ~CTextBlock()
    {
        if (!m_kept)
        {
            delete[] m_data;
            return;
        }
        SKept& kept = Kept();
        kept.busy = false;
        if (kept.size > kKeepLimit)
        {
            delete[] kept.data;
            kept.data = nullptr;
            kept.size = 0;
        }
    }
    CTextBlock(const CTextBlock&) = delete;
    CTextBlock& operator=(const CTextBlock&) = delete;
    unsigned char* Data() const { return m_data; }
    // The block handed over to its new owner, who gives it back (GiveBack) when done with it: a
    // reader keeps the texts its lines are kept in.
    unsigned char* Release()
    {
        unsigned char* data = m_data;
        if (m_kept)
        {
            SKept& kept = Kept();
            kept.data = nullptr;
            kept.size = 0;
            kept.busy = false;
            m_kept = false;
        }
        m_data = nullptr;
        return data;
    }
    // A block of the size, released before: kept for the next file of this thread when it is
    // larger than the kept one and not too large, else freed.
    static void GiveBack(unsigned char* data, size_t size)
    {
        SKept& kept = Kept();
        if (!kept.busy && size > kept.size && size <= kKeepLimit)
        {
            delete[] kept.data;
            kept.data = data;
            kept.size = size;
        }
        else
            delete[] data;
    }

private:
    static constexpr size_t kKeepLimit = 4u << 20;
    struct SKept
    {
        ~SKept() { delete[] data; }
        unsigned char* data = nullptr;
        size_t size = 0;
        bool busy = false;
    };
    static SKept& Kept()
    {
        thread_local SKept kept;
        return kept;
    }
    unsigned char* m_data = nullptr;
    bool m_kept = false;
};

// The block of lines a reader gave back, for the next reader of the same thread (for the same
// reason as the text block).
std::vector<char>& SpareLines()
{
    thread_local std::vector<char> spare;
    return spare;
}
constexpr size_t kKeepSpareLines = 4u << 20;

// The same for the index of the lines.
std::vector<const char*>& SpareIndex()
{
    thread_local std::vector<const char*> spare;
    return spare;
}
constexpr size_t kKeepSpareIndex = 1u << 20;

// What normalising makes of a character: blanks, tabs, "=" and "," are blanks outside quotes;
// a quote opens or closes a string; a slash may start a comment; a zero, a carriage return or
// a line feed ends the line; everything else stays.
enum : uint8_t
{
    kKeep = 0,
    kBlank = 1,
    kQuote = 2,
    kSlash = 3,
    kEnd = 4
};
// The same classes as a walk of a key line's text sees, without its numbers and names.
constexpr std::array<uint8_t, 256> MakeNormaliseTable()
{
    static_assert(int(kBlank) == int(IniTextKinds::CK_Blank) && int(kQuote) == int(IniTextKinds::CK_Quote) &&
                  int(kSlash) == int(IniTextKinds::CK_Slash) && int(kEnd) == int(IniTextKinds::CK_End));
    std::array<uint8_t, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        if (const uint8_t kind = IniTextKinds::kKinds[c]; kind >= kBlank && kind <= kEnd)
            table[c] = kind;
    return table;
}
constexpr std::array<uint8_t, 256> kNormalise = MakeNormaliseTable();

// What comes before a line and is skipped: blanks, tabs, carriage returns and line feeds.
constexpr std::array<bool, 256> MakeBeforeLineTable()
{
    std::array<bool, 256> table{};
    table[uint8_t(' ')] = table[uint8_t('\t')] = table[uint8_t('\r')] = table[uint8_t('\n')] = true;
    return table;
}
constexpr std::array<bool, 256> kBeforeLine = MakeBeforeLineTable();

// What a character after a key line kept as text is to the run of key lines: skipped before the
// next line (as kBeforeLine), the start of the next key line (a letter), or the run's end.
enum : uint8_t
{
    kRunEnds = 0,
    kRunSkips = 1,
    kRunGoesOn = 2
};
constexpr std::array<uint8_t, 256> MakeRunTable()
{
    std::array<uint8_t, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = kBeforeLine[c]                                     ? kRunSkips
                   : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? kRunGoesOn
                                                                      : kRunEnds;
    return table;
}
constexpr std::array<uint8_t, 256> kRunKinds = MakeRunTable();

// Normalises the text line that starts at p into line in one pass and moves p to the line's end
// (its carriage return, line feed or the text's zero); returns the normalised length.
//
// Only the first kMaxLineLength characters of a line count. The line ends at the first "//" of
// them, also inside quotes; outside quotes "=" and "," are blanks and every run of blanks becomes
// one blank, written only when something follows; inside quotes everything stays.
size_t NormaliseLine(const char*& p, char* line)
{
    const char* const start = p;
    const size_t limit = static_cast<size_t>(CIniFileReader::kMaxLineLength);
    // Whether the line ends at i: its end, its cut or a comment.
    auto endsAt = [&](size_t i)
    {
        if (i >= limit)
            return true;
        const uint8_t kind = kNormalise[uint8_t(start[i])];
        return kind == kEnd || (kind == kSlash && i + 1 < limit && start[i + 1] == '/');
    };
    size_t out = 0;
    size_t i = 0;
    while (!endsAt(i))
    {
        const char c = start[i];
        const uint8_t kind = kNormalise[uint8_t(c)];
        if (kind == kBlank)
        {
            // A run of blanks is one blank when something follows it.
            do
                ++i;
            while (i < limit && kNormalise[uint8_t(start[i])] == kBlank);
            if (!endsAt(i))
                line[out++] = ' ';
            continue;
        }
        line[out++] = c;
        ++i;
        if (kind == kQuote)
        {
            // The string up to its closing quote stays as it is.
            while (i < limit)
            {
                const char q = start[i];
                const uint8_t inside = kNormalise[uint8_t(q)];
                if (inside >= kSlash && endsAt(i))
                    break;
                line[out++] = q;
                ++i;
                if (inside == kQuote)
                    break;
            }
        }
        else
        {
            while (i < limit && kNormalise[uint8_t(start[i])] == kKeep)
                line[out++] = start[i++];
        }
    }
    line[out] = 0;
    p = start + i;
    if (i == limit || kNormalise[uint8_t(*p)] != kEnd)
        p += std::strcspn(p, "\r\n"); // the cut or commented rest of the line
    return out;
}

// The lines of a parsed text are followed by this many bytes of room, so that a walk may look at
// 16 characters at once anywhere in them.
constexpr size_t kLinePadding = 16;

// A text is read into a block with this many zeros after its end, so that the one pass may look
// at 16 characters at once anywhere up to the end.
constexpr size_t kTextPadding = 16;

#if defined(__SSE2__)
// Which of the 16 characters at p are a line end (a carriage return, a line feed or a zero) or the
// other character, as bits.
inline unsigned LineEndsOf16(const char* p, char other)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(other))));
    return static_cast<unsigned>(_mm_movemask_epi8(ends));
}
#endif

// The end of the text line from p: its carriage return, line feed or the text's zero.
inline const char* LineEnd(const char* p)
{
#if defined(__SSE2__)
    // The text's padding lies after its zero, where every walk stops.
    for (;; p += 16)
        if (const unsigned stops = LineEndsOf16(p, '\n'))
            return p + std::countr_zero(stops);
#else
    while (kNormalise[uint8_t(*p)] != kEnd)
        ++p;
    return p;
#endif
}

// Copies the inside of a string from q to out, up to its closing quote, a line end or a "//", and
// moves both on; false when it would reach limit. Out has room for 16 bytes more than it takes.
inline bool CopyQuoted(const char*& q, char*& out, const char* limit)
{
#if defined(__SSE2__)
    for (;;)
    {
        // 16 characters at a time, stored whole and counted up to the first that may end the string.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        const unsigned stops =
            LineEndsOf16(q, '"') | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
        const int count = stops ? std::countr_zero(stops) : 16;
        q += count;
        out += count;
        if (q >= limit)
            return false;
        if (stops && (*q != '/' || q[1] == '/'))
            return true;
        if (stops)
            *out++ = *q++; // a slash alone
    }
#else
    for (;;)
    {
        if (q >= limit)
            return false;
        const char inside = *q;
        const uint8_t kind = kNormalise[uint8_t(inside)];
        if (kind == kQuote || kind == kEnd || (kind == kSlash && q[1] == '/'))
            return true;
        *out++ = inside;
        ++q;
    }
#endif
}

#if defined(__SSE2__)
using IniTextKinds::NotNameCharsOf16;

// The length of the run of numbers at the blank at q that the one pass would keep as it stands,
// 0 when there is none: among the 16 characters from q, numbers of digits alone, each after one
// blank, up to a blank (the character that ends the last number, consumed with it; any blanks
// after it are skipped) or to the line's end right after a digit (where the line is complete).
// The run ends before limit.
inline size_t NumberRun(const char* q, const char* limit)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i fromZero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const unsigned digits =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero)));
    const unsigned blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    // The first character that is neither, and the first blank followed by another.
    const int other = std::countr_zero((~(digits | blanks) & 0xFFFFu) | 0x10000u);
    const int twice = std::countr_zero((blanks & (blanks >> 1)) | 0x10000u);
    int run = 0;
    if (other < 16 && other <= twice && other > 0 && (digits >> (other - 1) & 1) &&
        kNormalise[uint8_t(q[other])] == kEnd)
        run = other; // digits that end the line
    else
    {
        // Up to the last blank that still follows a digit before either.
        const int end = other < twice ? other : twice;
        const unsigned candidates = blanks & ((2u << (end < 15 ? end : 15)) - 1u) & (digits << 1);
        if (candidates)
            run = 31 - std::countl_zero(candidates);
    }
    if (run > 0 && q + run >= limit)
        return 0;
    return size_t(run);
}
#endif

// What reading a line in one pass came to.
enum class TOnePass
{
    Kept,     // a section or key line, built
    Dropped,  // a line that gives nothing
    TwoPasses // a line left to normalising and parsing
};

// The text lines read in one pass end before this many characters: what they make is at most
// twice as long and one more, so it fits the line buffer uncut (with room for copying 16
// characters at once), and normalising cuts none of them.
constexpr size_t kOnePassLimit = 900;
static_assert(2 * kOnePassLimit + 2 + kTextPadding < size_t(CIniFileReader::kBufferSize) &&
              kOnePassLimit < size_t(CIniFileReader::kMaxLineLength));

// Reads the text line at p (which starts with no blank) as normalising and then parsing it does,
// in one pass over its bytes, builds the section or key line it makes at built, and moves p to
// the line's end.
//
// Outside quotes a blank, tab, "=" or "," only parts values, as the single blank normalising
// makes of them does for the parser; a "//" ends the line, inside quotes too. Left to the two
// passes, with p where it was: a line that starts with "#" (includes, defines), a line whose end
// or comment comes only after kOnePassLimit characters, a key line with a "#" define reference
// or a number ended by a quote (the parser takes that quote with the number, so the strings it
// finds after it are not those normalising kept), and a section whose name holds anything
// normalising could change.
TOnePass ReadLineInOnePass(const char*& p, char* built, size_t& length)
{
    // Every walk stops at a line end, which the text's zero is: nothing is read beyond it.
    const char* const start = p;
    const char* const limit = start + kOnePassLimit;
    const char first = *start;
    if (first == '[')
    {
        const char* close = start + 1;
        while (close < limit && kNormalise[uint8_t(*close)] == kKeep && *close != ']')
            ++close;
        if (close >= limit || *close != ']')
            return TOnePass::TwoPasses;
        length = static_cast<size_t>(close - start);
        built[0] = CIniFileReader::LT_Section;
        std::memcpy(built + 1, start + 1, length - 1);
        built[length] = 0;
        p = LineEnd(close);
        return TOnePass::Kept;
    }
    if (!GB_IsLetter(first))
    {
        if (first == '#')
            return TOnePass::TwoPasses;
        p = LineEnd(start); // nothing else than a section, a key or a "#" line is kept
        return TOnePass::Dropped;
    }
    char* out = built;
    *out++ = CIniFileReader::LT_Key;
    const char* q = start;
#if defined(__SSE2__)
    // 16 characters at a time, stored whole and counted up to the first that is not a name's; a
    // name that reaches limit leaves the line to the two passes below.
    for (;;)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        const unsigned others = NotNameCharsOf16(bytes);
        const int count = others ? std::countr_zero(others) : 16;
        q += count;
        out += count;
        if (others || q >= limit)
            break;
    }
#else
    while (q < limit && GB_IsNameChar(*q))
        *out++ = *q++;
#endif
    bool comment = false; // the line ends at a "//" at q
    for (;;)
    {
        if (q >= limit)
            return TOnePass::TwoPasses;
        const char c = *q;
        const uint8_t kind = kNormalise[uint8_t(c)];
        if (kind == kEnd)
            break;
        if (kind == kBlank)
        {
#if defined(__SSE2__)
            // A run of numbers of digits, each after one blank, is kept as it stands.
            if (c == ' ' && GB_IsDigit(q[1]))
                if (const size_t run = NumberRun(q, limit))
                {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
                    out += run;
                    q += run;
                    continue;
                }
#endif
            ++q;
            continue;
        }
        if (kind == kSlash)
        {
            if (q[1] == '/')
            {
                comment = true;
                break;
            }
            ++q; // a word's character, dropped
            continue;
        }
        if (kind == kQuote)
        {
            // The string up to its closing quote, or closed where the line ends.
            *out++ = ' ';
            *out++ = '"';
            ++q;
            if (!CopyQuoted(q, out, limit))
                return TOnePass::TwoPasses;
            *out++ = '"';
            if (*q == '"')
            {
                ++q;
                continue;
            }
            comment = *q == '/';
            break;
        }
        if (c == '#')
            return TOnePass::TwoPasses;
        if (c == '+' || CIniFileReader::IsNumberStart(c))
        {
            *out++ = ' ';
            *out++ = c;
            ++q;
            while (q < limit && (GB_IsDigit(*q) || *q == '.'))
                *out++ = *q++;
            if (q >= limit)
                return TOnePass::TwoPasses;
            // The character that ends a number is consumed, unless it ends the line.
            const uint8_t endKind = kNormalise[uint8_t(*q)];
            if (endKind == kEnd)
                break;
            if (endKind == kQuote)
                return TOnePass::TwoPasses;
            if (endKind == kSlash && q[1] == '/')
            {
                comment = true;
                break;
            }
            ++q;
            continue;
        }
        ++q; // an unquoted word is dropped
    }
    *out = 0;
    length = static_cast<size_t>(out - built);
    p = comment ? LineEnd(q) : q;
    return TOnePass::Kept;
}

// The end of the name characters from p.
inline const char* NameEnd(const char* p)
{
    while (GB_IsNameChar(*p))
        ++p;
    return p;
}

// The line array's own refusal of a line beyond its last index, with its own warning.
[[gnu::noinline]] void RefuseLine(int index, const char* text)
{
    CStringArray probe(true);
    probe.InsertString(index, text);
}

} // namespace

// One load: the define list shared by a file and everything it includes, and the budget of
// included files.
struct CIniFileReader::SParse
{
    CTypedList<SIniDefine> defines{true};
    int includedFiles = 0;
    bool full = false;    // the line array cannot take more lines
    bool onePass = true;  // lines read in one pass where it covers them
    bool keepText = true; // key lines the one pass surely covers kept as their text
};

namespace
{
// The lines kept as their text take at most this many bytes parsed, with the lines parsed, so
// that every line stays within the limit of the string array's text however they are parsed (a
// line parsed takes at most twice its length and three more, with its zero).
constexpr size_t kKeptTextLimit = size_t(0x7FFFFFFF) - 10001 - 4 * size_t(CIniFileReader::kBufferSize);
size_t KeptBound(size_t length) { return 2 * length + 4; }

// The same for the line sources of the lines kept as text.
std::vector<const char*>& SpareSources()
{
    thread_local std::vector<const char*> spare;
    return spare;
}

// The end of the text line from p (as LineEnd), or the first "#" in it, for each line of a run.
#if defined(__SSE2__)
// Of 16 characters at a time, those below 14 (the line ends among them) and the "#" are found in
// two compares, a tab or another control character among them passed over after.
// Which of the 16 characters at p are below 14 or a "#", as bits.
inline unsigned LowOrHashOf16(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(13)), bytes);
    return unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')))));
}
// The bits of a block of 16 characters are found once for all the lines that start in it,
// instead of once for each line.
class CLineEndScan
{
public:
    explicit CLineEndScan(const char* p) : m_block(p), m_stops(LowOrHashOf16(p)) {}
    // The end or "#" from p, a p after the last one found.
    const char* From(const char* p)
    {
        if (const size_t skipped = size_t(p - m_block); skipped < 16)
            m_stops &= ~0u << skipped; // the stops before p are behind
        else
            m_stops = LowOrHashOf16(m_block = p);
        // The next block is looked at where the bits of one give no stop: most often right away.
        for (;; m_stops = LowOrHashOf16(m_block += 16))
            for (; m_stops; m_stops &= m_stops - 1)
            {
                // Each of the characters found is below 64: one bit for each that stops the search.
                constexpr uint64_t kStops = 1ull | 1ull << '\n' | 1ull << '\r' | 1ull << '#';
                const char* const stop = m_block + static_cast<unsigned>(std::countr_zero(m_stops));
                if (kStops >> uint8_t(*stop) & 1)
                    return stop;
            }
    }

private:
    const char* m_block; // the block the bits stand for
    unsigned m_stops;    // its characters below 14 or "#" not yet passed, as bits
};
#else
class CLineEndScan
{
public:
    explicit CLineEndScan(const char*) {}
    const char* From(const char* p)
    {
        while (kNormalise[uint8_t(*p)] != kEnd && *p != '#')
            ++p;
        return p;
    }
};
#endif
} // namespace

CIniFileReader::CIniFileReader(const char* path, bool saveCompiled, TTextParse textParse)
    : m_loaded(false), m_lines(nullptr), m_textUsed(0), m_keptBound(0), m_lineCount(0), m_currentLine(-1),
      m_lineType(LT_None), m_currentSection(-1), m_linesFit(false), m_cursor(m_line), m_linePtr(m_line)
{
    std::snprintf(m_path, sizeof m_path, "%.260s", path ? path : "");
    m_line[0] = m_name[0] = m_string[0] = 0;
    m_index.swap(SpareIndex());
    m_index.clear();
    m_sources.swap(SpareSources());
    m_sources.clear();

    CFile file(m_path, false);
    if (file.OpenForReading(false))
    {
        uint32_t classId = 0, version = 0;
        GB_Storable_PeekHeader(file, classId, version);
        if (classId == GB_CLASS_STRINGARRAY)
            l_LoadCompiled(file);
        else
            l_LoadText(file, saveCompiled, textParse);
    }
    else
    {
        char compiled[GB_MAX_PATH];
        std::snprintf(compiled, sizeof compiled, "%.259s", m_path);
        CFile twin;
        if (MakeCompiledName(compiled))
        {
            twin.SetPath(compiled);
            if (twin.OpenForReading(false))
                l_LoadCompiled(twin);
        }
    }
    if (m_lines)
    {
        // A compiled array: index its strings (it may have gaps).
        m_lineCount = m_lines->GetCount() == 0                           ? 0
                      : m_lines->GetUsedBound() < m_lines->GetCapacity() ? m_lines->GetUsedBound()
                                                                         : m_lines->GetCapacity();
        m_index.resize(static_cast<size_t>(m_lineCount));
        for (int i = 0; i < m_lineCount; ++i)
            m_index[static_cast<size_t>(i)] = m_lines->GetString(i);
    }
}

CIniFileReader::~CIniFileReader()
{
    delete m_lines;
    std::vector<char>& spare = SpareLines();
    if (m_text.capacity() <= kKeepSpareLines && m_text.capacity() > spare.capacity())
        spare.swap(m_text);
    std::vector<const char*>& spareIndex = SpareIndex();
    if (m_index.capacity() <= kKeepSpareIndex && m_index.capacity() > spareIndex.capacity())
        spareIndex.swap(m_index);
    std::vector<const char*>& spareSources = SpareSources();
    if (m_sources.capacity() <= kKeepSpareIndex && m_sources.capacity() > spareSources.capacity())
        spareSources.swap(m_sources);
    for (const auto& [data, size] : m_texts)
        CTextBlock::GiveBack(data, size);
}

const CStringArray* CIniFileReader::GetLines() const
{
    if (!m_lines && m_loaded)
    {
        // A parsed text: the array it stands for, filled in the order the lines were read.
        l_ParseAllKept();
        m_lines = new CStringArray(true);
        for (const char* line : m_index)
            m_lines->AddString(line);
    }
    return m_lines;
}

bool CIniFileReader::MakeCompiledName(char (&path)[GB_MAX_PATH])
{
    size_t length = std::strlen(path);
    size_t cut = length;
    for (size_t i = length; i > 0; --i)
    {
        char c = path[i - 1];
        if (c == '\\' || c == '/')
            break;
        if (c == '.')
        {
            cut = i - 1;
            break;
        }
    }
    if (cut + 4 >= static_cast<size_t>(GB_MAX_PATH))
        return false;
    std::memcpy(path + cut, ".cif", 5);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool CIniFileReader::l_LoadCompiled(CFile& file)
{
    // A compiled file may come with a map the user opened: damage is a warning, never the end.
    file.SetSoftErrors(true);
    CStorable* object = GB_Storable_LoadObject(file);
    if (!object || object->Storable_GetClassId() != GB_CLASS_STRINGARRAY)
    {
        delete object;
        GB_Warning("Grundbau::CIniFileReader::CIniFileReader\n\ncompiled file %s is damaged: %s", file.GetPath(),
                   file.DamageText().c_str());
        return false;
    }
    m_lines = static_cast<CStringArray*>(object);
    m_loaded = true;
    return true;
}

void CIniFileReader::l_LoadText(CFile& file, bool saveCompiled, TTextParse textParse)
{
    // "$inifilepath$" is the folder of the resolved file, so that includes of a file named
    // through another alias still resolve (only one alias is replaced in a path).
    std::string folder = file.GetPath();
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    std::string previous;
    int previousSlot = GB_File_FindPathAlias(kIniPathAlias);
    if (previousSlot >= 0)
        previous = GB_File_GetPathAliasReplacement(previousSlot);
    GB_File_SetPathAlias(kIniPathAlias, folder.c_str());

    m_text.swap(SpareLines()); // its bytes are room, whatever they hold
    m_textUsed = 0;
    SParse parse;
    parse.onePass = textParse != TP_TwoPasses;
    parse.keepText = textParse == TP_OnePassKeptAsText;
    file.Close();
    l_DoLoadIniFile(m_path, parse, 0);
    // The room the runs of lines kept as text left after the last line is cut off.
    m_index.resize(static_cast<size_t>(m_lineCount));
    if (m_sources.size() > m_index.size())
        m_sources.resize(m_index.size());

    if (previousSlot >= 0)
        GB_File_SetPathAlias(kIniPathAlias, previous.c_str());
    else
        GB_File_RemovePathAlias(kIniPathAlias);
    m_loaded = true;
    m_linesFit = true; // the parser cuts every line to the line buffer
    // Room for the lines kept as text, parsed in any order: the block never moves after the load,
    // so that the lines handed out stay where they are.
    l_ReserveText(m_textUsed + m_keptBound + kBufferSize + kLinePadding);

    if (saveCompiled)
    {
        char compiled[GB_MAX_PATH];
        if (GB_File_ResolvePath(m_path, compiled) && MakeCompiledName(compiled))
            const_cast<CStringArray*>(GetLines())->Storable_ReplaceFile(compiled);
    }
}

// Keeps the line built after the lines so far, within the limits of the string array it stands
// for; false when it is full. Defined before its calls and taken into them: it runs for every line.
[[gnu::always_inline]] inline bool CIniFileReader::l_KeepLine(size_t length)
{
    char* const text = m_text.data() + m_textUsed;
    if (m_lineCount > CStringArray::kMaxIndex)
    {
        RefuseLine(m_lineCount, text);
        return false;
    }
    if (static_cast<long long>(length) > 0x7FFFFFFFll - 10001 - static_cast<long long>(m_textUsed))
        return false;
    if (static_cast<size_t>(m_lineCount) < m_index.size())
        m_index[static_cast<size_t>(m_lineCount)] = text; // in the room a run of lines kept as text left
    else
        m_index.push_back(text);
    m_textUsed += length + 1;
    ++m_lineCount;
    return true;
}

// Keeps the key lines of the text from the line start p as their text as long as each may be
// kept so: a key line of no "#" (no define, no include) that ends before the one pass's limit,
// while the array has room and the bytes the lines may take stay clear of its limit. Returns
// where it stopped: p when it kept no line, else after what comes before the next line (which is
// not kept, or the text's end at textEnd). It runs through nearly every line of a mission.inc and
// is kept out of the load's loop, which it is called from once a run: taken into it, its counts
// and limits would not all stay in registers (measured).
[[gnu::noinline]] const char* CIniFileReader::l_KeepKeyLines(const char* p, const char* textEnd)
{
    if (!GB_IsLetter(*p))
        return p;
    int lineCount = m_lineCount;
    size_t keptBound = m_keptBound;
    const size_t textUsed = m_textUsed;
    // The limits of the array are looked at for each line only where the rest of the text could
    // reach them: each line kept takes at least one of its characters, and at most six bytes for
    // each of them.
    const size_t rest = size_t(textEnd - p);
    const bool nearLimits =
        size_t(lineCount) + rest > size_t(CStringArray::kMaxIndex) || textUsed + keptBound + 6 * rest > kKeptTextLimit;
    // The index and the sources grow by a batch of entries at a time, written where they stand;
    // the room left after the lines is taken by the lines after them, and cut off after the load.
    // The sources stand beside the index (the lines parsed at once grow only the index).
    constexpr size_t kBatch = 256;
    size_t used = static_cast<size_t>(lineCount), room = m_index.size();
    if (m_sources.size() < room)
        m_sources.resize(room);
    const char** index = m_index.data();
    const char** sources = m_sources.data();
    CLineEndScan scan(p);
    for (;;)
    {
        const char* const end = scan.From(p);
        const size_t length = size_t(end - p);
        if (*end == '#' || length >= kOnePassLimit) [[unlikely]]
            break;
        if (nearLimits && (lineCount > CStringArray::kMaxIndex ||
                           textUsed + keptBound + KeptBound(length) > kKeptTextLimit)) [[unlikely]]
            break;
        if (used == room)
        {
            room += kBatch;
            m_index.resize(room);
            m_sources.resize(room);
            index = m_index.data();
            sources = m_sources.data();
        }
        sources[used] = p;
        index[used++] = kUnparsedKey;
        keptBound += KeptBound(length);
        ++lineCount;
        p = end;
        if (std::memcmp(p, "\r\n", 2) == 0) // how most lines end: the zero after the text ends the look
            p += 2;
        // What comes before the next line is skipped; a letter starts the next key line.
        uint8_t next;
        while ((next = kRunKinds[uint8_t(*p)]) == kRunSkips)
            ++p;
        if (next != kRunGoesOn)
            break;
    }
    m_lineCount = lineCount;
    m_keptBound = keptBound;
    return p;
}

void CIniFileReader::l_DoLoadIniFile(const char* path, SParse& parse, int depth)
{
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
    {
        GB_Warning("Grundbau::CIniFileReader::l_DoLoadIniFile\n\n#include file could not be opened - <%s>",
                   file.GetPath());
        return;
    }
    const uint32_t size = file.Size();
    CTextBlock block(static_cast<size_t>(size) + 1 + kTextPadding);
    unsigned char* text = block.Data();
    if (!text)
        return;
    if (size > 0)
        file.Read(text, static_cast<int>(size)); // a failed read leaves zeros: an empty text
    std::memset(text + size, 0, 1 + kTextPadding);
    file.Close();
    // The lines are never much longer than the text: room for them at once, growing as a whole.
    if (!parse.keepText)
        l_ReserveText(m_textUsed + size + size / 8);

    // Lines kept as text from this text (each adds to the bound) need the text kept; lines kept
    // so that were parsed since (near the limits, all of them) need it no more.
    const size_t keptBefore = m_keptBound;
    char line[kBufferSize];
    const char* p = reinterpret_cast<const char*>(text);
    while (*p && !parse.full)
    {
        if (p[0] == '\r' && p[1] == '\n') // how most lines end: the zero after the text ends the look
            p += 2;
        while (kBeforeLine[uint8_t(*p)])
            ++p;
        if (!*p)
            break;
        if (parse.keepText && GB_IsLetter(*p))
        {
            // Key lines kept as their text, up to a line that is not.
            const char* const start = p;
            p = l_KeepKeyLines(p, reinterpret_cast<const char*>(text) + size);
            if (p != start)
                continue;
        }
        if (m_keptBound > 0 && m_textUsed + m_keptBound > kKeptTextLimit)
        {
            // Near the limit of the array's text the lines kept as text are parsed, so that each
            // line is held to the limit with the bytes the lines before it take.
            l_ParseAllKept();
            parse.keepText = false;
        }
        if (parse.onePass)
        {
            l_ReserveText(m_textUsed + kBufferSize);
            size_t length = 0;
            const TOnePass read = ReadLineInOnePass(p, m_text.data() + m_textUsed, length);
            if (read == TOnePass::Kept && !l_KeepLine(length))
                parse.full = true;
            if (read != TOnePass::TwoPasses)
                continue;
        }
        const size_t out = NormaliseLine(p, line);
        if (line[0])
            l_ParseTextLine(line, out, parse, depth, file.GetPath());
    }
    if (m_keptBound > keptBefore)
        m_texts.emplace_back(block.Release(), static_cast<size_t>(size) + 1 + kTextPadding);
}

// Parses the key line kept as its text, after the lines parsed so far (the block has room for it
// after the load), and stores it in its place.
const char* CIniFileReader::l_ParseKept(int index) const
{
    const char* p = m_sources[static_cast<size_t>(index)];
    const_cast<CIniFileReader*>(this)->l_ReserveText(m_textUsed + kBufferSize + kLinePadding);
    char* const built = m_text.data() + m_textUsed;
    size_t length = 0;
    if (ReadLineInOnePass(p, built, length) != TOnePass::Kept)
    {
        // A number ended by a quote: the line normalised and parsed (it holds no define).
        char line[kBufferSize];
        const size_t out = NormaliseLine(p, line);
        length = l_BuildKeyLine(line, out, nullptr, m_path, built);
    }
    m_index[static_cast<size_t>(index)] = built;
    m_textUsed += length + 1;
    return built;
}

void CIniFileReader::l_ParseAllKept() const
{
    for (int i = 0; i < m_lineCount; ++i)
        if (m_index[static_cast<size_t>(i)] == kUnparsedKey)
            l_ParseKept(i);
    const_cast<CIniFileReader*>(this)->m_keptBound = 0;
}

void CIniFileReader::l_ParseTextLine(char* line, size_t length, SParse& parse, int depth, const char* filePath)
{
    const char* method = "Grundbau::CIniFileReader::l_DoLoadIniFile";
    if (line[0] == '#')
    {
        if (std::strncmp(line + 1, "include", 7) == 0)
        {
            char* open = std::strchr(line, '"');
            char* close = open ? std::strchr(open + 1, '"') : nullptr;
            if (!close)
                return;
            *close = 0;
            if (depth + 1 > kMaxIncludeDepth || parse.includedFiles >= kMaxIncludedFiles)
            {
                GB_Warning("%s\n\n#include nested too deep or too often - <%s> in file <%s>", method, open + 1,
                           filePath);
                return;
            }
            ++parse.includedFiles;
            l_DoLoadIniFile(open + 1, parse, depth + 1);
        }
        else if (std::strncmp(line + 1, "define", 6) == 0)
        {
            const char* p = line + 7;
            if (*p == ' ')
                ++p;
            if (!GB_IsNameChar(*p))
                return;
            SIniDefine* define = new SIniDefine;
            int n = 0;
            for (; *p && *p != ' '; ++p)
                if (n < kMaxDefineName)
                    define->name[n++] = *p;
            define->name[n] = 0;
            n = 0;
            if (*p == ' ')
            {
                ++p;
                bool inQuotes = false;
                for (; *p && (inQuotes || *p != ' '); ++p)
                {
                    if (*p == '"')
                        inQuotes = !inQuotes;
                    if (n < kMaxDefineValue)
                        define->value[n++] = *p;
                }
                // A value that ends inside a string is closed, also when it had to be cut.
                inQuotes = false;
                for (int i = 0; i < n; ++i)
                    if (define->value[i] == '"')
                        inQuotes = !inQuotes;
                if (inQuotes)
                {
                    if (n == kMaxDefineValue)
                        --n;
                    define->value[n++] = '"';
                }
            }
            define->value[n] = 0;
            parse.defines.AddTail(define);
        }
        return;
    }
    // The line is built where it is stored, after the lines so far, and kept if it is complete.
    l_ReserveText(m_textUsed + kBufferSize);
    char* const built = m_text.data() + m_textUsed;
    size_t builtLength = 0;
    if (line[0] == '[')
    {
        char* close = static_cast<char*>(std::memchr(line + 1, ']', length - 1));
        if (!close)
            return;
        *close = 0;
        // The line is at most the longest text line, so the name always fits.
        built[0] = LT_Section;
        builtLength = static_cast<size_t>(close - line);
        std::memcpy(built + 1, line + 1, builtLength - 1);
        built[builtLength] = 0;
    }
    else if (GB_IsLetter(line[0]))
        builtLength = l_BuildKeyLine(line, length, &parse, filePath, built);
    else
        return;
    if (!l_KeepLine(builtLength))
        parse.full = true;
}

// Builds the key line of the normalised text line at built; returns its length. A define
// reference is looked up in the defines of the parse (none without one).
size_t CIniFileReader::l_BuildKeyLine(char* line, size_t length, const SParse* parse, const char* filePath,
                                      char* built) const
{
    const char* method = "Grundbau::CIniFileReader::l_DoLoadIniFile";
    CLineWriter out(built);
    out.Put(static_cast<char>(LT_Key));
    // The line holds no zero before its end.
    char* const lineEnd = line + length;
    char* p = line;
    char* const nameEnd = line + (NameEnd(line) - line);
    out.Put(p, static_cast<size_t>(nameEnd - p));
    p = nameEnd;
    while (p < lineEnd)
    {
        char c = *p;
        if (c == ' ')
            ++p;
        else if (c == '"')
        {
            out.Put(' ');
            out.Put('"');
            char* text = p + 1;
            char* close = static_cast<char*>(std::memchr(text, '"', static_cast<size_t>(lineEnd - text)));
            char* end = close ? close : lineEnd;
            out.Put(text, static_cast<size_t>(end - text));
            out.Put('"'); // an unterminated string is closed at the end of the line
            p = close ? close + 1 : end;
        }
        else if (c == '+' || IsNumberStart(c))
        {
            out.Put(' ');
            char* end = p + 1;
            while (GB_IsDigit(*end) || *end == '.')
                ++end;
            out.Put(p, static_cast<size_t>(end - p));
            p = *end ? end + 1 : end; // the character that ends a number is consumed
        }
        else if (c == '#')
        {
            // The name is ended by a zero in place of its blank while it is looked up.
            const char* reference = ++p;
            while (*p && *p != ' ')
                ++p;
            const char after = *p;
            *p = 0;
            const SIniDefine* found = nullptr;
            if (parse)
            {
                CListIterator it(parse->defines);
                for (void* e = it.First(); e && !found; e = it.Next())
                {
                    const SIniDefine* d = static_cast<const SIniDefine*>(e);
                    if (d->value[0] && GB_EqualNoCase(d->name, reference))
                        found = d;
                }
            }
            if (found)
            {
                out.Put(' ');
                out.Put(found->value);
            }
            else
                GB_Warning("%s\n\n#define could not be solved - <%s> in file <%s>", method, reference, filePath);
            *p = after;
            if (after)
                ++p;
        }
        else
            ++p; // an unquoted word is dropped
    }
    out.Finish();
    if (out.IsFull())
        GB_Warning("%s\n\nline longer than %d characters after #define expansion, cut - in file <%s>", method,
                   kBufferSize - 2, filePath);
    return out.Length();
}

// Room for at least wanted bytes of lines, growing as a whole; the index of the lines read so far
// follows them into a larger block.
void CIniFileReader::l_GrowText(size_t wanted)
{
    std::vector<char> grown(wanted > 2 * m_text.size() ? wanted : 2 * m_text.size());
    if (m_textUsed > 0) // a block never used may be none
        std::memcpy(grown.data(), m_text.data(), m_textUsed);
    for (const char*& entry : m_index)
        if (entry >= m_text.data() && entry < m_text.data() + m_textUsed) // not a line kept as text
            entry = grown.data() + (entry - m_text.data());
    m_text.swap(grown);
}

// ---------------------------------------------------------------------------------------------
// Walking

int CIniFileReader::l_TypeOf(int index) const
{
    const char* s = m_index[static_cast<size_t>(index)]; // a line kept as text is a key line
    return s ? static_cast<int>(static_cast<unsigned char>(s[0])) : static_cast<int>(LT_None);
}

bool CIniFileReader::l_NameIs(int index, const char* name) const
{
    const char* s = l_Text(index);
    if (!s || !s[0] || !name)
        return false;
    size_t length = std::strlen(name);
    // The same bytes first, as names are mostly spelled: they are equal ignoring case too.
    return (std::strncmp(s + 1, name, length) == 0 || GB_EqualNoCaseN(s + 1, name, length)) &&
           (s[1 + length] == ' ' || s[1 + length] == 0);
}

// Taken into its calls: every step of a walk sets a line.
[[gnu::always_inline]] inline const char* CIniFileReader::l_SetLine(int index)
{
    const char* s = l_Text(index);
    if (!s)
        s = "";
    m_lineType = static_cast<unsigned char>(s[0]);
    const char* text = s[0] ? s + 1 : s;
    m_currentLine = index;
    size_t nameLength = 0;
#if defined(__SSE2__)
    // The lines of a parsed text's own block are followed by room enough to read 16 characters
    // anywhere in them (those of a string array, which a text saved compiled is walked in, are
    // not); the name is copied 16 characters at a time, stored whole and counted up to its end.
    if (s >= m_text.data() && s < m_text.data() + m_textUsed)
        for (;;)
        {
            if (nameLength + 16 > sizeof m_name - 1)
                break; // the rest one by one, as far as the buffer goes
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + nameLength));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_name + nameLength), bytes);
            const unsigned ends = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))));
            if (ends)
            {
                nameLength += size_t(std::countr_zero(ends));
                break;
            }
            nameLength += 16;
        }
#endif
    while (nameLength < sizeof m_name - 1 && text[nameLength] && text[nameLength] != ' ')
    {
        m_name[nameLength] = text[nameLength];
        ++nameLength;
    }
    m_name[nameLength] = 0;
    // A line that fits the line buffer is read where it is stored (the stored lines outlive the
    // walk); only its name, which ends at the line's first blank, is copied. Parsed lines always
    // fit; a longer compiled line is cut into the buffer.
    m_linePtr = text;
    if (!m_linesFit && strnlen(text, sizeof m_line) == sizeof m_line)
    {
        std::memcpy(m_line, text, sizeof m_line - 1);
        m_line[sizeof m_line - 1] = 0;
        m_linePtr = m_line;
    }
    m_cursor = m_linePtr + nameLength;
    return m_linePtr;
}

const char* CIniFileReader::SetKeyLine(int line) { return l_SetLine(line); }

const char* CIniFileReader::FirstLine()
{
    if (m_lineCount == 0)
        return nullptr;
    return l_SetLine(0);
}

const char* CIniFileReader::NextLine()
{
    if (m_currentLine + 1 >= m_lineCount)
        return nullptr;
    return l_SetLine(m_currentLine + 1);
}

const char* CIniFileReader::FirstSection()
{
    m_currentSection = -1;
    return NextSection();
}

const char* CIniFileReader::NextSection()
{
    for (int i = m_currentSection + 1; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section)
        {
            m_currentSection = i;
            l_SetLine(i);
            return m_name;
        }
    m_currentSection = 0;
    return nullptr;
}

const char* CIniFileReader::FindSection(const char* name)
{
    m_currentSection = -1;
    return FindNextSection(name);
}

const char* CIniFileReader::FindNextSection(const char* name) { return l_FindSectionFrom(m_currentSection + 1, name); }

const char* CIniFileReader::FindNextSectionAfterLine(const char* name)
{
    return l_FindSectionFrom((m_currentLine > m_currentSection ? m_currentLine : m_currentSection) + 1, name);
}

const char* CIniFileReader::l_FindSectionFrom(int line, const char* name)
{
    for (int i = line; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section && l_NameIs(i, name))
        {
            m_currentSection = i;
            l_SetLine(i);
            return m_name;
        }
    return nullptr;
}

int CIniFileReader::SectionLineFrom(int line, const char* name) const
{
    for (int i = line < 0 ? 0 : line; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section && l_NameIs(i, name))
            return i;
    return -1;
}

const char* CIniFileReader::EnterSectionLine(int line)
{
    if (line < 0 || line >= m_lineCount || l_TypeOf(line) != LT_Section)
        return nullptr;
    m_currentSection = line;
    l_SetLine(line);
    return m_name;
}

bool CIniFileReader::SelectSection(const char* name)
{
    int keep = m_currentSection;
    if (FindSection(name))
        return true;
    m_currentSection = keep;
    return false;
}

const char* CIniFileReader::RewindSection()
{
    if (m_currentSection < 0 || m_currentSection >= m_lineCount)
        return nullptr;
    l_SetLine(m_currentSection);
    return m_name;
}

int CIniFileReader::CountSections(const char* name) const
{
    int count = 0;
    for (int i = 0; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section && l_NameIs(i, name))
            ++count;
    return count;
}

const char* CIniFileReader::NextKey()
{
    for (int i = m_currentLine + 1; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section)
            return nullptr;
        if (type == LT_Key)
            return l_SetLine(i);
    }
    return nullptr;
}

bool CIniFileReader::FindKey(const char* name)
{
    for (int i = m_currentLine < 0 ? 0 : m_currentLine; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section && i != m_currentLine)
            return false;
        if (type == LT_Key && l_NameIs(i, name))
        {
            l_SetLine(i);
            return true;
        }
    }
    return false;
}

int CIniFileReader::CountKeys(const char* name) const
{
    int count = 0;
    for (int i = m_currentSection + 1; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section)
            break;
        if (type == LT_Key && l_NameIs(i, name))
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Values

const char* CIniFileReader::ReadString()
{
    size_t length = 0;
    const char* text = ReadStringInPlace(length);
    if (!text)
        return nullptr;
    // The cursor walks a line of the line buffer's size at most, so the string fits.
    std::memcpy(m_string, text, length);
    m_string[length] = 0;
    return m_string;
}

namespace
{
// Past the next blank after p, or the end of the line.
const char* PastNextBlank(const char* p)
{
    while (*p && *p != ' ')
        ++p;
    return *p ? p + 1 : p;
}
} // namespace

namespace
{
// The integer at the next digit or "-" from p, and where the cursor goes after it: past the next
// blank, or the end of the line; 0 at the end of the line when there is none.
inline int IntFrom(const char*& p)
{
    while (*p && !GB_IsDigit(*p) && *p != '-')
        ++p;
    if (!*p)
        return 0;
    bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t value = 0; // wraps like the 32-bit conversion it stands for, never overflows
    for (; GB_IsDigit(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    p = PastNextBlank(p);
    return static_cast<int>(negative ? 0u - value : value);
}
} // namespace

int CIniFileReader::ReadInt() { return IntFrom(m_cursor); }

int CIniFileReader::ReadInts(int32_t* values, int count)
{
    // PeekValueType and ReadInt for each value, with the cursor in a register.
    const char* p = m_cursor;
    int n = 0;
    for (; n < count; ++n)
    {
        while (*p == ' ')
            ++p;
        if (!GB_IsDigit(*p))
        {
            if (*p != '-' && *p != '.')
                break;
            values[n] = IntFrom(p);
            continue;
        }
        // Digits, most often followed by the blank before the next value: what IntFrom does with
        // them, without looking for the first digit.
        uint32_t value = 0;
        for (; GB_IsDigit(*p); ++p)
            value = value * 10u + static_cast<uint32_t>(*p - '0');
        values[n] = static_cast<int>(value);
        p = *p == ' ' ? p + 1 : PastNextBlank(p);
    }
    m_cursor = p;
    return n;
}

double CIniFileReader::ReadFloat()
{
    const char* p = m_cursor;
    while (*p && !IsNumberStart(*p))
        ++p;
    if (!*p)
    {
        m_cursor = p;
        return 0.0;
    }
    double value = 0.0;
    // from_chars: the C locale's number form whatever the program's locale is.
    // Only decimal numbers count: from_chars also takes "inf" and "nan", which no loader expects.
    auto result = std::from_chars(p, p + std::strlen(p), value);
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        value = 0.0;
        m_cursor = PastNextBlank(p + 1);
    }
    else
        m_cursor = PastNextBlank(result.ptr);
    return value;
}

} // namespace Grundbau
