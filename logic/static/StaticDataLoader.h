// The common loading scheme of the static type data managers.
//
// Every manager reads one ini file under data\logic\ once, when the logic root is built, into a
// fixed table of records indexed by type number. The file is walked section by section: the
// index key may stand anywhere in its section, and every other key is looked up in the
// manager's field table. A regular field is stored by the common loading step; the manager's
// own code reads the others by their tag. Keys without a field are ignored.
#pragma once

#include "base/core/TagTable.h"
#include "base/raster/Palette.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

// A three-letter tag, valued as a three-character constant ('job', 'var'): the first character
// in the third byte.
constexpr uint32_t ShortTag(const char (&s)[4])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[2]));
}

// Debug colours of the type records (only the editor's debug display uses them) are read as
// three integers red, green, blue.
inline Grundbau::CColor MakeDebugColor(int red, int green, int blue) { return Grundbau::CColor(red, green, blue); }

// How the values of a key line are stored into the record member of its field.
enum class EFieldKind : uint8_t
{
    kInt,          // an integer (signed 32-bit)
    kFlag,         // an integer as a byte flag: 1 for any nonzero value
    kName,         // a quoted name; at most `last` characters are taken
    kColor,        // a debug colour: red, green, blue
    kChecked,      // an integer; outside [first, last] it is reported and refused
    kFirstChecked, // as kChecked, while the member is still 0: the first nonzero value counts
    kClamped,      // an integer; outside [first, last] it is reported and the nearest bound used
    kFlagAt,       // an index: that byte of the member array becomes 1; outside [first, last] ignored
    kIntAt,        // an index and a value stored at that place of the member array; other indices ignored
    kOwnCode,      // read by the manager's own code
};

// One key of a data file: its name, its tag, and where and how its values are stored.
struct SField
{
    const char* key;
    uint32_t tag;
    EFieldKind kind;
    uint32_t offset = 0; // of the record member
    uint32_t size = 0;   // of the record member
    int32_t first = 0;
    int32_t last = 0;
};

// The offset and size of a record member, as a field wants them.
#define STATIC_FIELD_MEMBER(Record, member) offsetof(Record, member), sizeof(Record::member)

// True when every field fits its member: integers on 32-bit members, flags on bytes, names
// taking fewer characters than their member holds, indices inside their member arrays.
constexpr bool FieldsFitRecord(std::span<const SField> fields, size_t recordSize)
{
    for (const SField& f : fields)
    {
        if (f.offset + f.size > recordSize)
            return false;
        switch (f.kind)
        {
        case EFieldKind::kInt:
        case EFieldKind::kChecked:
        case EFieldKind::kFirstChecked:
        case EFieldKind::kClamped:
            if (f.size != sizeof(int32_t))
                return false;
            break;
        case EFieldKind::kFlag:
            if (f.size != 1)
                return false;
            break;
        case EFieldKind::kName:
            if (f.last < 0 || static_cast<size_t>(f.last) >= f.size)
                return false;
            break;
        case EFieldKind::kColor:
            if (f.size != sizeof(Grundbau::CColor))
                return false;
            break;
        case EFieldKind::kFlagAt:
            if (f.first < 0 || f.last < f.first || static_cast<size_t>(f.last) >= f.size)
                return false;
            break;
        case EFieldKind::kIntAt:
            if (f.first < 0 || f.last < f.first)
                return false;
            if ((static_cast<size_t>(f.last) + 1) * sizeof(int32_t) > f.size)
                return false;
            break;
        case EFieldKind::kOwnCode:
            break;
        }
    }
    return true;
}

// The tag table of a field table: its keys and tags in order, ended by an empty entry.
template <size_t N>
constexpr std::array<Grundbau::TagTableEntry, N + 1> MakeTagTable(const SField (&fields)[N])
{
    std::array<Grundbau::TagTableEntry, N + 1> tags{};
    for (size_t i = 0; i < N; ++i)
        tags[i] = Grundbau::TagTableEntry{fields[i].key, fields[i].tag};
    tags[N] = Grundbau::TagTableEntry{nullptr, 0};
    return tags;
}

