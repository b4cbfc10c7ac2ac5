/*
 * Turns one command record into a change of the running game. ExecuteGameCommand sorts the opcode
 * by range: for humans, houses and vehicles the first two values are index and serial, and the
 * object must be found by both before anything happens. Creature commands are handed on to the
 * creature, except removals, which act at once; house commands and world commands go to their own
 * switch. No result is returned, so a command that cannot be carried out is dropped silently. The
 * code keeps no state of its own between commands: what changes lies in the objects and managers
 * it calls.
 */
#include "creatures/executor/GameCommandExecutor.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/core/GameState.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/walls/Gates.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallLinePath.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace NJ7Creatures
{

using NJ7Logic::CHouse;
using NJ7Logic::CMapPos;
using NJ7Logic::CVehicleCreature;
using NJ7Logic::SGameCommandRecord;

namespace
{
// Lies in the human range 3 to 87, so it is one of the codes ExecuteGameCommand would also pass on
// to a human.
constexpr int kCmdEquipItem = 83;
constexpr int kGoodItemA = 30, kGoodToolA = 31, kGoodToolB = 32, kGood43 = 43;

// Only unpacks: whether the node lies on the map is not checked here.
CMapPos Unpacked(int32_t packed)
{
    CMapPos node;
    node.SetPacked(packed);
    return node;
}

bool IsPlayer(int player) { return player >= 0 && player < NJ7Logic::kPlayerSlots; }

// The opcodes that act for the player named in the record's player byte.
bool ActsForPlayer(int op)
{
    // The opcodes 117 to 126 and 129 to 134. Those left out, such as 127 and 135, take their
    // players from the arguments or need none, so the record's player is not tested for them.
    return (op >= OpPlaceHouse && op <= OpRemoveGuide) || (op >= OpEquipAllItemA && op <= OpSetAlarm);
}

// The houses' own opcodes, on a house in use with the serial.
void ExecuteHouseCommand(CHouse& house, int op, int32_t c, int32_t d)
{
    switch (op)
    {
    case OpDemolishHouse:
        house.Demolish();
        break;
    case OpUpgradeHouse:
        house.Upgrade();
        break;
    case OpCancelUpgrade:
        house.CancelUpgrade();
        break;
    case OpSetStockSlotFlag:
        // Any nonzero d counts as 1.
        house.SetStockSlotFlag(c, d != 0 ? 1 : 0);
        break;
    case OpSetOrderStopped:
        house.SetOrderStopped(c != 0);
        break;
    case OpChangeOrderCounter:
        // c = 0 lowers the counter by d; the lowest 32-bit value has no opposite and counts as
        // the highest.
        house.ChangeOrderCounter(c != 0 ? d : d == INT32_MIN ? INT32_MAX : -d);
        break;
    case OpSetStockReserve:
        house.SetStockReserve(c, d);
        break;
    case OpSetDefenceMode:
        house.SetDefenceMode(c != 0);
        break;
    default:
        break;
    }
}

// The item of d pays for the house (high 16 bits the kind, low 16 bits the value); a paid house
// stands finished, and one paid with the stocked item starts with its input stock full.
void PlaceHouse(int player, int gfx, int size, int32_t cell, int32_t item)
{
    // An item of 0x00040007 gives kind 4 and value 7. The unsigned casts keep the sign bit out of
    // the shift.
    const int kind = int((uint32_t(item) >> 16) & 0xFFFF), value = int(uint32_t(item) & 0xFFFF);
    // Payment comes before building: if the player does not have the item, no house is placed.
    // Kind 0 means no item is offered, and the house is created unfinished.
    if (kind != 0)
    {
        NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
        if (!players || !players->RemoveSpecialItem(player, kind, value))
            return;
    }
    CHouse* house = NJ7Logic::GetHouseChecked(NJ7Logic::CreateHouse(player, gfx, size, Unpacked(cell), kind != 0, 0));
    if (!house || kind != kStockedHouseItem)
        return;
    const NJ7Logic::SHouseTypeData* type = house->GetTypeData();
    if (!type)
        return;
    // Bounded by the type's own count and by the size of the stock table, whichever is smaller.
    for (int slot = 0; slot < type->stockCount && slot < NJ7Logic::kHouseStockEntries; ++slot)
    {
        const NJ7Logic::SHouseStockEntry& entry = type->stock[slot];
        if (!entry.isInput)
            continue;
        // Only the missing amount is added: a capacity of 8 with 3 in stock gives 5. A full slot
        // gives 0 and is skipped.
        const int room = house->GetSlotCapacity(slot) - house->GetStock(entry.good, false);
        if (room > 0)
            house->AddStock(entry.good, room, false);
    }
}

// The from node is planned, then every node the line path steps on until it arrives or finds no
// way; a path that never ends is stopped after the longest line it can describe.
template <class TPlans>
void PlanLine(TPlans& plans, int player, NJ7Logic::CWallLinePath& path, const CMapPos& from)
{
    // The path reports only nodes it has stepped on, so the start must be planned separately. With
    // the limit of 5100 steps a line plans at most 5101 nodes.
    plans.AddPlannedNode(player, from);
    for (int step = 0; step < kLineStepLimit; ++step)
    {
        if (path.Step() < 0)
            return;
        plans.AddPlannedNode(player, path.GetCurrent());
    }
}

// One of the equipment drives: every adult man of the player the filter accepts is told to
// fetch the good.
template <class FAccept>
void EquipAll(int player, int good, int second, FAccept accept)
{
    NJ7Logic::CHumanIterator humans;
    for (int h = humans.StartPlayer(player); h != -1; h = humans.Next())
    {
        // The command is only posted here; the man carries it out later, in his own time. The
        // serial goes with the index so that the record names this very human.
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h);
        if (human && human->IsAdultMale() && accept(*human))
            PostGameCommand(*human, NJ7Logic::MakeGameCommand(kCmdEquipItem, player, human->index, int(human->serial),
                                                              good, second));
    }
}

// The serial guards against a reused index: if the command names serial 12 and the record now
// holds 13, nothing is removed. The order of the tests matters, as the record is read only once
// the index is known to be in use.
void RemoveGuide(int index, int32_t serial)
{
    NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance();
    NJ7Logic::CGuideList* guides = net ? net->GetGuideList() : nullptr;
    if (guides && guides->IsInUse(index) && guides->GetRecord(index)->serial == serial)
        net->RemoveGuide(index);
}

void PayTribute(int32_t slot)
{
    NJ7Logic::CTributeManager* tributes = NJ7Logic::CTributeManager::GetInstance();
    NJ7Logic::STributeSlot* tribute = tributes ? tributes->GetSlot(slot) : nullptr;
    // A slot that is not in use has nothing to pay, so the command is dropped.
    if (tribute && tribute->used)
        tribute->Pay();
}

// No node of the map lies beyond the farthest of its corners (and the row's half step) from a
// centre on it: a larger radius is cut there, so that a command cannot ask for an endless ring
// walk. A centre off the map takes nothing, as the cell of any other command off the map does.
int RadiusWithinMap(const CMapPos& centre, int32_t radius)
{
    // Tested before the distances are taken, which are measured from this centre.
    if (!centre.IsInNodeGrid())
        return 0;
    const int right = NJ7Logic::g_LogicMapData.nodeWidth - 1, bottom = NJ7Logic::g_LogicMapData.nodeHeight - 1;
    int farthest = 0;
    for (const CMapPos corner : {CMapPos(0, 0), CMapPos(right, 0), CMapPos(0, bottom), CMapPos(right, bottom)})
        farthest = std::max(farthest, NJ7Logic::GetMapDistance(centre, corner));
    // With a farthest corner at 300, a radius of 100000 becomes 302 and one of 10 stays 10. The
    // sum is made in 64 bits so that it cannot overflow; the result fits an int because it never
    // exceeds the given radius.
    return int(std::min<int64_t>(radius, int64_t(farthest) + 2));
}

// The meaning of a to d changes with the opcode. The caller has already checked the range of the
// opcode and, where ActsForPlayer says so, the player.
void ExecuteWorldCommand(int op, int player, int32_t a, int32_t b, int32_t c, int32_t d)
{
    using NJ7Logic::CHumanCreature;
    // Each may be null; the cases test the one they use, so without its manager a command does
    // nothing.
    NJ7Logic::CRoadPlanManager* roads = NJ7Logic::CRoadPlanManager::GetInstance();
    NJ7Logic::CWallPlanManager* walls = NJ7Logic::CWallPlanManager::GetInstance();
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    switch (op)
    {
    case OpPlaceHouse:
        // Here a is the graphic, b the size, c the packed cell and d the item that pays.
        PlaceHouse(player, a, b, c, d);
        break;
    case OpPlanRoadLine:
        if (roads)
        {
            NJ7Logic::CWallLinePath path;
            // StartLine sets the path up from a to b; PlanLine then walks it and needs the same
            // start node, since it plans that one itself.
            NJ7Logic::CRoadPlanManager::StartLine(player, path, Unpacked(a), Unpacked(b));
            PlanLine(*roads, player, path, Unpacked(a));
        }
        break;
    case OpUnplanRoads:
        if (roads)
            roads->RemoveNodesInRadius(player, Unpacked(a), b);
        break;
    case OpPlanWallLine:
        if (walls)
        {
            NJ7Logic::CWallLinePath path;
            NJ7Logic::StartWallLinePath(player, path, Unpacked(a), Unpacked(b));
            PlanLine(*walls, player, path, Unpacked(a));
        }
        break;
    case OpUnplanWalls:
        if (walls)
            walls->RemoveNodesInRadius(player, Unpacked(a), b);
        break;
    case OpDemolishWalls:
        // The radius comes straight from the record, so it is cut to the map before the ring walk.
        NJ7Logic::DemolishWallsInRadius(player, Unpacked(a), RadiusWithinMap(Unpacked(a), b));
        break;
    case OpBuildGate:
        NJ7Logic::BuildGate(player, Unpacked(a));
        break;
    case OpSetGateOpen:
        NJ7Logic::SetGateOpen(player, Unpacked(a), b != 0);
        break;
    case OpPlaceGuide:
        if (NJ7Logic::CGuideNetManager* net = NJ7Logic::CGuideNetManager::GetInstance())
            net->AddGuide(player, Unpacked(a), false);
        break;
    case OpRemoveGuide:
        RemoveGuide(a, b);
        break;
    case OpSetDiplomacy:
        // Both players come from the arguments, which the check in ExecuteGameCommand does not
        // cover, so they are tested here.
        if (players && IsPlayer(a) && IsPlayer(b))
            players->SetDiplomacy(a, b, c);
        break;
    case OpPayTribute:
        PayTribute(c);
        break;
    case OpEquipAllItemA:
        EquipAll(player, kGoodItemA, 0, [](const CHumanCreature& h) { return !h.HasItemA(); });
        break;
    case OpEquipAllToolA:
    case OpEquipAllToolB:
        // Both tools share one filter, as either is refused to a man who is a soldier, a hero or
        // already has an item B; only the good differs, 31 or 32.
        EquipAll(player, op == OpEquipAllToolA ? kGoodToolA : kGoodToolB, 0,
                 [](const CHumanCreature& h) { return !h.IsSoldier() && !h.IsHero() && !h.HasItemB(); });
        break;
    case OpEquipAllGood43:
        EquipAll(player, kGood43, -1, [](const CHumanCreature& h) { return !h.IsHero(); });
        break;
    case OpSetAutoOrder:
        if (NJ7Logic::CPlayerAutoOrderManager* orders = NJ7Logic::CPlayerAutoOrderManager::GetInstance())
            orders->SetValue(player, a, b);
        break;
    case OpSetAlarm:
        if (a != 0)
            EnterDefenceMode(player);
        else
            LeaveDefenceMode(player);
        break;
    case OpSetGameSpeed:
        NJ7Logic::g_GameState.identity.clock.SetSpeed(double(a));
        break;
    case OpRemovePlayerObjects:
        // The player to remove is a, not the one in the record, hence the test of its own.
        if (players && IsPlayer(a))
            players->RemovePlayerObjects(a, b != 0, c != 0);
        break;
    case OpRemoveObjectsOfPlayer:
        if (IsPlayer(a))
            NJ7Logic::RemoveObjectsOfPlayer(a, b != 0, c != 0);
        break;
    default:
        break;
    }
}
} // namespace

