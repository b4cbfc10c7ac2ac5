// The text files of a map folder that the mission data manager writes and reads: mission.inc
// (the [MissionData] sections) and staticobjects.inc (the [StaticObjects] section: the houses,
// vehicles, humans, animals and guides a map starts with). The missions are those of the mission
// data manager; placed objects are not held by the logic yet, so the static objects section has
// its six empty blocks.
#pragma once

namespace Grundbau
{
class CFile;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

void WriteMissionSections(Grundbau::CFile& file);
void WriteStaticObjects(Grundbau::CFile& file);
// After map.dat: the missions, then the static objects, from the map's ini reader.
void LoadMissionsFromMapIni(Grundbau::CIniFileReader& ini);

} // namespace NJ7Logic
