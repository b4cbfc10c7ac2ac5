// The logic map in a chunk stream, as a set of layers: one chunk per field of the cell and node
// records, each a packed block (byte layers 'rle8', 16-bit layers 'rle6').
//
// The map form (in map.dat, opened by the bare header 'lgmm') holds the terrain and the
// landscape a map designer places; houses, guides and creatures travel as static objects. The
// whole-game form (in save games, opened by 'xgma') adds the node layers of houses, guides,
// exploration and moveables and the run-time states of the map's managers. Both end with 'xend'
// and are read by the same reader; chunks of the managers go to their managers' loaders.
#pragma once

#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

class CLandscapeMapStream
{
public:
    // Map files larger than this on either side are refused as damaged: no map of the game comes
    // near it, and the node grid of such a map would not fit memory.
    static constexpr int kMaxStoredSide = 1024;
    static bool IsStoredSizeValid(int32_t w, int32_t h)
    {
        return w > 0 && h > 0 && w <= kMaxStoredSide && h <= kMaxStoredSide;
    }

    // 'xgma' version 1, the layers, the node layers of the whole game, the managers' run-time
    // chunks, 'xend'.
    static void WriteWholeGame(CChunkStream& stream);
    // 'lgmm' version 0, the layers, the map parts of the sector connectivity and the fish
    // swarms, 'xend'. True.
    static bool WriteMapOnly(CChunkStream& stream);

    // The whole-game form after its 'xgma' header has been read: expects 'lsiz', creates the
    // logic map of that size (with its managers, subscriptions and event 2) and reads the layers
    // into it. False, with the stream marked damaged, when 'lsiz' is missing or out of range or
    // a layer does not fit the map; a logic map created by then stays (empty layers).
    static bool LoadWholeGame(CChunkStream& stream);
    // The map form into the current logic map: 'lgmm', then the layers; false when the header
    // is not 'lgmm' or the layers are damaged or of another map size.
    static bool ReadMapOnly(CChunkStream& stream);
    // Reads chunks up to 'xend' and applies each known tag. False when the sequence does not end
    // with 'xend', a layer is damaged or has another size than the map, or 'lsiz' names another
    // map size.
    static bool ReadLayers(CChunkStream& stream);
};

} // namespace NJ7Logic