// Four opcode ranges are tried in turn: 2 to 87 for humans, 90 to 97 for houses, 100 to 115 for
// vehicles and 117 to 137 for the world. Codes in the gaps, such as 88 or 116, fall through to the
// last test and do nothing.
void ExecuteGameCommand(const SGameCommandRecord& command)
{
    const int op = command.code, player = command.player;
    const int32_t a = command.values[0], b = command.values[1], c = command.values[2], d = command.values[3];
    if (op >= OpRemoveHuman && op <= OpLastHumanCommand)
    {
        // The serial must match as well as the index, so a late command cannot hit another human
        // that has taken over the index.
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(a, uint32_t(b));
        if (!human)
            return;
        // Only opcode 2 acts here; 3 to 87 are passed on unchanged. Removal goes through the
        // moveable, so a human without one is left alone.
        if (op != OpRemoveHuman)
            PostGameCommand(*human, command);
        else if (human->moveable >= 0)
            NJ7Logic::RemoveMapMoveable(human->moveable);
        return;
    }
    if (op >= OpDemolishHouse && op <= OpSetDefenceMode)
    {
        if (CHouse* house = NJ7Logic::FindHouse(a, uint32_t(b)))
            ExecuteHouseCommand(*house, op, c, d);
        return;
    }
    if (op >= OpRemoveVehicle && op <= OpLastVehicleCommand)
    {
        CVehicleCreature* vehicle = NJ7Logic::FindVehicle(a, uint32_t(b));
        if (!vehicle)
            return;
        // The same split as for humans: 100 removes the vehicle through its moveable, 101 to 115
        // wait in its queue.
        if (op != OpRemoveVehicle)
            CVehicle(*vehicle).QueueCommand(command);
        else if (vehicle->moveable >= 0)
            NJ7Logic::RemoveMapMoveable(vehicle->moveable);
        return;
    }
    // The last gate before the world switch. With a player out of range, opcode 134 stops here,
    // while 135 goes on because the game speed belongs to no player.
    if (op < OpPlaceHouse || op > OpRemoveObjectsOfPlayer || (ActsForPlayer(op) && !IsPlayer(player)))
        return;
    ExecuteWorldCommand(op, player, a, b, c, d);
}

} // namespace NJ7Creatures
