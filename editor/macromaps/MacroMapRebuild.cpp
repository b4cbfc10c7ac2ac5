/*
 * Rebuilds the running game around the content of a macro map. Recreating replaces the game and
 * then pastes the ground and the objects into the new one in a single change batch. The snapshot
 * variant first captures the running map and then takes the same path, so whatever is to survive
 * must be in the macro map before the old game is destroyed.
 */
#include "editor/macromaps/MacroMapRebuild.h"

#include "editor/macromaps/EngineMacroMapWorld.h"
#include "editor/macromaps/MacroMap.h"
#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"
#include "logic/players/PlayerData.h"

namespace NJ7Editor
{

using NJ7Logic::CMapChangeBatch;
using NJ7Logic::CMapPos;

void PasteWholeMacroMap(const CMacroMap& macroMap, IMacroMapWorld& world, const CMapPos& target)
{
    CMapChangeBatch::Begin();
    macroMap.PastePatterns(world, target);
    macroMap.PasteTransitions(world, target);
    macroMap.PasteLandscapes(world, target, {}, true);
    macroMap.PasteHeights(world, target, 0);
    macroMap.PasteVertexColors(world, target);
    macroMap.PasteRoadNodes(world, target);
    // The objects' placement rules read the regions of the new ground.
    CMapChangeBatch::Flush();
    macroMap.PasteHouses(world, target);
    macroMap.PasteHumans(world, target);
    macroMap.PasteAnimals(world, target);
    macroMap.PasteFishSwarms(world, target);
    CMapChangeBatch::End();
}

void RecreateGameFromMacroMap(const CMacroMap& macroMap, bool startClock, int w, int h, bool resetPlayers)
{
    NJ7Logic::IGameRoot* root = NJ7Logic::IGameRoot::GetInstance();
    if (!root || macroMap.GetWidth() <= 0 || macroMap.GetHeight() <= 0)
        return;
    // Only 0 selects the macro map's own size; a negative size passes through here and is refused
    // by the next check.
    w = w ? w : macroMap.GetWidth();
    h = h ? h : macroMap.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // Every check that can refuse the call lies above, so a refused call leaves the running game
    // as it was.
    root->DestroyGame();
    NJ7Logic::g_GameStartRequest.Reset();
    root->CreateGame(w, h, startClock, nullptr);
    if (resetPlayers)
        if (NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance())
        {
            for (int p = 0; p < NJ7Logic::kPlayerSlots; ++p)
                if (NJ7Logic::SPlayerData* player = players->GetPlayer(p))
                    player->present = 1, player->type = 1;
            players->ApplyTribeRules();
        }
    CEngineMacroMapWorld world;
    PasteWholeMacroMap(macroMap, world, CMapPos(macroMap.GetCenterX(), macroMap.GetCenterY()));
}

void RebuildMapFromMacroSnapshot(int w, int h)
{
    CEngineMacroMapWorld world;
    const int width = world.GetCellWidth(), height = world.GetCellHeight();
    if (width <= 0 || height <= 0)
        return;
    CMacroMap snapshot;
    snapshot.Capture(world, "", true, 0, 0, width, height, false, false);
    // Has to follow the capture, because this call destroys the game the snapshot is read from.
    RecreateGameFromMacroMap(snapshot, false, w ? w : width, h ? h : height, false);
}

} // namespace NJ7Editor
