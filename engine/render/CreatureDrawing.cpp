/*
 * Draws humans, vehicles, animals and items standing on the map. DrawNodeMoveables puts those of a
 * node in order and passes each to DrawMapMoveable, which shifts it by its step, builds an
 * SCreatureSprite from the logic object and prints it through DrawCreatureSprite, with bars and
 * bubbles on top. ChooseCreatureFrame turns the action into body and head sprite numbers, which
 * stay in the creature's display record together with the walk and animation records last found;
 * when no frame is found, the earlier numbers remain. An animation's length must be filled in
 * before its frame is chosen. CollectMoveableFrames chooses sprites in the same manner without
 * printing, to supply the sorting key.
 */
#include "engine/render/CreatureDrawing.h"

#include "base/core/SystemClock.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "creatures/humans/HumanExperience.h"
#include "creatures/search/OrderMemory.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/DetailMode.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/HouseDrawing.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/render/ObjectPasses.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/view/MapView.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticAnimalTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticWeaponTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <climits>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CBobManager;
using Grundbau::CColor;
using Grundbau::CPalette;
using NJ7Logic::CMapMoveable;
using NJ7Logic::CMapPos;

namespace
{
// Tested in data2 of a house node by HouseEntryOffset; without it the node gives no house offset.
constexpr int kHouseEntryFlag = 2;
// This flag and the next two are bits of a human's behaviourFlags. This one gives a coloured ring
// to a human who is no hero.
constexpr uint32_t kRingFlag = 0x80000;
constexpr uint32_t kTranslucentFlag = 0x4000;
constexpr uint32_t kMarkedFlag = 0x80;
// Pixels from the creature's y up to the first bubble; the stack grows upwards from there.
constexpr int kBubbleTop = 56;
constexpr int kAutoOrderBubble = 22;

int GameTick() { return int(NJ7Logic::g_GameState.identity.clock.tick); }

// Guards each print: -1 is the number stored for "no sprite", and a number computed from the data
// files may have no picture in the library.
bool HasSprite(const CBobManager* library, int bob) { return library && bob >= 0 && library->HasBob(bob); }

// A parent outside the job table, or a chain running in a circle, ends the chain.
int ParentOf(int job)
{
    if (!NJ7Logic::g_pJobTypes || job <= 0 || job >= NJ7Logic::kJobTypeCount)
        return 0;
    // Returns 0 for "no parent", which ends the loops of the callers because they run while the
    // job is above 0.
    const int parent = NJ7Logic::g_pJobTypes[job].baseJob;
    return parent > 0 && parent < NJ7Logic::kJobTypeCount ? parent : 0;
}

// The atomic animation of the job or its nearest parent that has one.
const SAnimAtomic* FindAnimation(int tribe, int job, int action, int subId)
{
    CAnimationGraphics* animations = CAnimationGraphics::GetInstance();
    // The step limit is the size of the job table, so a chain that runs in a circle stops as well;
    // a chain without a circle cannot be longer than that.
    for (int step = 0; animations && step < NJ7Logic::kJobTypeCount && job > 0; ++step, job = ParentOf(job))
        if (const SAnimAtomic* record = animations->FindAnimAtomic(tribe, job, action, subId))
            return record;
    return nullptr;
}

// The walk record of the job or its parents; at the chain's end the last job with good 0.
const SWalkAtomic* FindWalk(int tribe, int job, int good, int speed)
{
    const CAnimationGraphics* animations = CAnimationGraphics::GetInstance();
    if (!animations)
        return nullptr;
    // Remembers the last job looked at for the fallback below. For job 12 with parent 5 and good 7
    // the order is (12, 7), (5, 7), then (5, 0): the carried good weighs more than the exact job,
    // and good 0 is tried for the end of the chain alone.
    int last = job;
    for (int step = 0; step < NJ7Logic::kJobTypeCount && job > 0; ++step, job = ParentOf(job))
    {
        if (const SWalkAtomic* record = animations->FindWalkAtomic(tribe, job, good, speed))
            return record;
        last = job;
    }
    return animations->FindWalkAtomic(tribe, last, 0, speed);
}

const SWalkAtomic* CachedWalk(SCreatureDisplayHead& record, int tribe, int job, int good, int speed)
{
    const int keys[4] = {tribe, job, good, speed};
    // The search runs again only when one of the four keys has changed or nothing was found
    // before. A failed search is therefore repeated on every call.
    if (!record.walk || !std::equal(keys, keys + 4, record.walkKeys))
    {
        record.walk = FindWalk(tribe, job, good, speed);
        std::copy(keys, keys + 4, record.walkKeys);
    }
    return record.walk;
}

const SAnimAtomic* CachedAnimation(SCreatureDisplayHead& record, int tribe, int job, int action, int count)
{
    // The count belongs to the key but not to the search, which asks with sub id 0. The record
    // found is kept in the display record and reused while the keys stay the same.
    const int keys[4] = {tribe, job, action, count};
    if (!record.animation || !std::equal(keys, keys + 4, record.animKeys))
    {
        record.animation = FindAnimation(tribe, job, action, 0);
        std::copy(keys, keys + 4, record.animKeys);
    }
    return record.animation;
}

// The mask keeps the result within 0..7, so it can index the lists kept per facing. A creature
// that is not placed faces 2.
int Facing(const CMapMoveable& moveable) { return moveable.placed ? (moveable.facing & 7) : 2; }

// A frame of the list at a position; the first frame for a position outside it.
int FrameAt(const std::vector<int>& frames, int64_t position)
{
    // SetSprites takes -1 as "no new frame", so an empty list leaves the sprites as they were.
    if (frames.empty())
        return -1;
    const int64_t count = int64_t(frames.size());
    return frames[size_t(std::clamp<int64_t>(position, 0, count - 1))];
}

// The frames of an animation record for the facing: its common list, else that of the facing.
const std::vector<int>& AnimationFrames(const SAnimAtomic& record, int facing)
{
    return record.frames.empty() ? record.directionFrames[facing & 7] : record.frames;
}

// A sequence and frame from the data files that pass the sprite numbers name no sprite.
int SpriteNumber(int sequence, int frame)
{
    // Added in 64 bits, so the range test sees the true sum; a sequence near INT32_MAX plus a
    // frame gives -1 instead of wrapping round.
    const int64_t number = int64_t(sequence) + frame;
    return number >= 0 && number <= INT32_MAX ? int(number) : -1;
}

void SetSprites(SCreatureDisplayHead& record, int bodySequence, int headSequence, int frame)
{
    // Keeps the last picture instead of letting the creature vanish when a list has no frame.
    if (frame < 0)
        return;
    record.bodySprite = SpriteNumber(bodySequence, frame);
    // A negative head sequence means the record has no head of its own, so a head left from an
    // earlier animation is cleared.
    record.headSprite = headSequence >= 0 ? SpriteNumber(headSequence, frame) : -1;
}

// The screen offset of the house origin from the creature's node, when the node is a house entry.
bool HouseEntryOffset(const CMapMoveable& moveable, const CMapView* view, int& dx, int& dy,
                      const NJ7Logic::CHouse** out)
{
    // The grid test has to come before GetNode, which is asked with this position. On false the
    // offsets and the house pointer are left untouched, so callers set their own starting values.
    if (!view || !NJ7Logic::g_LogicMapData.nodes || !moveable.position.IsInNodeGrid())
        return false;
    const NJ7Logic::SLogicMapNode& node = NJ7Logic::CLogicMap::GetNode(moveable.position);
    if (node.kind != NJ7Logic::NK_House || !(node.data2 & kHouseEntryFlag))
        return false;
    const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(node.HouseIndex());
    if (!house)
        return false;
    // Both points come from the same view, so their difference does not depend on where the map is
    // scrolled. Callers add it to a position that starts at the creature's node.
    const Grundbau::CPoint origin = view->NodeToMapPixel(house->position, false);
    const Grundbau::CPoint own = view->NodeToMapPixel(moveable.position, false);
    dx = origin.x - own.x;
    dy = origin.y - own.y;
    if (out)
        *out = house;
    return true;
}

// The composite animation of a house: walk steps, animation steps and effects by the progress.
void ChooseCompositeFrame(const CMapMoveable& moveable, SCreatureDisplayHead& record, const SAnimAtomic& composite,
                          const SCreatureAction& action, int& dx, int& dy, SCreatureEffectList* effects)
{
    // Progress runs in ten-thousandths while the steps give percent, hence the factor 100 below.
    // At time 30 of 120, t is 2500; a step from 20 to 60 spans 2000..6000 and is itself at 500 *
    // 10000 / 4000 = 1250. An action without length stays at 0.
    const int64_t t = action.length > 0 ? int64_t(action.time) * 10000 / action.length : 0;
    int previousX = 0, previousY = 0;
    // Splits the effects by their place in the step list: those met before the first active walk
    // or animation step go to list 0, drawn behind the body, the later ones to list 1, drawn in
    // front.
    bool activeBefore = false;
    for (const SInHouseStep& step : composite.steps)
    {
        const int64_t from = int64_t(step.start) * 100, to = int64_t(step.end) * 100;
        // Both ends count, so at the instant where one step ends and the next begins both are
        // active, and the later in the list sets the sprites last.
        const bool active = t >= from && t <= to;
        // A step with no duration counts as finished, which also avoids the division by zero.
        const int64_t progress = to > from ? std::clamp<int64_t>((t - from) * 10000 / (to - from), 0, 10000) : 10000;
        if (step.kind == 1 || step.kind == 2)
        {
            if (active)
            {
                if (step.kind == 1)
                {
                    // For a walk step the values are direction, carried good and the x and y where
                    // it ends, measured from the house origin.
                    const SWalkAtomic* walk =
                        FindWalk(action.tribe, action.job, step.values[1], moveable.speed > 0 ? moveable.speed : 0);
                    if (walk)
                    {
                        const auto& frames = walk->walkFrames[step.values[0] & 7];
                        if (!frames.empty())
                            SetSprites(record, walk->bodySequence, walk->headSequence,
                                       frames[size_t(unsigned(GameTick()) % frames.size())]);
                    }
                    // Slides from the end of the previous walk step, or from 0, 0 for the first
                    // one. From 0 to -40 at progress 2500 gives -10. The sums are made in 64 bits
                    // because the end points come from the data.
                    dx = int(previousX + (int64_t(step.values[2]) - previousX) * progress / 10000);
                    dy = int(previousY + (int64_t(step.values[3]) - previousY) * progress / 10000);
                }
                else if (const SAnimAtomic* inner =
                             FindAnimation(action.tribe, action.job, step.values[0], step.values[1]))
                {
                    // An animation step names its own facing; a negative one means the creature's
                    // present facing.
                    const int facing = step.values[2] >= 0 ? step.values[2] : Facing(moveable);
                    const auto& frames = AnimationFrames(*inner, facing);
                    // At progress 10000 the product yields n itself, one past the end, and is cut
                    // to n - 1. With an empty list n - 1 is -1, FrameAt returns -1 and the sprites
                    // stay.
                    const int64_t n = int64_t(frames.size());
                    SetSprites(record, inner->bodySequence, inner->headSequence,
                               FrameAt(frames, std::min(n - 1, progress * n / 10000)));
                }
                activeBefore = true;
            }
            // Done for inactive steps as well, so that a walk already finished still supplies the
            // starting point of the next one.
            if (step.kind == 1)
            {
                previousX = step.values[2];
                previousY = step.values[3];
            }
        }
        else if ((step.kind == 3 || step.kind == 4) && active && effects)
            effects[activeBefore ? 1 : 0].Add({step.kind, step.values[0], step.values[1], step.values[2]});
    }
}

// Draws one effect list at the house's screen offset.
void DrawEffects(const SCreatureEffectList& effects, const CMapMoveable& moveable, CBitmap& target, int x, int y,
                 int brightness, const CMapView* view)
{
    int hx = 0, hy = 0;
    const NJ7Logic::CHouse* house = nullptr;
    // The house pointer may be used only after HouseEntryOffset has returned true; an empty list
    // skips the node lookup.
    if (effects.count == 0 || !HouseEntryOffset(moveable, view, hx, hy, &house))
        return;
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    const SGfxHouse* graphics = houses ? houses->GetHouse(house->graphicsIndex) : nullptr;
    for (int i = 0; i < effects.count; ++i)
    {
        const SCreatureEffect& e = effects.entries[i];
        // Offsets come from the data files: added wide, so that no sum overflows.
        const int ex = int(std::clamp<int64_t>(int64_t(x) + hx + e.x, INT16_MIN, INT16_MAX));
        const int ey = int(std::clamp<int64_t>(int64_t(y) + hy + e.y, INT16_MIN, INT16_MAX));
        // Kind 3 draws a part of the house in the palette belonging to its serial and needs the
        // house graphics; kind 4 is a landscape and does without them.
        if (e.kind == 3 && graphics)
            DrawHouseBob(graphics->bodyLibrary, e.value, graphics->GetPaletteForSerial(house->serial), brightness,
                         target, ex, ey);
        else if (e.kind == 4)
            DrawLandscapeByIndex(e.value, 1, target, ex, ey, GameTick(), brightness, -1, false);
    }
}

// A sprite through its palette scaled by the brightness. Brightness 128 leaves every colour as
// it is, so the plain print gives the same pixels without building a scaled table first.
void PrintLit(const CBobManager& library, int bob, CBitmap& target, int x, int y, CPalette* palette, int brightness)
{
    if (brightness == 128)
        library.PrintBob(bob, target, x, y, palette);
    else
        library.PrintBob_Brightness(bob, target, x, y, palette, brightness);
}

// The base palette stands in for one that is missing.
CPalette* OrBase(CPalette* palette) { return palette ? palette : Grundbau::GB_GetDefaultPalette(); }

CPalette* PaletteByIndex(int index)
{
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    return OrBase(palettes ? palettes->GetPalette(index) : nullptr);
}

CPalette* PlayerHumanPalette(int player)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    return OrBase(humans ? humans->GetPlayerHumanPalette(player) : nullptr);
}

