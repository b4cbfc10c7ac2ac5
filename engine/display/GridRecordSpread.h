// Spreading the layers of a display grid group (one array per record field) into the grid's
// cell and node records, every field of a record at once.
#pragma once

#include "engine/display/DisplayGrid.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Engine
{

// One array per field of SEngineMapCell, each of the same count.
struct SCellLayerViews
{
    const uint16_t* patternA;
    const uint16_t* patternB;
    const uint8_t* brightness;
    const uint8_t* vertexColour;
    const uint8_t* overlay;
    const uint8_t* transitions[4]; // A0, B0, A1, B1
};

// Every field of count cells from the layers; the padding byte of each record is left as it was.
void SpreadCellLayers(const SCellLayerViews& layers, SEngineMapCell* cells, size_t count);

// The flags and the landscape of count nodes (the stored 0xFFFF for none is -1); the padding byte
// of each record is left as it was.
void SpreadNodeLayers(const uint8_t* flags, const uint16_t* landscapes, SEngineMapNode* nodes, size_t count);

} // namespace NJ7Engine
