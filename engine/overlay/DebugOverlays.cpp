#include "engine/overlay/DebugOverlays.h"

#include "base/core/Util.h"
#include "base/raster/Bitmap.h"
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
#include "logic/static/TextTables.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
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
constexpr int kNature = 20;
constexpr int kChestTypes[] = {85, 86};
constexpr int kGoods = 66;

CColor PlayerColour(int player)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    return humans ? humans->GetPlayerColor(player) : CColor(255, 0, 255);
}

const char* Text(const char* text) { return text ? text : ""; }

bool ExploredFor(const CMapView& view, const CMapPos& node)
{
    const int player = view.GetWatchedPlayer();
    return !(view.GetDisplayFlags() & kViewExploredOnly) || player < 0 || player >= 16 ||
           CLogicMap::IsExplored(player, node);
}

// Every node of the visible rectangle inside the grid.
template <class F>
void ForVisibleNodes(const CMapView& view, F&& f)
{
    const SVisibleNodes& v = view.GetVisibleNodes();
    if (!NJ7Logic::g_LogicMapData.nodes)
        return;
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x)
        {
            const CMapPos node(x, y);
            if (node.IsInNodeGrid())
                f(node);
        }
}

const NJ7Logic::CMapMoveable* UsedMoveable(int index)
{
    NJ7Logic::CMapMoveable* moveable = NJ7Logic::FindMapMoveable(index);
    return moveable && moveable->used ? moveable : nullptr;
}

// The owner player of a moveable's object; -1 for none (an animal of nature, a free item).
int MoveableOwner(const NJ7Logic::CMapMoveable& m)
{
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
    static const int kStep[8][2] = {{2, 0}, {1, 1}, {-1, 1}, {-2, 0}, {-1, -1}, {1, -1}, {0, -2}, {0, 2}};
    CPoint p = view.NodeToScreen(m.position, false);
    if (m.stepping && m.stepDirection < 8)
    {
        const SViewMetrics& metrics = view.GetMetrics();
        const int progress = std::clamp(m.stepValue, 0, 10000);
        p.x += kStep[m.stepDirection][0] * metrics.nodeSpacingPixels / 2 * progress / 10000;
        p.y += kStep[m.stepDirection][1] * metrics.rowHeightPixels * progress / 10000;
    }
    return p;
}

void DrawHouseInfo(CMapView& view, const NJ7Logic::CHouse& house, CBitmap& target, int x, int y)
{
    if (house.player != view.GetWatchedPlayer())
        return;
    view.DrawTextLine(target, x, y, Text(NJ7Logic::GetHouseName(house.logicType, 1)));
    const int percent = house.buildGoal > 0 ? house.buildProgress * 100 / house.buildGoal : 0;
    if (house.state == NJ7Logic::HS_UnderConstruction)
        view.PrintTextLine(target, x, y, "%s (%d%%)", Text(NJ7Logic::GetGuiMiscText(51)), percent);
    else if (house.state == NJ7Logic::HS_Upgrading)
        view.PrintTextLine(target, x, y, "%s (%d%%)", Text(NJ7Logic::GetGuiMiscText(52)), percent);
    // The goods the house keeps, by name: "<" for what comes in, ">" for what goes out.
    struct SLine
    {
        std::string name;
        float amount;
        bool input;
    };
    std::vector<SLine> lines;
    const bool inputsAsZero = house.logicType == 1 || (house.logicType >= 7 && house.logicType <= 9);
    for (int good = 1; good < kGoods; ++good)
    {
        const bool input = house.HasStockSlot(good, false), output = house.HasStockSlot(good, true);
        if (!input && !output)
            continue;
        const float amount = house.GetStockExact(good, inputsAsZero);
        if (amount != 0)
            lines.push_back({Text(NJ7Logic::GetGoodName(good, 1)), amount, input && !output});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SLine& a, const SLine& b)
                     { return Grundbau::CompareNamesUmlaut(a.name.c_str(), b.name.c_str()) < 0; });
    for (const SLine& line : lines)
        view.PrintTextLine(target, x, y, "%s %.1f %s", line.name.c_str(), double(line.amount), line.input ? "<" : ">");
}

