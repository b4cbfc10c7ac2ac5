/*
 * Holds the constant tables for the menus, tool bars and accelerators and hands them out as a
 * pointer with a count. The tables have static storage, so callers may keep the pointers for the
 * whole run but must not free them. The accelerator table also serves the key lookup for tool
 * dialogs, which finds the command first and then decides whether the focused control should keep
 * the key. Two small formatters fill buffers supplied by the caller.
 */
#include "editor/app/Commands.h"

#include "editor/strings/EditorStrings.h"

#include <cstdio>
#include <iterator>

namespace NJ7Editor
{

namespace
{

// The keys after the tab are display text; the binding itself is a row in kAccelerators, so a
// changed shortcut has to be edited in both places. Separator rows have a null label, so a reader
// must test the command before using the text.
constexpr SMenuEntry kFileMenu[] = {
    {CMD_FileNew, "&New\tCtrl+N", false},
    {CMD_FileOpen, "&Open...\tCtrl+O", false},
    {CMD_FileSave, "&Save\tCtrl+S", false},
    {CMD_FileSaveAs, "S&ave as...", false},
    {CMD_None, nullptr, false},
    {CMD_Export, "&Export...\tCtrl+E", false},
    {CMD_None, nullptr, false},
    {CMD_RecentFile, "Recent File", false},
    {CMD_None, nullptr, false},
    {CMD_AppExit, "E&xit", false},
};
constexpr SMenuEntry kEditMenu[] = {
    {CMD_EditUndo, "&Undo\tCtrl+Z", false},
    {CMD_None, nullptr, false},
    {CMD_UndoActive, "Undo - &Active", true},
    {CMD_None, nullptr, false},
};
constexpr SMenuEntry kExtrasMenu[] = {
    {CMD_Mapshot100, "Save Mapshot (&100%)", false},
    {CMD_Mapshot25, "Save Mapshot (&25%)", false},
};
constexpr SMenuEntry kViewMenu[] = {
    {CMD_ViewStatusBar, "S&tatus Bar", true},
};
constexpr SMenuEntry kHelpMenu[] = {
    {CMD_AppAbout, "Ab&out the editor...", false},
};
// Counts come from std::size, so a row added to one of the menus above is picked up here without
// further change; a new menu needs its own row.
constexpr SMenu kMenus[] = {
    {"&File", kFileMenu, std::size(kFileMenu)},       {"&Edit", kEditMenu, std::size(kEditMenu)},
    {"E&xtras", kExtrasMenu, std::size(kExtrasMenu)}, {"&View", kViewMenu, std::size(kViewMenu)},
    {"&?", kHelpMenu, std::size(kHelpMenu)},
};

constexpr SToolButton kStandardBar[] = {
    {CMD_FileNew, "New"},
    {CMD_FileOpen, "Open"},
    {CMD_FileSave, "Save"},
    {CMD_Export, "Export"},
};
// The rows with CMD_None split the buttons into groups and carry a null tip.
constexpr SToolButton kEditModesBar[] = {
    {CMD_GroundTextures, "Ground Textures"},
    {CMD_Altitudes, "Altitudes"},
    {CMD_Landscapes, "Landscapes"},
    {CMD_Buildings, "Buildings"},
    {CMD_Roads, "Roads"},
    {CMD_Humans, "Humans"},
    {CMD_Vehicles, "Vehicles"},
    {CMD_Animals, "Animals"},
    {CMD_None, nullptr},
    {CMD_PlayerSettings, "Player Settings"},
    {CMD_Tributes, "Tributes"},
    {CMD_TradeOffers, "Trade Offers"},
    {CMD_AIConduct, "Conduct of AI Players"},
    {CMD_Texts, "Map Features (texts)"},
    {CMD_VictoryConditions, "Victory Conditions"},
    {CMD_None, nullptr},
    {CMD_GeneralMap, "General Map"},
    {CMD_BrushShape, "Brush Shape"},
    {CMD_MapFeatures, "Map Features"},
};

// One command may have several rows, as undo has with Ctrl+Z and Alt+Backspace. The character is 0
// and ignored for rows whose key is not KEY_Char.
constexpr SAccelerator kAccelerators[] = {
    {MOD_Ctrl, KEY_Char, 'N', CMD_FileNew},
    {MOD_Ctrl, KEY_Char, 'O', CMD_FileOpen},
    {MOD_Ctrl, KEY_Char, 'S', CMD_FileSave},
    {MOD_Ctrl, KEY_Char, 'E', CMD_Export},
    {MOD_Ctrl, KEY_Char, 'Z', CMD_EditUndo},
    {MOD_Alt, KEY_Backspace, 0, CMD_EditUndo},
    {MOD_Ctrl, KEY_Char, 'R', CMD_EditRepeat},
    {MOD_Ctrl, KEY_Char, 'C', CMD_EditCopy},
    {MOD_Ctrl, KEY_Insert, 0, CMD_EditCopy},
    {MOD_Ctrl, KEY_Char, 'V', CMD_EditPaste},
    {MOD_Shift, KEY_Insert, 0, CMD_EditPaste},
    {MOD_Ctrl, KEY_Char, 'X', CMD_EditCut},
    {MOD_Shift, KEY_Delete, 0, CMD_EditCut},
    {MOD_None, KEY_F6, 0, CMD_NextPane},
    {MOD_Shift, KEY_F6, 0, CMD_PrevPane},
    {MOD_None, KEY_KeypadAdd, 0, CMD_ValencyUp},
    {MOD_None, KEY_KeypadSubtract, 0, CMD_ValencyDown},
    {MOD_None, KEY_PageUp, 0, CMD_BrushUp},
    {MOD_None, KEY_PageDown, 0, CMD_BrushDown},
    {MOD_Ctrl, KEY_PageUp, 0, CMD_DensityUp},
    {MOD_Ctrl, KEY_PageDown, 0, CMD_DensityDown},
};

} // namespace

const SMenu* GetMainMenus(std::size_t& count)
{
    count = std::size(kMenus);
    return kMenus;
}

const SToolButton* GetStandardToolBar(std::size_t& count)
{
    count = std::size(kStandardBar);
    return kStandardBar;
}

const SToolButton* GetEditModesToolBar(std::size_t& count)
{
    count = std::size(kEditModesBar);
    return kEditModesBar;
}

const SAccelerator* GetAccelerators(std::size_t& count)
{
    count = std::size(kAccelerators);
    return kAccelerators;
}

int FindDialogKeyCommand(int modifiers, int key, char character, TKeyFocus focus)
{
    const SAccelerator* found = nullptr;
    // Modifiers must match exactly, so PageUp finds CMD_BrushUp and Ctrl+PageUp finds
    // CMD_DensityUp. Characters are compared as they are, so 'z' does not find the row for 'Z'.
    // The loop runs on after a match: if two rows had the same keys, the later one would win.
    for (const SAccelerator& accelerator : kAccelerators)
        if (accelerator.modifiers == modifiers && accelerator.key == key &&
            (key != KEY_Char || accelerator.character == character))
            found = &accelerator;
    if (!found)
        return 0;
    const bool text = focus == TKeyFocus::TextField || focus == TKeyFocus::TextArea;
    if (text)
    {
        // The test is on the command, not the key, so every binding of an editing command is left
        // to the text, Shift+Insert as well as Ctrl+V. Others still reach the frame: Ctrl+S in a
        // text field returns CMD_FileSave.
        switch (found->command)
        {
        case CMD_EditUndo:
        case CMD_EditCopy:
        case CMD_EditPaste:
        case CMD_EditCut:
        case CMD_ValencyUp:
        case CMD_ValencyDown:
            return 0;
        default:
            break;
        }
    }
    // A one-line text is not included, so PageUp there still changes the brush. In a list the
    // plain key stays with the list, while Ctrl+PageUp goes on to the density command.
    const bool pages = focus == TKeyFocus::TextArea || focus == TKeyFocus::List;
    if (pages && modifiers == MOD_None && (key == KEY_PageUp || key == KEY_PageDown))
        return 0;
    return found->command;
}

void FormatNodePosition(int x, int y, char* out, std::size_t size) { std::snprintf(out, size, "(%d/%d)", x, y); }

void FormatLoadCaption(int position, int upper, char* out, std::size_t size)
{
    // Widened before the multiplication, since a position of 30000000 times 100 would overflow
    // int. The division truncates, so 199 of 200 shows 99, and a position above the upper bound
    // shows more than 100.
    const int percent = upper > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / upper) : 0;
    // The editor string is the format itself, so its text must keep exactly one int conversion.
    std::snprintf(out, size, GetEditorString(172), percent);
}

} // namespace NJ7Editor
