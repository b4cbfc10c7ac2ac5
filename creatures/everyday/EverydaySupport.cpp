/*
 * Maps the stored slot number of the current command to its code and back, finds houses through
 * map nodes or home links, and fills orders aimed at humans and vehicles. CurrentCommandCode holds
 * the range check on the slot number, and the functions that read or restore the current command
 * pass through it before they index the array. House lookups by node go through NodeAt, so a
 * missing node ends as a null house.
 */
#include "creatures/everyday/EverydaySupport.h"

#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

using namespace NJ7Logic;

int CurrentCommandCode(const CHumanCreature& human)
{
    // Slot 0 holds code 2, so slot 4 gives code 6. Real codes start at 2, which leaves 0 free for
    // "none".
    return human.currentCommand >= 0 && human.currentCommand < kHumanCommandSlots ? human.currentCommand + 2 : 0;
}

int CurrentCommandArgument(const CHumanCreature& human, int argument)
{
    if (CurrentCommandCode(human) == 0 || argument < 0 || argument > 1)
        return 0;
    // A human command holds the human's index and serial, then its two arguments.
    return human.commands[human.currentCommand].values[2 + argument];
}

void RestoreCurrentCommand(CHumanCreature& human)
{
    if (const int code = CurrentCommandCode(human); code != 0)
        human.commands[human.currentCommand].code = uint8_t(code);
}

void EmptyCommandSlot(CHumanCreature& human, int code)
{
    // Codes 0 and 1 own no slot and are ignored, as are codes past the last slot.
    if (code >= 2 && code - 2 < kHumanCommandSlots)
        human.commands[code - 2].code = 0;
}

const SLogicMapNode* NodeAt(const CMapPos& node)
{
    return g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
}

CHouse* HouseOnNode(const CMapPos& node)
{
    const SLogicMapNode* record = NodeAt(node);
    return record && record->kind == NK_House ? FindHouse(record->HouseIndex()) : nullptr;
}

bool IsHouseNode(const CMapPos& node) { return HouseOnNode(node) != nullptr; }

void SetHumanOrder(CHumanCreature& human, const CHumanCreature& other)
{
    SHumanOrder& order = human.currentOrder;
    order.kind = kOrderHuman;
    order.targetCell = *other.GetPositionPtr();
    order.secondCell = *human.GetPositionPtr();
    order.objectIndex = other.index;
    order.objectSerial = int32_t(other.serial);
}

void SetVehicleOrder(SHumanOrder& order, const CHumanCreature& human, const CVehicleCreature& vehicle)
{
    order.kind = OK_Vehicle;
    order.targetCell = vehicle.GetMapPosition();
    CMapPos access;
    // The access node counts only when the call succeeds.
    order.secondCell = vehicle.GetPassengerNode(access, 0) ? access : *human.GetPositionPtr();
    order.objectIndex = vehicle.index;
    order.objectSerial = int32_t(vehicle.serial);
}

CHouse* HomeOf(const CHumanCreature& human)
{
    return human.HasHome() ? FindHouse(human.home.index, human.home.serial) : nullptr;
}

void StartRunning(CHumanCreature& human, int action, int facing)
{
    StartAtomicAction(human, action, facing);
    human.activityStatus = TS_Running;
}

} // namespace NJ7Creatures
