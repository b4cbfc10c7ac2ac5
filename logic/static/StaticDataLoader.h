// The common loading scheme of the static type data managers.
//
// Every manager reads one ini file under data\logic\ once, when the logic root is built, into a
// fixed table of records indexed by type number. The file is walked section by section: the
// index key may stand anywhere in its section, and every other key is looked up in the
// manager's tag table and handed to the manager by its tag. Keys without a tag are ignored.
#pragma once

#include "base/raster/Palette.h"
#include "base/core/TagTable.h"

#include <cstddef>
#include <cstdint>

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
    // begin(index) -> bool starts a taken section (false skips it); key(tag, index) gets every
    // key with a tag, in file order, the value cursor standing after the key name; end(index)
    // closes the section.
    template <class Begin, class Key, class End>
    void ForEachSection(const char* section, const char* indexKey, int first, int last,
                        const Grundbau::TagTableEntry* tags, Begin begin, Key key, End end);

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
    // The tag of the next key of the section, 0 for keys without one; false at the end.
    bool l_NextTaggedKey(const Grundbau::TagTableEntry* tags, const char* indexKey, uint32_t& tag);

    Grundbau::CIniFileReader* m_reader;
};

template <class Begin, class Key, class End>
void CStaticDataFile::ForEachSection(const char* section, const char* indexKey, int first, int last,
                                     const Grundbau::TagTableEntry* tags, Begin begin, Key key, End end)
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
        uint32_t tag = 0;
        while (l_NextTaggedKey(tags, indexKey, tag))
        {
            if (tag != 0)
                key(tag, index);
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
template <class T> T* AllocateStaticTable(int count)
{
    return static_cast<T*>(AllocateStaticTable(sizeof(T), count));
}
void FreeStaticTable(void* table);

// Copies a name into a fixed field: at most maxTaken characters, always terminated.
void CopyTypeName(char* out, int size, int maxTaken, const char* text);

} // namespace NJ7Logic
