// What the nearby searches read of a node: landscape objects, house doors and the house of a
// player whose door it is.
#pragma once

#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"

namespace NJ7Creatures
{

// A node of kind landscape with a type other than 0.
inline bool IsLandscapeNode(const NJ7Logic::SLogicMapNode& record)
{
    return record.kind == NJ7Logic::NK_Landscape && record.LandscapeType() != 0;
}

// The door of a house, where its stock is handed in and out.
inline bool IsHouseDoorNode(const NJ7Logic::SLogicMapNode& record)
{
    return record.kind == NJ7Logic::NK_House && (record.data2 & 0x02) != 0;
}

// The house of the player whose door stands on the node, unless it is marked blocked
// (demolished); with finished only a finished one. Null otherwise.
inline NJ7Logic::CHouse* PlayerHouseAtDoor(const NJ7Logic::CMapPos& node, int player, bool finished)
{
    if (!node.IsInNodeGrid() || !NJ7Logic::g_LogicMapData.nodes)
        return nullptr;
    const NJ7Logic::SLogicMapNode& record = NJ7Logic::CLogicMap::GetNode(node);
    if (!IsHouseDoorNode(record))
        return nullptr;
    NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(record.HouseIndex());
    if (!house || house->player != player || house->demolished)
        return nullptr;
    return !finished || house->state == NJ7Logic::HS_Finished ? house : nullptr;
}

} // namespace NJ7Creatures
