// What the houses ask of the player data: a player's control type, the game kind, and which
// goods and house types a player's tribe has.
#pragma once

namespace NJ7Logic
{

// 1 human, 2 computer, 0 without player data or for an absent player.
int GetPlayerControlType(int player);
// The game kind of the player data; 0 without them.
int GetPlayerGameKind();
// The player's enabled flag of the good for the tribe; false without player data or for
// numbers outside the tables.
bool IsGoodEnabledForPlayer(int player, int tribe, int good);
// The logic house type is both allowed and enabled for the tribe in the player's data.
bool IsHouseTypeAvailableForPlayer(int player, int tribe, int logicHouseType);

} // namespace NJ7Logic
