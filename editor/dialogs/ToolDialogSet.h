// The nineteen modeless tool dialogs of the view, as the view's commands show and hide them: which
// dialog each command toggles, whether it hides the others first, and when the command is enabled
// and checked. The windows register here; the set itself needs no display.
#pragma once

#include <cstddef>

namespace NJ7Editor
{

enum TToolDialog : int
{
    TD_GroundTextures = 130,
    TD_LandscapeElements = 135,
    TD_GeneralMap = 136,
    TD_CreateNewMap = 137,
    TD_SketchMap = 138,
    TD_Brush = 143,
    TD_Altitude = 144,
    TD_Buildings = 147,
    TD_Infrastructure = 149,
    TD_People = 151,
    TD_Vehicles = 152,
    TD_Animals = 153,
    TD_Tributes = 155,
    TD_PlayerCharacteristics = 156,
    TD_TradeOffers = 158,
    TD_VictoryConditions = 159,
    TD_Texts = 160,
    TD_AIConduct = 163,
    TD_MapFeatures = 164,
};

constexpr int kToolDialogCount = 19;

// The dialogs in the order the view creates them.
const int* GetToolDialogCreationOrder(std::size_t& count);

// A dialog window as the set shows and hides it.
class IToolDialogWindow
{
public:
    virtual ~IToolDialogWindow() = default;
    virtual bool IsDialogShown() const = 0;
    virtual void ShowDialog(bool show) = 0;
    // Before the set hides the others for it: a dialog with an edit mode sets its mode now, so that
    // the tool goes from the mode left straight to this one and keeps the brush size of each.
    virtual void BeforeOthersHide() {}
};

// What decides whether a view command is enabled: the map and the player slots.
class IToolDialogConditions
{
public:
    virtual ~IToolDialogConditions() = default;
    virtual bool HasMap() const = 0;
    virtual int GetEditMode() const = 0;
    // A player among 1..3 is computer-controlled (and, with needScript, has an AI script set).
    virtual bool HasComputerPlayer(bool needScript) const = 0;
};

struct SToolDialogCommand
{
    int command;
    int dialog;
    bool hidesOthers;
    int checkedMode; // the edit mode that checks the command; -2: checked while the dialog is visible
};

// The view command of a dialog toggle, null for other commands.
const SToolDialogCommand* FindToolDialogCommand(int command);

class CToolDialogSet
{
public:
    // A window for one of the nineteen dialogs; false for another id.
    bool Register(int dialog, IToolDialogWindow* window);
    void Unregister(int dialog);
    IToolDialogWindow* Get(int dialog) const;
    bool IsVisible(int dialog) const;
    // Hides each visible dialog but the brush, the general map and the map features.
    void HideToolDialogs();
    // A visible dialog is hidden; otherwise the others are hidden first when asked, then it shows.
    void ToggleToolDialog(int dialog, bool hideOthers);
    void HideDialog(int dialog);

    // The view's dialog commands: false for a command that toggles no dialog.
    bool RunCommand(int command);
    bool IsCommandEnabled(int command, const IToolDialogConditions& conditions) const;
    bool IsCommandChecked(int command, const IToolDialogConditions& conditions) const;

private:
    static int l_Slot(int dialog);
    IToolDialogWindow* m_windows[kToolDialogCount] = {};
};

} // namespace NJ7Editor
