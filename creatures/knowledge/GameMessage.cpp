/*
 * Collects the entries of a news message and passes the finished message to one program-wide sink.
 * Entries go in through a bounded append, so a full list keeps what it has. Serials are looked up
 * on sending, so a caller fills in the indices of human, house and vehicle first.
 */
#include "creatures/knowledge/GameMessage.h"

#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Creatures
{

namespace
{
TGameMessageSink g_sink = nullptr;

void Append(int32_t& count, int32_t* entries, int capacity, int value)
{
    // A count below 0 or at the capacity writes nothing, so a damaged count cannot reach outside
    // the list.
    if (count >= 0 && count < capacity)
        entries[count++] = value;
}
} // namespace

void SIndexList25::Push(int value)
{
    if (count >= 0 && count < kCapacity)
        entries[count++] = value;
}

bool SIndexList25::Contains(int value) const
{
    // Bounded by the capacity as well, since count is a public field.
    for (int i = 0; i < count && i < kCapacity; ++i)
        if (entries[i] == value)
            return true;
    return false;
}

CGameMessage::CGameMessage(int newKind, int newPlayer, int newHuman) : kind(newKind), player(newPlayer), human(newHuman)
{
}

void CGameMessage::AddGood(int good) { Append(goodCount, goods, kMaxGoods, good); }
void CGameMessage::AddJob(int job) { Append(jobCount, jobs, kMaxJobs, job); }
void CGameMessage::AddHouseType(int type) { Append(houseCount, houseTypes, kMaxHouses, type); }
void CGameMessage::AddArgument(int value) { Append(argumentCount, arguments, kMaxArguments, value); }

void CGameMessage::UpdateSerials()
{
    // -1 means no human is named; its serial then stays as it was.
    if (human != -1)
    {
        const NJ7Logic::CHumanCreature* record = NJ7Logic::FindHuman(human);
        humanSerial = record ? int32_t(record->serial) : 0;
    }
    if (house != -1)
    {
        const NJ7Logic::CHouse* record = NJ7Logic::FindHouse(house);
        houseSerial = record ? record->serial : 0;
    }
    if (vehicle != -1)
    {
        const NJ7Logic::CVehicleCreature* record = NJ7Logic::FindVehicle(vehicle);
        vehicleSerial = record ? int32_t(record->serial) : 0;
    }
    valid = 1;
}

void SetGameMessageSink(TGameMessageSink sink) { g_sink = sink; }

void SendGameMessage(CGameMessage& message)
{
    message.UpdateSerials();
    if (g_sink)
        g_sink(message);
}

} // namespace NJ7Creatures
