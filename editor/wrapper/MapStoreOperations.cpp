// Creating, loading and storing maps through the game world wrapper: the map store's operations
// (editor/store/) with what the wrapper keeps around a map: the game-exists flag, the silent
// removal of objects, the undo ring and the map view over the world a store reloads.
#include "editor/wrapper/GameWrapper.h"

#include "base/files/File.h"
#include "editor/store/AIDataWriter.h"
#include "editor/store/GeneratedMissions.h"
#include "editor/store/MapStore.h"
#include "engine/view/MapView.h"
#include "logic/missions/MissionData.h"

namespace NJ7Editor
{

namespace
{
void WriteText(Grundbau::CFile& file, const CStoreText& text)
{
    if (!text.Text().empty())
        file.Write(text.Text().data(), int(text.Text().size()));
}
} // namespace

void CGameWrapperManager::GameMap_Create(int width, int height)
{
    if (!CreateMapGame(width, height))
        return;
    m_gameExists = true;
    m_keptMapSections.clear();
    l_SetSilentRemoval();
    ClearUndo();
}

bool CGameWrapperManager::GameMap_IsPresent() const { return IsMapPresent(); }

bool CGameWrapperManager::GameMap_Load(const char* documentPath)
{
    if (!documentPath)
        return false;
    // The map view goes with the world it shows; a failed load keeps the world, and the view
    // comes back over it where it was.
    Grundbau::CBitmap* target = m_mapView ? m_mapView->GetTarget() : nullptr;
    int scrollX = 0, scrollY = 0;
    GetMapViewScroll(scrollX, scrollY);
    DestroyMapView();
    std::string keptSections;
    const bool loaded = LoadMapPackOfDocument(documentPath, &keptSections);
    // A failed load leaves a game all the same (the old one, or an empty one of the map's size).
    m_gameExists = IsMapPresent();
    l_SetSilentRemoval();
    if (!loaded)
    {
        if (target && m_gameExists)
        {
            CreateMapView(target);
            SetMapViewScroll(scrollX, scrollY);
        }
        return false;
    }
    m_keptMapSections = std::move(keptSections);
    ClearUndo();
    return true;
}

bool CGameWrapperManager::GameMap_Store(const CMapMetaDescription& description, const char* documentPath,
                                        const char* packPath)
{
    SStoreRequest request;
    request.documentPath = documentPath ? documentPath : "";
    request.packPath = packPath ? packPath : "";
    // The native form: the file layer takes an absolute path with its leading slash.
    request.workFolder = GetWorkFolder();
    request.keptSections = m_keptMapSections;
    // The store reloads the world: the map view is made anew over the new one, where it was.
    Grundbau::CBitmap* target = m_mapView ? m_mapView->GetTarget() : nullptr;
    int scrollX = 0, scrollY = 0;
    GetMapViewScroll(scrollX, scrollY);
    DestroyMapView();
    const bool written = StoreMap(description, request);
    l_SetSilentRemoval();
    if (target)
    {
        CreateMapView(target);
        SetMapViewScroll(scrollX, scrollY);
    }
    return written;
}

void CGameWrapperManager::WriteAIData(Grundbau::CFile& file, const CMapMetaDescription& description, int player)
{
    if (player < 0 || player >= kMetaPlayerSlots)
        return;
    CStoreText text;
    NJ7Editor::WriteAIData(text, description, player, FindBarracksHouses(description, player));
    WriteText(file, text);
}

void CGameWrapperManager::WriteMultiplayerGoals(Grundbau::CFile& file, const CMapMetaDescription& description)
{
    CStoreText text;
    NJ7Editor::WriteMultiplayerGoals(text, NJ7Logic::CMissionDataManager::GetInstance(), description);
    WriteText(file, text);
}

void CGameWrapperManager::CreateGoalMissions(const CMapMetaDescription& description, bool multiplayer)
{
    if (NJ7Logic::CMissionDataManager* missions = NJ7Logic::CMissionDataManager::GetInstance())
        NJ7Editor::CreateGoalMissions(*missions, description, multiplayer);
}

} // namespace NJ7Editor
