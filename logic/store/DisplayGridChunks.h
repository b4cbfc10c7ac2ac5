// The display grid's part of map.dat: the group 'emmm' that follows the map layers, written at
// event 18 and read at event 19. The 2D engine's display grid writes and reads it itself and
// registers a factory that makes none of these. Until then this minimal grid keeps the group's
// arrays for the current map in their stored form (every graphics index as stored, with the
// name tables it was given), so that a map keeps its display data through a load and a save;
// a fresh map writes the empty grid: zero bytes, no transitions, no landscapes, empty name
// tables. The node landscapes follow the registered display grid landscapes when there are.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

class CDisplayGridChunks : public TSingletonManager<CDisplayGridChunks>, public TReplaceableManager<CDisplayGridChunks>
{
public:
    // Sized for the current logic map; subscribes events 18 and 19.
    CDisplayGridChunks();
    virtual ~CDisplayGridChunks();

    virtual void SaveChunks(CChunkStream& stream);
    // False when the group is damaged (the grid is then left empty and the stream marked).
    virtual bool LoadChunks(CChunkStream& stream);

    struct SArrays
    {
        std::vector<uint8_t> brightness, vertexColour, overlay, transitions[4]; // per cell
        std::vector<uint16_t> patternA, patternB;                               // per cell
        std::vector<uint8_t> nodeFlags;                                         // per node
        std::vector<uint16_t> landscapes;                                       // per node, 0xFFFF none
        std::vector<std::string> patternNames, transitionNames, landscapeNames;
    };
    const SArrays& GetArrays() const { return m_arrays; }

private:
    static bool l_OnStreamEvent(int event, int user, int a, int b, int c);
    void l_ResetFresh();
    bool l_ReadChunk(CChunkStream& stream, uint32_t tag);

    int m_cells = 0, m_nodes = 0;
    SArrays m_arrays;
};

} // namespace NJ7Logic
