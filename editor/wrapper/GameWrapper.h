// The editor's owner of the game world. One instance, created by the edit tool at start-up and
// destroyed with it at exit, reached through GetInstance. Its constructor is the root of all game
// data: the options, the data archives, the game root alias, the language, the text tables and
// GUI resources, the logic root and the engine root (41 loading steps between them) and a default
// game of 20 x 20 cells. Afterwards every edit, render, load, store and export of the editor goes
// through this object.
//
// The operations live in files by concern: start-up, lifetime and the edit bracket here
// (GameWrapper.cpp), the map view and its overlay (MapViewOperations.cpp, editor/overlay/), the
// undo ring (editor/undo/), previews and counts (PreviewOperations.cpp), the terrain operations and
// those of the template generator (TerrainOperations.cpp), the object placements
// (ObjectOperations.cpp) and creating, loading and storing maps (MapStoreOperations.cpp).
//
// The work folder ("tempedit") is resolved once at start-up: under the game root, or in the
// user's cache folder when the game root cannot be written. Every file operation of the editor's
// own folders goes through WorkPath.
#pragma once

#include "base/core/Rect.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Grundbau
{
class CBitmap;
class CFile;
class CGameOptions;
class CGameDataArchives;
} // namespace Grundbau
class CGuiResources;

namespace NJ7Logic
{
class CGame;
class CTextStringTables;
} // namespace NJ7Logic

namespace NJ7Engine
{
class CEngine2D;
class CMapView;
struct SGfxPattern;
} // namespace NJ7Engine

namespace NJ7Editor
{

class CMacroMap;
class CMapMetaDescription;
class CUndoRing;

// A position shown on the map: the node under the mouse, a description's location or attack
// point. A range of 0 or less draws no ring.
struct SEditMarker
{
    bool visible = false;
    NJ7Logic::CMapPos position;
    int32_t range = 0;
};

// Where the wrapper starts. The defaults are the program's own: the current folder is the game
// root, the work folder is "tempedit" under it (or under the user's cache folder when the game
// root is not writable).
struct SWrapperStart
{
    // Native path of the game root; empty: the current folder.
    std::string startFolder;
    // Native path of the work folder; empty: resolved from the game root as above.
    std::string workFolder;
    // Native path of the folder that takes the work folder when the game root is not writable;
    // empty: $XDG_CACHE_HOME, else $HOME/.cache, each with the editor's own sub-folder.
    std::string cacheFolder;
};

class CEngineEditorGraphics;

class CGameWrapperManager
{
public:
    static constexpr int kAttackPlayers = 20;
    static constexpr int kAttackPoints = 10;
    static constexpr int kDefaultMapCells = 20;

    explicit CGameWrapperManager(const SWrapperStart& start = SWrapperStart());
    ~CGameWrapperManager();
    CGameWrapperManager(const CGameWrapperManager&) = delete;
    CGameWrapperManager& operator=(const CGameWrapperManager&) = delete;

    static CGameWrapperManager* GetInstance() { return s_pInstance; }

    // ---- Lifetime of the roots and the game ----------------------------------------------
    void CreateRoots();
    void DestroyRoots();
    void DestroyGame();
    // Destroys the running game without looking at the game-exists flag first.
    void GameMap_Destroy();
    bool AreRootsCreated() const { return m_rootsCreated; }
    bool DoesGameExist() const { return m_gameExists; }

    // ---- Folders ---------------------------------------------------------------------------
    // The game root as a native path, as recorded at start-up.
    const std::string& GetStartFolder() const { return m_startFolder; }
    // The work folder ("tempedit") as a native path, resolved once at start-up.
    const std::string& GetWorkFolder() const { return m_workFolder; }
    // A file or folder inside the work folder, in program form ("exportmap", "undosave\x.sav").
    std::string WorkPath(const char* relative) const;
    // Whether the work folder had to move to the user's cache folder.
    bool IsWorkFolderInCache() const { return m_workInCache; }
    // Deletes "exportmap", "undosave" and the work folder itself, never following a symbolic
    // link out of it.
    void ClearWorkFolders();

