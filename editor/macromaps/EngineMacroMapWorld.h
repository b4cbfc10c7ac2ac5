// The macro map world over the running game: the engine's display grid (display patterns,
// transition bytes, vertex colours, node landscape graphics), the logic map (logic patterns,
// heights, roads, landscape objects) and the object lists (humans, animals, houses, fish swarms).
//
// Without a display grid of the logic map's size the world has no cells: a capture takes nothing
// and a rebuild from it leaves the game as it is.
//
// Patterns, transitions and landscapes are written as every edit of the editor writes them, and
// like those only inside an open map-change batch, whose end recomputes the derived data (regions,
// brightness, transition variants). A paste's caller opens it.
#pragma once

#include "editor/macromaps/MacroMapWorld.h"

namespace NJ7Editor
{

class CEngineMacroMapWorld : public IMacroMapWorld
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
    // Creatures stand where their map moveables were placed; one not placed stands nowhere.
    void ForEachHuman(const std::function<void(const SMacroCreature&)>& visit) const override;
    void ForEachAnimal(const std::function<void(const SMacroCreature&)>& visit) const override;
    // Houses in pool order, at their anchor node; finished means the house stands complete (an
    // upgrading house counts as not finished).
    void ForEachHouse(const std::function<void(const SMacroHouse&)>& visit) const override;
    void ForEachFishSwarm(const std::function<void(const NJ7Logic::CMapPos&, int)>& visit) const override;

    void SetCellPattern(const NJ7Logic::CMapPos& cell, bool triangleA, int pattern) override;
    // The variant follows the patterns around the triangle as they stand when it is set.
    void SetCellTransition(const NJ7Logic::CMapPos& cell, int transition, int slot, bool triangleA) override;
    void PlaceLandscape(const NJ7Logic::CMapPos& node, int graphics, int amount, bool force, int owner) override;
    void SetCellHeight(const NJ7Logic::CMapPos& cell, int value) override;
    void AddCellHeight(const NJ7Logic::CMapPos& cell, int delta) override;
    void SetCellVertexColor(const NJ7Logic::CMapPos& cell, int value) override;
    void SetRoad(const NJ7Logic::CMapPos& node, bool on) override;
    void CreateHuman(int player, int tribe, int job, const NJ7Logic::CMapPos& node) override;
    void CreateAnimal(int player, int tribe, int job, const NJ7Logic::CMapPos& node) override;
    // The house's own placement rule decides, with mission house id 0.
    void SetHouseAt(int player, int graphics, int size, const NJ7Logic::CMapPos& node, bool finished) override;
    // Fish go to the nearest swarm of the node's water within the radius that is not full, else
    // start a swarm on the node; nothing off water.
    void AddFish(const NJ7Logic::CMapPos& node, int amount, int radius) override;
};

} // namespace NJ7Editor
