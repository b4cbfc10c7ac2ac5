// The template map generator: turns an 8-bit palette picture into a first version of the current
// map (fractal heights, ground textures from the template's colour areas through the priority
// entries' macro maps, filled texture gaps, transitions, landscape objects, raised mountains).
// It edits the map only through the batched setters of the logic and the display grid, so the
// result is an ordinary map. The gap filling and the transitions also serve texture painting.
//
// Priorities are priority table indices, -1 none; where two are compared they are compared as
// unsigned numbers, so that none ranks above every real priority.
#pragma once

#include "base/core/Random.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "editor/operations/EditTables.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NJ7Engine
{
struct SGfxPattern;
}

namespace NJ7Editor
{

class CFractalHeightMap;

// The passes after which a repeat-until-unchanged gap filling gives up.
constexpr int kMaxGapFillPasses = 64;

class CTemplateMapGenerator
{
public:
    // The run's progress: a status text and the bar's position (either may be absent).
    using TProgress = std::function<void(const char* status, int position)>;

    CTemplateMapGenerator(const SEditTables& tables, Grundbau::CCrtRandom& random);
    ~CTemplateMapGenerator();

    // Reads an 8-bit picture as the template. A missing file keeps the previous template; a
    // picture that cannot be read or is not 8-bit leaves none. False with the reason.
    bool LoadTemplate(const char* path, std::string* reason = nullptr);
    bool HasTemplate() const { return m_template != nullptr; }
    const Grundbau::CBitmap* GetTemplate() const { return m_template.get(); }

    // The whole run inside one map-change batch; false (and nothing done) without a template.
    bool Run(CFractalHeightMap& heights, const TProgress& progress = {});

    void ApplyHeights(const Grundbau::CBitmap& bitmap);
    void DesignTextures(bool setHeights);
    void DesignTexturesOfPriority(int entry, bool setHeights);
    bool FillGapAt(const NJ7Logic::CMapPos& cell);
    bool FillGaps();
    bool FillGapsAround(const NJ7Logic::CMapPos& cell, int radius);
    // FillGaps repeated until nothing changes, at most kMaxGapFillPasses times; false (reported)
    // when the limit ended it. The same around a cell.
    bool FillGapsUntilSettled();
    bool FillGapsAroundUntilSettled(const NJ7Logic::CMapPos& cell, int radius);
    void CreateTransitions(int priority);
    void TransitionsAt(const NJ7Logic::CMapPos& cell, int priority, bool triangleA);
    // TransitionsAt for every entry of the list that has transitions, in the list's order, with
    // the patterns around the triangle's corners read once for all of them (transitions change
    // no pattern).
    void TransitionsAtEach(const NJ7Logic::CMapPos& cell, bool triangleA, const CPatternPriorityTable& list);
    // TransitionsAtEach for every triangle of the hexagon of the radius around the cell, in the
    // order of WalkTriangleHexagon, with the priorities around each corner read once for the pass.
    void TransitionsInHexagon(const NJ7Logic::CMapPos& cell, int radius, const CPatternPriorityTable& list);
    void RaiseMountains();
    // Landscape placement from the pattern groups and the effect filter, over every node.
    void PlaceLandscapes();
    void FilterLandscapes();

    // The template pixel standing for a triangle (0 outside the picture).
    static void SampleTemplate(const NJ7Logic::CMapPos& cell, bool triangleA, const Grundbau::CBitmap& bitmap, int& px,
                               int& py);
    int TemplatePixel(const NJ7Logic::CMapPos& cell, bool triangleA) const;
    int TopPriorityAtNode(const NJ7Logic::CMapPos& cell) const;
    void CornerPriorities(const NJ7Logic::CMapPos& cell, bool triangleA, int (&out)[3]) const;
    // The priority of a pattern index (cached per pattern), -1 none. Once the cache is filled it
    // is one read, inline: gap filling and transitions ask it for every triangle around a corner.
    int PriorityOfPattern(int pattern) const
    {
        if (pattern >= 0 && size_t(pattern) + 1 < m_priorityCache.size() && m_tables.priorities)
            return m_priorityCache[size_t(pattern)];
        return l_PriorityOfPatternFilling(pattern);
    }
    // The same for a pattern graphics record (null: none).
    int PriorityOfRecord(const NJ7Engine::SGfxPattern* record) const;

