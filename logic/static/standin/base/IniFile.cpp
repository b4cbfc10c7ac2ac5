/*
 * Loads an ini file once, in the constructor, into a flat list of normalised lines, each led by a
 * type byte: 1 for a section, 2 for a key with its values. The section and key walkers move one
 * shared position over that list through l_Position, which copies the line and sets the value
 * cursor behind its name. The value readers consume the current line from that cursor, so a key
 * has to be selected first. Returned pointers lead into the reader's own strings and last until
 * the next move or string read.
 */
#include "base/IniFile.h"

#include "base/Error.h"
#include "base/File.h"

#include <cstdlib>
#include <strings.h>

namespace Grundbau
{

namespace
{
struct SDefine
{
    std::string name, value;
};

// Outside quotes, '=', ',' and tabs count as blanks and a run of blanks shrinks to one; quoted
// text keeps its own. So "Size = 3,  4" becomes "Size 3 4".
std::string Normalise(const std::string& raw)
{
    std::string out;
    bool quoted = false;
    bool blank = false;
    for (char c : raw)
    {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && (c == '=' || c == ',' || c == '\t'))
            c = ' ';
        if (!quoted && c == ' ')
        {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows it, so leading and trailing
        // blanks vanish.
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    size_t cut = out.find("//");
    if (cut != std::string::npos)
        out.resize(cut);
    // Cutting a comment can leave the blank before it: "a 1 // x" is "a 1 " at this point.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
} // namespace

CIniFileReader::CIniFileReader(const char* path, bool)
{
    CFile file(path, false);
    if (!file.OpenForReading(false))
        return;
    std::string text(file.Size(), '\0');
    if (!text.empty())
        file.Read(text.data(), static_cast<int>(text.size()));
    // An empty file counts as loaded too; only a failed open leaves the flag false.
    m_loaded = true;
    // Filled while the lines are read, so a #define serves only the lines behind it.
    std::vector<SDefine> defines;
    size_t pos = 0;
    while (pos < text.size())
    {
        // Either character ends a line; the empty line between "\r" and "\n" is dropped below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Normalise(text.substr(pos, end - pos));
        pos = end + 1;
        while (!line.empty() && line[0] == ' ')
            line.erase(0, 1);
        if (line.empty())
            continue;
        if (line[0] == '#')
        {
            if (line.rfind("#define ", 0) == 0)
            {
                // Past the 8 characters of "#define ", "MAX 20" splits into the name MAX and the
                // value 20; a name without a value is not kept.
                std::string rest = line.substr(8);
                size_t b = rest.find(' ');
                if (b != std::string::npos)
                    defines.push_back({rest.substr(0, b), rest.substr(b + 1)});
            }
            continue;
        }
        if (line[0] == '[')
        {
            size_t close = line.find(']');
            if (close != std::string::npos)
                m_lines.push_back(std::string(1, '\1') + line.substr(1, close - 1));
            continue;
        }
        if (!((line[0] >= 'a' && line[0] <= 'z') || (line[0] >= 'A' && line[0] <= 'Z')))
            continue;
        // The line is rebuilt as its name and then each value behind one blank, the form the value
        // readers search.
        std::string key(1, '\2');
        size_t i = 0;
        while (i < line.size() && (isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
            key += line[i++];
        while (i < line.size())
        {
            char c = line[i];
            if (c == '"')
            {
                size_t close = line.find('"', i + 1);
                // An unclosed quote runs to the end of the line and is closed there.
                if (close == std::string::npos)
                    close = line.size();
                key += " \"" + line.substr(i + 1, close - i - 1) + "\"";
                i = close + 1;
            }
            else if (c == '+' || c == '-' || c == '.' || isdigit(static_cast<unsigned char>(c)))
            {
                key += ' ';
                key += c;
                ++i;
                while (i < line.size() && (isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.'))
                    key += line[i++];
                ++i;
            }
            else if (c == '#')
            {
                size_t b = line.find(' ', i);
                if (b == std::string::npos)
                    b = line.size();
                std::string name = line.substr(i + 1, b - i - 1);
                bool found = false;
                for (const SDefine& d : defines)
                {
                    // Names match without regard to case and the first define with a value wins.
                    // An unresolved name adds nothing, so later values move up one place.
                    if (strcasecmp(d.name.c_str(), name.c_str()) == 0 && !d.value.empty())
                    {
                        key += " " + d.value;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    GB_Warning("Grundbau::CIniFileReader::l_DoLoadIniFile\n\n#define could not be solved - <%s> in file <%s>",
                               name.c_str(), path);
                i = b + 1;
            }
            else
                ++i;
        }
        m_lines.push_back(key);
    }
}

// Out of range, nothing changes. Otherwise the type byte is dropped and the name ends at the first
// blank.
bool CIniFileReader::l_Position(int line)
{
    if (line < 0 || line >= static_cast<int>(m_lines.size()))
        return false;
    m_line = line;
    m_text = m_lines[static_cast<size_t>(line)].substr(1);
    m_name = m_text.substr(0, m_text.find(' '));
    m_cursor = m_name.size();
    return true;
}

const char* CIniFileReader::FirstSection()
{
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i)
        if (m_lines[static_cast<size_t>(i)][0] == '\1')
        {
            l_Position(i);
            m_section = i;
            return m_name.c_str();
        }
    return nullptr;
}

const char* CIniFileReader::NextSection()
{
    for (int i = m_section + 1; i < static_cast<int>(m_lines.size()); ++i)
        if (m_lines[static_cast<size_t>(i)][0] == '\1')
        {
            l_Position(i);
            m_section = i;
            return m_name.c_str();
        }
    m_section = 0;
    return nullptr;
}

// Starts from the top each time. A miss has still moved the reader onto the file's last section,
// if it has one.
const char* CIniFileReader::FindSection(const char* name)
{
    for (const char* s = FirstSection(); s != nullptr; s = NextSection())
        if (strcasecmp(s, name) == 0)
            return s;
    return nullptr;
}

// Goes on behind the section mark, so repeated calls after FindSection step through sections of
// the same name.
const char* CIniFileReader::FindNextSection(const char* name)
{
    for (const char* s = NextSection(); s != nullptr; s = NextSection())
        if (strcasecmp(s, name) == 0)
            return s;
    return nullptr;
}

bool CIniFileReader::SelectSection(const char* name) { return FindSection(name) != nullptr; }

// Back on the section line, NextKey delivers the section's first key again.
const char* CIniFileReader::RewindSection()
{
    l_Position(m_section);
    return m_name.c_str();
}

int CIniFileReader::CountSections(const char* name)
{
    int n = 0;
    for (const std::string& l : m_lines)
        if (l[0] == '\1' && strcasecmp(l.c_str() + 1, name) == 0)
            ++n;
    return n;
}

// A section line or the end of the list stops the walk without moving, so further calls stay null.
const char* CIniFileReader::NextKey()
{
    int next = m_line + 1;
    if (next >= static_cast<int>(m_lines.size()) || m_lines[static_cast<size_t>(next)][0] != '\2')
        return nullptr;
    l_Position(next);
    return m_text.c_str();
}

// The current key is tried first, with its values rewound, so a second key of the same name needs
// a NextKey before. The search only runs forward: after a miss, or for an earlier key, call
// RewindSection.
bool CIniFileReader::FindKey(const char* name)
{
    if (m_line >= 0 && m_lines[static_cast<size_t>(m_line)][0] == '\2' && strcasecmp(m_name.c_str(), name) == 0)
    {
        m_cursor = m_name.size();
        return true;
    }
    while (NextKey() != nullptr)
        if (strcasecmp(m_name.c_str(), name) == 0)
            return true;
    return false;
}

int CIniFileReader::CountKeys(const char* name)
{
    int saved = m_line;
    int n = 0;
    for (int i = m_section + 1; i < static_cast<int>(m_lines.size()) && m_lines[static_cast<size_t>(i)][0] == '\2'; ++i)
    {
        const std::string& l = m_lines[static_cast<size_t>(i)];
        // The blank's position counts the type byte: in "Size 3" behind that byte it is 5, and the
        // name is 4 long.
        if (strcasecmp(l.substr(1, l.find(' ') == std::string::npos ? std::string::npos : l.find(' ') - 1).c_str(), name) == 0)
            ++n;
    }
    // Returns to the line the caller was on, but its values start over from the first.
    l_Position(saved);
    return n;
}

// Skips blanks, then answers 0 at the end of the line, 2 for a quoted string, 3 for a number and 1
// for anything else, without consuming the value.
int CIniFileReader::PeekValueType()
{
    while (m_cursor < m_text.size() && m_text[m_cursor] == ' ')
        ++m_cursor;
    if (m_cursor >= m_text.size())
        return 0;
    char c = m_text[m_cursor];
    if (c == '"')
        return 2;
    if (isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')
        return 3;
    return 1;
}

// Looks ahead to the next quote, passing over numbers before it; null leaves the cursor where it
// was.
const char* CIniFileReader::ReadString()
{
    size_t open = m_text.find('"', m_cursor);
    if (open == std::string::npos)
        return nullptr;
    size_t close = m_text.find('"', open + 1);
    if (close == std::string::npos)
        return nullptr;
    m_string = m_text.substr(open + 1, close - open - 1);
    m_cursor = close + 1;
    return m_string.c_str();
}

// On "Size 3 4" the first call gives 3 and puts the cursor on the 4. The 0 at the end of the line
// looks like a stored 0; PeekValueType tells them apart.
int CIniFileReader::ReadInt()
{
    while (m_cursor < m_text.size() && !isdigit(static_cast<unsigned char>(m_text[m_cursor])) && m_text[m_cursor] != '-')
        ++m_cursor;
    if (m_cursor >= m_text.size())
        return 0;
    int value = std::atoi(m_text.c_str() + m_cursor);
    size_t b = m_text.find(' ', m_cursor);
    m_cursor = b == std::string::npos ? m_text.size() : b + 1;
    return value;
}

double CIniFileReader::ReadFloat()
{
    double value = std::atof(m_text.c_str() + m_cursor);
    size_t b = m_text.find(' ', m_cursor);
    m_cursor = b == std::string::npos ? m_text.size() : b + 1;
    return value;
}

} // namespace Grundbau
