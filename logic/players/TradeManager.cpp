#include "logic/players/TradeManager.h"

#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <cstring>
#include <new>

namespace NJ7Logic
{

namespace
{
// Diplomacy changes end trade with players that became enemies.
constexpr SManagerSubscription kDiplomacy = {LE_DiplomacyChanged, 222, 50};
} // namespace

void CTradeRoute::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    agreement = -1;
    currentStop = -1;
    for (CTradeRouteStop& stop : stops)
        stop.house = -1;
}

void CTradeManager::l_Init()
{
    m_routes.reset(new CTradeRoute[kRouteCapacity]); // cleared by Init
    m_routePool.Init(kRouteCapacity, m_routes.get(), sizeof(CTradeRoute));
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
    if (!stream.IsDamaged() && m_offers.count >= 0 && m_offers.count <= STradeOfferBlock::kMaxOffers &&
        stream.GetPosition() <= end && LoadPoolBody(stream, kChunkTag, m_routePool, end))
        return;
    // LoadPoolBody has left the routes empty when it refused them; the offers go too.
    m_offers = STradeOfferBlock();
    m_routePool.ResetEmpty();
    ReportStoredDamage(stream, kChunkTag, "more offers than it holds, or routes that do not fit its pool");
    stream.SeekTo(static_cast<int>(end));
}

CTradeManager* CTradeManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    return new (std::nothrow) CTradeManager(stream);
}

void CTradeManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteBytes(&m_offers, sizeof(m_offers));
    SavePoolBody(stream, m_routePool);
    stream.EndChunk();
}

int CTradeManager::CreateRoute()
{
    int index = m_routePool.Allocate();
    if (index >= 0)
        m_routes[index].Reset();
    return index;
}

void CTradeManager::FreeRoute(int index)
{
    if (m_routePool.Free(index))
        m_routes[index].used = 0;
}

} // namespace NJ7Logic
