// The landscape graphics that the logic map reads and writes live in the engine: the display
// grid keeps the graphic shown on each node, and the graphics data know each graphic's logic
// type, maximum valency, areas and follow-ups. The engine registers its implementations; the
// minimal ones here serve until then (and serve the tests): a display grid that keeps one
// graphic index per node and a table of graphics records filled by hand.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{

class CMapArea;

class IDisplayGridLandscapes
{
public:
    virtual ~IDisplayGridLandscapes() = default;
    // -1 when the node shows none (callers pass nodes inside the node grid).
    virtual int GetNodeLandscape(const CMapPos& node) const = 0;
    virtual void SetNodeLandscape(const CMapPos& node, int gfx) = 0;
    // The graphics of 'count' nodes of row y from x on (all inside the node grid), for walks
    // over whole rectangles.
    virtual void GetNodeLandscapeRow(int x, int y, int count, int* out) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = GetNodeLandscape(CMapPos(x + i, y));
    }
    // The graphics of a whole node grid of width x height nodes, row after row, in their stored
    // form (0xFFFF none, else the graphic's low 16 bits), when the grid holds them so at that
    // size; null otherwise, and callers walk the rows.
    virtual const uint16_t* GetNodeLandscapeWords(int /*width*/, int /*height*/) const { return nullptr; }
};

class ILandscapeGfxData
{
public:
    virtual ~ILandscapeGfxData() = default;
    virtual int GetCount() const = 0;
    virtual int GetLogicType(int gfx) const = 0;
    virtual int GetMaxValency(int gfx) const = 0;
    // The background-layer flag reported with change kind 50.
    virtual int GetStaticFlag(int gfx) const = 0;
    virtual bool IsPileable(int gfx) const = 0;
    // The area of the kind for a valency: the entry with the highest valency not above it.
    virtual const CMapArea* GetArea(int gfx, unsigned value, int kind) const = 0;
    // The value of the first action entry with the key; -1 when none.
    virtual int GetFollowUp(int gfx, int key) const = 0;
};

void SetDisplayGridLandscapes(IDisplayGridLandscapes* grid);
void SetLandscapeGfxData(ILandscapeGfxData* data);
IDisplayGridLandscapes* GetDisplayGridLandscapes();
ILandscapeGfxData* GetLandscapeGfxData();

// The lookups the logic uses. Index -1 means none everywhere.
int GetNodeLandscapeGfx(const CMapPos& node);
void SetNodeLandscapeGfx(const CMapPos& node, int gfx);
void ClearNodeLandscapeGfx(const CMapPos& node);
const CMapArea* GetLandscapeGfxArea(int gfx, int value, int kind);
const CMapArea* GetNodeLandscapeArea(const CMapPos& node, int kind);
int GetLandscapeGfxLogicType(int gfx);
int GetLandscapeGfxMaxValency(int gfx);
int GetLandscapeGfxFollowUp(int gfx, int key);
int FindLandscapeGfxByLogicType(int type, bool pileableOnly);

// One graphic index per node, sized by the logic map's event 2; registers itself while it lives.
class CMinimalDisplayGrid : public IDisplayGridLandscapes
{
public:
    CMinimalDisplayGrid();
    ~CMinimalDisplayGrid() override;
    int GetNodeLandscape(const CMapPos& node) const override;
    void SetNodeLandscape(const CMapPos& node, int gfx) override;
    void GetNodeLandscapeRow(int x, int y, int count, int* out) const override;
    const uint16_t* GetNodeLandscapeWords(int width, int height) const override;

private:
    static bool l_OnLogicMap(int event, int user, int a, int b, int c);
    static inline CMinimalDisplayGrid* s_pActive = nullptr;
    std::vector<uint16_t> m_nodes; // 0xFFFF none
    int m_width = 0, m_height = 0;
};

// Graphics records made by hand; registers itself while it lives.
class CMinimalLandscapeGfxTable : public ILandscapeGfxData
{
public:
    struct SRecord
    {
        int logicType = 0;
        int maxValency = 1;
        int staticFlag = 0;
        bool pileable = false;
        // Per area kind, entries sorted by valency: {valency threshold, area (owned)}.
        std::vector<std::pair<unsigned, CMapArea*>> areas[4];
        std::vector<std::pair<int, int>> followUps; // {key, value}
    };

    CMinimalLandscapeGfxTable();
    ~CMinimalLandscapeGfxTable() override;

    int AddRecord(int logicType, int maxValency);
    SRecord& Record(int gfx) { return m_records[gfx]; }
    // Takes ownership of the area; thresholds must be added in rising order.
    void AddArea(int gfx, int kind, unsigned valency, CMapArea* area);

    int GetCount() const override { return int(m_records.size()); }
    int GetLogicType(int gfx) const override;
    int GetMaxValency(int gfx) const override;
    int GetStaticFlag(int gfx) const override;
    bool IsPileable(int gfx) const override;
    const CMapArea* GetArea(int gfx, unsigned value, int kind) const override;
    int GetFollowUp(int gfx, int key) const override;

private:
    const SRecord* l_Get(int gfx) const;
    std::vector<SRecord> m_records;
};

} // namespace NJ7Logic
