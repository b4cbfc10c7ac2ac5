/*
 * Holds the state of the choice lists and of the active-player section, which the dialogs read
 * back to fill their controls. OnShow refreshes the enabled flags from the map's description and
 * then picks a player. Choices made there or through a radio end in ChoosePlayer, which stores the
 * checked player, tells the edit tool and copies the player's details. The description is fetched
 * anew through the tool's view at each use, so no pointer into it is kept.
 */
#include "editor/dialogs/PlayerSection.h"

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

void CChoiceModel::Clear()
{
    m_entries.clear();
    m_selection = -1;
}

void CChoiceModel::Add(std::string text, int data) { m_entries.push_back({std::move(text), data}); }

int CChoiceModel::FindData(int data) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].data == data)
            return int(i);
    return -1;
}

bool CChoiceModel::SelectData(int data)
{
    // A miss stores FindData's -1, so the earlier selection is dropped rather than kept.
    m_selection = FindData(data);
    return m_selection >= 0;
}

void CChoiceModel::Select(int index) { m_selection = index >= 0 && index < GetCount() ? index : -1; }

int CChoiceModel::GetSelectedData(int fallback) const
{
    // The index needs no range check here: it is tested when set, and entries disappear only in
    // Clear, which resets it to -1.
    return m_selection >= 0 ? m_entries[size_t(m_selection)].data : fallback;
}

std::vector<std::string> CChoiceModel::GetTexts() const
{
    std::vector<std::string> texts;
    for (const SChoiceEntry& entry : m_entries)
        texts.push_back(entry.text);
    return texts;
}

CPlayerSection::CPlayerSection(CJ7EditTool& tool, const IObjectCatalog& catalog) : m_tool(tool), m_catalog(catalog) {}

void CPlayerSection::Initialise()
{
    m_tribes.Clear();
    for (int tribe = 1; tribe <= 6; ++tribe)
        m_tribes.Add(m_catalog.GetTribeName(tribe), tribe);
    m_colours.Clear();
    for (int colour = 0; colour <= 9; ++colour)
        m_colours.Add(m_catalog.GetColourName(colour), colour);
    m_tribes.enabled = m_colours.enabled = false;
    m_checked = 0;
    // Set directly rather than through ChoosePlayer, so the tool's tribe and the shown name stay
    // as they are until a player is chosen.
    m_tool.SetActivePlayer(0);
    DisableAllPlayers();
}

const PlayerDescription* CPlayerSection::l_Player(int player) const
{
    IEditView* view = m_tool.GetView();
    const CMapMetaDescription* description = view ? view->GetDescription() : nullptr;
    // Null also covers player -1, the neutral choice, so callers need only this one test.
    if (!description || player < 0 || player >= kPlayers)
        return nullptr;
    return &description->players[player];
}

bool CPlayerSection::IsPlayerPresent(int player) const
{
    const PlayerDescription* record = l_Player(player);
    return record && record->controlType != 0;
}

void CPlayerSection::EnablePresentPlayers()
{
    for (int player = 0; player < kPlayers; ++player)
        m_enabled[player] = IsPlayerPresent(player);
}

void CPlayerSection::DisableAllPlayers()
{
    for (bool& enabled : m_enabled)
        enabled = false;
}

bool CPlayerSection::IsPlayerEnabled(int player) const { return player >= 0 && player < kPlayers && m_enabled[player]; }

void CPlayerSection::SetPlayerEnabled(int player, bool enabled)
{
    if (player >= 0 && player < kPlayers)
        m_enabled[player] = enabled;
}

// With player 2 checked but no longer enabled, the choice falls back to 0, even when radio 0 is
// itself disabled. A checked value of -1 falls back the same way.
void CPlayerSection::ChooseOnShow() { ChoosePlayer(IsPlayerEnabled(m_checked) ? m_checked : 0); }

void CPlayerSection::OnShow()
{
    // Must come first, as ChooseOnShow decides by these flags.
    EnablePresentPlayers();
    ChooseOnShow();
}

bool CPlayerSection::ChooseEnabledPlayer(int player)
{
    if (!IsPlayerEnabled(player))
        return false;
    ChoosePlayer(player);
    return true;
}

void CPlayerSection::ChoosePlayer(int player)
{
    m_checked = player >= 0 && player < kPlayers ? player : -1;
    m_tool.SetActivePlayer(m_checked);
    ShowPlayerDetails();
}

void CPlayerSection::ShowPlayerDetails()
{
    const PlayerDescription* record = l_Player(m_checked);
    // Without a record the combos, the name and the tool's tribe keep their last values.
    if (!record)
        return;
    // A tribe outside 1 to 6 leaves the combo without a selection, while the tool still receives
    // the number.
    m_tribes.SelectData(record->tribe);
    m_tool.SetCreatureTribe(record->tribe);
    m_colours.SelectData(record->color);
    m_name = record->name;
}

} // namespace NJ7Editor
