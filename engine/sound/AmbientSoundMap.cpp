/*
 * Divides the map into blocks and keeps for each the strongest ambient effects of its ground
 * patterns and of its landscapes, in two separate parts. Logic events drive it: one sizes and
 * clears the grid, a later one fills it, and changes reported between a begin and an end event are
 * gathered into one box whose blocks are recounted at the end. A recount starts from an empty
 * histogram of edit groups, so no old counts carry over and repeating it does no harm.
 */
#include "engine/sound/AmbientSoundMap.h"

#include "base/sound/Sound.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/sound/SoundFXData.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"

#include <algorithm>
#include <cstring>

namespace NJ7Engine
{

namespace
{
// Start value for the box minimum; it must lie above the node coordinates, or the first change
// would not lower it.
constexpr int kNoChange = 32000;
constexpr int kGroups = CSoundFXData::kGroups;
// One list serves both subscribing and unsubscribing; a new event needs an entry here and a case
// in l_OnEvent.
const int kEvents[] = {NJ7Logic::LE_LogicMap, NJ7Logic::LE_GameReady, NJ7Logic::LE_MapChangeBegin,
                       NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged};

// Adds one to the histogram for each edit group of a record that has an ambient effect.
void CountGroups(const int* groups, int groupCount, int (&histogram)[kGroups],
                 int (CSoundFXData::*ambientOf)(int) const)
{
    const CSoundFXData* data = CSoundFXData::GetInstance();
    // At most three group entries are read, whatever groupCount says; a negative count reads none.
    const int n = std::clamp(groupCount, 0, 3);
    for (int i = 0; i < n; ++i)
        if (groups[i] >= 0 && groups[i] < kGroups && (data->*ambientOf)(groups[i]) >= 0)
            ++histogram[groups[i]];
}

// The three strongest groups, strongest first; of equal counts the lower group stands first.
void KeepStrongest(const int (&histogram)[kGroups], SAmbientPart& part, int (CSoundFXData::*ambientOf)(int) const,
                   int numerator, int denominator)
{
    int kept[SAmbientPart::kKept];
    int count = 0;
    for (int group = 0; group < kGroups; ++group)
    {
        if (histogram[group] == 0)
            continue;
        // Insertion into a sorted list. Groups come in ascending order and the strict comparison
        // never moves one past an equal count, which gives the tie rule. With counts 5 and 3 kept,
        // a new 4 stops at slot 1.
        int at = count;
        while (at > 0 && histogram[group] > histogram[kept[at - 1]])
            --at;
        if (at >= SAmbientPart::kKept)
            continue;
        // Entries from that slot on move down by one. When the list is full the last one drops
        // out, so the move stays within kKept.
        const int moved = std::min(count, SAmbientPart::kKept - 1) - at;
        std::memmove(&kept[at + 1], &kept[at], sizeof(int) * size_t(std::max(moved, 0)));
        kept[at] = group;
        count = std::min(count + 1, SAmbientPart::kKept);
    }
    const CSoundFXData* data = CSoundFXData::GetInstance();
    std::memset(&part, 0, sizeof part);
    part.count = count;
    // The division truncates: with 100 / 200, a count of 50 gives 25, while a count of 1 gives 0
    // and still keeps its entry.
    for (int i = 0; i < count; ++i)
        part.entries[i] = {(data->*ambientOf)(kept[i]), histogram[kept[i]] * numerator / denominator};
}
} // namespace

CAmbientSoundMap::CAmbientSoundMap()
{
    // Without a sample bank nothing is subscribed, and the destructor then has nothing to undo.
    if (!Grundbau::CSampleBank::Get())
        return;
    for (int event : kEvents)
        NJ7Logic::SubscribeLogicEvent(event, &l_OnEvent, kUser, kPriority);
    m_subscribed = true;
}

CAmbientSoundMap::~CAmbientSoundMap()
{
    if (m_subscribed)
        for (int event : kEvents)
            NJ7Logic::UnsubscribeLogicEvent(event, &l_OnEvent, kUser);
}

void CAmbientSoundMap::Allocate()
{
    const NJ7Logic::SMapGridSizes& sizes = NJ7Logic::g_MapGridSizes;
    // Rounded up so that a partial block at the edge gets its own entry: 95 cells in blocks of 10
    // give 10 blocks.
    m_width = (sizes.cellWidth + kBlockCells - 1) / kBlockCells;
    m_height = (sizes.cellHeight + kBlockCells - 1) / kBlockCells;
    m_blocks.assign(size_t(m_width) * size_t(m_height), SAmbientBlock{});
}

const SAmbientBlock* CAmbientSoundMap::GetBlock(int bx, int by) const
{
    if (bx < 0 || by < 0 || bx >= m_width || by >= m_height)
        return nullptr;
    return &m_blocks[size_t(by) * size_t(m_width) + size_t(bx)];
}

void CAmbientSoundMap::UpdateBlock(int bx, int by, bool patterns, bool landscapes)
{
    // The cast only undoes the const of GetBlock; the block belongs to this object, which is not
    // const here.
    SAmbientBlock* block = const_cast<SAmbientBlock*>(GetBlock(bx, by));
    if (!block || !CSoundFXData::GetInstance() || !CEngineMap::GetInstance())
        return;
    if (patterns)
        l_UpdatePatterns(bx, by, block->patterns);
    if (landscapes)
        l_UpdateLandscapes(bx, by, block->landscapes);
}

void CAmbientSoundMap::l_UpdatePatterns(int bx, int by, SAmbientPart& part)
{
    const CEngineMap* grid = CEngineMap::GetInstance();
    int histogram[kGroups] = {};
    for (int y = kBlockCells * by; y < kBlockCells * by + kBlockCells; ++y)
        for (int x = kBlockCells * bx; x < kBlockCells * bx + kBlockCells; ++x)
        {
            const NJ7Logic::CMapPos cell(x, y);
            // Skipped cells do not shrink the divisor below, so blocks at the map's edge come out
            // weaker.
            if (!cell.IsInCellGrid() || cell.IsCellOnMapBorder())
                continue;
            // A triangle counts once for each of its ambient groups, so the shares of one block
            // can add up to more than 100.
            for (const SGfxPattern* pattern : {grid->GetPatternOfTriangleA(cell), grid->GetPatternOfTriangleB(cell)})
                if (pattern)
                    CountGroups(pattern->groups, pattern->groupCount, histogram, &CSoundFXData::GetPatternGroupAmbient);
        }
    // Both triangles of all 100 cells make 100.
    KeepStrongest(histogram, part, &CSoundFXData::GetPatternGroupAmbient, 100, 2 * kBlockCells * kBlockCells);
}

void CAmbientSoundMap::l_UpdateLandscapes(int bx, int by, SAmbientPart& part)
{
    const CEngineMap* grid = CEngineMap::GetInstance();
    const CLandscapeGraphics* graphics = CLandscapeGraphics::GetInstance();
    int histogram[kGroups] = {};
    // Without landscape graphics the loop ends at once and the part is left empty.
    for (int y = kBlockNodes * by; y < kBlockNodes * by + kBlockNodes && graphics; ++y)
        for (int x = kBlockNodes * bx; x < kBlockNodes * bx + kBlockNodes; ++x)
        {
            const NJ7Logic::CMapPos node(x, y);
            if (node.IsOnMapBorder())
                continue;
            if (const SGfxLandscape* landscape = graphics->GetLandscape(grid->GetNodeLandscape(node)))
                CountGroups(landscape->groups, landscape->groupCount, histogram,
                            &CSoundFXData::GetLandscapeGroupAmbient);
        }
    // Landscapes keep the plain count, not a percentage.
    KeepStrongest(histogram, part, &CSoundFXData::GetLandscapeGroupAmbient, 1, 1);
}

void CAmbientSoundMap::RebuildAll()
{
    for (int by = 0; by < m_height; ++by)
        for (int bx = 0; bx < m_width; ++bx)
            UpdateBlock(bx, by, true, true);
}

bool CAmbientSoundMap::l_OnEvent(int event, int, int a, int b, int)
{
    CAmbientSoundMap* map = GetInstance();
    if (!map)
        return true;
    switch (event)
    {
    case NJ7Logic::LE_LogicMap:
        // The new blocks stay zeroed until LE_GameReady fills them.
        if (a != 0)
        {
            map->Allocate();
            map->m_playerValue = 0;
        }
        break;
    case NJ7Logic::LE_GameReady:
        map->RebuildAll();
        break;
    case NJ7Logic::LE_MapChangeBegin:
        // An empty box, with the minimum above the maximum, so that the first change sets it.
        map->m_minX = map->m_minY = kNoChange;
        map->m_maxX = map->m_maxY = 0;
        map->m_patternsChanged = map->m_landscapesChanged = false;
        break;
    case NJ7Logic::LE_MapChanged:
    {
        // This kind sets no flag and does not widen the box, since the pattern part counts the
        // patterns held by CEngineMap.
        if (a == NJ7Logic::MC_LogicPattern)
            break;
        // The landscape part reads the display landscapes: their changes count as landscapes.
        if (a == NJ7Logic::MC_LogicLandscape || a == NJ7Logic::MC_DisplayLandscape)
            map->m_landscapesChanged = true;
        else
            map->m_patternsChanged = true;
        NJ7Logic::CMapPos node;
        node.SetPacked(b);
        map->m_minX = std::min<int>(map->m_minX, node.x);
        map->m_minY = std::min<int>(map->m_minY, node.y);
        map->m_maxX = std::max<int>(map->m_maxX, node.x);
        map->m_maxY = std::max<int>(map->m_maxY, node.y);
        break;
    }
    case NJ7Logic::LE_MapChangeEnd:
    {
        if (!map->m_patternsChanged && !map->m_landscapesChanged)
            break;
        // Nodes outside the map touch no block.
        const int x0 = std::max(map->m_minX / kBlockNodes, 0),
                  x1 = std::min(map->m_maxX / kBlockNodes, map->m_width - 1);
        const int y0 = std::max(map->m_minY / kBlockNodes, 0);
        const int y1 = std::min(map->m_maxY / kBlockNodes, map->m_height - 1);
        // The whole rectangle is recounted, including blocks between distant changes: with 5 nodes
        // per block, changes at x 12 and 31 cover columns 2 to 6. Only the flagged parts are
        // redone.
        for (int by = y0; by <= y1; ++by)
            for (int bx = x0; bx <= x1; ++bx)
                map->UpdateBlock(bx, by, map->m_patternsChanged, map->m_landscapesChanged);
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace NJ7Engine
