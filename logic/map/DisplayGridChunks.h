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
#include <functional>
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
    const SArrays& GetArrays() const;

    // The group's layers as bits of a mask (one per layer chunk), and the bit of the layer a
    // chunk of the group reads, 0 for its other chunks.
    enum TLayerBit : uint32_t
    {
        LB_Brightness = 1u << 0,
        LB_VertexColour = 1u << 1,
        LB_Overlay = 1u << 2,
        LB_NodeFlags = 1u << 3,
        LB_Transitions = 1u << 4, // four bits, one per layer
        LB_PatternA = 1u << 8,
        LB_PatternB = 1u << 9,
        LB_Landscapes = 1u << 10,
    };
    static uint32_t LayerBit(uint32_t tag);

    // While a save game or a map.dat is read, a grid made for its map may leave unmade what the
    // group overwrites anyway (the brightness of every cell) until the group was read;
    // SettleDerivedData then makes what no group gave it. CDeferredGridData sets the flag.
    // What a grid makes then: a save game's grid takes the map as it stands; a map.dat's grid
    // what it would have made when it was made, for the fresh map, since the map layers read
    // before the group must not show in a grid whose group is missing.
    enum class TDeferredFrom
    {
        CurrentMap,
        FreshMap
    };
    static bool IsDerivedDataDeferred() { return s_deferDerivedData; }
    static TDeferredFrom GetDeferredFrom() { return s_deferredFrom; }
    // This grid's own arrays: those left unmade are made fresh.
    virtual void SettleDerivedData();
    class CDeferredGridData
    {
    public:
        explicit CDeferredGridData(TDeferredFrom from = TDeferredFrom::CurrentMap)
            : m_previous(s_deferDerivedData), m_previousFrom(s_deferredFrom)
        {
            s_deferDerivedData = true;
            s_deferredFrom = from;
        }
        ~CDeferredGridData() { End(false); }
        CDeferredGridData(const CDeferredGridData&) = delete;
        CDeferredGridData& operator=(const CDeferredGridData&) = delete;
        // Ends the deferral; with settle the current grid makes what it left.
        void End(bool settle)
        {
            if (m_ended)
                return;
            m_ended = true;
            s_deferDerivedData = m_previous;
            s_deferredFrom = m_previousFrom;
            if (settle)
                if (CDisplayGridChunks* grid = GetInstance())
                    grid->SettleDerivedData();
        }

    private:
        bool m_previous;
        TDeferredFrom m_previousFrom;
        bool m_ended = false;
    };

    // While one lives, the own copy being written is that of a world destroyed right after, with
    // nothing changed in between (a kept world that takes over the records, HandedRecords.h): the
    // node landscapes go into it straight from the display grid that holds them, instead of being
    // copied into this grid's layer first, which nothing reads before the grid goes (the next
    // grid makes or reads its arrays afresh).
    class CWorldGoesAfterCopy
    {
    public:
        CWorldGoesAfterCopy() { ++s_worldGoesAfterCopy; }
        ~CWorldGoesAfterCopy() { --s_worldGoesAfterCopy; }
        CWorldGoesAfterCopy(const CWorldGoesAfterCopy&) = delete;
        CWorldGoesAfterCopy& operator=(const CWorldGoesAfterCopy&) = delete;
    };

protected:
    // For a display grid that keeps its arrays itself: the same events, no arrays here.
    struct SNoArrays
    {
    };
    explicit CDisplayGridChunks(SNoArrays);

    // The stored forms of the group's chunks, shared with the real display grid. The readers
    // take a block of exactly the layer's size and leave the layer as it was otherwise.
    static void WriteByteLayer(CChunkStream& stream, uint32_t tag, const std::vector<uint8_t>& layer);
    static void WriteWordLayer(CChunkStream& stream, uint32_t tag, const std::vector<uint16_t>& layer);
    static void WriteWords(CChunkStream& stream, uint32_t tag, const uint16_t* words, size_t count);
    static void WriteNames(CChunkStream& stream, uint32_t tag, const std::vector<std::string>& names);
    static bool ReadByteLayer(CChunkStream& stream, std::vector<uint8_t>& layer);
    static bool ReadWordLayer(CChunkStream& stream, std::vector<uint16_t>& layer);
    static bool ReadNames(CChunkStream& stream, std::vector<std::string>& names);

    enum class TGroupRead
    {
        Absent, // no group header: nothing of the stream was taken
        Read,   // every chunk up to the group's 'xend'
        Damaged // the stream is marked damaged
    };
    // Reads the group's chunks, handing each tag to readChunk (false: damaged); the chunk's
    // payload end is sought afterwards.
    static TGroupRead ReadGroup(CChunkStream& stream, const std::function<bool(uint32_t tag)>& readChunk);

private:
    static bool l_OnStreamEvent(int event, int user, int a, int b, int c);
    void l_ResetFresh();
    // The layers fresh whose bits (of TLayerBit) are clear in keep; the names stay.
    void l_ResetLayers(uint32_t keep);
    // Resets the arrays unless they are fresh already.
    void l_MakeFresh();
    bool l_ReadChunk(CChunkStream& stream, uint32_t tag);

    int m_cells = 0, m_nodes = 0;
    SArrays m_arrays;
    // Whether the arrays hold what l_ResetFresh gives them.
    bool m_fresh = false;
    // A grid made while the derived data are deferred leaves its arrays sized but unmade: a
    // group read then makes only the layers it does not hold, and SettleDerivedData (or any
    // use before) all of them.
    bool m_unmade = false;
    static inline bool s_deferDerivedData = false;
    static inline TDeferredFrom s_deferredFrom = TDeferredFrom::CurrentMap;
    static inline int s_worldGoesAfterCopy = 0;
};

} // namespace NJ7Logic
