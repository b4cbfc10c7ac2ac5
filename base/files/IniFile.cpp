#include "base/files/IniFile.h"

#include "base/core/Error.h"
#include "base/core/List.h"
#include "base/core/NoCase.h"
#include "base/core/Storable.h"
#include "base/core/StringArray.h"
#include "base/core/Util.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace Grundbau
{
namespace
{

const char* const kIniPathAlias = "$inifilepath$";

struct SIniDefine
{
    char name[CIniFileReader::kMaxDefineName + 1];
    char value[CIniFileReader::kMaxDefineValue + 1];
};

// A line under construction, never longer than the reader's buffers.
class CLineWriter
{
public:
    explicit CLineWriter(char* buffer) : m_buffer(buffer), m_length(0) { m_buffer[0] = 0; }
    void Put(char c)
    {
        if (m_length < CIniFileReader::kBufferSize - 1)
            m_buffer[m_length++] = c;
        else
            m_full = true;
    }
    void Put(const char* text)
    {
        while (*text)
            Put(*text++);
    }
    void Finish() { m_buffer[m_length] = 0; }
    bool IsFull() const { return m_full; }

private:
    char* m_buffer;
    int m_length;
    bool m_full = false;
};

inline bool IsNumberStart(char c) { return GB_IsDigit(c) || c == '-' || c == '.'; }

} // namespace

// One load: the define list shared by a file and everything it includes, and the budget of
// included files.
struct CIniFileReader::SParse
{
    CTypedList<SIniDefine> defines{true};
    int includedFiles = 0;
    bool full = false; // the line array cannot take more lines
};

CIniFileReader::CIniFileReader(const char* path, bool saveCompiled)
    : m_loaded(false), m_lines(nullptr), m_lineCount(0), m_currentLine(-1), m_lineType(LT_None), m_currentSection(-1),
      m_cursor(m_line)
{
    std::snprintf(m_path, sizeof m_path, "%.260s", path ? path : "");
    m_line[0] = m_name[0] = m_string[0] = 0;

    CFile file(m_path, false);
    if (file.OpenForReading(false))
    {
        uint32_t classId = 0, version = 0;
        GB_Storable_PeekHeader(file, classId, version);
        if (classId == GB_CLASS_STRINGARRAY)
            l_LoadCompiled(file);
        else
            l_LoadText(file, saveCompiled);
    }
    else
    {
        char compiled[GB_MAX_PATH];
        std::snprintf(compiled, sizeof compiled, "%.259s", m_path);
        CFile twin;
        if (MakeCompiledName(compiled))
        {
            twin.SetPath(compiled);
            if (twin.OpenForReading(false))
                l_LoadCompiled(twin);
        }
    }
    if (m_lines)
        m_lineCount = m_lines->GetCount() == 0                           ? 0
                      : m_lines->GetUsedBound() < m_lines->GetCapacity() ? m_lines->GetUsedBound()
                                                                         : m_lines->GetCapacity();
}

CIniFileReader::~CIniFileReader() { delete m_lines; }

bool CIniFileReader::MakeCompiledName(char (&path)[GB_MAX_PATH])
{
    size_t length = std::strlen(path);
    size_t cut = length;
    for (size_t i = length; i > 0; --i)
    {
        char c = path[i - 1];
        if (c == '\\' || c == '/')
            break;
        if (c == '.')
        {
            cut = i - 1;
            break;
        }
    }
    if (cut + 4 >= static_cast<size_t>(GB_MAX_PATH))
        return false;
    std::memcpy(path + cut, ".cif", 5);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool CIniFileReader::l_LoadCompiled(CFile& file)
{
    // A compiled file may come with a map the user opened: damage is a warning, never the end.
    file.SetSoftErrors(true);
    CStorable* object = GB_Storable_LoadObject(file);
    if (!object || object->Storable_GetClassId() != GB_CLASS_STRINGARRAY)
    {
        delete object;
        GB_Warning("Grundbau::CIniFileReader::CIniFileReader\n\ncompiled file %s is damaged: %s", file.GetPath(),
                   file.DamageText().c_str());
        return false;
    }
    m_lines = static_cast<CStringArray*>(object);
    m_loaded = true;
    return true;
}

void CIniFileReader::l_LoadText(CFile& file, bool saveCompiled)
{
    // "$inifilepath$" is the folder of the resolved file, so that includes of a file named
    // through another alias still resolve (only one alias is replaced in a path).
    std::string folder = file.GetPath();
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    std::string previous;
    int previousSlot = GB_File_FindPathAlias(kIniPathAlias);
    if (previousSlot >= 0)
        previous = GB_File_GetPathAliasReplacement(previousSlot);
    GB_File_SetPathAlias(kIniPathAlias, folder.c_str());

    m_lines = new CStringArray(true);
    SParse parse;
    file.Close();
    l_DoLoadIniFile(m_path, parse, 0);

    if (previousSlot >= 0)
        GB_File_SetPathAlias(kIniPathAlias, previous.c_str());
    else
        GB_File_RemovePathAlias(kIniPathAlias);
    m_loaded = true;

    if (saveCompiled)
    {
        char compiled[GB_MAX_PATH];
        if (GB_File_ResolvePath(m_path, compiled) && MakeCompiledName(compiled))
            m_lines->Storable_ReplaceFile(compiled);
    }
}

void CIniFileReader::l_DoLoadIniFile(const char* path, SParse& parse, int depth)
{
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
    {
        GB_Warning("Grundbau::CIniFileReader::l_DoLoadIniFile\n\n#include file could not be opened - <%s>",
                   file.GetPath());
        return;
    }
    const uint32_t size = file.Size();
    unsigned char* text = GB_NewBytes(static_cast<size_t>(size) + 1);
    if (!text)
        return;
    if (size > 0)
        file.Read(text, static_cast<int>(size)); // a failed read leaves zeros: an empty text
    text[size] = 0;
    file.Close();

    char line[kBufferSize];
    const char* p = reinterpret_cast<const char*>(text);
    while (*p && !parse.full)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != '\n' && *p != '\r')
            ++p;
        size_t length = static_cast<size_t>(p - start);
        if (length > static_cast<size_t>(kMaxLineLength))
            length = kMaxLineLength;

        // Normalise: outside quotes "=" and "," are blanks and every run of blanks becomes one
        // blank, written only when something follows. The line ends at the first "//", also
        // inside quotes (normalising never joins or splits two slashes, so cutting the text here
        // is cutting the normalised line).
        size_t out = 0;
        bool inQuotes = false, pendingBlank = false;
        for (size_t i = 0; i < length; ++i)
        {
            char c = start[i];

            if (!inQuotes && (c == ' ' || c == '\t' || c == '=' || c == ','))
            {
                pendingBlank = true;
                continue;
            }
            if (pendingBlank)
            {
                line[out++] = ' ';
                pendingBlank = false;
            }
            if (c == '"')
                inQuotes = !inQuotes;
            line[out++] = c;
        }
        line[out] = 0;
        if (char* comment = std::strstr(line, "//"))
            *comment = 0;
        if (line[0])
            l_ParseTextLine(line, parse, depth, file.GetPath());
    }
    delete[] text;
}

