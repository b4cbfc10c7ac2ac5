// Single-player campaign progress that outlives games: the sub-missions that are open and the
// campaign variables, kept in Saves\singleplayer\campaign.ini.
#pragma once

#include "base/files/File.h"
#include "logic/core/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

struct SCampaignSubMission
{
    int32_t a;
    int32_t b;
};

struct SCampaignVariable
{
    int32_t values[3];
};

class CCampaignStaticDataManager : public TSingletonManager<CCampaignStaticDataManager>
{
public:
    // Reads the file, then opens the sub-missions (1, 10) to (10, 10) without writing.
    CCampaignStaticDataManager();
    ~CCampaignStaticDataManager();

    // False when the file cannot be read (the lists stay as they are).
    bool LoadIni();
    // Nothing when the pair is present; else appends it and, with save, writes the file.
    void AddSubMission(int a, int b, bool save);
    bool HasSubMission(int a, int b) const;

    int GetSubMissionCount() const { return m_subMissionCount; }
    const SCampaignSubMission* GetSubMissions() const { return m_subMissions; }
    int GetVariableCount() const { return m_variableCount; }
    const SCampaignVariable* GetVariables() const { return m_variables; }
    const char* GetFolderPath() const { return m_folderPath; }
    const char* GetFilePath() const { return m_filePath; }

    // Writes the file (CR LF lines, a section only when it has entries); false on failure,
    // which is reported.
    bool l_IO_Save();

private:
    char m_folderPath[Grundbau::GB_MAX_PATH];
    char m_filePath[Grundbau::GB_MAX_PATH];
    int32_t m_subMissionCount;
    SCampaignSubMission* m_subMissions;
    int32_t m_variableCount;
    SCampaignVariable* m_variables;
};

} // namespace NJ7Logic
