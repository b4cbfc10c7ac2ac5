// The edit tool's start-up, cursor and description markers, its forwarders to the game world
// wrapper, the lookups of the dialogs and the previews of their buttons.
#include "editor/tool/EditTool.h"

#include "editor/operations/TerrainOperations.h"

#include "base/core/Error.h"
#include "base/core/Random.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Font.h"
#include "base/raster/Picture.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/overlay/EditOverlay.h"
#include "editor/overlay/Previews.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TransitionLandscapeTable.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/access/EngineAccess.h"
#include "engine/graphics/AnimationGraphics.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticTribeTypes.h"

#include <cstdio>
#include <filesystem>

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

namespace
{

// The loading progress callback carries only a plain function pointer and a user pointer.
// LoadEditorData registers its own this as that pointer, so the cast back must stay in step with
// what is registered there.
void l_OnLoadingStep(void* user) { static_cast<CJ7EditTool*>(user)->StepLoadProgress(); }

// Keeps the current folder and makes the game root current while it lives.
class CStartFolderScope
{
public:
    // An empty folder leaves the current folder as it is. The filesystem calls use the error_code
    // overloads, so a folder that cannot be entered raises no exception and the work in the scope
    // goes on in the old folder.
    explicit CStartFolderScope(const std::string& folder)
    {
        std::error_code error;
        m_previous = std::filesystem::current_path(error);
        if (!folder.empty())
            std::filesystem::current_path(folder, error);
    }
    // Restores on every way out of the scope, early returns included. If the constructor could not
    // read the current folder, m_previous is empty and nothing is switched back. The error_code
    // overload keeps the destructor from throwing.
    ~CStartFolderScope()
    {
        std::error_code error;
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous, error);
    }
    // A copy would switch the folder back when it ends, while the original scope is still in use.
    CStartFolderScope(const CStartFolderScope&) = delete;
    CStartFolderScope& operator=(const CStartFolderScope&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace

// ---- Start-up ------------------------------------------------------------------------------

void CJ7EditTool::LoadEditorData(ILoadProgress* progress) { LoadEditorData(progress, SWrapperStart()); }

// The order of the steps matters: the wrapper comes first because the cursor range and marker are
// set on it, the landscape elements are loaded before the transitions that read them, and the
// generator comes after both tables whose pointers it receives.
void CJ7EditTool::LoadEditorData(ILoadProgress* progress, const SWrapperStart& start)
{
    // A borrowed pointer that stays set after this method returns, so that StepLoadProgress can
    // also be called directly. Whoever ends the dialog has to call ClearLoadProgress.
    m_loadingThreadRef = progress;
    // Registered just for the construction of the wrapper and taken out right after it. The
    // callback holds a raw pointer to this tool and must not stay behind longer than needed.
    Grundbau::GB_SetLoadingProgressCallback(&l_OnLoadingStep, this);
    m_wrapper = std::make_unique<CGameWrapperManager>(start);
    Grundbau::GB_SetLoadingProgressCallback(nullptr, nullptr);
    l_RefreshCursorRange();
    // EM_None is the one mode without a cursor marker; mode 0, the altitude mode, already shows
    // it.
    m_wrapper->CursorMarker().visible = m_editMode != EM_None;
    m_random = std::make_unique<Grundbau::CRandom>(kRandomSeed);
    // The group tables are reached through static functions, not through this tool, so they are
    // loaded here only when both lists are still empty. The flag records that this tool did the
    // loading.
    if (CRandomGroupTables::GetLandscapeEditGroups().empty() && CRandomGroupTables::GetPatternEditGroups().empty())
    {
        CRandomGroupTables::Load();
        m_ownsRandomGroupTables = true;
    }
    {
        // The block ends the file object's life as soon as the font is read, before the palette is
        // loaded.
        Grundbau::CFile file("data\\gui\\fonts\\fontdebug.fnt", true);
        m_debugFont.reset(Grundbau::GB_Storable_LoadAs<Grundbau::CFont>(file, Grundbau::GB_CLASS_FONT));
    }
    // The font is handed a raw pointer to this palette while the tool keeps the ownership.
    // m_fontPalette is declared ahead of m_debugFont, so member destruction releases the font
    // first; keep that order.
    m_fontPalette.reset(Grundbau::GB_Picture_LoadPalette("data\\gui\\palettes\\font_white.pcx"));
    if (m_debugFont)
        m_debugFont->SetPalette(m_fontPalette.get());
    m_patternPriorities = std::make_unique<CPatternPriorityTable>();
    m_patternPriorities->Load();
    m_landscapeElements = std::make_unique<CLandscapeElementTable>();
    m_landscapeElements->Load();
    m_transitionLandscapes = std::make_unique<CTransitionLandscapeTable>();
    // Reads the landscape elements, so their table has to be loaded by now.
    m_transitionLandscapes->Load(*m_landscapeElements);
    // Receives raw pointers to both tables, which remain owned by the tool. Replacing either table
    // later would need a new generator as well.
    m_generator = CreateTemplateMapGenerator(m_patternPriorities.get(), m_landscapeElements.get());
    m_fractalHeights = CreateFractalHeightMap();
    // The brushes and the texture painting draw from the tool's generator.
    STerrainEditContext context = GetTerrainEditContext();
    // Only this field is replaced; the context is read, changed and written back so that its other
    // settings survive. It then points at a generator owned by m_random.
    context.random = m_random.get();
    SetTerrainEditContext(context);
}

// Reached through the callback while the wrapper is built, or by a direct call. Without a dialog
// or its bar the step is dropped, so callers need no check of their own.
void CJ7EditTool::StepLoadProgress()
{
    if (!m_loadingThreadRef || !m_loadingThreadRef->HasProgressBar())
        return;
    // The position is the one after the step, so the caption already counts it: position 30 of an
    // upper limit of 40 gives 30 * 100 / 40 = 75. The division cuts the fraction off, and 1 of 3
    // shows 33.
    const int position = m_loadingThreadRef->StepIt();
    const int upper = m_loadingThreadRef->GetRangeUpper();
    // An empty range would divide by 0: the caption then shows 0.
    const int percent = upper > 0 ? position * 100 / upper : 0;
    char caption[100];
    // The editor string is the format itself and must hold a conversion that fits one int. The
    // size limit cuts a long translation at 99 characters plus the terminator.
    std::snprintf(caption, sizeof(caption), GetEditorString(172), percent);
    m_loadingThreadRef->SetCaption(caption);
}

// ---- Cursor marker -------------------------------------------------------------------------

void CJ7EditTool::ShowCursor(bool show)
{
    if (m_wrapper)
        m_wrapper->CursorMarker().visible = show;
}

// Turns a view position into the node the marker sits on. The marker is only moved here; whether
// it is drawn is decided by ShowCursor, and no redraw is started.
void CJ7EditTool::UpdateCursor(int x, int y)
{
    if (!m_wrapper)
        return;
    CMapPos node(0, 0);
    m_wrapper->ViewPointToNode(x, y, node);
    // The altitude and ground texture modes work on cells, so their marker goes to a cell vertex;
    // the other modes keep the node as found.
    if (IsCellMode())
        m_wrapper->SnapToCellVertex(node);
    m_wrapper->CursorMarker().position = node;
}

void CJ7EditTool::GetCursorNode(int& x, int& y) const
{
    // Both outputs are set before the check, so a caller gets (0, 0) without a wrapper and cannot
    // tell that from a marker at node (0, 0).
    x = y = 0;
    if (!m_wrapper)
        return;
    x = m_wrapper->CursorMarker().position.x;
    y = m_wrapper->CursorMarker().position.y;
}

// ---- Description markers -------------------------------------------------------------------

void CJ7EditTool::UpdateMarkersFromDescription()
{
    if (!m_wrapper || !m_view)
        return;
    // Without a document description the markers keep their last state; they are not hidden.
    if (const CMapMetaDescription* description = m_view->GetDescription())
        m_wrapper->SetMarkersFromDescription(*description, false);
}

// Builds the three setters of one marker. Name forms the method names and Marker names the
// wrapper's accessor: GoalLocation gives SetGoalLocationShown, which writes
// GoalLocationMarker().visible. Each setter touches one field, so position and range can be set
// while the marker is hidden.
#define NJ7_MARKER_SETTERS(Name, Marker)                                                                               \
    void CJ7EditTool::Set##Name##Shown(bool shown)                                                                     \
    {                                                                                                                  \
        if (m_wrapper)                                                                                                 \
            m_wrapper->Marker().visible = shown;                                                                       \
    }                                                                                                                  \
    void CJ7EditTool::Set##Name##Position(int x, int y)                                                                \
    {                                                                                                                  \
        if (m_wrapper)                                                                                                 \
            m_wrapper->Marker().position = CMapPos(x, y);                                                              \
    }                                                                                                                  \
    void CJ7EditTool::Set##Name##Range(int range)                                                                      \
    {                                                                                                                  \
        if (m_wrapper)                                                                                                 \
            m_wrapper->Marker().range = range;                                                                         \
    }

// The accessor is a separate argument because it does not always follow the name: AIConductPoint
// uses AIConductMarker. The class must declare all three setters for every name listed here.
NJ7_MARKER_SETTERS(GoalLocation, GoalLocationMarker)
NJ7_MARKER_SETTERS(LocationA, LocationAMarker)
NJ7_MARKER_SETTERS(LocationB, LocationBMarker)
NJ7_MARKER_SETTERS(AIConductPoint, AIConductMarker)
#undef NJ7_MARKER_SETTERS

void CJ7EditTool::SetAttackPointShown(int player, int point, bool shown)
{
    // Players run from 0 to 3. The point index is not checked here; an index without a marker is
    // expected to come back as null and is then ignored.
    if (!m_wrapper || player < 0 || player > 3)
        return;
    if (SEditMarker* marker = m_wrapper->AttackPointMarker(player, point))
        marker->visible = shown;
}

void CJ7EditTool::SetAttackPointPosition(int player, int point, int x, int y)
{
    if (!m_wrapper || player < 0 || player > 3)
        return;
    if (SEditMarker* marker = m_wrapper->AttackPointMarker(player, point))
        marker->position = CMapPos(x, y);
}

// ---- Map view ------------------------------------------------------------------------------

void CJ7EditTool::DestroyMapView()
{
    if (m_wrapper)
        m_wrapper->DestroyMapView();
}

void CJ7EditTool::CreateMapView()
{
    Grundbau::CBitmap* surface = m_view ? m_view->GetSurface() : nullptr;
    // An existing map view is kept, even when the view's surface has changed since. To bind
    // another surface, call DestroyMapView first.
    if (surface && m_wrapper && !m_wrapper->GetMapView())
        m_wrapper->CreateMapView(surface);
}

void CJ7EditTool::RenderMap()
{
    Grundbau::CBitmap* surface = m_view ? m_view->GetSurface() : nullptr;
    if (!surface || !m_wrapper)
        return;
    // Creating and drawing the map view both run with the wrapper's start folder current; the
    // caller's folder returns when the method ends.
    CStartFolderScope folder(m_wrapper->GetStartFolder());
    // The map view is created on demand, so a render after DestroyMapView brings it back.
    if (!m_wrapper->GetMapView())
        m_wrapper->CreateMapView(surface);
    m_wrapper->DrawMapView();
}

void CJ7EditTool::ScrollMapBy(int dx, int dy)
{
    if (!m_wrapper || !m_wrapper->GetMapView())
        return;
    m_wrapper->ScrollMapViewBy(dx, dy);
    // The bars are set from the position read back from the wrapper, not from dx and dy, so they
    // show where the view really ended up.
    UpdateScrollBars();
}

// Moves the view only. Unlike ScrollMapBy it leaves the scroll bars alone, so a caller that needs
// them to follow has to call UpdateScrollBars.
void CJ7EditTool::SetMapScroll(int x, int y)
{
    if (m_wrapper && m_wrapper->GetMapView())
        m_wrapper->SetMapViewScroll(x, y);
}

void CJ7EditTool::CenterMapOnNode(CMapPos position)
{
    if (!m_wrapper || !m_wrapper->GetMapView())
        return;
    m_wrapper->CenterMapViewOnNode(position);
    RenderMap();
    UpdateScrollBars();
}

// Without a map view x and y are left untouched. Callers must give them a value first, as
// UpdateScrollBars does.
void CJ7EditTool::GetMapScroll(int& x, int& y) const
{
    if (m_wrapper && m_wrapper->GetMapView())
        m_wrapper->GetMapViewScroll(x, y);
}

int CJ7EditTool::GetMapPixelWidth() const { return m_wrapper ? m_wrapper->GetMapPixelWidth() : 0; }

int CJ7EditTool::GetMapPixelHeight() const { return m_wrapper ? m_wrapper->GetMapPixelHeight() : 0; }

void CJ7EditTool::ClearViewSurface()
{
    Grundbau::CBitmap* surface = m_view ? m_view->GetSurface() : nullptr;
    if (!surface)
        return;
    surface->ClearRGB(Grundbau::CColor(128, 128, 128));
    UpdateScrollBars();
}

void CJ7EditTool::UpdateScrollBars()
{
    if (!m_view)
        return;
    // The zeros stand when there is no map view and put both bars back to the start.
    int x = 0, y = 0;
    if (m_wrapper && m_wrapper->GetMapView())
        m_wrapper->GetMapViewScroll(x, y);
    m_view->SetScrollBars(x, y);
}

// ---- Map and player operations -------------------------------------------------------------

void CJ7EditTool::ClearMap()
{
    if (m_wrapper)
        m_wrapper->GameMap_Destroy();
}

void CJ7EditTool::CreateMap(int width, int height)
{
    // Each side must lie between 100 and 500 and be a multiple of 20: 240 passes, 250 leaves a
    // remainder of 10 and is refused. A refused size returns silently, with the present map and
    // its undo ring unchanged.
    if (!m_wrapper || width < 100 || width > 500 || height < 100 || height > 500 || width % 20 || height % 20)
        return;
    m_wrapper->GameMap_Create(width, height);
    // Another map: the ring of the previous one must not undo into it.
    m_wrapper->ClearUndo();
}

bool CJ7EditTool::LoadMap(const char* documentPath)
{
    if (!m_wrapper)
        return false;
    const bool loaded = m_wrapper->GameMap_Load(documentPath);
    // Only a successful load drops the undo ring; after a failed one the snapshots are kept.
    if (loaded)
        m_wrapper->ClearUndo();
    return loaded;
}

bool CJ7EditTool::StoreMap(const CMapMetaDescription& description, const char* documentPath)
{
    return m_wrapper && m_wrapper->GameMap_Store(description, documentPath);
}

bool CJ7EditTool::ExportMap(const CMapMetaDescription& description)
{
    // Export shares the store path of the wrapper; the null document path is what sets it apart
    // from StoreMap.
    return m_wrapper && m_wrapper->GameMap_Store(description, nullptr);
}

bool CJ7EditTool::IsMapPresent() const { return m_wrapper && m_wrapper->GameMap_IsPresent(); }

void CJ7EditTool::Undo()
{
    if (m_wrapper)
        m_wrapper->Undo();
}

void CJ7EditTool::TakeUndoSnapshotIfDue()
{
    if (m_wrapper)
        m_wrapper->TakeUndoSnapshotIfDue();
}

bool CJ7EditTool::IsUndoEnabled() const { return m_wrapper && m_wrapper->IsUndoEnabled(); }

void CJ7EditTool::SetUndoEnabled(bool enabled)
{
    if (m_wrapper)
        m_wrapper->SetUndoEnabled(enabled);
}

void CJ7EditTool::SetupPlayers(const CMapMetaDescription& description)
{
    if (m_wrapper)
        m_wrapper->SetupPlayers(description);
}

void CJ7EditTool::ChangePlayerTribe(int player, int tribe)
{
    if (m_wrapper)
        m_wrapper->ChangePlayerTribe(player, tribe);
}

void CJ7EditTool::RemovePlayerObjects(int player)
{
    if (m_wrapper)
        m_wrapper->RemovePlayerObjects(player);
}

void CJ7EditTool::SetTransition(CMapPos cell, bool triangleA, int transition, int slot)
{
    if (m_wrapper)
        m_wrapper->SetTransition(cell, triangleA, transition, slot);
}

void CJ7EditTool::TransitionsAt(CMapPos cell, bool triangleA)
{
    if (!m_generator || !m_patternPriorities)
        return;
    // The index of the priority entry is what the generator receives, so the loop must run over
    // the table's own order. Gaps in the table and entries without transitions are skipped.
    for (int i = 0; i < m_patternPriorities->GetCount(); ++i)
        if (const SPatternPriority* entry = m_patternPriorities->GetEntry(i); entry && entry->transitionCount != 0)
            GeneratorTransitionsAt(*m_generator, cell, i, triangleA);
}

// ---- Queries -------------------------------------------------------------------------------

int CJ7EditTool::GetPlayerTribe(int player) const
{
    const CMapMetaDescription* description = m_view ? m_view->GetDescription() : nullptr;
    // The result 0 also stands for a missing description or a slot out of range, so it does not
    // prove that the player has tribe 0.
    if (!description || player < 0 || player >= kMetaPlayerSlots)
        return 0;
    return description->players[player].tribe;
}

int CJ7EditTool::GetCurrentAltitudeValue() const
{
    // Without this check every control would read as unchecked and the height delta would be
    // returned instead of 0.
    if (!m_view)
        return 0;
    if (l_IsChecked(TC_AltitudeSet))
        return m_absoluteHeight;
    if (l_IsChecked(TC_AltitudeRandom))
        return m_randomHeight;
    if (l_IsChecked(TC_AltitudeSmooth))
        return m_smoothThreshold;
    // Raising and lowering share this value; IsDeeperChecked tells the two apart.
    return m_heightDelta;
}

bool CJ7EditTool::IsDeeperChecked() const { return l_IsChecked(TC_AltitudeDeeper); }

int CJ7EditTool::GetInfrastructureKind() const
{
    if (l_IsChecked(TC_Signpost))
        return IK_Signpost;
    if (l_IsChecked(TC_Stockades))
        return IK_Stockade;
    // The closed-gate box counts only while gates are selected; its state is ignored for the other
    // kinds.
    if (l_IsChecked(TC_Gates))
        return l_IsChecked(TC_GateClosed) ? IK_ClosedGate : IK_OpenGate;
    // Roads are the fallback: their own control is not asked, and a tool without a view also ends
    // here.
    return IK_Road;
}

int CJ7EditTool::GetSelectedPeopleGood() const { return m_view ? m_view->GetSelectedPeopleGood() : 0; }

std::string CJ7EditTool::GetTribeNameOrError(int tribe)
{
    // Valid tribes are 0 to 42; 43 already gives the error text.
    if (tribe < 0 || tribe >= 43)
        return "<error>";
    const char* name = NJ7Logic::GetTribeName(tribe, true);
    // A std::string must not be built from a null pointer, so a missing name is replaced.
    return name ? name : "";
}

std::string CJ7EditTool::GetJobNameOrError(int job)
{
    // Valid jobs are 0 to 56.
    if (job < 0 || job >= 57)
        return "<error>";
    const char* name = NJ7Logic::GetJobName(job, 1);
    return name ? name : "";
}

std::string CJ7EditTool::GetLandscapeGroupName(int index) const
{
    const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
    if (!m_wrapper || index < 0 || index >= int(groups.size()))
        return "";
    return groups[size_t(index)].name;
}

std::string CJ7EditTool::GetPatternGroupName(int index) const
{
    const SRandomPatternGroup* group = CRandomGroupTables::GetPatternEditGroup(index);
    if (!m_wrapper || !group)
        return "";
    return group->name;
}

// For this and the other counts, -1 means that there is no wrapper, while 0 is a real count.
int CJ7EditTool::CountRegions() const { return m_wrapper ? m_wrapper->CountRegions() : -1; }

int CJ7EditTool::CountAnimals() const { return m_wrapper ? m_wrapper->CountAnimals() : -1; }

int CJ7EditTool::CountHouses() const { return m_wrapper ? m_wrapper->CountHouses() : -1; }

int CJ7EditTool::CountHumans() const { return m_wrapper ? m_wrapper->CountHumans() : -1; }

int CJ7EditTool::CountVehicles() const { return m_wrapper ? m_wrapper->CountVehicles() : -1; }

int CJ7EditTool::CountGuides() const { return m_wrapper ? m_wrapper->CountGuides() : -1; }

bool CJ7EditTool::CanTribeUseVehicleType(int tribe, int type)
{
    // Of the seven types 0 to 6 this leaves 0, 3 and 5 as candidates. Each of them still needs
    // vehicle graphics for the tribe, so the answer depends on the loaded animation graphics.
    if (type == 1 || type == 2 || type == 4 || type == 6)
        return false;
    const NJ7Engine::CAnimationGraphics* graphics = NJ7Engine::CAnimationGraphics::GetInstance();
    return graphics && graphics->FindVehicleJobGraphics(tribe, type) != nullptr;
}

bool CJ7EditTool::IsAnimalTribePlaceable(int tribe)
{
    // The validity test has to come before the tribe is used as an index into g_pTribeTypes below.
    if (tribe == 34 || tribe == 18 || !NJ7Logic::CStaticTribeTypeDataManager::IsValidTribeType(tribe))
        return false;
    // Job 49 must be allowed for the tribe here and must have animal graphics below; either one
    // missing makes the tribe unplaceable.
    if (!NJ7Logic::g_pTribeTypes || !NJ7Logic::g_pTribeTypes[tribe].allowJob[49])
        return false;
    const NJ7Engine::CAnimationGraphics* graphics = NJ7Engine::CAnimationGraphics::GetInstance();
    return graphics && graphics->FindAnimalJobGraphics(tribe, 49) != nullptr;
}

// ---- Previews ------------------------------------------------------------------------------

void CJ7EditTool::DrawTexturePreview(IPreviewButton& button, int slot)
{
    Grundbau::CBitmap* bitmap = button.GetBitmap();
    if (!m_wrapper || !bitmap)
        return;
    // One slot can be the left and the right texture at once; the mark below then names both.
    const bool left = slot == m_leftTexture, right = slot == m_rightTexture;
    m_wrapper->DrawPatternPreview(*bitmap, slot, left, right);
    // A name wider than the button goes on as many lines as it needs, the active mark below it,
    // so that no label is cut.
    int lines = 1;
    if (m_debugFont)
    {
        // Also counts the lines of the broken label, which places the active mark further down.
        // Without a font the count stays 1.
        const std::string label = BreakPreviewLabel(*m_debugFont, GetPatternGroupName(slot), bitmap->GetWidth(), lines);
        // The name goes through a format of its own, so a percent sign in it is printed and not
        // read as a conversion.
        Grundbau::PrintText(*bitmap, *m_debugFont, 0, 5, "%s", label.c_str());
    }
    if (left || right)
    {
        bitmap->FrameRectRGB(Grundbau::CRect(0, 0, 60, 65), Grundbau::CColor(255, 255, 255));
        // One label line puts the mark at y = 15, and each further line moves it down by the line
        // height plus 2. With a line height of 8 and three lines it stands at 15 + 2 * 10 = 35.
        if (m_debugFont)
            Grundbau::PrintText(*bitmap, *m_debugFont, 0, 15 + (lines - 1) * (m_debugFont->GetLineHeight() + 2),
                                GetEditorString(173), left ? GetEditorString(174) : "",
                                right ? GetEditorString(176) : "");
    }
    button.CopyToWindow();
}

void CJ7EditTool::DrawLandscapeGroupPreview(IPreviewButton& button, int group)
{
    Grundbau::CBitmap* bitmap = button.GetBitmap();
    if (!m_wrapper || !bitmap)
        return;
    if (group < 0)
    {
        bitmap->ClearRGB(Grundbau::CColor(128, 128, 128));
        return;
    }
    const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
    int landscape = 0, amount = 0;
    // The first item stands for the whole group. An index past the end or a group without items
    // keeps landscape 0 and amount 0, and the preview is drawn with those.
    if (group < int(groups.size()) && groups[size_t(group)].itemCount > 0)
    {
        landscape = groups[size_t(group)].landscape[0];
        amount = groups[size_t(group)].amount[0];
    }
    // The animation setting is shared beyond this method, so it is saved, switched off for the
    // preview and put back. A return added between the two calls would leave it off.
    const bool realTime = IsRealTimeAnimation();
    SetRealTimeAnimation(false);
    m_wrapper->DrawLandscapePreview(*bitmap, landscape, amount, group == m_landscapeGroup);
    SetRealTimeAnimation(realTime);
    if (group == m_landscapeGroup)
    {
        bitmap->FrameRectRGB(Grundbau::CRect(0, 0, 60, 65), Grundbau::CColor(255, 255, 255));
        if (m_debugFont)
            Grundbau::PrintText(*bitmap, *m_debugFont, 0, 15, "%s", GetEditorString(177));
    }
    button.CopyToWindow();
}

void CJ7EditTool::DrawHousePreview(IPreviewButton& button, int houseGfx, int level)
{
    Grundbau::CBitmap* bitmap = button.GetBitmap();
    if (!m_wrapper || !bitmap)
        return;
    if (houseGfx < 0)
    {
        bitmap->ClearRGB(Grundbau::CColor(128, 128, 128));
        return;
    }
    m_wrapper->DrawHousePreview(*bitmap, houseGfx, level, false);
    button.CopyToWindow();
}

void CJ7EditTool::DrawTemplatePreview(IPreviewButton& button)
{
    Grundbau::CBitmap* bitmap = button.GetBitmap();
    // Before a generator or a template exists the button keeps its present picture.
    const Grundbau::CBitmap* picture = m_generator ? GetGeneratorTemplate(*m_generator) : nullptr;
    if (!bitmap || !picture)
        return;
    picture->StretchTo(*bitmap);
    button.CopyToWindow();
}

void CJ7EditTool::DrawTemplateLabel(IPreviewButton& button, const char* text)
{
    Grundbau::CBitmap* bitmap = button.GetBitmap();
    if (!bitmap || !m_debugFont)
        return;
    // Prints over whatever the bitmap holds, without clearing it. DrawTemplatePreview therefore
    // has to run before this, since its stretched picture would cover the label.
    Grundbau::PrintText(*bitmap, *m_debugFont, 0, 5, GetEditorString(178), text ? text : "");
    button.CopyToWindow();
}

} // namespace NJ7Editor
