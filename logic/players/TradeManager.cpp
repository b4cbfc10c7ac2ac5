/*
 * Manages trade routes, each a small set of house stops that a driver visits in turn, and the
 * trade offers that the map grants to houses. Houses are held by index and serial and may vanish
 * at any time, so a route finds dead stops only when it is used and clears them then; even calls
 * that look like queries can change it. A route's agreement is an index into the offer table and
 * is dropped with its last foreign stop. When a relation changes to anything but friend, the
 * foreign stops between the two players go.
 */
#include "logic/players/TradeManager.h"

#include "base/core/NoCase.h"
#include "base/files/IniFile.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/missions/MissionLookups.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace NJ7Logic
{

namespace
{
// Diplomacy changes end trade with players that became enemies.
constexpr SManagerSubscription kDiplomacy = {LE_DiplomacyChanged, 222, 50, &CTradeManager::OnDiplomacyChanged};

// The serial tells the house that was meant from a later one with the same index; a demolished
// house counts as gone although its record still exists.
bool IsValidHouse(int index, int serial)
{
    const CHouse* house = GetHouseChecked(index);
    return house && house->serial == serial && !house->demolished;
}
} // namespace

void CTradeRoute::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    agreement = -1;
    currentStop = -1;
    // Zero would be a house index, so a free slot needs its own mark, -1.
    for (CTradeRouteStop& stop : stops)
        stop.house = -1;
}

void CTradeManager::l_Init()
{
    // Zero from the start; the pool clears only the routes that it has handed out or loaded.
    m_routes = NewZeroedArray<CTradeRoute>(kRouteCapacity);
    m_routePool.InitZeroed(kRouteCapacity, m_routes.get(), sizeof(CTradeRoute));
    // From here on a diplomacy change can reach OnDiplomacyChanged, which walks the routes set up
    // above.
    m_diplomacy.Set(true);
}

CTradeManager::CTradeManager() : m_diplomacy(kDiplomacy) { l_Init(); }

CTradeManager::CTradeManager(CChunkStream& stream) : m_diplomacy(kDiplomacy)
{
    l_Init();
    const int64_t end = stream.GetPayloadEnd();
    if (end < 0 || stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    stream.ReadBytes(&m_offers, sizeof(m_offers));
    // The offers were read straight into the member, so the count is checked before anything uses
    // it, and the routes are loaded only once the offers have passed.
    if (!stream.IsDamaged() && m_offers.count >= 0 && m_offers.count <= STradeOfferBlock::kMaxOffers &&
        stream.GetPosition() <= end && LoadPoolBody(stream, kChunkTag, m_routePool, end))
        return;
    // LoadPoolBody has left the routes empty when it refused them; the offers go too.
    m_offers = STradeOfferBlock();
    m_routePool.ResetEmpty();
    ReportStoredDamage(stream, kChunkTag, "more offers than it holds, or routes that do not fit its pool");
    // Wherever the reading stopped, the stream goes on at the end of this payload.
    stream.SeekTo(static_cast<int>(end));
}

CTradeManager::~CTradeManager()
{
    // The routes the pool never handed out or loaded are still zero: the next manager clears only
    // those before them.
    m_routes.get_deleter().used = static_cast<size_t>(std::max(m_routePool.GetClearFrom(), 0));
}

CTradeManager* CTradeManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    return new (std::nothrow) CTradeManager(stream);
}

void CTradeManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The offers come before the routes, as the load constructor reads them.
    stream.WriteBytes(&m_offers, sizeof(m_offers));
    SavePoolBody(stream, m_routePool);
    stream.EndChunk();
}

int CTradeManager::CreateRoute()
{
    int index = m_routePool.Allocate();
    // A zeroed slot is not yet an empty route: Reset sets the -1 marks. A negative index from the
    // pool goes back to the caller unchanged.
    if (index >= 0)
        m_routes[index].Reset();
    return index;
}

void CTradeManager::FreeRoute(int index)
{
    // With used at 0, GetRouteChecked answers null for an index that someone still holds.
    if (m_routePool.Free(index))
        m_routes[index].used = 0;
}

bool STradeOffer::IsValid() const { return IsValidHouse(house, houseSerial); }

bool CTradeRouteStop::IsHouseValid() const { return IsValidHouse(house, houseSerial); }

void CTradeRouteStop::SetGoodSelected(int good, bool on)
{
    const CHouse* record = GetHouseChecked(house);
    const int slot = record ? record->GetStockSlot(good) : -1;
    // Flags are indexed by the house's stock slot, not by the good. Setting a flag to the state it
    // already has must end here, or selectedGoods would no longer equal the number of set flags.
    if (slot < 0 || slot >= int(sizeof(transportFlags)) || bool(transportFlags[slot]) == on)
        return;
    transportFlags[slot] = on;
    selectedGoods += on ? 1 : -1;
}

