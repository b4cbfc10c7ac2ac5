// The editor's edit tool: the active edit mode with its brush size and density, every value the
// tool dialogs select, and the left and right actions that turn a press of a mouse button in the
// map view into an edit of the game world. Every action runs inside the wrapper's edit bracket:
// an undo snapshot when one is due, and one map-change batch.
//
// The tool also creates the game world wrapper and the editor's tables at start-up
// (LoadEditorData), steps the loading dialog's progress, draws the previews of the tool dialogs'
// buttons and forwards the view's and the document's requests to the wrapper.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Grundbau
{
class CBitmap;
class CFont;
class CPalette;
class CRandom;
} // namespace Grundbau

namespace NJ7Editor
{

class CFractalHeightMap;
class CGameWrapperManager;
class CLandscapeElementTable;
class CMapMetaDescription;
class CPatternPriorityTable;
class CTemplateMapGenerator;
class CTransitionLandscapeTable;
struct SWrapperStart;

// Edit modes.
enum TEditMode : int
{
    EM_None = -1,
    EM_Altitude = 0,
    EM_GroundTextures = 1,
    EM_Animals = 2,
    EM_People = 3,
    EM_Vehicles = 4,
    EM_Landscape = 5,
    EM_Buildings = 6,
    EM_Infrastructure = 7,
    EM_PlayerCharacteristics = 8,
    EM_NewMap = 18,
    EM_SketchMap = 20,
    EM_Count = 21
};

// Controls of the tool dialogs that the actions read.
enum TToolControl : int
{
    TC_BuildingSite = 1071,
    TC_AltitudeSet = 1085,
    TC_AltitudeHigher = 1086,
    TC_AltitudeDeeper = 1087,
    TC_AltitudeRandom = 1088,
    TC_AltitudeSmooth = 1089,
    TC_SmoothTotal = 1093,
    TC_RemoveLandscapes = 1150,
    TC_Signpost = 1300,
    TC_Roads = 1301,
    TC_Stockades = 1302,
    TC_Gates = 1303,
    TC_GateClosed = 1304
};

// Infrastructure kinds of mode 7.
enum TInfrastructureKind : int
{
    IK_Signpost = 0,
    IK_Road = 1,
    IK_Stockade = 2,
    IK_OpenGate = 3,
    IK_ClosedGate = 4
};

// What the tool needs of the editor's view: its input state, the controls of its tool dialogs,
// its warnings and its surface. The window layer implements it; tests drive the tool through it.
class IEditView
{
public:
    virtual ~IEditView() = default;
    // Set once per mouse move or timer tick.
    virtual bool IsActionAllowed() const = 0;
    virtual bool IsRightButtonHeld() const = 0;
    // Radio buttons and check boxes of the tool dialogs, by their control ids.
    virtual bool IsControlChecked(int id) const = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    // The good in the Set People dialog's goods box.
    virtual int GetSelectedPeopleGood() const = 0;
    // Stops the button repeat, shows the text with the warning icon, restarts the repeat and
    // clears the held buttons.
    virtual void ShowWarning(const char* text) = 0;
    virtual void HideToolDialogs() = 0;
    virtual void RefreshBrushDialog() = 0;
    virtual void RefreshAltitudeDialog() = 0;
    virtual void UpdateCommandStates() = 0;
    // The view's surface (null when none) and its scroll bars.
    virtual Grundbau::CBitmap* GetSurface() = 0;
    virtual void SetScrollBars(int x, int y) = 0;
    // The description of the view's document.
    virtual CMapMetaDescription* GetDescription() = 0;
};

// The loading dialog as the progress steps reach it.
class ILoadProgress
{
public:
    virtual ~ILoadProgress() = default;
    // False when the dialog or its progress bar is gone.
    virtual bool HasProgressBar() const = 0;
    // One step of the bar; the position afterwards.
    virtual int StepIt() = 0;
    virtual int GetRangeUpper() const = 0;
    virtual void SetCaption(const char* text) = 0;
};

// An owner-drawn button of a tool dialog over its own surface.
class IPreviewButton
{
public:
    virtual ~IPreviewButton() = default;
    virtual Grundbau::CBitmap* GetBitmap() = 0;
    virtual void CopyToWindow() = 0;
};

// The status bar's text of an edit mode: its name, a single blank for a mode without one.
const char* GetEditModeStatusText(int mode);

class CJ7EditTool
{
public:
    static constexpr int kModeCount = EM_Count;
    static constexpr uint32_t kRandomSeed = 0x4A37E0u;
    static constexpr int kContinentLimit = 150;
    static constexpr int kAnimalLimit = 200;
    static constexpr int kPeopleLimit = 200;
    static constexpr int kVehicleLimit = 100;

