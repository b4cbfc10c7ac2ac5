// The editor's single document: the map's description (stored in the .j7e file) with the map
// pack beside it, which the game world wrapper writes and reads. The document creates new maps,
// opens, saves and exports them, serves undo and mapshots, and answers the state of each of its
// commands as a plain query, so that the window only binds its menus and buttons to it.
//
// What needs a window (the dialogs, the save question, the wait cursor) comes through the host
// the window gives the document.
#pragma once

#include "editor/document/MapMetaDescription.h"
#include "editor/store/MapStore.h"

#include <string>

namespace NJ7Editor
{

class CGameWrapperManager;

// What the document needs of the window around it.
class IEditorDocumentHost
{
public:
    virtual ~IEditorDocumentHost() = default;
    // The Create New Map dialog, modal: -1 not created, 1 OK, 3 failed, anything else cancelled.
    // On OK the chosen size in nodes and whether a template picture was chosen.
    virtual int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) = 0;
    // Runs the template generation of the dialog's picture over the new map.
    virtual void RunTemplateGeneration() {}
    // A message box with the text of the editor's string.
    virtual void ShowMessage(int stringId) { (void)stringId; }
    virtual void ShowError(const std::string& text) { (void)text; }
    // The description into the working copies of the description dialogs.
    virtual void PushDescriptionToDialogs(const CMapMetaDescription& description) { (void)description; }
    // The Player Characteristics dialog in its new-map state.
    virtual void ShowPlayerCharacteristicsForNewMap() {}
    // The Texts dialog in its export state; its OK calls RunExport.
    virtual void ShowTextsForExport() {}
    enum TSaveAnswer
    {
        SA_Save,
        SA_Discard,
        SA_Cancel
    };
    // Whether to save the changes of the document of that title first.
    virtual TSaveAnswer AskSaveChanges(const std::string& title)
    {
        (void)title;
        return SA_Cancel;
    }
    // A path to save an untitled document to; false when the user cancels.
    virtual bool AskSavePath(std::string& path)
    {
        (void)path;
        return false;
    }
    virtual void SetWaitCursor(bool on) { (void)on; }
    // The views redraw and reset their scroll bars and surfaces.
    virtual void UpdateViews() {}
};

// The document's commands, by the numbers of the menus and buttons that show them.
enum TDocumentCommand : int
{
    DC_Undo = 57643,
    DC_Redo = 57644,
    DC_UndoActive = 32790,
    DC_Mapshot100 = 32793,
    DC_Mapshot25 = 32794,
    DC_Save = 57603,
    DC_SaveAs = 57604,
    DC_Export = 32772
};

struct SCommandState
{
    bool enabled = false;
    bool checked = false;
};

class CEditorDocument
{
public:
    static constexpr int kMinNewMapSide = 100;
    static constexpr int kMaxNewMapSide = 500;
    static constexpr int kNewMapSideStep = 20;
    static constexpr const char* kNewMapName = "Map";
    static constexpr const char* kMapshotFolder = "mapshots";

    CEditorDocument(CGameWrapperManager& wrapper, IEditorDocumentHost& host);

    // Rounded down to a multiple of 20, then held to 100..500.
    static int RoundNewMapSide(int side);

    // ---- Commands (each does nothing without a map where it needs one) --------------------
    // File New: asks to save a modified document first; false when nothing new was made.
    bool NewDocument();
    // Opens a .j7e and the map pack beside it; a file that cannot be read leaves the open
    // document as it was.
    bool OpenDocument(const std::string& path);
    // Save: an untitled document asks for a path first. False leaves the files on disk as they
    // were and the document modified.
    bool Save();
    bool SaveAs(const std::string& path);
    // The Export command: shows the texts in their export state.
    void BeginExport();
    // The texts' OK: the map pack for the game in "usermaps".
    bool RunExport();
    void Undo();
    void ToggleUndoActive();
    // The next free mapshot number of this run: a picture already there is never overwritten.
    // The path written, empty when nothing was.
    std::string SaveMapshot(int percent);
    // Closing or replacing the document: asks to save a modified one; false when the user
    // cancels (or the save fails).
    bool SaveModified();
    // Empties the document: no map, the description to its defaults, untitled.
    void DeleteContents();

    SCommandState GetCommandState(TDocumentCommand command) const;

    // ---- State -----------------------------------------------------------------------------
    bool HasMap() const { return m_mapPresent; }
    bool IsUndoActive() const { return m_undoActive; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsUntitled() const { return m_path.empty(); }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetMapName() const { return m_mapName; }
    int GetMapPixelWidth();
    int GetMapPixelHeight();
    int GetNewMapWidth() const { return m_mapPresent ? m_newMapWidth : 0; }
    int GetNewMapHeight() const { return m_mapPresent ? m_newMapHeight : 0; }
    void UpdateMapPixelSize();
    // A new, untitled map: "%s / %s [%dx%d]" with the map name, the description's map name and
    // the new-map size; a document opened or saved: the title of its file.
    void UpdateTitle();
    CMapMetaDescription& Description() { return m_description; }
    const CMapMetaDescription& Description() const { return m_description; }
    // The description to the map markers and the dialogs.
    void PushDescriptionToView();

private:
    bool l_Store(const std::string& path);
    // The description's house indices to the same houses in the world that replaced the one
    // they were taken in; the dialogs get the description again when they changed.
    void l_FollowHouses(const CDescriptionHouses& houses);

    CGameWrapperManager& m_wrapper;
    IEditorDocumentHost& m_host;
    int m_mapPixelWidth = 0;
    int m_mapPixelHeight = 0;
    int m_newMapWidth = 0;
    int m_newMapHeight = 0;
    bool m_mapPresent = false;
    bool m_undoActive = false;
    bool m_modified = false;
    CMapMetaDescription m_description;
    std::string m_mapName;
    std::string m_path;
    std::string m_title;
    static int s_mapshotCounter;
};

} // namespace NJ7Editor
