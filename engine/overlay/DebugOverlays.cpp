/*
 * Turns houses and map moveables into short text lines and draws them, with circles, lines and
 * node markers, over a map view. The functions ending in Lines only read logic data and return
 * strings; the drawing functions pick the screen point and hand those strings to the view.
 * DrawDebugOverlays runs the full-view passes in a fixed order, so later passes paint over earlier
 * ones. The house, guide and moveable labels are not part of that run: each takes an object index
 * and a screen point from its caller. Nothing is kept between calls; the display flags, watched
 * player and label font all come from the view.
 */
#include "engine/overlay/DebugOverlays.h"

#include "base/core/Util.h"
#include "base/raster/Bitmap.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/view/MapView.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/TextTables.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::CPoint;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);
// The player number that animals of nature carry. MoveableOwner turns it into -1, so they are
// labelled as having no owner.
constexpr int kNature = 20;
// The landscape types DrawChestLabels accepts as chests; another chest type needs its number here
// to get a label.
constexpr int kChestTypes[] = {85, 86};
// Upper bound, exclusive, of the good numbers asked for in a vehicle's cargo.
constexpr int kGoods = 66;

// Without the human graphics there is no player palette, so magenta stands in and markers can
// still be drawn.
CColor PlayerColour(int player)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    return humans ? humans->GetPlayerColor(player) : CColor(255, 0, 255);
}

// Turns a null text into an empty one. The results go into std::string and into "%s" arguments,
// and a null pointer is undefined behaviour in both.
const char* Text(const char* text) { return text ? text : ""; }

// A text line formatted as the view's labels and text lines are (into 1000 characters).
std::string Format(const char* format, ...)
{
    // vsnprintf cuts longer text at 999 characters and still terminates it; the return copies the
    // buffer into a string before it goes out of scope.
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Works for any line type with a std::string member called name. The sort is stable, so lines with
// equal names keep the order in which they were collected: stock list order for houses, good
// number order for vehicles.
template <class TLine>
void SortByName(std::vector<TLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TLine& a, const TLine& b)
                     { return Grundbau::CompareNamesUmlaut(a.name.c_str(), b.name.c_str()) < 0; });
}

// The loop does not change y itself, so the step down from one line to the next has to come from
// DrawTextLine.
void DrawLines(CMapView& view, CBitmap& target, int x, int y, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        view.DrawTextLine(target, x, y, line.c_str());
}

bool ExploredFor(const CMapView& view, const CMapPos& node)
{
    // Exploration hides a node only when the view asks for it and the watched player is 0 to 15.
    // With a watched player of -1, for example, every node passes, and IsExplored is not called
    // with a player outside that range.
    const int player = view.GetWatchedPlayer();
    return !(view.GetDisplayFlags() & kViewExploredOnly) || player < 0 || player >= 16 ||
           CLogicMap::IsExplored(player, node);
}

// Every node of the visible rectangle inside the grid.
template <class F>
void ForVisibleNodes(const CMapView& view, F&& f)
{
    const SVisibleNodes& v = view.GetVisibleNodes();
    // The callbacks read node data through CLogicMap::GetNode, so nothing is visited while no node
    // array exists.
    if (!NJ7Logic::g_LogicMapData.nodes)
        return;
    // Both ends of the rectangle are inclusive. It may reach past the map's edge, which is why
    // each position is tested against the grid before the callback gets to read its node.
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x)
        {
            const CMapPos node(x, y);
            if (node.IsInNodeGrid())
                f(node);
        }
}

// Gives null both for an index without a moveable and for a record not in use, so callers need one
// test only.
const NJ7Logic::CMapMoveable* UsedMoveable(int index)
{
    NJ7Logic::CMapMoveable* moveable = NJ7Logic::FindMapMoveable(index);
    return moveable && moveable->used ? moveable : nullptr;
}

// The owner player of a moveable's object; -1 for none (an animal of nature, a free item).
int MoveableOwner(const NJ7Logic::CMapMoveable& m)
{
    // The owner comes from the human, animal or vehicle that objectIndex refers to, so the kind
    // must pick the matching lookup. A result of -1 makes DrawMoveableLabel use a small white
    // marker and leave out the player number.
    switch (m.kind)
    {
    case NJ7Logic::MMK_Human:
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m.objectIndex))
            return human->used ? human->player : -1;
        return -1;
    case NJ7Logic::MMK_Animal:
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(m.objectIndex))
            return animal->player == kNature ? -1 : animal->player;
        return -1;
    case NJ7Logic::MMK_Vehicle:
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m.objectIndex))
            return vehicle->player;
        return -1;
    default:
        return -1;
    }
}