    // ---- Edit bracket ----------------------------------------------------------------------
    // An undo snapshot when one is due, then a map-change batch.
    void BeginEdit();
    void EndEdit();

    // ---- Markers ---------------------------------------------------------------------------
    SEditMarker& CursorMarker() { return m_cursorMarker; }
    SEditMarker& GoalLocationMarker() { return m_goalMarker; }
    SEditMarker& LocationAMarker() { return m_locationAMarker; }
    SEditMarker& LocationBMarker() { return m_locationBMarker; }
    SEditMarker& AIConductMarker() { return m_aiConductMarker; }
    // Null unless player is 0..19 and point 0..9.
    SEditMarker* AttackPointMarker(int player, int point);
    // The description's positions into the markers: the goal location and locations A and B
    // shown as enabled, the AI conduct point hidden, an attack point of players 0..3 shown when
    // it lies on the node grid of the current map (x below 2W, y below 2H). With withRanges the
    // ranges come from the description too (the three locations' own, none for the attack
    // points and the AI conduct point), as a newly opened or created map needs: nothing of the
    // map before is drawn over it.
    void SetMarkersFromDescription(const CMapMetaDescription& description, bool withRanges);

    // ---- Map view and overlay --------------------------------------------------------------
    void CreateMapView(Grundbau::CBitmap* bitmap);
    void DestroyMapView();
    void DrawMapView();
    NJ7Engine::CMapView* GetMapView() const { return m_mapView; }
    // The map's size in view pixels, with or without a map view (0 without a map): the view's
    // scroll bars are set before a map view is made over a new surface.
    int GetMapPixelWidth() const;
    int GetMapPixelHeight() const;
    void ScrollMapViewBy(int dx, int dy);
    void SetMapViewScroll(int x, int y);
    void CenterMapViewOnNode(NJ7Logic::CMapPos position);
    void GetMapViewScroll(int& x, int& y) const;
    // The nearest node of a view point; (0, 0) and false without a map view or near no node.
    bool ViewPointToNode(int x, int y, NJ7Logic::CMapPos& position) const;
    static bool OnMainViewDrawn(int event, int user, int a, int b, int c);

    // ---- Undo ------------------------------------------------------------------------------
    void InitUndo();
    void TakeUndoSnapshotIfDue();
    void TakeUndoSnapshot();
    void Undo();
    void RestoreUndoSnapshot();
    bool IsUndoEnabled() const;
    void SetUndoEnabled(bool enabled);
    // Empties the ring; another map created or opened must not undo into the previous one.
    void ClearUndo();
    CUndoRing& GetUndoRing() { return *m_undo; }

    // ---- General map glue ------------------------------------------------------------------
    static bool OnMapChangeForMiniMap(int event, int user, int a, int b, int c);

