/*
 * Draws a house from its logic record and its graphics record, layer upon layer: mark outline,
 * back smoke, the body in its state of construction or ruin, holy fire, flames, flags, front smoke
 * and labels. DrawHouse runs this sequence and leaves the single pieces to DrawHouseBob, the time
 * mask blitters and the landscape drawing. CollectHouseFrames and CollectHouseFlags work out lists
 * from the world without painting. UpdateBurningSpots changes kept state, the burning flags in the
 * house display table, and has to run before the flames are read from there.
 */
#include "engine/render/HouseDrawing.h"

#include "base/raster/BobManager.h"
#include "engine/core/DetailMode.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/render/ObjectPasses.h"
#include "engine/view/MapView.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticHouseTypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CBobManager;
using Grundbau::CPalette;
using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;

namespace
{
// Null when the graphics table is missing; the functions below treat that like a missing house and
// stop.
const SGfxHouse* RecordOf(const CHouse& house)
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->GetHouse(house.graphicsIndex) : nullptr;
}

// The size indexes the per-size arrays of the graphics record, so the functions below test it
// before they touch them.
bool ValidSize(int size) { return size >= 0 && size < kHouseSizes; }

// Null unless the palette exists and carries shade palettes, so a caller can ask a non-null result
// for a shade without a further test.
const SGfxPalette256* ShadedPalette(int palette)
{
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    const SGfxPalette256* record = palettes ? palettes->GetPalette256(palette) : nullptr;
    return record && record->HasShades() ? record : nullptr;
}

// Member slots and iterators deliver plain indices; one that is out of range or names an unused
// record becomes null here.
const CHumanCreature* HumanChecked(int index)
{
    if (index < 0 || index >= NJ7Logic::CHumanList::kCapacity || !NJ7Logic::CHumanList::GetRecords())
        return nullptr;
    const CHumanCreature* human = NJ7Logic::GetHumanByIndex(index);
    return human->used ? human : nullptr;
}

// Landscapes of a house's points: the house's brightness, no player, no centring.
void DrawPoints(const std::vector<SHousePoint>& points, int (CLandscapeGraphics::*table)(int) const, int first,
                bool phaseByIndex, unsigned tick, CBitmap& target, int x, int y, int brightness)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    if (!landscapes)
        return;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Consecutive points take consecutive table entries. Holy fire passes the house index as
        // first, so point 2 of house 40 asks for entry 42 and neighbouring houses start at
        // different entries.
        const int landscape = (landscapes->*table)(first + int(i));
        DrawLandscapeByIndex(landscape, 1, target, x + points[i].x, y + points[i].y, phaseByIndex ? int(i) : int(tick),
                             brightness, -1, false);
    }
}

// The burning flags are indexed by fire point, so the two limits have to stay equal.
static_assert(SHousePoints::kMaxFirePoints == SHouseDisplayState::kFlags);
} // namespace

// Entries with a negative landscape and entries beyond the thirtieth are dropped silently, so
// callers need no check of their own.
void SHouseFlagList::Add(int landscape, int x, int y)
{
    if (landscape >= 0 && count < kCapacity)
        flags[count++] = {landscape, x, y};
}

void DrawHouseBob(const CBobManager* library, int bob, int palette, int brightness, CBitmap& target, int x, int y)
{
    const SGfxPalette256* record = ShadedPalette(palette);
    if (!library || !record)
        return;
    // Brightness 256 asks for shade 128. The light is already in the shade palette, which is why
    // the plain blitters suffice; a bob of another type than the two below prints nothing.
    CPalette* shade = record->GetShadePalette(brightness / 2);
    const int type = library->GetBobType(bob);
    if (type == Grundbau::GB_BOB_8BIT)
        library->PrintBob(bob, target, x, y, shade);
    else if (type == Grundbau::GB_BOB_SECOND)
        library->PrintBob_NoAlpha(bob, target, x, y, shade);
}

