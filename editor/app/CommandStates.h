// Which of the program's commands are enabled and checked: from the document's command states,
// whether a map stands, the edit mode and the player slots of the description, and the tool
// dialog set. The window layer asks it for its menus, tool bars and keys; the status bar's
// check is the only state it keeps itself.
#pragma once

#include "editor/dialogs/ToolDialogSet.h"

namespace NJ7Editor
{

class CEditorDocument;
class CJ7EditTool;

class CCommandStates : public IToolDialogConditions
{
public:
    explicit CCommandStates(const CToolDialogSet& dialogs) : m_dialogs(dialogs) {}

    // The document and the tool asked, null while there are none.
    void Attach(const CEditorDocument* document, const CJ7EditTool* tool)
    {
        m_document = document;
        m_tool = tool;
    }

    bool IsEnabled(int command) const;
    // Every command's check but the status bar's, which only the window knows.
    bool IsChecked(int command) const;

    // IToolDialogConditions
    bool HasMap() const override;
    int GetEditMode() const override;
    // A player among 1..3 is computer-controlled (and, with needScript, has an AI script set).
    bool HasComputerPlayer(bool needScript) const override;

private:
    const CToolDialogSet& m_dialogs;
    const CEditorDocument* m_document = nullptr;
    const CJ7EditTool* m_tool = nullptr;
};

} // namespace NJ7Editor