bool CTradeRouteStop::IsGoodSelected(int good) const
{
    const CHouse* record = GetHouseChecked(house);
    const int slot = record ? record->GetStockSlot(good) : -1;
    return slot >= 0 && slot < int(sizeof(transportFlags)) && transportFlags[slot] != 0;
}

bool CTradeRoute::AddStop(int house, int serial, bool foreign)
{
    if (stopCount >= kMaxStops || !IsValidHouse(house, serial))
        return false;
    // Each house may stand on a route once, which lets FindStop and RemoveStop end at the first
    // match.
    for (const CTradeRouteStop& stop : stops)
        if (stop.house == house && stop.houseSerial == serial)
            return false;
    for (int slot = 0; slot < kMaxStops; ++slot)
    {
        CTradeRouteStop& stop = stops[slot];
        if (stop.IsHouseValid())
            continue;
        // A stop whose house went is still counted: it leaves before its slot is taken.
        if (stop.house != -1)
            l_ClearSlot(slot);
        // Goods selected for the slot's former house must not carry over: the new stop starts with
        // none.
        std::memset(static_cast<void*>(&stop), 0, sizeof stop);
        stop.house = house;
        stop.houseSerial = serial;
        stop.foreign = foreign;
        ++stopCount;
        if (foreign)
            ++foreignStops;
        return true;
    }
    return false;
}

// Expects a slot that holds a stop. Only the house mark is reset; foreign keeps its value, so a
// second call for the same slot would lower both counts again.
void CTradeRoute::l_ClearSlot(int slot)
{
    CTradeRouteStop& stop = stops[slot];
    stop.house = -1;
    if (stopCount > 0)
        --stopCount;
    if (stop.foreign && foreignStops > 0)
        --foreignStops;
    // An agreement only matters for foreign stops, so it ends with the last of them.
    if (foreignStops <= 0)
        agreement = -1;
}

void CTradeRoute::l_RemoveSlot(int slot)
{
    // Cleared first, so that AdvanceStop passes over this slot when it looks for the next stop.
    l_ClearSlot(slot);
    if (currentStop == slot)
        AdvanceStop();
}

void CTradeRoute::RemoveStop(int house, int serial)
{
    for (int slot = 0; slot < kMaxStops; ++slot)
        if (stops[slot].house == house && stops[slot].houseSerial == serial)
        {
            l_RemoveSlot(slot);
            return;
        }
}

// Moves to the next stop whose house still stands, clearing dead ones on the way, and sets -1 if
// none is left. With a single stop in slot 0 as the current one, the first round searches from
// slot 1 and finds nothing; the second finds slot 0 again, so a lone stop follows itself.
void CTradeRoute::AdvanceStop()
{
    int from = currentStop >= -1 && currentStop < kMaxStops ? currentStop + 1 : 0;
    // The second round starts again at slot 0 and so sees every slot.
    for (int round = 0; round < 2 && stopCount > 0; ++round, from = 0)
    {
        for (int slot = from; slot < kMaxStops; ++slot)
        {
            if (stops[slot].house == -1)
                continue;
            if (stops[slot].IsHouseValid())
            {
                currentStop = slot;
                return;
            }
            l_ClearSlot(slot);
        }
        currentStop = -1;
    }
    currentStop = -1;
}

CTradeRouteStop* CTradeRoute::FindStop(int house, int serial)
{
    for (int slot = 0; slot < kMaxStops; ++slot)
        if (stops[slot].house == house && stops[slot].houseSerial == serial)
        {
            if (stops[slot].IsHouseValid())
                return &stops[slot];
            // The lookup itself removes a stop whose house is gone, and moves the route on if that
            // was the current one.
            l_RemoveSlot(slot);
            return nullptr;
        }
    return nullptr;
}

CTradeRouteStop* CTradeRoute::GetCurrentStop()
{
    if (currentStop < 0 || currentStop >= kMaxStops)
        AdvanceStop();
    if (currentStop < 0 || currentStop >= kMaxStops)
        return nullptr;
    // If the current house is gone the answer is null this once; FindStop has then already
    // advanced, so the next call gives the following stop.
    return FindStop(stops[currentStop].house, stops[currentStop].houseSerial);
}

CTradeRouteStop* CTradeRoute::PeekNextStop()
{
    const int kept = currentStop;
    // Really advances and then sets the position back, so dead stops on the way are removed for
    // good.
    AdvanceStop();
    CTradeRouteStop* next = currentStop >= 0 && currentStop < kMaxStops ? &stops[currentStop] : nullptr;
    // The stop the route stood on may have been removed on the way; then none is current.
    currentStop = kept >= 0 && kept < kMaxStops && stops[kept].house != -1 ? kept : -1;
    return next;
}

