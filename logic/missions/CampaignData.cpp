/*
 * Loads, extends and rewrites the campaign progress, held as two arrays that mirror two sections
 * of an ini file. The constructor builds the paths first, loads the file and only then adds ten
 * fixed pairs, so a pair that was loaded is not stored twice. Later additions grow the first array
 * by one entry and can write the whole file back. Both arrays must come from the C heap, because
 * they are released with free and the first is also grown with realloc.
 */
#include "logic/missions/CampaignData.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/files/IniFile.h"
#include "logic/core/GameClock.h"
#include "logic/static/StaticDataLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

namespace
{

// Maps the key letters that l_IO_Save writes to the tags LoadIni compares with; the null row ends
// the table.
const TagTableEntry kCampaignTags[] = {
    {"a", GB_Tag("allo")},
    {"v", ShortTag("var")},
    {nullptr, 0},
};

// Looks up the text before the first space, so the line "a 3 10" is looked up as "a". A longer
// name is cut to 15 characters to leave room for the NUL.
uint32_t l_KeyTag(const char* line)
{
    char name[16];
    size_t n = 0;
    while (line[n] != '\0' && line[n] != ' ' && n < sizeof(name) - 1)
    {
        name[n] = line[n];
        ++n;
    }
    name[n] = '\0';
    return Grundbau::GB_TagTable_GetTag(kCampaignTags, name);
}

// A zeroed array of count entries (null for none or when the memory is missing).
template <class T>
T* l_NewArray(int count, int32_t& stored)
{
    // The caller gets the usable size here. It stays 0 when there is no array, so a loop bounded
    // by it never writes through null.
    stored = 0;
    if (count <= 0)
        return nullptr;
    T* array = static_cast<T*>(AllocateStaticTable(sizeof(T), count));
    if (array != nullptr)
        stored = count;
    return array;
}

} // namespace

CCampaignStaticDataManager::CCampaignStaticDataManager()
    : m_folderPath{}, m_filePath{}, m_subMissionCount(0), m_subMissions(nullptr), m_variableCount(0),
      m_variables(nullptr)
{
    std::snprintf(m_folderPath, sizeof(m_folderPath), "%s\\%s", "Saves", "singleplayer");
    std::snprintf(m_filePath, sizeof(m_filePath), "%s\\%s", "Saves\\singleplayer", "campaign.ini");
    LoadIni();
    // These pairs are not written now, but the next l_IO_Save includes them because it writes the
    // whole list.
    for (int i = 1; i <= 10; ++i)
        AddSubMission(i, 10, false);
}

CCampaignStaticDataManager::~CCampaignStaticDataManager()
{
    std::free(m_subMissions);
    std::free(m_variables);
}

bool CCampaignStaticDataManager::LoadIni()
{
    Grundbau::CIniFileReader reader(m_filePath, false);
    if (!reader.IsLoaded())
        return false;
    // A file without this section leaves the current list alone; the variables below follow the
    // same rule.
    if (reader.SelectSection("campaign_sub_missions"))
    {
        std::free(m_subMissions);
        int capacity = 0;
        m_subMissions = l_NewArray<SCampaignSubMission>(reader.CountKeys("a"), capacity);
        // The keys were counted first to size the array, so the walk that reads them has to start
        // again at the top of the section.
        reader.RewindSection();
        int stored = 0;
        for (const char* line = reader.NextKey(); line != nullptr; line = reader.NextKey())
        {
            if (l_KeyTag(line) != GB_Tag("allo") || stored >= capacity)
                continue;
            m_subMissions[stored].a = reader.ReadInt();
            m_subMissions[stored].b = reader.ReadInt();
            ++stored;
        }
        m_subMissionCount = stored;
    }
    if (reader.SelectSection("campaign_variables"))
    {
        std::free(m_variables);
        int capacity = 0;
        m_variables = l_NewArray<SCampaignVariable>(reader.CountKeys("v"), capacity);
        reader.RewindSection();
        int stored = 0;
        for (const char* line = reader.NextKey(); line != nullptr; line = reader.NextKey())
        {
            if (l_KeyTag(line) != ShortTag("var") || stored >= capacity)
                continue;
            for (int32_t& value : m_variables[stored].values)
                value = reader.ReadInt();
            ++stored;
        }
        m_variableCount = stored;
    }
    return true;
}

bool CCampaignStaticDataManager::HasSubMission(int a, int b) const
{
    for (int i = 0; i < m_subMissionCount; ++i)
    {
        if (m_subMissions[i].a == a && m_subMissions[i].b == b)
            return true;
    }
    return false;
}

void CCampaignStaticDataManager::AddSubMission(int a, int b, bool save)
{
    if (HasSubMission(a, b))
        return;
    // With no entries yet the pointer may be null, and realloc then allocates afresh. On failure
    // the old block stays valid, so the member is replaced only after the test.
    void* grown = std::realloc(m_subMissions, sizeof(SCampaignSubMission) * static_cast<size_t>(m_subMissionCount + 1));
    if (grown == nullptr)
    {
        Grundbau::GB_Warning("new_handler called - out of memory - %zu bytes missing",
                             sizeof(SCampaignSubMission) * static_cast<size_t>(m_subMissionCount + 1));
        return;
    }
    m_subMissions = static_cast<SCampaignSubMission*>(grown);
    m_subMissions[m_subMissionCount++] = SCampaignSubMission{a, b};
    if (save)
        l_IO_Save();
}

bool CCampaignStaticDataManager::l_IO_Save()
{
    Grundbau::GB_File_CreateDirectories(m_folderPath);
    // The progress of a whole campaign: written beside the old file and renamed into place.
    Grundbau::CFile file(m_filePath, false);
    if (!file.OpenForReplacing(false))
    {
        ReportLogicError("CCampaignStaticDataManager::l_IO_Save\n\nCould not write campaign ini file!");
        return false;
    }
    if (m_subMissionCount > 0)
    {
        // Section names and key letters must match what LoadIni selects and kCampaignTags lists,
        // or the lines would be skipped at the next load.
        file.Printf("[campaign_sub_missions]\r\n");
        for (int i = 0; i < m_subMissionCount; ++i)
            file.Printf("a %d %d\r\n", m_subMissions[i].a, m_subMissions[i].b);
        file.Printf("\r\n");
    }
    if (m_variableCount > 0)
    {
        file.Printf("[campaign_variables]\r\n");
        for (int i = 0; i < m_variableCount; ++i)
            file.Printf("v %d %d %d\r\n", m_variables[i].values[0], m_variables[i].values[1], m_variables[i].values[2]);
        file.Printf("\r\n");
    }
    if (!file.Commit())
    {
        ReportLogicError("CCampaignStaticDataManager::l_IO_Save\n\nCould not write campaign ini file!");
        return false;
    }
    return true;
}

} // namespace NJ7Logic