// Selected creatures pulse, highlighted ones shine.
int SelectionBrightness(int brightness, bool selected, bool highlighted)
{
    // Highlighting wins over selection. Both replace the brightness given by the ground instead of
    // scaling it, so a selected creature pulses alike in shadow and in light.
    if (highlighted)
        return 256;
    return selected ? SelectedCreatureBrightness(Grundbau::GB_System_Milliseconds()) : brightness;
}

int HealthBarSprite(int hitPoints, int maxHitPoints)
{
    // Percent of full health, widened before multiplying. 100 gives sprite 11, 55 gives 16 and 0
    // gives 21; a maximum of 0 or less shows the empty bar, and more than full health shows the
    // full one.
    const int64_t w = maxHitPoints > 0 ? int64_t(hitPoints) * 100 / maxHitPoints : 0;
    return 21 - int(std::clamp<int64_t>(w, 0, 100)) / 10;
}

// A skill of 0..100 as a bubble: none below 25, else sprite 10 - skill / 25.
void DrawSkill(const CBobManager& bubbles, int skill, CPalette* palette, int brightness, CBitmap& target, int x, int& y)
{
    // Integer steps of 25: 80 gives level 3 and sprite 7, 100 gives level 4 and sprite 6. The
    // reference y moves up 16 pixels only when a bubble was printed, so a missing skill leaves no
    // gap in the stack.
    const int level = std::clamp(skill, 0, 100) / 25;
    if (level < 1)
        return;
    bubbles.PrintBob_AlphaBrightness(10 - level, target, x, y, palette, brightness);
    y -= 16;
}