// One data file being read. Value readers act on the key line the walk stands on.
class CStaticDataFile
{
public:
    explicit CStaticDataFile(const char* path);
    ~CStaticDataFile();
    CStaticDataFile(const CStaticDataFile&) = delete;
    CStaticDataFile& operator=(const CStaticDataFile&) = delete;

    bool IsLoaded() const;
    Grundbau::CIniFileReader& Reader() { return *m_reader; }

    // The number of sections of that name.
    int CountSections(const char* section);

    // Visits every section of that name in file order. For each, the integer of its index key
    // (null: no index key; the index passed on is then the section's ordinal from 0) is
    // checked against [first, last]; sections without the key or out of range are skipped.
    // begin(index) -> bool starts a taken section (false skips it); key(field, index) gets every
    // key with a field, in file order, the value cursor standing after the key name; end(index)
    // closes the section.
    template <class Begin, class Key, class End>
    void ForEachSection(const char* section, const char* indexKey, int first, int last, std::span<const SField> fields,
                        Begin begin, Key key, End end);

    // The common loading step: stores the values of the key line into the record by the field's
    // kind, reporting a refused or clamped value as the manager's, for the type number given.
    // False for a field of the manager's own code (nothing is read then).
    bool StoreField(const SField& field, void* record, const char* manager, int type);

    // Values of the current key line.
    int ReadInt();
    // True when the next value on the line is a number.
    bool HasNumber();
    // Reads a quoted string into out (size bytes), taking at most maxTaken characters; false
    // when the line holds no complete string (out is then left as it was).
    bool ReadName(char* out, int size, int maxTaken);
    // Flag fields: 1 for any nonzero integer, 0 for 0.
    uint8_t ReadFlag() { return ReadInt() != 0 ? 1 : 0; }
    Grundbau::CColor ReadColor();

private:
    bool l_FirstSection(const char* section);
    bool l_NextSection(const char* section);
    bool l_FindIndex(const char* indexKey, int& index);
    void l_Rewind();
    // The field of the next key of the section, null for keys without one; false at the end.
    bool l_NextField(std::span<const SField> fields, const char* indexKey, const SField*& field);

    Grundbau::CIniFileReader* m_reader;
};

template <class Begin, class Key, class End>
void CStaticDataFile::ForEachSection(const char* section, const char* indexKey, int first, int last,
                                     std::span<const SField> fields, Begin begin, Key key, End end)
{
    if (!IsLoaded())
        return;
    int ordinal = 0;
    for (bool found = l_FirstSection(section); found; found = l_NextSection(section), ++ordinal)
    {
        int index = ordinal;
        if (indexKey != nullptr && !l_FindIndex(indexKey, index))
            continue;
        if (index < first || index > last)
            continue;
        if (!begin(index))
            continue;
        l_Rewind();
        const SField* field = nullptr;
        while (l_NextField(fields, indexKey, field))
        {
            if (field != nullptr)
                key(*field, index);
        }
        end(index);
    }
}

// Range checks of loaded values that would later index a fixed table, divide by zero or
// overflow a field. CheckLoadedRange reports a value outside [first, last] (the value is then
// refused); ClampLoadedValue reports it and gives the nearest bound.
bool CheckLoadedRange(const char* manager, const char* key, int type, int value, int first, int last);
int ClampLoadedValue(const char* manager, const char* key, int type, int value, int first, int last);

// A zeroed table of count records, or null (with the base library's warning).
void* AllocateStaticTable(size_t recordSize, int count);
template <class T>
T* AllocateStaticTable(int count)
{
    return static_cast<T*>(AllocateStaticTable(sizeof(T), count));
}
void FreeStaticTable(void* table);

// Copies a name into a fixed field: at most maxTaken characters, always terminated.
void CopyTypeName(char* out, int size, int maxTaken, const char* text);

} // namespace NJ7Logic
