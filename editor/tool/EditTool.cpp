// The edit tool: modes, brushes, the values of the tool dialogs, the actions and the edit bracket.
#include "editor/tool/EditTool.h"

#include "editor/operations/TerrainOperations.h"

#include "base/core/Error.h"
#include "base/core/Random.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TransitionLandscapeTable.h"
#include "editor/wrapper/GameWrapper.h"
#include "logic/moveables/HexRing.h"
#include "logic/services/HouseGfx.h"

#include <algorithm>
#include <cstdio>

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

// Set by the constructor and cleared by the destructor of the same tool.
CJ7EditTool* CJ7EditTool::s_pInstance = nullptr;

namespace
{

// Status texts of the modes 0..20.
constexpr int kModeStatusText[CJ7EditTool::kModeCount] = {108, 119, 110, 122, 123, 113, 114, 120, 124, 125, 126,
                                                          127, 109, 111, 112, 115, 116, 118, 117, 175, 189};

// Both ends belong to the range.
struct SRange
{
    int minimum, maximum;
};

// Modes without a brush get {0, 0}, which makes ChangeBrushSize refuse every step: from 0, +1 is
// above the maximum and -1 below the minimum. Texture painting starts at 1.
SRange l_BrushRange(int mode)
{
    switch (mode)
    {
    case EM_Altitude:
    case EM_Landscape:
    case EM_Infrastructure:
        return {0, 20};
    case EM_GroundTextures:
        return {1, 20};
    default:
        return {0, 0};
    }
}

// Guards the arrays that are indexed by mode. EM_None and the constructor's -2 both fail here.
bool l_IsModeValue(int mode) { return mode >= 0 && mode < CJ7EditTool::kModeCount; }

// A point in the view can convert to a node beyond the map's edge. The actions on a single node
// test this first, while the brushes receive the node as it is.
bool l_OnNodeGrid(CMapPos node)
{
    return node.x >= 0 && node.y >= 0 && node.x < NJ7Logic::g_MapGridSizes.nodeWidth &&
           node.y < NJ7Logic::g_MapGridSizes.nodeHeight;
}

// The altitude brushes work on cells, but the mouse position arrives as a node.
CMapPos l_CellOfNode(CMapPos node)
{
    CMapPos cell;
    cell.FromNodePos(node);
    return cell;
}

} // namespace

CJ7EditTool::CJ7EditTool()
{
    s_pInstance = this;
    // The smallest brush of this mode is 1, so its remembered size must not start at 0.
    m_modeBrushSize[EM_GroundTextures] = 1;
    std::fill(std::begin(m_modeDensity), std::end(m_modeDensity), 1);
    m_editMode = -2; // none of -1..20, so that the no-mode branch runs in full
    SetEditMode(EM_None);
    m_loadingThreadRef = nullptr;
}

