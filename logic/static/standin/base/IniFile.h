// Stand-in for the base library's ini reader until it lands: the same walking interface over
// normalised lines (sections, keys, quoted strings, numbers, #define; no #include, no .cif).
#pragma once

#include <string>
#include <vector>

namespace Grundbau
{

class CIniFileReader
{
public:
    CIniFileReader(const char* path, bool saveCompiled);
    bool IsLoaded() const { return m_loaded; }

    const char* FirstSection();
    const char* NextSection();
    const char* FindSection(const char* name);
    const char* FindNextSection(const char* name);
    bool SelectSection(const char* name);
    const char* RewindSection();
    int CountSections(const char* name);

    const char* NextKey();
    bool FindKey(const char* name);
    int CountKeys(const char* name);

    int PeekValueType();
    const char* ReadString();
    int ReadInt();
    double ReadFloat();

private:
    bool l_Position(int line);
    bool m_loaded = false;
    std::vector<std::string> m_lines; // type byte + text
    int m_line = -1;
    int m_section = 0;
    std::string m_text;
    std::string m_name;
    std::string m_string;
    size_t m_cursor = 0;
};

} // namespace Grundbau