void DrawMoveableInfo(CMapView& view, const NJ7Logic::CMapMoveable& m, CBitmap& target)
{
    CPoint p = MoveablePoint(view, m);
    int y = p.y;
    if (m.kind == NJ7Logic::MMK_Human)
    {
        const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m.objectIndex);
        if (human && human->player == view.GetWatchedPlayer() && !human->IsHero())
            view.DrawTextLine(target, p.x, y, Text(NJ7Logic::GetJobName(human->job, 1)));
    }
    else if (m.kind == NJ7Logic::MMK_Vehicle)
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m.objectIndex);
        if (!vehicle || vehicle->player != view.GetWatchedPlayer())
            return;
        view.DrawTextLine(target, p.x, y, Text(NJ7Logic::GetVehicleTypeText(vehicle->type)));
        if (vehicle->type == 5)
            return;
        std::vector<std::pair<std::string, int>> lines;
        for (int good = 0; good < kGoods; ++good)
            if ((good < 18 || good > 23) && vehicle->GetCargo(good) != 0)
                lines.emplace_back(Text(NJ7Logic::GetGoodName(good, 1)), vehicle->GetCargo(good));
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b)
                         { return Grundbau::CompareNamesUmlaut(a.first.c_str(), b.first.c_str()) < 0; });
        for (const auto& [name, amount] : lines)
            view.PrintTextLine(target, p.x, y, "%s %.1f", name.c_str(), double(amount));
    }
}
} // namespace

void DrawHouseLabel(CMapView& view, int index, CBitmap& target, int x, int y)
{
    const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
    if (!view.GetLabelFont() || !house || !house->used)
        return;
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
    if (!view.GetLabelFont() || !guides || index < 0 || index >= guides->GetCapacity())
        return;
    const NJ7Logic::CGuide& guide = *guides->GetRecord(index);
    if (!guide.used || guide.player < 0)
        return;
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
    int line = y + 2;
    auto next = [&](const char* text)
    {
        view.DrawLabel(target, x, line, true, Text(text));
        line += 10;
    };
    if (m->kind == NJ7Logic::MMK_Human)
    {
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m->objectIndex))
        {
            if (human->job == 45 && human->tribe == 1)
                next(NJ7Logic::GetEditionText(30));
            else if (human->job == 47 && human->tribe == 2)
                next(NJ7Logic::GetEditionText(31));
            else
                next(NJ7Logic::GetJobName(human->job, 1));
            if (human->job == 8)
                next(NJ7Logic::GetGoodName(human->currentGood, 1));
        }
    }
    else if (m->kind == NJ7Logic::MMK_Animal)
    {
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(m->objectIndex))
            next(NJ7Logic::GetTribeName(animal->animalType, true));
    }
    else if (m->kind == NJ7Logic::MMK_Vehicle)
    {
        if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m->objectIndex))
            next(NJ7Logic::GetVehicleTypeText(vehicle->type));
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
                        if (logic.kind != NJ7Logic::NK_Landscape ||
                            std::find(std::begin(kChestTypes), std::end(kChestTypes), logic.LandscapeType()) ==
                                std::end(kChestTypes))
                            return;
                        const CPoint p = view.NodeToScreen(node, false);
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
                        if (!ExploredFor(view, node))
                            return;
                        const NJ7Logic::SLogicMapNode& logic = CLogicMap::GetNode(node);
                        const CPoint p = view.NodeToScreen(node, false);
                        if (logic.IsHouseAnchor())
                            if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(logic.HouseIndex()))
                                DrawHouseInfo(view, *house, target, p.x, p.y);
                        NJ7Logic::CMapMoveableIterator it;
                        for (int i = it.StartNode(node); i >= 0; i = it.Next())
                            if (const NJ7Logic::CMapMoveable* m = UsedMoveable(i))
                                DrawMoveableInfo(view, *m, target);
                    });
}