// Takes the view down while the wrapper still exists, then releases what the tool owns. Objects
// shared with the rest of the program are released only as far as this tool put them there.
CJ7EditTool::~CJ7EditTool()
{
    if (m_wrapper)
        m_wrapper->DestroyMapView();
    m_wrapper.reset();
    STerrainEditContext context = GetTerrainEditContext();
    // The context keeps a plain pointer to the random generator, so it has to be cleared before
    // m_random is destroyed. A generator that belongs to someone else stays in place.
    if (context.random == m_random.get())
    {
        context.random = nullptr;
        SetTerrainEditContext(context);
    }
    m_random.reset();
    // The group tables are static and serve the whole program, so they are freed only when this
    // tool is marked as their owner.
    if (m_ownsRandomGroupTables)
        CRandomGroupTables::Free();
    m_debugFont.reset();
    m_fontPalette.reset();
    DeleteTemplateMapGenerator(m_generator);
    m_generator = nullptr;
    m_patternPriorities.reset();
    m_landscapeElements.reset();
    m_transitionLandscapes.reset();
    DeleteFractalHeightMap(m_fractalHeights);
    m_fractalHeights = nullptr;
    // A tool created later may have taken the pointer over, and then it must stay.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// ---- Mode, brush and density ---------------------------------------------------------------

void CJ7EditTool::SetEditMode(int mode)
{
    // Choosing the active mode again changes nothing, not even the dialogs.
    if (mode == m_editMode)
        return;
    if (mode == EM_None)
    {
        m_editMode = EM_None;
        m_brushSize = 0;
        m_density = 0;
        ShowCursor(false);
        if (m_view)
            m_view->HideToolDialogs();
    }
    else if (l_IsModeValue(mode))
    {
        // The old mode's brush and density are put away only when there was a mode, because -1 or
        // -2 would index outside the arrays.
        if (l_IsModeValue(m_editMode))
        {
            m_modeBrushSize[m_editMode] = m_brushSize;
            m_modeDensity[m_editMode] = m_density;
        }
        m_editMode = mode;
        m_brushSize = m_modeBrushSize[mode];
        m_density = m_modeDensity[mode];
        // The size is already set; the call is made for its side effects, the cursor range and the
        // brush dialog. It has to follow the change of m_editMode, since SetBrushSize returns at
        // once while there is no mode.
        SetBrushSize(m_brushSize);
        ShowCursor(true);
    }
    else
        return;
    // Command states are left alone until startup has finished. An unknown mode number has already
    // returned above.
    if (m_startupFinished && m_view)
        m_view->UpdateCommandStates();
}

// For the active mode the live value is in m_brushSize, and its array slot is only brought up to
// date when another mode is chosen. Reading the slot directly could give an old size.
int CJ7EditTool::GetModeBrushSize(int mode) const
{
    if (mode == m_editMode)
        return m_brushSize;
    return l_IsModeValue(mode) ? m_modeBrushSize[mode] : 0;
}

// Follows the same rule as the brush size: the live value for the active mode, the stored one for
// the others, 0 for an invalid mode.
int CJ7EditTool::GetModeDensity(int mode) const
{
    if (mode == m_editMode)
        return m_density;
    return l_IsModeValue(mode) ? m_modeDensity[mode] : 0;
}

int CJ7EditTool::GetMinBrushSize() const { return l_BrushRange(m_editMode).minimum; }

int CJ7EditTool::GetMaxBrushSize() const { return l_BrushRange(m_editMode).maximum; }

const char* CJ7EditTool::GetModeStatusText() const { return GetEditModeStatusText(m_editMode); }

// Text 161 stands for no mode and 156 for a number that is not a mode; the rest come from the
// table, which has to be kept in the order of the mode numbers.
const char* GetEditModeStatusText(int mode)
{
    if (mode == EM_None)
        return GetEditorString(161);
    if (l_IsModeValue(mode))
        return GetEditorString(kModeStatusText[mode]);
    return GetEditorString(156);
}

// The marker's range is twice the brush size in cell modes, so a brush of 3 gives 6 there and 3 in
// the other modes.
void CJ7EditTool::l_RefreshCursorRange()
{
    if (m_wrapper)
        m_wrapper->CursorMarker().range = IsCellMode() ? 2 * m_brushSize : m_brushSize;
}

// Takes the size without checking it against the mode's range; ChangeBrushSize does that for
// steps, and other callers have to pass a fitting value.
void CJ7EditTool::SetBrushSize(int n)
{
    if (m_editMode == EM_None)
        return;
    m_brushSize = n;
    l_RefreshCursorRange();
    if (m_view)
        m_view->RefreshBrushDialog();
}

// A step that would leave the range is dropped as a whole, not shortened: in altitude mode 18 + 5
// = 23 exceeds 20, so the size stays 18. Only the end in the direction of the step is tested.
void CJ7EditTool::ChangeBrushSize(int delta)
{
    const SRange range = l_BrushRange(m_editMode);
    const int sum = m_brushSize + delta;
    if ((delta > 0 && sum <= range.maximum) || (delta < 0 && sum >= range.minimum))
        SetBrushSize(sum);
}

void CJ7EditTool::SetDensity(int n)
{
    // Compared without sign: negative values become 100 as well.
    m_density = unsigned(n) > 100u ? 100 : n;
    if (m_view)
        m_view->RefreshBrushDialog();
}

// Steps down stop at 1, although SetDensity itself accepts 0. The sum is unsigned, so a negative
// result such as 3 - 5 turns into a huge number and fails the test against 100.
void CJ7EditTool::ChangeDensity(int delta)
{
    const unsigned sum = unsigned(m_density + delta);
    if ((delta > 0 && sum <= 100u) || (delta < 0 && sum >= 1u && sum <= 100u))
        SetDensity(int(sum));
}

// Changes the value that belongs to the active mode. In altitude mode the checked option decides
// which one, and when neither set, random nor smooth is checked, the height delta is meant. The
// setters keep the limits, so a step too far ends at the limit.
void CJ7EditTool::ChangeActiveEditValency(int delta)
{
    switch (m_editMode)
    {
    case EM_Altitude:
        if (l_IsChecked(TC_AltitudeSet))
            SetAbsoluteHeight(m_absoluteHeight + delta);
        else if (l_IsChecked(TC_AltitudeRandom))
            SetRandomHeight(m_randomHeight + delta);
        else if (l_IsChecked(TC_AltitudeSmooth))
            SetSmoothThreshold(m_smoothThreshold + delta);
        else
            SetHeightDelta(m_heightDelta + delta);
        // The altitude setters do not touch the dialog, so it is refreshed here once for all four
        // cases.
        if (m_view)
            m_view->RefreshAltitudeDialog();
        break;
    case EM_Buildings:
        SetHouseLevel(m_houseLevel + delta);
        break;
    // These modes have no value to change and are accepted silently; a mode not listed is reported
    // on stderr.
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        break;
    default:
        std::fputs("CJ7EditTool::ChangeActiveEditValency::invalid edit mode!!!\r\n", stderr);
        break;
    }
}

// ---- Values of the tool dialogs ------------------------------------------------------------

void CJ7EditTool::SetAbsoluteHeight(int value) { m_absoluteHeight = std::clamp(value, 0, 100); }

// The height setters pull a value into range, so 25 becomes 20 here. The setters for player,
// tribe, job, vehicle and landscape group ignore a bad value and keep the old one.
void CJ7EditTool::SetHeightDelta(int value) { m_heightDelta = std::clamp(value, 0, 20); }

void CJ7EditTool::SetRandomHeight(int value) { m_randomHeight = std::clamp(value, 0, 50); }

void CJ7EditTool::SetSmoothThreshold(int value) { m_smoothThreshold = std::clamp(value, 0, 100); }

// Accepts more than each mode can use: people, vehicles and houses are placed for players 0 to 3,
// animals only for 20. The actions therefore check the player again.
void CJ7EditTool::SetActivePlayer(int player)
{
    if (player >= -1 && player <= 20)
        m_activePlayer = player;
}

// Tribe 0 selects fish swarms in animal mode. Otherwise animals need a tribe from 8 to 41 and
// people one from 1 to 6, which the actions check.
void CJ7EditTool::SetCreatureTribe(int tribe)
{
    if (tribe >= 0 && tribe <= 41)
        m_creatureTribe = tribe;
}

void CJ7EditTool::SetCreatureJob(int job)
{
    if (job >= 0 && job <= 55)
        m_creatureJob = job;
}

void CJ7EditTool::SetVehicleType(int type)
{
    if (type >= 0 && type <= 6)
        m_vehicleType = type;
}

// The new house may have fewer sizes than the last, so the level is fitted again: level 4 becomes
// 2 for a house with 3 sizes.
void CJ7EditTool::SetHouseGfx(int houseGfx)
{
    m_houseGfx = houseGfx;
    SetHouseLevel(m_houseLevel);
}

// The limit comes from the chosen house and is looked up only in building mode. In other modes, or
// without a house, the level falls back to 0 whatever was asked for.
void CJ7EditTool::SetHouseLevel(int level)
{
    int levels = 0;
    if (m_houseGfx >= 0 && m_editMode == EM_Buildings)
        if (const NJ7Logic::SGfxHouseLogic* logic = NJ7Logic::GetHouseGfxLogicTypes(m_houseGfx))
            levels = logic->sizeCount;
    // A record without sizes clamps to 0 as well.
    m_houseLevel = levels > 0 ? std::clamp(level, 0, levels - 1) : 0;
}

// The index refers to the landscape edit groups, so while that table is empty no value is
// accepted.
void CJ7EditTool::SetLandscapeGroup(int group)
{
    if (group >= 0 && group < int(CRandomGroupTables::GetLandscapeEditGroups().size()))
        m_landscapeGroup = group;
}

// ---- Actions -------------------------------------------------------------------------------

bool CJ7EditTool::l_ActionNode(int x, int y, CMapPos& node) const
{
    // Uses m_wrapper without a test, so callers must have checked it.
    node = CMapPos(0, 0);
    m_wrapper->ViewPointToNode(x, y, node);
    return true;
}

// Opens the wrapper's edit bracket. Each action pairs it with EndEdit, so nothing between the two
// calls may return early.
void CJ7EditTool::BeginEdit()
{
    if (m_wrapper)
        m_wrapper->BeginEdit();
}

void CJ7EditTool::EndEdit()
{
    if (m_wrapper)
        m_wrapper->EndEdit();
}

// Converts the view point to a node and runs the mode's action inside one edit bracket. All checks
// that can refuse the action come before the bracket is opened.
void CJ7EditTool::LeftAction(int x, int y)
{
    if (!m_wrapper || !m_view || !m_view->IsActionAllowed())
        return;
    CMapPos node;
    l_ActionNode(x, y, node);
    BeginEdit();
    l_LeftModeAction(node);
    EndEdit();
}

// Needs only the wrapper, so the code called from here tests m_view before using it.
void CJ7EditTool::RightAction(int x, int y)
{
    if (!m_wrapper)
        return;
    CMapPos node;
    l_ActionNode(x, y, node);
    BeginEdit();
    l_RightModeAction(node);
    EndEdit();
}

// Runs the altitude tool that is checked; set comes first, and with none checked nothing happens.
// Inverting reverses higher and deeper and is passed on to the random brush, but has no effect on
// setting an absolute height.
void CJ7EditTool::l_AltitudeAction(CMapPos node, bool inverted)
{
    if (l_IsChecked(TC_AltitudeSet))
        AbsoluteHeightBrush(node);
    else if (l_IsChecked(TC_AltitudeHigher) || l_IsChecked(TC_AltitudeDeeper))
    {
        // The two sign changes can cancel out: with a delta of 5, deeper gives -5, and deeper
        // while inverted gives 5 again.
        int value = m_heightDelta;
        if (l_IsChecked(TC_AltitudeDeeper))
            value = -value;
        if (inverted)
            value = -value;
        DeltaHeightBrush(node, value);
    }
    else if (l_IsChecked(TC_AltitudeRandom))
        RandomHeightBrush(node, inverted);
    else if (l_IsChecked(TC_AltitudeSmooth))
    {
        const bool total = l_IsChecked(TC_SmoothTotal);
        // True when the box and the inversion agree, false when they differ, so inverting flips
        // the choice made in the dialog.
        const bool whole = total == inverted;
        m_wrapper->SmoothHeights(l_CellOfNode(node), m_brushSize, m_smoothThreshold, whole);
    }
}

void CJ7EditTool::l_LeftModeAction(CMapPos node)
{
    const bool onGrid = l_OnNodeGrid(node);
    switch (m_editMode)
    {
    case EM_Altitude:
        // The inversion comes from the state of the right button, not from which action runs; the
        // right action passes the same value.
        l_AltitudeAction(node, m_view && m_view->IsRightButtonHeld());
        break;
    case EM_GroundTextures:
    {
        // A texture choice outside the 20 slots falls back to slot 0.
        const int slot = m_leftTexture >= 0 && m_leftTexture <= 19 ? m_leftTexture : 0;
        m_wrapper->PaintTexture(node, slot, m_brushSize, l_IsChecked(TC_RemoveLandscapes));
        // Checked after painting, since painting can change the number of regions. The result only
        // warns and takes nothing back.
        CheckContinentLimit();
        break;
    }
    case EM_Animals:
        if (m_creatureTribe == 0)
        {
            // Fish swarms skip the player mark and the animal limit below.
            m_wrapper->AddFishSwarm(node);
            break;
        }
        // Only player 20 with job 49 and an animal tribe places something; other combinations pass
        // without a message.
        if (m_activePlayer == 20 && m_creatureTribe >= 8 && m_creatureTribe <= 41 && m_creatureJob == 49 && onGrid)
            m_wrapper->PlaceAnimal(node, m_activePlayer, m_creatureTribe, m_creatureJob);
        MarkPlayerEdited();
        CheckAnimalLimit();
        break;
    case EM_People:
    {
        // Only job 8 carries a good. Good 0 means none, and apart from 2 to 7, 14 and 65 any other
        // good blocks the placement: with good 1 nobody is placed.
        const int good = m_creatureJob == 8 ? GetSelectedPeopleGood() : 0;
        const bool goodAllowed = good == 0 || (good >= 2 && good <= 7) || good == 14 || good == 65;
        // PlaceHuman stands last, so it runs only when all values fit, and the mark and the limit
        // check follow only when it succeeded.
        if (m_activePlayer >= 0 && m_activePlayer <= 3 && m_creatureTribe >= 1 && m_creatureTribe <= 6 &&
            m_creatureJob >= 1 && m_creatureJob <= 47 && goodAllowed && onGrid &&
            m_wrapper->PlaceHuman(node, m_activePlayer, m_creatureTribe, m_creatureJob, good))
        {
            MarkPlayerEdited();
            CheckPeopleLimit();
        }
        break;
    }
    case EM_Vehicles:
        if (m_activePlayer >= 0 && m_activePlayer <= 3 && onGrid)
            m_wrapper->PlaceVehicle(node, m_activePlayer, m_creatureTribe, m_vehicleType);
        MarkPlayerEdited();
        CheckVehicleLimit();
        break;
    case EM_Landscape:
        LandscapeBrush(node);
        MarkPlayerEdited();
        break;
    case EM_Buildings:
    {
        // No house is chosen, so the player is not marked either.
        if (m_houseGfx == -1)
            break;
        // A disabled box can still be checked, so it counts only while it is enabled. PlaceHouse
        // takes the opposite of this flag.
        const bool site = m_view && m_view->IsControlEnabled(TC_BuildingSite) && l_IsChecked(TC_BuildingSite);
        if (m_activePlayer >= 0 && m_activePlayer <= 3 && onGrid)
            m_wrapper->PlaceHouse(node, m_activePlayer, m_houseGfx, m_houseLevel, !site);
        MarkPlayerEdited();
        break;
    }
    case EM_Infrastructure:
        // The boxes are tested in this order and roads are the fallback, so left-clicking with
        // none of the three checked sets road. The right action removes road only when the road
        // box is checked.
        if (l_IsChecked(TC_Signpost))
        {
            if (onGrid)
                m_wrapper->SetSignpost(node, m_activePlayer, true);
            MarkPlayerEdited();
        }
        else if (l_IsChecked(TC_Stockades))
        {
            StockadeBrush(node, true);
            MarkPlayerEdited();
        }
        else if (l_IsChecked(TC_Gates))
        {
            if (onGrid)
                m_wrapper->SetGate(node, m_activePlayer, true, l_IsChecked(TC_GateClosed));
            MarkPlayerEdited();
        }
        else
            RoadBrush(node, true);
        break;
    default:
        break;
    }
}

void CJ7EditTool::l_RightModeAction(CMapPos node)
{
    const bool onGrid = l_OnNodeGrid(node);
    switch (m_editMode)
    {
    case EM_Altitude:
        l_AltitudeAction(node, m_view && m_view->IsRightButtonHeld());
        break;
    case EM_GroundTextures:
    {
        // The right button has a texture choice of its own, with the same fallback to slot 0.
        const int slot = m_rightTexture >= 0 && m_rightTexture <= 19 ? m_rightTexture : 0;
        m_wrapper->PaintTexture(node, slot, m_brushSize, l_IsChecked(TC_RemoveLandscapes));
        break;
    }
    case EM_Animals:
        // There is no break here: with tribe 0 the fish brush runs first, and animals at the node
        // are removed as well.
        if (m_creatureTribe == 0)
            FishRemovalBrush(node);
        if (onGrid)
            m_wrapper->RemoveAnimalsAt(node);
        // Removing checks the limit too, so the warning returns as long as the count is still at
        // or above it.
        CheckAnimalLimit();
        break;
    case EM_People:
        if (onGrid)
            m_wrapper->RemoveHumansAt(node);
        CheckPeopleLimit();
        break;
    case EM_Vehicles:
        if (onGrid)
            m_wrapper->RemoveVehiclesAt(node);
        CheckVehicleLimit();
        break;
    case EM_Landscape:
        LandscapeRemovalBrush(node);
        break;
    case EM_Buildings:
        if (onGrid)
            m_wrapper->RemoveHouse(node);
        break;
    case EM_Infrastructure:
        if (l_IsChecked(TC_Signpost))
        {
            if (onGrid)
                m_wrapper->SetSignpost(node, m_activePlayer, false);
        }
        else if (l_IsChecked(TC_Roads))
            RoadBrush(node, false);
        else if (l_IsChecked(TC_Stockades))
            StockadeBrush(node, false);
        else if (l_IsChecked(TC_Gates))
        {
            // The closed state plays no part in a removal, so a fixed false is passed.
            if (onGrid)
                m_wrapper->SetGate(node, m_activePlayer, false, false);
        }
        break;
    default:
        break;
    }
}

// Notes in the map's description that the active player was edited. Players -1 and 20 are left
// out, which also keeps the index within 0 to 19.
void CJ7EditTool::MarkPlayerEdited()
{
    if (m_activePlayer < 0 || m_activePlayer > 19 || !m_view)
        return;
    if (CMapMetaDescription* description = m_view->GetDescription())
        description->players[m_activePlayer].edited = true;
}

// Returns false and warns once the count reaches the limit, not only when it passes it. Without a
// wrapper there is nothing to count and the answer is true. The actions call it after the change
// and ignore the result, so it informs and does not prevent.
bool CJ7EditTool::l_CheckLimit(int count, int limit, int warning)
{
    if (!m_wrapper || count < limit)
        return true;
    if (m_view)
        m_view->ShowWarning(GetEditorString(warning));
    return false;
}

// The number passed on is the index of the warning text; each of the four checks has its own, from
// 190 to 193.
bool CJ7EditTool::CheckContinentLimit()
{
    return l_CheckLimit(m_wrapper ? m_wrapper->CountRegions() : 0, kContinentLimit, 190);
}

bool CJ7EditTool::CheckAnimalLimit()
{
    return l_CheckLimit(m_wrapper ? m_wrapper->CountAnimals() : 0, kAnimalLimit, 191);
}

bool CJ7EditTool::CheckPeopleLimit()
{
    return l_CheckLimit(m_wrapper ? m_wrapper->CountHumans() : 0, kPeopleLimit, 192);
}

bool CJ7EditTool::CheckVehicleLimit()
{
    return l_CheckLimit(m_wrapper ? m_wrapper->CountVehicles() : 0, kVehicleLimit, 193);
}

// ---- Brushes -------------------------------------------------------------------------------

// The brushes are the terrain and object edits of editor/operations/, reached through the
// wrapper with the tool's values; the cell modes work on the cell of the node.

void CJ7EditTool::AbsoluteHeightBrush(CMapPos node)
{
    m_wrapper->AbsoluteHeightBrush(l_CellOfNode(node), m_absoluteHeight, m_brushSize);
}

// The sign is already settled by l_AltitudeAction, so a negative value lowers the ground.
void CJ7EditTool::DeltaHeightBrush(CMapPos node, int value)
{
    m_wrapper->DeltaHeightBrush(l_CellOfNode(node), value, m_brushSize);
}

void CJ7EditTool::RandomHeightBrush(CMapPos node, bool inverted)
{
    m_wrapper->RandomHeightBrush(l_CellOfNode(node), m_randomHeight, inverted, m_brushSize);
}

void CJ7EditTool::LandscapeBrush(CMapPos node)
{
    m_wrapper->LandscapeBrush(node, m_landscapeGroup, m_activePlayer, m_brushSize, m_density);
}

// Uses the same size and density as placing, but passes no landscape group, so the choice in the
// dialog does not limit what is removed.
void CJ7EditTool::LandscapeRemovalBrush(CMapPos node)
{
    m_wrapper->LandscapeRemovalBrush(node, m_brushSize, m_density);
}

void CJ7EditTool::RoadBrush(CMapPos node, bool set) { m_wrapper->RoadBrush(node, m_brushSize, set); }

// Unlike roads, stockades are passed the active player, for setting and for removing alike.
void CJ7EditTool::StockadeBrush(CMapPos node, bool set)
{
    m_wrapper->StockadeBrush(node, m_activePlayer, m_brushSize, set);
}

void CJ7EditTool::FishRemovalBrush(CMapPos node) { m_wrapper->RemoveFishSwarmBrush(node, m_brushSize); }

} // namespace NJ7Editor
