// Trade of a game: the standing trade offers of the map and the routes of the ox-cart drivers
// (a slot pool of route records), stored as chunk 'xdma'. What is kept here is the stored form
// and the creation and release of routes; reading the offers from the map and the trading rules
// come with the trade code.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/objects/SlotPool.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NJ7Logic
{

class CChunkStream;

struct STradeOffer
{
    int32_t house;
    int32_t houseSerial;
    int32_t values[4]; // good, amount, good, amount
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
    uint8_t transportFlags[68];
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
    static CTradeManager* Load(CChunkStream& stream);

    void Save(CChunkStream& stream) const;

    // A reset route; -1 when every route is taken.
    int CreateRoute();
    void FreeRoute(int index);
    // Unchecked.
    CTradeRoute* GetRoute(int index) const { return &m_routes[index]; }
    const CSlotPool& GetRoutePool() const { return m_routePool; }
    const STradeOfferBlock& GetOffers() const { return m_offers; }

private:
    void l_Init();

    STradeOfferBlock m_offers = {};
    std::unique_ptr<CTradeRoute[]> m_routes;
    CSlotPool m_routePool;
    CHeldSubscription m_diplomacy;
};

} // namespace NJ7Logic
