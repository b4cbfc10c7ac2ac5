/*
 * Feeds the map views: a provider callback rebuilds the graphics tables and the map display in two
 * file-wide objects and hands out pointers to them. Before that it measures how far static
 * landscape sprites reach, but only when the landscape manager has changed. In the other
 * direction, a listener turns each batch of grid changes into a node rectangle for the view list.
 * UseEngineRenderSources connects both paths, and FollowEngineMap overwrites the shared display
 * between provider calls.
 */
#include "engine/render/EngineRenderSources.h"

#include "base/raster/BobManager.h"
#include "engine/display/DisplayGrid.h"
#include "engine/display/ViewList.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/render/ObjectPasses.h"
#include "engine/view/MapView.h"

#include <algorithm>

namespace NJ7Engine
{

void CollectEngineRenderGraphics(SRenderGraphics& graphics)
{
    // The tables below grow by push_back, so without this reset a second call would append every
    // entry twice. It also leaves the part of a missing manager empty rather than stale.
    graphics = SRenderGraphics{};
    if (const CPatternGraphics* patterns = CPatternGraphics::GetInstance())
    {
        for (int i = 0; i < patterns->GetCount(); ++i)
            graphics.patterns.push_back(patterns->GetPattern(i));
        graphics.borderPattern = patterns->GetBorderPattern();
        graphics.roadPattern = patterns->GetRoadOverlayPattern();
        graphics.housePattern = patterns->GetHouseOverlayPattern();
    }
    if (const CPatternTransitions* transitions = CPatternTransitions::GetInstance())
    {
        for (int i = 0; i < transitions->GetCount(); ++i)
            graphics.transitions.push_back(transitions->GetTransition(i));
        graphics.road1 = transitions->GetRoadOverlay(1);
        graphics.road2 = transitions->GetRoadOverlay(2);
        graphics.house1 = transitions->GetHouseOverlay(1);
        graphics.house2 = transitions->GetHouseOverlay(2);
    }
    if (const CPatternTextureList* textures = CPatternTextureList::GetInstance())
    {
        for (int i = 0; i < textures->GetCount(); ++i)
        {
            // Bitmap and palette are pushed as a pair, so one index finds both parts of a texture.
            graphics.textures.push_back(textures->GetBitmaps()[i]);
            graphics.palettes.push_back(textures->GetPalettes()[i]);
        }
    }
    if (const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance())
        graphics.vertexColours = palettes->GetVertexColourPalette();
}

SObjectReach MeasureBackgroundReach(const CLandscapeGraphics* landscapes)
{
    // Each side only grows from its initial value. A bob rectangle with x = -30 and width 80 asks
    // for 30 to the left and 50 to the right of the node.
    SObjectReach reach;
    for (int i = 0; landscapes && i < landscapes->GetCount(); ++i)
    {
        const SGfxLandscape* record = landscapes->GetLandscape(i);
        if (!record || !record->isStatic)
            continue;
        for (const SLandscapeFrameList& list : record->frameLists)
            for (int bob : list.frames)
                for (const Grundbau::CBobManager* library : {record->bobLibrary, record->shadowLibrary})
                {
                    Grundbau::CRect rect;
                    if (!library || !library->GetBobRect(bob, rect))
                        continue;
                    reach.left = std::max(reach.left, -rect.x);
                    reach.right = std::max(reach.right, rect.x + rect.width);
                    reach.up = std::max(reach.up, -rect.y);
                    reach.down = std::max(reach.down, rect.y + rect.height);
                }
    }
    return reach;
}

namespace
{
// Rebuilt on every frame: the tables are a few pointers per record, and managers may be made
// anew between frames (a new graphics root, a new map).
SRenderGraphics g_graphics;
SMapDisplay g_display;

// The reach of the background layer's sprites, measured once per landscape manager.
const CLandscapeGraphics* g_measured = nullptr;

void MeasureObjectReach()
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    // Compares the manager's address only, so the walk over all frames is not repeated on each
    // provider call. With no manager from the start, no reach is set here.
    if (landscapes == g_measured)
        return;
    g_measured = landscapes;
    SetObjectReach(MeasureBackgroundReach(landscapes));
}

void ProvideEngineSources(const SMapDisplay*& display, const SRenderGraphics*& graphics)
{
    MeasureObjectReach();
    g_display = DisplayOfEngineMap(CEngineMap::GetInstance());
    CollectEngineRenderGraphics(g_graphics);
    // The pointers lead to file-wide objects, so they outlive this call, but the next call
    // rewrites their contents. A display without cells is reported as null.
    display = g_display.cells ? &g_display : nullptr;
    graphics = &g_graphics;
}

// After each batch, every view redraws the nodes the grid's changes reach.
void OnDisplayGridChange(void*, const SDisplayGridChange& change)
{
    CViewList* views = CViewList::GetInstance();
    int minX, minY, maxX, maxY;
    if (!views || !change.GetAffectedNodes(minX, minY, maxX, maxY))
        return;
    NJ7Logic::CMapRect nodes;
    // The affected bounds are inclusive, hence the + 1: columns 4 to 6 give a width of 3.
    nodes.SetClipped(minX, minY, maxX - minX + 1, maxY - minY + 1);
    views->MarkGridChange(nodes);
}
} // namespace

void FollowEngineMap(const CEngineMap* grid) { g_display = DisplayOfEngineMap(grid); }

void UseEngineRenderSources()
{
    SetRenderSourceProvider(&ProvideEngineSources);
    SetMapObjectPasses(&GetEngineObjectPasses());
    CEngineMap::AddChangeListener(&OnDisplayGridChange, nullptr);
}

} // namespace NJ7Engine
