#include "logic/missions/MissionTextFiles.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"

namespace NJ7Logic
{

void WriteMissionSections(Grundbau::CFile& file) { (void)file; }

void WriteStaticObjects(Grundbau::CFile& file)
{
    file.Printf("[StaticObjects]\r\n");
    for (const char* block : {"Houses", "Vehicles", "Humans", "Humans Misc", "Animals", "Guides"})
        file.Printf("\r\n// %s\r\n", block);
}

void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini) { (void)ini; }

} // namespace NJ7Logic
