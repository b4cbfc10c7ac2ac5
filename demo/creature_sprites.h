// The demo's sprites of creatures: people (a body whose shirt and trousers take the player's
// colour, a head with hair), animals, carts, fish in 19 directions and the bubbles and bars
// above people. Indices are those of the demo's shared palette layout.
#pragma once

#include <string>

// Writes the creature libraries into the folders (plain and archived); false when one fails.
bool WriteCreatureSprites(const std::string& folder, const std::string& archived);
