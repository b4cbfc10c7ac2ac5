/*
 * Turns the key lines of an ini section into tags and reads their values with checks on range and
 * length. NextTag moves the shared reader on to the next known key, so a line's values must be
 * read before the next call.
 */
#include "engine/core/EngineIni.h"

#include <cstring>

namespace NJ7Engine
{

uint32_t CEngineIni::NextTag(const Grundbau::TagTableEntry* tags)
{
    while (const char* key = m_reader.NextKey())
    {
        (void)key;
        if (uint32_t tag = Grundbau::GB_TagTable_GetTag(tags, m_reader.GetName()))
            return tag;
    }
    return 0;
}

int CEngineIni::CountTags(const Grundbau::TagTableEntry* tags, uint32_t tag)
{
    // Counts from the section's first key wherever the reader stood, and leaves it at that key
    // again, not at its former place.
    RewindSection();
    int count = 0;
    while (uint32_t next = NextTag(tags))
        if (next == tag)
            ++count;
    RewindSection();
    return count;
}

int CEngineIni::ReadFixed256()
{
    double value = ReadFloat() * 256.0;
    // Written negated so that NaN lands here too and gives 0. In range, 1.5 becomes 384.
    if (!(value > -2147483647.0))
        return value != value ? 0 : -2147483647;
    if (value > 2147483647.0)
        return 2147483647;
    return int(value);
}

const char* CEngineIni::ReadString()
{
    const char* text = m_reader.ReadString();
    return text ? text : "";
}

bool CEngineIni::ReadName(char* out, int size, int kept)
{
    const char* text = m_reader.ReadString();
    if (!text)
        return false;
    CopyName(out, size, kept, text);
    return true;
}

void CopyName(char* out, int size, int kept, const char* text)
{
    if (size <= 0)
        return;
    // Leaves room for the terminator: size 80 with kept 80 keeps 79.
    if (kept >= size)
        kept = size - 1;
    size_t length = std::strlen(text);
    if (length > size_t(kept))
        length = size_t(kept);
    std::memcpy(out, text, length);
    out[length] = 0;
}

} // namespace NJ7Engine
