/*
 * Turns fields into bytes and back, with the direction fixed by the constructor. Int, Bool and
 * String pick the write or the read side, so one walk over the fields serves both. Writes append
 * to m_out; reads advance m_position over borrowed bytes. Once set, m_failed stays set, so a
 * caller can read everything and ask IsGood once at the end.
 */
#include "editor/document/DocArchive.h"

#include "base/core/Bytes.h"

#include <cstring>

namespace NJ7Editor
{

CDocArchive::CDocArchive() : m_storing(true)
{
    m_out.reserve(16 * 1024); // a new document holds about 10 KiB
}

CDocArchive::CDocArchive(const uint8_t* data, size_t size) : m_storing(false), m_data(data), m_size(size) {}

void CDocArchive::WriteWord(uint32_t v)
{
    uint8_t b[4];
    Grundbau::GB_PutU32(b, v);
    m_out.insert(m_out.end(), b, b + 4);
}

void CDocArchive::WriteString(const std::string& s)
{
    const size_t length = s.size();
    if (length < 0xFF)
        m_out.push_back(static_cast<uint8_t>(length));
    else
    {
        m_out.push_back(0xFF);
        uint8_t b[2];
        // A length of 300 is stored as 0xFF and the 16-bit word 0x012C; 65534 already takes the
        // long form.
        if (length < 0xFFFE)
        {
            Grundbau::GB_PutU16(b, static_cast<uint16_t>(length));
            m_out.insert(m_out.end(), b, b + 2);
        }
        else
        {
            Grundbau::GB_PutU16(b, 0xFFFF);
            m_out.insert(m_out.end(), b, b + 2);
            WriteWord(static_cast<uint32_t>(length));
        }
    }
    m_out.insert(m_out.end(), s.begin(), s.end());
}

bool CDocArchive::l_Take(void* out, size_t count)
{
    // m_position never exceeds m_size, so the subtraction cannot wrap, whereas m_position + count
    // could for a huge count.
    if (m_failed || count > m_size - m_position)
    {
        m_failed = true;
        // ReadWord decodes its buffer without looking at the result, so the buffer must hold zeros
        // here.
        std::memset(out, 0, count);
        return false;
    }
    std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
}

uint32_t CDocArchive::ReadWord()
{
    uint8_t b[4];
    l_Take(b, 4);
    return Grundbau::GB_GetU32(b);
}

std::string CDocArchive::ReadString()
{
    uint8_t b[4];
    if (!l_Take(b, 1))
        return {};
    uint32_t length = b[0];
    if (length == 0xFF)
    {
        if (!l_Take(b, 2))
            return {};
        length = Grundbau::GB_GetU16(b);
        if (length == 0xFFFF)
            length = ReadWord();
    }
    // A failed ReadWord gives length 0, which would pass the length test alone, so m_failed is
    // asked as well.
    if (m_failed || length > m_size - m_position)
    {
        m_failed = true;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(m_data + m_position), length);
    m_position += length;
    return s;
}

void CDocArchive::Int(int32_t& v)
{
    if (m_storing)
        WriteInt(v);
    else
        v = ReadInt();
}

void CDocArchive::Bool(bool& v)
{
    if (m_storing)
        WriteBool(v);
    else
        v = ReadBool();
}

void CDocArchive::String(std::string& s)
{
    if (m_storing)
        WriteString(s);
    else
        s = ReadString();
}

} // namespace NJ7Editor