void CIniFileReader::l_ParseTextLine(char* line, SParse& parse, int depth, const char* filePath)
{
    const char* method = "Grundbau::CIniFileReader::l_DoLoadIniFile";
    char built[kBufferSize];
    if (line[0] == '#')
    {
        if (std::strncmp(line + 1, "include", 7) == 0)
        {
            char* open = std::strchr(line, '"');
            char* close = open ? std::strchr(open + 1, '"') : nullptr;
            if (!close)
                return;
            *close = 0;
            if (depth + 1 > kMaxIncludeDepth || parse.includedFiles >= kMaxIncludedFiles)
            {
                GB_Warning("%s\n\n#include nested too deep or too often - <%s> in file <%s>", method, open + 1,
                           filePath);
                return;
            }
            ++parse.includedFiles;
            l_DoLoadIniFile(open + 1, parse, depth + 1);
        }
        else if (std::strncmp(line + 1, "define", 6) == 0)
        {
            const char* p = line + 7;
            if (*p == ' ')
                ++p;
            if (!GB_IsNameChar(*p))
                return;
            SIniDefine* define = new SIniDefine;
            int n = 0;
            for (; *p && *p != ' '; ++p)
                if (n < kMaxDefineName)
                    define->name[n++] = *p;
            define->name[n] = 0;
            n = 0;
            if (*p == ' ')
            {
                ++p;
                bool inQuotes = false;
                for (; *p && (inQuotes || *p != ' '); ++p)
                {
                    if (*p == '"')
                        inQuotes = !inQuotes;
                    if (n < kMaxDefineValue)
                        define->value[n++] = *p;
                }
                // A value that ends inside a string is closed, also when it had to be cut.
                inQuotes = false;
                for (int i = 0; i < n; ++i)
                    if (define->value[i] == '"')
                        inQuotes = !inQuotes;
                if (inQuotes)
                {
                    if (n == kMaxDefineValue)
                        --n;
                    define->value[n++] = '"';
                }
            }
            define->value[n] = 0;
            parse.defines.AddTail(define);
        }
        return;
    }
    if (line[0] == '[')
    {
        char* close = std::strchr(line + 1, ']');
        if (!close)
            return;
        *close = 0;
        built[0] = LT_Section;
        std::snprintf(built + 1, sizeof built - 1, "%s", line + 1);
    }
    else if (GB_IsLetter(line[0]))
    {
        CLineWriter out(built);
        out.Put(static_cast<char>(LT_Key));
        const char* p = line;
        while (GB_IsNameChar(*p))
            out.Put(*p++);
        while (*p)
        {
            char c = *p;
            if (c == ' ')
                ++p;
            else if (c == '"')
            {
                out.Put(' ');
                out.Put('"');
                for (++p; *p && *p != '"'; ++p)
                    out.Put(*p);
                out.Put('"'); // an unterminated string is closed at the end of the line
                if (*p)
                    ++p;
            }
            else if (c == '+' || IsNumberStart(c))
            {
                out.Put(' ');
                out.Put(c);
                for (++p; GB_IsDigit(*p) || *p == '.'; ++p)
                    out.Put(*p);
                if (*p)
                    ++p; // the character that ends a number is consumed
            }
            else if (c == '#')
            {
                const char* name = ++p;
                while (*p && *p != ' ')
                    ++p;
                std::string reference(name, static_cast<size_t>(p - name));
                if (*p)
                    ++p;
                const SIniDefine* found = nullptr;
                CListIterator it(parse.defines);
                for (void* e = it.First(); e && !found; e = it.Next())
                {
                    const SIniDefine* d = static_cast<const SIniDefine*>(e);
                    if (d->value[0] && GB_EqualNoCase(d->name, reference.c_str()))
                        found = d;
                }
                if (found)
                {
                    out.Put(' ');
                    out.Put(found->value);
                }
                else
                    GB_Warning("%s\n\n#define could not be solved - <%s> in file <%s>", method, reference.c_str(),
                               filePath);
            }
            else
                ++p; // an unquoted word is dropped
        }
        out.Finish();
        if (out.IsFull())
            GB_Warning("%s\n\nline longer than %d characters after #define expansion, cut - in file <%s>", method,
                       kBufferSize - 2, filePath);
    }
    else
        return;
    if (m_lines->AddString(built) < 0)
        parse.full = true;
}

