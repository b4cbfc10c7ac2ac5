// The per-tick driver of the creature tests, standing in for the game's own: every tick it
// renews every player's path allowance and then moves each placed map moveable whose walk is
// under way one node along its walk request. It keeps, per moveable, the nodes entered and the
// last result of the walk. Later behaviour extends it.
#pragma once

#include "creatures/walk/WalkRequest.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"

#include <map>
#include <vector>

namespace CreatureTest
{

struct SWalkTrace
{
    std::vector<NJ7Logic::CMapPos> nodes; // entered, in order
    std::vector<int> directions;
    int result = 0;    // of the last Step
    int deferrals = 0; // Steps answered -4
};

class CTickDriver
{
public:
    void RenewPathAllowances()
    {
        if (NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance())
            for (int p = 0; p < 20; ++p)
                if (NJ7Logic::SPlayerData* player = players->GetPlayer(p))
                    player->pathComputations = 0;
    }

    // One tick; the number of walks that were under way.
    int Tick()
    {
        RenewPathAllowances();
        NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
        int active = 0;
        for (int m = 0; moveables && m < moveables->GetCapacity(); ++m)
        {
            if (!moveables->IsInUse(m))
                continue;
            NJ7Logic::CMapMoveable& entry = *moveables->GetRecord(m);
            NJ7Logic::CWalkRequest* record = entry.GetWalkRequest();
            if (!entry.IsPlaced() || !record || !record->IsActive())
                continue;
            ++active;
            NJ7Creatures::CWalkRequest walk(*record);
            SWalkTrace& trace = m_traces[m];
            trace.result = walk.Step();
            trace.deferrals += trace.result == NJ7Creatures::WSR_Deferred;
            if (trace.result >= 0)
            {
                entry.PlaceOnNode(record->currentNode);
                trace.nodes.push_back(record->currentNode);
                trace.directions.push_back(trace.result);
            }
        }
        return active;
    }

    // Ticks until no walk is under way, at most the limit; the ticks run.
    int RunUntilIdle(int maxTicks)
    {
        int ticks = 0;
        while (ticks < maxTicks && Tick() > 0)
            ++ticks;
        return ticks;
    }

    SWalkTrace& Trace(int moveable) { return m_traces[moveable]; }
    // A new object may take the index of one that went.
    void ForgetTrace(int moveable) { m_traces.erase(moveable); }

private:
    std::map<int, SWalkTrace> m_traces;
};

} // namespace CreatureTest
