// The numbers of the human behaviour that the actions, walks and links of a human use: its
// activities and their status, the atomic actions they start and the pending goods actions
// that a walk to a house or a vehicle books.
#pragma once

#include <cstdint>

namespace NJ7Creatures
{

// THumanActivities.
enum THumanActivity : int32_t
{
    HA_None = 0,
    HA_Idle = 1,
    HA_Goto = 2,
    HA_GotoHome = 3,
    HA_GotoAndWait = 4,
    HA_Marry = 5,
    HA_Cheer = 6,
    HA_FulfillNeeds = 7,
    HA_ExecuteJob = 8,
    HA_Wait4Human = 9,
    HA_Wait4User = 10,
    HA_GetBoy = 11,
    HA_GetGirl = 12,
    HA_Interact = 13,
    HA_Attack = 14,
    HA_Move2Attack = 15,
    HA_Equip = 16,
    HA_Drop = 17,
    HA_OpenChest = 18,
    HA_BuildGuide = 19,
    HA_ExploreArea = 20,
    HA_EnterVehicle = 21,
    HA_Misc = 22,
    HA_GoAway = 23,
    HA_Goodie = 24,
    HA_Goodie1 = 25,
    HA_Goodie5 = 29,
    HA_Count = 30
};

// TTaskFailures: why an activity failed. The jobs also use 11..15, which have no names.
enum TTaskFailure : int32_t
{
    TF_Generic = 0,
    TF_NoPath = 1,
    TF_NothingToDo = 2,
    TF_NoGood = 3,
    TF_NoHuman = 4,
    TF_NoWorkpoint = 5,
    TF_WaitForGood = 6,
    TF_StockFull = 7,
    TF_NotEnoughGold = 8,
    TF_NoVehicle = 9,
    TF_NoTradeAgreement = 10
};

// TNeeds.
enum TNeed : int32_t
{
    NE_None = 0,
    NE_Food = 1,
    NE_Stamina = 2,
    NE_Social = 3,
    NE_Religion = 4
};
// A need level of at most this is urgent.
constexpr int kUrgentNeedLevel = 2000;

// TTaskStatus.
enum TTaskStatus : int32_t
{
    TS_NeedToStart = 0,
    TS_Running = 1,
    TS_Done = 2,
    TS_Failed = 3
};

// TAtomicActions: one animation each.
enum TAtomicAction : int32_t
{
    AA_None = 0,
    AA_Walk = 1,
    AA_IdleShortA = 2,
    AA_IdleShortB = 3,
    AA_IdleShortC = 4,
    AA_IdleMedium = 5,
    AA_IdleLong = 6,
    AA_IdleLongest = 7,
    AA_Sleep = 8,
    AA_EatMap = 9,
    AA_EatSlotFood = 10,
    AA_EatSlotCandy = 11,
    AA_Pray = 12,
    AA_Monologuize = 13,
    AA_Talk = 14,
    AA_Listen = 15,
    AA_Jest = 16,
    AA_Enjoy = 17,
    AA_Heal = 18,
    AA_Bless = 19,
    AA_Kiss = 20,
    AA_Kissed = 21,
    AA_Pickup = 22,
    AA_Pileup = 23,
    AA_HarvestTree = 24,
    AA_HarvestStone = 25,
    AA_HarvestMud = 26,
    AA_HarvestIron = 27,
    AA_HarvestGold = 28,
    AA_HarvestWheat = 29,
    AA_HarvestHoney = 30,
    AA_HarvestHerb = 31,
    AA_HarvestMush = 32,
    AA_HarvestCadaver = 33,
    AA_Plant = 34,
    AA_Cultivate = 35,
    AA_CastOutRod = 36,
    AA_CatchFish = 37,
    AA_CatchFailed = 38,
    AA_BuildHouse = 39,
    AA_BuildVehicle = 40,
    AA_BuildRoad = 41,
    AA_BuildWall = 42,
    AA_BuildGuide = 43,
    AA_FetchWater = 44,
    AA_FetchHoney = 45,
    AA_MakeFlour = 46,
    AA_MakeBread = 47,
    AA_MakeCandy = 48,
    AA_MakeSausage = 49,
    AA_MakeMead = 50,
    AA_MakeCoin = 51,
    AA_MakeBrick = 52,
    AA_MakeTile = 53,
    AA_MakePillar = 54,
    AA_MakeOrnament = 55,
    AA_MakeCrockery = 56,
    AA_MakeFurniture = 57,
    AA_MakeShoes = 58,
    AA_MakeToolW = 59,
    AA_MakeToolI = 60,
    AA_MakeArmorWo = 61,
    AA_MakeArmorLe = 62,
    AA_MakeArmorCh = 63,
    AA_MakeArmorPl = 64,
    AA_MakeBowS = 65,
    AA_MakeBowL = 66,
    AA_MakeSpearW = 67,
    AA_MakeSpearI = 68,
    AA_MakeSwordS = 69,
    AA_MakeSwordL = 70,
    AA_MakeHolyOil = 71,
    AA_MakePotionFoSml = 72,
    AA_MakePotionFoBig = 73,
    AA_MakePotionStSml = 74,
    AA_MakePotionStBig = 75,
    AA_MakePotionHeSml = 76,
    AA_MakePotionHeBig = 77,
    AA_MakeLove = 78,
    AA_GetLoved = 79,
    AA_GiveBirth = 80,
    AA_AttackSomeone = 81,
    AA_GetAttacked = 82,
    AA_Shoot = 83,
    AA_Dock = 84,
    AA_BreedSheep = 85,
    AA_BreedCattle = 86,
    AA_SlaySheep = 87,
    AA_SlayCattle = 88,
    AA_Exercise = 89,
    AA_OpenChest = 90,
    AA_Max = 91,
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
constexpr uint32_t kNoNeedsFlag = 1u << 0;
constexpr uint32_t kStaysIdleFlag = 1u << 1; // an idle human neither returns to its post nor starts a pastime
constexpr uint32_t kNoOfferedActionsFlag = 1u << 5;
constexpr uint32_t kNotDraftableFlag = 1u << 6;
constexpr uint32_t kWalksFastFlag = 1u << 8;
constexpr uint32_t kNoExperienceFlag = 1u << 11;

} // namespace NJ7Creatures
