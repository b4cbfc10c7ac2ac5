// The house graphics the logic reads live in the engine: per house graphics record the logic
// house type of every size, the tribe, the number of sizes, the build block area, the walk block
// and construction work areas, the building material, the door points and hit points of every
// size. The engine registers its table, read from its houses.ini; the minimal table here holds
// records made by hand, for the layers' tests that run without the engine (the demo records below
// give them houses of every size count).
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NJ7Logic
{

class CMapArea;

constexpr int kHouseSizeCount = 5;
constexpr int kConstructionGoodsPerSize = 15;
constexpr int kArrowSlotCount = 3;
// The same counts as the engine's house graphics name them.
constexpr int kHouseGfxSizes = kHouseSizeCount;
constexpr int kHouseGfxConstructionGoods = kConstructionGoodsPerSize;
constexpr int kHouseGfxArrowSlots = kArrowSlotCount;

struct SConstructionGoods
{
    int32_t count; // 0..15
    int32_t goods[kConstructionGoodsPerSize];
};

struct SArrowSlot
{
    int32_t x, y, value;
};

// The logic part of a house graphics record, in the engine's field order.
struct SGfxHouseLogic
{
    int32_t logicTypes[kHouseSizeCount];
    int32_t tribeType;
    int32_t sizeCount; // 0..5
    const CMapArea* buildBlockArea;
    const CMapArea* walkBlockAreas[kHouseSizeCount];
    const CMapArea* constructionWorkAreas[kHouseSizeCount];
    SConstructionGoods constructionGoods[kHouseSizeCount];
    CMapPos doorPoints[kHouseSizeCount];
    int32_t hitPoints[kHouseSizeCount];
    int32_t arrowSlotCount;
    SArrowSlot arrowSlots[kArrowSlotCount];
};

class IHouseGfxData
{
public:
    virtual ~IHouseGfxData() = default;
    virtual int GetCount() const = 0;
    // Callers pass 0 .. count - 1.
    virtual const SGfxHouseLogic* GetLogic(int index) const = 0;
    // A ground landscape graphic that the remains of a house of the tribe and logic house type
    // show; -1 when there is none.
    virtual int PickTribeHouseLandscape(int tribe, int logicHouseType) const = 0;
    // The record of that name; -1 when none.
    virtual int FindByName(const char* name) const { return (void)name, -1; }
    // The name of a record (callers pass 0 .. count - 1); null when the table keeps none.
    virtual const char* GetName(int index) const { return (void)index, nullptr; }
    // The first record after 'after' (-1: from the first) of the tribe type with a size of that
    // logic house type; -1 when none. The size goes to *size.
    virtual int FindForTribe(int after, int tribeType, int houseType, int* size) const
    {
        return (void)after, (void)tribeType, (void)houseType, (void)size, -1;
    }
};

void SetHouseGfxData(IHouseGfxData* data);
IHouseGfxData* GetHouseGfxData();

// Checked lookups (indices come from files and commands): 0 and null outside the table.
int GetHouseGfxCount();
const SGfxHouseLogic* GetHouseGfxLogicTypes(int index);
int PickTribeHouseLandscape(int tribe, int logicHouseType);
int FindHouseGfxByName(const char* name);
const char* GetHouseGfxName(int index);
int FindHouseGfxForTribe(int tribeType, int houseType, int* size);
// -1 when the start index is -1, without searching.
int FindNextHouseGfxForTribe(int start, int tribeType, int houseType, int* size);

// Records made by hand; registers itself while it lives.
class CMinimalHouseGfxTable : public IHouseGfxData
{
public:
    CMinimalHouseGfxTable();
    ~CMinimalHouseGfxTable() override;

    // A zeroed record with sizes 0 .. sizeCount - 1; returns its index.
    int AddRecord(int tribe, int sizeCount);
    SGfxHouseLogic& Record(int index) { return m_records[size_t(index)]->logic; }
    // Takes ownership of the areas (null leaves the size without one).
    void SetBuildBlockArea(int index, CMapArea* area);
    void SetSizeAreas(int index, int size, CMapArea* walkBlock, CMapArea* workArea);
    void SetRemainsLandscape(int gfx) { m_remainsGfx = gfx; }

    int GetCount() const override { return int(m_records.size()); }
    const SGfxHouseLogic* GetLogic(int index) const override;
    int PickTribeHouseLandscape(int tribe, int logicHouseType) const override;
    // As the engine's table: the first record after 'after' of the tribe with a size of the type.
    int FindForTribe(int after, int tribeType, int houseType, int* size) const override;

private:
    struct SOwned
    {
        SGfxHouseLogic logic{};
        std::vector<std::unique_ptr<CMapArea>> areas;
    };
    std::vector<std::unique_ptr<SOwned>> m_records;
    int m_remainsGfx = -1;
};

// The demo game's house graphics: one record per kind of house the demo's house types name
// (every size count from 1 to 5 occurs), each size a hexagon of nodes one ring larger than the
// size before, the build block area one ring beyond the largest size. Returns the first index.
namespace DemoHouseGfx
{
enum : int
{
    kHeadquarters = 0, // logic type 1, 1 size
    kDwelling,         // types 2, 3, 4, 5: 4 sizes
    kWoodcutter,       // type 13, 2 sizes
    kSchool,           // type 38, 1 size
    kBarracks,         // type 39, 3 sizes
    kWatchtower,       // type 40, 1 size
    kFortress,         // type 41, 5 sizes
    kTradingPost,      // type 34 (ignores continents), 1 size
    kTemple,           // type 37, 2 sizes
    kFarm,             // type 19 (bio patterns), 1 size
    kStatue,           // type 51 (main type 6), 1 size
    kRecordCount
};
}
int AddDemoHouseGfxRecords(CMinimalHouseGfxTable& table);
// A hexagon of nodes of the radius around an anchor on an even row.
CMapArea* MakeHexagonArea(int radius);

} // namespace NJ7Logic
