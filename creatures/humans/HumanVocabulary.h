// The numbers of the human behaviour that the actions, walks and links of a human use: its
// activities and their status, the atomic actions they start and the pending goods actions
// that a walk to a house or a vehicle books.
#pragma once

#include <cstdint>

namespace NJ7Creatures
{

// THumanActivities: the activities the actions and links set.
enum THumanActivity : int32_t
{
    HA_None = 0,
    HA_Idle = 1,
    HA_Goto = 2,
    HA_GotoHome = 3,
    HA_GotoAndWait = 4,
    HA_ExecuteJob = 8
};

// TTaskStatus.
enum TTaskStatus : int32_t
{
    TS_NeedToStart = 0,
    TS_Running = 1,
    TS_Done = 2,
    TS_Failed = 3
};

// TAtomicActions that these operations name.
enum TAtomicAction : int32_t
{
    AA_None = 0,
    AA_Walk = 1,
    AA_IdleShortA = 2,
    AA_Pickup = 22,
    AA_Count = 92
};

// TPendingActions: the goods booking that a walk to a house or vehicle made.
enum TPendingAction : int32_t
{
    PA_None = 0,
    PA_FetchSelf = 1,
    PA_FetchWork = 2,
    PA_FetchHome = 3,
    PA_Bring = 4,
    PA_Flush = 5,
    PA_UnEquip = 6
};

// Order kinds the bookkeeping tells apart.
enum TOrderKind : int32_t
{
    OK_None = 0,
    OK_Cell = 1,
    OK_Landscape = 2,
    OK_House = 5,
    OK_Vehicle = 6,
    OK_Position = 8
};

// Bits of the behaviour flags.
constexpr uint32_t kWalksFastFlag = 1u << 8;
constexpr uint32_t kNoExperienceFlag = 1u << 11;

} // namespace NJ7Creatures