    // The cells whose vertex nodes are a triangle's corners, in corner order.
    static void TriangleCorners(const NJ7Logic::CMapPos& cell, bool triangleA, NJ7Logic::CMapPos (&out)[3]);
    // The six triangles around a cell's vertex node, as (cell, triangle A).
    static void TrianglesAroundNode(const NJ7Logic::CMapPos& cell, NJ7Logic::CMapPos (&cells)[6], bool (&triangleA)[6]);

    const SEditTables& GetTables() const { return m_tables; }
    // Forgets the cached pattern priorities (after the tables or graphics changed).
    void ResetPriorityCache() { m_priorityCache.clear(); }

private:
    int l_PatternAt(const NJ7Logic::CMapPos& cell, bool triangleA) const;
    int l_PriorityOfPatternFilling(int pattern) const;
    // The priorities of the triangles around the triangle's corners on the grid (up to 18, with
    // repeats); their count.
    int l_PrioritiesAroundCorners(const NJ7Logic::CMapPos& cell, bool triangleA, int (&out)[18]);
    // The entries of the list that have transitions, in the list's order, with their records in
    // the generator's table, for the triangles of a transition pass; false without a table.
    bool l_CollectTransitionEntries(const CPatternPriorityTable& list);
    // TransitionsAtEach over the collected entries.
    void l_TransitionsOfEntries(const NJ7Logic::CMapPos& cell, bool triangleA);
    // TransitionsAt once its triangle is known to touch the priority.
    void l_SetTransitions(const NJ7Logic::CMapPos& cell, int priority, bool triangleA, const SPatternPriority& entry);
    // The priorities of the triangles on the grid around a cell's vertex node (none off the grid),
    // kept for the cells of the window while a transition pass runs; their count.
    int l_PrioritiesAroundNode(const NJ7Logic::CMapPos& cell, const int*& out);
    // Which of the collected entries (bit j for entry j) the priorities
    // around a cell's vertex node touch, kept for the cells of the window as the priorities are.
    uint64_t l_EntriesAroundNode(const NJ7Logic::CMapPos& cell);
    // TopPriorityAtNode, kept for the cells of the window while a gap filling around a cell runs.
    int l_TopPriority(const NJ7Logic::CMapPos& cell);
    // Forgets what the window keeps for the corners of the triangle (after it was painted).
    void l_ForgetTopPriorities(const NJ7Logic::CMapPos& cell, bool triangleA);

    SEditTables m_tables;
    Grundbau::CCrtRandom& m_random;
    std::unique_ptr<Grundbau::CBitmap> m_template;
    std::unique_ptr<Grundbau::CPalette> m_palette;
    mutable std::vector<int> m_priorityCache;
    // The top priorities of the window's vertex nodes (kUnknownPriority until asked); a window
    // without cells outside a gap filling around a cell.
    struct STopPriorities
    {
        int x0 = 0, y0 = 0, width = 0, height = 0;
        std::vector<int> values;
    } m_tops;
    // Per vertex node of the window: the count of priorities around it (-1 until asked) and six
    // priorities; a window without cells outside a transition pass.
    struct SNodePriorities
    {
        int x0 = 0, y0 = 0, width = 0, height = 0;
        std::vector<int> values; // 7 per node
        // Per node the entries its priorities touch (l_EntriesAroundNode); all bits set until
        // asked, which no node's six priorities can touch.
        std::vector<uint64_t> entries;
        int outside[6] = {}; // the answer for a node outside the window
    } m_around;
    // The collected entries of a transition pass (priority, record), and per priority up to the
    // last of them the bit of its entry (none for a priority without one).
    std::vector<std::pair<int, const SPatternPriority*>> m_transitionEntries;
    std::vector<uint64_t> m_entryBits;
};

} // namespace NJ7Editor
