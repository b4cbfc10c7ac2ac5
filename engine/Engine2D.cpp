/*
 * Builds and tears down the managers of the 2D engine and turns logic events into display,
 * particle and sound calls. The constructor registers the engine with the logic, creates the
 * managers and subscribes five static callbacks; the destructor unwinds this. The callbacks use no
 * engine object and look their targets up through GetInstance when an event arrives. Object events
 * replace or fill the display tables, map changes gather in g_BatchDirtyRect between a begin and
 * an end event, and effects go to particles, sounds or the human table. The arguments a, b and c
 * change meaning from event to event.
 */
#include "engine/Engine2D.h"

#include "base/core/Error.h"
#include "engine/EngineRegistration.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/DetailMode.h"
#include "engine/core/MissionDisplay.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/display/DisplayGrid.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/display/ViewList.h"
#include "engine/graphics/AnimationGraphics.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/graphics/TribeLinkData.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/EngineRenderSources.h"
#include "engine/sound/AmbientSoundMap.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/MusicController.h"
#include "engine/sound/PositionalSound.h"
#include "engine/sound/SoundFXData.h"
#include "engine/weather/WeatherMap.h"
#include "logic/Game.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/StreamEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapArea.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/EngineSaveGroup.h"

#include <iterator>
#include <new>