// ---------------------------------------------------------------------------------------------
// Walking

int CIniFileReader::l_TypeOf(int index) const
{
    const char* s = m_lines ? m_lines->GetString(index) : nullptr;
    return s ? static_cast<int>(static_cast<unsigned char>(s[0])) : static_cast<int>(LT_None);
}

bool CIniFileReader::l_NameIs(int index, const char* name) const
{
    const char* s = m_lines ? m_lines->GetString(index) : nullptr;
    if (!s || !s[0] || !name)
        return false;
    size_t length = std::strlen(name);
    return GB_EqualNoCaseN(s + 1, name, length) && (s[1 + length] == ' ' || s[1 + length] == 0);
}

const char* CIniFileReader::l_SetLine(int index)
{
    const char* s = m_lines->GetString(index);
    if (!s)
        s = "";
    m_lineType = static_cast<unsigned char>(s[0]);
    std::snprintf(m_line, sizeof m_line, "%s", s[0] ? s + 1 : s);
    size_t nameLength = std::strcspn(m_line, " ");
    std::memcpy(m_name, m_line, nameLength);
    m_name[nameLength] = 0;
    m_cursor = m_line + nameLength;
    m_currentLine = index;
    return m_line;
}

const char* CIniFileReader::FirstLine()
{
    if (m_lineCount == 0)
        return nullptr;
    return l_SetLine(0);
}