    // ---- Tool previews ---------------------------------------------------------------------
    void DrawPatternPreview(Grundbau::CBitmap& bitmap, int slot, bool selected, bool hovered);
    void DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int amount, bool selected);
    void DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected);

    // ---- Object counts (0 without the pool or map) -----------------------------------------
    int CountRegions() const;
    int CountAnimals() const;
    int CountHouses() const;
    int CountHumans() const;
    int CountVehicles() const;
    int CountGuides() const;

    // ---- Terrain operations ----------------------------------------------------------------
    int SetHeight(NJ7Logic::CMapPos cell, int value);
    int AddHeight(NJ7Logic::CMapPos cell, int delta);
    // The brushes the edit tool runs (the terrain edits of editor/operations/), with the random
    // generator of the terrain edit context the tool registered.
    void AbsoluteHeightBrush(NJ7Logic::CMapPos cell, int value, int radius);
    void DeltaHeightBrush(NJ7Logic::CMapPos cell, int delta, int radius);
    void RandomHeightBrush(NJ7Logic::CMapPos cell, int value, bool inverted, int radius);
    void LandscapeBrush(NJ7Logic::CMapPos node, int group, int owner, int radius, int density);
    void LandscapeRemovalBrush(NJ7Logic::CMapPos node, int radius, int density);
    void SmoothHeights(NJ7Logic::CMapPos cell, int radius, int threshold, bool wholeBrush);
    void SmoothCell(NJ7Logic::CMapPos cell, int threshold);
    bool PlaceLandscapeElement(NJ7Logic::CMapPos node, int landscapeGfx, int amount, bool force, int owner);
    void RemoveLandscapeInBatch(NJ7Logic::CMapPos node);
    void PaintTexture(NJ7Logic::CMapPos node, int slot, int brushSize, bool removeLandscapes);
    void PaintTextureArea(NJ7Logic::CMapPos cell, int slot, int radius);
    // extent: origin x0, y0 and size w, h of the macro map's pattern entries.
    void PaintTriangleFromMacroMap(const CMacroMap& macroMap, const Grundbau::CRect& extent, NJ7Logic::CMapPos cell,
                                   bool triangleA, bool landscapes);
    void AddMacroHeight(const CMacroMap& macroMap, const Grundbau::CRect& extent, NJ7Logic::CMapPos cell);
    void UpdateTransitionsArea(NJ7Logic::CMapPos cell, int radius);
    void RemoveStrayEffects(NJ7Logic::CMapPos cell, int radius);
    void RemoveStrayEffectAt(NJ7Logic::CMapPos node);
    void RemoveLandscapesAround(NJ7Logic::CMapPos cell, int radius);
    int GetTextureSlotPattern(int slot) const;
    void SetTransition(NJ7Logic::CMapPos cell, bool triangleA, int transition, int slot);
    int GetTransition(NJ7Logic::CMapPos cell, bool triangleA, int slot) const;
    int GetCellPattern(NJ7Logic::CMapPos cell, bool triangleA) const;
    bool GetPatternsAroundNode(NJ7Logic::CMapPos node, const NJ7Engine::SGfxPattern* (&out)[6]) const;
    void SnapToCellVertex(NJ7Logic::CMapPos& node) const;
    const CMacroMap* GetMacroMap(int index) const;
    int FindMacroMap(const char* name) const;

    // Operations of the template map generator.
    void PlaceLandscapeFromPatternGroup(NJ7Logic::CMapPos node);
    void PlaceMacroLandscapeAtNode(int patternGroup, NJ7Logic::CMapPos node);
    bool PatternsShareEditGroup(int count, const NJ7Engine::SGfxPattern* const* records) const;
    bool IsEffectToFilter(NJ7Logic::CMapPos node);

    // ---- Object placement operations -------------------------------------------------------
    void PlaceHouse(NJ7Logic::CMapPos node, int player, int houseGfx, int size, bool finished);
    void RemoveHouse(NJ7Logic::CMapPos node);
    void AddFishSwarm(NJ7Logic::CMapPos node);
    void RemoveFishSwarm(NJ7Logic::CMapPos node);
    void PlaceAnimal(NJ7Logic::CMapPos node, int player, int tribe, int job);
    int RemoveAnimalsAt(NJ7Logic::CMapPos node);
    bool PlaceHuman(NJ7Logic::CMapPos node, int player, int tribe, int job, int good);
    int RemoveHumansAt(NJ7Logic::CMapPos node);
    void PlaceVehicle(NJ7Logic::CMapPos node, int player, int tribe, int vehicleType);
    bool CanPlaceVehicle(NJ7Logic::CMapPos node, int vehicleType) const;
    int FindShoreRegion(NJ7Logic::CMapPos node, int vehicleType) const;
    int RemoveVehiclesAt(NJ7Logic::CMapPos node);
    void SetRoad(NJ7Logic::CMapPos node, bool set);
    // The object brushes: the node and the rings 1 .. radius around it.
    void RoadBrush(NJ7Logic::CMapPos node, int radius, bool set);
    void StockadeBrush(NJ7Logic::CMapPos node, int player, int radius, bool set);
    void RemoveFishSwarmBrush(NJ7Logic::CMapPos node, int radius);
    void SetSignpost(NJ7Logic::CMapPos node, int player, bool add);
    bool SetStockade(NJ7Logic::CMapPos node, int player, bool set);
    bool SetGate(NJ7Logic::CMapPos node, int player, bool set, bool closed);
    void SetupPlayers(const CMapMetaDescription& description);
    void ChangePlayerTribe(int player, int tribe);
    void RemovePlayerObjects(int player);

    // ---- Map store and export --------------------------------------------------------------
    // width and height in nodes: 100..500 and multiples of 20, else nothing.
    void GameMap_Create(int width, int height);
    bool GameMap_Load(const char* documentPath);
    // documentPath: the document's path when saving, null when exporting. packPath: where the
    // pack goes in place of its own path, when given.
    bool GameMap_Store(const CMapMetaDescription& description, const char* documentPath,
                       const char* packPath = nullptr);
    bool GameMap_IsPresent() const;
    // The map's music and weather sections that every store writes again (ReadKeptMapSections):
    // taken by a load, emptied by a new map.
    const std::string& GetKeptMapSections() const { return m_keptMapSections; }
    void SetKeptMapSections(const std::string& sections) { m_keptMapSections = sections; }
    void WriteAIData(Grundbau::CFile& file, const CMapMetaDescription& description, int player);
    void WriteMultiplayerGoals(Grundbau::CFile& file, const CMapMetaDescription& description);
    void CreateGoalMissions(const CMapMetaDescription& description, bool multiplayer);

