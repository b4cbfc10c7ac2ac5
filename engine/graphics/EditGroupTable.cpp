/*
 * Maps group names to ids by a linear search that ignores case; names are only appended, so an id
 * stays valid for the life of the table.
 */
#include "engine/graphics/EditGroupTable.h"

#include "base/core/NoCase.h"
#include "engine/core/EngineIni.h"

namespace NJ7Engine
{

int CEditGroupTable::Find(const char* name) const
{
    for (int i = 0; i < m_count; ++i)
        if (Grundbau::GB_EqualNoCase(m_names[i], name))
            return i;
    return -1;
}

int CEditGroupTable::FindOrAdd(const char* name)
{
    int id = Find(name);
    // A full table also returns here, with the -1 that Find gave.
    if (id >= 0 || m_count >= kCapacity)
        return id;
    CopyName(m_names[m_count], kNameSize, kNameSize - 1, name);
    return m_count++;
}

const char* CEditGroupTable::GetName(int id) const
{
    if (id < 0 || id >= m_count)
        return "<invalid group id>";
    return m_names[id];
}

} // namespace NJ7Engine