void PrintBubble(const CBobManager& bubbles, int bob, CPalette* palette, int brightness, CBitmap& target, int x, int y)
{
    // The type of the bob decides which print routine is used, so bubbles of both sorts can share
    // one library and one call.
    if (bubbles.GetBobType(bob) == Grundbau::GB_BOB_SECOND)
        bubbles.PrintBob_AlphaBrightness(bob, target, x, y, palette, brightness);
    else
        bubbles.PrintBob_Brightness(bob, target, x, y, palette, brightness);
}

bool HasQueuedCommand(const NJ7Logic::CHumanCreature& human, int code)
{
    // The code serves as index into the command slots, hence the range test first; a slot with
    // code 0 is empty.
    return code >= 0 && code < NJ7Logic::kHumanCommandSlots && human.commands[code].code != 0;
}

bool IsWaiting(const NJ7Logic::CHumanCreature& human)
{
    // Activity 5 or a command in slot 13 or 14 counts for everybody; the second test adds two
    // activities and two slots that count for women alone.
    if (human.activity == 5 || HasQueuedCommand(human, 13) || HasQueuedCommand(human, 14))
        return true;
    return human.IsWoman() &&
           (human.activity == 11 || human.activity == 12 || HasQueuedCommand(human, 15) || HasQueuedCommand(human, 16));
}

void DrawHumanBars(const NJ7Logic::CHumanCreature& human, const SHumanDisplayState& state, CBitmap& target, int x,
                   int y, int brightness, int viewer)
{
    const CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    const CBobManager* bubbles = registry ? registry->GetBubbleLibrary() : nullptr;
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    if (!bubbles)
        return;
    CPalette* palette = OrBase(palettes ? palettes->GetPalette(palettes->GetGuiBubblesIndex()) : nullptr);
    const bool strong = human.job == 32 && human.tribe == 3;
    // The y at which the next bubble is printed. Each block below lowers it after printing, so the
    // order of the blocks is the order of the stack from bottom to top, and blocks that print
    // nothing take no room.
    int top = y - (strong ? kBubbleTop + 16 : kBubbleTop);
    // The weapon skill is shown to every viewer; the health bar, the work skill and the need
    // bubble appear only for the viewer's own people.
    if (human.IsSoldier() && !strong)
        DrawSkill(*bubbles, NJ7Creatures::GetWeaponExperiencePercent(human), palette, brightness, target, x, top);
    const bool own = human.player == viewer;
    if (own && state.selected)
    {
        PrintBubble(*bubbles, HealthBarSprite(human.hitPoints, human.GetMaxHitPoints()),
                    PlayerHumanPalette(human.player), brightness, target, x, top);
        // The health bar takes 20 pixels, the other bubbles 16.
        top -= 20;
    }
    if (own)
    {
        if (state.selected)
            DrawSkill(*bubbles, NJ7Creatures::GetWorkExperiencePercent(human), palette, brightness, target, x, top);
        // One bubble at most, by priority: needs[0] at 999 or less gives bubble 4 even when
        // needs[1] is low too, and waiting shows only when no need does.
        int bubble = -1;
        if (human.needs[0] <= 999)
            bubble = 4;
        else if (human.needs[1] <= 999)
            bubble = 0;
        else if (state.needBubble)
            bubble = 5;
        else if (IsWaiting(human))
            bubble = 2;
        if (bubble >= 0)
        {
            PrintBubble(*bubbles, bubble, palette, brightness, target, x, top);
            top -= 16;
        }
    }
    // Heroes carry no such mark, with the exception of job 47 of tribe 2, which HumanSprite
    // likewise leaves without a ring.
    if ((human.behaviourFlags & kMarkedFlag) && (!human.IsHero() || (human.job == 47 && human.tribe == 2)))
    {
        bubbles->PrintBob_AlphaBrightness(10, target, x, top, palette, brightness);
        top -= 16;
    }
    // The automatic orders gave the human something to do that it still remembers.
    if (NJ7Creatures::LoadOrderMemory(human).active)
        bubbles->PrintBob_AlphaBrightness(kAutoOrderBubble, target, x, top, palette, brightness);
}
} // namespace

