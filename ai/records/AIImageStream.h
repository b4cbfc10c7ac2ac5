// The scripted computer player's image in its stored form: every field written and read on its
// own, little-endian, at its offset, whatever this machine's byte order or padding. Reading
// checks every count and index of the image against its table before the image is used.
#pragma once

#include "ai/records/AIRecords.h"

#include <cstdint>

namespace NJ7AI
{

// Writes the 45160 bytes of the image.
void WriteAIPlayerImage(const SAIPlayerImage& image, uint8_t (&bytes)[kAIPlayerImageSize]);
// Reads the image from its bytes (no check).
void ReadAIPlayerImage(const uint8_t (&bytes)[kAIPlayerImageSize], SAIPlayerImage& image);
// Whether every count, state and index of the image lies inside its table (the player index
// must be the slot's): conditions, task slots, active tasks and operations, job orders, houses,
// walls, gates, vehicles, soldiers and candidates, and finite shares.
bool IsAIPlayerImageValid(const SAIPlayerImage& image, int player);

} // namespace NJ7AI
