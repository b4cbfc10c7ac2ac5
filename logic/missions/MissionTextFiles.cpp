#include "logic/missions/MissionTextFiles.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"

namespace NJ7Logic
{

// Stand-in: no missions are held yet, so there are no sections to write.
void WriteMissionSections(Grundbau::CFile& file) { (void)file; }

// Stand-in: placed objects are not held yet, so the six blocks stay empty.
void WriteStaticObjects(Grundbau::CFile& file)
{
    file.Printf("[StaticObjects]\r\n");
    for (const char* block : {"Houses", "Vehicles", "Humans", "Humans Misc", "Animals", "Guides"})
        file.Printf("\r\n// %s\r\n", block);
}

// Stand-in: the missions and static objects of the map's ini are not read yet.
void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini) { (void)ini; }

} // namespace NJ7Logic