// The screen point of a moveable, moved along the step it is walking.
CPoint MoveablePoint(const CMapView& view, const NJ7Logic::CMapMoveable& m)
{
    // Offsets per direction, x in half node spacings and y in rows. Direction 0 is {2, 0}, one
    // whole node to the right; direction 1 is {1, 1}, half a node right and one row down;
    // directions 6 and 7 go two rows straight up and down.
    static const int kStep[8][2] = {{2, 0}, {1, 1}, {-1, 1}, {-2, 0}, {-1, -1}, {1, -1}, {0, -2}, {0, 2}};
    CPoint p = view.NodeToScreen(m.position, false);
    // A standing moveable, or a direction of 8 or more, which has no row in the table, keeps the
    // plain node position.
    if (m.stepping && m.stepDirection < 8)
    {
        const SViewMetrics& metrics = view.GetMetrics();
        // Progress counts in ten-thousandths of the step; the clamp keeps the point between the
        // start and the end of the step.
        const int progress = std::clamp(m.stepValue, 0, 10000);
        // The division by 10000 comes last because integer division of the progress alone would
        // give 0 until the step is complete. With a node spacing of 64, direction 0 and progress
        // 5000: 2 * 64 / 2 = 64, times 5000 / 10000 gives 32 pixels, half the way.
        p.x += kStep[m.stepDirection][0] * metrics.nodeSpacingPixels / 2 * progress / 10000;
        p.y += kStep[m.stepDirection][1] * metrics.rowHeightPixels * progress / 10000;
    }
    return p;
}

} // namespace

std::vector<std::string> HouseInfoLines(const NJ7Logic::CHouse& house, int watchedPlayer)
{
    std::vector<std::string> out;
    if (house.player != watchedPlayer)
        return out;
    out.push_back(Text(NJ7Logic::GetHouseName(house.logicType, 1)));
    // A goal of 0 would divide by zero, so it counts as 0 percent. The division rounds down:
    // progress 1 of goal 3 shows 33%. The value is used only in the two building states below.
    const int percent = house.buildGoal > 0 ? house.buildProgress * 100 / house.buildGoal : 0;
    if (house.state == NJ7Logic::HS_UnderConstruction)
        out.push_back(Format("%s (%d%%)", Text(NJ7Logic::GetGuiMiscText(51)), percent));
    else if (house.state == NJ7Logic::HS_Upgrading)
        out.push_back(Format("%s (%d%%)", Text(NJ7Logic::GetGuiMiscText(52)), percent));
    // The goods of the type's stock list, by name: "<" for an entry the list flags as what comes
    // in, ">" for the others.
    struct SLine
    {
        std::string name;
        float amount;
        bool input;
    };
    std::vector<SLine> lines;
    const bool inputsAsZero = house.logicType == 1 || (house.logicType >= 7 && house.logicType <= 9);
    // A house without type data gets no stock lines. The count is capped at kHouseStockEntries so
    // the loop stays inside the type's stock array.
    if (const NJ7Logic::SHouseTypeData* type = house.GetTypeData())
        for (int entry = 0; entry < std::min(type->stockCount, NJ7Logic::kHouseStockEntries); ++entry)
        {
            const int good = type->stock[entry].good;
            const float amount = house.GetStockExact(good, inputsAsZero);
            // The exact amount is tested, not the printed one, so a stock of 0.04 still gets its
            // line although "%.1f" shows it as 0.0.
            if (amount != 0)
                lines.push_back({Text(NJ7Logic::GetGoodName(good, 1)), amount, type->stock[entry].isInput != 0});
        }
    SortByName(lines);
    for (const SLine& line : lines)
        out.push_back(Format("%s %.1f %s", line.name.c_str(), double(line.amount), line.input ? "<" : ">"));
    return out;
}

