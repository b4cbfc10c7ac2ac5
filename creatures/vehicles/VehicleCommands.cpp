// The vehicle's command queue: 22 slots of game commands in arrival order. A few commands are
// answered at once instead of being queued; the vehicle's tick carries out the rest.
#include "creatures/vehicles/Vehicle.h"

#include "creatures/knowledge/GameMessage.h"

#include <cstring>

namespace NJ7Creatures
{

using NJ7Logic::SGameCommandRecord;

namespace
{
static_assert(sizeof(SGameCommandRecord) == sizeof(NJ7Logic::CVehicleCreature::commands[0]));
constexpr int kLastGood = 65;
} // namespace

SGameCommandRecord CVehicle::GetCommand(int slot) const
{
    SGameCommandRecord command = {};
    if (slot >= 0 && slot < NJ7Logic::kVehicleCommandSlots)
        std::memcpy(&command, m_v.commands[slot], sizeof command);
    return command;
}

bool CVehicle::ExecuteImmediateCommand(const SGameCommandRecord& command)
{
    switch (command.code)
    {
    case VC_Move:
        return IsWalking() && int32_t(m_v.walkDestination.GetPacked()) == command.values[2];
    case VC_SetWanted:
    case VC_ClearWanted:
        if (command.code == VC_SetWanted)
            SetWantedAmount(command.values[2], command.values[3]);
        else
            for (int good = 1; good <= kLastGood; ++good)
                SetWantedAmount(good, 0);
        NotifyPassengers();
        // The player hears of the changed cargo order, unless a carter rides, who keeps its own.
        if (!l_HasSeatedJob(NJ7Logic::JOB_HandcartDriver))
        {
            CGameMessage message(GMK_VehicleCargoOrder, m_v.player, -1);
            message.vehicle = m_v.index;
            message.AddArgument(m_v.type);
            SendGameMessage(message);
        }
        return true;
    case VC_StoreValue:
        m_v.orderValue = command.values[2];
        return true;
    case VC_StopQuery:
        return m_v.status == VS_StopAnswered;
    default:
        return false;
    }
}

bool CVehicle::QueueCommand(const SGameCommandRecord& command)
{
    if (command.code == 0 || ExecuteImmediateCommand(command))
        return true;
    // A new order drops the queued moves, except on a transporter at sea.
    if (command.code == VC_NewOrder && !(IsTransporter() && !m_v.docked))
        for (auto& slot : m_v.commands)
            if (slot[0] == VC_Move || slot[0] == VC_Goto)
                slot[0] = 0;
    for (auto& slot : m_v.commands)
        if (slot[0] == 0)
        {
            std::memcpy(slot, &command, sizeof slot);
            return true;
        }
    return false;
}

bool CVehicle::PostCommand(int code, int player, int c, int d)
{
    return QueueCommand(NJ7Logic::MakeGameCommand(code, player, m_v.index, int32_t(m_v.serial), c, d));
}

bool CVehicle::HasPendingCommand() const
{
    for (const auto& slot : m_v.commands)
        if (slot[0] != 0 && slot[0] != VC_SetWanted && slot[0] != VC_ClearWanted && slot[0] != VC_StoreValue)
            return true;
    return false;
}

void CVehicle::ClearCommandQueue()
{
    for (auto& slot : m_v.commands)
        slot[0] = 0;
}

} // namespace NJ7Creatures