// Halved to fit the creature scale, where 128 is plain. Landscapes are drawn here with twice that
// number, so DrawItem doubles the result again.
int SelectedCreatureBrightness(uint32_t t) { return PulseValueAt(t) / 2; }

void InterpolateMoveable(const CMapMoveable& moveable, const CMapView* view, int& dx, int& dy, int& shade)
{
    // The outputs are set before the first return, so callers get no offset and the shade of the
    // node (128 without a view) for a creature that stands still, turns or has no valid step
    // direction.
    dx = dy = 0;
    shade = view ? view->GetNodeShade(moveable.position) : 128;
    if (!view || !moveable.stepping || moveable.turnPending || moveable.stepDirection >= 8)
        return;
    // The logic keeps a step forward from the stored node: its value is the progress.
    const int64_t p = std::clamp(moveable.stepValue, 0, 10000);
    CMapPos next = moveable.position;
    next.Step(int(moveable.stepDirection));
    // A step off the edge of the grid has no second point to slide towards, so the creature stays
    // drawn on its node.
    if (!next.IsInNodeGrid())
        return;
    const Grundbau::CPoint a = view->NodeToMapPixel(moveable.position, false);
    const Grundbau::CPoint b = view->NodeToMapPixel(next, false);
    dx = int((b.x - a.x) * p / 10000);
    dy = int((b.y - a.y) * p / 10000);
    // Slides the shade along with the position: from 100 to 140 at progress 2500 it becomes 110,
    // so the light does not jump at the node border.
    shade += int((view->GetNodeShade(next) - shade) * p / 10000);
}

void ChooseCreatureFrame(const CMapMoveable& moveable, SCreatureDisplayHead& record, const SCreatureAction& given,
                         bool inside, const CMapView* view, int& dx, int& dy, SCreatureEffectList* effects)
{
    // Cleared first, since most paths below leave the offset alone; only a composite animation
    // moves the creature.
    dx = dy = 0;
    SCreatureAction action = given;
    if (inside)
    {
        // Someone inside a house or vehicle is shown with atomic action 2 at its start: time 0 of
        // length 1 gives position 0, whatever the creature is really doing.
        action.atomicAction = 2;
        action.running = true;
        action.time = 0;
        action.length = 1;
        action.count = -1;
    }
    const int facing = Facing(moveable);
    // A running animation takes precedence over a turn; the turn is shown once the animation has
    // ended.
    if (moveable.turnPending && !action.running)
    {
        const SWalkAtomic* walk = CachedWalk(record, action.tribe, action.job, action.good, moveable.speed);
        // Returning without touching the record leaves the last sprites in place.
        if (!walk)
            return;
        const int target = int(moveable.targetFacing % 6);
        // Chooses the shorter way round six facings. From 1 to 5 the difference is 4, above 3, so
        // the turn goes backwards; a difference of exactly 3 goes forwards.
        const bool negative = (target - (facing % 6) + 6) % 6 > 3;
        // Each list leads from its facing to the next higher one. A backward turn takes the list
        // of the facing below and plays it from the end: from 1 that is list 0, read as n - 1 -
        // frame.
        const auto& turn = walk->turnFrames[negative ? (facing + 5) % 6 : facing];
        const int64_t n = int64_t(turn.size());
        if (n > 0)
        {
            // A turn of no duration shows its last frame.
            int64_t frame = moveable.stepTime > 0 ? int64_t(moveable.turnProgress) * n / moveable.stepTime : n - 1;
            // Progress equal to the step time would give n, one past the last frame.
            frame = std::clamp<int64_t>(frame, 0, n - 1);
            SetSprites(record, walk->bodySequence, walk->headSequence, FrameAt(turn, negative ? n - 1 - frame : frame));
        }
        else
            SetSprites(record, walk->bodySequence, walk->headSequence, FrameAt(walk->walkFrames[facing], 0));
        return;
    }
    if (action.running)
    {
        const SAnimAtomic* animation =
            CachedAnimation(record, action.tribe, action.job, action.atomicAction, action.count);
        if (!animation)
            return;
        // A composite animation has steps instead of a plain frame list, and it alone fills the
        // effect lists.
        if (animation->mode == 2)
        {
            ChooseCompositeFrame(moveable, record, *animation, action, dx, dy, effects);
            int hx = 0, hy = 0;
            // The steps count from the house origin while the creature is drawn from its entry
            // node; this adds the distance between the two.
            if (HouseEntryOffset(moveable, view, hx, hy, nullptr))
                dx += hx, dy += hy;
            return;
        }
        const auto& frames = AnimationFrames(*animation, facing);
        const int64_t n = int64_t(frames.size());
        if (n == 0)
            return;
        // Stays 0 for a mode other than 0 and 1, which shows the first frame.
        int64_t position = 0;
        // Mode 0 spreads the frames over the length once and holds the last: 8 frames, time 21 of
        // 40 give 168 / 40 = frame 4. Mode 1 loops with one frame per tick: time 21 gives 21 % 8 =
        // 5. Without a length, mode 0 shows the last frame.
        if (animation->mode == 0)
            position = action.length > 0 ? std::min(n - 1, int64_t(action.time) * n / action.length) : n - 1;
        else if (animation->mode == 1)
            position = int64_t(action.time % uint64_t(n));
        SetSprites(record, animation->bodySequence, animation->headSequence, FrameAt(frames, position));
        return;
    }
    const SWalkAtomic* walk = CachedWalk(record, action.tribe, action.job, action.good, moveable.speed);
    if (!walk)
        return;
    // Walk frames follow the common game tick and not a counter per creature, so creatures with
    // lists of equal length change frames together. The tick is taken as unsigned to keep the
    // remainder positive.
    const auto& frames = walk->walkFrames[facing];
    if (!frames.empty())
        SetSprites(record, walk->bodySequence, walk->headSequence,
                   frames[size_t(unsigned(GameTick()) % frames.size())]);
}

