// What the object tool dialogs share: a list or combo box as the dialog fills it, and the section
// "Active player:" with the radios of players 0 .. 3 and the chosen player's tribe, colour and
// name (from the map's description), which makes the chosen player the edit tool's active player
// and the player's tribe the tool's tribe.
#pragma once

#include <string>
#include <vector>

namespace NJ7Editor
{

class CJ7EditTool;
class IObjectCatalog;
struct PlayerDescription;

struct SChoiceEntry
{
    std::string text;
    int data = 0;
    bool operator==(const SChoiceEntry&) const = default;
};

// A list box or combo box: its entries with their item data, the selection, whether it is shown
// and enabled.
class CChoiceModel
{
public:
    void Clear();
    void Add(std::string text, int data);
    int GetCount() const { return int(m_entries.size()); }
    const std::vector<SChoiceEntry>& GetEntries() const { return m_entries; }
    const SChoiceEntry& GetEntry(int index) const { return m_entries[size_t(index)]; }
    // The index of the first entry with that item data, -1 when none.
    int FindData(int data) const;
    // Selects the first entry with that item data (none when there is none); whether one was found.
    bool SelectData(int data);
    // -1 selects nothing; an index outside the entries too.
    void Select(int index);
    int GetSelection() const { return m_selection; }
    // The item data of the selection, the fallback without one.
    int GetSelectedData(int fallback) const;
    std::vector<std::string> GetTexts() const;

    bool enabled = true;
    bool shown = true;

private:
    std::vector<SChoiceEntry> m_entries;
    int m_selection = -1;
};

enum TPlayerSectionControl : int
{
    PSC_Neutral = 1200,
    PSC_Player0 = 1201, // 1201 .. 1204 for players 0 .. 3
    PSC_Tribe = 1076,
    PSC_Colour = 1078,
    PSC_Name = 1145,
};

class CPlayerSection
{
public:
    static constexpr int kPlayers = 4;

    CPlayerSection(CJ7EditTool& tool, const IObjectCatalog& catalog);

    // The combos filled (tribes 1 .. 6, colours 0 .. 9, both disabled), radio "0" checked and
    // player 0 active, all four radios disabled.
    void Initialise();
    // Radio i is enabled when player i is present in the map's description.
    void EnablePresentPlayers();
    void DisableAllPlayers();
    bool IsPlayerPresent(int player) const;
    // The checked radio's player when it is present, otherwise radio "0": checked and active.
    void ChooseOnShow();
    // When a dialog shows: the radios of the present players enabled, then the choice on show.
    void OnShow();
    // A player radio (0 .. 3): chosen as ChoosePlayer does when it is enabled; whether it was.
    bool ChooseEnabledPlayer(int player);
    // Checks the player's radio (-1: none, the neutral choice), makes the player active and shows
    // its tribe, colour and name; the player's tribe becomes the tool's tribe.
    void ChoosePlayer(int player);
    // Shows the checked player's tribe, colour and name again (nothing with no player).
    void ShowPlayerDetails();

    int GetCheckedPlayer() const { return m_checked; }
    bool IsPlayerEnabled(int player) const;
    void SetPlayerEnabled(int player, bool enabled);
    const CChoiceModel& GetTribes() const { return m_tribes; }
    const CChoiceModel& GetColours() const { return m_colours; }
    const std::string& GetName() const { return m_name; }
    // The tribe, colour and name controls are shown (hidden with no player in the infrastructure).
    bool AreDetailsShown() const { return m_detailsShown; }
    void SetDetailsShown(bool shown) { m_detailsShown = shown; }

private:
    const PlayerDescription* l_Player(int player) const;

    CJ7EditTool& m_tool;
    const IObjectCatalog& m_catalog;
    CChoiceModel m_tribes, m_colours;
    std::string m_name;
    int m_checked = 0;
    bool m_enabled[kPlayers] = {};
    bool m_detailsShown = true;
};

} // namespace NJ7Editor