// What is shown depends on the owner: a human's name appears for every player, its job only for
// the watched player and not for heroes, and a vehicle's lines only for the watched player.
// Animals get no lines.
std::vector<std::string> MoveableInfoLines(const NJ7Logic::CMapMoveable& m, int watchedPlayer)
{
    std::vector<std::string> out;
    if (m.kind == NJ7Logic::MMK_Human)
    {
        const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m.objectIndex);
        // The shown name (given when the human is made; a mission or the map's texts may change it).
        const CHumanGfxTable* names = CHumanGfxTable::GetInstance();
        const SHumanDisplayState* display = names ? names->GetRecord(m.objectIndex) : nullptr;
        // The length is bounded by the size of the field, so a name that fills it completely
        // without a terminator is still read correctly.
        if (human && display && display->shownName[0])
            out.emplace_back(display->shownName, strnlen(display->shownName, sizeof(display->shownName)));
        if (human && human->player == watchedPlayer && !human->IsHero())
            out.push_back(Text(NJ7Logic::GetJobName(human->job, 1)));
    }
    else if (m.kind == NJ7Logic::MMK_Vehicle)
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m.objectIndex);
        if (!vehicle || vehicle->player != watchedPlayer)
            return out;
        out.push_back(Text(NJ7Logic::GetVehicleTypeText(vehicle->type)));
        // Vehicle type 5 shows its type name alone; its cargo is not listed.
        if (vehicle->type == 5)
            return out;
        struct SLine
        {
            std::string name;
            int amount;
        };
        std::vector<SLine> lines;
        // Goods 18 to 23 are left out of the list whatever the vehicle carries.
        for (int good = 0; good < kGoods; ++good)
            if ((good < 18 || good > 23) && vehicle->GetCargo(good) != 0)
                lines.push_back({Text(NJ7Logic::GetGoodName(good, 1)), vehicle->GetCargo(good)});
        SortByName(lines);
        // Cargo is a whole number, converted because "%.1f" needs a double; 3 appears as 3.0.
        for (const SLine& line : lines)
            out.push_back(Format("%s %.1f", line.name.c_str(), double(line.amount)));
    }
    return out;
}

std::vector<std::string> MoveableDebugLines(const NJ7Logic::CMapMoveable& m)
{
    std::vector<std::string> out;
    // Collected from a different field for each kind and printed once at the end; 0 means none and
    // adds no line. Unlike the info lines, these texts do not depend on the watched player.
    int missionId = 0;
    if (m.kind == NJ7Logic::MMK_Human)
    {
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m.objectIndex))
        {
            out.push_back(Format("humanId: %d", human->index));
            out.push_back(Format("player: %d", human->player));
            missionId = human->creationValue;
        }
    }
    else if (m.kind == NJ7Logic::MMK_Animal)
    {
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(m.objectIndex))
        {
            const NJ7Logic::SJobTypeData* job = NJ7Logic::GetJobTypeRecord(animal->job);
            out.push_back(Format("animalId: %d", animal->index));
            out.push_back(Format("player: %d", animal->player));
            out.push_back(Format("tribe: %s", Text(NJ7Logic::GetTribeTypeName(animal->animalType))));
            // The job type's debug name, not the localized one.
            out.push_back(Format("job: %.32s", job ? job->name : ""));
            missionId = animal->value1;
        }
    }
    else if (m.kind == NJ7Logic::MMK_Vehicle)
    {
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m.objectIndex))
        {
            out.push_back(Format("vehicleId: %d", vehicle->index));
            out.push_back(Format("player: %d", vehicle->player));
            out.push_back(Format("tribe: %s", Text(NJ7Logic::GetTribeTypeName(vehicle->tribe))));
            out.push_back(Format("type: %s", Text(NJ7Logic::GetVehicleTypeText(vehicle->type))));
            missionId = vehicle->creationValue;
        }
    }
    if (missionId != 0)
        out.push_back(Format("missionId: %d", missionId));
    return out;
}

