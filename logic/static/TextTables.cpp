/*
 * Finds text files for the chosen language and loads them into string tables looked up by id. The
 * chosen language index becomes a code, which ResolveLanguageFile puts into a path format, falling
 * back to other codes when a file is missing. LoadStringTable then parses the file found. Two
 * table sets load all their files on construction and own them, while map strings are loaded on
 * demand and belong to the caller. The language has to be set before a set is built, since a later
 * change does not reload it.
 */
#include "logic/static/TextTables.h"

#include "base/core/Bytes.h"
#include "base/core/StringArray.h"
#include "base/core/TagTable.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/core/SessionMapStore.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace NJ7Logic
{
namespace
{
// 0 means that no language is chosen. Other values are one above the position in kLanguageCodes,
// so 1 is "ger" and 2 is "eng".
int g_languageIndex = 0;

constexpr const char* kLanguageCodes[kLanguageCount] = {"ger", "eng", "fra", "ita", "cze", "rus", "pol",
                                                        "spa", "por", "l09", "l10", "l11", "l12", "l13",
                                                        "l14", "l15", "l16", "l17", "l18", "l19"};

// The position is the table number that callers pass: 2 is ingameguimisc.ini and 10 is
// update103.ini. Moving a row would make the fixed numbers in the getters below fetch other texts.
constexpr const char* kGameTextFiles[kGameTextTableCount] = {
    "data\\text\\%s\\strings\\mainmenu\\mainmenu.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguimain.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguimisc.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguihumanlistwindow.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguimiscwindow.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguimisclogic.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguimessages.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguihumanwindow.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguihousewindow.ini",
    "data\\text\\%s\\strings\\ingamegui\\ingameguivehiclewindow.ini",
    "data\\text\\%s\\strings\\updates\\update103.ini",
    "data\\text\\%s\\strings\\vorn\\vorn001.ini",
    "data\\text\\%s\\strings\\vantrel\\vantrel001.ini",
};

// Slot 0 has no file. The null keeps the other rows at their slot numbers, with goods at 1, and
// LoadTableSet leaves that slot null.
constexpr const char* kLogicTextFiles[kLogicTextTableCount] = {
    nullptr,
    "data\\text\\%s\\strings\\gameobjects\\goods.ini",
    "data\\text\\%s\\strings\\gameobjects\\tribes.ini",
    "data\\text\\%s\\strings\\gameobjects\\jobs.ini",
    "data\\text\\%s\\strings\\gameobjects\\houses.ini",
    "data\\text\\%s\\strings\\gameobjects\\experiences.ini",
    "data\\text\\%s\\strings\\gameobjects\\vehicletypes.ini",
    "data\\text\\%s\\strings\\gameobjects\\vehicletasks.ini",
    "data\\text\\%s\\strings\\gameobjects\\militarymodes.ini",
    "data\\text\\%s\\strings\\gameobjects\\misclogicstrings.ini",
    "data\\text\\%s\\strings\\gameobjects\\chesttypes.ini",
};

// The format with the code in place of its one %s; false when it does not fit.
bool FormatWithCode(const char* format, const char* code, char (&out)[kTextPathSize])
{
    int n = std::snprintf(out, sizeof(out), format, code);
    // snprintf returns the length the full text needs, so a result equal to the buffer size
    // already means a cut path. A negative result is a formatting error.
    return n >= 0 && std::size_t(n) < sizeof(out);
}

bool EndsWithIni(const char* path)
{
    std::size_t length = std::strlen(path);
    // The length test comes first, as a shorter path would put the pointer before its start. Case
    // does not matter, so ".INI" passes too.
    return length >= 4 && strcasecmp(path + length - 4, ".ini") == 0;
}

// Tries the path and, when allowed, its ".cif" twin; 'out' keeps the one tried last.
bool TryWithTwin(const char* format, const char* code, char (&out)[kTextPathSize], bool allowCif)
{
    if (!FormatWithCode(format, code, out))
        return false;
    if (Grundbau::GB_File_Exists(out))
        return true;
    if (allowCif && EndsWithIni(out))
    {
        // Both endings have four characters, so the path is changed in place and its terminator
        // stays: goods.ini becomes goods.cif.
        std::memcpy(out + std::strlen(out) - 4, ".cif", 4);
        if (Grundbau::GB_File_Exists(out))
            return true;
    }
    return false;
}

Grundbau::CStringArray* LoadLanguageTable(const char* format)
{
    char path[kTextPathSize];
    // With the twin allowed, a table may come from a ".cif" file as well. Whoever receives the
    // table has to delete it.
    if (!ResolveLanguageFile(format, path, true))
        return nullptr;
    return LoadStringTable(path);
}

// Loads the tables of the formats that are not null; a table whose file is missing stays null.
template <int N>
void LoadTableSet(Grundbau::CStringArray* (&tables)[N], const char* const (&formats)[N])
{
    // Overwrites the pointers without deleting what they held, so it suits only a set that is not
    // loaded yet.
    for (int i = 0; i < N; ++i)
        tables[i] = formats[i] ? LoadLanguageTable(formats[i]) : nullptr;
}

template <int N>
void DeleteTableSet(Grundbau::CStringArray* (&tables)[N])
{
    for (Grundbau::CStringArray*& table : tables)
    {
        // Deleting null does nothing, so slots without a file need no test.
        delete table;
        table = nullptr;
    }
}
} // namespace

void SetLanguageIndex(int index)
{
    // An index out of range is ignored and the former language stays.
    if (index >= 0 && index < kLanguageCount)
        g_languageIndex = index;
}

int GetLanguageIndex() { return g_languageIndex; }

const char* GetLanguageCode() { return g_languageIndex > 0 ? kLanguageCodes[g_languageIndex - 1] : nullptr; }

// Tries the chosen language first, if there is one, then "eng", then a last fixed code. Each code
// tries the path as given and then its ".cif" twin, so with index 3 the order starts fra .ini, fra
// .cif, eng .ini, eng .cif. On success 'out' holds the path found; on false its content is no
// usable path.
bool ResolveLanguageFile(const char* format, char (&out)[kTextPathSize], bool allowCif)
{
    // Leaves a terminated string even when the format is null.
    out[0] = 0;
    if (!format)
        return false;
    if (const char* code = GetLanguageCode())
        if (TryWithTwin(format, code, out, allowCif))
            return true;
    if (TryWithTwin(format, "eng", out, allowCif))
        return true;
    return TryWithTwin(format, "", out, allowCif);
}

CTextStringTables::CTextStringTables() { LoadTableSet(m_tables, kGameTextFiles); }
CTextStringTables::~CTextStringTables() { DeleteTableSet(m_tables); }

const Grundbau::CStringArray* CTextStringTables::GetTable(int table) const
{
    return (table >= 0 && table < kGameTextTableCount) ? m_tables[table] : nullptr;
}

// Never returns null: an unknown table, a table that did not load and an unknown id all give a
// marker such as "<2:57:NOT DEFINED!>". The marker lives in m_fallback, so the next miss on this
// object overwrites it, and a caller who keeps it has to copy it.
const char* CTextStringTables::GetText(int table, int id)
{
    if (const Grundbau::CStringArray* strings = GetTable(table))
        if (const char* text = strings->GetString(id))
            return text;
    std::snprintf(m_fallback, sizeof(m_fallback), "<%d:%d:NOT DEFINED!>", table, id);
    return m_fallback;
}

CLogicTextTables::CLogicTextTables() { LoadTableSet(m_tables, kLogicTextFiles); }
CLogicTextTables::~CLogicTextTables() { DeleteTableSet(m_tables); }

const Grundbau::CStringArray* CLogicTextTables::GetTable(int slot) const
{
    // Starts at 1, as slot 0 has no table.
    return (slot >= 1 && slot < kLogicTextTableCount) ? m_tables[slot] : nullptr;
}

const char* GetTextString(int table, int id)
{
    // Serves calls made while no CTextStringTables exists. One buffer is shared by all such calls,
    // so each overwrites the text of the one before.
    static char s_fallback[100];
    if (CTextStringTables* tables = CTextStringTables::GetInstance())
        return tables->GetText(table, id);
    std::snprintf(s_fallback, sizeof(s_fallback), "<%d:%d:NOT DEFINED!>", table, id);
    return s_fallback;
}

const char* GetGuiMiscText(int id) { return GetTextString(2, id); }
const char* GetUpdateText(int id) { return GetTextString(10, id); }
const char* GetProductText(int id) { return GetTextString(11, id); }
const char* GetEditionText(int id) { return GetTextString(12, id); }

const char* GetDiplomacyName(int relation)
{
    switch (relation)
    {
    case 0:
        return "<NONE>";
    case 1:
    case 2:
    case 3:
        // Relations 1 to 3 are the texts 200 to 202 of table 5. The other names are fixed here and
        // do not depend on the language.
        return GetTextString(5, 199 + relation);
    case 4:
        return "<SELF>";
    default:
        return "<UNKNOWN>";
    }
}

// Returns a new table that the caller has to delete, or null when the file or its "text" section
// is missing. "string" takes the running id, "stringn" sets it first to its number times the
// multiplier. With a multiplier of 10, "stringn 3" is stored at 30 and the next "string" at 31.
Grundbau::CStringArray* LoadStringTable(const char* path)
{
    static constexpr uint32_t kMultiplierTag = Grundbau::GB_Tag("sidm");
    static constexpr uint32_t kStringTag = Grundbau::GB_Tag("stri");
    static constexpr uint32_t kNumberedStringTag = Grundbau::GB_Tag("strn");
    static const Grundbau::TagTableEntry kKeys[] = {
        {"stringidmultiplier", kMultiplierTag}, {"string", kStringTag}, {"stringn", kNumberedStringTag}, {nullptr, 0}};

    if (!path)
        return nullptr;
    Grundbau::CIniFileReader reader(path);
    if (!reader.IsLoaded())
        return nullptr;

    // Without the key the numbers count as they are. If the key is repeated, the last value holds.
    // It has to be known before the first "stringn" is read.
    int multiplier = 1;
    if (reader.SelectSection("control"))
        while (reader.NextKey())
            if (Grundbau::GB_TagTable_GetTag(kKeys, reader.GetName()) == kMultiplierTag)
                multiplier = reader.ReadInt();
    if (!reader.SelectSection("text"))
        return nullptr;

    // Created only once the "text" section is found, so the returns above have nothing to free.
    auto* table = new (std::nothrow) Grundbau::CStringArray(false);
    if (!table)
        return nullptr;
    int64_t id = 0;
    while (reader.NextKey())
    {
        uint32_t tag = Grundbau::GB_TagTable_GetTag(kKeys, reader.GetName());
        if (tag == kNumberedStringTag)
        {
            // An explicit id that is negative or that the multiplier carries past the largest
            // index is refused with its text; the running id stays where it was.
            int64_t explicitId = int64_t(reader.ReadInt()) * int64_t(multiplier);
            // The product is taken in 64 bits so that it cannot wrap into the valid range: 100000
            // times 100000 is 10000000000 here, which 32 bits could not hold.
            if (explicitId < 0 || explicitId > Grundbau::CStringArray::kMaxIndex)
                continue;
            id = explicitId;
        }
        else if (tag != kStringTag)
            continue;
        // The running id can step past the largest index after a text stored there. Further
        // "string" keys are then dropped until a "stringn" sets a valid id.
        if (id > Grundbau::CStringArray::kMaxIndex)
            continue;
        if (const char* text = reader.ReadString())
            table->InsertString(int(id), text);
        // Counts on even when no text could be read, so one bad entry leaves a gap and does not
        // shift the ids that follow.
        ++id;
    }
    return table;
}

// Loads the strings of a map folder, or those of "currentusermap" when that folder yields no
// table. The caller owns the result, which is null if both fail.
Grundbau::CStringArray* LoadMapStrings(const char* mapFolder)
{
    if (!mapFolder)
        return nullptr;
    // The folder becomes part of a format: its own per cent signs are doubled so that they stay
    // text and never act as conversions.
    auto loadFrom = [](const char* folder) -> Grundbau::CStringArray*
    {
        std::string format;
        // A folder "maps\50%" becomes "maps\50%%" here, and formatting turns it back into a single
        // sign. The "%s" added afterwards remains the only conversion.
        for (const char* c = folder; *c; ++c)
            format += *c == '%' ? std::string("%%") : std::string(1, *c);
        format += "\\text\\%s\\strings.ini";
        char path[kTextPathSize];
        if (!ResolveLanguageFile(format.c_str(), path, true))
            return nullptr;
        return LoadStringTable(path);
    };
    // Falls through both when no file was found and when the file found could not be loaded.
    if (Grundbau::CStringArray* table = loadFrom(mapFolder))
        return table;
    return loadFrom("currentusermap");
}

// Looks up the folder of the running session's map by its guid. Without a store, or without an
// entry for that guid, the result is null; otherwise the caller has to delete the table.
Grundbau::CStringArray* LoadCurrentMapStrings()
{
    CSessionMapStore* store = CSessionMapStore::GetInstance();
    const SSessionMapEntry* entry = store ? store->FindByGuid(g_GameState.identity.guid) : nullptr;
    return entry ? LoadMapStrings(entry->folder) : nullptr;
}

} // namespace NJ7Logic
