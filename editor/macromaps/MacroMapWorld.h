// The map a macro map is captured from and pasted into: the display grid of the engine (patterns,
// transitions, vertex colours, landscape graphics), the logic map (patterns, heights, roads,
// landscape objects) and the object lists (humans, animals, houses, fish swarms).
//
// Setters refuse what lies off the map or on its border and indices of -1; a paste passes every
// position on and lets them decide.
#pragma once

#include "logic/map/MapPos.h"

#include <functional>

namespace NJ7Editor
{

struct SMacroCreature
{
    NJ7Logic::CMapPos position;
    int job, tribe, player;
};

struct SMacroHouse
{
    int player;
    NJ7Logic::CMapPos position;
    int graphics, size;
    bool finished;
};

class IMacroMapWorld
{
public:
    virtual ~IMacroMapWorld() = default;

    virtual int GetCellWidth() const = 0;
    virtual int GetCellHeight() const = 0;

    // Reads, cells and nodes inside the grid.
    virtual int GetLogicPattern(const NJ7Logic::CMapPos& cell, bool triangleA) const = 0; // 0 none
    virtual int GetDisplayPattern(const NJ7Logic::CMapPos& cell, bool triangleA) const = 0;
    // Transition index x 6 + variant, 255 none.
    virtual int GetTransitionByte(const NJ7Logic::CMapPos& cell, int slot, bool triangleA) const = 0;
    virtual int GetVertexColor(const NJ7Logic::CMapPos& cell) const = 0;
    virtual int GetHeight(const NJ7Logic::CMapPos& cell) const = 0;
    virtual int GetNodeLandscapeGfx(const NJ7Logic::CMapPos& node) const = 0; // -1 none
    // The landscape object on the node (amount and owner); false when the node holds none.
    virtual bool GetLandscapeObject(const NJ7Logic::CMapPos& node, int& amount, int& owner) const = 0;
    virtual bool IsRoad(const NJ7Logic::CMapPos& node) const = 0;
    virtual void ForEachHuman(const std::function<void(const SMacroCreature&)>& visit) const = 0;
    virtual void ForEachAnimal(const std::function<void(const SMacroCreature&)>& visit) const = 0;
    virtual void ForEachHouse(const std::function<void(const SMacroHouse&)>& visit) const = 0;
    virtual void ForEachFishSwarm(const std::function<void(const NJ7Logic::CMapPos&, int)>& visit) const = 0;

    // Writes.
    virtual void SetCellPattern(const NJ7Logic::CMapPos& cell, bool triangleA, int pattern) = 0;
    virtual void SetCellTransition(const NJ7Logic::CMapPos& cell, int transition, int slot, bool triangleA) = 0;
    virtual void PlaceLandscape(const NJ7Logic::CMapPos& node, int graphics, int amount, bool force, int owner) = 0;
    virtual void SetCellHeight(const NJ7Logic::CMapPos& cell, int value) = 0;
    virtual void AddCellHeight(const NJ7Logic::CMapPos& cell, int delta) = 0;
    virtual void SetCellVertexColor(const NJ7Logic::CMapPos& cell, int value) = 0;
    virtual void SetRoad(const NJ7Logic::CMapPos& node, bool on) = 0;
    virtual void CreateHuman(int player, int tribe, int job, const NJ7Logic::CMapPos& node) = 0;
    virtual void CreateAnimal(int player, int tribe, int job, const NJ7Logic::CMapPos& node) = 0;
    // Graphics -1 removes the house standing at the node; callers never pass it by accident.
    virtual void SetHouseAt(int player, int graphics, int size, const NJ7Logic::CMapPos& node, bool finished) = 0;
    virtual void AddFish(const NJ7Logic::CMapPos& node, int amount, int radius) = 0;
};

} // namespace NJ7Editor
