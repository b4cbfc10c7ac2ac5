#include "editor/document/EditorDocument.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "editor/document/DocumentFile.h"
#include "editor/store/MapStore.h"
#include "editor/store/StoreText.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/render/Mapshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace NJ7Editor
{

int CEditorDocument::s_mapshotCounter = 0;

namespace
{
constexpr int kDialogNotCreated = -1, kDialogOk = 1, kDialogFailed = 3;
constexpr int kStringDialogNotCreated = 162, kStringErrorOccurred = 163;

std::string FileTitle(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

constexpr const char* kStagedPackSuffix = ".saving";

// The staged pack takes the place of the pack, then the completed document file (its temporary
// file written and synced) takes its own; when the document's rename fails the old pack comes
// back, so that both old files or both new ones stand.
bool ReplacePackAndDocument(const std::string& staged, const std::string& pack, Grundbau::CFile& document)
{
    const std::string stagedNative = Grundbau::GB_File_NativePath(staged.c_str());
    const std::string packNative = Grundbau::GB_File_NativePath(pack.c_str(), true);
    if (stagedNative.empty() || packNative.empty())
        return false;
    const std::string keptNative = packNative + "." + std::to_string(::getpid()) + ".kept";
    std::error_code error;
    const bool hadPack = std::filesystem::is_regular_file(packNative, error);
    // A second name for the old pack (a copy where the file system has no links).
    if (hadPack && ::link(packNative.c_str(), keptNative.c_str()) != 0 &&
        !std::filesystem::copy_file(packNative, keptNative, error))
    {
        Grundbau::GB_Warning("the old map pack %s cannot be kept while it is replaced", pack.c_str());
        return false;
    }
    bool ok = ::rename(stagedNative.c_str(), packNative.c_str()) == 0;
    bool putBack = true;
    if (ok && !document.Commit())
    {
        ok = false;
        putBack = hadPack ? ::rename(keptNative.c_str(), packNative.c_str()) == 0 : ::unlink(packNative.c_str()) == 0;
        if (!putBack)
            Grundbau::GB_Warning("the old map pack %s could not be put back; it is kept as %s", pack.c_str(),
                                 keptNative.c_str());
    }
    if (hadPack && putBack)
        ::unlink(keptNative.c_str());
    Grundbau::GB_NativePath_NoteChanged(packNative);
    Grundbau::GB_NativePath_NoteChanged(keptNative);
    Grundbau::GB_NativePath_NoteChanged(stagedNative);
    return ok;
}

// Whether the document's map pack is there and holds a map, before the open map makes way.
bool IsMapPackReadable(const std::string& documentPath, std::string& why)
{
    const std::string pack = MapPackPathForDocument(documentPath);
    Grundbau::CLibArchive archive(pack.c_str(), false);
    uint32_t offset = 0, size = 0;
    if (archive.IsOpen() && archive.LookupMember("currentusermap\\map.dat", offset, size))
        return true;
    why = "the map pack " + pack + " cannot be read";
    return false;
}
} // namespace

CEditorDocument::CEditorDocument(CGameWrapperManager& wrapper, IEditorDocumentHost& host)
    : m_wrapper(wrapper), m_host(host)
{
}

int CEditorDocument::RoundNewMapSide(int side)
{
    side -= side % kNewMapSideStep;
    return std::clamp(side, kMinNewMapSide, kMaxNewMapSide);
}

void CEditorDocument::DeleteContents()
{
    m_mapPresent = false;
    m_mapPixelWidth = m_mapPixelHeight = 0;
    m_newMapWidth = m_newMapHeight = 0;
    // A fresh description: no ranges or player slots 4 to 19 of the map before.
    m_description = CMapMetaDescription();
    PushDescriptionToView();
    m_wrapper.SetMarkersFromDescription(m_description, true);
    m_wrapper.DestroyMapView();
    m_wrapper.GameMap_Destroy();
    m_path.clear();
    m_mapName.clear();
    m_modified = false;
}

bool CEditorDocument::NewDocument()
{
    if (!SaveModified())
        return false;
    m_undoActive = true;
    m_wrapper.SetUndoEnabled(true);
    int width = 0, height = 0;
    bool templateChosen = false;
    const int result = m_host.RunCreateNewMapDialog(width, height, templateChosen);
    if (result == kDialogNotCreated)
    {
        m_host.ShowMessage(kStringDialogNotCreated);
        return false;
    }
    if (result == kDialogFailed)
    {
        m_host.ShowMessage(kStringErrorOccurred);
        return false;
    }
    if (result != kDialogOk)
        return false;
    DeleteContents();
    m_newMapWidth = RoundNewMapSide(width);
    m_newMapHeight = RoundNewMapSide(height);
    m_wrapper.GameMap_Create(m_newMapWidth, m_newMapHeight);
    if (templateChosen)
        m_host.RunTemplateGeneration();
    m_mapPresent = m_wrapper.GameMap_IsPresent();
    UpdateMapPixelSize();
    // Untitled until it is saved: Save asks for a name, and no "Map.j7e" is replaced unasked.
    m_mapName = kNewMapName;
    m_path.clear();
    UpdateTitle();
    m_host.ShowPlayerCharacteristicsForNewMap();
    m_host.UpdateViews();
    return m_mapPresent;
}

bool CEditorDocument::OpenDocument(const std::string& path)
{
    if (!SaveModified())
        return false;
    CMapMetaDescription read;
    std::string why;
    if (!LoadDocumentFile(path.c_str(), read, &why) || !IsMapPackReadable(path, why))
    {
        m_host.ShowError(why);
        return false;
    }
    // A pack of an older save has no author: the default stays.
    ReadMapPackAuthor(path, read.texts.authorName);
    // The open map stays until the new one stands: a pack that fails to load leaves the open
    // document, its map and its title as they were.
    if (!m_wrapper.GameMap_Load(path.c_str()))
    {
        m_host.UpdateViews();
        m_host.ShowError("the map pack of " + path + " could not be loaded");
        return false;
    }
    m_newMapWidth = m_newMapHeight = 0;
    m_description = read;
    PushDescriptionToView();
    // Nothing of the map before stays drawn over this one: its markers' ranges too.
    m_wrapper.SetMarkersFromDescription(m_description, true);
    m_wrapper.SetMapViewScroll(0, 0);
    m_mapPresent = m_wrapper.GameMap_IsPresent();
    m_path = path;
    m_mapName = FileTitle(path);
    m_modified = false;
    // Every opened map has its way back, not only one made by File New.
    m_undoActive = true;
    m_wrapper.SetUndoEnabled(true);
    UpdateMapPixelSize();
    UpdateTitle();
    m_host.UpdateViews();
    return m_mapPresent;
}

bool CEditorDocument::l_Store(const std::string& path)
{
    if (!m_mapPresent)
        return false;
    // The pack is written beside its place first, then the document file beside its own, with
    // the house indices of the world the store reloaded; only when both are complete do they
    // replace their old files, so that a failure leaves both old files, or both new ones.
    const std::string pack = MapPackPathForDocument(path);
    const std::string staged = pack + kStagedPackSuffix;
    const CDescriptionHouses houses(m_description);
    m_mapPresent = false;
    const bool stored = m_wrapper.GameMap_Store(m_description, path.c_str(), staged.c_str());
    m_mapPresent = m_wrapper.GameMap_IsPresent();
    UpdateMapPixelSize();
    if (stored)
        l_FollowHouses(houses);
    m_host.UpdateViews();
    bool written = false;
    if (stored)
    {
        const std::vector<uint8_t> bytes = StoreDescription(m_description);
        Grundbau::CFile file(path.c_str(), false);
        written = file.OpenForReplacing(false) && file.Write(bytes.data(), int(bytes.size())) == int(bytes.size()) &&
                  file.FinishReplacement() && ReplacePackAndDocument(staged, pack, file);
    }
    Grundbau::GB_File_DeleteFile(staged.c_str());
    if (!written)
    {
        m_host.ShowError("the map could not be saved to " + path);
        return false;
    }
    m_path = path;
    m_mapName = FileTitle(path);
    m_modified = false;
    UpdateTitle();
    return true;
}

void CEditorDocument::l_FollowHouses(const CDescriptionHouses& houses)
{
    const CMapMetaDescription before = m_description;
    // An index that named no house stays as the designer left it.
    houses.Follow(m_description, CDescriptionHouses::TUnnamed::Keep);
    if (!(m_description == before))
        PushDescriptionToView();
}

bool CEditorDocument::Save()
{
    if (!m_mapPresent)
        return false;
    if (!IsUntitled())
        return l_Store(m_path);
    std::string path;
    return m_host.AskSavePath(path) && l_Store(path);
}

bool CEditorDocument::SaveAs(const std::string& path) { return m_mapPresent && !path.empty() && l_Store(path); }

bool CEditorDocument::SaveModified()
{
    if (!m_modified || !m_mapPresent)
        return true;
    switch (m_host.AskSaveChanges(m_title))
    {
    case IEditorDocumentHost::SA_Save:
        return Save();
    case IEditorDocumentHost::SA_Discard:
        return true;
    default:
        return false;
    }
}

void CEditorDocument::BeginExport()
{
    if (m_mapPresent)
        m_host.ShowTextsForExport();
}

bool CEditorDocument::RunExport()
{
    if (!m_mapPresent)
        return false;
    m_host.SetWaitCursor(true);
    const CDescriptionHouses houses(m_description);
    const bool written = m_wrapper.GameMap_Store(m_description, nullptr);
    m_host.SetWaitCursor(false);
    m_mapPresent = m_wrapper.GameMap_IsPresent();
    if (written)
        l_FollowHouses(houses);
    UpdateMapPixelSize();
    m_host.UpdateViews();
    if (!written)
        m_host.ShowError("the map could not be exported");
    return written;
}

void CEditorDocument::Undo()
{
    if (!m_mapPresent || !m_undoActive)
        return;
    // The snapshot may come from before a store, whose reload ordered the house pool otherwise.
    const CDescriptionHouses houses(m_description);
    m_wrapper.Undo();
    l_FollowHouses(houses);
}

void CEditorDocument::ToggleUndoActive()
{
    if (!m_mapPresent)
        return;
    m_undoActive = !m_undoActive;
    m_wrapper.SetUndoEnabled(m_undoActive);
}

std::string CEditorDocument::SaveMapshot(int percent)
{
    if (!m_mapPresent)
        return std::string();
    m_host.SetWaitCursor(true);
    Grundbau::GB_File_CreateDirectories(kMapshotFolder);
    const std::string name = SafeFileName(m_description.texts.mapName, kNewMapName, true);
    std::string path;
    for (;;)
    {
        char number[16];
        std::snprintf(number, sizeof(number), "_%4.4d.bmp", s_mapshotCounter++);
        path = std::string(kMapshotFolder) + "\\" + name + number;
        if (!Grundbau::GB_File_Exists(path.c_str()))
            break;
    }
    const bool written = NJ7Engine::RenderMapshot(path.c_str(), percent);
    m_host.SetWaitCursor(false);
    return written ? path : std::string();
}

SCommandState CEditorDocument::GetCommandState(TDocumentCommand command) const
{
    SCommandState state;
    state.enabled = m_mapPresent;
    switch (command)
    {
    case DC_Undo:
    case DC_Redo:
        state.enabled = m_mapPresent && m_undoActive;
        break;
    case DC_UndoActive:
        state.checked = m_undoActive;
        break;
    default:
        break;
    }
    return state;
}

int CEditorDocument::GetMapPixelWidth()
{
    if (!m_mapPresent)
        return 0;
    if (m_mapPixelWidth <= 0)
        UpdateMapPixelSize();
    return m_mapPixelWidth;
}

int CEditorDocument::GetMapPixelHeight()
{
    if (!m_mapPresent)
        return 0;
    if (m_mapPixelHeight <= 0)
        UpdateMapPixelSize();
    return m_mapPixelHeight;
}

void CEditorDocument::UpdateMapPixelSize()
{
    m_mapPixelWidth = m_wrapper.GetMapPixelWidth();
    m_mapPixelHeight = m_wrapper.GetMapPixelHeight();
}

void CEditorDocument::UpdateTitle()
{
    // A document read from or written to a file bears that file's title.
    if (!IsUntitled())
    {
        m_title = FileTitle(m_path);
        return;
    }
    const int length = std::snprintf(nullptr, 0, "%s / %s [%dx%d]", m_mapName.c_str(),
                                     m_description.texts.mapName.c_str(), m_newMapWidth, m_newMapHeight);
    std::vector<char> title(size_t(length) + 1);
    std::snprintf(title.data(), title.size(), "%s / %s [%dx%d]", m_mapName.c_str(), m_description.texts.mapName.c_str(),
                  m_newMapWidth, m_newMapHeight);
    m_title = title.data();
}

void CEditorDocument::PushDescriptionToView()
{
    m_wrapper.SetMarkersFromDescription(m_description, false);
    m_host.PushDescriptionToDialogs(m_description);
}

} // namespace NJ7Editor