bool DrawCreatureSprite(const CMapMoveable& moveable, SCreatureDisplayHead& record, const SCreatureSprite& sprite,
                        CBitmap& target, int x, int y, const CMapView* view)
{
    // Prints from back to front: marker outline, rear effects, shadow, ring, body, head, front
    // effects. The order matters, because each layer covers what lies under it. Returns false when
    // neither body nor head has a sprite, and then nothing at all is printed, effects included.
    int dx = 0, dy = 0;
    SCreatureEffectList effects[2];
    ChooseCreatureFrame(moveable, record, sprite.action, sprite.inside, view, dx, dy, effects);
    // A forced sprite stays exactly where the caller asked and also goes without the house
    // effects.
    if (!sprite.forced)
        x += dx, y += dy;
    const CBobManager* body = record.bodyLibrary;
    const CBobManager* head = record.headLibrary;
    const bool hasBody = HasSprite(body, record.bodySprite);
    const bool hasHead = HasSprite(head, record.headSprite);
    if (!hasBody && !hasHead)
        return false;
    const int b = sprite.brightness;
    if (sprite.mark != 0)
    {
        const CColor outline = GetMarkerColor(sprite.mark, sprite.player);
        // Three silhouettes, each one row lower than the last, form the outline; the body and head
        // printed later at the middle position cover the inside.
        for (int row = -1; row <= 1; ++row)
        {
            if (hasBody)
                body->PrintBob_Silhouette(record.bodySprite, target, x, y + row, outline, 1);
            if (hasHead)
                head->PrintBob_Silhouette(record.headSprite, target, x, y + row, outline, 1);
        }
    }
    // Doubled because the effects are printed on the scale where 256 is plain, against 128 for the
    // creature.
    if (!sprite.forced)
        DrawEffects(effects[0], moveable, target, x, y, 2 * b, view);
    // The shadow library is numbered like the body library, so the body's sprite number serves for
    // both. The head throws no shadow of its own.
    if (hasBody && HasSprite(record.shadowLibrary, record.bodySprite))
        record.shadowLibrary->PrintBob_Shadow(record.bodySprite, target, x, y);
    if (sprite.hasRing)
    {
        // Each entry is an x and y shift and the last argument of the overlay: 40 for the four
        // copies six pixels away, 64 for the four diagonal ones at two pixels. Together they
        // surround the figure with a band in the player's colour.
        static const int kRing[8][3] = {{-6, 0, 40},  {6, 0, 40},  {0, -6, 40}, {0, 6, 40},
                                        {-2, -2, 64}, {-2, 2, 64}, {2, -2, 64}, {2, 2, 64}};
        for (const auto& r : kRing)
        {
            if (hasBody)
                body->PrintBob_ColorOverlay(record.bodySprite, target, x + r[0], y + r[1], sprite.ring, r[2]);
            if (hasHead)
                head->PrintBob_ColorOverlay(record.headSprite, target, x + r[0], y + r[1], sprite.ring, r[2]);
        }
    }
    CPalette* bodyPalette = OrBase(sprite.bodyPalette);
    CPalette* headPalette = OrBase(sprite.headPalette);
    if (hasBody)
    {
        // The bob type is asked before the translucency, so a body of this type is printed with
        // its own alpha even for a translucent creature. Heads have no such case.
        if (body->GetBobType(record.bodySprite) == Grundbau::GB_BOB_SECOND)
            body->PrintBob_AlphaBrightness(record.bodySprite, target, x, y, bodyPalette, b);
        else if (sprite.translucent)
            body->PrintBob_Translucent(record.bodySprite, target, 128, x, y, bodyPalette);
        else
            PrintLit(*body, record.bodySprite, target, x, y, bodyPalette, b);
    }
    if (hasHead)
    {
        if (sprite.translucent)
            head->PrintBob_Translucent(record.headSprite, target, 128, x, y, headPalette);
        else
            PrintLit(*head, record.headSprite, target, x, y, headPalette, b);
    }
    if (!sprite.forced)
        DrawEffects(effects[1], moveable, target, x, y, 2 * b, view);
    return true;
}

