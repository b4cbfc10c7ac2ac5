// The [aidata] lines of one scripted computer player, made from the world and the player's
// military conduct in the map's description: the default position of its soldiers, a defence
// task for every tower and every group of soldiers, the barracks orders, a home guard and an
// attack task for every attack point.
#pragma once

#include "editor/document/MapMetaDescription.h"
#include "editor/store/StoreText.h"

namespace NJ7Editor
{

constexpr int kBarracksHouseType = 39;

// The pool indices of the player's barracks orders that name a barracks of that player in the
// running game; -1 where they do not.
struct SBarracksHouses
{
    int32_t house[kBarracksOrders] = {-1, -1, -1};
};
SBarracksHouses FindBarracksHouses(const CMapMetaDescription& description, int player);

// The player's lines; the soldiers are counted from the running game. A maxSoldiers of 0 or
// less gives each defence line the share 0.
void WriteAIData(CStoreText& out, const CMapMetaDescription& description, int player, const SBarracksHouses& barracks);
// All computer players with an AI script: "[aidata]", their lines and an empty line.
void WriteAIInc(CStoreText& out, const CMapMetaDescription& description, const SBarracksHouses (&barracks)[20]);

} // namespace NJ7Editor
