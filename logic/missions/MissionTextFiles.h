// The text files of a map folder that the mission data manager writes and reads: mission.inc
// (the [MissionData] sections) and staticobjects.inc (the [StaticObjects] section: the houses,
// vehicles, humans, animals and guides a map starts with). Missions and placed objects are not
// held by the logic yet, so the files are those of a map without any: no mission sections, and
// the static objects section with its six empty blocks.
#pragma once

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

void WriteMissionSections(Grundbau::CFile& file);
// staticobjects.inc (logic/missions/StaticObjectsFile.h).
void WriteStaticObjects(Grundbau::CFile& file);
// After map.dat: the missions from the map's ini reader (the static objects follow them,
// logic/missions/StaticObjectsFile.h).
void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini);

} // namespace NJ7Logic
