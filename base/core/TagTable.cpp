#include "base/core/TagTable.h"

#include "base/core/NoCase.h"

namespace Grundbau
{

uint32_t GB_TagTable_GetTag(const TagTableEntry* table, const char* key)
{
    if (!table || !key)
        return 0;
    // Ignoring ASCII case whatever the locale; the first letters decide most keys at once.
    const char first = GB_AsciiLower(key[0]);
    for (const TagTableEntry* e = table; e->key && e->key[0]; ++e)
        if (GB_AsciiLower(e->key[0]) == first && GB_EqualNoCase(e->key, key))
            return e->tag;
    return 0;
}

const char* GB_TagTable_GetKey(const TagTableEntry* table, uint32_t tag)
{
    if (!table)
        return nullptr;
    for (const TagTableEntry* e = table; e->key && e->key[0]; ++e)
        if (e->tag == tag)
            return e->key;
    return nullptr;
}

} // namespace Grundbau
