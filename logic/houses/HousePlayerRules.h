// What the houses ask of the player data: a player's control type, the game kind, and which
// goods and house types a player's tribe has. The enabled goods and allowed house types belong
// to the player data's own rules, which do not exist yet: until then every good and type counts
// as enabled and allowed.
#pragma once

namespace NJ7Logic
{

// 1 human, 2 computer, 0 without player data or for an absent player.
int GetPlayerControlType(int player);
// The game kind of the player data; 0 without them.
int GetPlayerGameKind();
bool IsGoodEnabledForPlayer(int player, int tribe, int good);
bool IsHouseTypeAvailableForPlayer(int player, int tribe, int logicHouseType);

} // namespace NJ7Logic
