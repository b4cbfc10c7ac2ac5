#include "logic/missions/MissionScriptIO.h"

#include "base/core/NoCase.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionVocabulary.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/StaticVehicleTypes.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

using Grundbau::CFile;
using Grundbau::CIniFileReader;
using Grundbau::CIniKeyText;

namespace NJ7Logic
{
namespace MissionScriptIO
{

namespace
{

// Names by their hash, ignoring ASCII case as the name lookups of the tables do (or, without
// kFoldCase, by their exact bytes); the first entry of a name wins, as a walk from the first entry
// finds it. Neither adding nor finding a name makes a string of it: a mission.inc names thousands.
template <bool kFoldCase>
class CNameTable
{
public:
    void Add(const char* name, int value)
    {
        if (!name || m_count >= kSize / 2 || Find(name, -1) != -1)
            return;
        const size_t length = std::strlen(name);
        if (length > 0xFFFF || value < 0 || value > 0x7FFF)
            return; // no table holds such a name or so many rows
        const uint32_t hash = Hash(name, length);
        uint32_t slot = SlotOf(hash);
        while (m_slots[slot].name)
            slot = (slot + 1) & kMask;
        m_slots[slot] = {name, hash, uint16_t(length), int16_t(value)};
        ++m_count;
    }
    void Clear()
    {
        m_slots.fill({});
        m_count = 0;
    }
    int Find(const char* name, int missing) const { return name ? Find(name, std::strlen(name), missing) : missing; }
    // A name of length characters that need not be followed by a zero. Taken into its calls: a
    // mission.inc looks a name up on nearly every line.
    [[gnu::always_inline]] int Find(const char* name, size_t length, int missing) const
    {
        // Only a slot of the same hash and length can hold the name.
        const uint32_t hash = Hash(name, length);
        for (uint32_t slot = SlotOf(hash); m_slots[slot].name; slot = (slot + 1) & kMask)
        {
            const SSlot& entry = m_slots[slot];
            if (entry.hash == hash && entry.length == length && Same(entry.name, name, length))
                return entry.value;
        }
        return missing;
    }

private:
    // Neither name holds a zero among its length characters. The same bytes are tried first: the
    // script spells its names as the tables do.
    static bool Same(const char* a, const char* b, size_t length)
    {
        return SameBytes(a, b, length) || (kFoldCase && Grundbau::GB_EqualNoCaseN(a, b, length));
    }
    // Whether the length characters are the same, in eight at a time where there are as many (the
    // names are short, a call costs more than comparing them), reading none beyond the length.
    static bool SameBytes(const char* a, const char* b, size_t length)
    {
        if (length < 8)
        {
            for (size_t i = 0; i < length; ++i)
                if (a[i] != b[i])
                    return false;
            return true;
        }
        size_t i = 0;
        for (; i + 8 < length; i += 8)
            if (Eight(a + i) != Eight(b + i))
                return false;
        return Eight(a + length - 8) == Eight(b + length - 8);
    }
    // Eight characters from p as one number, with kFoldCase ASCII capitals made small, all eight
    // at once.
    static uint64_t Eight(const char* p)
    {
        uint64_t x = 0;
        std::memcpy(&x, p, 8);
        return x;
    }
    static uint64_t Key(const char* p)
    {
        const uint64_t x = Eight(p);
        if (!kFoldCase)
            return x;
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        // The top bit of each byte below 128 tells whether it is at least 'A', and whether it is
        // beyond 'Z'; no sum carries into the next byte.
        const uint64_t low = x & ~kHigh;
        const uint64_t fromA = low + (0x80 - 'A') * kOnes, beyondZ = low + (0x80 - 'Z' - 1) * kOnes;
        const uint64_t capitals = fromA & ~beyondZ & ~x & kHigh;
        return x | (capitals >> 2);
    }
    // The length and the characters (with kFoldCase ignoring ASCII case): the first, middle and
    // last eight of a long name (which names of one table differ in), every character of a short
    // one, in one product, whose top bits make the slot (each of them depends on every bit below
    // it): a lookup waits for one product only. A clash only costs a comparison more.
    static uint32_t Hash(const char* name, size_t length)
    {
        uint64_t mixed = uint64_t(length);
        if (length >= 8)
        {
            mixed ^= Key(name) ^ std::rotl(Key(name + length - 8), 21);
            if (length > 16)
                mixed ^= std::rotl(Key(name + (length - 8) / 2), 43);
        }
        else
            for (size_t i = 0; i < length; ++i)
                mixed = (mixed ^ uint8_t(kFoldCase ? Grundbau::GB_AsciiLower(name[i]) : name[i])) * 0x100000001B3ull;
        return uint32_t((mixed * 0x9E3779B97F4A7C15ull) >> 32);
    }
    // The first slot a hash tries: its top bits.
    static uint32_t SlotOf(uint32_t hash) { return hash >> kSlotShift; }
    static constexpr uint32_t kSize = 256, kMask = kSize - 1, kSlotShift = 32 - 8;
    static_assert(kSize == 1u << (32 - kSlotShift));
    // Small, so that more of the slots stay in the cache while a text streams past.
    struct SSlot
    {
        const char* name = nullptr;
        uint32_t hash = 0;
        uint16_t length = 0;
        int16_t value = 0;
    };
    static_assert(sizeof(SSlot) == 16);
    std::array<SSlot, kSize> m_slots{};
    uint32_t m_count = 0;
};

using CNameHash = CNameTable<true>;

#if defined(__SSE2__)
// Names shorter than CIniKeyText::kShortStringBound by their exact bytes as two blocks of 16
// characters with zeros after the name (as CIniKeyText::ReadShortString gives them), found by a
// hash of the blocks and one compare of both: a keyword is looked up on every goal and result line.
// The first entry of a name wins.
class CShortNames
{
public:
    CShortNames() { m_slots.fill(kEmpty); }
    void Add(const char* name, int value)
    {
        const size_t length = name ? std::strlen(name) : Grundbau::CIniKeyText::kShortStringBound;
        if (length >= Grundbau::CIniKeyText::kShortStringBound || m_count >= kMaxEntries)
            return;
        alignas(16) char bytes[2 * 16] = {};
        std::memcpy(bytes, name, length);
        SEntry entry;
        entry.key[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        entry.key[1] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16));
        entry.length = uint32_t(length);
        entry.value = value;
        if (Find(entry.key, length) != -1)
            return;
        uint32_t slot = SlotOf(entry.key, length);
        while (m_slots[slot] != kEmpty)
            slot = (slot + 1) & kMask;
        m_slots[slot] = uint8_t(m_count);
        m_entries[m_count++] = entry;
    }
    // The value of the name of length characters in key (zeros after them), -1 when none.
    [[gnu::always_inline]] int Find(const __m128i (&key)[2], size_t length) const
    {
        for (uint32_t slot = SlotOf(key, length); m_slots[slot] != kEmpty; slot = (slot + 1) & kMask)
        {
            const SEntry& entry = m_entries[m_slots[slot]];
            const __m128i same =
                _mm_and_si128(_mm_cmpeq_epi8(entry.key[0], key[0]), _mm_cmpeq_epi8(entry.key[1], key[1]));
            if (_mm_movemask_epi8(same) == 0xFFFF && entry.length == length)
                return entry.value;
        }
        return -1;
    }

private:
    // The top bits of a product of the length and the two eights of the blocks folded into one
    // (the second block shifted by a few bits in each eight, so that equal eights do not cancel).
    static uint32_t SlotOf(const __m128i (&key)[2], size_t length)
    {
        const __m128i folded = _mm_xor_si128(key[0], _mm_slli_epi64(key[1], 3));
        const uint64_t a = uint64_t(_mm_cvtsi128_si64(folded));
        const uint64_t b = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
        const uint64_t mixed = a ^ std::rotl(b, 29) ^ uint64_t(length);
        return uint32_t((mixed * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }
    static constexpr uint32_t kSlotBits = 8, kSize = 1u << kSlotBits, kMask = kSize - 1;
    static constexpr int kMaxEntries = int(kSize / 2);
    static constexpr uint8_t kEmpty = 0xFF;
    static_assert(kMaxEntries < kEmpty);
    struct SEntry
    {
        __m128i key[2];
        uint32_t length;
        int value;
    };
    std::array<uint8_t, kSize> m_slots;
    std::array<SEntry, kMaxEntries> m_entries{};
    int m_count = 0;
};
#endif

// The rows of a vocabulary table by keyword: the names ignoring case, and in front of them the
// same names by their exact bytes, which the script spells them in and which hash for less (each
// is the first name of the table that equals it ignoring case, so its bytes find the row the
// names find).
class CRowIndex
{
public:
    CRowIndex(const SMissionScriptRow* table, int count)
    {
        for (int i = 0; i < count && i < kMaxRows; ++i)
            for (int a = 0; a < table[i].argCount; ++a)
                m_hasText[size_t(i)] = m_hasText[size_t(i)] || IsMissionTextArg(table[i].types[a]);
        for (int i = 0; i < count; ++i)
            m_names.Add(table[i].name, i);
        for (int i = 0; i < count; ++i)
            if (table[i].name && m_names.Find(table[i].name, -1) == i)
            {
                m_exact.Add(table[i].name, i);
#if defined(__SSE2__)
                m_short.Add(table[i].name, i);
#endif
            }
    }
    int Find(const char* name, int missing) const { return name ? Find(name, std::strlen(name), missing) : missing; }
    [[gnu::always_inline]] int Find(const char* name, size_t length, int missing) const
    {
        const int row = m_exact.Find(name, length, -1);
        return row >= 0 ? row : m_names.Find(name, length, missing);
    }
#if defined(__SSE2__)
    // The same for a name as CIniKeyText::ReadShortString gives it, whose bytes stand in key: the
    // names of the exact table that short are all in the table of short names.
    [[gnu::always_inline]] int FindShort(const char* name, size_t length, const __m128i (&key)[2], int missing) const
    {
        const int row = m_short.Find(key, length);
        return row >= 0 ? row : m_names.Find(name, length, missing);
    }
#endif
    // Whether the row has a text argument among its arguments.
    bool HasText(int row) const { return m_hasText[size_t(row)]; }

private:
    static constexpr int kMaxRows =
        kMissionActionCount > kMissionConditionCount ? kMissionActionCount : kMissionConditionCount;
    std::array<bool, kMaxRows> m_hasText{};
    CNameTable<false> m_exact;
    CNameHash m_names;
#if defined(__SSE2__)
    CShortNames m_short;
#endif
};

} // namespace

// The names of the static tables, as the lookups by name of the logic queries find them (only
// valid tribe types; nothing while a table is not loaded).
struct SNameIndexes
{
    void Build()
    {
        for (CNameHash* index : {&tribes, &jobs, &vehicles, &goods, &houses})
            index->Clear();
        for (int i = 0; g_pTribeTypes && i < kTribeTypeCount; ++i)
            if (CStaticTribeTypeDataManager::IsValidTribeType(i))
                tribes.Add(g_pTribeTypes[i].name, i);
        for (int i = 0; g_pJobTypes && i < kJobTypeCount; ++i)
            jobs.Add(g_pJobTypes[i].name, i);
        for (int i = 0; g_pVehicleTypes && i < kVehicleTypeCount; ++i)
            vehicles.Add(g_pVehicleTypes[i].name, i);
        for (int i = 0; g_pGoodTypes && i < kGoodTypeCount; ++i)
            goods.Add(g_pGoodTypes[i].name, i);
        for (int i = 0; g_pHouseTypes && i < kHouseTypeCount; ++i)
            houses.Add(g_pHouseTypes[i].name, i);
    }
    CNameHash tribes, jobs, vehicles, goods, houses;
};

namespace
{

// The indexes of the read scope that is open on this thread, if any.
thread_local const SNameIndexes* t_names = nullptr;

// The number of a name of the type, given by its length characters: through the open read scope's
// index, else the table's own lookup (which takes a name ended by a zero).
int FindNamed(int type, const char* name, size_t length)
{
    const SNameIndexes* names = t_names;
    if (names && type != MAT_DiplomacyState)
        switch (type)
        {
        case MAT_TribeType:
            return names->tribes.Find(name, length, 0);
        case MAT_JobType:
            return names->jobs.Find(name, length, 0);
        case MAT_VehicleType:
            return names->vehicles.Find(name, length, 0);
        case MAT_GoodType:
            return names->goods.Find(name, length, 0);
        case MAT_HouseType:
            return names->houses.Find(name, length, 0);
        default:
            return 0;
        }
    const std::string text(name, length);
    switch (type)
    {
    case MAT_TribeType:
        return FindTribeTypeByName(text.c_str());
    case MAT_JobType:
        return FindJobTypeByName(text.c_str());
    case MAT_VehicleType:
        return FindVehicleTypeByName(text.c_str());
    case MAT_GoodType:
        return FindGoodTypeByName(text.c_str());
    case MAT_HouseType:
        return FindHouseTypeByName(text.c_str());
    case MAT_DiplomacyState:
        return FindDiplomacyStateByName(text.c_str());
    default:
        return 0;
    }
}

[[gnu::always_inline]] inline const CRowIndex& ConditionIndex()
{
    static const CRowIndex index(MissionConditionTable, kMissionConditionCount);
    return index;
}

[[gnu::always_inline]] inline const CRowIndex& ActionIndex()
{
    static const CRowIndex index(MissionActionTable, kMissionActionCount);
    return index;
}

// The condition or action of a line: a keyword (row 0 when the table has none of that name, or
// the string is not closed), or a number that must be a row of the table.
// TValues is the reader, or the text of its current key line.
template <class TValues>
[[gnu::always_inline]] inline bool ReadRow(TValues& ini, const CRowIndex& index, int rows, int32_t& row)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<TValues, CIniKeyText>)
    {
        // The keyword as the script writes it, right after the key.
        size_t length = 0;
        __m128i key[2];
        if (const char* name = ini.ReadShortString(length, key))
        {
            row = index.FindShort(name, length, key, 0);
            return true;
        }
    }
#endif
    if (ini.PeekValueType() == CIniFileReader::VT_String)
    {
        size_t length = 0;
        const char* name = ini.ReadStringInPlace(length);
        row = name ? index.Find(name, length, 0) : 0;
        return true;
    }
    int number = ini.ReadInt();
    if (number < 0 || number >= rows)
        return false;
    row = number;
    return true;
}

// Copies at most size characters of a field that need not be terminated.
std::string Bounded(const char* text, size_t size) { return text ? std::string(text, strnlen(text, size)) : ""; }

// The name of a value of a named type, or empty when there is none the reader would turn back
// into the same value.
std::string NameOf(int type, int value)
{
    std::string name;
    int (*find)(const char*) = nullptr;
    switch (type)
    {
    case MAT_TribeType:
        name = Bounded(GetTribeTypeName(value), 32);
        find = &FindTribeTypeByName;
        break;
    case MAT_JobType:
        if (const SJobTypeData* job = GetJobTypeRecord(value))
            name = Bounded(job->name, sizeof job->name);
        find = &FindJobTypeByName;
        break;
    case MAT_VehicleType:
        if (const SVehicleTypeData* vehicle = GetVehicleTypeRecord(value))
            name = Bounded(vehicle->name, sizeof vehicle->name);
        find = &FindVehicleTypeByName;
        break;
    case MAT_GoodType:
        name = Bounded(GetGoodTypeName(value), 32);
        find = &FindGoodTypeByName;
        break;
    case MAT_HouseType:
        name = Bounded(GetHouseTypeName(value), 52);
        find = &FindHouseTypeByName;
        break;
    case MAT_DiplomacyState:
        name = Bounded(GetDiplomacyStateName(value), 16);
        find = &FindDiplomacyStateByName;
        break;
    default:
        return "";
    }
    // A name that would not survive the line (quotes, breaks, comments) or reads as another value
    // is no name.
    if (name.empty() || name.find_first_of("\"\r\n") != std::string::npos || name.find("//") != std::string::npos ||
        find(name.c_str()) != value)
        return "";
    return name;
}

// The text of a line part, built in memory and written in one piece (formatting each value
// through the file's printf costs more than the whole rest of the writer).
class CLinePart
{
public:
    void Add(const char* text) { m_text += text; }
    void AddNumber(int value)
    {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_text.append(digits, end);
    }
    // " \"text\"" with at most size characters, made safe for the reader.
    void AddQuoted(const char* text, size_t size)
    {
        m_text += " \"";
        const size_t start = m_text.size();
        m_text += Bounded(text, size);
        for (size_t i = start; i < m_text.size(); ++i)
        {
            char& c = m_text[i];
            if (c == '"')
                c = '\'';
            else if (c == '\r' || c == '\n')
                c = ' ';
            else if (c == '/' && i > start && m_text[i - 1] == '/')
                c = '\\'; // "//" would end the line, inside quotes too
        }
        m_text += '"';
    }
    void AddArgument(int type, int value, const char* text)
    {
        if (type == MAT_None)
            return;
        if (IsMissionTextArg(type))
        {
            AddQuoted(text ? text : "", SMissionResult::kTextSize - 1);
            return;
        }
        std::string name = NameOf(type, value);
        if (!name.empty())
        {
            m_text += " \"";
            m_text += name;
            m_text += '"';
        }
        else
        {
            m_text += ' ';
            AddNumber(value);
        }
    }
    // The keyword and the arguments of a row, then a comment for each mission number.
    void AddRow(const SMissionScriptRow& row, int maxArgs, const int32_t* args, const char* text)
    {
        m_text += " \"";
        m_text += row.name;
        m_text += '"';
        for (int i = 0; i < row.argCount && i < maxArgs; ++i)
            AddArgument(row.types[i], args[i], text);
        for (int i = 0; i < row.argCount && i < maxArgs; ++i)
            if (row.types[i] == MAT_MissionNumber)
            {
                m_text += " // -> MissionId_";
                AddNumber(args[i]);
            }
    }
    void WriteTo(CFile& file) const { file.Write(m_text.data(), int(m_text.size())); }

private:
    std::string m_text;
};

} // namespace

namespace
{
// The indexes of the outermost scope of the thread, kept for the next one: a fresh allocation for
// every read costs more than making them.
SNameIndexes& KeptIndexes()
{
    thread_local SNameIndexes kept;
    return kept;
}
thread_local bool t_keptInUse = false;
} // namespace

CReadScope::CReadScope() : m_names(nullptr), m_previous(t_names), m_kept(!t_keptInUse)
{
    SNameIndexes* names = m_kept ? &KeptIndexes() : new SNameIndexes;
    t_keptInUse = true;
    names->Build();
    m_names = t_names = names;
}

CReadScope::~CReadScope()
{
    t_names = m_previous;
    if (m_kept)
        t_keptInUse = false;
    else
        delete m_names;
}

int FindCondition(const char* name) { return ConditionIndex().Find(name, 0); }

int FindAction(const char* name) { return ActionIndex().Find(name, 0); }

namespace
{
template <class TValues>
[[gnu::always_inline]] inline int ReadArgumentOf(TValues& ini, int type)
{
    switch (ini.PeekValueType())
    {
    case CIniFileReader::VT_Number:
        return ini.ReadInt();
    case CIniFileReader::VT_String:
        switch (type)
        {
        case MAT_TribeType:
        case MAT_JobType:
        case MAT_VehicleType:
        case MAT_GoodType:
        case MAT_HouseType:
        case MAT_DiplomacyState:
        {
            // No name where the string is not closed.
            size_t length = 0;
            const char* name = ini.ReadStringInPlace(length);
            return name ? FindNamed(type, name, length) : 0;
        }
        default:
            return 0; // a text where a number belongs stays for the next argument
        }
    default:
        return 0;
    }
}
} // namespace

int ReadArgument(CIniFileReader& ini, int type) { return ReadArgumentOf(ini, type); }

namespace
{
// The arguments from..to - 1 of the types into args, as ReadArgument reads each: a run of numbers
// at once (a number is the argument whatever its type), then a value of another kind by its type.
template <class TValues>
[[gnu::always_inline]] inline void ReadArguments(TValues& ini, const uint8_t* types, int from, int to, int32_t* args)
{
    for (int i = from; i < to;)
    {
        i += ini.ReadInts(args + i, to - i);
        if (i == to)
            return;
        if (ini.PeekValueType() == CIniFileReader::VT_End)
        {
            // Every argument left reads as 0 at the end of the line.
            for (; i < to; ++i)
                args[i] = 0;
            return;
        }
        args[i] = ReadArgumentOf(ini, types[i]);
        ++i;
    }
}

// The text argument of a result: the next quoted value on the line, whatever stands before it;
// longer texts are cut to the field.
void ReadText(CIniFileReader& ini, SMissionResult& result)
{
    if (const char* text = ini.ReadString())
    {
        std::strncpy(result.text, text, sizeof result.text - 1);
        result.text[sizeof result.text - 1] = 0;
    }
}
// The same where the text holds the string.
[[gnu::always_inline]] inline void ReadText(CIniKeyText& ini, SMissionResult& result)
{
    size_t length = 0;
    if (const char* text = ini.ReadStringInPlace(length))
    {
        const size_t kept = length < sizeof result.text - 1 ? length : sizeof result.text - 1;
        std::memcpy(result.text, text, kept);
        std::memset(result.text + kept, 0, sizeof result.text - kept);
    }
}

template <class TValues>
[[gnu::always_inline]] inline bool ReadConditionOf(TValues& ini, SMissionGoal& goal)
{
    if (!ReadRow(ini, ConditionIndex(), kMissionConditionCount, goal.condition))
        return false;
    const SMissionScriptRow& row = MissionConditionTable[goal.condition];
    ReadArguments(ini, row.types, 0, row.argCount < SMissionGoal::kMaxArgs ? row.argCount : SMissionGoal::kMaxArgs,
                  goal.args);
    return true;
}

template <class TValues>
[[gnu::always_inline]] inline bool ReadActionOf(TValues& ini, SMissionResult& result)
{
    const CRowIndex& index = ActionIndex();
    if (!ReadRow(ini, index, kMissionActionCount, result.action))
        return false;
    const SMissionScriptRow& row = MissionActionTable[result.action];
    if (!index.HasText(result.action))
    {
        ReadArguments(ini, row.types, 0, row.argCount, result.args);
        return true;
    }
    // The arguments between the text arguments as rows.
    for (int i = 0; i < row.argCount; ++i)
    {
        int end = i;
        while (end < row.argCount && !IsMissionTextArg(row.types[end]))
            ++end;
        ReadArguments(ini, row.types, i, end, result.args);
        i = end;
        if (i < row.argCount)
            ReadText(ini, result);
    }
    return true;
}
} // namespace

bool ReadCondition(CIniFileReader& ini, SMissionGoal& goal) { return ReadConditionOf(ini, goal); }
bool ReadAction(CIniFileReader& ini, SMissionResult& result) { return ReadActionOf(ini, result); }
bool ReadCondition(CIniKeyText& text, SMissionGoal& goal) { return ReadConditionOf(text, goal); }
bool ReadAction(CIniKeyText& text, SMissionResult& result) { return ReadActionOf(text, result); }

namespace
{
// A goal or result read from its text into the next slot of its table (a line beyond a full table
// counted as extra); false, with the slot zero again, when the text fails or the line is refused.
[[gnu::always_inline]] inline bool ReadLineOf(CIniKeyText& text, SMissionGoal& goal)
{
    return ReadConditionOf(text, goal);
}
[[gnu::always_inline]] inline bool ReadLineOf(CIniKeyText& text, SMissionResult& result)
{
    return ReadActionOf(text, result);
}

template <class TLine, int N>
[[gnu::always_inline]] inline bool AppendFromText(CIniKeyText& text, TLine (&lines)[N], int32_t& count, int& extra)
{
    if (count >= N)
    {
        ++extra;
        return true;
    }
    if (ReadLineOf(text, lines[count]) && !text.Failed())
    {
        ++count;
        return true;
    }
    std::memset(&lines[count], 0, sizeof lines[count]);
    return false;
}
} // namespace

int ReadGoalsAndResults(const char* const* texts, int count, SMissionRecord& mission, int& extraGoals,
                        int& extraResults)
{
    // The reads are taken into this loop: a mission.inc is mostly goal and result lines.
    using Grundbau::IniTextKinds::CK_Name;
    using Grundbau::IniTextKinds::kKinds;
    // The counts in registers while the lines go into the tables, whose arguments they could alias.
    int32_t goals = mission.goalCount, results = mission.resultCount;
    int moreGoals = extraGoals, moreResults = extraResults;
    // The lines walked by their place, one register for both the line and the count.
    const char* const* at = texts;
    for (const char* const* const end = texts + (count > 0 ? count : 0); at != end; ++at)
    {
        const char* const line = *at;
        if (std::memcmp(line, "goal", 4) == 0 && kKinds[uint8_t(line[4])] < CK_Name)
        {
            CIniKeyText text(line, 4);
            if (!AppendFromText(text, mission.goals, goals, moreGoals))
                break;
        }
        else if (std::memcmp(line, "resu", 4) == 0 && line[4] == 'l' && line[5] == 't' &&
                 kKinds[uint8_t(line[6])] < CK_Name)
        {
            CIniKeyText text(line, 6);
            if (!AppendFromText(text, mission.results, results, moreResults))
                break;
        }
        else
            break;
    }
    mission.goalCount = goals;
    mission.resultCount = results;
    extraGoals = moreGoals;
    extraResults = moreResults;
    return static_cast<int>(at - texts);
}

bool AppendCondition(CIniKeyText& text, SMissionRecord& mission, int& extraGoals)
{
    return AppendFromText(text, mission.goals, mission.goalCount, extraGoals);
}

bool AppendAction(CIniKeyText& text, SMissionRecord& mission, int& extraResults)
{
    return AppendFromText(text, mission.results, mission.resultCount, extraResults);
}

bool ReadConditionByValue(CIniFileReader& ini, SMissionGoal& goal)
{
    if (!ReadRow(ini, ConditionIndex(), kMissionConditionCount, goal.condition))
        return false;
    const SMissionScriptRow& row = MissionConditionTable[goal.condition];
    for (int i = 0; i < row.argCount && i < SMissionGoal::kMaxArgs; ++i)
        goal.args[i] = ReadArgument(ini, row.types[i]);
    return true;
}

bool ReadActionByValue(CIniFileReader& ini, SMissionResult& result)
{
    if (!ReadRow(ini, ActionIndex(), kMissionActionCount, result.action))
        return false;
    const SMissionScriptRow& row = MissionActionTable[result.action];
    for (int i = 0; i < row.argCount; ++i)
    {
        if (!IsMissionTextArg(row.types[i]))
            result.args[i] = ReadArgument(ini, row.types[i]);
        else
            ReadText(ini, result);
    }
    return true;
}

void WriteQuoted(CFile& file, const char* text, size_t size)
{
    CLinePart part;
    part.AddQuoted(text, size);
    part.WriteTo(file);
}

void WriteArgument(CFile& file, int type, int value, const char* text)
{
    CLinePart part;
    part.AddArgument(type, value, text);
    part.WriteTo(file);
}

void WriteCondition(CFile& file, const SMissionGoal& goal)
{
    CLinePart part;
    if (goal.condition >= 0 && goal.condition < kMissionConditionCount)
        part.AddRow(MissionConditionTable[goal.condition], SMissionGoal::kMaxArgs, goal.args, nullptr);
    else
    {
        part.Add(" "); // no row to give its arguments
        part.AddNumber(goal.condition);
    }
    part.WriteTo(file);
}

void WriteAction(CFile& file, const SMissionResult& result)
{
    CLinePart part;
    if (result.action >= 0 && result.action < kMissionActionCount)
        part.AddRow(MissionActionTable[result.action], SMissionResult::kMaxArgs, result.args, result.text);
    else
    {
        part.Add(" ");
        part.AddNumber(result.action);
    }
    part.WriteTo(file);
}

} // namespace MissionScriptIO
} // namespace NJ7Logic
