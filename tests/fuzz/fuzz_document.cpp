// The editor document reader on any bytes: a description is taken only when the whole of it was
// read and in range, a refused file leaves the open one as it was, and what is taken reads back
// equal from the bytes it writes.
#include "editor/document/DocumentFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NJ7Editor::CMapMetaDescription description;
    const NJ7Editor::CMapMetaDescription before = description;
    std::string reason;
    if (!NJ7Editor::ParseDescription(data, size, description, &reason))
    {
        if (!(description == before))
            std::abort(); // a refused file must leave the description as it was
        return 0;
    }
    // Bool words other than 0 and 1 and bytes after the description are not written back, so
    // only the length of what was read is compared after a second round.
    const std::vector<uint8_t> written = NJ7Editor::StoreDescription(description);
    NJ7Editor::CMapMetaDescription again;
    if (!NJ7Editor::ParseDescription(written.data(), written.size(), again, &reason) || !(again == description))
        std::abort();
    return 0;
}
