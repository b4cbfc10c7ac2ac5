// The logic event hub and the map-change batch. Every announcement between the parts of the
// logic, and from the logic to the engine, the editor and the computer players, is a synchronous
// broadcast of a numbered event with three integer arguments. Subscribers run in priority order:
// highest first on a forward broadcast, lowest first on a backward one, equal priorities in the
// order they subscribed; the first that returns false ends the broadcast.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace NJ7Logic
{

enum TLogicEvent : int
{
    LE_Tick = 1,
    LE_LogicMap = 2,
    LE_HumanPool = 3,
    LE_Human = 4,
    LE_AnimalPool = 5,
    LE_Animal = 6,
    LE_VehiclePool = 7,
    LE_Vehicle = 8,
    LE_HousePool = 9,
    LE_House = 10,
    LE_GuidePool = 11,
    LE_Guide = 12,
    LE_ExploredChanged = 13,
    LE_HumanDisplayFlags = 14,
    LE_AnimalDisplayFlags = 15,
    LE_VehicleDisplayFlags = 16,
    LE_HouseDisplayFlags = 17,
    LE_MapDataWritten = 18,
    LE_MapDataRead = 19,
    LE_SaveGameWritten = 20,
    LE_SaveGameRead = 21,
    LE_GameReady = 22,
    LE_PositionEffect = 23,
    LE_PlayerMessage = 24,
    LE_MainViewDrawn = 25,
    LE_DiplomacyChanged = 26,
    LE_PlayCutscene = 27,
    LE_HouseEffect = 28,
    LE_HouseDemolished = 29,
    LE_HumanJobChanged = 31,
    LE_HumanArmorChanged = 32,
    LE_HumanGoodChanged = 33,
    LE_HumanPalette = 34,
    LE_ParticleSpawn = 35,
    LE_ParticleEffect = 36,
    LE_NodeEffect = 37,
    LE_LineEffect = 38,
    LE_HumanEvent = 39,
    LE_PlayersMet = 40,
    LE_AIDisable = 42,
    LE_StoredMapEntered = 43,
    LE_StoredMapLeft = 44,
    LE_MissionExit = 47,
    LE_MultiplayerGoal = 48,
    LE_MapChangeBegin = 49,
    LE_MapChangeEnd = 50,
    LE_MapChanged = 51,
    LE_EventCount = 52
};

// Change kinds carried by event 51 (a = kind, b = packed node, c = value).
enum TMapChangeKind : int
{
    MC_LogicLandscape = 10,
    MC_LogicPattern = 11,
    MC_Road = 12,
    MC_Height = 13,
    MC_Blocked = 14,
    MC_DisplayLandscape = 50,
    MC_DisplayPattern = 51,
    MC_DisplayTransition = 52,
    MC_VertexColor = 53
};

// (event, user value, a, b, c) -> false stops the broadcast.
using TLogicEventCallback = bool (*)(int event, int user, int a, int b, int c);

// A set of change kinds of event 51 as bits: kind k from 10 to 72 is bit k - 10, every other kind
// is bit 63.
using TMapChangeKinds = uint64_t;
constexpr TMapChangeKinds kEveryMapChangeKind = ~TMapChangeKinds(0);
constexpr int MapChangeKindIndex(int kind)
{
    const unsigned index = unsigned(kind) - 10u;
    return index < 63u ? int(index) : 63;
}
constexpr TMapChangeKinds MapChangeKindBit(int kind) { return TMapChangeKinds(1) << MapChangeKindIndex(kind); }
constexpr TMapChangeKinds MapChangeKinds(std::initializer_list<int> kinds)
{
    TMapChangeKinds set = 0;
    for (int kind : kinds)
        set |= MapChangeKindBit(kind);
    return set;
}
constexpr bool IsMapChangeKindIn(int kind, TMapChangeKinds kinds) { return (MapChangeKindBit(kind) & kinds) != 0; }

// A handler of event 51 that acts on a few change kinds only and returns true for the others
// declares them: the broadcasts of event 51 pass its subscriptions over for every other kind
// (a stroke step announces about 20,000 changes, and most handlers ignore most of them).
// Declaring every kind takes a declaration back; a declaration holds for the subscriptions made
// before it and after it. Only a few handlers can declare; beyond them a declaration is ignored.
void DeclareMapChangeKinds(TLogicEventCallback callback, TMapChangeKinds kinds);
TMapChangeKinds GetDeclaredMapChangeKinds(TLogicEventCallback callback);

class CLogicEventManager
{
public:
    CLogicEventManager();
    ~CLogicEventManager();
    CLogicEventManager(const CLogicEventManager&) = delete;
    CLogicEventManager& operator=(const CLogicEventManager&) = delete;

    static CLogicEventManager* GetInstance() { return s_pInstance; }

    // A second subscription of the same callback and user value replaces the first.
    void Subscribe(int event, TLogicEventCallback callback, int user, int priority);
    bool Unsubscribe(int event, TLogicEventCallback callback, int user);
    // True when every subscriber returned true (also when there are none). A subscriber may
    // unsubscribe itself or others of the list being walked; the walk goes on with the
    // subscriptions that are still there.
    bool Broadcast(int event, bool forward, int a, int b, int c);

    int CountSubscriptions(int event) const;

    struct SSubscriber
    {
        TLogicEventCallback callback;
        int32_t user;
        int32_t priority;
        bool operator==(const SSubscriber&) const = default;
    };
    // The subscribers of the event in list order.
    std::vector<SSubscriber> GetSubscribers(int event) const;

private:
    struct SSubscription
    {
        int32_t priority;
        TLogicEventCallback callback;
        int32_t user;
        TMapChangeKinds kinds; // of event 51 those it is called for; every kind for other events
        SSubscription* prev;
        SSubscription* next;
        bool removed;               // unlinked during a broadcast
        SSubscription* retiredNext; // chain of unlinked nodes, freed when no broadcast runs
    };

    friend void DeclareMapChangeKinds(TLogicEventCallback callback, TMapChangeKinds kinds);
    friend class CMapChangeBatch; // announces each change as Broadcast(51, forward) would

    SSubscription* l_Find(int event, TLogicEventCallback callback, int user) const;
    void l_Unlink(int event, SSubscription* node);
    void l_Release(SSubscription* node);
    void l_FreeRetired();
    bool l_BroadcastChange(int a, int b, int c);

    SSubscription* m_heads[LE_EventCount] = {};
    SSubscription* m_tails[LE_EventCount] = {};
    // Subscriptions unlinked while a broadcast runs stay allocated (their links intact) until no
    // broadcast runs, so a walk that stands on one can still step on.
    SSubscription* m_retired = nullptr;
    int m_broadcastDepth = 0;
    // The subscriptions of event 51 called for each change kind, in list order, made when a
    // forward broadcast of the kind first needs them after the list or a kind set changed.
    struct SChangeTable
    {
        uint32_t generation = 0;
        std::vector<SSubscription*> nodes;
    };
    SChangeTable m_changeTables[64];
    uint32_t m_changeGeneration = 1; // counts the changes of event 51's list and kind sets

    static CLogicEventManager* s_pInstance;
};

// Broadcast through the hub when it exists; true without a hub.
bool BroadcastLogicEvent(int event, bool forward, int a, int b, int c);
void SubscribeLogicEvent(int event, TLogicEventCallback callback, int user, int priority);
bool UnsubscribeLogicEvent(int event, TLogicEventCallback callback, int user);

// Brackets map changes: the outermost Begin sends event 49 (backward), every change inside sends
// event 51 (forward), the outermost End sends event 50 (forward).
class CMapChangeBatch
{
public:
    CMapChangeBatch();
    ~CMapChangeBatch();
    CMapChangeBatch(const CMapChangeBatch&) = delete;
    CMapChangeBatch& operator=(const CMapChangeBatch&) = delete;

    static CMapChangeBatch* GetInstance() { return s_pInstance; }
    static int GetDepth() { return s_depth; }

    static void Begin();
    static bool End();
    static void Flush();
    // Inline: every change of a batch asks them, most from a loop over nodes or cells; only a
    // change inside an open batch and on the grid goes out of line to the broadcast.
    static void NotifyNodeChanged(int kind, CMapPos node, int value)
    {
        if (s_depth > 0 && node.IsInNodeGrid())
            l_Announce(kind, node, value);
    }
    static void NotifyCellChanged(int kind, CMapPos cell, int value)
    {
        NotifyNodeChanged(kind, CellVertexNode(cell), value);
    }

private:
    static void l_Announce(int kind, CMapPos node, int value);

    static CMapChangeBatch* s_pInstance;
    static int32_t s_depth;
};

inline bool IsMapChangeOpen() { return CMapChangeBatch::GetDepth() > 0; }
void BeginMapChange();
bool EndMapChange();

} // namespace NJ7Logic
