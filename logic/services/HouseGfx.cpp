/*
 * Forwards house graphics lookups to one registered table and supplies a table that can be filled
 * by hand. The free functions read a shared pointer that the table does not own; while it is null
 * they answer 0, null or -1. A hand-made table registers itself on construction and deregisters on
 * destruction. Its records hold raw area pointers for readers, while a separate list beside them
 * owns the areas. The demo records are built through that table, with hexagons and rows of nodes
 * computed from the size number.
 */
#include "logic/services/HouseGfx.h"

#include <algorithm>

#include "logic/map/MapArea.h"

namespace NJ7Logic
{
namespace
{
IHouseGfxData* g_houseGfx = nullptr;
} // namespace

void SetHouseGfxData(IHouseGfxData* data) { g_houseGfx = data; }
IHouseGfxData* GetHouseGfxData() { return g_houseGfx; }

int GetHouseGfxCount() { return g_houseGfx ? g_houseGfx->GetCount() : 0; }

// Returns the whole logic record, not just its house types. The range check here lets a table
// implementation rely on a valid index.
const SGfxHouseLogic* GetHouseGfxLogicTypes(int index)
{
    if (!g_houseGfx || index < 0 || index >= g_houseGfx->GetCount())
        return nullptr;
    return g_houseGfx->GetLogic(index);
}

int PickTribeHouseLandscape(int tribe, int logicHouseType)
{
    return g_houseGfx ? g_houseGfx->PickTribeHouseLandscape(tribe, logicHouseType) : -1;
}

int FindHouseGfxByName(const char* name) { return g_houseGfx && name ? g_houseGfx->FindByName(name) : -1; }

const char* GetHouseGfxName(int index)
{
    if (!g_houseGfx || index < 0 || index >= g_houseGfx->GetCount())
        return nullptr;
    return g_houseGfx->GetName(index);
}

int FindHouseGfxForTribe(int tribeType, int houseType, int* size)
{
    return g_houseGfx ? g_houseGfx->FindForTribe(-1, tribeType, houseType, size) : -1;
}

int FindNextHouseGfxForTribe(int start, int tribeType, int houseType, int* size)
{
    // A start of -1 must stop here, because FindForTribe takes -1 as "from the first record".
    // Without this test, a loop that feeds each result back in would begin again after the last
    // match.
    if (start == -1 || !g_houseGfx)
        return -1;
    return g_houseGfx->FindForTribe(start, tribeType, houseType, size);
}

CMinimalHouseGfxTable::CMinimalHouseGfxTable() { SetHouseGfxData(this); }

int CMinimalHouseGfxTable::FindForTribe(int after, int tribeType, int houseType, int* size) const
{
    // Any negative 'after' starts at record 0, and an 'after' of 2 starts at 3. The lowest
    // matching size wins: types {13, 13} give size 0. *size is written only on a match.
    for (int i = std::max(-1, after) + 1; i < GetCount(); ++i)
    {
        const SGfxHouseLogic& logic = m_records[size_t(i)]->logic;
        if (logic.tribeType != tribeType)
            continue;
        for (int s = 0; s < std::min(int(logic.sizeCount), kHouseSizeCount); ++s)
            if (logic.logicTypes[s] == houseType)
            {
                if (size)
                    *size = s;
                return i;
            }
    }
    return -1;
}

CMinimalHouseGfxTable::~CMinimalHouseGfxTable()
{
    // A table registered later stays in place when this one is destroyed.
    if (GetHouseGfxData() == this)
        SetHouseGfxData(nullptr);
}

int CMinimalHouseGfxTable::AddRecord(int tribe, int sizeCount)
{
    // Each record has its own heap allocation, so references from Record() and pointers from
    // GetLogic() stay valid while more records are added.
    auto owned = std::make_unique<SOwned>();
    owned->logic.tribeType = tribe;
    owned->logic.sizeCount = sizeCount;
    for (int s = 0; s < kHouseSizeCount; ++s)
        owned->logic.hitPoints[s] = s < sizeCount ? 1000 : 0;
    m_records.push_back(std::move(owned));
    return int(m_records.size()) - 1;
}

void CMinimalHouseGfxTable::SetBuildBlockArea(int index, CMapArea* area)
{
    // The list owns the area and the record only points to it. A second call redirects the
    // pointer, but the earlier area lives until the table is destroyed. The index must come from
    // AddRecord.
    m_records[size_t(index)]->areas.emplace_back(area);
    m_records[size_t(index)]->logic.buildBlockArea = area;
}

void CMinimalHouseGfxTable::SetSizeAreas(int index, int size, CMapArea* walkBlock, CMapArea* workArea)
{
    SOwned& owned = *m_records[size_t(index)];
    owned.areas.emplace_back(walkBlock);
    owned.areas.emplace_back(workArea);
    owned.logic.walkBlockAreas[size] = walkBlock;
    owned.logic.constructionWorkAreas[size] = workArea;
}

const SGfxHouseLogic* CMinimalHouseGfxTable::GetLogic(int index) const
{
    return index >= 0 && index < GetCount() ? &m_records[size_t(index)]->logic : nullptr;
}

int CMinimalHouseGfxTable::PickTribeHouseLandscape(int, int) const { return m_remainsGfx; }

CMapArea* MakeHexagonArea(int radius)
{
    // One span per row, shortened by one node for each row away from the middle. Radius 2 gives
    // lengths 3, 4, 5, 4, 3 starting at dx -1, -2, -2, -2, -1.
    auto* area = new CMapArea(2 * radius + 1);
    for (int dy = -radius, i = 0; dy <= radius; ++dy, ++i)
    {
        const int d = dy < 0 ? -dy : dy;
        area->Span(i).dx = int16_t(-radius + d / 2);
        area->Span(i).dy = int16_t(dy);
        area->Span(i).length = 2 * radius + 1 - d;
    }
    area->ComputeBounds();
    return area;
}

namespace
{
// The row of nodes below a house of the radius where its builders and workers stand.
CMapArea* MakeWorkRow(int radius)
{
    auto* area = new CMapArea(1);
    area->Span(0).dx = int16_t(-radius);
    // The hexagon ends at row 'radius', so this leaves one row between for the door point. Radius
    // 1 gives three nodes, x -1 to 1, in row 3.
    area->Span(0).dy = int16_t(radius + 2);
    area->Span(0).length = 2 * radius + 1;
    area->ComputeBounds();
    return area;
}

struct SDemoHouse
{
    int sizeCount;
    int types[kHouseSizeCount];
};

// The order must match the DemoHouseGfx enumerators. These equal the record indices only if the
// table was empty before; otherwise add the returned first index.
constexpr SDemoHouse kDemoHouses[DemoHouseGfx::kRecordCount] = {
    {1, {1}},  {4, {2, 3, 4, 5}}, {2, {13, 13}}, {1, {38}}, {3, {39, 39, 39}}, {1, {40}}, {5, {41, 41, 41, 41, 41}},
    {1, {34}}, {2, {37, 37}},     {1, {19}},     {1, {51}},
};
} // namespace

int AddDemoHouseGfxRecords(CMinimalHouseGfxTable& table)
{
    int first = -1;
    for (const SDemoHouse& demo : kDemoHouses)
    {
        const int index = table.AddRecord(1, demo.sizeCount);
        if (first < 0)
            first = index;
        SGfxHouseLogic& logic = table.Record(index);
        table.SetBuildBlockArea(index, MakeHexagonArea(demo.sizeCount + 1));
        for (int s = 0; s < demo.sizeCount; ++s)
        {
            logic.logicTypes[s] = demo.types[s];
            table.SetSizeAreas(index, s, MakeHexagonArea(s + 1), MakeWorkRow(s + 1));
            // Wood and stone for every size, one more of each per size; clay from the second on.
            SConstructionGoods& goods = logic.constructionGoods[s];
            // Size 0 gets 2 goods, size 1 gets 6 and size 4 gets 15, which exactly fills the list.
            for (int n = 0; n <= s && goods.count + 3 <= kConstructionGoodsPerSize; ++n)
            {
                goods.goods[goods.count++] = 2;
                goods.goods[goods.count++] = 3;
                if (s > 0)
                    goods.goods[goods.count++] = 1;
            }
            logic.doorPoints[s] = CMapPos(0, s + 2);
            // Replaces the 1000 that AddRecord set: 200 for size 0, up to 1000 for size 4.
            logic.hitPoints[s] = 200 * (s + 1);
        }
    }
    return first;
}

} // namespace NJ7Logic
