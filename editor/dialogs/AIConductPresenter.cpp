/*
 * Carries the scripted conduct of players 1..3 from the map description into working copies, lets
 * the dialog edit those, and writes them back on OK. Show and ChoosePlayer set m_active and call
 * l_Refresh, which fills both lists and loads the selected barracks and attack point into the
 * controls. In the other direction TakeData reads the controls into the edit members, from which
 * l_StoreBarracks and l_StorePoint update m_conduct. List items carry a house number or point
 * index as data, with -1 for a placeholder line, and the load and store steps rely on that. The
 * description itself changes only in Ok, after TakeData has succeeded.
 */
#include "editor/dialogs/AIConductPresenter.h"

#include "editor/strings/EditorStrings.h"

#include <cstdio>

namespace NJ7Editor
{

namespace
{

// The position in this array is also the index into m_types and into an order's soldierType, so
// the order of the boxes matters.
constexpr int kTypeBoxes[kBarracksSoldierTypes] = {CAIConductPresenter::IDC_SoldierType1,
                                                   CAIConductPresenter::IDC_SoldierType2,
                                                   CAIConductPresenter::IDC_SoldierType3};
constexpr int kPlayerButtons[kOpponentTexts] = {CAIConductPresenter::IDC_Player1, CAIConductPresenter::IDC_Player2,
                                                CAIConductPresenter::IDC_Player3};
// The controls that show and edit the selected attack point.
constexpr int kAttackControls[] = {CAIConductPresenter::IDC_AttackX,     CAIConductPresenter::IDC_AttackY,
                                   CAIConductPresenter::IDC_AttackRange, CAIConductPresenter::IDC_AttackEvery,
                                   CAIConductPresenter::IDC_AttackAfter, CAIConductPresenter::IDC_AttackFor,
                                   CAIConductPresenter::IDC_JumpTo,      CAIConductPresenter::IDC_DeletePoint};
// Every control that a player without a script disables.
constexpr int kPlayerControls[] = {
    CAIConductPresenter::IDC_MaxSoldiers,  CAIConductPresenter::IDC_SoldierType1, CAIConductPresenter::IDC_SoldierType2,
    CAIConductPresenter::IDC_SoldierType3, CAIConductPresenter::IDC_Interval,     CAIConductPresenter::IDC_AttackEvery,
    CAIConductPresenter::IDC_AttackAfter,  CAIConductPresenter::IDC_AttackFor,    CAIConductPresenter::IDC_BarracksList,
    CAIConductPresenter::IDC_AttackList,   CAIConductPresenter::IDC_AddPoint,     CAIConductPresenter::IDC_DeletePoint,
    CAIConductPresenter::IDC_AttackX,      CAIConductPresenter::IDC_AttackY,      CAIConductPresenter::IDC_JumpTo,
    CAIConductPresenter::IDC_AttackRange};

// Number of the text shown when a barracks order or a new attack point finds no slot.
constexpr int kTooManyData = 164;

// An attackX of -1 is what marks a slot as free; the list, the store and the search for a new
// point all test that field alone. attackRange keeps its old value.
void l_FreePoint(AttackPoint& point)
{
    point.attackX = -1;
    point.attackY = -1;
    point.attackEvery = point.attackAfter = point.attackFor = 1;
}

std::string l_AttackLine(const AttackPoint& point)
{
    char line[160];
    // The format comes from the string table, so text 159 must hold exactly five int conversions
    // in this order. The range is not part of the line.
    std::snprintf(line, sizeof line, GetEditorString(159), point.attackX, point.attackY, point.attackEvery,
                  point.attackAfter, point.attackFor);
    return line;
}

std::string l_BarracksLine(const SBarracksInfo& barracks)
{
    char line[160];
    std::snprintf(line, sizeof line, "%d: %s - Pos(%3d/%3d)", barracks.house, barracks.typeName.c_str(), barracks.x,
                  barracks.y);
    return line;
}

} // namespace

void CAIConductPresenter::InitControls(CDialogValues& values) const
{
    values.SetNumber(IDC_MaxSoldiers, m_maxSoldiers);
    values.SetNumber(IDC_Interval, m_interval);
    l_PutAttackFields(values);
    values.SetEnabled(IDC_AnyOpponent, false);
}

void CAIConductPresenter::TakeDescription(const CMapMetaDescription& description)
{
    // The description is indexed by player number and its entry 0 is not read, while the working
    // arrays start at 0; player p is therefore found at p - 1 throughout this class.
    for (int p = 1; p <= kOpponentTexts; ++p)
    {
        m_conduct[p - 1] = description.players[p].aiConduct;
        m_controlType[p - 1] = description.players[p].controlType;
        m_tribe[p - 1] = description.players[p].tribe;
        m_name[p - 1] = description.players[p].name;
    }
}

void CAIConductPresenter::Show(const CMapMetaDescription& description, CDialogValues& values)
{
    TakeDescription(description);
    int checked = -1, firstEnabled = -1;
    for (int p = 1; p <= kOpponentTexts; ++p)
    {
        // A player can be edited only with control type 2 and a script; the enabled state set here
        // is what ChoosePlayer tests later.
        const bool enabled = m_controlType[p - 1] == 2 && m_conduct[p - 1].aiScript;
        values.SetEnabled(kPlayerButtons[p - 1], enabled);
        if (enabled && firstEnabled < 0)
            firstEnabled = p;
        // The buttons are read here, before the loop further down rewrites them, so that the
        // choice from the last showing can be kept.
        if (enabled && values.IsChecked(kPlayerButtons[p - 1]) && checked < 0)
            checked = p;
    }
    values.SetEnabled(IDC_AnyOpponent, false);
    // If player 2 was checked but can no longer be edited and player 3 can, 3 becomes active. With
    // no editable player the result is -1, which l_HasPlayer reports as none and which unchecks
    // all three buttons below.
    m_active = checked > 0 ? checked : firstEnabled;
    for (int p = 1; p <= kOpponentTexts; ++p)
        values.SetChecked(kPlayerButtons[p - 1], p == m_active);
    l_Refresh(values);
}

void CAIConductPresenter::ChoosePlayer(int player, CDialogValues& values)
{
    // The range test comes first because player - 1 indexes the button array. A disabled button is
    // ignored, so m_active cannot become a player without a script this way.
    if (player < 1 || player > 3 || !values.IsEnabled(kPlayerButtons[player - 1]))
        return;
    m_active = player;
    for (int p = 1; p <= kOpponentTexts; ++p)
        values.SetChecked(kPlayerButtons[p - 1], p == m_active);
    l_Refresh(values);
}

void CAIConductPresenter::l_Refresh(CDialogValues& values)
{
    const bool player = l_HasPlayer();
    // This is a first pass over all controls; l_LoadBarracks, called below, disables the barracks
    // controls again when the player has no barracks.
    for (int id : kPlayerControls)
        values.SetEnabled(id, player);
    values.SetShown(IDC_Tribe, player);
    values.SetShown(IDC_Name, player);
    // Past this point m_active is 1..3, which the m_active - 1 indexes below depend on.
    if (!player)
        return;
    const int tribe = m_tribe[m_active - 1];
    values.SetText(IDC_Tribe, m_host.GetTribeName(tribe));
    values.SetText(IDC_Name, m_name[m_active - 1]);
    // The entry with data 0 stands first and is offered for every tribe; l_StoreBarracks reads 0
    // in all three boxes as no order. The other entries are the jobs 31 to 41 that the host allows
    // for this tribe.
    std::vector<SDialogItem> types = {{m_host.GetJobName(0), 0}};
    for (int job = 31; job <= 41; ++job)
        if (m_host.CanTribeUseJob(tribe, job))
            types.push_back({m_host.GetJobName(job), job});
    for (int box : kTypeBoxes)
    {
        values.SetItems(box, types);
        values.SelectData(box, 0);
    }
    m_maxSoldiers = m_conduct[m_active - 1].maxSoldiers;
    values.SetNumber(IDC_MaxSoldiers, m_maxSoldiers);
    // The steps depend on each other: the list must be filled and a line selected before
    // l_LoadBarracks can read its house number. The attack point is loaded last, so if there is
    // one, the view ends there and not at the barracks.
    l_FillBarracks(values);
    values.SetSelection(IDC_BarracksList, 0);
    l_LoadBarracks(values);
    l_FillAttackList(values, -1);
    l_LoadPoint(values);
}

void CAIConductPresenter::l_FillBarracks(CDialogValues& values)
{
    // m_barracks is replaced together with the list, because loading and storing look up the
    // selected house number in it.
    m_barracks = l_HasPlayer() ? m_host.ListBarracks(m_active) : std::vector<SBarracksInfo>{};
    std::vector<SDialogItem> lines;
    for (const SBarracksInfo& barracks : m_barracks)
        lines.push_back({l_BarracksLine(barracks), barracks.house});
    // The -1 makes l_StoreBarracks return at once when this line is selected.
    if (lines.empty())
        lines.push_back({GetEditorString(157), -1});
    values.SetItems(IDC_BarracksList, std::move(lines));
}

void CAIConductPresenter::BarracksSelected(CDialogValues& values) { l_LoadBarracks(values); }

void CAIConductPresenter::l_LoadBarracks(CDialogValues& values)
{
    const bool any = !m_barracks.empty();
    for (int id : {int(IDC_BarracksList), int(IDC_SoldierType1), int(IDC_SoldierType2), int(IDC_SoldierType3),
                   int(IDC_Interval)})
        values.SetEnabled(id, any && l_HasPlayer());
    if (!any)
    {
        values.SetSelection(IDC_BarracksList, 0);
        return;
    }
    const int house = values.GetSelectedData(IDC_BarracksList);
    // The boxes are reset before the search, so a barracks without an order shows 0 and not the
    // types of the one selected before.
    for (int k = 0; k < kBarracksSoldierTypes; ++k)
    {
        m_types[k] = 0;
        values.SelectData(kTypeBoxes[k], 0);
    }
    for (const SBarracksInfo& barracks : m_barracks)
        if (barracks.house == house)
        {
            m_host.MoveViewTo(barracks.x, barracks.y);
            // Such an owner has no working copy, and owner - 1 would index outside m_conduct. The
            // view has already moved to the barracks by then.
            if (barracks.owner < 1 || barracks.owner > 3)
                return;
            // Orders are searched under the barracks' owner, not under m_active; l_StoreBarracks
            // does the same, so both reach the same copy.
            for (const BarracksOrder& order : m_conduct[barracks.owner - 1].barracks)
                if (order.barracksHouse == house)
                {
                    m_interval = order.everyMinutes;
                    for (int k = 0; k < kBarracksSoldierTypes; ++k)
                    {
                        m_types[k] = order.soldierType[k];
                        values.SelectData(kTypeBoxes[k], m_types[k]);
                    }
                    break;
                }
            values.SetNumber(IDC_Interval, m_interval);
            return;
        }
}

void CAIConductPresenter::l_FillAttackList(CDialogValues& values, int selectPoint)
{
    std::vector<SDialogItem> lines;
    if (l_HasPlayer())
        for (int k = 0; k < kAttackPoints; ++k)
        {
            const AttackPoint& point = m_conduct[m_active - 1].attackPoints[k];
            if (point.attackX != -1)
                lines.push_back({l_AttackLine(point), k});
        }
    if (lines.empty())
        lines.push_back({GetEditorString(158), -1});
    values.SetItems(IDC_AttackList, std::move(lines));
    if (selectPoint < 0 || !values.SelectData(IDC_AttackList, selectPoint))
        values.SetSelection(IDC_AttackList, 0);
}

void CAIConductPresenter::AttackPointSelected(CDialogValues& values) { l_LoadPoint(values); }

void CAIConductPresenter::l_SetAttackControlsShown(CDialogValues& values, bool shown) const
{
    for (int id : kAttackControls)
        values.SetShown(id, shown);
}

void CAIConductPresenter::l_PutAttackFields(CDialogValues& values) const
{
    values.SetNumber(IDC_AttackX, m_x);
    values.SetNumber(IDC_AttackY, m_y);
    values.SetNumber(IDC_AttackRange, m_range);
    values.SetNumber(IDC_AttackEvery, m_every);
    values.SetNumber(IDC_AttackAfter, m_after);
    values.SetNumber(IDC_AttackFor, m_for);
}

void CAIConductPresenter::l_LoadPoint(CDialogValues& values)
{
    const int k = values.GetSelectedData(IDC_AttackList);
    // The placeholder's -1 and a missing player both end here, before the value is used as an
    // index.
    if (k < 0 || k >= kAttackPoints || !l_HasPlayer())
    {
        // The placeholder: nothing to edit, nothing to mark.
        l_SetAttackControlsShown(values, false);
        m_host.SetMarkerShown(DM_AIConductPoint, false);
        return;
    }
    l_SetAttackControlsShown(values, true);
    const AttackPoint& point = m_conduct[m_active - 1].attackPoints[k];
    // The members are set before the controls are written, because l_PutAttackFields reads the
    // members, as do the marker calls below.
    m_x = point.attackX;
    m_y = point.attackY;
    m_range = point.attackRange;
    m_every = point.attackEvery;
    m_after = point.attackAfter;
    m_for = point.attackFor;
    l_PutAttackFields(values);
    m_host.MoveViewTo(m_x, m_y);
    m_host.SetMarkerPosition(DM_AIConductPoint, m_x, m_y);
    m_host.SetMarkerRange(DM_AIConductPoint, m_range);
    m_host.SetMarkerShown(DM_AIConductPoint, true);
}

// Works in two phases: every number is read into a local first, and members and working copies
// change only when none was refused. One bad field, such as 241 minutes with a limit of 240,
// therefore also holds back the valid ones.
bool CAIConductPresenter::TakeData(CDialogValues& values, bool report)
{
    CDataExchange exchange(values);
    const int maxSoldiers = exchange.TakeNumber(IDC_MaxSoldiers, 0, kSoldiersMax, m_maxSoldiers);
    const int interval = exchange.TakeNumber(IDC_Interval, 1, kMinutesMax, m_interval);
    const int x = exchange.TakeNumber(IDC_AttackX, 0, kPositionMax, m_x);
    const int y = exchange.TakeNumber(IDC_AttackY, 0, kPositionMax, m_y);
    const int range = exchange.TakeNumber(IDC_AttackRange, 0, kRangeMax, m_range);
    const int every = exchange.TakeNumber(IDC_AttackEvery, 1, kMinutesMax, m_every);
    const int after = exchange.TakeNumber(IDC_AttackAfter, 1, kMinutesMax, m_after);
    const int length = exchange.TakeNumber(IDC_AttackFor, 1, kMinutesMax, m_for);
    ShowRefusal(values, exchange);
    if (exchange.Failed())
    {
        // Callers that react to typing pass false and get no message box; JumpToPosition and Ok
        // pass true.
        if (report)
            m_host.ShowMessage(exchange.GetMessage());
        return false;
    }
    m_maxSoldiers = maxSoldiers;
    m_interval = interval;
    for (int k = 0; k < kBarracksSoldierTypes; ++k)
        m_types[k] = values.GetSelectedData(kTypeBoxes[k], 0);
    m_x = x;
    m_y = y;
    m_range = range;
    m_every = every;
    m_after = after;
    m_for = length;
    // Both store steps work from the members assigned above, so they must come after them. The
    // returned index is kept for AttackFieldChanged, as the point may have changed its slot.
    l_StoreBarracks(values);
    m_storedPoint = l_StorePoint(values);
    return true;
}

void CAIConductPresenter::l_StoreBarracks(CDialogValues& values)
{
    const int house = values.GetSelectedData(IDC_BarracksList);
    if (house < 0)
        return;
    int owner = -1;
    // The owner is looked up in m_barracks because the list item carries only the house number. An
    // unknown house leaves -1 and nothing is stored.
    for (const SBarracksInfo& barracks : m_barracks)
        if (barracks.house == house)
            owner = barracks.owner;
    if (owner < 1 || owner > 3)
        return;
    AIConduct& conduct = m_conduct[owner - 1];
    // The maximum belongs to the player, not to one barracks, and is stored even when no order
    // results below.
    conduct.maxSoldiers = m_maxSoldiers;
    // The old order of this house is cleared first. That keeps a house from having two orders, and
    // its own slot counts as free in the search below.
    for (BarracksOrder& order : conduct.barracks)
        if (order.barracksHouse == house)
            order = BarracksOrder{-1, {0, 0, 0}, 1};
    // With no soldier type chosen the cleared slot stays free, which is how an order is removed.
    if (m_types[0] == 0 && m_types[1] == 0 && m_types[2] == 0)
        return;
    // The order goes to the first free slot and may change its index. That does no harm, as orders
    // are found by barracksHouse.
    for (BarracksOrder& order : conduct.barracks)
        if (order.barracksHouse == -1)
        {
            order = BarracksOrder{house, {m_types[0], m_types[1], m_types[2]}, m_interval};
            return;
        }
    // Reached only when other houses occupy every slot. The boxes go back to 0 so that the dialog
    // shows what is stored, namely no order for this house.
    m_host.ShowMessage(GetEditorString(kTooManyData));
    for (int k = 0; k < kBarracksSoldierTypes; ++k)
    {
        m_types[k] = 0;
        values.SelectData(kTypeBoxes[k], 0);
    }
}

int CAIConductPresenter::l_StorePoint(CDialogValues& values)
{
    const int k = values.GetSelectedData(IDC_AttackList);
    if (k < 0 || k >= kAttackPoints || !l_HasPlayer())
        return -1;
    AttackPoint* points = m_conduct[m_active - 1].attackPoints;
    // The point gives up its own slot before the search, so it can move to a lower free one: with
    // slot 0 free and point 2 selected, the values end up in slot 0, slot 2 becomes free and 0 is
    // returned.
    l_FreePoint(points[k]);
    if (m_x < 0 || m_y < 0)
        return -1;
    for (int j = 0; j < kAttackPoints; ++j)
        if (points[j].attackX == -1)
        {
            points[j] = AttackPoint{m_x, m_y, m_range, m_every, m_after, m_for};
            return j;
        }
    m_host.ShowMessage(GetEditorString(kTooManyData));
    m_x = m_y = -1;
    values.SetNumber(IDC_AttackX, m_x);
    values.SetNumber(IDC_AttackY, m_y);
    return -1;
}

void CAIConductPresenter::BarracksFieldChanged(CDialogValues& values) { TakeData(values, false); }

void CAIConductPresenter::AttackFieldChanged(CDialogValues& values)
{
    // Remembered as the line to select when the store returns no index.
    const int before = values.GetSelectedData(IDC_AttackList);
    // After a refused value the list and the marker keep showing the last stored point while the
    // user goes on typing.
    if (!TakeData(values, false))
        return;
    // The stored point may have moved to a lower free index: the selection follows it.
    l_FillAttackList(values, m_storedPoint >= 0 ? m_storedPoint : before);
    if (values.GetSelectedData(IDC_AttackList) >= 0)
    {
        // The AI conduct marker follows the point as it is typed in.
        m_host.SetMarkerPosition(DM_AIConductPoint, m_x, m_y);
        m_host.SetMarkerRange(DM_AIConductPoint, m_range);
    }
}

void CAIConductPresenter::JumpToPosition(CDialogValues& values)
{
    if (TakeData(values, true))
        m_host.MoveViewTo(m_x, m_y);
}

void CAIConductPresenter::AddAttackPoint(CDialogValues& values)
{
    int lines = 0;
    // The placeholder has data -1 and is not counted, so a list without points gives 0.
    for (const SDialogItem& item : values.GetItems(IDC_AttackList))
        lines += item.data >= 0;
    int free = -1;
    if (l_HasPlayer() && lines < kAttackPoints)
        for (int j = 0; j < kAttackPoints && free < 0; ++j)
            if (m_conduct[m_active - 1].attackPoints[j].attackX == -1)
                free = j;
    // A full set of points and a missing player both lead to this message.
    if (free < 0)
    {
        m_host.ShowMessage(GetEditorString(kTooManyData));
        return;
    }
    // The values are x, y, range, every, after and for, the same as a new dialog's defaults. An
    // attackX of 0 already marks the slot as used, so the list shows the point at once.
    m_conduct[m_active - 1].attackPoints[free] = AttackPoint{0, 0, 40, 1, 1, 1};
    l_FillAttackList(values, free);
    l_LoadPoint(values);
}

void CAIConductPresenter::DeleteAttackPoint(CDialogValues& values)
{
    // Line and point index are both read before the rebuild, which replaces the items and selects
    // the first line.
    const int line = values.GetSelection(IDC_AttackList);
    const int k = values.GetSelectedData(IDC_AttackList);
    if (k < 0 || k >= kAttackPoints || !l_HasPlayer())
        return;
    l_FreePoint(m_conduct[m_active - 1].attackPoints[k]);
    l_FillAttackList(values, -1);
    const int count = int(values.GetItems(IDC_AttackList).size());
    values.SetSelection(IDC_AttackList, line < count ? line : (line - 1 >= 0 ? line - 1 : 0));
    l_LoadPoint(values);
}

bool CAIConductPresenter::Ok(CDialogValues& values, CMapMetaDescription& description)
{
    // Edits still in the controls reach the working copies here, so this must come before copying.
    // A refusal returns before the description is touched.
    if (!TakeData(values, true))
        return false;
    for (int p = 1; p <= kOpponentTexts; ++p)
    {
        const AIConduct& copy = m_conduct[p - 1];
        AIConduct& target = description.players[p].aiConduct;
        target.aiScript = copy.aiScript;
        target.maxSoldiers = copy.maxSoldiers;
        for (int k = 0; k < kBarracksOrders; ++k)
        {
            // For a free slot only the -1 is written; the minutes and soldier types already in the
            // description stay as they are.
            target.barracks[k].barracksHouse = copy.barracks[k].barracksHouse;
            if (copy.barracks[k].barracksHouse == -1)
                continue;
            target.barracks[k].everyMinutes = copy.barracks[k].everyMinutes;
            for (int t = 0; t < kBarracksSoldierTypes; ++t)
                target.barracks[k].soldierType[t] = copy.barracks[k].soldierType[t];
        }
        // Attack points are copied whole, free slots included, unlike the orders above.
        for (int k = 0; k < kAttackPoints; ++k)
            target.attackPoints[k] = copy.attackPoints[k];
    }
    return true;
}

} // namespace NJ7Editor