    CJ7EditTool();
    virtual ~CJ7EditTool();
    CJ7EditTool(const CJ7EditTool&) = delete;
    CJ7EditTool& operator=(const CJ7EditTool&) = delete;

    static CJ7EditTool* GetInstance() { return s_pInstance; }

    // ---- Start-up --------------------------------------------------------------------------
    void LoadEditorData(ILoadProgress* progress, const SWrapperStart& start);
    void LoadEditorData(ILoadProgress* progress);
    void StepLoadProgress();
    // The loading dialog has ended: later steps reach nothing.
    void ClearLoadProgress() { m_loadingThreadRef = nullptr; }
    void SetView(IEditView* view) { m_view = view; }
    IEditView* GetView() const { return m_view; }
    // After the application's start-up the tool bars follow every mode change.
    void SetStartupFinished(bool finished) { m_startupFinished = finished; }
    CGameWrapperManager* GetWrapper() const { return m_wrapper.get(); }
    Grundbau::CRandom* GetRandom() const { return m_random.get(); }
    CPatternPriorityTable* GetPatternPriorityTable() const { return m_patternPriorities.get(); }
    CLandscapeElementTable* GetLandscapeElementTable() const { return m_landscapeElements.get(); }
    CTransitionLandscapeTable* GetTransitionLandscapeTable() const { return m_transitionLandscapes.get(); }
    CTemplateMapGenerator* GetTemplateMapGenerator() const { return m_generator; }
    CFractalHeightMap* GetFractalHeightMap() const { return m_fractalHeights; }

    // ---- Mode, brush and density -----------------------------------------------------------
    void SetEditMode(int mode);
    int GetEditMode() const { return m_editMode; }
    void SetBrushSize(int n);
    void ChangeBrushSize(int delta);
    int GetBrushSize() const { return m_brushSize; }
    void SetDensity(int n);
    void ChangeDensity(int delta);
    int GetDensity() const { return m_density; }
    void ChangeActiveEditValency(int delta);
    int GetModeBrushSize(int mode) const;
    int GetModeDensity(int mode) const;
    bool IsCellMode() const { return m_editMode == EM_Altitude || m_editMode == EM_GroundTextures; }
    int GetMinBrushSize() const;
    int GetMaxBrushSize() const;
    static int GetMinDensity() { return 1; }
    static int GetMaxDensity() { return 100; }
    // The status-bar text of the active mode.
    const char* GetModeStatusText() const;

