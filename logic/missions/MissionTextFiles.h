// The text files of a map folder that the mission data manager writes and reads: mission.inc
// (the [MissionData] sections) and staticobjects.inc (the [StaticObjects] section: the houses,
// vehicles, humans, animals and guides a map starts with). The missions are those of the mission
// data manager; the static objects are written from the world and read by StaticObjectsFile.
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