void DrawHouseGfxPreview(int record, int size, CBitmap& target, int x, int y, int palette, bool shadow)
{
    SHouseGfxParts parts{};
    if (!GetHouseGfxParts(record, size, parts))
        return;
    // The shadow library is addressed with the body's own bob number, and the shadow goes down
    // first so that the body covers it.
    if (shadow && parts.shadowLibrary)
        parts.shadowLibrary->PrintBob_Shadow(parts.bodyBob, target, x, y);
    // A negative palette asks for the record's first one.
    DrawHouseBob(parts.bodyLibrary, parts.bodyBob, palette < 0 ? parts.firstPalette : palette, 256, target, x, y);
}

void CollectHouseFrames(int index, SBobFrameList& list)
{
    // Cleared before the checks, so an invalid house leaves an empty list and not the frames of
    // the previous one.
    list.Clear();
    const CHouse* house = NJ7Logic::GetHouseChecked(index);
    const SGfxHouse* g = house ? RecordOf(*house) : nullptr;
    if (!g || !ValidSize(house->size))
        return;
    list.Append(g->bodyLibrary, g->bodyBobs[house->size], 0, 0);
    const unsigned tick = GetAnimationTick();
    for (const SHouseOverlay& overlay : g->overlays)
    {
        // The timer's state has to equal the overlay's flag, so an overlay with a false flag shows
        // while its slot is idle. DrawHouse repeats this condition; if the two differ, the mark
        // outline no longer fits the picture.
        if (overlay.size != house->size || overlay.effectSlot <= 0 || overlay.frameCount <= 0 ||
            overlay.flag != house->IsEffectTimerActive(overlay.effectSlot))
            continue;
        list.Append(g->bodyLibrary, HouseOverlayBob(overlay, tick), overlay.x, overlay.y);
    }
}

void UpdateBurningSpots(int index)
{
    const CHouse* house = NJ7Logic::GetHouseChecked(index);
    CHouseGfxTable* table = CHouseGfxTable::GetInstance();
    SHouseDisplayState* state = table ? table->GetRecord(index) : nullptr;
    const SGfxHouse* g = house ? RecordOf(*house) : nullptr;
    if (!state || !g || !ValidSize(house->size))
        return;
    const int points = int(g->points[house->size].fire.size());
    // The target number of burning points follows from the hit points left against the full hit
    // points of this size. StepBurningSpots gets it as a goal and moves the kept flags towards it.
    const int wanted = WantedBurningSpots(points, g->logic.hitPoints[house->size], house->hitPoints);
    // The spots move once per tick, by a number of the house, the tick and the count, so that a
    // frame is a function of the world and the tick.
    const int64_t tick = int64_t(GetAnimationTick());
    // A refusal leaves the spots as they are, so drawing the house again within the tick does not
    // move them twice.
    if (!table->TakeBurningTick(index, tick))
        return;
    // House, tick and count are mixed in unsigned arithmetic, where overflow wraps by definition.
    // One generator step follows, and bits 16 to 30 are passed on as a number in 0..32767.
    uint32_t random = uint32_t(index) * 2654435761u ^ uint32_t(tick) * 40503u ^ uint32_t(state->burningCount);
    random = random * 214013u + 2531011u;
    StepBurningSpots(*state, points, wanted, (random >> 16) & 0x7FFF);
}

