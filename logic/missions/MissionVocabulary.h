// The mission script vocabulary: the conditions a goal tests and the actions a result carries
// out, each a row with its script keyword and the types of its arguments in order. The reader and
// writer of mission.inc convert each argument by its type; the evaluation and the execution read
// the arguments by position.
#pragma once

#include <cstdint>

namespace NJ7Logic
{

// What an argument means, and so how it is written: a name in double quotes, a text, or a number.
enum TMissionArgType : uint8_t
{
    MAT_None = 0,
    MAT_Player = 1,
    MAT_SecondPlayer = 2,
    MAT_TribeType = 3,
    MAT_JobType = 4,
    MAT_VehicleType = 5,
    MAT_GoodType = 6,
    MAT_Amount = 7,
    MAT_HouseSize = 8,
    MAT_Radius = 9,
    MAT_HumanId = 10,
    MAT_SecondHumanId = 11,
    MAT_VehicleId = 12,
    MAT_SecondVehicleId = 13,
    MAT_HouseOrAnimalId = 14,
    MAT_HouseType = 15,
    MAT_NodeX = 16,
    MAT_NodeY = 17,
    MAT_LandscapeGfxName = 18,
    MAT_HouseGfxName = 19,
    MAT_HouseFinished = 20,
    MAT_MissionNumber = 21,
    MAT_StoredMapKey2 = 22,
    MAT_FlagNumber = 24,
    MAT_DiplomacyState = 25,
    MAT_SoundEffect = 26,
    MAT_TextId = 27,
    MAT_Tribute = 28,
    MAT_BehaviourFlags = 29,
    MAT_WithCrew = 30,
    MAT_StoredMapKey1 = 31,
    MAT_OnOff = 32,
    MAT_CutsceneRemember = 33,
    MAT_Cutscene = 34,
    MAT_Seconds = 35,
    MAT_Value1 = 36,
    MAT_Value2 = 37
};

// The two argument types whose value is a text, kept in the result's text field.
inline bool IsMissionTextArg(int type) { return type == MAT_LandscapeGfxName || type == MAT_HouseGfxName; }

struct SMissionScriptRow
{
    static constexpr int kMaxArgs = 10;
    const char* name;        // the script keyword
    int argCount;            // arguments read and written, 0..kMaxArgs
    uint8_t types[kMaxArgs]; // TMissionArgType of each argument; codes beyond argCount are never used
};

constexpr int kMissionConditionCount = 63;
constexpr int kMissionActionCount = 103;

extern const SMissionScriptRow MissionConditionTable[kMissionConditionCount];
extern const SMissionScriptRow MissionActionTable[kMissionActionCount];

// Rows whose first argument is the number of another mission: renumbered when missions are
// inserted or removed.
enum : int
{
    MC_CheckMission = 29,
    MC_IfMissionIsActive = 46,
    MC_IsMissionDone = 50,
    MA_ActivateMission = 10,
    MA_DeactivateMission = 11,
    MA_SetVisible = 20
};
inline bool IsMissionReferenceCondition(int row)
{
    return row == MC_CheckMission || row == MC_IfMissionIsActive || row == MC_IsMissionDone;
}
inline bool IsMissionReferenceAction(int row)
{
    return row == MA_ActivateMission || row == MA_DeactivateMission || row == MA_SetVisible;
}

} // namespace NJ7Logic
