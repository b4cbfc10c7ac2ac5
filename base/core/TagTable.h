// Tag tables: the key names of an ini file mapped to four-letter tags. A loader asks for the tag
// of each key line and dispatches on it; an unknown key yields 0 and is ignored.
#pragma once

#include <cstdint>

namespace Grundbau
{

struct TagTableEntry
{
    const char* key; // null or empty ends the table
    uint32_t tag;    // 0 is never a real tag
};

uint32_t GB_TagTable_GetTag(const TagTableEntry* table, const char* key);
const char* GB_TagTable_GetKey(const TagTableEntry* table, uint32_t tag);

class CTagTable
{
public:
    explicit CTagTable(const TagTableEntry* table) : m_table(table) {}
    uint32_t GetTag(const char* key) const { return GB_TagTable_GetTag(m_table, key); }
    const char* GetKey(uint32_t tag) const { return GB_TagTable_GetKey(m_table, tag); }

private:
    const TagTableEntry* m_table;
};

} // namespace Grundbau
