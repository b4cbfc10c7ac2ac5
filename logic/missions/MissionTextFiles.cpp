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

// Stand-in: placed objects are not held yet, so the six blocks stay empty.
void WriteStaticObjects(Grundbau::CFile& file)
{
    file.Printf("[StaticObjects]\r\n");
    for (const char* block : {"Houses", "Vehicles", "Humans", "Humans Misc", "Animals", "Guides"})
        file.Printf("\r\n// %s\r\n", block);
}

void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini)
{
    if (CMissionDataManager* missions = CMissionDataManager::GetInstance())
        missions->ReadMissionSections(ini);
    // Stand-in: the static objects of the map's ini are not read yet.
}

} // namespace NJ7Logic