bool CTradeRoute::CheckAgreement(int player)
{
    const CTradeManager* trade = CTradeManager::GetInstance();
    const STradeOfferBlock* offers = trade ? &trade->GetOffers() : nullptr;
    if (offers && agreement >= 0 && agreement < offers->count && agreement < STradeOfferBlock::kMaxOffers)
    {
        const STradeOffer& offer = offers->offers[agreement];
        const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        // IsValid stands first because it proves that the house record exists before its owner is
        // read. What counts is the relation of the player towards the owner, not the reverse.
        if (offer.IsValid() && players &&
            players->GetDiplomacy(player, GetHouseChecked(offer.house)->player) == REL_Friend)
            return true;
    }
    // The agreement is forgotten, not suspended: renewed friendship does not bring it back.
    agreement = -1;
    return false;
}

CTradeRoute* CTradeManager::GetRouteChecked(int index) const
{
    return index >= 0 && index < kRouteCapacity && m_routes[index].used ? &m_routes[index] : nullptr;
}

void CTradeManager::ReadTradeAgreements(Grundbau::CIniFileReader& ini)
{
    for (const char* s = ini.FindSection("misc_tradeagreement"); s; s = ini.FindNextSection("misc_tradeagreement"))
        while (ini.NextKey())
        {
            if (!Grundbau::GB_EqualNoCase(ini.GetName(), "tradeagreement"))
                continue;
            // Each line holds five numbers, read in order: 7, 1, 2, 3, 4 means mission id 7 with
            // the values 1 to 4.
            const int missionId = ini.ReadInt();
            int32_t values[4];
            for (int32_t& value : values)
                value = ini.ReadInt();
            AddAgreementsForHouse(missionId, values);
        }
}

void CTradeManager::ReadTradeAgreementsOfMap(Grundbau::CIniFileReader& ini)
{
    if (CTradeManager* trade = GetInstance())
        trade->ReadTradeAgreements(ini);
}

void CTradeManager::AddAgreementsForHouse(int missionId, const int32_t (&values)[4])
{
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    // Several houses can share a mission id, and each gets its own offer until the table is full.
    for (int i = FindHouseByMissionId(missionId); i != -1; i = FindNextHouseByMissionId(missionId, i))
    {
        if (m_offers.count >= STradeOfferBlock::kMaxOffers)
            return;
        const CHouse* house = GetHouseChecked(i);
        if (!house)
            continue;
        const SPlayerData* owner = players ? players->GetBlock().players + house->player : nullptr;
        // Houses of human players get no offer. The range test must come before owner is read, as
        // player 20 has no slot; such houses do get one.
        if (house->player >= 0 && house->player < kPlayerSlots && owner && owner->type == PT_Human)
            continue;
        STradeOffer& offer = m_offers.offers[m_offers.count++];
        offer.house = i;
        offer.houseSerial = house->serial;
        std::memcpy(offer.values, values, sizeof offer.values);
    }
}

void CTradeManager::DropForeignStops(int driverPlayer, int housePlayer)
{
    CHumanIterator humans;
    for (int i = humans.StartPlayer(driverPlayer); i != -1; i = humans.Next())
    {
        const CHumanCreature* human = FindHuman(i);
        CTradeRoute* route = human && human->IsOxcartDriver() ? GetRouteChecked(human->tradeRoute) : nullptr;
        if (!route || route->foreignStops <= 0)
            continue;
        // Every slot: a route whose first stop went keeps its other one in slot 1.
        for (int slot = 0; slot < CTradeRoute::kMaxStops; ++slot)
        {
            const CTradeRouteStop& stop = route->stops[slot];
            // Removing a stop leaves the others in their slots, so the loop can go on counting.
            if (stop.foreign && stop.IsHouseValid() && GetHouseChecked(stop.house)->player == housePlayer)
                route->RemoveStop(stop.house, stop.houseSerial);
        }
    }
}

bool CTradeManager::OnDiplomacyChanged(int event, int user, int a, int b, int c)
{
    (void)user;
    CTradeManager* trade = GetInstance();
    // Neutral ends the trade just as enemy does.
    if (event != LE_DiplomacyChanged || c == REL_Friend || !trade)
        return true;
    // Both directions go, though only the relation of a towards b was announced: drivers of a
    // leave houses of b, and drivers of b leave houses of a.
    trade->DropForeignStops(a, b);
    trade->DropForeignStops(b, a);
    return true;
}

} // namespace NJ7Logic
