/*
 * Edits the tributes of players 1 to 3 as a table of player, line and column, with a goods box and
 * an amount edit for each cell. Show copies the description into m_entries and from there into the
 * controls; the controls then hold the user's input until Ok reads it. Ok works in two passes,
 * first reading the texts and then checking the amounts, and writes the description only when both
 * succeed. Show must come first, because it also records the control types that decide which
 * groups are visible.
 */
#include "editor/dialogs/TributesPresenter.h"

#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/strings/EditorStrings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace NJ7Editor
{
namespace
{

constexpr int kComputer = 2;
constexpr int kStringAmounts = 169;

// By player 1..3, line, column.
constexpr int kGoodIds[3][3][2] = {
    {{1103, 1109}, {1105, 1111}, {1107, 1113}},
    {{1115, 1121}, {1117, 1123}, {1119, 1125}},
    {{1127, 1133}, {1129, 1135}, {1131, 1137}},
};
constexpr int kAmountIds[3][3][2] = {
    {{1089, 1144}, {1139, 1145}, {1140, 1146}},
    {{1141, 1147}, {1142, 1148}, {1143, 1149}},
    {{1150, 1153}, {1151, 1154}, {1152, 1155}},
};

// Guards the two tables. They have room for three players and three lines, so kEditedPlayerSlots
// and kLines cannot grow without them.
bool l_IsCell(int player, int line, int column)
{
    return player >= 1 && player < kEditedPlayerSlots && line >= 0 && line < CTributesPresenter::kLines &&
           column >= 0 && column < 2;
}

// A whole number in the text, blanks around it allowed.
bool l_ParseInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // No digits leave end at begin. The INT limits matter where long is wider than int, as a value
    // can then fit the one and not the other.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    // strtol skips leading blanks itself, so only the trailing ones are handled here: " 12 " gives
    // 12, while "12a" is refused and leaves value unchanged.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = int(parsed);
    return true;
}

} // namespace

int CTributesPresenter::GoodId(int player, int line, int column)
{
    return l_IsCell(player, line, column) ? kGoodIds[player - 1][line][column] : -1;
}

int CTributesPresenter::AmountId(int player, int line, int column)
{
    return l_IsCell(player, line, column) ? kAmountIds[player - 1][line][column] : -1;
}

// The order matters: the goods boxes get their items before l_ToControls selects in them, and
// ApplyVisibility comes last because it reads the chosen goods.
void CTributesPresenter::Show(const CMapMetaDescription& description, CPlayerDialogControls& controls)
{
    const std::vector<SPlayerDialogItem> goods = MakeGoodItems();
    for (int p = 1; p < kEditedPlayerSlots; ++p)
    {
        const PlayerDescription& player = description.players[p];
        m_controlType[p] = player.controlType;
        for (int line = 0; line < kLines; ++line)
        {
            // The description keeps the two columns as separate arrays; here they become the
            // column index of one table, and Ok splits them again.
            m_entries[p][line][TC_Neutral] = player.neutralTribute[line];
            m_entries[p][line][TC_Friendly] = player.friendlyTribute[line];
            for (int column = 0; column < 2; ++column)
                controls.SetItems(GoodId(p, line, column), goods);
        }
    }
    l_ToControls(controls);
    ApplyVisibility(controls);
}

// Overwrites the controls of all three players, hidden groups included, so Ok later finds text in
// those as well.
void CTributesPresenter::l_ToControls(CPlayerDialogControls& controls) const
{
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < 2; ++column)
            {
                const TributeEntry& entry = m_entries[p][line][column];
                controls.Select(GoodId(p, line, column), entry.good);
                controls.SetText(AmountId(p, line, column), std::to_string(entry.amount));
            }
}

bool CTributesPresenter::IsPlayerShown(int player) const
{
    // The range is tested before m_controlType is indexed, so any number may be passed and one
    // outside 1..3 gives false.
    return player >= 1 && player < kEditedPlayerSlots && m_controlType[player] == kComputer;
}

void CTributesPresenter::ApplyVisibility(CPlayerDialogControls& controls) const
{
    for (int p = 1; p < kEditedPlayerSlots; ++p)
    {
        const bool computer = m_controlType[p] == kComputer;
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < 2; ++column)
            {
                const int good = GoodId(p, line, column);
                controls.Offer(good, computer);
                // An amount needs both a computer player and a good other than 0, so it appears or
                // disappears as the goods box changes.
                controls.Offer(AmountId(p, line, column), computer && controls.GetValue(good) != 0);
            }
    }
}

// A text that cannot be read returns before m_entries changes. An amount out of range does update
// m_entries, but the description is still untouched.
bool CTributesPresenter::Ok(CPlayerDialogControls& controls, CMapMetaDescription& description,
                            IPlayerDialogWorld& world, IPlayerDialogHost& host)
{
    // The data exchange: a text that is no whole number is refused where a good is chosen; beside
    // the empty good the edit is hidden and keeps what it held.
    TributeEntry taken[kEditedPlayerSlots][kLines][2];
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < 2; ++column)
            {
                // Starts from the working entry, so a goods box without a choice, or an unreadable
                // amount beside good 0, keeps its earlier value.
                TributeEntry entry = m_entries[p][line][column];
                const int goodId = GoodId(p, line, column);
                if (controls.HasChoice(goodId))
                    entry.good = controls.GetValue(goodId);
                int amount = 0;
                if (l_ParseInt(controls.GetText(AmountId(p, line, column)), amount))
                    entry.amount = amount;
                else if (entry.good != 0)
                {
                    host.ShowMessage("Enter a whole number.");
                    return false;
                }
                taken[p][line][column] = entry;
            }
    bool valid = true;
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < 2; ++column)
            {
                TributeEntry& entry = taken[p][line][column];
                // Stored before the check because l_ToControls refills the dialog from m_entries
                // on failure; the user's other input would be lost otherwise.
                m_entries[p][line][column] = entry;
                // Amount 120 with a good chosen becomes 10 and fails the check, while 120 beside
                // good 0 passes. The loop goes on, so all bad amounts are reset in one go.
                if (entry.good != 0 && (entry.amount < kMinAmount || entry.amount > kMaxAmount))
                {
                    m_entries[p][line][column].amount = kResetAmount;
                    valid = false;
                }
            }
    if (!valid)
    {
        l_ToControls(controls);
        ApplyVisibility(controls);
        host.ShowMessage(GetEditorString(kStringAmounts));
        return false;
    }
    for (int p = 1; p < kEditedPlayerSlots; ++p)
        for (int line = 0; line < kLines; ++line)
        {
            description.players[p].neutralTribute[line] = m_entries[p][line][TC_Neutral];
            description.players[p].friendlyTribute[line] = m_entries[p][line][TC_Friendly];
        }
    // Called after both columns are written, as the world takes its players from the description.
    world.SetupPlayers(description);
    return true;
}

} // namespace NJ7Editor