namespace
{
// What a vehicle's driver looks like in its place, or false when it drives no cart of its own.
bool CartDriver(const NJ7Logic::CVehicleCreature& vehicle, const NJ7Logic::CHumanCreature*& driver)
{
    if (vehicle.type != 1 && vehicle.type != 2)
        return false;
    // The seat number indexes the seats array, so it is tested first. The driver is then looked up
    // by index and serial together, and must be a cart driver who is really in the vehicle. The
    // output may be set even when the result is false; use it only after true.
    const int seat = vehicle.GetDriverSeat();
    if (!vehicle.hasDriver || seat < 0 || seat >= NJ7Logic::kVehicleSeats)
        return false;
    driver = NJ7Logic::FindHuman(vehicle.seats[seat].human, uint32_t(vehicle.seats[seat].serial));
    return driver && (driver->IsHandcartDriver() || driver->IsOxcartDriver()) && driver->inVehicle;
}

int VehicleFullHitPoints(int type)
{
    // The full mark for the health bar: a vehicle of type 5 with 1500 points is at 50 percent.
    switch (type)
    {
    case 3:
    case 4:
        return 5000;
    case 5:
        return 3000;
    default:
        return 1000;
    }
}

// Landscape numbers of the item effects, looked up by name once.
int ItemLandscape(int which)
{
    static const char* const kNames[6] = {"fx marker", "player01 work extern 01", "fx fire incense", "fx fire small",
                                          "fx star",   "fx fog waterfall"};
    static int s_numbers[6];
    static const CLandscapeGraphics* s_for = nullptr;
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    // The numbers are valid for one landscape table. When another instance is in place, all six
    // names are looked up again.
    if (s_for != landscapes)
    {
        s_for = landscapes;
        for (int i = 0; i < 6; ++i)
            s_numbers[i] = FindLandscapeIndex(kNames[i]);
    }
    return which >= 0 && which < 6 ? s_numbers[which] : -1;
}

const NJ7Logic::CMoveableItem* ItemOf(const CMapMoveable& moveable)
{
    const NJ7Logic::CMoveableItemList* items = NJ7Logic::CMoveableItemList::GetInstance();
    const int index = moveable.objectIndex;
    // The index must lie in the list and its slot must be in use before the record is fetched,
    // since a moveable's index alone proves neither.
    if (!items || index < 0 || index >= items->GetCapacity() || !items->IsInUse(index))
        return nullptr;
    return items->GetRecord(index);
}

bool DrawItem(const CMapMoveable& moveable, CBitmap& target, int x, int y, int brightness, int viewer)
{
    const NJ7Logic::CMoveableItem* item = ItemOf(moveable);
    if (!item)
        return false;
    // Landscapes are drawn with twice the creature brightness, so plain 128 becomes 256.
    const int b = 2 * brightness;
    switch (item->kindValue)
    {
    case 1:
    {
        const int player = item->GetCarrierPlayer();
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        // The marker of a carried item is visible only to the player who owns the carrier.
        if (player < 0 || player != viewer || !humans)
            return false;
        // The marker pulses or shines with its carrier, so that both look like one selected thing.
        int lit = b;
        if (CHumanGfxTable* table = CHumanGfxTable::GetInstance())
            if (const SHumanDisplayState* state = table->GetRecord(item->carrier))
                lit = 2 * SelectionBrightness(brightness, state->selected, state->highlighted);
        return DrawLandscapeByIndex(humans->GetPlayerLandscape(player, 9), 1, target, x, y, GameTick(), lit, player,
                                    false) > 0;
    }
    case 2:
        return DrawLandscapeByIndex(ItemLandscape(0), 1, target, x, y - 60, GameTick(), b, -1, false) > 0;
    case 3:
        return DrawLandscapeByIndex(ItemLandscape(1), 1, target, x, y, GameTick(), b, -1, false) > 0;
    case 4:
    {
        bool drawn = false;
        // Landscapes 2 to 5 are printed on top of each other. A name that was not found is
        // skipped, and the item counts as drawn as soon as one of them was.
        for (int k = 2; k < 6; ++k)
            if (ItemLandscape(k) >= 0)
                drawn |= DrawLandscapeByIndex(ItemLandscape(k), 1, target, x, y, GameTick(), b, -1, false) > 0;
        return drawn;
    }
    default:
        return false;
    }
}

// The sprite of a human (kind 1) with what its record and job say.
SCreatureSprite HumanSprite(const NJ7Logic::CHumanCreature& human, SHumanDisplayState& state, int brightness)
{
    // Besides building the sprite this fills the animation cache in the state and may recolour its
    // palettes, so the state is not constant. The sprite points to those palettes and must not
    // outlive the state.
    SCreatureSprite sprite;
    // The seventh value is the length, 0 at first; it is filled in below when an animation is
    // running.
    sprite.action = {
        human.tribe,         human.job, human.carriedGood,        human.animationRunning != 0, human.atomicAction,
        human.animationTime, 0,         int(human.animationCount)};
    if (const SAnimAtomic* animation =
            CachedAnimation(state.head, human.tribe, human.job, human.atomicAction, int(human.animationCount));
        animation && human.animationRunning)
    {
        // The logic keeps no length; the animation's frames count its ticks.
        const auto& frames = AnimationFrames(*animation, 2);
        // The count is taken from facing 2 when the record has no common list. It is the length
        // over which mode 0 spreads its frames.
        sprite.action.length = int(frames.size());
    }
    sprite.bodyPalette = &state.bodyPalette;
    sprite.headPalette = &state.headPalette;
    sprite.brightness = brightness;
    sprite.player = human.player;
    sprite.inside = human.IsInsideHouseOrVehicle() != 0;
    sprite.translucent = (human.behaviourFlags & kTranslucentFlag) != 0;
    // Heroes always qualify, others by the flag; job 47 of tribe 2 gets no ring in either case.
    if ((human.IsHero() || (human.behaviourFlags & kRingFlag)) && !(human.job == 47 && human.tribe == 2))
    {
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        sprite.hasRing = humans != nullptr;
        if (humans)
            sprite.ring = humans->GetPlayerColor(human.player);
    }
    // A cart driver walking beside its cart is drawn as a carrier with the cart's colours.
    if ((human.IsHandcartDriver() || human.IsOxcartDriver()) && !human.inVehicle)
    {
        // Changed after the animation lookup above, which still uses the driver's real job. From
        // here on the frames are searched for job 6.
        sprite.action.job = 6;
        if (const NJ7Logic::CVehicleCreature* cart = human.GetValidVehicle())
        {
            const CHumanGraphics* humans = CHumanGraphics::GetInstance();
            const char* name = cart->type == 1                        ? "good_handcart"
                               : (cart->type == 2 || cart->type == 6) ? "good_oxcart"
                                                                      : nullptr;
            // Cart types other than 1, 2 and 6 have no palette name and leave the colours as they
            // are. The new colours go into the state's own palettes, to which the sprite already
            // points.
            if (humans && name)
                humans->ApplyRandomPalette(humans->FindRandomPalette(name), &state.bodyPalette, &state.headPalette,
                                           true);
        }
    }
    return sprite;
}

// The vehicle's own sprite, or its cart driver's in its place.
bool VehicleSprite(const NJ7Logic::CVehicleCreature& vehicle, SSimpleDisplayState& own, bool ownRecord,
                   SCreatureDisplayHead*& record, SCreatureSprite& sprite)
{
    const NJ7Logic::CHumanCreature* driver = nullptr;
    CHumanGfxTable* humans = CHumanGfxTable::GetInstance();
    SHumanDisplayState* driverState = nullptr;
    // With ownRecord false, the driver's record and palettes are used so that cart and driver
    // appear as one sprite. CollectMoveableFrames passes true and gets the vehicle's own record.
    if (!ownRecord && CartDriver(vehicle, driver) && humans && (driverState = humans->GetRecord(driver->index)))
    {
        // The record is borrowed with job 25 in place of the driver's own, so the walk and
        // animation it had cached are dropped first.
        driverState->head.DropCachedRecords();
        record = &driverState->head;
        // The good slot tells the carts apart, 59 for type 1 and 60 for type 2. A running
        // animation picks atomic action 2 or 3 in the same way; at rest it is 1.
        sprite.action = {driver->tribe,
                         25,
                         vehicle.type == 1 ? 59 : 60,
                         vehicle.animationRunning != 0,
                         vehicle.animationRunning ? (vehicle.type == 1 ? 2 : 3) : 1,
                         vehicle.animationTime,
                         0,
                         vehicle.animationCount};
        sprite.bodyPalette = &driverState->bodyPalette;
        sprite.headPalette = &driverState->headPalette;
        sprite.player = driver->player;
        return true;
    }
    record = &own.head;
    // The player number is tested here because it is used to fetch the ship palette. A docked ship
    // is drawn with good 5 and atomic action 4.
    const bool docked = vehicle.IsDockedShip() && vehicle.player >= 0 && vehicle.player < 20;
    CPalette* palette = nullptr;
    if (docked)
        if (const CHumanGraphics* graphics = CHumanGraphics::GetInstance())
            palette = graphics->GetPlayerShipPalette(vehicle.player);
    // Applies to vehicles that are not docked and to docked ships whose player has no ship
    // palette.
    if (!palette)
        palette = PaletteByIndex(own.palette);
    sprite.action = {vehicle.tribe,
                     vehicle.crewJob,
                     docked ? 5 : 0,
                     vehicle.animationRunning != 0,
                     docked ? 4 : vehicle.atomicAction,
                     vehicle.animationTime,
                     0,
                     vehicle.animationCount};
    sprite.bodyPalette = sprite.headPalette = palette;
    sprite.player = vehicle.player;
    // The record is set on both paths, which is why callers use it without testing the result.
    return true;
}

void SetAnimationLength(SCreatureDisplayHead& record, SCreatureSprite& sprite)
{
    // Call this before the frame is chosen: vehicles and animals come with length 0, and a mode 0
    // animation without a length would stand on its last frame. A length already given is kept.
    if (!sprite.action.running || sprite.action.length > 0)
        return;
    if (const SAnimAtomic* animation = CachedAnimation(record, sprite.action.tribe, sprite.action.job,
                                                       sprite.action.atomicAction, sprite.action.count))
        sprite.action.length = int(AnimationFrames(*animation, 2).size());
}

void DrawHealthBar(int hitPoints, int maxHitPoints, int player, CBitmap& target, int x, int y, int brightness)
{
    const CBobLibraryRegistry* registry = CBobLibraryRegistry::GetInstance();
    if (const CBobManager* bubbles = registry ? registry->GetBubbleLibrary() : nullptr)
        PrintBubble(*bubbles, HealthBarSprite(hitPoints, maxHitPoints), PlayerHumanPalette(player), brightness, target,
                    x, y - kBubbleTop);
}
} // namespace

