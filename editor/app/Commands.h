// The commands of the editor's menu, tool bars and accelerators, with the layout of each: the
// window layer builds its menus and bars from these tables, and the tests read them.
#pragma once

#include <cstddef>
#include <string>

namespace NJ7Editor
{

enum TCommand : int
{
    CMD_None = 0,
    CMD_FileNew = 57600,
    CMD_FileOpen = 57601,
    CMD_FileSave = 57603,
    CMD_FileSaveAs = 57604,
    CMD_RecentFile = 57616, // the first entry; the others follow
    CMD_AppExit = 57665,
    CMD_EditUndo = 57643,
    CMD_EditRepeat = 57644,
    CMD_EditCopy = 57634,
    CMD_EditCut = 57635,
    CMD_EditPaste = 57637,
    CMD_NextPane = 57680,
    CMD_PrevPane = 57681,
    CMD_AppAbout = 57664,
    CMD_ViewStatusBar = 59393,
    CMD_Export = 32772,
    CMD_UndoActive = 32790,
    CMD_Mapshot100 = 32793,
    CMD_Mapshot25 = 32794,
    CMD_ValencyUp = 32775,
    CMD_ValencyDown = 32776,
    CMD_BrushUp = 32777,
    CMD_BrushDown = 32778,
    CMD_DensityUp = 32796,
    CMD_DensityDown = 32795,
    CMD_GroundTextures = 32785,
    CMD_Landscapes = 32802,
    CMD_Altitudes = 32784,
    CMD_Buildings = 32806,
    CMD_Humans = 32808,
    CMD_Vehicles = 32780,
    CMD_Animals = 32810,
    CMD_Roads = 32807,
    CMD_BrushShape = 32774,
    CMD_GeneralMap = 32773,
    CMD_PlayerSettings = 32779,
    CMD_Tributes = 32781,
    CMD_TradeOffers = 32783,
    CMD_AIConduct = 32812,
    CMD_Texts = 32786,
    CMD_VictoryConditions = 32787,
    CMD_MapInfo = 32788,
    CMD_MapFeatures = 32792,
};

constexpr int kRecentFileCommands = 4;

struct SMenuEntry
{
    int command;       // CMD_None: a separator
    const char* label; // with '&' before the mnemonic and "\t" before the shown keys
    bool checkable;
};

struct SMenu
{
    const char* title;
    const SMenuEntry* entries;
    std::size_t count;
};

// The menu bar, left to right. The recent-file list stands at its CMD_RecentFile entry.
const SMenu* GetMainMenus(std::size_t& count);

struct SToolButton
{
    int command;     // CMD_None: a separator
    const char* tip; // the tool tip
};

// "Standard" and "Editmodi", their buttons in order.
const SToolButton* GetStandardToolBar(std::size_t& count);
const SToolButton* GetEditModesToolBar(std::size_t& count);
constexpr const char* kStandardToolBarTitle = "Standard";
constexpr const char* kEditModesToolBarTitle = "Editmodi";

enum TKey : int
{
    KEY_Char = 0, // a letter or digit: the accelerator's character
    KEY_PageUp,
    KEY_PageDown,
    KEY_KeypadAdd,
    KEY_KeypadSubtract,
    KEY_Backspace,
    KEY_Insert,
    KEY_Delete,
    KEY_F6,
};

enum TKeyModifier : int
{
    MOD_None = 0,
    MOD_Ctrl = 1,
    MOD_Shift = 2,
    MOD_Alt = 4,
};

struct SAccelerator
{
    int modifiers;
    int key;
    char character; // for KEY_Char
    int command;
};

// The main frame's accelerators. Ctrl+E exports, as the File menu shows.
const SAccelerator* GetAccelerators(std::size_t& count);

// What has the keyboard focus in a tool dialog, as far as the frame's keys are concerned.
enum class TKeyFocus
{
    Other,     // buttons, check boxes, radio buttons, sliders
    TextField, // a text of one line
    TextArea,  // a text of several lines
    List,      // a list or a drop-down
};
// The frame's command of a key pressed while a tool dialog has the focus (a letter in upper
// case), or 0: no accelerator, or the focused control takes the key itself (a text its editing
// keys and the keypad's + and -, a text of several lines and a list also the plain page keys).
int FindDialogKeyCommand(int modifiers, int key, char character, TKeyFocus focus);

// The position pane's text of a node: "(%d/%d)".
void FormatNodePosition(int x, int y, char* out, std::size_t size);
// The caption of the loading dialog at a progress position: "Editor - %i %% loaded." with
// position x 100 / upper bound; an upper bound of 0 or less shows 0.
void FormatLoadCaption(int position, int upper, char* out, std::size_t size);

constexpr const char* kAboutTitle = "Info about the Editor";
constexpr const char* kAboutText = "Map Editor Version 1.04";
constexpr const char* kLoadingText = "Please wait a moment while the game and graphics data are loaded.";
constexpr const char* kReadyText = "Bereit";
constexpr const char* kProgramTitle = "Map Editor";
constexpr const char* kDocumentFilter = "Editor Maps (*.j7e)";
constexpr const char* kDocumentExtension = ".j7e";
// The profile's names: the vendor key and the application's name.
constexpr const char* kProfileVendor = "Brenholt";
constexpr const char* kProfileApplication = "Editor";
constexpr const char* kToolBarStateSection = "General";

} // namespace NJ7Editor

namespace NJ7Editor
{

// What the frame's commands reach: the document, the edit tool and the view behind them.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    virtual void RunCommand(int command) = 0;
    virtual bool IsCommandEnabled(int command) const = 0;
    virtual bool IsCommandChecked(int command) const = 0;
    // The active edit mode, -1 for none.
    virtual int GetEditMode() const = 0;
    // Opens a document named by the user (recent files, dropped files, another start); false with
    // the open map unchanged when it cannot be opened.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Asks to save a modified document; false when the user cancels.
    virtual bool SaveModified() = 0;
};

} // namespace NJ7Editor
