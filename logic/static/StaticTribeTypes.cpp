#include "logic/static/StaticTribeTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticAtomicAnimations.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

STribeTypeData* g_pTribeTypes = nullptr;

namespace
{

const TagTableEntry kTribeTags[] = {
    {"name", GB_Tag("name")},
    {"setatomic", GB_Tag("sato")},
    {"allowjob", GB_Tag("aljo")},
    {"allowgood", GB_Tag("algo")},
    {"allowequip", GB_Tag("aleq")},
    {"allowhouse", GB_Tag("alho")},
    {"allowvehicle", GB_Tag("alve")},
    {"needforjob", GB_Tag("nfjo")},
    {"needforgood", GB_Tag("nfgo")},
    {"needforhouse", GB_Tag("nfho")},
    {"needforvehicle", GB_Tag("nfve")},
    {"needforequipment", GB_Tag("nfeq")},
    {"needforarmor", GB_Tag("nfar")},
    {"needforweapon", GB_Tag("nfwe")},
    {"trainforjob", GB_Tag("trjo")},
    {"trainforgood", GB_Tag("trgo")},
    {"jobEnablesJob", GB_Tag("jejo")},
    {"jobEnablesGood", GB_Tag("jego")},
    {"jobEnablesHouse", GB_Tag("jeho")},
    {"jobEnablesVehicle", GB_Tag("jeve")},
    {"jobEnablesEquipment", GB_Tag("jeeq")},
    {"jobDefaultGood", GB_Tag("jdgo")},
    {"toBuildHouseNeedJob", GB_Tag("fhnj")},
    {"toBuildHouseNeedGood", GB_Tag("fhng")},
    {"toBuildVehicleNeedJob", GB_Tag("fvnj")},
    {"toBuildVehicleNeedGood", GB_Tag("fvng")},
    {"toProduceGoodNeedHouse", GB_Tag("fgnh")},
    {nullptr, 0},
};

void l_ResetAtomics(STribeTypeData& r)
{
    for (auto& job : r.atomicAnimation)
    {
        for (int32_t& animation : job)
            animation = -1;
    }
}

class CTribeSectionReader
{
public:
    CTribeSectionReader(CStaticDataFile& file, STribeTypeData& r) : m_file(file), m_r(r) {}

    void Read(uint32_t tag)
    {
        switch (tag)
        {
        case GB_Tag("name"): m_file.ReadName(m_r.name, sizeof(m_r.name), 29); break;
        case GB_Tag("sato"): l_SetAtomic(); break;
        case GB_Tag("aljo"): l_Allow(m_r.allowJob, kTribeJobs); break;
        case GB_Tag("algo"): l_Allow(m_r.allowGood, kGoodTypeCount); break;
        case GB_Tag("aleq"): l_Allow(m_r.allowEquipment, kGoodTypeCount); break;
        case GB_Tag("alho"): l_Allow(m_r.allowHouse, kTribeHouses); break;
        case GB_Tag("alve"): l_Allow(m_r.allowVehicle, kTribeVehicles); break;
        case GB_Tag("nfjo"): l_Need(m_r.needForJob, kTribeJobs); break;
        case GB_Tag("nfgo"): l_Need(m_r.needForGood, kGoodTypeCount); break;
        case GB_Tag("nfho"): l_Need(m_r.needForHouse, kTribeHouses); break;
        case GB_Tag("nfve"): l_Need(m_r.needForVehicle, kTribeVehicles); break;
        case GB_Tag("nfeq"): l_Need(m_r.needForEquipment, kGoodTypeCount); break;
        case GB_Tag("nfar"): l_Need(m_r.needForArmor, kTribeArmors); break;
        case GB_Tag("nfwe"): l_Need(m_r.needForWeapon, kTribeWeapons); break;
        case GB_Tag("trjo"): l_Train(m_r.trainForJob, kTribeJobs); break;
        case GB_Tag("trgo"): l_Train(m_r.trainForGood, kGoodTypeCount); break;
        case GB_Tag("jejo"): l_JobList(&STribeJobBlock::enabledJobs, &STribeJobBlock::enabledJobCount, kTribeJobs, false); break;
        case GB_Tag("jego"): l_JobList(&STribeJobBlock::enabledGoods, &STribeJobBlock::enabledGoodCount, kGoodTypeCount, true); break;
        case GB_Tag("jeho"): l_JobList(&STribeJobBlock::enabledHouses, &STribeJobBlock::enabledHouseCount, kTribeHouses, false); break;
        case GB_Tag("jeve"): l_JobList(&STribeJobBlock::enabledVehicles, &STribeJobBlock::enabledVehicleCount, kTribeVehicles, false); break;
        case GB_Tag("jeeq"): l_JobList(&STribeJobBlock::enabledEquipment, &STribeJobBlock::enabledEquipmentCount, kTribeJobs, false); break;
        case GB_Tag("jdgo"): l_DefaultGood(); break;
        case GB_Tag("fhnj"): l_BuildList(m_r.houses, kTribeHouses, true, kTribeJobs); break;
        case GB_Tag("fhng"): l_BuildList(m_r.houses, kTribeHouses, false, kGoodTypeCount); break;
        case GB_Tag("fvnj"): l_BuildList(m_r.vehicles, kTribeVehicles, true, kTribeJobs); break;
        case GB_Tag("fvng"): l_BuildList(m_r.vehicles, kTribeVehicles, false, kGoodTypeCount); break;
        case GB_Tag("fgnh"): l_GoodNeedsHouse(); break;
        default: break;
        }
    }

private:
    static bool l_In(int value, int count) { return value >= 0 && value < count; }

