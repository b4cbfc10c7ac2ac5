// The map pack of the running game: the one its map was loaded from, or the one the map store
// names for a loaded save game. It stays mounted while the game lives; destroying the game, or
// another pack taking its place, unmounts and deletes it.
#pragma once

#include <memory>

namespace Grundbau
{
class CArchiveMount;
class CArchiveMountGuard;
} // namespace Grundbau

namespace NJ7Logic
{

// Null while the running game has no map pack.
Grundbau::CArchiveMount* GetCurrentMapPack();
// The pack becomes the running game's; the one before is unmounted and deleted.
void SetCurrentMapPack(std::unique_ptr<Grundbau::CArchiveMountGuard> pack);
// Hands the running game's pack (still mounted) to the caller; the game has none afterwards.
std::unique_ptr<Grundbau::CArchiveMountGuard> TakeCurrentMapPack();
// Unmounts and deletes the running game's pack.
void ReleaseCurrentMapPack();

} // namespace NJ7Logic