bool DrawMapMoveable(int index, CBitmap& target, int x, int y, const CMapView* view, bool forced, int viewer)
{
    CMapMoveable* moveable = NJ7Logic::FindMapMoveable(index);
    if (!moveable)
        return false;
    int dx = 0, dy = 0, shade = 128;
    // A forced call draws at exactly x, y with plain shade; it also shows creatures that are
    // inside something and leaves out bars and bubbles.
    if (!forced)
        InterpolateMoveable(*moveable, view, dx, dy, shade);
    x += dx, y += dy;
    // Halves the distance of the ground shade from 128, so creatures darken and brighten less than
    // the ground: 64 becomes 96 and 200 becomes 164.
    int b = view ? (shade - 128) / 2 + 128 : 128;
    switch (moveable->kind)
    {
    case NJ7Logic::MMK_Human:
    {
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(moveable->objectIndex);
        CHumanGfxTable* table = CHumanGfxTable::GetInstance();
        SHumanDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        // Whoever is inside a house or vehicle is not drawn from the map, unless the caller forces
        // it.
        if (!human || !state || (!forced && human->IsInsideHouseOrVehicle()))
            return false;
        b = SelectionBrightness(b, state->selected, state->highlighted);
        SCreatureSprite sprite = HumanSprite(*human, *state, b);
        sprite.forced = forced;
        sprite.mark = view ? view->GetHumanMark(moveable->objectIndex) : 0;
        // Chooses the frame and prints; the bars follow only if something was printed, so no
        // bubble floats over an empty spot.
        const bool drawn = DrawCreatureSprite(*moveable, state->head, sprite, target, x, y, view);
        if (drawn && !forced)
            DrawHumanBars(*human, *state, target, x, y, b, viewer);
        return drawn;
    }
    case NJ7Logic::MMK_Vehicle:
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(moveable->objectIndex);
        CVehicleGfxTable* table = CVehicleGfxTable::GetInstance();
        SSimpleDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        if (!vehicle || !state)
            return false;
        b = SelectionBrightness(b, state->selected, state->highlighted);
        SCreatureSprite sprite;
        SCreatureDisplayHead* record = nullptr;
        VehicleSprite(*vehicle, *state, false, record, sprite);
        // Must use the record that VehicleSprite chose, which may be the driver's, so that the
        // cache filled here is the one DrawCreatureSprite reads.
        SetAnimationLength(*record, sprite);
        sprite.brightness = b;
        sprite.forced = forced;
        sprite.mark = view ? view->GetVehicleMark(moveable->objectIndex) : 0;
        const bool drawn = DrawCreatureSprite(*moveable, *record, sprite, target, x, y, view);
        // Vehicles of type 3 and 4 have no bar, nor do those without a player in 0..19, whose
        // number is needed for the bar's palette.
        if (drawn && !forced && vehicle->player >= 0 && vehicle->player < 20 && vehicle->type != 3 &&
            vehicle->type != 4)
            DrawHealthBar(vehicle->hitPoints, VehicleFullHitPoints(vehicle->type), vehicle->player, target, x, y, b);
        return drawn;
    }
    case NJ7Logic::MMK_Animal:
    {
        const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(moveable->objectIndex);
        CAnimalGfxTable* table = CAnimalGfxTable::GetInstance();
        SSimpleDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        if (!animal || !state || (!forced && animal->extraFlag))
            return false;
        SCreatureSprite sprite;
        sprite.action = {animal->animalType,   animal->job,           0, animal->animationRunning != 0,
                         animal->atomicAction, animal->animationTime, 0, animal->animationCount};
        // Animals use their type in the place of the tribe, and no carried good, to find their
        // records.
        SetAnimationLength(state->head, sprite);
        sprite.bodyPalette = sprite.headPalette = PaletteByIndex(state->palette);
        sprite.brightness = SelectionBrightness(b, state->selected, state->highlighted);
        sprite.player = animal->player;
        sprite.forced = forced;
        sprite.mark = view ? view->GetAnimalMark(moveable->objectIndex) : 0;
        const bool drawn = DrawCreatureSprite(*moveable, state->head, sprite, target, x, y, view);
        // Animals that belong to nature show no health bar.
        if (drawn && !forced && animal->player != NJ7Logic::kNature)
            DrawHealthBar(animal->hitPoints, animal->GetMaxHitPoints(), animal->player, target, x, y,
                          sprite.brightness);
        // The main view counts the grown animals of each type it shows.
        if (!forced && view && view->IsMainView() && animal->job == NJ7Logic::kGrownAnimalJob)
            if (CFrameObjectCounters* counters = CFrameObjectCounters::GetInstance())
                counters->CountAnimal(animal->animalType - NJ7Logic::kAnimalTribeFirst);
        return drawn;
    }
    case NJ7Logic::MMK_Item:
        return DrawItem(*moveable, target, x, y, b, viewer);
    default:
        return false;
    }
}

