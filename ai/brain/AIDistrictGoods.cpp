/*
 * Keeps a district's account of its goods: which are listed, how often each was asked for, which
 * rely on another district, and who produces them. An ask walks down the ingredients through the
 * static good types, while dropping or giving up a good ends in releasing its producer. The
 * results go straight into the district's record, so separate short-lived objects over the same
 * district see the same state.
 */
#include "ai/brain/AIDistrictGoods.h"

#include "creatures/behaviour/HumanBehaviour.h"
#include "logic/humans/HumanCreature.h"
#include "logic/static/StaticGoodTypes.h"

#include <initializer_list>

namespace NJ7AI
{

namespace
{
// The state of a good within one ask.
constexpr uint8_t kNotAsked = 0;
constexpr uint8_t kAskInProgress = 1;
constexpr uint8_t kAnsweredYes = 2;
constexpr uint8_t kAnsweredNo = 3;
} // namespace

void InitDistrictGoods(SAIDistrict& district, int tribe)
{
    for (SAIDistrictGood& g : district.goods)
    {
        g = SAIDistrictGood{};
        g.workerIndex = g.houseIndex = -1;
    }
    auto base = [&](std::initializer_list<int> goods)
    {
        // Base goods are listed as well, so a plain ask for one answers yes from the start; a
        // tribe other than 2, 3, 4 and 7 gets none.
        for (int good : goods)
            district.goods[good].base = district.goods[good].listed = 1;
    };
    if (tribe == 2 || tribe == 3 || tribe == 4 || tribe == 7)
        base({1, 4, 8, 11, 12, 13, 15, 20, 25, 27, 28, 29, 35, 36, 43});
    if (tribe == 2)
        base({26, 38, 42});
    if (tribe == 3)
        base({39, 41});
    if (tribe == 4 || tribe == 7)
        base({26, 31, 33, 34, 37, 39});
}

bool CAIDistrictGoods::IsOffered(int good) const
{
    if (good < 0 || good >= kAIGoodTypes)
        return false;
    const SAIDistrictGood& g = m_district.goods[good];
    // Blocking alone does not end the offer: listed 1, blocked 1, served 0 still gives true, and
    // only served 1 turns that to false.
    return g.listed && !(g.blocked && g.served);
}

void CAIDistrictGoods::Drop(int good)
{
    if (good < 0 || good >= kAIGoodTypes)
        return;
    m_district.goods[good].requestCount = 0;
    m_district.goods[good].listed = 0;
    ReleaseProducer(good);
}

void CAIDistrictGoods::GiveUp(int good)
{
    if (good < 0 || good >= kAIGoodTypes)
        return;
    // Unlike Drop, this leaves the request count and the listed flag as they are.
    m_district.goods[good].blocked = 1;
    ReleaseProducer(good);
    m_district.goods[good].producerCount = 0;
}

void CAIDistrictGoods::SetServed(int good, bool served)
{
    if (good >= 0 && good < kAIGoodTypes)
        m_district.goods[good].served = served ? 1 : 0;
}

void CAIDistrictGoods::ReleaseProducer(int good)
{
    constexpr int kCmdSelectGood = 22;
    // There is no range check here, so callers must pass a good from 0 to kAIGoodTypes - 1.
    SAIDistrictGood& g = m_district.goods[good];
    g.houseIndex = -1;
    g.houseSerial = 0;
    // The command has to go out before the index and serial are cleared below, because the worker
    // is found through them.
    if (g.workerIndex >= 0)
        if (NJ7Logic::CHumanCreature* worker = NJ7Logic::FindHuman(g.workerIndex, uint32_t(g.workerSerial)))
            if (worker->HasWorkHouse())
                NJ7Creatures::PostCommand(*worker, kCmdSelectGood, worker->player, worker->index, int(worker->serial),
                                          0, 0);
    g.workerIndex = -1;
    g.workerSerial = 0;
}

bool CAIDistrictGoods::Ask(int good, bool count)
{
    if (good < 0 || good >= kAIGoodTypes)
        return false;
    if (!count)
        return m_district.goods[good].listed != 0;
    uint8_t seen[kAIGoodTypes] = {};
    return l_Ask(good, seen);
}

bool CAIDistrictGoods::l_Ask(int good, uint8_t (&seen)[kAIGoodTypes])
{
    SAIDistrictGood& entry = m_district.goods[good];
    if (seen[good] == kAskInProgress)
        return entry.listed != 0;
    if (seen[good] != kNotAsked)
        return seen[good] == kAnsweredYes;
    seen[good] = kAskInProgress;
    ++entry.requestCount;
    bool all = true;
    if (const NJ7Logic::SGoodTypeData* types = NJ7Logic::g_pGoodTypes)
    {
        const NJ7Logic::SGoodTypeData& type = types[good];
        const int inputs = type.distinctInputCount < 0                                 ? 0
                           : type.distinctInputCount > NJ7Logic::kGoodProductionInputs ? NJ7Logic::kGoodProductionInputs
                                                                                       : type.distinctInputCount;
        // The walk goes on after a no, so the remaining ingredients still have their requests
        // counted. When two ingredients share an input, seen makes that input count once per ask.
        for (int i = 0; i < inputs; ++i)
        {
            const int ingredient = type.distinctInputs[i];
            if (ingredient > 0 && ingredient < kAIGoodTypes && !l_Ask(ingredient, seen))
                all = false;
        }
    }
    const bool answer = all && entry.listed != 0;
    seen[good] = answer ? kAnsweredYes : kAnsweredNo;
    return answer;
}

} // namespace NJ7AI
