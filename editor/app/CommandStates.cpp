/*
 * Decides which editor commands are enabled and checked from whatever document and tool are
 * attached at the moment. Document commands are looked up in the document's own command states.
 * Tool dialog commands go to the dialog set, which receives this object as its conditions and can
 * ask it about the map, the edit mode and the computer players. No answer is cached, so a change
 * in the document shows at the next query.
 */
#include "editor/app/CommandStates.h"

#include "editor/app/Commands.h"
#include "editor/document/EditorDocument.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

namespace
{

// The commands that work on the map: offered only while one stands.
bool l_NeedsMap(int command)
{
    switch (command)
    {
    case CMD_FileSave:
    case CMD_FileSaveAs:
    case CMD_Export:
    case CMD_EditUndo:
    case CMD_UndoActive:
    case CMD_Mapshot100:
    case CMD_Mapshot25:
    case CMD_BrushUp:
    case CMD_BrushDown:
    case CMD_DensityUp:
    case CMD_DensityDown:
    case CMD_ValencyUp:
    case CMD_ValencyDown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CCommandStates::IsEnabled(int command) const
{
    // Without a document this yields false, so the commands routed through it are disabled instead
    // of reading a null pointer.
    auto document = [&](TDocumentCommand which) { return m_document && m_document->GetCommandState(which).enabled; };
    switch (command)
    {
    case CMD_AppAbout:
    case CMD_AppExit:
    case CMD_ViewStatusBar:
    case CMD_FileNew:
    case CMD_FileOpen:
        return true;
    case CMD_FileSave:
        return document(DC_Save);
    case CMD_FileSaveAs:
        return document(DC_SaveAs);
    case CMD_Export:
        return document(DC_Export);
    case CMD_EditUndo:
        return document(DC_Undo);
    case CMD_UndoActive:
        return document(DC_UndoActive);
    case CMD_Mapshot100:
        return document(DC_Mapshot100);
    case CMD_Mapshot25:
        return document(DC_Mapshot25);
    default:
        // Dialog commands are tried before the map test because the dialog set has its own
        // conditions. An id that neither it nor l_NeedsMap knows ends up disabled.
        if (FindToolDialogCommand(command))
            return m_dialogs.IsCommandEnabled(command, *this);
        return l_NeedsMap(command) && HasMap();
    }
}

bool CCommandStates::IsChecked(int command) const
{
    if (command == CMD_UndoActive)
        return m_document && m_document->GetCommandState(DC_UndoActive).checked;
    return m_dialogs.IsCommandChecked(command, *this);
}

bool CCommandStates::HasMap() const { return m_document && m_document->HasMap(); }

int CCommandStates::GetEditMode() const { return m_tool ? m_tool->GetEditMode() : EM_None; }

bool CCommandStates::HasComputerPlayer(bool needScript) const
{
    // HasMap is true only with a document attached, so m_document can be dereferenced below.
    if (!HasMap())
        return false;
    const CMapMetaDescription& description = m_document->Description();
    // Slot 0 is left out. A slot counts when its controlType is 2; with needScript, a slot of that
    // type without an AI script is passed over and the search goes on.
    for (int player = 1; player <= 3; ++player)
    {
        const auto& slot = description.players[player];
        if (slot.controlType == 2 && (!needScript || slot.aiConduct.aiScript))
            return true;
    }
    return false;
}

} // namespace NJ7Editor
