// The game's localised string tables: the current language, language-dependent file names with
// their fallbacks, string table files read into string arrays, the 13 game text tables and the
// 11 game-object name tables that stay loaded for the whole run, and a map folder's own table.
#pragma once

#include "logic/core/Singleton.h"

#include <cstddef>

namespace Grundbau
{
class CStringArray;
}

namespace NJ7Logic
{

constexpr int kLanguageCount = 20;
constexpr int kGameTextTableCount = 13;
constexpr int kLogicTextTableCount = 11;
constexpr std::size_t kTextPathSize = 260;

// 0 <= index < 20; other values are ignored. Index 0 has no language code.
void SetLanguageIndex(int index);
int GetLanguageIndex();
const char* GetLanguageCode();

// Builds a path from a format with one %s for the language code and finds the first file that
// exists: the current language, "eng", no language; each followed by its ".cif" twin when
// allowed. 'out' holds the path tried last; false when none exists.
bool ResolveLanguageFile(const char* format, char (&out)[kTextPathSize], bool allowCif);

// Null when the file cannot be read or has no [text] section; the caller owns the result.
Grundbau::CStringArray* LoadStringTable(const char* path);
Grundbau::CStringArray* LoadMapStrings(const char* mapFolder);
Grundbau::CStringArray* LoadCurrentMapStrings();

class CTextStringTables : public TSingletonManager<CTextStringTables>
{
public:
    CTextStringTables();
    ~CTextStringTables();
    const Grundbau::CStringArray* GetTable(int table) const;
    // The text of an id, or "<table:id:NOT DEFINED!>" (valid until the next miss).
    const char* GetText(int table, int id);

private:
    Grundbau::CStringArray* m_tables[kGameTextTableCount] = {};
    char m_fallback[100] = {};
};

class CLogicTextTables : public TSingletonManager<CLogicTextTables>
{
public:
    CLogicTextTables();
    ~CLogicTextTables();
    // Slots 1 to 10; null when not loaded. Object n has the singular id 2n, the plural 2n + 1.
    const Grundbau::CStringArray* GetTable(int slot) const;

private:
    Grundbau::CStringArray* m_tables[kLogicTextTableCount] = {};
};

const char* GetTextString(int table, int id);
const char* GetGuiMiscText(int id);
const char* GetUpdateText(int id);
const char* GetProductText(int id);
const char* GetEditionText(int id);
const char* GetDiplomacyName(int relation);

} // namespace NJ7Logic