void CollectMoveableFrames(int index, const CMapView* view, SBobFrameList& frames, int viewer)
{
    // Cleared before any return, so an empty list reliably means that there is nothing to sort by.
    frames.Clear();
    const CMapMoveable* moveable = NJ7Logic::FindMapMoveable(index);
    if (!moveable)
        return;
    int ix = 0, iy = 0, shade = 128;
    // Only the offset is used; the shade plays no part in the position.
    InterpolateMoveable(*moveable, view, ix, iy, shade);
    SCreatureDisplayHead* record = nullptr;
    SCreatureAction action;
    bool inside = false;
    switch (moveable->kind)
    {
    case NJ7Logic::MMK_Human:
    {
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(moveable->objectIndex);
        CHumanGfxTable* table = CHumanGfxTable::GetInstance();
        SHumanDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        if (!human || !state)
            return;
        // Brightness does not touch the action, so the plain 128 will do.
        action = HumanSprite(*human, *state, 128).action;
        inside = human->IsInsideHouseOrVehicle();
        record = &state->head;
        break;
    }
    case NJ7Logic::MMK_Vehicle:
    {
        const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(moveable->objectIndex);
        CVehicleGfxTable* table = CVehicleGfxTable::GetInstance();
        SSimpleDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        if (!vehicle || !state)
            return;
        SCreatureSprite sprite;
        // Asks for the vehicle's own record, even when a driver is drawn in its place.
        VehicleSprite(*vehicle, *state, true, record, sprite);
        SetAnimationLength(*record, sprite);
        action = sprite.action;
        break;
    }
    case NJ7Logic::MMK_Animal:
    {
        const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(moveable->objectIndex);
        CAnimalGfxTable* table = CAnimalGfxTable::GetInstance();
        SSimpleDisplayState* state = table ? table->GetRecord(moveable->objectIndex) : nullptr;
        if (!animal || !state)
            return;
        SCreatureSprite sprite;
        sprite.action = {animal->animalType,   animal->job,           0, animal->animationRunning != 0,
                         animal->atomicAction, animal->animationTime, 0, animal->animationCount};
        SetAnimationLength(state->head, sprite);
        action = sprite.action;
        record = &state->head;
        break;
    }
    case NJ7Logic::MMK_Item:
    {
        const NJ7Logic::CMoveableItem* item = ItemOf(*moveable);
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
        // Among the items only kind 1 yields frames here; the others leave the list empty and
        // DrawNodeMoveables draws them ahead of the sorted ones.
        if (!item || item->kindValue != 1 || !humans || !landscapes || item->GetCarrierPlayer() != viewer)
            return;
        const SGfxLandscape* landscape = landscapes->GetLandscape(humans->GetPlayerLandscape(viewer, 9));
        if (landscape)
            CollectLandscapeFrame(*landscape, 1, GameTick(), frames);
        // The landscape frames come without the carrier's step, so its offset is added to each.
        for (int i = 0; i < frames.count; ++i)
            frames.frames[i].x += ix, frames.frames[i].y += iy;
        return;
    }
    default:
        return;
    }
    int dx = 0, dy = 0;
    // With a null effect list the composite steps still choose sprites and offsets but collect no
    // effects.
    ChooseCreatureFrame(*moveable, *record, action, inside, view, dx, dy, nullptr);
    auto add = [&](CBobManager* library, int bob)
    {
        if (HasSprite(library, bob) && frames.count < SBobFrameList::kCapacity)
            frames.frames[frames.count++] = {library, bob, dx + ix, dy + iy};
    };
    // The body goes in first because DrawNodeMoveables sorts by the first frame; the head takes
    // that place only when there is no body sprite.
    add(record->bodyLibrary, record->bodySprite);
    add(record->headLibrary, record->headSprite);
}

} // namespace NJ7Engine

namespace NJ7Engine
{

void DrawNodeMoveables(CMapView& view, const CMapPos& node, CBitmap& target, int x, int y)
{
    constexpr int kSortedMax = 20;
    const int viewer = view.GetWatchedPlayer();
    int indices[kSortedMax + 1];
    int count = 0;
    CHumanSounds* sounds = CHumanSounds::GetInstance();
    NJ7Logic::CMapMoveableIterator it;
    // The first pass stores the indices and also reports each human standing outside to the
    // sounds, so every human on the node is counted once, however it is drawn afterwards.
    for (int m = it.StartNode(node); m >= 0; m = it.Next())
    {
        const CMapMoveable* moveable = NJ7Logic::FindMapMoveable(m);
        if (sounds && moveable && moveable->kind == NJ7Logic::MMK_Human)
            if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(moveable->objectIndex);
                human && !human->IsInsideHouseOrVehicle())
                sounds->CountHuman(*human);
        if (count <= kSortedMax)
            indices[count] = m;
        // Counts on after the array is full, so the test below can tell that the node holds too
        // many.
        ++count;
    }
    // One moveable needs no order, and beyond 20 the array has no room for them; both cases are
    // drawn in the order of the node's chain.
    if (count < 2 || count > kSortedMax)
    {
        for (int m = it.StartNode(node); m >= 0; m = it.Next())
            DrawMapMoveable(m, target, x, y, &view, false, viewer);
        return;
    }
    // Insertion by the key of the first frame: a new entry goes before the first greater key.
    struct SEntry
    {
        int moveable;
        int64_t key;
    };
    SEntry sorted[kSortedMax];
    int n = 0;
    SBobFrameList frames;
    for (int k = 0; k < count; ++k)
    {
        CollectMoveableFrames(indices[k], &view, frames, viewer);
        // Without a frame there is no key. These are drawn at once and so lie beneath the sorted
        // ones.
        if (frames.count == 0)
        {
            DrawMapMoveable(indices[k], target, x, y, &view, false, viewer);
            continue;
        }
        // The row decides and x settles ties: y 9, x 300 gives 360300 and comes before y 10, x 5
        // with 400005. What stands lower on the screen is thus drawn later and covers what is
        // behind it.
        const int64_t key = int64_t(frames.frames[0].y) * 40000 + frames.frames[0].x;
        int at = 0;
        // Passing equal keys keeps moveables at the same spot in chain order, so they do not swap
        // places from one frame to the next while the chain is unchanged.
        while (at < n && sorted[at].key <= key)
            ++at;
        // Moves the greater entries up from the back, so that none is overwritten before it is
        // copied.
        for (int j = n; j > at; --j)
            sorted[j] = sorted[j - 1];
        sorted[at] = {indices[k], key};
        ++n;
    }
    for (int k = 0; k < n; ++k)
        DrawMapMoveable(sorted[k].moveable, target, x, y, &view, false, viewer);
}

} // namespace NJ7Engine
