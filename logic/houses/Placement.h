// Whether a house or a guide may be placed on a node, for the editor's placing tools (asked
// for every hovered node), the house and guide creation, the creature behaviour and the
// computer players; and the node of a house's construction work area that a creature on a
// region can reach.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

// A house is always tested with the walk block area of its largest size, so that it can grow
// in place. The player is not used by the rule.
bool CanPlaceHouseAt(int player, int graphicsIndex, int size, const CMapPos& node, bool ignoreRegion,
                     bool checkBioPatterns);
bool CanPlaceGuideAt(int player, const CMapPos& node, bool keepSpacing);
bool FindAreaNodeInRegion(const CMapPos& node, int graphicsIndex, int size, int region, CMapPos& out);

} // namespace NJ7Logic