std::vector<std::string> HouseDebugLines(int index, const NJ7Logic::CHouse& house)
{
    std::vector<std::string> out;
    // The house type's debug name, not the localized one.
    out.push_back(Format("%d: %.52s", index, Text(NJ7Logic::GetHouseTypeName(house.logicType))));
    // The 20 is a constant of this text, not a value read from the house.
    out.push_back(Format("slots: %d", 20));
    out.push_back(Format("full : %d", house.CountMembers()));
    out.push_back(Format("home : %d", house.CountMembersWithRole(1)));
    out.push_back(Format("work : %d", house.CountMembersWithRole(2)));
    out.push_back(Format("const: %d", house.CountMembersWithRole(4)));
    // Each tuple holds a good number with the formats for its incoming and outgoing stock; the
    // second argument of HasStockSlot and GetStock selects between the two, false for in and true
    // for out. A slot that exists is printed even when it holds 0, while a missing slot gives no
    // line. Any new format here must take exactly one int.
    for (const auto& [good, in, out_] :
         {std::tuple{16, "in_food:  %d", "out_food: %d"}, std::tuple{5, "in_wood:  %d", "out_wood: %d"}})
    {
        if (house.HasStockSlot(good, false))
            out.push_back(Format(in, house.GetStock(good, false)));
        if (house.HasStockSlot(good, true))
            out.push_back(Format(out_, house.GetStock(good, true)));
    }
    return out;
}

std::vector<std::string> MoveableLabelLines(const NJ7Logic::CMapMoveable& m)
{
    std::vector<std::string> out;
    if (m.kind == NJ7Logic::MMK_Human)
    {
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m.objectIndex))
        {
            // Two pairs of job and tribe take their name from the edition texts; both numbers must
            // match, so job 45 in another tribe than 1 keeps its ordinary job name.
            if (human->job == 45 && human->tribe == 1)
                out.push_back(Text(NJ7Logic::GetEditionText(30)));
            else if (human->job == 47 && human->tribe == 2)
                out.push_back(Text(NJ7Logic::GetEditionText(31)));
            else
                out.push_back(Text(NJ7Logic::GetJobName(human->job, 1)));
            // What a carrier has in its hands.
            if (human->job == 8)
                out.push_back(Text(NJ7Logic::GetGoodName(human->GetCarriedGood(), 1)));
        }
    }
    else if (m.kind == NJ7Logic::MMK_Animal)
    {
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(m.objectIndex))
            out.push_back(Text(NJ7Logic::GetTribeName(animal->animalType, true)));
    }
    else if (m.kind == NJ7Logic::MMK_Vehicle)
    {
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m.objectIndex))
            out.push_back(Text(NJ7Logic::GetVehicleTypeText(vehicle->type)));
    }
    return out;
}

void DrawHouseLabel(CMapView& view, int index, CBitmap& target, int x, int y)
{
    const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
    if (!view.GetLabelFont() || !house || !house->used)
        return;
    // The marker goes to the house's own node, while the texts use the point given by the caller.
    // A house with a negative player gets a smaller white marker and no number, since there is no
    // player colour to look up.
    const CMapPos node = house->position;
    if (house->player < 0)
        view.DrawNodeMarker(node, kBlack, kWhite, 3, true);
    else
    {
        view.DrawNodeMarker(node, kBlack, PlayerColour(house->player), 7, true);
        view.PrintLabel(target, x, y - 8, true, "%d", house->player);
    }
    view.DrawLabel(target, x, y + 2, true, Text(NJ7Logic::GetHouseName(house->logicType, 1)));
}

void DrawGuideLabel(CMapView& view, int index, CBitmap& target, int x, int y)
{
    const NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance();
    // The index is checked against the capacity here because the record is dereferenced right
    // below without a null test.
    if (!view.GetLabelFont() || !guides || index < 0 || index >= guides->GetCapacity())
        return;
    const NJ7Logic::CGuide& guide = *guides->GetRecord(index);
    if (!guide.used || guide.player < 0)
        return;
    // The marker needs a node, so it is found from the label's screen point: first converted to a
    // map pixel, then to the nearest node. The marker therefore follows the x and y the caller
    // passes.
    CMapPos node;
    view.FindNearestNode(view.ScreenToMapPixel(CPoint(x, y), false), node);
    view.DrawNodeMarker(node, kBlack, PlayerColour(guide.player), 7, true);
    view.PrintLabel(target, x, y - 8, true, "%d", guide.player);
}