    void l_SetAtomic()
    {
        int job = m_file.ReadInt();
        int action = m_file.ReadInt();
        char name[64];
        if (!m_file.ReadName(name, sizeof(name), sizeof(name) - 1))
            return;
        if (!l_In(job, kTribeJobs) || !l_In(action, kAtomicActionCount) || m_r.atomicAnimation[job][action] != -1)
            return;
        int animation = CStaticAtomicAnimationDataManager::FindByName(name);
        if (animation >= 0)
            m_r.atomicAnimation[job][action] = animation;
    }

    void l_Allow(uint8_t* flags, int count)
    {
        int index = m_file.ReadInt();
        if (l_In(index, count))
            flags[index] = 1;
    }

    void l_Need(STribeNeed* needs, int count)
    {
        int index = m_file.ReadInt();
        if (!l_In(index, count))
            return;
        STribeNeed& need = needs[index];
        need = STribeNeed{m_file.ReadInt(), 0, {0, 0, 0}};
        while (need.furtherCount < 3 && m_file.HasNumber())
            need.further[need.furtherCount++] = m_file.ReadInt();
    }

    void l_Train(int32_t* values, int count)
    {
        int index = m_file.ReadInt();
        int value = m_file.ReadInt();
        if (l_In(index, count))
            values[index] = value;
    }

    void l_JobList(int32_t (STribeJobBlock::*list)[kTribeListLimit], int32_t STribeJobBlock::*counter, int valueCount,
                   bool enablesGood)
    {
        int job = m_file.ReadInt();
        if (!l_In(job, kTribeJobs))
            return;
        STribeJobBlock& block = m_r.jobs[job];
        while (m_file.HasNumber())
        {
            int value = m_file.ReadInt();
            if (!l_In(value, valueCount))
                break;
            if (block.*counter < kTribeListLimit)
                (block.*list)[(block.*counter)++] = value;
            if (enablesGood)
                m_r.goods[value].enablingJob = job;
        }
    }

    void l_DefaultGood()
    {
        int job = m_file.ReadInt();
        int good = m_file.ReadInt();
        if (!l_In(job, kTribeJobs) || !l_In(good, kGoodTypeCount))
            return;
        m_r.jobs[job].defaultGood = good;
        m_r.goods[good].enablingJob = job;
    }

    void l_BuildList(STribeBuildBlock* blocks, int blockCount, bool jobs, int valueCount)
    {
        int index = m_file.ReadInt();
        if (!l_In(index, blockCount))
            return;
        STribeBuildBlock& block = blocks[index];
        int32_t& counter = jobs ? block.neededJobCount : block.neededGoodCount;
        int32_t* list = jobs ? block.neededJobs : block.neededGoods;
        while (m_file.HasNumber())
        {
            int value = m_file.ReadInt();
            if (!l_In(value, valueCount))
                break;
            if (counter < kTribeListLimit)
                list[counter++] = value;
        }
    }

    void l_GoodNeedsHouse()
    {
        int good = m_file.ReadInt();
        int house = m_file.ReadInt();
        if (l_In(good, kGoodTypeCount) && l_In(house, kTribeHouses))
            m_r.goods[good].neededHouse = house;
    }

    CStaticDataFile& m_file;
    STribeTypeData& m_r;
};

} // namespace

bool CStaticTribeTypeDataManager::IsValidTribeType(int type)
{
    if (type >= 0 && type <= 14)
        return true;
    if (type >= 16 && type <= 21)
        return true;
    return type == 25 || type == 26 || type == 30 || type == 34 || type == 35;
}

CStaticTribeTypeDataManager::CStaticTribeTypeDataManager()
{
    g_pTribeTypes = AllocateStaticTable<STribeTypeData>(kTribeTypeCount);
    if (g_pTribeTypes == nullptr)
        return;
    // A tribe without a section has no animations either: -1 everywhere, not animation 0.
    for (int tribe = 0; tribe < kTribeTypeCount; ++tribe)
        l_ResetAtomics(g_pTribeTypes[tribe]);
    CopyTypeName(g_pTribeTypes[0].name, sizeof(g_pTribeTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\tribetypes\\tribetypes.ini");
    file.ForEachSection(
        "tribetype", "type", 1, kTribeTypeCount - 1, kTribeTags,
        [](int tribe) {
            if (!IsValidTribeType(tribe))
                return false;
            l_ResetAtomics(g_pTribeTypes[tribe]);
            return true;
        },
        [&](uint32_t tag, int tribe) { CTribeSectionReader(file, g_pTribeTypes[tribe]).Read(tag); }, [](int) {});
}

CStaticTribeTypeDataManager::~CStaticTribeTypeDataManager()
{
    FreeStaticTable(g_pTribeTypes);
    g_pTribeTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticTribeTypeDataManager::GetTagTable() { return kTribeTags; }

} // namespace NJ7Logic
