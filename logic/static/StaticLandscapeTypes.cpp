#include "logic/static/StaticLandscapeTypes.h"

#include "base/core/Bytes.h"

using Grundbau::GB_Tag;
using Grundbau::TagTableEntry;

namespace NJ7Logic
{

SLandscapeTypeData* g_pLandscapeTypes = nullptr;
STrianglePatternTypeData* g_pTrianglePatternTypes = nullptr;

namespace
{

const char* const kLandscapeManager = "CStaticLandscapeTypeDataManager";

const TagTableEntry kLandscapeTags[] = {
    {"name", GB_Tag("name")},
    {"allowedonland", GB_Tag("alll")},
    {"allowedonwater", GB_Tag("allw")},
    {"allowedoneverything", GB_Tag("alle")},
    {"maximumvalency", GB_Tag("maxv")},
    {"playeridallowed", GB_Tag("plid")},
    {"transition", GB_Tag("tran")},
    {"debugcolor", GB_Tag("dbgc")},
    {nullptr, 0},
};

const TagTableEntry kTrianglePatternTags[] = {
    {"humancanwalkon", GB_Tag("humw")},
    {"housecanbebuildon", GB_Tag("hcbb")},
    {"biocangrowon", GB_Tag("bioc")},
    {"biocanplanton", GB_Tag("biop")},
    {"island", GB_Tag("isla")},
    {"iswater", GB_Tag("iswa")},
    {"isborder", GB_Tag("isbo")},
    {"moveresistance", GB_Tag("resi")},
    {"debugname", GB_Tag("name")},
    {"debugcolor", GB_Tag("dbgc")},
    {nullptr, 0},
};

void l_ReadTransition(CStaticDataFile& file, SLandscapeTypeData& r, int type)
{
    SLandscapeAction entry;
    entry.action = file.ReadInt();
    entry.newType = file.ReadInt();
    entry.valencyMode = file.ReadInt();
    entry.valency = file.ReadInt();
    entry.result = file.ReadInt();
    if (r.actionCount >= kLandscapeActionEntries)
        return;
    // The action is a bit of the action set and the new type indexes this table.
    if (!CheckLoadedRange(kLandscapeManager, "transition action", type, entry.action, 0, kLandscapeActionLimit - 1) ||
        !CheckLoadedRange(kLandscapeManager, "transition type", type, entry.newType, 0, kLandscapeTypeCount - 1))
        return;
    r.actions[r.actionCount++] = entry;
    r.actionSet |= 1u << entry.action;
}

} // namespace

const SLandscapeAction* SLandscapeTypeData::FindAction(int action) const
{
    for (int i = 0; i < actionCount && i < kLandscapeActionEntries; ++i)
    {
        if (actions[i].action == action)
            return &actions[i];
    }
    return nullptr;
}

CStaticLandscapeTypeDataManager::CStaticLandscapeTypeDataManager()
{
    g_pLandscapeTypes = AllocateStaticTable<SLandscapeTypeData>(kLandscapeTypeCount);
    if (g_pLandscapeTypes == nullptr)
        return;
    CopyTypeName(g_pLandscapeTypes[0].name, sizeof(g_pLandscapeTypes[0].name), 29, "none");
    g_pLandscapeTypes[0].debugColor = MakeDebugColor(100, 100, 100);

    CStaticDataFile file("data\\logic\\landscapetypes.ini");
    file.ForEachSection(
        "landscapetype", "type", 1, kLandscapeTypeCount - 1, kLandscapeTags, [](int) { return true; },
        [&](uint32_t tag, int type) {
            SLandscapeTypeData& r = g_pLandscapeTypes[type];
            switch (tag)
            {
            case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
            case GB_Tag("alll"): r.allowedOnLand = file.ReadFlag(); break;
            case GB_Tag("allw"): r.allowedOnWater = file.ReadFlag(); break;
            case GB_Tag("alle"): r.allowedOnEverything = file.ReadFlag(); break;
            case GB_Tag("maxv"): r.maximumValency = file.ReadInt(); break;
            case GB_Tag("plid"): r.playerIdAllowed = file.ReadFlag(); break;
            case GB_Tag("tran"): l_ReadTransition(file, r, type); break;
            case GB_Tag("dbgc"): r.debugColor = file.ReadColor(); break;
            default: break;
            }
        },
        [](int) {});
}

CStaticLandscapeTypeDataManager::~CStaticLandscapeTypeDataManager()
{
    FreeStaticTable(g_pLandscapeTypes);
    g_pLandscapeTypes = nullptr;
}

CStaticTrianglePatternTypeDataManager::CStaticTrianglePatternTypeDataManager()
{
    g_pTrianglePatternTypes = AllocateStaticTable<STrianglePatternTypeData>(kTrianglePatternTypeCount);
    if (g_pTrianglePatternTypes == nullptr)
        return;
    STrianglePatternTypeData& none = g_pTrianglePatternTypes[0];
    CopyTypeName(none.name, sizeof(none.name), 29, "none");
    none.debugColor = MakeDebugColor(60, 60, 60);
    none.isBorder = 1;

    CStaticDataFile file("data\\logic\\trianglepatterntypes.ini");
    file.ForEachSection(
        "trianglepatterntype", "type", 1, kTrianglePatternTypeCount - 1, kTrianglePatternTags,
        [](int) { return true; },
        [&](uint32_t tag, int type) {
            STrianglePatternTypeData& r = g_pTrianglePatternTypes[type];
            switch (tag)
            {
            case GB_Tag("humw"): r.humanCanWalkOn = file.ReadFlag(); break;
            case GB_Tag("hcbb"): r.houseCanBeBuildOn = file.ReadFlag(); break;
            case GB_Tag("bioc"): r.bioCanGrowOn = file.ReadFlag(); break;
            case GB_Tag("biop"): r.bioCanPlantOn = file.ReadFlag(); break;
            case GB_Tag("isla"): r.island = file.ReadFlag(); break;
            case GB_Tag("iswa"): r.isWater = file.ReadFlag(); break;
            case GB_Tag("isbo"): r.isBorder = file.ReadFlag(); break;
            case GB_Tag("resi"): r.moveResistance = file.ReadInt(); break;
            case GB_Tag("name"): file.ReadName(r.name, sizeof(r.name), 29); break;
            case GB_Tag("dbgc"): r.debugColor = file.ReadColor(); break;
            default: break;
            }
        },
        [](int) {});
}

CStaticTrianglePatternTypeDataManager::~CStaticTrianglePatternTypeDataManager()
{
    FreeStaticTable(g_pTrianglePatternTypes);
    g_pTrianglePatternTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticLandscapeTypeDataManager::GetTagTable() { return kLandscapeTags; }

const Grundbau::TagTableEntry* CStaticTrianglePatternTypeDataManager::GetTagTable() { return kTrianglePatternTags; }

} // namespace NJ7Logic
