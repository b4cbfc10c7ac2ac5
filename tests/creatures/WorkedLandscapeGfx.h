// Landscape graphics made by hand for the creature tests, one per landscape type on first use:
// each blocks its node and is worked from the node to its right; a good's pile may get one too.
#pragma once

#include "logic/map/MapArea.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticGoodTypes.h"

#include <map>

namespace CreatureTest
{

class CWorkedLandscapeGfx
{
public:
    explicit CWorkedLandscapeGfx(NJ7Logic::CMinimalLandscapeGfxTable& table) : m_table(table) {}

    // The graphic of the landscape type.
    int For(int type)
    {
        if (auto found = m_gfx.find(type); found != m_gfx.end())
            return found->second;
        const int gfx = m_table.AddRecord(type, 10);
        m_table.AddArea(gfx, NJ7Logic::MA_Block, 0, Span(0));
        m_table.AddArea(gfx, NJ7Logic::MA_Access, 0, Span(1));
        m_gfx[type] = gfx;
        return gfx;
    }
    // The good can lie on the ground: its pile landscape gets a graphic.
    void LinkPile(int good)
    {
        const int gfx = For(NJ7Logic::g_pGoodTypes[good].landscapeType);
        m_table.Record(gfx).pileable = true;
        NJ7Logic::g_pGoodTypes[good].landscapeGfx = gfx;
    }
    // The good lies on the ground in piles that block nothing and have no access area.
    void LinkOpenPile(int good)
    {
        const int type = NJ7Logic::g_pGoodTypes[good].landscapeType;
        const int gfx = m_table.AddRecord(type, 10);
        m_table.Record(gfx).pileable = true;
        NJ7Logic::g_pGoodTypes[good].landscapeGfx = gfx;
        m_gfx[type] = gfx;
    }

private:
    // The one node at the offset right of the landscape's node.
    static NJ7Logic::CMapArea* Span(int x)
    {
        auto* area = new NJ7Logic::CMapArea(1);
        area->Span(0) = {int16_t(x), 0, 1};
        area->ComputeBounds();
        return area;
    }

    NJ7Logic::CMinimalLandscapeGfxTable& m_table;
    std::map<int, int> m_gfx;
};

} // namespace CreatureTest
