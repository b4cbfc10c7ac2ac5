// The macro map world over the running game: heights, roads, patterns and landscape objects of
// the logic map, the landscape graphics of the display grid, and the object lists.
//
// Stand-in until the engine's display grid registers: display patterns are the logic patterns,
// and transitions and vertex colours live in this object (one byte per triangle slot and cell).
// Creatures are visited where their map moveables were placed, which the creature records do.
#pragma once

#include "editor/macromaps/MacroMapWorld.h"

#include <cstdint>
#include <vector>

namespace NJ7Editor
{

class CLogicMacroMapWorld : public IMacroMapWorld
{
public:
    int GetCellWidth() const override;
    int GetCellHeight() const override;

    int GetLogicPattern(const NJ7Logic::CMapPos& cell, bool triangleA) const override;
    int GetDisplayPattern(const NJ7Logic::CMapPos& cell, bool triangleA) const override;
    int GetTransitionByte(const NJ7Logic::CMapPos& cell, int slot, bool triangleA) const override;
    int GetVertexColor(const NJ7Logic::CMapPos& cell) const override;
    int GetHeight(const NJ7Logic::CMapPos& cell) const override;
    int GetNodeLandscapeGfx(const NJ7Logic::CMapPos& node) const override;
    bool GetLandscapeObject(const NJ7Logic::CMapPos& node, int& amount, int& owner) const override;
    bool IsRoad(const NJ7Logic::CMapPos& node) const override;
    void ForEachHuman(const std::function<void(const SMacroCreature&)>& visit) const override;
    void ForEachAnimal(const std::function<void(const SMacroCreature&)>& visit) const override;
    // Stand-in until the house records land: their head holds no position, so none is visited.
    void ForEachHouse(const std::function<void(const SMacroHouse&)>& visit) const override;
    void ForEachFishSwarm(const std::function<void(const NJ7Logic::CMapPos&, int)>& visit) const override;

    void SetCellPattern(const NJ7Logic::CMapPos& cell, bool triangleA, int pattern) override;
    void SetCellTransition(const NJ7Logic::CMapPos& cell, int transition, int slot, bool triangleA) override;
    void PlaceLandscape(const NJ7Logic::CMapPos& node, int graphics, int amount, bool force, int owner) override;
    void SetCellHeight(const NJ7Logic::CMapPos& cell, int value) override;
    void AddCellHeight(const NJ7Logic::CMapPos& cell, int delta) override;
    void SetCellVertexColor(const NJ7Logic::CMapPos& cell, int value) override;
    void SetRoad(const NJ7Logic::CMapPos& node, bool on) override;
    void CreateHuman(int player, int tribe, int job, const NJ7Logic::CMapPos& node) override;
    void CreateAnimal(int player, int tribe, int job, const NJ7Logic::CMapPos& node) override;
    void SetHouseAt(int player, int graphics, int size, const NJ7Logic::CMapPos& node, bool finished) override;
    void AddFish(const NJ7Logic::CMapPos& node, int amount, int radius) override;

private:
    // The side store of the current map's size; emptied when the map's size changes.
    uint8_t* l_Cell(const NJ7Logic::CMapPos& cell) const;

    mutable std::vector<uint8_t> m_cells; // per cell: 4 transition bytes, the vertex colour
    mutable int m_width = 0, m_height = 0;
};

} // namespace NJ7Editor