    // ---- Values the tool dialogs select ----------------------------------------------------
    void SetAbsoluteHeight(int value);
    void SetHeightDelta(int value);
    void SetRandomHeight(int value);
    void SetSmoothThreshold(int value);
    void SetLeftTexture(int slot) { m_leftTexture = slot; }
    void SetRightTexture(int slot) { m_rightTexture = slot; }
    void SetActivePlayer(int player);
    void SetCreatureTribe(int tribe);
    void SetCreatureJob(int job);
    void SetVehicleType(int type);
    void SetHouseGfx(int houseGfx);
    void SetHouseLevel(int level);
    void SetLandscapeGroup(int group);
    int GetAbsoluteHeight() const { return m_absoluteHeight; }
    int GetHeightDelta() const { return m_heightDelta; }
    int GetRandomHeight() const { return m_randomHeight; }
    int GetSmoothThreshold() const { return m_smoothThreshold; }
    int GetLeftTexture() const { return m_leftTexture; }
    int GetRightTexture() const { return m_rightTexture; }
    int GetActivePlayer() const { return m_activePlayer; }
    int GetCreatureTribe() const { return m_creatureTribe; }
    int GetCreatureJob() const { return m_creatureJob; }
    int GetVehicleType() const { return m_vehicleType; }
    int GetHouseGfx() const { return m_houseGfx; }
    int GetHouseLevel() const { return m_houseLevel; }
    int GetLandscapeGroup() const { return m_landscapeGroup; }

    // ---- Actions ---------------------------------------------------------------------------
    void LeftAction(int x, int y);
    void RightAction(int x, int y);
    void BeginEdit();
    void EndEdit();
    void MarkPlayerEdited();
    bool CheckContinentLimit();
    bool CheckAnimalLimit();
    bool CheckPeopleLimit();
    bool CheckVehicleLimit();

    // Brushes of the actions, at a node under the mouse.
    void AbsoluteHeightBrush(NJ7Logic::CMapPos node);
    void DeltaHeightBrush(NJ7Logic::CMapPos node, int value);
    void RandomHeightBrush(NJ7Logic::CMapPos node, bool inverted);
    void LandscapeBrush(NJ7Logic::CMapPos node);
    void LandscapeRemovalBrush(NJ7Logic::CMapPos node);
    void RoadBrush(NJ7Logic::CMapPos node, bool set);
    void StockadeBrush(NJ7Logic::CMapPos node, bool set);
    void FishRemovalBrush(NJ7Logic::CMapPos node);

    // ---- Cursor marker ---------------------------------------------------------------------
    void ShowCursor(bool show);
    void UpdateCursor(int x, int y);
    void GetCursorNode(int& x, int& y) const;

    // ---- Description markers ---------------------------------------------------------------
    void UpdateMarkersFromDescription();
    void SetGoalLocationShown(bool shown);
    void SetGoalLocationPosition(int x, int y);
    void SetGoalLocationRange(int range);
    void SetLocationAShown(bool shown);
    void SetLocationAPosition(int x, int y);
    void SetLocationARange(int range);
    void SetLocationBShown(bool shown);
    void SetLocationBPosition(int x, int y);
    void SetLocationBRange(int range);
    void SetAIConductPointShown(bool shown);
    void SetAIConductPointPosition(int x, int y);
    void SetAIConductPointRange(int range);
    void SetAttackPointShown(int player, int point, bool shown);
    void SetAttackPointPosition(int player, int point, int x, int y);

    // ---- Forwarders to the map view --------------------------------------------------------
    void DestroyMapView();
    void CreateMapView();
    void RenderMap();
    void ScrollMapBy(int dx, int dy);
    void SetMapScroll(int x, int y);
    void CenterMapOnNode(NJ7Logic::CMapPos position);
    void GetMapScroll(int& x, int& y) const;
    int GetMapPixelWidth() const;
    int GetMapPixelHeight() const;
    void ClearViewSurface();
    void UpdateScrollBars();

    // ---- Forwarders to the wrapper's map and player operations ----------------------------
    void ClearMap();
    void CreateMap(int width, int height);
    bool LoadMap(const char* documentPath);
    bool StoreMap(const CMapMetaDescription& description, const char* documentPath);
    bool ExportMap(const CMapMetaDescription& description);
    bool IsMapPresent() const;
    void Undo();
    void Redo() {}
    void TakeUndoSnapshotIfDue();
    bool IsUndoEnabled() const;
    void SetUndoEnabled(bool enabled);
    void SetupPlayers(const CMapMetaDescription& description);
    void ChangePlayerTribe(int player, int tribe);
    void RemovePlayerObjects(int player);
    void SetTransition(NJ7Logic::CMapPos cell, bool triangleA, int transition, int slot);
    void TransitionsAt(NJ7Logic::CMapPos cell, bool triangleA);

