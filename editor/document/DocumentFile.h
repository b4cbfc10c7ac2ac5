// The editor document file (.j7e): the map description and nothing else, no header, no version.
//
// Opening parses the file into a copy of the description and takes it only when every field was
// read and lies in its range; a damaged or short file leaves the description as it was and
// tells why. Saving writes a temporary file beside the target and renames it into place.
#pragma once

#include "editor/document/MapMetaDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Editor
{

// No document the editor writes comes near this; a larger file is refused before it is read.
constexpr uint32_t kMaxDocumentBytes = 64u << 20;

std::vector<uint8_t> StoreDescription(const CMapMetaDescription& description);
// Reads the bytes over a copy of 'description' and, when they hold a whole description in
// range, takes the copy. False (with 'reason') leaves 'description' untouched.
bool ParseDescription(const uint8_t* data, size_t size, CMapMetaDescription& description, std::string* reason);

bool SaveDocumentFile(const char* path, const CMapMetaDescription& description, std::string* reason);
bool LoadDocumentFile(const char* path, CMapMetaDescription& description, std::string* reason);

} // namespace NJ7Editor