void DrawMoveableDebugTexts(CMapView& view, CBitmap& target)
{
    NJ7Logic::CMapMoveableIterator it;
    for (int i = it.StartAll(); i >= 0; i = it.Next())
    {
        const NJ7Logic::CMapMoveable* m = UsedMoveable(i);
        if (!m)
            continue;
        const CPoint p = MoveablePoint(view, *m);
        target.DrawCircleRGB(p.x, p.y, 3, kWhite);
        int y = p.y;
        int missionId = 0;
        if (m->kind == NJ7Logic::MMK_Human)
        {
            if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(m->objectIndex))
            {
                view.PrintTextLine(target, p.x, y, "humanId: %d", human->index);
                view.PrintTextLine(target, p.x, y, "player: %d", human->player);
            }
        }
        else if (m->kind == NJ7Logic::MMK_Animal)
        {
            if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(m->objectIndex))
            {
                view.PrintTextLine(target, p.x, y, "animalId: %d", animal->index);
                view.PrintTextLine(target, p.x, y, "player: %d", animal->player);
                view.PrintTextLine(target, p.x, y, "tribe: %s", Text(NJ7Logic::GetTribeTypeName(animal->animalType)));
                view.PrintTextLine(target, p.x, y, "job: %s", Text(NJ7Logic::GetJobName(animal->job, 1)));
                missionId = animal->value1;
            }
        }
        else if (m->kind == NJ7Logic::MMK_Vehicle)
        {
            if (const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(m->objectIndex))
            {
                view.PrintTextLine(target, p.x, y, "vehicleId: %d", vehicle->index);
                view.PrintTextLine(target, p.x, y, "player: %d", vehicle->player);
                view.PrintTextLine(target, p.x, y, "tribe: %s", Text(NJ7Logic::GetTribeTypeName(vehicle->tribe)));
                view.PrintTextLine(target, p.x, y, "type: %s", Text(NJ7Logic::GetVehicleTypeText(vehicle->type)));
            }
        }
        if (missionId != 0)
            view.PrintTextLine(target, p.x, y, "missionId: %d", missionId);
    }
}

void DrawHouseDebugTexts(CMapView& view, CBitmap& target)
{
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
        int y = p.y;
        view.PrintTextLine(target, p.x, y, "%d: %s", index, Text(NJ7Logic::GetHouseName(house->logicType, 1)));
        view.PrintTextLine(target, p.x, y, "slots: %d", 20);
        view.PrintTextLine(target, p.x, y, "full : %d", house->CountMembers());
        view.PrintTextLine(target, p.x, y, "home : %d", house->CountMembersWithRole(1));
        view.PrintTextLine(target, p.x, y, "work : %d", house->CountMembersWithRole(2));
        view.PrintTextLine(target, p.x, y, "const: %d", house->CountMembersWithRole(4));
        for (const auto& [good, in, out] :
             {std::tuple{16, "in_food:  %d", "out_food: %d"}, std::tuple{5, "in_wood:  %d", "out_wood: %d"}})
        {
            if (house->HasStockSlot(good, false))
                view.PrintTextLine(target, p.x, y, in, house->GetStock(good, false));
            if (house->HasStockSlot(good, true))
                view.PrintTextLine(target, p.x, y, out, house->GetStock(good, true));
        }
    }
}

void DrawNodeDebug(CMapView& view, CBitmap& target)
{
    const uint32_t flags = view.GetDisplayFlags();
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
                                CMapPos next = node;
                                next.Step(direction);
                                const CPoint q = view.NodeToScreen(next, false);
                                target.DrawLineRGB(p.x, p.y, q.x, q.y,
                                                   (logic.walkDirections >> direction) & 1 ? kWhite : grey);
                            }
                        }
                        if (!(flags & kViewNodeState))
                            return;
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
