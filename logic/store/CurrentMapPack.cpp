/*
 * Holds the running game's map pack in one owning pointer, which the functions here read, replace,
 * hand out or clear.
 */
#include "logic/store/CurrentMapPack.h"

#include "base/files/ArchiveMountGuard.h"

namespace NJ7Logic
{
namespace
{
std::unique_ptr<Grundbau::CArchiveMountGuard> g_currentMapPack;
}

Grundbau::CArchiveMount* GetCurrentMapPack() { return g_currentMapPack ? g_currentMapPack->Get() : nullptr; }

// A null pack empties the slot, as ReleaseCurrentMapPack does.
void SetCurrentMapPack(std::unique_ptr<Grundbau::CArchiveMountGuard> pack) { g_currentMapPack = std::move(pack); }

std::unique_ptr<Grundbau::CArchiveMountGuard> TakeCurrentMapPack() { return std::move(g_currentMapPack); }

void ReleaseCurrentMapPack() { g_currentMapPack.reset(); }

} // namespace NJ7Logic
