/*
 * Passes mission sections between a text file or ini reader and the mission data manager; while no
 * manager exists, both calls return without touching file or reader.
 */
#include "logic/missions/MissionTextFiles.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/missions/MissionData.h"

namespace NJ7Logic
{

void WriteMissionSections(Grundbau::CFile& file)
{
    if (const CMissionDataManager* missions = CMissionDataManager::GetInstance())
        missions->WriteMissionSections(file);
}

void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini)
{
    if (CMissionDataManager* missions = CMissionDataManager::GetInstance())
        missions->ReadMissionSections(ini);
}

} // namespace NJ7Logic
