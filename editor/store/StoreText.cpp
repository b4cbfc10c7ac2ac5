/*
 * Turns free text into forms the map's files can hold, and writes finished bytes to disk.
 * CStoreText gathers lines in memory, the three text functions each return a cleaned copy for one
 * use (quoted ini value, briefing block, file name), and WriteStoreFile puts a whole byte string
 * in place. The functions share no state, so a caller cleans a text first and then adds it to the
 * line buffer.
 */
#include "editor/store/StoreText.h"

#include "base/core/Error.h"
#include "base/files/File.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace NJ7Editor
{

// Measures first, then prints into a buffer of that size plus the terminating zero, which is not
// appended. Two passes need two argument lists, since the first vsnprintf uses up args. An empty
// result or a format error adds just the line end.
void CStoreText::Line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0)
    {
        std::vector<char> buffer(size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        m_text.append(buffer.data(), size_t(length));
    }
    va_end(again);
    m_text += "\r\n";
}

namespace
{
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The prefix must be in lower case, because only the text's side is folded. at must not exceed
// text.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char a = text[at + i], b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}
} // namespace

std::string QuotedIniText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        // The slash test looks at the output, so a//b becomes a/\b and three slashes become /\/.
        if (c == '"')
            c = '\'';
        else if (IsControl(c))
            c = ' ';
        else if (c == '/' && out.size() > 1 && out.back() == '/')
            c = '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string BriefingText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // CR LF counts as one break, while LF followed by CR gives two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        }
        else if (c == '[' && (StartsWithNoCase(text, i, "[blockstart:") || StartsWithNoCase(text, i, "[blockend:")))
            out += '(';
        else
            out += c == '\t' ? c : IsControl(c) ? ' ' : c;
    }
    return out;
}

// With blanks not kept, "..My Map?." becomes "My_Map_". The fallback is returned as it stands,
// without these replacements.
std::string SafeFileName(const std::string& name, const char* fallback, bool keepBlanks)
{
    std::string out;
    for (char c : name)
    {
        if (out.size() >= kMaxSafeNameLength)
            break;
        if ((c == ' ' && !keepBlanks) || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|' || IsControl(c))
            c = '_';
        out += c;
    }
    size_t dots = out.find_first_not_of('.');
    out.erase(0, dots == std::string::npos ? out.size() : dots);
    // A trailing dot or blank is dropped by one file system and kept by another.
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.pop_back();
    if (out.empty() || !Grundbau::GB_File_IsSafeName(out.c_str()))
        return fallback;
    return out;
}

bool WriteStoreFile(const char* path, const std::string& bytes)
{
    Grundbau::CFile file(path, false);
    if (!file.OpenForReplacing(false))
    {
        Grundbau::GB_Warning("WriteStoreFile\n\ncannot write %s", path);
        return false;
    }
    // An empty string skips Write but is still committed, giving an empty file.
    if ((!bytes.empty() && file.Write(bytes.data(), int(bytes.size())) != int(bytes.size())) || !file.Commit())
    {
        Grundbau::GB_Warning("WriteStoreFile\n\ncannot write %s whole", path);
        return false;
    }
    return true;
}

} // namespace NJ7Editor
