#include "base/core/TagTable.h"

#include <strings.h>

namespace Grundbau
{

uint32_t GB_TagTable_GetTag(const TagTableEntry* table, const char* key)
{
    if (!table || !key)
        return 0;
    for (const TagTableEntry* e = table; e->key && e->key[0]; ++e)
        if (strcasecmp(e->key, key) == 0)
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
