// The larger demo map: 64 x 64 cells with every triangle pattern, heights from the sea floor up
// to mountains, a coast, a river, roads and a village ground, saved by the logic's map saver.
#pragma once

namespace NJ7Logic
{
class CGame;
}

// Makes the game a new map, draws and saves it into the current game root; false when the save
// fails.
bool SaveLargeDemoMap(NJ7Logic::CGame& game, const char* folder);
