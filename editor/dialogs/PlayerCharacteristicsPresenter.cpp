/*
 * Moves the settings of players 0 to 3 from the map's description into working copies, on to the
 * dialog's controls, and back again on OK. Show runs the way out: boxes filled, copies loaded,
 * values selected, enable rules applied. Ok runs the way back: it reads the controls, compares the
 * copies with the still unchanged description to find players whose placed objects are affected,
 * asks, edits the world, and then writes the description. The comparison depends on that order,
 * since writing first would erase the old control types and tribes. Player 0 is held to human and
 * tribe 1 throughout.
 */
#include "editor/dialogs/PlayerCharacteristicsPresenter.h"

#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/strings/EditorStrings.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/TextTables.h"

#include <vector>

namespace NJ7Editor
{
namespace
{

constexpr int kNone = 0, kHuman = 1, kComputer = 2;
constexpr int kStringRemoval = 187, kStringTribeChange = 188, kStringFirstPlayer = 132;
constexpr int kFirstRelation = 1, kLastRelation = 3;

// Rows are the source player, columns the player the attitude is towards.
constexpr int kAttitudeIds[4][4] = {
    {-1, 1082, 1083, 1084},
    {1081, -1, 1085, 1086},
    {1116, 1118, -1, 1121},
    {1117, 1119, 1120, -1},
};

// The question's text: for each player a line break and its name when it is affected.
std::string l_PlayerQuestion(int id, const bool (&affected)[4])
{
    // An unaffected player adds an empty text instead of being left out, so that each text keeps
    // its own placeholder. With players 1 and 3 affected the four texts are empty, a line break
    // and string 133, empty, and a line break and string 135.
    std::vector<std::string> lines;
    for (int p = 0; p < 4; ++p)
        lines.push_back(affected[p] ? std::string("\n") + GetEditorString(kStringFirstPlayer + p) : std::string());
    return FormatEditorString(id, lines);
}

bool l_Any(const bool (&flags)[4])
{
    for (bool flag : flags)
        if (flag)
            return true;
    return false;
}

} // namespace

int CPlayerCharacteristicsPresenter::AttitudeId(int from, int towards)
{
    if (from < 0 || from >= kPlayers || towards < 0 || towards >= kPlayers)
        return -1;
    return kAttitudeIds[from][towards];
}

// SetItems leaves a box without a choice, so this has to run before ToControls selects the values.
void CPlayerCharacteristicsPresenter::FillBoxes(CPlayerDialogControls& controls) const
{
    std::vector<SPlayerDialogItem> types, tribes, colours, relations;
    for (int type = kNone; type <= kComputer; ++type)
        types.push_back({type, NJ7Logic::GetPlayerTypeName(type)});
    for (int tribe = 1; tribe <= kTribes; ++tribe)
        tribes.push_back({tribe, GetDialogTribeName(tribe)});
    for (int colour = 0; colour < kColours; ++colour)
        colours.push_back({colour, NJ7Logic::GetPlayerColorName(colour)});
    for (int relation = kFirstRelation; relation <= kLastRelation; ++relation)
    {
        const char* name = NJ7Logic::GetDiplomacyName(relation);
        // A relation without a name is listed by its number, so its entry is not blank.
        relations.push_back({relation, name && *name ? name : std::to_string(relation)});
    }
    // Player 0 is the human player of the first tribe the map is made for.
    controls.SetItems(kControlTypeBase, {types[kHuman]});
    controls.SetItems(kTribeBase, {tribes[0]});
    for (int p = 1; p < kPlayers; ++p)
    {
        controls.SetItems(kControlTypeBase + p, types);
        controls.SetItems(kTribeBase + p, tribes);
    }
    for (int p = 0; p < kPlayers; ++p)
    {
        controls.SetItems(kColourBase + p, colours);
        for (int q = 0; q < kPlayers; ++q)
            if (q != p)
                controls.SetItems(AttitudeId(p, q), relations);
    }
}

// Player 0 is loaded as human and tribe 1 whatever the description holds; its name, colour, script
// flag and relations are taken as they are.
void CPlayerCharacteristicsPresenter::Load(const CMapMetaDescription& description)
{
    for (int p = 0; p < kPlayers; ++p)
    {
        const PlayerDescription& player = description.players[p];
        SWorking& w = m_working[p];
        w.controlType = p == 0 ? kHuman : player.controlType;
        w.tribe = p == 0 ? 1 : player.tribe;
        w.name = player.name;
        w.colour = player.color;
        w.aiScript = player.aiConduct.aiScript;
        for (int q = 0; q < kPlayers; ++q)
            w.relation[q] = player.diplomacy[q].relation;
    }
}

void CPlayerCharacteristicsPresenter::ToControls(CPlayerDialogControls& controls)
{
    for (int p = 0; p < kPlayers; ++p)
    {
        const SWorking& w = m_working[p];
        controls.Select(kControlTypeBase + p, w.controlType);
        controls.Select(kTribeBase + p, w.tribe);
        controls.SetText(kNameBase + p, w.name);
        controls.Select(kColourBase + p, w.colour);
        controls.SetChecked(kAiScriptBase + p, w.aiScript);
        // Remembers the colour on show, because once the user picks another one the box no longer
        // tells which colour it had, and OnColourChanged needs that for the swap.
        m_shownColour[p] = w.colour;
        for (int q = 0; q < kPlayers; ++q)
            if (q != p)
                controls.Select(AttitudeId(p, q), w.relation[q]);
    }
}

bool CPlayerCharacteristicsPresenter::l_IsPresent(const CPlayerDialogControls& controls, int player)
{
    return player == 0 || controls.GetValue(kControlTypeBase + player) != kNone;
}

// Works from what the controls show now, not from the working copies, so it can run again after
// each change of a control type. ToControls must have filled the control types before the first
// run.
void CPlayerCharacteristicsPresenter::ApplyEnableRules(CPlayerDialogControls& controls) const
{
    controls.Enable(kControlTypeBase, false);
    controls.Enable(kTribeBase, false);
    controls.Offer(kNameBase, true);
    controls.Offer(kColourBase, true);
    controls.Offer(kAiScriptBase, false);
    for (int p = 1; p < kPlayers; ++p)
    {
        const int type = controls.GetValue(kControlTypeBase + p);
        const bool present = type != kNone;
        controls.Enable(kControlTypeBase + p, true);
        // A human is put on tribe 1 with the box visible but locked. This replaces the tribe
        // selected before, and switching back to computer does not bring the old one back.
        if (type == kHuman)
        {
            controls.Select(kTribeBase + p, 1);
            controls.Show(kTribeBase + p, true);
            controls.Enable(kTribeBase + p, false);
        }
        else
            controls.Offer(kTribeBase + p, present);
        controls.Offer(kNameBase + p, present);
        controls.Offer(kColourBase + p, present);
        controls.Offer(kAiScriptBase + p, present && type != kHuman);
    }
    // An attitude box needs both of its players: with player 2 set to none, the boxes from 2 and
    // those towards 2 disappear alike.
    for (int a = 0; a < kPlayers; ++a)
        for (int b = 0; b < kPlayers; ++b)
            if (a != b)
                controls.Offer(AttitudeId(a, b), l_IsPresent(controls, a) && l_IsPresent(controls, b));
}

void CPlayerCharacteristicsPresenter::Show(const CMapMetaDescription& description, CPlayerDialogControls& controls)
{
    FillBoxes(controls);
    Load(description);
    ToControls(controls);
    ApplyEnableRules(controls);
    // Comes after the fill so that a required OK leaves the user no way out through Cancel.
    controls.Enable(kCancel, !m_okRequired);
}

// Swaps colours so that two players do not end up with the same one. If the boxes showed 0, 1, 2,
// 3 and player 1 picks 3, player 3 is the first other box with that colour and receives 1, which
// leaves 0, 3, 2, 1. Absent players take part too, as their boxes still hold a colour.
void CPlayerCharacteristicsPresenter::OnColourChanged(int player, CPlayerDialogControls& controls)
{
    if (player < 0 || player >= kPlayers)
        return;
    const int colour = controls.GetValue(kColourBase + player);
    for (int q = 0; q < kPlayers; ++q)
        if (q != player && controls.GetValue(kColourBase + q) == colour)
        {
            controls.Select(kColourBase + q, m_shownColour[player]);
            m_shownColour[q] = m_shownColour[player];
            break;
        }
    m_shownColour[player] = colour;
}

bool CPlayerCharacteristicsPresenter::FromControls(const CPlayerDialogControls& controls, std::string& refusal,
                                                   int& refusedControl)
{
    // The names are all checked before anything is taken, so a refusal leaves every working copy
    // untouched. A size of 30 passes, 31 is refused.
    for (int p = 0; p < kPlayers; ++p)
        if (int(controls.GetText(kNameBase + p).size()) > kNameLimit)
        {
            refusal = "Enter no more than " + std::to_string(kNameLimit) + " characters.";
            refusedControl = kNameBase + p;
            return false;
        }
    // A box that shows no choice (a value from the file it does not offer) keeps the value.
    auto take = [&](int id, int& value)
    {
        if (controls.HasChoice(id))
            value = controls.GetValue(id);
    };
    for (int p = 0; p < kPlayers; ++p)
    {
        SWorking& w = m_working[p];
        // Player 0's control type and tribe are not read back, which keeps the values Load fixed
        // for it.
        if (p != 0)
        {
            take(kControlTypeBase + p, w.controlType);
            take(kTribeBase + p, w.tribe);
        }
        w.name = controls.GetText(kNameBase + p);
        take(kColourBase + p, w.colour);
        w.aiScript = controls.IsChecked(kAiScriptBase + p);
        for (int q = 0; q < kPlayers; ++q)
            if (q != p)
                take(AttitudeId(p, q), w.relation[q]);
    }
    return true;
}

// The returns before the world edits leave description and world unchanged, but after a declined
// question the working copies already hold what the controls show. The result flags are reset
// first, so they describe this call and not an earlier one.
CPlayerCharacteristicsPresenter::TOkResult CPlayerCharacteristicsPresenter::Ok(const CPlayerDialogControls& controls,
                                                                               CMapMetaDescription& description,
                                                                               IPlayerDialogWorld& world,
                                                                               IPlayerDialogHost& host)
{
    m_clearedHouses = false;
    m_refusedControl = 0;
    std::string refusal;
    if (!FromControls(controls, refusal, m_refusedControl))
    {
        host.ShowMessage(refusal);
        return OK_Refused;
    }

    bool anyEdited = false;
    for (int p = 0; p < kPlayers; ++p)
        anyEdited = anyEdited || description.players[p].edited;
    // With no player marked as edited there are no placed objects to ask about, and the questions
    // and world edits are skipped.
    if (anyEdited)
    {
        bool removed[4] = {}, retribed[4] = {};
        for (int p = 0; p < kPlayers; ++p)
        {
            const PlayerDescription& record = description.players[p];
            // The record still holds the old values here. A placed computer player of tribe 3 set
            // to tribe 5 counts as retribed; set to none it counts as removed, whatever its tribe
            // box says. A player is never both, so the two edits below touch different players.
            const bool placed = record.controlType != kNone && record.edited;
            removed[p] = placed && m_working[p].controlType == kNone;
            retribed[p] = placed && m_working[p].controlType != kNone && m_working[p].tribe != record.tribe;
        }
        // Both questions come before either edit, so that a "no" to the second leaves the world
        // as it was and in step with the description.
        if (l_Any(removed) && !host.AskOkCancel(l_PlayerQuestion(kStringRemoval, removed)))
            return OK_Declined;
        if (l_Any(retribed) && !host.AskYesNo(l_PlayerQuestion(kStringTribeChange, retribed)))
            return OK_Declined;
        if (l_Any(removed) || l_Any(retribed))
        {
            // Taken before the first edit, because the houses' old positions and owners are needed
            // to find them again afterwards.
            const std::vector<SPlayerHouse> before = world.ListHouses();
            if (l_Any(removed))
            {
                world.BeginEdit();
                for (int p = 0; p < kPlayers; ++p)
                    if (removed[p])
                    {
                        world.RemovePlayerObjects(p);
                        // The player's objects are gone, so a later OK does not ask about them
                        // again.
                        description.players[p].edited = false;
                    }
                world.EndEdit();
            }
            if (l_Any(retribed))
            {
                world.BeginEdit();
                for (int p = 0; p < kPlayers; ++p)
                    if (retribed[p])
                        world.ChangePlayerTribe(p, m_working[p].tribe);
                world.EndEdit();
            }
            // Runs once after both edits, so a house that was removed or rebuilt is matched
            // against the final state of the world.
            m_clearedHouses = ClearVanishedHouses(description, before, world.ListHouses());
        }
    }

    int humans = 0;
    for (int p = 0; p < kPlayers; ++p)
    {
        PlayerDescription& record = description.players[p];
        const SWorking& w = m_working[p];
        record.tribe = w.tribe;
        record.color = w.colour;
        record.name = w.name;
        record.controlType = w.controlType;
        humans += w.controlType == kHuman;
    }
    if (humans == 0)
        return OK_NoHuman;
    // Load makes player 0 human, so it takes a second human among players 1 to 3 to turn the type
    // from 5 into 6.
    description.texts.mapType = humans >= 2 ? 6 : 5;
    for (int p = 0; p < kPlayers; ++p)
    {
        PlayerDescription& record = description.players[p];
        // A player's relation to itself has no box, and the description keeps its own value for
        // it.
        for (int q = 0; q < kPlayers; ++q)
            if (q != p)
                record.diplomacy[q].relation = m_working[p].relation[q];
        record.aiConduct.aiScript = m_working[p].aiScript;
    }
    // The world is set up last, when the description holds all the new values. The required OK is
    // lifted on this path alone; after a refusal or a declined question Cancel stays disabled.
    world.SetupPlayers(description);
    m_okRequired = false;
    return OK_Applied;
}

} // namespace NJ7Editor
