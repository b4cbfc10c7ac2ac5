// The loaders read through CFile, so each input is written to one scratch file first.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the input to the scratch file and returns its program path.
const char* FuzzWriteInput(const uint8_t* data, size_t size);