void CollectHouseFlags(int index, SHouseFlagList& list)
{
    list.count = 0;
    const CHouse* house = NJ7Logic::GetHouseChecked(index);
    const SGfxHouse* g = house ? RecordOf(*house) : nullptr;
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    if (!g || !humans || !ValidSize(house->size))
        return;
    int size = house->size;
    // During an upgrade the flags already use the points of the size being built; if there is no
    // larger size, the current points stay.
    if (house->state == NJ7Logic::HS_Upgrading && ValidSize(size + 1))
        ++size;
    const SHousePoints& points = g->points[size];
    // An offset of (0, 0) stands for no flag place, and then the soldiers' flag is left out as
    // well.
    if (points.flagX == 0 && points.flagY == 0)
        return;
    std::vector<int> entries;
    if (house->GetMainType() == NJ7Logic::kHouseMainDwelling)
    {
        int32_t household[NJ7Logic::kHouseMemberSlots];
        const int households = house->CountResidentHouseholds(household);
        for (int h = 0; h < households; ++h)
            for (int n = 0; n < NJ7Logic::kHouseMemberSlots; ++n)
            {
                // household[n] holds the household number of member slot n. The inner loop stops
                // at the first slot that matches, so slots numbered 0, 0, 1 give two flags, not
                // three.
                if (household[n] != h)
                    continue;
                const CHumanCreature* human = HumanChecked(house->members[n].human);
                if (human)
                {
                    // Family ties win over a partner: 2 with a parent or child, 1 with just a
                    // partner, 0 for someone alone.
                    const int kind = (human->father != -1 || human->mother != -1 || human->child != -1) ? 2
                                     : human->HasPartner()                                              ? 1
                                                                                                        : 0;
                    entries.push_back(humans->GetPlayerLandscape(human->player, kind));
                }
                // Leaves the slot loop even when the human was not valid; such a household then
                // shows no flag.
                break;
            }
    }
    else if (house->CountMembersWithRole(NJ7Logic::HR_Worker) > 0)
    {
        int soldiers = 0, soldierPlayer = -1;
        for (int n = 0; n < NJ7Logic::kHouseMemberSlots; ++n)
        {
            if (!(house->members[n].roles & NJ7Logic::HR_Worker))
                continue;
            const CHumanCreature* human = HumanChecked(house->members[n].human);
            if (!human)
                continue;
            // Soldiers share one flag that depends on their number and takes the first soldier's
            // player. Where the house has no place for it, they fall through and get single flags
            // like other workers.
            if (human->IsSoldier() && points.soldierFlagDefined)
            {
                if (soldiers++ == 0)
                    soldierPlayer = human->player;
                continue;
            }
            // The human's index picks one of the kinds 3..6, so a worker keeps the same flag from
            // frame to frame: human 10 gives 3 + 10 % 4 = 5.
            const int kind = human->IsHandcartDriver() ? 7 : 3 + house->members[n].human % 4;
            entries.push_back(humans->GetPlayerLandscape(human->player, kind));
        }
        if (soldiers > 0)
            list.Add(humans->GetPlayerSoldierFlag(soldierPlayer, soldiers), points.soldierFlagX, points.soldierFlagY);
    }
    // An entry without a landscape takes no place.
    std::vector<int> shown;
    for (int landscape : entries)
        if (landscape >= 0)
            shown.push_back(landscape);
    const int n = int(shown.size());
    // The flags stack upwards in steps of 25 pixels with the last one at the flag point: three
    // flags lie at -50, -25 and 0 from it.
    for (int k = 0; k < n; ++k)
        list.Add(shown[size_t(k)], points.flagX, points.flagY - 25 * (n - 1) + 25 * k);
}

namespace
{
bool OwnerAtDoor(const CHouse& house)
{
    NJ7Logic::CHumanIterator it;
    // Looks just at humans of the house's own player within range 1 of the door; those inside a
    // house or vehicle do not count.
    for (int index = it.StartPlayerInRange(house.player, house.door, 1); index >= 0; index = it.Next())
    {
        const CHumanCreature* human = HumanChecked(index);
        if (human && !human->IsInsideHouseOrVehicle())
            return true;
    }
    return false;
}

// A body revealed from the bottom up to a time, or faded from the ruin time as a ruin.
void DrawRuin(const SGfxHouse& g, int bob, int ruinTime, const SGfxPalette256* palette, int brightness, CBitmap& target,
              int x, int y, int* lowering)
{
    // Only this bob type is handed to the time mask blitters; for another type, or without a
    // shaded palette, no ruin is drawn and lowering keeps the caller's value.
    if (!g.bodyLibrary || !palette || g.bodyLibrary->GetBobType(bob) != Grundbau::GB_BOB_SECOND)
        return;
    g.bodyLibrary->PrintBob_TimeMaskRest(bob, ruinTime, target, x, y, palette->GetShadePalette(brightness / 2));
    Grundbau::BobEntry entry{};
    // Turns the ruin time into a number of pixel rows, by which DrawHouse later moves the flames
    // down with the sinking body.
    if (lowering && g.bodyLibrary->GetBobEntry(bob, entry))
        *lowering = g.bodyLibrary->CountTimeMaskRows(ruinTime, entry);
}
} // namespace

