#include "logic/missions/MissionTextFiles.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"

namespace NJ7Logic
{

// Stand-in: no missions are held yet, so there are no sections to write.
void WriteMissionSections(Grundbau::CFile& file) { (void)file; }

// Stand-in: the missions of the map's ini are not read yet.
void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini) { (void)ini; }

} // namespace NJ7Logic
