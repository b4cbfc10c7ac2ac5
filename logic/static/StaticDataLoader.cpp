/*
 * Turns the key lines of an ini file into typed record members for the data managers.
 * CStaticDataFile owns a reader with a single cursor: the section walk places it, l_NextField
 * moves it to the next key line and names the field, and StoreField consumes the values behind the
 * key. Values must therefore be read in file order and before the next key is asked for. The free
 * functions beside it check ranges, provide zeroed tables and copy names.
 */
#include "logic/static/StaticDataLoader.h"

#include "base/core/Error.h"
#include "base/files/IniFile.h"
#include "logic/core/GameClock.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace NJ7Logic
{

bool CheckLoadedRange(const char* manager, const char* key, int type, int value, int first, int last)
{
    if (value >= first && value <= last)
        return true;
    ReportLogicError("%s\n\n%s %d of type %d is outside %d to %d and is ignored", manager, key, value, type, first,
                     last);
    return false;
}

int ClampLoadedValue(const char* manager, const char* key, int type, int value, int first, int last)
{
    if (value >= first && value <= last)
        return value;
    int used = value < first ? first : last;
    ReportLogicError("%s\n\n%s %d of type %d is outside %d to %d; %d is used", manager, key, value, type, first, last,
                     used);
    return used;
}

void* AllocateStaticTable(size_t recordSize, int count)
{
    size_t bytes = recordSize * static_cast<size_t>(count);
    void* table = Grundbau::GB_Malloc(bytes);
    // The loading code relies on the zeros: counters start at 0, and a first-value field takes 0
    // as not yet set. No constructors run on the records.
    if (table != nullptr)
        std::memset(table, 0, bytes);
    return table;
}

void FreeStaticTable(void* table) { std::free(table); }

void CopyTypeName(char* out, int size, int maxTaken, const char* text)
{
    // One byte is kept for the terminator. With size 52 and maxTaken 49, a four-letter name is
    // followed by 48 zero bytes; a null text gives an empty name.
    int limit = maxTaken < size - 1 ? maxTaken : size - 1;
    int n = 0;
    if (text != nullptr)
    {
        while (n < limit && text[n] != '\0')
        {
            out[n] = text[n];
            ++n;
        }
    }
    std::memset(out + n, 0, static_cast<size_t>(size - n));
}

CStaticDataFile::CStaticDataFile(const char* path) : m_reader(new Grundbau::CIniFileReader(path, false)) {}

CStaticDataFile::~CStaticDataFile() { delete m_reader; }

bool CStaticDataFile::IsLoaded() const { return m_reader->IsLoaded(); }

int CStaticDataFile::CountSections(const char* section) { return IsLoaded() ? m_reader->CountSections(section) : 0; }

bool CStaticDataFile::l_FirstSection(const char* section) { return m_reader->FindSection(section) != nullptr; }

bool CStaticDataFile::l_NextSection(const char* section) { return m_reader->FindNextSection(section) != nullptr; }

void CStaticDataFile::l_Rewind() { m_reader->RewindSection(); }

// Leaves the cursor at the index key, so the section walk has to rewind before it reads the other
// keys.
bool CStaticDataFile::l_FindIndex(const char* indexKey, int& index)
{
    m_reader->RewindSection();
    if (!m_reader->FindKey(indexKey))
        return false;
    index = m_reader->ReadInt();
    return true;
}

// The result only tells whether a key line was left. The index key and unknown keys give true with
// a null field, so the walk skips them and goes on.
bool CStaticDataFile::l_NextField(std::span<const SField> fields, const char* indexKey, const SField*& field)
{
    const char* line = m_reader->NextKey();
    if (line == nullptr)
        return false;
    // The key line reads "name value value ..."; the name runs to the first blank.
    char name[128];
    size_t n = 0;
    while (line[n] != '\0' && line[n] != ' ' && n < sizeof(name) - 1)
    {
        name[n] = line[n];
        ++n;
    }
    name[n] = '\0';
    field = nullptr;
    if (indexKey != nullptr && strcasecmp(name, indexKey) == 0)
        return true;
    // As a tag table lookup: the first key equal but for case.
    for (const SField& f : fields)
    {
        if (strcasecmp(f.key, name) == 0)
        {
            field = &f;
            break;
        }
    }
    return true;
}

bool CStaticDataFile::StoreField(const SField& field, void* record, const char* manager, int type)
{
    uint8_t* member = static_cast<uint8_t*>(record) + field.offset;
    int32_t* number = reinterpret_cast<int32_t*>(member);
    switch (field.kind)
    {
    case EFieldKind::kInt:
        *number = ReadInt();
        break;
    case EFieldKind::kFlag:
        *member = ReadFlag();
        break;
    case EFieldKind::kName:
        ReadName(reinterpret_cast<char*>(member), static_cast<int>(field.size), field.last);
        break;
    case EFieldKind::kColor:
        *reinterpret_cast<Grundbau::CColor*>(member) = ReadColor();
        break;
    case EFieldKind::kChecked:
    {
        int value = ReadInt();
        if (CheckLoadedRange(manager, field.key, type, value, field.first, field.last))
            *number = value;
        break;
    }
    case EFieldKind::kFirstChecked:
    {
        int value = ReadInt();
        // The member is tested first, so once a nonzero value is stored, later ones are neither
        // checked nor reported: values 0, 5, 7 on three lines leave 5.
        if (*number == 0 && CheckLoadedRange(manager, field.key, type, value, field.first, field.last))
            *number = value;
        break;
    }
    case EFieldKind::kClamped:
        *number = ClampLoadedValue(manager, field.key, type, ReadInt(), field.first, field.last);
        break;
    case EFieldKind::kFlagAt:
    {
        int index = ReadInt();
        // Unlike the checked kinds, an index out of range is dropped without a report.
        if (index >= field.first && index <= field.last)
            member[index] = 1;
        break;
    }
    case EFieldKind::kIntAt:
    {
        // The first number is the place and the second the value, counted in 32-bit elements: "3
        // 7" puts 7 into the fourth element, 12 bytes in.
        int index = ReadInt();
        int value = ReadInt();
        if (index >= field.first && index <= field.last)
            number[index] = value;
        break;
    }
    case EFieldKind::kOwnCode:
        // No value has been consumed, so the manager's own code starts at the first one.
        return false;
    }
    return true;
}

int CStaticDataFile::ReadInt() { return m_reader->ReadInt(); }

bool CStaticDataFile::HasNumber() { return m_reader->PeekValueType() == 3; }

bool CStaticDataFile::ReadName(char* out, int size, int maxTaken)
{
    const char* text = m_reader->ReadString();
    if (text == nullptr)
        return false;
    CopyTypeName(out, size, maxTaken, text);
    return true;
}

Grundbau::CColor CStaticDataFile::ReadColor()
{
    // Separate statements fix the reading order; as arguments of one call, the three reads could
    // run in any order and swap the colours.
    int red = ReadInt();
    int green = ReadInt();
    int blue = ReadInt();
    return MakeDebugColor(red, green, blue);
}

} // namespace NJ7Logic
