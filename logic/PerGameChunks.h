// The save-game chunks of the object lists and of the per-game stored states, for the save-game
// reader: it has read a chunk's header (the stream's current header) and hands the chunk here
// first.
#pragma once

namespace NJ7Logic
{

class CChunkStream;

// Loads the current chunk into the manager that owns its tag ('xgco', 'xdmx', 'xdmm', 'xdpm',
// 'xdhu', 'xdma', 'xdaa', 'xdva', 'xdna', 'xdha', 'xdgx', 'xpsm', 'xdam', 'xdtx', 'xmsg',
// 'xomi'), replacing the manager that exists; false, with nothing read, for any other tag.
bool TryLoadPerGameChunk(CChunkStream& stream);

} // namespace NJ7Logic