const char* CIniFileReader::NextLine()
{
    if (m_currentLine + 1 >= m_lineCount)
        return nullptr;
    return l_SetLine(m_currentLine + 1);
}

const char* CIniFileReader::FirstSection()
{
    m_currentSection = -1;
    return NextSection();
}

const char* CIniFileReader::NextSection()
{
    for (int i = m_currentSection + 1; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section)
        {
            m_currentSection = i;
            l_SetLine(i);
            return m_name;
        }
    m_currentSection = 0;
    return nullptr;
}

const char* CIniFileReader::FindSection(const char* name)
{
    m_currentSection = -1;
    return FindNextSection(name);
}

const char* CIniFileReader::FindNextSection(const char* name)
{
    for (int i = m_currentSection + 1; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section && l_NameIs(i, name))
        {
            m_currentSection = i;
            l_SetLine(i);
            return m_name;
        }
    return nullptr;
}

bool CIniFileReader::SelectSection(const char* name)
{
    int keep = m_currentSection;
    if (FindSection(name))
        return true;
    m_currentSection = keep;
    return false;
}

const char* CIniFileReader::RewindSection()
{
    if (m_currentSection < 0 || m_currentSection >= m_lineCount)
        return nullptr;
    l_SetLine(m_currentSection);
    return m_name;
}

int CIniFileReader::CountSections(const char* name) const
{
    int count = 0;
    for (int i = 0; i < m_lineCount; ++i)
        if (l_TypeOf(i) == LT_Section && l_NameIs(i, name))
            ++count;
    return count;
}

const char* CIniFileReader::NextKey()
{
    for (int i = m_currentLine + 1; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section)
            return nullptr;
        if (type == LT_Key)
            return l_SetLine(i);
    }
    return nullptr;
}

bool CIniFileReader::FindKey(const char* name)
{
    for (int i = m_currentLine < 0 ? 0 : m_currentLine; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section && i != m_currentLine)
            return false;
        if (type == LT_Key && l_NameIs(i, name))
        {
            l_SetLine(i);
            return true;
        }
    }
    return false;
}

int CIniFileReader::CountKeys(const char* name) const
{
    int count = 0;
    for (int i = m_currentSection + 1; i < m_lineCount; ++i)
    {
        int type = l_TypeOf(i);
        if (type == LT_Section)
            break;
        if (type == LT_Key && l_NameIs(i, name))
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Values

int CIniFileReader::PeekValueType()
{
    while (*m_cursor == ' ')
        ++m_cursor;
    char c = *m_cursor;
    if (c == 0)
        return VT_End;
    if (c == '"')
        return VT_String;
    if (IsNumberStart(c))
        return VT_Number;
    return VT_Word;
}

const char* CIniFileReader::ReadString()
{
    char* open = std::strchr(m_cursor, '"');
    char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close)
        return nullptr;
    size_t length = static_cast<size_t>(close - open - 1);
    std::memcpy(m_string, open + 1, length);
    m_string[length] = 0;
    m_cursor = close + 1;
    return m_string;
}

namespace
{
// Past the next blank after p, or the end of the line.
char* PastNextBlank(char* p)
{
    char* blank = std::strchr(p, ' ');
    return blank ? blank + 1 : p + std::strlen(p);
}
} // namespace

int CIniFileReader::ReadInt()
{
    char* p = m_cursor;
    while (*p && !GB_IsDigit(*p) && *p != '-')
        ++p;
    if (!*p)
    {
        m_cursor = p;
        return 0;
    }
    bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t value = 0; // wraps like the 32-bit conversion it stands for, never overflows
    for (; GB_IsDigit(*p); ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    m_cursor = PastNextBlank(p);
    return static_cast<int>(negative ? 0u - value : value);
}

double CIniFileReader::ReadFloat()
{
    char* p = m_cursor;
    while (*p && !IsNumberStart(*p))
        ++p;
    if (!*p)
    {
        m_cursor = p;
        return 0.0;
    }
    double value = 0.0;
    // from_chars: the C locale's number form whatever the program's locale is.
    auto result = std::from_chars(p, p + std::strlen(p), value);
    if (result.ec != std::errc())
    {
        value = 0.0;
        m_cursor = PastNextBlank(p + 1);
    }
    else
        m_cursor = PastNextBlank(const_cast<char*>(result.ptr));
    return value;
}

} // namespace Grundbau
