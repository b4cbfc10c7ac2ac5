// Trade of a game: the standing trade offers of computer players' houses (read from the map's
// misc.inc) and the routes of the ox-cart drivers (a slot pool of route records with up to two
// stops each), stored as chunk 'xdma'. A relation that stops being friendly drops the foreign
// stops between the two players. Driving, loading and paying belong to creature behaviour.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/core/ZeroedArray.h"
#include "logic/objects/SlotPool.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

class CChunkStream;

struct STradeOffer
{
    int32_t house;
    int32_t houseSerial;
    int32_t values[4]; // good, amount, good, amount, in the order of the map's line

    // Its house is used with that serial and not demolished.
    bool IsValid() const;
};
static_assert(sizeof(STradeOffer) == 24);

struct STradeOfferBlock
{
    static constexpr int kMaxOffers = 60;
    int32_t count;
    STradeOffer offers[kMaxOffers];
};
static_assert(sizeof(STradeOfferBlock) == 1444);

struct CTradeRouteStop
{
    int32_t house; // -1 free
    int32_t houseSerial;
    uint8_t foreign;
    uint8_t spare9[3];
    int32_t selectedGoods;
    uint8_t transportFlags[68]; // one per stock slot of the house

    // Its house is used with that serial and not demolished.
    bool IsHouseValid() const;
    // The flag of the house's stock slot of the good; nothing when the house does not keep it.
    void SetGoodSelected(int good, bool on);
    bool IsGoodSelected(int good) const;
};
static_assert(sizeof(CTradeRouteStop) == 84);

struct CTradeRoute
{
    uint8_t used;
    uint8_t spare1[3];
    int32_t agreement; // -1 none
    int32_t foreignStops;
    int32_t tradeCounters[2];
    int32_t stopCount;
    int32_t currentStop; // -1 none
    CTradeRouteStop stops[2];

    // In use, without stops, agreement or counters.
    void Reset();

    static constexpr int kMaxStops = 2;
    // Refused with two stops, for a house that is not valid with that serial, and for a house
    // that is a stop already.
    bool AddStop(int house, int serial, bool foreign);
    void RemoveStop(int house, int serial);
    // The stop of that house and serial while its house is valid; an invalid one is removed.
    CTradeRouteStop* FindStop(int house, int serial);
    CTradeRouteStop* GetCurrentStop();
    // The stop AdvanceStop would reach; the current stop stays.
    CTradeRouteStop* PeekNextStop();
    // The next stop with a valid house becomes current, wrapping once; -1 when none is left.
    void AdvanceStop();
    // The agreement's offer is valid and the player is friendly towards its house's owner;
    // otherwise the agreement is dropped.
    bool CheckAgreement(int player);

private:
    // Frees the slot (counts, agreement); RemoveSlot also advances from a current one.
    void l_ClearSlot(int slot);
    void l_RemoveSlot(int slot);
};
static_assert(sizeof(CTradeRoute) == 196);
static_assert(offsetof(CTradeRoute, stopCount) == 20 && offsetof(CTradeRoute, stops) == 28);

class CTradeManager : public TSingletonManager<CTradeManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdma");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kRouteCapacity = 1000;

    CTradeManager();
    // Load constructor: version 1 reads the offers and the route pool; any other version gives
    // the manager without offers or routes.
    explicit CTradeManager(CChunkStream& stream);
    ~CTradeManager();
    static CTradeManager* Load(CChunkStream& stream);

    void Save(CChunkStream& stream) const;

    // A reset route; -1 when every route is taken.
    int CreateRoute();
    void FreeRoute(int index);
    // Unchecked.
    CTradeRoute* GetRoute(int index) const { return &m_routes[index]; }
    const CSlotPool& GetRoutePool() const { return m_routePool; }
    const STradeOfferBlock& GetOffers() const { return m_offers; }
    // Null outside the route pool or for a free route.
    CTradeRoute* GetRouteChecked(int index) const;

    // The "tradeagreement" lines of every [misc_tradeagreement] section: a house mission id and
    // two good/amount pairs.
    void ReadTradeAgreements(Grundbau::CIniFileReader& ini);
    static void ReadTradeAgreementsOfMap(Grundbau::CIniFileReader& ini);
    // An offer for every house with the mission id that no human player owns, up to 60.
    void AddAgreementsForHouse(int missionId, const int32_t (&values)[4]);

    // Event 26 (a's relation towards b became r): unless r is friendly, the routes of each
    // side's drivers drop their foreign stops at the other side's houses.
    static bool OnDiplomacyChanged(int event, int user, int a, int b, int c);
    void DropForeignStops(int driverPlayer, int housePlayer);

private:
    void l_Init();

    STradeOfferBlock m_offers = {};
    TZeroedArray<CTradeRoute> m_routes;
    CSlotPool m_routePool;
    CHeldSubscription m_diplomacy;
};

} // namespace NJ7Logic
