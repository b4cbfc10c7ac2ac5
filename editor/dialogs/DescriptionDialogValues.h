// The control model of the description dialogs (AI conduct, victory conditions, texts, map
// features): what each control of a dialog holds, by control id, and the data exchange that takes
// a typed value from it only inside its range. The wx dialogs copy their controls into it and back;
// the presenters and their tests work on it alone.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace NJ7Editor
{

// One line of a list or drop-down box with its item data.
struct SDialogItem
{
    std::string text;
    int data = 0;
    bool operator==(const SDialogItem&) const = default;
};

class CDialogValues
{
public:
    // Edits hold their text as typed (Windows-1252 bytes, one a character).
    const std::string& GetText(int id) const;
    void SetText(int id, const std::string& text);
    void SetNumber(int id, int value) { SetText(id, std::to_string(value)); }
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    // A control no one has disabled or hidden is enabled and shown.
    bool IsEnabled(int id) const;
    void SetEnabled(int id, bool enabled);
    bool IsShown(int id) const;
    void SetShown(int id, bool shown);

    // Lists and drop-down boxes: their lines and the selected line (-1 none).
    const std::vector<SDialogItem>& GetItems(int id) const;
    void SetItems(int id, std::vector<SDialogItem> items);
    int GetSelection(int id) const;
    void SetSelection(int id, int line);
    // Selects the first line with that item data; false (and no selection) when none has it.
    bool SelectData(int id, int data);
    // The item data of the selected line, or fallback without a selection.
    int GetSelectedData(int id, int fallback = -1) const;

private:
    std::map<int, std::string> m_texts;
    std::map<int, bool> m_checked;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_shown;
    std::map<int, std::vector<SDialogItem>> m_items;
    std::map<int, int> m_selection;
};

// The data exchange of one dialog: each Take reads one control; the first refusal is kept with
// the control and the message, and the later ones are skipped, so that the caller stores nothing
// when Failed().
class CDataExchange
{
public:
    explicit CDataExchange(const CDialogValues& values) : m_values(values) {}

    // An integer inside min..max; otherwise "Please enter an integer between min and max.".
    int TakeNumber(int id, int min, int max, int current);
    // A text of at most maxChars characters; otherwise "Please enter no more than maxChars characters.".
    std::string TakeText(int id, int maxChars, const std::string& current);

    bool Failed() const { return m_failedId >= 0; }
    int GetFailedControl() const { return m_failedId; }
    const std::string& GetMessage() const { return m_message; }

private:
    const CDialogValues& m_values;
    int m_failedId = -1;
    std::string m_message;
};

// The line of a description dialog that says why the value typed last was refused while the
// dialog stays open (a typed value is checked on every change, and a prompt at each keystroke
// would stand in the way); empty and hidden while every value is taken.
constexpr int IDC_RefusalNote = 1999;
void ShowRefusal(CDialogValues& values, const CDataExchange& exchange);

// The markers of the map view that the description dialogs move while the user edits.
enum TDescriptionMarker : int
{
    DM_GoalLocation,
    DM_LocationA,
    DM_LocationB,
    DM_AIConductPoint
};

class CJ7EditTool;

// The markers through the edit tool's setters.
void SetToolMarkerShown(CJ7EditTool& tool, TDescriptionMarker marker, bool shown);
void SetToolMarkerPosition(CJ7EditTool& tool, TDescriptionMarker marker, int x, int y);
void SetToolMarkerRange(CJ7EditTool& tool, TDescriptionMarker marker, int range);

// A barracks of a player on the map, as the AI conduct dialog lists it.
struct SBarracksInfo
{
    int house = -1; // house pool index
    std::string typeName;
    int x = 0, y = 0;
    int owner = -1;
};

// What the description dialogs need of the editor around them: the map view, its markers, the
// messages, and the tables and objects they list. The window layer implements it over the edit
// tool; the tests record the calls.
class IDescriptionDialogHost
{
public:
    virtual ~IDescriptionDialogHost() = default;
    virtual void ShowMessage(const std::string& text) { (void)text; }
    virtual void MoveViewTo(int x, int y)
    {
        (void)x;
        (void)y;
    }
    virtual void SetMarkerShown(TDescriptionMarker marker, bool shown)
    {
        (void)marker;
        (void)shown;
    }
    virtual void SetMarkerPosition(TDescriptionMarker marker, int x, int y)
    {
        (void)marker;
        (void)x;
        (void)y;
    }
    virtual void SetMarkerRange(TDescriptionMarker marker, int range)
    {
        (void)marker;
        (void)range;
    }
    // Names of tables.
    virtual std::string GetTribeName(int tribe) { return std::to_string(tribe); }
    virtual std::string GetGoodName(int good) { return std::to_string(good); }
    virtual std::string GetJobName(int job) { return std::to_string(job); }
    virtual bool CanTribeUseJob(int tribe, int job)
    {
        (void)tribe;
        (void)job;
        return true;
    }
    // The barracks (logic house type 39) of the player, in pool order.
    virtual std::vector<SBarracksInfo> ListBarracks(int player)
    {
        (void)player;
        return {};
    }
};

} // namespace NJ7Editor