private:
    friend class CUndoRing;

    void l_LoadOptionsAndArchives();
    void l_ResolveWorkFolder(const SWrapperStart& start);
    void l_SetSilentRemoval();

    static CGameWrapperManager* s_pInstance;

    bool m_rootsCreated = false;
    bool m_gameExists = false;
    SEditMarker m_cursorMarker;
    SEditMarker m_goalMarker;
    SEditMarker m_locationAMarker;
    SEditMarker m_locationBMarker;
    SEditMarker m_aiConductMarker;
    SEditMarker m_attackMarkers[kAttackPlayers][kAttackPoints];
    NJ7Engine::CMapView* m_mapView = nullptr;
    std::unique_ptr<CUndoRing> m_undo;

    std::string m_startFolder;
    std::string m_workFolder;
    std::string m_keptMapSections;
    bool m_workInCache = false;

    std::unique_ptr<Grundbau::CGameOptions> m_options;
    std::unique_ptr<Grundbau::CGameDataArchives> m_archives;
    std::unique_ptr<NJ7Logic::CTextStringTables> m_textTables;
    std::unique_ptr<CGuiResources> m_guiResources;
    std::unique_ptr<NJ7Logic::CGame> m_game;
    std::unique_ptr<NJ7Engine::CEngine2D> m_engine;
    std::unique_ptr<CEngineEditorGraphics> m_editorGraphics;
};

// The minimap's dirty rectangle on the node grid (empty: minimum 32000, maximum 0).
struct SMiniMapDirtyRect
{
    int16_t minX, minY, maxX, maxY;
};
extern SMiniMapDirtyRect g_MiniMapDirtyRect;

// The template map generator and its fractal height map, which the edit tool owns; they are made
// and run by the generator's own files.
class CTemplateMapGenerator;
class CFractalHeightMap;
class CPatternPriorityTable;
class CLandscapeElementTable;
CTemplateMapGenerator* CreateTemplateMapGenerator(CPatternPriorityTable* priorities,
                                                  CLandscapeElementTable* landscapes);
void DeleteTemplateMapGenerator(CTemplateMapGenerator* generator);
CFractalHeightMap* CreateFractalHeightMap();
void DeleteFractalHeightMap(CFractalHeightMap* heights);
// The generator's transitions of one priority entry at a triangle.
void GeneratorTransitionsAt(CTemplateMapGenerator& generator, NJ7Logic::CMapPos cell, int priority, bool triangleA);
// The loaded template picture, null when none.
const Grundbau::CBitmap* GetGeneratorTemplate(const CTemplateMapGenerator& generator);

} // namespace NJ7Editor
