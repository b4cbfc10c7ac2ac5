/*
 * Gives the logic access to the graphic shown on each node and to the properties of each graphic,
 * through two registered interfaces that may be absent. The free functions check for a missing
 * interface and for bad indices, then forward; changes to a node are also reported to the map
 * change batch. A simple grid and a simple table implement the interfaces and register themselves
 * while they live. The grid takes its size from logic map events, which reach it through a static
 * pointer to the active grid.
 */
#include "logic/services/LandscapeGfx.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"

namespace NJ7Logic
{
namespace
{
// Neither object is owned here; whoever registers one must deregister it before it is destroyed.
IDisplayGridLandscapes* g_displayGrid = nullptr;
ILandscapeGfxData* g_gfxData = nullptr;
} // namespace

void SetDisplayGridLandscapes(IDisplayGridLandscapes* grid) { g_displayGrid = grid; }
void SetLandscapeGfxData(ILandscapeGfxData* data) { g_gfxData = data; }
IDisplayGridLandscapes* GetDisplayGridLandscapes() { return g_displayGrid; }
ILandscapeGfxData* GetLandscapeGfxData() { return g_gfxData; }

int GetNodeLandscapeGfx(const CMapPos& node)
{
    if (!g_displayGrid || !node.IsInNodeGrid())
        return -1;
    return g_displayGrid->GetNodeLandscape(node);
}

void SetNodeLandscapeGfx(const CMapPos& node, int gfx)
{
    // Writing the graphic that is already shown changes nothing and sends no notification.
    if (!g_displayGrid || !node.IsInNodeGrid() || g_displayGrid->GetNodeLandscape(node) == gfx)
        return;
    g_displayGrid->SetNodeLandscape(node, gfx);
    // The grid is written first, so whoever reads the node because of this report finds the new
    // graphic. The flag is 0 when the graphic is removed or no graphics data is registered.
    CMapChangeBatch::NotifyNodeChanged(MC_DisplayLandscape, node,
                                       g_gfxData && gfx >= 0 ? g_gfxData->GetStaticFlag(gfx) : 0);
}

void ClearNodeLandscapeGfx(const CMapPos& node)
{
    // The old graphic is kept because the report carries its flag, whereas SetNodeLandscapeGfx
    // with -1 would report 0. A result of 0 or more also proves that a grid is registered and the
    // node lies inside the map, so the write below needs no check.
    int shown = GetNodeLandscapeGfx(node);
    if (shown < 0)
        return;
    g_displayGrid->SetNodeLandscape(node, -1);
    CMapChangeBatch::NotifyNodeChanged(MC_DisplayLandscape, node, g_gfxData ? g_gfxData->GetStaticFlag(shown) : 0);
}

const CMapArea* GetLandscapeGfxArea(int gfx, int value, int kind)
{
    if (gfx < 0 || !g_gfxData || kind < 0 || kind > 3)
        return nullptr;
    return g_gfxData->GetArea(gfx, unsigned(value), kind);
}

const CMapArea* GetNodeLandscapeArea(const CMapPos& node, int kind)
{
    int gfx = GetNodeLandscapeGfx(node);
    if (gfx < 0)
        return nullptr;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    // Only a landscape record supplies a valency. A node whose record is of another kind can still
    // show a graphic, and its area is then looked up with value 0.
    return GetLandscapeGfxArea(gfx, record.kind == NK_Landscape ? record.Valency() : 0, kind);
}

int GetLandscapeGfxLogicType(int gfx) { return (gfx >= 0 && g_gfxData) ? g_gfxData->GetLogicType(gfx) : 0; }
int GetLandscapeGfxMaxValency(int gfx) { return (gfx >= 0 && g_gfxData) ? g_gfxData->GetMaxValency(gfx) : 0; }
int GetLandscapeGfxFollowUp(int gfx, int key)
{
    return (gfx >= 0 && g_gfxData) ? g_gfxData->GetFollowUp(gfx, key) : -1;
}

int FindLandscapeGfxByLogicType(int type, bool pileableOnly)
{
    if (!g_gfxData)
        return -1;
    // Searches in index order, so the lowest matching index wins when several graphics share a
    // logic type.
    for (int gfx = 0; gfx < g_gfxData->GetCount(); ++gfx)
        if (g_gfxData->GetLogicType(gfx) == type && (!pileableOnly || g_gfxData->IsPileable(gfx)))
            return gfx;
    return -1;
}

CMinimalDisplayGrid::CMinimalDisplayGrid()
{
    // Must be set before the handler can run, since the static handler finds its grid through this
    // pointer, also in the direct call below.
    s_pActive = this;
    SetDisplayGridLandscapes(this);
    SubscribeLogicEvent(LE_LogicMap, &CMinimalDisplayGrid::l_OnLogicMap, 0, 10);
    // A map that exists already gets its grid at once.
    if (g_MapGridSizes.nodeWidth > 0)
        l_OnLogicMap(LE_LogicMap, 0, 1, g_MapGridSizes.cellWidth, g_MapGridSizes.cellHeight);
}

CMinimalDisplayGrid::~CMinimalDisplayGrid()
{
    UnsubscribeLogicEvent(LE_LogicMap, &CMinimalDisplayGrid::l_OnLogicMap, 0);
    // Both pointers are cleared only if they still name this grid, so one created later keeps its
    // registration.
    if (g_displayGrid == this)
        SetDisplayGridLandscapes(nullptr);
    if (s_pActive == this)
        s_pActive = nullptr;
}

bool CMinimalDisplayGrid::l_OnLogicMap(int, int, int a, int b, int c)
{
    CMinimalDisplayGrid* grid = s_pActive;
    if (!grid)
        return true;
    // The event carries cell counts, and a cell spans two nodes each way: 64 x 32 cells give 128 x
    // 64 nodes, 8192 entries. Refilling them all with 0xFFFF drops the previous map's graphics.
    // Any other event empties the grid, and with both sizes 0 every node lookup answers -1.
    if (a == 1 && b > 0 && c > 0)
    {
        grid->m_width = 2 * b;
        grid->m_height = 2 * c;
        grid->m_nodes.assign(size_t(grid->m_width) * size_t(grid->m_height), 0xFFFF);
    }
    else
    {
        // The memory stays for the next map (every load deletes the map and creates it again).
        grid->m_width = grid->m_height = 0;
        grid->m_nodes.clear();
    }
    return true;
}

int CMinimalDisplayGrid::GetNodeLandscape(const CMapPos& node) const
{
    if (node.x < 0 || node.y < 0 || node.x >= m_width || node.y >= m_height)
        return -1;
    uint16_t value = m_nodes[size_t(node.y) * size_t(m_width) + size_t(node.x)];
    return value == 0xFFFF ? -1 : int(value);
}

void CMinimalDisplayGrid::GetNodeLandscapeRow(int x, int y, int count, int* out) const
{
    // A row that reaches outside the grid goes node by node through the base version, which yields
    // -1 for the outside nodes.
    if (y < 0 || y >= m_height || x < 0 || count < 0 || x + count > m_width)
    {
        IDisplayGridLandscapes::GetNodeLandscapeRow(x, y, count, out);
        return;
    }
    const uint16_t* row = &m_nodes[size_t(y) * size_t(m_width) + size_t(x)];
    for (int i = 0; i < count; ++i)
        out[i] = row[i] == 0xFFFF ? -1 : int(row[i]);
}

const uint16_t* CMinimalDisplayGrid::GetNodeLandscapeWords(int width, int height) const
{
    // Requiring positive sizes keeps an empty grid from matching a 0 x 0 request. The pointer
    // holds only until the next map event refills or clears the nodes.
    return width > 0 && height > 0 && width == m_width && height == m_height ? m_nodes.data() : nullptr;
}

void CMinimalDisplayGrid::SetNodeLandscape(const CMapPos& node, int gfx)
{
    if (node.x < 0 || node.y < 0 || node.x >= m_width || node.y >= m_height)
        return;
    // Indices must stay below 65535: the entry has 16 bits, and 0xFFFF is taken as the mark for
    // none.
    m_nodes[size_t(node.y) * size_t(m_width) + size_t(node.x)] = gfx < 0 ? 0xFFFF : uint16_t(gfx);
}

CMinimalLandscapeGfxTable::CMinimalLandscapeGfxTable() { SetLandscapeGfxData(this); }

CMinimalLandscapeGfxTable::~CMinimalLandscapeGfxTable()
{
    if (g_gfxData == this)
        SetLandscapeGfxData(nullptr);
    // Every entry deletes its area, so the same area must not be added twice, whether to one
    // record or to several.
    for (SRecord& record : m_records)
        for (auto& list : record.areas)
            for (auto& entry : list)
                delete entry.second;
}

int CMinimalLandscapeGfxTable::AddRecord(int logicType, int maxValency)
{
    SRecord record;
    record.logicType = logicType;
    record.maxValency = maxValency;
    // Records are stored by value, so adding one can move the others. Fetch a reference from
    // Record() again after this call.
    m_records.push_back(std::move(record));
    return int(m_records.size()) - 1;
}

void CMinimalLandscapeGfxTable::AddArea(int gfx, int kind, unsigned valency, CMapArea* area)
{
    // Ownership passes even when the arguments are rejected, so the caller must not use the area
    // afterwards.
    if (gfx < 0 || gfx >= GetCount() || kind < 0 || kind > 3)
    {
        delete area;
        return;
    }
    m_records[size_t(gfx)].areas[kind].emplace_back(valency, area);
}

const CMinimalLandscapeGfxTable::SRecord* CMinimalLandscapeGfxTable::l_Get(int gfx) const
{
    return (gfx >= 0 && gfx < GetCount()) ? &m_records[size_t(gfx)] : nullptr;
}

int CMinimalLandscapeGfxTable::GetLogicType(int gfx) const
{
    const SRecord* r = l_Get(gfx);
    return r ? r->logicType : 0;
}

int CMinimalLandscapeGfxTable::GetMaxValency(int gfx) const
{
    const SRecord* r = l_Get(gfx);
    return r ? r->maxValency : 0;
}

int CMinimalLandscapeGfxTable::GetStaticFlag(int gfx) const
{
    const SRecord* r = l_Get(gfx);
    return r ? r->staticFlag : 0;
}

bool CMinimalLandscapeGfxTable::IsPileable(int gfx) const
{
    const SRecord* r = l_Get(gfx);
    return r && r->pileable;
}

const CMapArea* CMinimalLandscapeGfxTable::GetArea(int gfx, unsigned value, int kind) const
{
    const SRecord* r = l_Get(gfx);
    if (!r || kind < 0 || kind > 3)
        return nullptr;
    const auto& list = r->areas[kind];
    // Walking from the back finds the highest threshold not above the value, which relies on the
    // rising order of the entries. With thresholds 0, 3 and 6, a value of 4 picks the entry for 3;
    // with only 3 and 6, a value of 2 finds none.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->first <= value)
            return it->second;
    return nullptr;
}

int CMinimalLandscapeGfxTable::GetFollowUp(int gfx, int key) const
{
    const SRecord* r = l_Get(gfx);
    if (!r)
        return -1;
    for (const auto& entry : r->followUps)
        if (entry.first == key)
            return entry.second;
    return -1;
}

} // namespace NJ7Logic
