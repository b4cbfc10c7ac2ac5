// Text for the files of a map folder: lines collected in memory with CR LF line ends, the safe
// forms of texts from the map's description for each format, and safe file names for names
// from the description.
#pragma once

#include <string>

namespace NJ7Editor
{

class CStoreText
{
public:
    // printf-style; the line gets its CR LF. Texts go through Append, never into the format.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void EmptyLine() { m_text += "\r\n"; }
    // Raw bytes, as they stand.
    void Append(const std::string& text) { m_text += text; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// A text as a quoted ini value that the ini reader gives back whole: double quotes become
// single ones, line breaks and other control characters blanks, and "//" (a comment start even
// inside quotes) "/\".
std::string QuotedIniText(const std::string& text);
// A text as the body of a briefing block: line breaks of any kind become CR LF, other control
// characters blanks, and a "[blockstart:" or "[blockend:" inside it loses its bracket so that
// it cannot end or open a block.
std::string BriefingText(const std::string& text);

// One component of a file name made from a name of the map: blanks become underscores (unless
// kept), separators, drive colons, control characters and characters the file systems refuse become
// underscores, leading dots go (so neither "." nor ".." remains), and a name with nothing left
// becomes the fallback. At most kMaxSafeNameLength characters are kept, so that the name fits
// into a path behind its folder.
constexpr size_t kMaxSafeNameLength = 120;
std::string SafeFileName(const std::string& name, const char* fallback, bool keepBlanks = false);

// Writes the bytes as the file (through a temporary file renamed into place); false, with a
// report, when it cannot be written whole.
bool WriteStoreFile(const char* path, const std::string& bytes);

} // namespace NJ7Editor
