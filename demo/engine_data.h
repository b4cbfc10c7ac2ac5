// The binary half of the engine's demo data: palettes, pattern textures and sprite libraries.
#pragma once

// Draws them into the game root (the current folder); what goes under archiveSource ends up
// only in the data archive. False when a file could not be written.
bool WriteEngineGraphics(const char* archiveSource);
