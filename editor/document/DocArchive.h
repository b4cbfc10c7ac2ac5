// The archive stream of the editor's document files: the document writes its objects into it or
// reads them back, field by field, in one fixed order.
//
// Words are 32-bit little-endian. A bool is a word 0 or 1; on reading, its low byte is the flag.
// A string is its length in bytes as one byte when below 255; otherwise the byte 0xFF and the
// length as a 16-bit word when below 0xFFFE; otherwise 0xFF, the word 0xFFFF and the length as a
// 32-bit word; then the bytes, without a terminator.
//
// Reading never passes the end of the bytes: the first read that would fails the archive, and it
// and every later read give 0, false or an empty string. A string length that reaches beyond the
// bytes fails before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Editor
{

class CDocArchive
{
public:
    // A storing archive that collects the bytes.
    CDocArchive();
    // A loading archive over bytes that outlive it.
    CDocArchive(const uint8_t* data, size_t size);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    // Loading: false once a read has run past the end.
    bool IsGood() const { return !m_failed; }
    size_t GetPosition() const { return m_position; }
    const std::vector<uint8_t>& GetBytes() const { return m_out; }

    void WriteWord(uint32_t v);
    void WriteInt(int32_t v) { WriteWord(static_cast<uint32_t>(v)); }
    void WriteBool(bool v) { WriteWord(v ? 1u : 0u); }
    void WriteString(const std::string& s);

    uint32_t ReadWord();
    int32_t ReadInt() { return static_cast<int32_t>(ReadWord()); }
    bool ReadBool() { return (ReadWord() & 0xFF) != 0; }
    std::string ReadString();

    // Both directions in one call, for Serialize functions that walk their fields once.
    void Int(int32_t& v);
    void Bool(bool& v);
    void String(std::string& s);

private:
    bool l_Take(void* out, size_t count);

    bool m_storing;
    bool m_failed = false;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
    std::vector<uint8_t> m_out;
};

} // namespace NJ7Editor