void DrawMoveableLabel(CMapView& view, int index, CBitmap& target, int x, int y)
{
    const NJ7Logic::CMapMoveable* m = UsedMoveable(index);
    if (!view.GetLabelFont() || !m)
        return;
    const int owner = MoveableOwner(*m);
    if (owner >= 0)
    {
        view.DrawNodeMarker(m->position, kBlack, PlayerColour(owner), 7, true);
        view.PrintLabel(target, x, y - 8, true, "%d", owner);
    }
    else
        view.DrawNodeMarker(m->position, kBlack, kWhite, 3, false);
    // The first line starts 2 pixels below the point, clear of the player number 8 pixels above
    // it, and each further line is 10 lower. A carrier's job is at y + 2 and its good at y + 12.
    int line = y + 2;
    for (const std::string& text : MoveableLabelLines(*m))
    {
        view.DrawLabel(target, x, line, true, text.c_str());
        line += 10;
    }
}

void DrawChestLabels(CMapView& view, CBitmap& target)
{
    if (!view.GetLabelFont())
        return;
    ForVisibleNodes(view,
                    [&](const CMapPos& node)
                    {
                        const NJ7Logic::SLogicMapNode& logic = CLogicMap::GetNode(node);
                        // The landscape type is compared only after the node is known to be a
                        // landscape; nodes of other kinds leave here.
                        if (logic.kind != NJ7Logic::NK_Landscape ||
                            std::find(std::begin(kChestTypes), std::end(kChestTypes), logic.LandscapeType()) ==
                                std::end(kChestTypes))
                            return;
                        const CPoint p = view.NodeToScreen(node, false);
                        // The node's valency selects which chest text follows the colon.
                        view.PrintLabel(target, p.x, p.y + 10, true, "%s: %s", Text(NJ7Logic::GetProductText(10)),
                                        Text(NJ7Logic::GetChestTypeText(logic.Valency())));
                    });
}

void DrawInfoTexts(CMapView& view, CBitmap& target)
{
    if (!view.HasInfoOverlay())
        return;
    ForVisibleNodes(view,
                    [&](const CMapPos& node)
                    {
                        // This test covers the node's house and its moveables alike, so neither
                        // shows text on a node the watched player has not explored.
                        if (!ExploredFor(view, node))
                            return;
                        const NJ7Logic::SLogicMapNode& logic = CLogicMap::GetNode(node);
                        const CPoint p = view.NodeToScreen(node, false);
                        // Only the anchor node draws the house text, so the other nodes of the
                        // same house do not repeat it.
                        if (logic.IsHouseAnchor())
                            if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(logic.HouseIndex()))
                                DrawLines(view, target, p.x, p.y, HouseInfoLines(*house, view.GetWatchedPlayer()));
                        // Walks the moveables standing on this node; a negative index ends the
                        // walk. Their text is placed at the interpolated walking point, so it
                        // moves along with them instead of jumping from node to node.
                        NJ7Logic::CMapMoveableIterator it;
                        for (int i = it.StartNode(node); i >= 0; i = it.Next())
                            if (const NJ7Logic::CMapMoveable* m = UsedMoveable(i))
                            {
                                const CPoint at = MoveablePoint(view, *m);
                                DrawLines(view, target, at.x, at.y, MoveableInfoLines(*m, view.GetWatchedPlayer()));
                            }
                    });
}

void DrawMoveableDebugTexts(CMapView& view, CBitmap& target)
{
    // Goes through all moveables rather than the visible nodes, with no test for exploration or
    // owner, so points outside the view also reach the drawing calls.
    NJ7Logic::CMapMoveableIterator it;
    for (int i = it.StartAll(); i >= 0; i = it.Next())
    {
        const NJ7Logic::CMapMoveable* m = UsedMoveable(i);
        if (!m)
            continue;
        const CPoint p = MoveablePoint(view, *m);
        target.DrawCircleRGB(p.x, p.y, 3, kWhite);
        DrawLines(view, target, p.x, p.y, MoveableDebugLines(*m));
    }
}