void DrawHouse(int index, CBitmap& target, int x, int y, int brightness, const CMapView& view)
{
    const CHouse* house = NJ7Logic::GetHouseChecked(index);
    const SGfxHouse* g = house ? RecordOf(*house) : nullptr;
    if (!g || !ValidSize(house->size))
        return;
    const int s = house->size;
    // The palette follows from the house's serial, so a house keeps its colours between frames.
    const int paletteIndex = g->GetPaletteForSerial(house->serial);
    const SGfxPalette256* palette = ShadedPalette(paletteIndex);
    const unsigned tick = GetAnimationTick();
    const bool demolished = house->demolished != 0;
    const int ruinTime = RuinTime(house->ruinElapsed, house->ruinDuration);
    CHouseGfxTable* table = CHouseGfxTable::GetInstance();
    const SHouseDisplayState* state = table ? table->GetRecord(index) : nullptr;
    int b = brightness;
    // Selection comes first: a selected house pulses whatever its surroundings' light. Otherwise
    // the record's shading factor is applied, unless the view shades by marks, when the brightness
    // is taken as passed in.
    if (state && state->selected)
        b = GetPulseValue();
    else if (!view.GetMarkShading())
        b = LandscapeLight(b, g->shadingFactor);
    const SHousePoints& points = g->points[s];
    const int body = g->bodyBobs[s];

    // 1. The mark outline.
    const int mark = demolished ? 0 : view.GetHouseMark(index);
    // The outline is painted before the body, which then covers its inside. A demolished house
    // gets none, as its mark is set to 0 above.
    if (mark != 0)
    {
        SBobFrameList frames;
        CollectHouseFrames(index, frames);
        const Grundbau::CColor colour = GetMarkerColor(mark, house->player);
        for (int dy = -1; dy <= 1; ++dy)
            for (int f = 0; f < frames.count; ++f)
            {
                const SBobFrameList::SFrame& frame = frames.frames[f];
                // The frame list holds the complete body even while the house is being built. An
                // unfinished house is therefore traced with the outline blitter instead of being
                // filled with a silhouette.
                if (house->state == NJ7Logic::HS_Finished)
                    frame.library->PrintBob_Silhouette(frame.bob, target, x + frame.x, y + frame.y + dy, colour, 1);
                else
                    frame.library->PrintBob_Outline(frame.bob, target, x + frame.x, y + frame.y + dy, colour, 1);
            }
    }
    // 2. Back smoke of a ruin.
    if (demolished)
        DrawPoints(points.backSmoke, &CLandscapeGraphics::GetSmoke, 0, true, tick, target, x, y, b);

    // Stays 0 unless a finished house is a ruin, so in the other cases the flames keep their
    // height.
    int lowering = 0;
    if (house->state == NJ7Logic::HS_Finished)
    {
        if (!demolished)
        {
            if (g->shadowLibrary)
                g->shadowLibrary->PrintBob_Shadow(body, target, x, y);
            DrawHouseBob(g->bodyLibrary, body, paletteIndex, b, target, x, y);
            for (const SHouseOverlay& overlay : g->overlays)
            {
                if (overlay.size != s || overlay.effectSlot <= 0 || overlay.frameCount <= 0 ||
                    overlay.flag != house->IsEffectTimerActive(overlay.effectSlot))
                    continue;
                DrawHouseBob(g->bodyLibrary, HouseOverlayBob(overlay, tick), paletteIndex, b, target, x + overlay.x,
                             y + overlay.y);
            }
            // Plan details: which effect slots run.
            if (view.GetDisplayFlags() & kViewPlanDetails)
                for (int slot = 0; slot < NJ7Logic::kHouseEffectTimers; ++slot)
                    if (house->IsEffectTimerActive(slot))
                        view.PrintLabel(target, x, y + 10 + 10 * slot, false, "ovly %d", slot);
            // Two tables are indexed by k, so the loop stops at the shorter one.
            for (int k = 0; k < SGfxHouse::kOverlayLandscapeSlots && k < NJ7Logic::kHouseUserFlags; ++k)
            {
                const SHouseOverlayLandscape& overlay = g->overlayLandscapes[s][k];
                if (overlay.used && house->userFlags[k])
                    DrawLandscapeByIndex(overlay.landscape, 1, target, x + overlay.x, y + overlay.y, int(tick), b, -1,
                                         false);
            }
            const SHouseDoor& door = g->doors[s];
            if (door.defined)
            {
                // The door has one bob for an owner standing at it and one for the rest of the
                // time; -1 means that nothing is drawn in that case.
                const int bob = OwnerAtDoor(*house) ? door.personBob : door.otherBob;
                if (bob != -1)
                    DrawHouseBob(g->bodyLibrary, bob, paletteIndex, b, target, x, y);
            }
        }
        else
            DrawRuin(*g, body, ruinTime, palette, b, target, x, y, &lowering);
    }
    else if (house->state == NJ7Logic::HS_UnderConstruction || house->state == NJ7Logic::HS_Upgrading)
    {
        const int p = house->GetBuildPercent();
        const bool upgrading = house->state == NJ7Logic::HS_Upgrading;
        // The layer count comes from the graphics data and is capped at the array's size.
        const int layers = std::min(g->layerCount[s], SGfxHouse::kMaxLayers);
        // First construction and upgrade have separate layers in one array. A layer takes part
        // once the progress has reached its start: one with from = 40 is skipped at 39 percent.
        auto shown = [&](const SHouseConstructionLayer& layer)
        { return layer.upgrade == upgrading && layer.from <= p; };
        if (!demolished)
        {
            // The body's full shadow is right just for an upgrade, where the old body still
            // stands; a new building has the shadows of its layers alone.
            if (upgrading && g->shadowLibrary)
                g->shadowLibrary->PrintBob_Shadow(body, target, x, y);
            // The layers' shadows are all printed before the first layer's body, so the shadow of
            // a later layer cannot darken an earlier one.
            for (int i = 0; i < layers; ++i)
            {
                const SHouseConstructionLayer& layer = g->layers[s][i];
                if (shown(layer) && layer.shadowBob >= 0 && g->shadowLibrary)
                    g->shadowLibrary->PrintBob_1Bit_TimeMask(layer.shadowBob, ConstructionLayerTime(layer, p), target,
                                                             x, y);
            }
        }
        // The existing body goes under the upgrade layers. Its ruin passes no lowering, so the
        // flames of a house demolished during an upgrade do not sink.
        if (upgrading)
        {
            if (!demolished)
                DrawHouseBob(g->bodyLibrary, body, paletteIndex, b, target, x, y);
            else
                DrawRuin(*g, body, ruinTime, palette, b, target, x, y, nullptr);
        }
        if (palette && g->bodyLibrary)
        {
            CPalette* shade = palette->GetShadePalette(b / 2);
            for (int i = 0; i < layers; ++i)
            {
                const SHouseConstructionLayer& layer = g->layers[s][i];
                if (!shown(layer))
                    continue;
                // The layer's own progress on the time mask scale. At 256 it is complete and needs
                // no upper limit; below that the mask shows just the part built so far, and for a
                // ruin the part between the ruin time and the build time.
                const int time = ConstructionLayerTime(layer, p);
                if (time == 256)
                {
                    if (!demolished)
                        g->bodyLibrary->PrintBob_NoAlpha(layer.bodyBob, target, x, y, shade);
                    else
                        g->bodyLibrary->PrintBob_TimeMaskRest(layer.bodyBob, ruinTime, target, x, y, shade);
                }
                else if (!demolished)
                    g->bodyLibrary->PrintBob_TimeMask(layer.bodyBob, time, target, x, y, shade);
                else
                    g->bodyLibrary->PrintBob_TimeMaskRange(layer.bodyBob, ruinTime, time, target, x, y, shade);
            }
        }
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        const int sign = humans ? humans->GetPlayerLandscape(house->player, 8) : -1;
        if (sign >= 0)
        {
            // x and y belong to the house's position, so the sign at the door is moved by the
            // difference of the two nodes' map pixels.
            const Grundbau::CPoint at = view.NodeToMapPixel(house->position, false);
            const Grundbau::CPoint door = view.NodeToMapPixel(house->door, false);
            DrawLandscapeByIndex(sign, 1, target, x + door.x - at.x, y + door.y - at.y, int(tick), b, -1, false);
        }
    }
    // 5. Holy fire.
    if (house->HasSupplyOfKind2())
        DrawPoints(points.holyFire, &CLandscapeGraphics::GetIncense, index, false, tick, target, x, y, b);
    // 6. Fire of a damaged house.
    if (house->state == NJ7Logic::HS_Upgrading || house->state == NJ7Logic::HS_Finished)
    {
        // Has to come before the loop, which reads the burning flags through state, the same table
        // record.
        UpdateBurningSpots(index);
        const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
        const int n = int(points.fire.size());
        // The last fire point serves as the ground line for a sinking ruin. The loop ends at the
        // first point below it, which presumes points listed with growing y. With points at -60,
        // -40 and -20 and a lowering of 30, the first burns at -30, the second would lie at -10
        // and ends the loop.
        const int lastY = n > 0 ? points.fire[size_t(n - 1)].y : 0;
        for (int i = 0; i < n && state && landscapes; ++i)
        {
            if (i >= SHouseDisplayState::kFlags || !state->burning[i])
                continue;
            const SHousePoint& point = points.fire[size_t(i)];
            // A ruin sinking below its fire points puts them out from the bottom.
            if (point.y + lowering > lastY)
                break;
            // House index plus point number picks the fire, and the point number is the phase, so
            // the flames of one house differ from each other.
            DrawLandscapeByIndex(landscapes->GetFire(index + i), 1, target, x + point.x, y + point.y + lowering, i, b,
                                 -1, false);
        }
    }
    // 7. Flags.
    if (!demolished)
    {
        SHouseFlagList flags;
        CollectHouseFlags(index, flags);
        for (int i = 0; i < flags.count; ++i)
            DrawLandscapeByIndex(flags.flags[i].landscape, 1, target, x + flags.flags[i].x, y + flags.flags[i].y, 0, b,
                                 -1, false);
    }
    // 8. Front smoke of a ruin.
    if (demolished)
        DrawPoints(points.frontSmoke, &CLandscapeGraphics::GetSmoke, 0, true, tick, target, x, y, b);
    // 9. The main view counts the houses it drew, per player.
    if (view.IsMainView())
        if (CFrameObjectCounters* counters = CFrameObjectCounters::GetInstance())
            counters->CountDrawnHouse(house->player);
    // 10. Plan details: a white outline of the body and the record's name.
    if (view.GetDisplayFlags() & kViewPlanDetails)
    {
        // Nine prints, shifted by one pixel each way, thicken the outline; coming last, they lie
        // on top of the house.
        if (g->bodyLibrary)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    g->bodyLibrary->PrintBob_Outline(body, target, x + dx, y + dy, Grundbau::CColor(255, 255, 255), 1);
        // The name may fill its array without a terminating zero, so its length is bounded by the
        // array.
        const std::string name(g->name, strnlen(g->name, sizeof(g->name)));
        view.DrawLabel(target, x, y + 10, true, name.c_str());
    }
}

} // namespace NJ7Engine