    // ---- Queries for the dialogs -----------------------------------------------------------
    int GetPlayerTribe(int player) const;
    int GetActivePlayerTribe() const { return GetPlayerTribe(m_activePlayer); }
    int GetCurrentAltitudeValue() const;
    bool IsDeeperChecked() const;
    int GetInfrastructureKind() const;
    int GetSelectedPeopleGood() const;
    static std::string GetTribeNameOrError(int tribe);
    static std::string GetJobNameOrError(int job);
    std::string GetLandscapeGroupName(int index) const;
    std::string GetPatternGroupName(int index) const;
    int CountRegions() const;
    int CountAnimals() const;
    int CountHouses() const;
    int CountHumans() const;
    int CountVehicles() const;
    int CountGuides() const;
    static int GetVehicleTypeCount() { return 7; }
    static bool CanTribeUseVehicleType(int tribe, int type);
    static bool IsAnimalTribePlaceable(int tribe);

    // ---- Previews --------------------------------------------------------------------------
    // The small font of the previews' labels; null until the tool's data is loaded.
    const Grundbau::CFont* GetDebugFont() const { return m_debugFont.get(); }
    void DrawTexturePreview(IPreviewButton& button, int slot);
    void DrawLandscapeGroupPreview(IPreviewButton& button, int group);
    void DrawHousePreview(IPreviewButton& button, int houseGfx, int level);
    void DrawTemplatePreview(IPreviewButton& button);
    void DrawTemplateLabel(IPreviewButton& button, const char* text);

private:
    bool l_ActionNode(int x, int y, NJ7Logic::CMapPos& node) const;
    void l_LeftModeAction(NJ7Logic::CMapPos node);
    void l_RightModeAction(NJ7Logic::CMapPos node);
    void l_AltitudeAction(NJ7Logic::CMapPos node, bool inverted);
    bool l_IsChecked(int id) const { return m_view && m_view->IsControlChecked(id); }
    bool l_CheckLimit(int count, int limit, int warning);
    void l_RefreshCursorRange();

    static CJ7EditTool* s_pInstance;

    std::unique_ptr<Grundbau::CPalette> m_fontPalette;
    std::unique_ptr<Grundbau::CFont> m_debugFont;
    std::unique_ptr<Grundbau::CRandom> m_random;
    bool m_ownsRandomGroupTables = false;
    CTemplateMapGenerator* m_generator = nullptr;
    std::unique_ptr<CPatternPriorityTable> m_patternPriorities;
    std::unique_ptr<CLandscapeElementTable> m_landscapeElements;
    std::unique_ptr<CTransitionLandscapeTable> m_transitionLandscapes;
    CFractalHeightMap* m_fractalHeights = nullptr;
    int m_editMode = 0;
    int m_landscapeGroup = 0;
    int m_houseLevel = 0;
    int m_absoluteHeight = 0;
    int m_heightDelta = 0;
    int m_randomHeight = 0;
    int m_smoothThreshold = 0;
    int m_activePlayer = 0;
    int m_creatureTribe = 0;
    int m_creatureJob = 0;
    int m_vehicleType = 0;
    int m_rightTexture = 0;
    int m_leftTexture = 0;
    int m_houseGfx = 0;
    int m_brushSize = 0;
    int m_density = 0;
    int m_modeBrushSize[kModeCount] = {};
    int m_modeDensity[kModeCount] = {};
    ILoadProgress* m_loadingThreadRef = nullptr;

    std::unique_ptr<CGameWrapperManager> m_wrapper;
    IEditView* m_view = nullptr;
    bool m_startupFinished = false;
};

} // namespace NJ7Editor