void DrawHouseDebugTexts(CMapView& view, CBitmap& target)
{
    // The list must exist before the iterator is started. As with the moveables, every house the
    // iterator yields is drawn, wherever it lies and whoever owns it.
    if (!NJ7Logic::CHouseList::GetInstance())
        return;
    NJ7Logic::CHouseIterator it;
    for (int index = it.StartAll(); index >= 0; index = it.Next())
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
        if (!house)
            continue;
        const CPoint p = view.NodeToScreen(house->position, false);
        target.DrawCircleRGB(p.x, p.y, 3, kWhite);
        DrawLines(view, target, p.x, p.y, HouseDebugLines(index, *house));
    }
}

void DrawNodeDebug(CMapView& view, CBitmap& target)
{
    const uint32_t flags = view.GetDisplayFlags();
    // Leaves before walking the nodes when neither flag is set, since both parts of the callback
    // would then draw nothing.
    if (!(flags & (kViewWalkDirections | kViewNodeState)))
        return;
    const CColor grey(150, 150, 150), red(255, 0, 0), blue(0, 0, 255), cyan(0, 255, 255), lightCyan(150, 255, 255);
    ForVisibleNodes(view,
                    [&](const CMapPos& node)
                    {
                        const NJ7Logic::SLogicMapNode& logic = CLogicMap::GetNode(node);
                        const CPoint p = view.NodeToScreen(node, false);
                        if (flags & kViewWalkDirections)
                        {
                            target.DrawCircleRGB(p.x, p.y, 2, grey);
                            // Right, down-right and down-left; the neighbours draw the other three.
                            for (int direction = 0; direction < 3; ++direction)
                            {
                                // The neighbour may lie outside the grid at the map's edge. That
                                // is harmless because it is only converted to a screen point and
                                // its node is not read.
                                CMapPos next = node;
                                next.Step(direction);
                                const CPoint q = view.NodeToScreen(next, false);
                                // Bit n of walkDirections belongs to direction n. A value of 5,
                                // binary 101, draws directions 0 and 2 white and direction 1 grey.
                                target.DrawLineRGB(p.x, p.y, q.x, q.y,
                                                   (logic.walkDirections >> direction) & 1 ? kWhite : grey);
                            }
                        }
                        if (!(flags & kViewNodeState))
                            return;
                        // The state circles have different radii, 6 down to 3, so several states
                        // on one node stay visible as rings inside each other.
                        if (logic.IsBlocked())
                            target.DrawCircleRGB(p.x, p.y, 5, red);
                        if (logic.marks & NJ7Logic::kMarkExtraArea)
                            target.DrawCircleRGB(p.x, p.y, 4, blue);
                        if (logic.kind == NJ7Logic::NK_House)
                        {
                            if (logic.data2 & 1)
                                target.DrawCircleRGB(p.x, p.y, 3, cyan);
                            if (logic.data2 & 2)
                                target.DrawCircleRGB(p.x, p.y, 3, cyan);
                        }
                        if (logic.kind == NJ7Logic::NK_LandscapePart)
                        {
                            target.DrawCircleRGB(p.x, p.y, 6, lightCyan);
                            // A landscape part stores the way to its anchor as two signed bytes.
                            // The casts bring back the sign: a part at (10, 20) with data2 255 and
                            // data3 2 has its anchor at (9, 22). Without them 255 would point far
                            // to the right.
                            const CMapPos anchor(node.x + int8_t(logic.data2), node.y + int8_t(logic.data3));
                            const CPoint a = view.NodeToScreen(anchor, false);
                            target.DrawLineRGB(p.x, p.y, a.x, a.y, lightCyan);
                        }
                        if (logic.marks & NJ7Logic::kMarkNoHouseBuilding)
                        {
                            target.DrawLineRGB(p.x - 5, p.y - 5, p.x + 5, p.y + 5, blue);
                            target.DrawLineRGB(p.x + 5, p.y - 5, p.x - 5, p.y + 5, blue);
                        }
                    });
}

void DrawDebugOverlays(CMapView& view, CBitmap& target)
{
    // The info, node and chest passes check their own conditions and may be called at any time.
    // The two debug text passes do not look at the display flags, so their flag is tested here.
    DrawInfoTexts(view, target);
    if (view.GetDisplayFlags() & kViewDebugTexts)
    {
        DrawMoveableDebugTexts(view, target);
        DrawHouseDebugTexts(view, target);
    }
    DrawNodeDebug(view, target);
    DrawChestLabels(view, target);
}

} // namespace NJ7Engine