namespace NJ7Engine
{

// Shared by all three batch events. All zeros is not the empty state: that is min 32000 with max
// 0, which LE_MapChangeBegin sets through ClearDirtyRect.
SBatchDirtyRect g_BatchDirtyRect = {0, 0, 0, 0};
CEngine2D* CEngine2D::s_pInstance = nullptr;

namespace
{
// Both hooks stay null unless an editor registers them, and the engine then runs without editor
// managers.
SEditorManagerHooks g_editorHooks;
// Houses of this main type stand on no ground overlay.
constexpr int kNoGroundHouseType = 6;

// The new object's pointer is not kept, so T must make itself known through its own GetInstance,
// where DestroyManager looks for it. If the allocation fails, nothing is traced and the
// constructor carries on without that manager.
template <class T>
void CreateManager(const char* name)
{
    if (new (std::nothrow) T())
        NJ7Logic::TraceManager(name, true);
}

// Goes by what GetInstance returns, so a manager that was never created is passed over without a
// trace line.
template <class T>
void DestroyManager(const char* name)
{
    if (T* manager = T::GetInstance())
    {
        delete manager;
        NJ7Logic::TraceManager(name, false);
    }
}

void CreateEditorManagers()
{
    if (g_editorHooks.create)
        g_editorHooks.create();
}

void DestroyEditorManagers()
{
    // The hook is read at this moment, not remembered from creation: replacing the hooks while the
    // engine lives changes what is called here.
    if (g_editorHooks.destroy)
        g_editorHooks.destroy();
}

using NJ7Logic::TLogicEventCallback;

// One row of the table that Subscribe and Unsubscribe both walk, so a new event needs only a row
// here and a case in its callback.
struct SSubscription
{
    int event;
    TLogicEventCallback callback;
    // Handed over on subscribing only; Unsubscribe names a subscription by event, callback and
    // user value.
    int priority;
};

// In the order they are made; every one with user value 0.
const SSubscription kSubscriptions[] = {
    {NJ7Logic::LE_LogicMap, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_HumanPool, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_Human, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_AnimalPool, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_Animal, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_VehiclePool, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_Vehicle, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_HousePool, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_House, &CEngine2D::OnObjectEvent, 10},
    {NJ7Logic::LE_HumanDisplayFlags, &CEngine2D::OnDisplayFlagsEvent, 10},
    {NJ7Logic::LE_AnimalDisplayFlags, &CEngine2D::OnDisplayFlagsEvent, 10},
    {NJ7Logic::LE_VehicleDisplayFlags, &CEngine2D::OnDisplayFlagsEvent, 10},
    {NJ7Logic::LE_HouseDisplayFlags, &CEngine2D::OnDisplayFlagsEvent, 10},
    {NJ7Logic::LE_MapDataWritten, &CEngine2D::OnDataEvent, 10},
    {NJ7Logic::LE_MapDataRead, &CEngine2D::OnDataEvent, 10},
    {NJ7Logic::LE_SaveGameWritten, &CEngine2D::OnDataEvent, 10},
    {NJ7Logic::LE_SaveGameRead, &CEngine2D::OnDataEvent, 10},
    {NJ7Logic::LE_GameReady, &CEngine2D::OnDataEvent, 10},
    {NJ7Logic::LE_MapChangeBegin, &CEngine2D::OnMapChangeEvent, 2},
    {NJ7Logic::LE_MapChangeEnd, &CEngine2D::OnMapChangeEvent, 2},
    {NJ7Logic::LE_MapChanged, &CEngine2D::OnMapChangeEvent, 2},
    {NJ7Logic::LE_ExploredChanged, &CEngine2D::OnMapChangeEvent, 2},
    {NJ7Logic::LE_PositionEffect, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HouseEffect, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HumanGoodChanged, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HumanPalette, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HumanJobChanged, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HumanArmorChanged, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_ParticleSpawn, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HumanEvent, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_ParticleEffect, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_HouseDemolished, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_PlayerMessage, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_NodeEffect, &CEngine2D::OnEffectEvent, 10},
    {NJ7Logic::LE_LineEffect, &CEngine2D::OnEffectEvent, 10},
};

// The changes that reach the cached background, and roads, whose variants the display grid
// keeps; the engine passes every other change over.
constexpr NJ7Logic::TMapChangeKinds kDisplayChangeKinds =
    NJ7Logic::MapChangeKinds({NJ7Logic::MC_Road, NJ7Logic::MC_Height, NJ7Logic::MC_DisplayPattern,
                              NJ7Logic::MC_DisplayTransition, NJ7Logic::MC_VertexColor, NJ7Logic::MC_DisplayLandscape});

// The declared kinds are the same constant that OnMapChangeEvent tests again for itself, so the
// two cannot drift apart.
void Subscribe()
{
    NJ7Logic::DeclareMapChangeKinds(&CEngine2D::OnMapChangeEvent, kDisplayChangeKinds);
    for (const SSubscription& s : kSubscriptions)
        NJ7Logic::SubscribeLogicEvent(s.event, s.callback, 0, s.priority);
}

// The user value must be the same 0 that Subscribe passed, since it is part of what names the
// subscription.
void Unsubscribe()
{
    for (const SSubscription& s : kSubscriptions)
        NJ7Logic::UnsubscribeLogicEvent(s.event, s.callback, 0);
}

// Leaves the rectangle inside out, so that the first node replaces both minima. After a node (50,
// 70) it reads 50, 70, 50, 70. The maxima can start at 0 because a node at 0 needs no higher
// value.
void ClearDirtyRect()
{
    g_BatchDirtyRect.minX = g_BatchDirtyRect.minY = CEngine2D::kNoChange;
    g_BatchDirtyRect.maxX = g_BatchDirtyRect.maxY = 0;
}

// Follows a pool's life: a capacity of 0 only drops the table, any other value starts a fresh one.
// The old table goes first because both are reached through the same GetInstance; deleting null
// does nothing when there was none.
template <class TTable>
void ReplaceTable(int capacity)
{
    delete TTable::GetInstance();
    if (capacity != 0)
        (void)new (std::nothrow) TTable(capacity);
}

// Callers may pass a corner beyond the map edge, such as x = 5 - 20 = -15 for a house near the
// border, which is why the rectangle goes through SetClipped. Player is -1 for ground changes and
// the event's own player for exploration. Without a view list there is nothing to redraw.
void MarkDirty(int x, int y, int w, int h, int player)
{
    CViewList* views = CViewList::GetInstance();
    if (!views)
        return;
    NJ7Logic::CMapRect rect;
    rect.SetClipped(x, y, w, h);
    views->MarkRectDirty(rect, player);
}
// The house of a record event or effect, as long as its record is readable (the list announces
// a removal before it frees the record); null for a house whose ground shows no overlay.
const NJ7Logic::CHouse* HouseWithGround(int index)
{
    NJ7Logic::CHouseList* list = NJ7Logic::CHouseList::GetInstance();
    // The index comes straight from an event argument, so it is checked against the capacity
    // before the record is read.
    if (!list || index < 0 || index >= list->GetCapacity())
        return nullptr;
    const NJ7Logic::CHouse* house = list->GetRecord(index);
    return house->GetMainType() == kNoGroundHouseType ? nullptr : house;
}

// Sets or clears the house-ground variant of every footprint node of the house inside the grid,
// and with clearNeighbours also of the six nodes around each; then redraws the house's ground.
void SetHouseGround(int index, bool on, bool clearNeighbours)
{
    // LE_House calls this with the house's new state and leaves the neighbours alone;
    // LE_HouseDemolished switches the ground off and clears the neighbours too. Do not combine on
    // with clearNeighbours: clearing around one footprint node would wipe the variant just set on
    // the footprint node beside it.
    CEngineMap* grid = CEngineMap::GetInstance();
    const NJ7Logic::CHouse* house = HouseWithGround(index);
    const NJ7Logic::CMapArea* footprint = house ? house->GetFootprintArea() : nullptr;
    if (!grid || !footprint)
        return;
    // The overlay masks of the cells around the footprint are made once, not once per node.
    grid->BeginOverlayDeferral();
    footprint->ForEachNode(house->position,
                           [&](const NJ7Logic::CMapPos& node)
                           {
                               // Both exits return true, so a footprint node beyond the map edge
                               // is skipped without ending the walk over the others.
                               if (!node.IsInNodeGrid())
                                   return true;
                               grid->SetHouseGroundVariant(node, on);
                               if (clearNeighbours)
                               {
                                   // One step away from the node, then one step in each of the six
                                   // directions, walks the ring around it and closes where it
                                   // began. The loop steps before it sets, so the starting
                                   // neighbour is handled last and none is handled twice.
                                   NJ7Logic::CMapPos around = node;
                                   around.Step(NJ7Logic::MD_UpLeft);
                                   for (int direction = 0; direction < 6; ++direction)
                                   {
                                       around.Step(direction);
                                       if (around.IsInNodeGrid())
                                           grid->SetHouseGroundVariant(around, false);
                                   }
                               }
                               return true;
                           });
    // Must pair with BeginOverlayDeferral, and comes before the redraw so that the views are
    // marked once the masks are due.
    grid->EndOverlayDeferral();
    // A fixed block around the house instead of its true footprint: a house at (100, 60) marks 40
    // by 40 nodes from (80, 40).
    MarkDirty(house->position.x - 20, house->position.y - 20, 40, 40, -1);
}
} // namespace

// Copies the whole struct, so the caller's own need not outlive the call. Passing a default one
// removes the hooks.
void SetEditorManagerHooks(const SEditorManagerHooks& hooks) { g_editorHooks = hooks; }
const SEditorManagerHooks& GetEditorManagerHooks() { return g_editorHooks; }

void ApplyDisplayFlagWord(int word, uint8_t* first, uint8_t* second, uint8_t* third)
{
    // The mask bits are 2, 8 and 32, the value bits 1, 4 and 16. Word 11 (8 + 2 + 1) sets the
    // first flag to 1, since mask 2 and value 1 are there; sets the second to 0, since mask 8 is
    // there without value 4; and leaves the third as it was, since mask 32 is not.
    uint8_t* flags[3] = {first, second, third};
    for (int k = 0; k < 3; ++k)
        if (flags[k] && (word & (2 << (2 * k))))
            *flags[k] = uint8_t((word >> (2 * k)) & 1);
}

namespace
{
// The chimney smoke of a house's effect slot 3: one emitter per overlay of that slot for the
// house's size, keyed by the house serial; off removes them.
void SwitchHouseEmitters(int index, bool on)
{
    CParticleSystem* particles = CParticleSystem::GetInstance();
    NJ7Logic::CHouseList* list = NJ7Logic::CHouseList::GetInstance();
    if (!particles || !list || index < 0 || index >= list->GetCapacity())
        return;
    const NJ7Logic::CHouse* house = list->GetRecord(index);
    const CHouseGraphics* graphics = CHouseGraphics::GetInstance();
    const SGfxHouse* record = graphics ? graphics->GetHouse(house->graphicsIndex) : nullptr;
    // Stays false when switching off, when the house has no graphics record, when no overlay fits,
    // or when AddEmitter reports false for each one. All these cases end in RemoveEmitters below.
    bool added = false;
    if (on && record)
    {
        NJ7Logic::CMapPos node = house->position;
        // The emitters hang on the node one step down-left of the house, not on the house's own
        // node, so the pixel offsets below count from there.
        node.Step(NJ7Logic::MD_DownLeft);
        // The overlay's y is turned over while its x is only shifted: a spot at (10, 4) becomes
        // offset 27, 15. Spots of other sizes belong to other building stages of the record and
        // are passed over.
        for (const SHouseOverlay& spot : record->overlays)
            if (spot.effectSlot == 3 && spot.size == house->size)
                added |= particles->AddEmitter(0, node.x, node.y, spot.x + 17, 19 - spot.y, 5, house->serial);
    }
    // Enabling and removing go by serial, so one call covers every emitter the loop added for this
    // house.
    if (added)
        particles->EnableEmitters(house->serial);
    else
        particles->RemoveEmitters(house->serial);
}
// Smoke at a node (36: node, height, lifetime), an effect at a node (37: effect, node, owner)
// and an effect turned toward a second node (38: effect, node, second node).
void SpawnEventParticles(int event, int a, int b, int c)
{
    CParticleSystem* particles = CParticleSystem::GetInstance();
    if (!particles)
        return;
    NJ7Logic::CMapPos node, other;
    // The packed node is in a for this event but in b for the other two, so this case must be
    // settled before b is unpacked as a node.
    if (event == NJ7Logic::LE_ParticleEffect)
    {
        node.SetPacked(a);
        particles->SpawnSmoke(node, b, c);
        return;
    }
    node.SetPacked(b);
    if (event == NJ7Logic::LE_NodeEffect)
    {
        particles->SpawnEffectAt(a, node, c);
        return;
    }
    // Here c is a packed node; for LE_NodeEffect the same argument is the owner, which is why that
    // case has already returned.
    other.SetPacked(c);
    particles->SpawnEffectToward(a, node, other, 0);
}

// Event 35: the missile of a ranged attack flies from the shooter to its target.
void SpawnEventMissile()
{
    // A missile has more values than the three event arguments can carry, so they come from a
    // record fetched on the side. A null record means there is nothing to launch.
    const NJ7Logic::SMissileRecord* missile = NJ7Logic::GetEventMissile();
    CParticleSystem* particles = CParticleSystem::GetInstance();
    if (!missile || !particles)
        return;
    particles->SpawnMissile(missile->from, missile->fromHeight, missile->to, missile->fromOffsetX, missile->fromOffsetY,
                            missile->toOffsetX, missile->toOffsetY, missile->munition, missile->ticks);
}

// Event 39: the effect of a human event turns from the human's node toward the second node; the
// human, when it is still the one named, gives its generic sound.
void ShowHumanEvent()
{
    constexpr int kHumanEventEffect = 1;
    const NJ7Logic::SHumanEventRecord* record = NJ7Logic::GetEventHumanRecord();
    if (!record)
        return;
    if (CParticleSystem* particles = CParticleSystem::GetInstance())
        particles->SpawnEffectToward(kHumanEventEffect, record->node, record->secondNode, record->value);
    // Searched by index and serial together. The effect above needs only the nodes in the record,
    // so it appears even when the human is no longer found; the sound does not.
    const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(record->human, record->serial);
    if (CHumanSounds* sounds = CHumanSounds::GetInstance(); sounds && human)
        sounds->PlayGenericSound(*human);
}
} // namespace

// The registrations come first, then the data managers, the subscription, and last the managers
// that views, particles and sound need while running. The 21 StepLoadingProgress calls match
// kProgressSteps, so adding or dropping one means changing that constant too. The detail mode, the
// editor managers and the weather map take no step of their own.
CEngine2D::CEngine2D()
{
    s_pInstance = this;
    g_BatchDirtyRect.minX = g_BatchDirtyRect.minY = g_BatchDirtyRect.maxX = g_BatchDirtyRect.maxY = 0;
    // The engine writes and reads its save-game group itself: the logic's stand-in goes.
    delete NJ7Logic::CEngineSaveGroup::GetInstance();
    // Every logic map from now on gets the engine's display grid.
    CEngineMap::Register();
    // Views draw from this engine's grid and graphics, and follow the grid's changes.
    UseEngineRenderSources();
    // The logic's house graphics and landscape-name lookups are answered by this engine.
    RegisterEngineServices();
    // Mission results change weather, vertex colours and landscapes through the engine.
    RegisterMissionDisplay();

    CreateManager<CBobLibraryRegistry>("CBobLibraryRegistry");
    Grundbau::StepLoadingProgress();
    // The texture list comes before the pattern and transition managers, which load into it.
    CreateManager<CPatternTextureList>("CPatternTextureList");
    Grundbau::StepLoadingProgress();
    CreateManager<CPaletteGraphics>("CPaletteGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CLandscapeGraphics>("CLandscapeGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CHouseGraphics>("CHouseGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CPatternGraphics>("CPatternGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CSoundFXData>("CSoundFXData");
    Grundbau::StepLoadingProgress();
    CreateManager<CPatternTransitions>("CPatternTransitions");
    Grundbau::StepLoadingProgress();
    CreateManager<CParticleTypes>("CParticleTypes");
    Grundbau::StepLoadingProgress();
    CreateManager<CAnimationGraphics>("CAnimationGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CHumanGraphics>("CHumanGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CGoodGraphics>("CGoodGraphics");
    Grundbau::StepLoadingProgress();
    CreateManager<CAnimalSounds>("CAnimalSounds");
    Grundbau::StepLoadingProgress();
    CreateManager<CTribeLinkData>("CTribeLinkData");
    Grundbau::StepLoadingProgress();
    CreateManager<CParticleEffects>("CParticleEffects");
    Grundbau::StepLoadingProgress();
    CreateManager<CGraphicsDetailMode>("CGraphicsDetailMode");
    CreateEditorManagers();
    // Events can arrive from here on, before the view list and particle system exist. The
    // callbacks test those lookups for null and simply do less until then.
    Subscribe();
    CreateManager<CViewList>("CViewList");
    Grundbau::StepLoadingProgress();
    CreateManager<CParticleSystem>("CParticleSystem");
    Grundbau::StepLoadingProgress();
    CreateManager<CAmbientSoundMap>("CAmbientSoundMap");
    Grundbau::StepLoadingProgress();
    CreateManager<CFrameObjectCounters>("CFrameObjectCounters");
    Grundbau::StepLoadingProgress();
    CreateManager<CMusicController>("CMusicController");
    Grundbau::StepLoadingProgress();
    CreateManager<CHumanSounds>("CHumanSounds");
    Grundbau::StepLoadingProgress();
    CreateManager<CWeatherMap>("CWeatherMap");
}

// Managers go in the reverse of the order the constructor made them, so one that relies on an
// earlier one still finds it. A manager added to the constructor needs its line at the mirrored
// place here.
CEngine2D::~CEngine2D()
{
    DestroyManager<CWeatherMap>("CWeatherMap");
    DestroyManager<CHumanSounds>("CHumanSounds");
    DestroyManager<CMusicController>("CMusicController");
    DestroyManager<CFrameObjectCounters>("CFrameObjectCounters");
    DestroyManager<CAmbientSoundMap>("CAmbientSoundMap");
    DestroyManager<CParticleSystem>("CParticleSystem");
    DestroyManager<CViewList>("CViewList");
    // Comes before the display tables are deleted, as a later pool event would otherwise make a
    // new table that nobody here deletes.
    Unsubscribe();
    // The display tables of a game that outlives the engine go with it.
    delete CHumanGfxTable::GetInstance();
    // These tables were made by pool events and not by CreateManager, so they are deleted directly
    // and without a trace. Any that was never made is null, which delete ignores.
    delete CAnimalGfxTable::GetInstance();
    delete CVehicleGfxTable::GetInstance();
    delete CHouseGfxTable::GetInstance();
    DestroyEditorManagers();
    DestroyManager<CGraphicsDetailMode>("CGraphicsDetailMode");
    DestroyManager<CParticleEffects>("CParticleEffects");
    DestroyManager<CTribeLinkData>("CTribeLinkData");
    DestroyManager<CAnimalSounds>("CAnimalSounds");
    DestroyManager<CGoodGraphics>("CGoodGraphics");
    DestroyManager<CHumanGraphics>("CHumanGraphics");
    DestroyManager<CAnimationGraphics>("CAnimationGraphics");
    DestroyManager<CParticleTypes>("CParticleTypes");
    DestroyManager<CPatternTransitions>("CPatternTransitions");
    DestroyManager<CSoundFXData>("CSoundFXData");
    DestroyManager<CPatternGraphics>("CPatternGraphics");
    DestroyManager<CHouseGraphics>("CHouseGraphics");
    DestroyManager<CLandscapeGraphics>("CLandscapeGraphics");
    DestroyManager<CPaletteGraphics>("CPaletteGraphics");
    DestroyManager<CPatternTextureList>("CPatternTextureList");
    DestroyManager<CBobLibraryRegistry>("CBobLibraryRegistry");
    UnregisterMissionDisplay();
    UnregisterEngineServices();
    // A map made after the engine has gone gets the logic's minimal display grid again.
    CEngineMap::Unregister();
    // A logic root that outlives the engine keeps a save-game group: its stand-in comes back.
    if (NJ7Logic::CGame::GetInstance() && !NJ7Logic::CEngineSaveGroup::GetInstance())
        (void)NJ7Logic::CEngineSaveGroup::Create();
    // Clears the pointer only if it still names this object, so an engine built later is not
    // forgotten.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// For the map, a is nonzero when it was made and 0 when it goes. For pools, a is the capacity. For
// single objects, a is the index and b tells whether the object now exists.
bool CEngine2D::OnObjectEvent(int event, int, int a, int b, int c)
{
    (void)b;
    (void)c;
    switch (event)
    {
    case NJ7Logic::LE_LogicMap:
        // The display grid is made and deleted with the logic map, through the factory the root
        // registered: the views leave the grid that goes at once.
        FollowEngineMap(a != 0 ? CEngineMap::GetInstance() : nullptr);
        if (CViewList* views = CViewList::GetInstance())
            views->ResetViews();
        // The counters start again only with a new map; when one goes they keep their values.
        if (a != 0)
        {
            if (CHumanSounds* sounds = CHumanSounds::GetInstance())
                sounds->SetFirstCounter(0);
            if (CFrameObjectCounters* counters = CFrameObjectCounters::GetInstance())
                (*counters)[0] = 0;
        }
        break;
    case NJ7Logic::LE_HumanPool:
        ReplaceTable<CHumanGfxTable>(a);
        break;
    case NJ7Logic::LE_AnimalPool:
        ReplaceTable<CAnimalGfxTable>(a);
        break;
    case NJ7Logic::LE_VehiclePool:
        ReplaceTable<CVehicleGfxTable>(a);
        break;
    case NJ7Logic::LE_HousePool:
        ReplaceTable<CHouseGfxTable>(a);
        break;
    // Runs for a new house and for one that goes, unlike the three cases below, which act only
    // when b is nonzero and leave the record of a removed object untouched.
    case NJ7Logic::LE_House:
        if (CHouseGfxTable* table = CHouseGfxTable::GetInstance())
            table->ClearRecord(a, b != 0);
        SetHouseGround(a, b != 0, false);
        break;
    case NJ7Logic::LE_Human:
        if (CHumanGfxTable* table = CHumanGfxTable::GetInstance(); table && b != 0)
            table->InitRecord(a, c != 0);
        break;
    case NJ7Logic::LE_Animal:
        if (CAnimalGfxTable* table = CAnimalGfxTable::GetInstance(); table && b != 0)
            table->InitRecord(a);
        break;
    case NJ7Logic::LE_Vehicle:
        if (CVehicleGfxTable* table = CVehicleGfxTable::GetInstance(); table && b != 0)
            table->InitRecord(a);
        break;
    default:
        break;
    }
    return true;
}

// Here a is the object's index and b its flag word. The three cases return on their own; what
// falls out of the switch is treated as a house event.
bool CEngine2D::OnDisplayFlagsEvent(int event, int, int a, int b, int)
{
    switch (event)
    {
    case NJ7Logic::LE_HumanDisplayFlags:
        if (CHumanGfxTable* humans = CHumanGfxTable::GetInstance())
            humans->SetHumanDisplayFlags(a, b);
        return true;
    case NJ7Logic::LE_AnimalDisplayFlags:
        if (CAnimalGfxTable* animals = CAnimalGfxTable::GetInstance())
            animals->SetDisplayFlags(a, b);
        return true;
    case NJ7Logic::LE_VehicleDisplayFlags:
        if (CVehicleGfxTable* vehicles = CVehicleGfxTable::GetInstance())
            vehicles->SetDisplayFlags(a, b);
        return true;
    default:
        break;
    }
    CHouseGfxTable* table = CHouseGfxTable::GetInstance();
    SHouseDisplayState* record = table ? table->GetRecord(a) : nullptr;
    // Houses use only the first flag pair of the word: 3 selects the house, 2 deselects it, and 1
    // changes nothing because its mask bit is not set.
    if (record && (b & 2))
        record->selected = uint8_t(b & 1);
    return true;
}

bool CEngine2D::OnDataEvent(int event, int, int, int, int)
{
    // The event arguments carry nothing here; the stream is fetched on the side and may be null,
    // in which case saving and loading are skipped.
    NJ7Logic::CChunkStream* stream = NJ7Logic::GetEventStream();
    switch (event)
    {
    case NJ7Logic::LE_SaveGameWritten:
        if (stream)
            SaveEngineGroup(*stream);
        break;
    case NJ7Logic::LE_SaveGameRead:
        if (stream)
            LoadEngineGroup(*stream);
        break;
    // The grid is put in order before the marks are reset, so the views start from its final
    // state.
    case NJ7Logic::LE_GameReady:
        if (CEngineMap* grid = CEngineMap::GetInstance())
            grid->RebuildIfNamesUnknown();
        if (CViewList* views = CViewList::GetInstance())
            views->ResetMarks();
        break;
    default:
        break; // map.dat: the display grid group is written by the display grid itself
    }
    return true;
}

// A batch runs from Begin through any number of Changed events to End. For Changed, a is the kind,
// b the packed node and c the new value; for ExploredChanged, a is the player, b the packed corner
// and c the packed size, and the batch rectangle is not involved.
bool CEngine2D::OnMapChangeEvent(int event, int, int a, int b, int c)
{
    switch (event)
    {
    case NJ7Logic::LE_MapChangeBegin:
        ClearDirtyRect();
        break;
    case NJ7Logic::LE_MapChanged:
    {
        // Objects of the main and under layers are drawn anew each frame: only changes that
        // reach the cached background need a redraw.
        const bool widens =
            NJ7Logic::IsMapChangeKindIn(a, kDisplayChangeKinds) && (a != NJ7Logic::MC_DisplayLandscape || c != 0);
        // Also skips the road update below. Roads reach it because MC_Road is in
        // kDisplayChangeKinds; taking it out of there would stop road variants from being set.
        if (!widens)
            break;
        NJ7Logic::CMapPos node;
        node.SetPacked(b);
        SBatchDirtyRect& r = g_BatchDirtyRect;
        // Four separate tests, not else-if pairs: the first node of a batch lies below both minima
        // and must still raise the maxima.
        if (node.x < r.minX)
            r.minX = node.x;
        if (node.y < r.minY)
            r.minY = node.y;
        if (node.x > r.maxX)
            r.maxX = node.x;
        if (node.y > r.maxY)
            r.maxY = node.y;
        if (a == NJ7Logic::MC_Road)
            if (CEngineMap* grid = CEngineMap::GetInstance())
                grid->SetRoadVariant(node, c != 0);
        break;
    }
    case NJ7Logic::LE_MapChangeEnd:
    {
        const SBatchDirtyRect& r = g_BatchDirtyRect;
        // An untouched minX means no change of interest came, so nothing is marked. Otherwise the
        // rectangle grows by a margin: nodes (50, 70) and (53, 71) give corner (48, 68) and size 7
        // by 5. It is not emptied here; the next begin event does that.
        if (r.minX != kNoChange)
            MarkDirty(r.minX - 2, r.minY - 2, r.maxX - r.minX + 4, r.maxY - r.minY + 4, -1);
        break;
    }
    case NJ7Logic::LE_ExploredChanged:
    {
        // The size travels packed like a position, so its x and y are width and height.
        NJ7Logic::CMapPos topLeft, size;
        topLeft.SetPacked(b);
        size.SetPacked(c);
        MarkDirty(topLeft.x, topLeft.y, size.x, size.y, a);
        break;
    }
    default:
        break;
    }
    return true;
}

// Events that do without the human table are named first. Whatever is left goes to that table and
// is dropped if there is none, so a new event for another target needs its branch above the last
// one.
bool CEngine2D::OnEffectEvent(int event, int, int a, int b, int c)
{
    if (event == NJ7Logic::LE_HouseDemolished)
        SetHouseGround(a, false, true);
    else if (event == NJ7Logic::LE_PositionEffect)
        PlayLogicSound(a, b, c != 0);
    else if (event == NJ7Logic::LE_PlayerMessage)
        CMusicController::PlayMessageJingle(a, b);
    else if (event == NJ7Logic::LE_HouseEffect)
        SwitchHouseEmitters(a, c != 0);
    else if (event == NJ7Logic::LE_ParticleEffect || event == NJ7Logic::LE_NodeEffect ||
             event == NJ7Logic::LE_LineEffect)
        SpawnEventParticles(event, a, b, c);
    else if (event == NJ7Logic::LE_ParticleSpawn)
        SpawnEventMissile();
    else if (event == NJ7Logic::LE_HumanEvent)
        ShowHumanEvent();
    else if (CHumanGfxTable* humans = CHumanGfxTable::GetInstance())
    {
        if (event == NJ7Logic::LE_HumanJobChanged)
            humans->UpdateJob(a, b, c);
        else if (event == NJ7Logic::LE_HumanArmorChanged)
            humans->ApplyArmorPalette(a, b);
        else if (event == NJ7Logic::LE_HumanGoodChanged)
            humans->ApplyGoodOrPlayerPalette(a, b, c);
        else if (event == NJ7Logic::LE_HumanPalette)
            humans->ApplyMiscPalette(a, b);
    }
    return true;
}

} // namespace NJ7Engine
