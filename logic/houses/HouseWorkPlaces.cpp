// Where builders and workers of a house stand: the nodes of its construction work area and the
// free nodes beside its footprint.
#include "logic/houses/House.h"

#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"

namespace NJ7Logic
{

namespace
{
// Start value of the best distance in both searches. If it is still there after the walk, no node
// qualified, so a real distance has to stay below it.
constexpr int kFarAway = 1000000;
// The first usable neighbour in this order wins, so the order decides on which side of a footprint
// node a human is put.
constexpr int kBesideOrder[6] = {MD_UpRight, MD_Right, MD_DownRight, MD_DownLeft, MD_Left, MD_UpLeft};

// A soldier of the player other than the asking human standing on the node in atomic action 81.
bool HoldsWaitingSoldier(const CMapPos& node, int player, int askingHuman)
{
    const CMapMoveableList* moveables = CMapMoveableList::GetInstance();
    const CHumanList* humans = CHumanList::GetInstance();
    if (!moveables || !humans)
        return false;
    // The chain on a node is followed through nextOnNode for at most as many steps as the list has
    // records, so a chain that loops back on itself still ends.
    int steps = moveables->GetCapacity();
    for (int m = CLogicMap::GetNode(node).firstMoveable; m >= 0 && m < moveables->GetCapacity() && steps-- > 0;)
    {
        const CMapMoveable& moveable = *moveables->GetRecord(m);
        const int human = moveable.objectIndex;
        // The moveable's object index is checked for range and use before the human's record is
        // read. An askingHuman of -1 leaves nobody out.
        if (moveable.used && moveable.kind == MMK_Human && human != askingHuman && human >= 0 &&
            human < humans->GetCapacity() && humans->IsInUse(human))
        {
            const CHumanCreature& record = *humans->GetRecord(human);
            if (record.player == player && record.job >= 31 && record.job <= 41 &&
                GetHouseHumanBehaviour().GetAtomicAction(human) == 81)
                return true;
        }
        m = moveable.nextOnNode;
    }
    return false;
}
} // namespace

namespace
{
// The size whose areas give the work places: while upgrading, the size being built.
int WorkPlaceSize(const CHouse& house) { return house.state == HS_Upgrading ? house.size + 1 : house.size; }
} // namespace

// Gives null without graphics or when the size falls outside the table. A house upgrading from
// size 1 uses entry 2; one upgrading from the last size would need entry kHouseSizeCount and gets
// null.
const CMapArea* CHouse::l_WorkArea() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    const int at = WorkPlaceSize(*this);
    return gfx && at >= 0 && at < kHouseSizeCount ? gfx->constructionWorkAreas[at] : nullptr;
}

// With the check off the builders are not looked at, so the -1 passed as the asking human has no
// effect.
bool CHouse::FindNearestWorkCell(const CMapPos& from, CMapPos& out, int region) const
{
    return FindNearestFreeWorkCell(from, out, false, -1, region);
}

// Walks the whole work area and keeps the nearest usable node. The out position is written only
// when a node qualifies, so it is unchanged when false is returned.
bool CHouse::FindNearestFreeWorkCell(const CMapPos& from, CMapPos& out, bool check, int askingHuman, int region) const
{
    const CMapArea* area = l_WorkArea();
    if (!area)
        return false;
    CHouseHumanBehaviour& humans = GetHouseHumanBehaviour();
    int best = kFarAway;
    area->ForEachNode(position,
                      [&](const CMapPos& node)
                      {
                          // Returning true means "go on with the next node". The search never
                          // stops early, because a later node may be nearer.
                          if (!node.IsInNodeGrid())
                              return true;
                          const SLogicMapNode& record = CLogicMap::GetNode(node);
                          if (record.IsBlocked() || record.region != region)
                              return true;
                          // A node counts as taken when another builder of this house is placed on
                          // it, unless that builder's atomic action is 1. The asker's own node
                          // stays available, so it can be given the place where it already stands.
                          if (check)
                              for (const SHouseMember& member : members)
                              {
                                  CMapPos at;
                                  if ((member.roles & HR_Builder) && member.human != askingHuman &&
                                      humans.GetPlacedNode(member.human, at) && at == node &&
                                      humans.GetAtomicAction(member.human) != 1)
                                      return true;
                              }
                          const int distance = GetMapDistance(from, node);
                          // Strictly less, so the first of several equally near nodes is kept:
                          // distances 5, 3, 3 give the second node.
                          if (distance < best)
                          {
                              best = distance;
                              out = node;
                          }
                          return true;
                      });
    return best != kFarAway;
}

// The distance is measured to the footprint node, not to the free neighbour that is returned, so
// the result can lie slightly nearer or farther than the distance compared.
bool CHouse::FindNearestCellBesideFootprint(const CMapPos& from, CMapPos& out, int askingHuman, bool check) const
{
    const SGfxHouseLogic* gfx = GetGfx();
    const int at = WorkPlaceSize(*this);
    const CMapArea* footprint = gfx && at >= 0 && at < kHouseSizeCount ? gfx->walkBlockAreas[at] : nullptr;
    if (!footprint)
        return false;
    const CHumanList* humans = CHumanList::GetInstance();
    // Soldiers are compared with the asker's player. When the asker is no human in use, the owner
    // of the house stands in.
    const int askerPlayer =
        humans && askingHuman >= 0 && askingHuman < humans->GetCapacity() && humans->IsInUse(askingHuman)
            ? humans->GetRecord(askingHuman)->player
            : player;
    int best = kFarAway;
    footprint->ForEachNode(position,
                           [&](const CMapPos& node)
                           {
                               const int distance = GetMapDistance(from, node);
                               // Nodes that cannot improve the result are skipped before their
                               // neighbours are looked at, which saves up to six node tests and
                               // chain walks each.
                               if (distance >= best)
                                   return true;
                               for (int direction : kBesideOrder)
                               {
                                   CMapPos beside = node;
                                   beside.Step(direction);
                                   if (!beside.IsInNodeGrid() || CLogicMap::GetNode(beside).IsBlocked())
                                       continue;
                                   if (check && HoldsWaitingSoldier(beside, askerPlayer, askingHuman))
                                       continue;
                                   // The best distance is lowered only once a neighbour is found.
                                   // A near footprint node that is closed in on all sides
                                   // therefore does not keep a farther one from being chosen.
                                   best = distance;
                                   out = beside;
                                   break;
                               }
                               return true;
                           });
    return best != kFarAway;
}

} // namespace NJ7Logic
