/*
 * Moves the map's texts and the two locations between the description, a private copy and the
 * dialog's controls. TakeDescription fills the copy, Show writes it to the controls and sets the
 * markers, and TakeData reads every control back, storing either all values or none. The position,
 * range and jump handlers all go through TakeData, so they update the copy, but only Ok writes to
 * the description. The map type is kept apart on both ways, because other code owns it.
 */
#include "editor/dialogs/TextsPresenter.h"

namespace NJ7Editor
{

namespace
{

using CP = CTextsPresenter;

constexpr int kLongText = 1000;
constexpr int kHeader = 40;

// Show and TakeData walk this table and dereference what l_Field returns without a null test, so
// each id listed here needs a matching field there.
const CP::STextField s_fields[] = {
    {CP::IDC_MapName, 20},
    {CP::IDC_MapDescription, 200},
    {CP::IDC_Author, 40},
    {CP::IDC_BriefingHeader, kHeader},
    {CP::IDC_BriefingBody, kLongText},
    {CP::IDC_WonHeader, kHeader},
    {CP::IDC_WonBody, kLongText},
    {CP::IDC_LostHeader, kHeader},
    {CP::IDC_LostBody, kLongText},
    {CP::IDC_Sighted1, kLongText},
    {CP::IDC_Sighted2, kLongText},
    {CP::IDC_Sighted3, kLongText},
    {CP::IDC_Died1, kLongText},
    {CP::IDC_Died1 + 1, kLongText},
    {CP::IDC_Died1 + 2, kLongText},
    {CP::IDC_Hostile1, kLongText},
    {CP::IDC_Hostile1 + 1, kLongText},
    {CP::IDC_Hostile1 + 2, kLongText},
    {CP::IDC_Neutral1, kLongText},
    {CP::IDC_Neutral1 + 1, kLongText},
    {CP::IDC_Neutral1 + 2, kLongText},
    {CP::IDC_Friendly1, kLongText},
    {CP::IDC_Friendly1 + 1, kLongText},
    {CP::IDC_Friendly1 + 2, kLongText},
    {CP::IDC_LocationAText, kLongText},
    {CP::IDC_LocationBText, kLongText},
};

// The text of the copy that a text field shows.
std::string* l_Field(MapTexts& texts, int id)
{
    switch (id)
    {
    case CP::IDC_MapName:
        return &texts.mapName;
    case CP::IDC_MapDescription:
        return &texts.mapDescription;
    case CP::IDC_Author:
        return &texts.authorName;
    case CP::IDC_BriefingHeader:
        return &texts.briefingHeader;
    case CP::IDC_BriefingBody:
        return &texts.briefingBody;
    case CP::IDC_WonHeader:
        return &texts.wonHeader;
    case CP::IDC_WonBody:
        return &texts.wonBody;
    case CP::IDC_LostHeader:
        return &texts.lostHeader;
    case CP::IDC_LostBody:
        return &texts.lostBody;
    case CP::IDC_LocationAText:
        return &texts.locationAText;
    case CP::IDC_LocationBText:
        return &texts.locationBText;
    default:
        break;
    }
    // Four of the groups have consecutive ids, so 1096 is IDC_Hostile1 + 1 and gives
    // playerHostileText[1]. The sighted boxes are 1085, 1087 and 1088, with a gap, and need their
    // own table.
    for (int p = 0; p < kOpponentTexts; ++p)
    {
        if (id == CP::kSightedBoxes[p])
            return &texts.playerSightedText[p];
        if (id == CP::IDC_Died1 + p)
            return &texts.playerDiedText[p];
        if (id == CP::IDC_Hostile1 + p)
            return &texts.playerHostileText[p];
        if (id == CP::IDC_Neutral1 + p)
            return &texts.playerNeutralText[p];
        if (id == CP::IDC_Friendly1 + p)
            return &texts.playerFriendlyText[p];
    }
    return nullptr;
}

// The controls and the marker of one location, so that LocationClicked can treat both alike.
struct SLocationIds
{
    int box, text, x, y, range, jump;
    TDescriptionMarker marker;
};

// Indexed by the handlers' locationB flag: false takes entry 0 (A) and true entry 1 (B), so the
// order must stay.
constexpr SLocationIds kLocations[2] = {
    {CP::IDC_LocationA, CP::IDC_LocationAText, CP::IDC_LocationAX, CP::IDC_LocationAY, CP::IDC_LocationARange,
     CP::IDC_JumpToA, DM_LocationA},
    {CP::IDC_LocationB, CP::IDC_LocationBText, CP::IDC_LocationBX, CP::IDC_LocationBY, CP::IDC_LocationBRange,
     CP::IDC_JumpToB, DM_LocationB},
};

} // namespace

const CTextsPresenter::STextField* CTextsPresenter::GetTextFields(int& count)
{
    count = int(std::size(s_fields));
    return s_fields;
}

void CTextsPresenter::TakeDescription(const CMapMetaDescription& description)
{
    // Saved because the assignment below replaces the whole structure. The copy's map type may
    // therefore differ from the description's, which is why the enable rules read the latter.
    const int32_t mapType = m_copy.mapType;
    m_copy = description.texts;
    m_copy.mapType = mapType; // the map type belongs to the player characteristics
}

void CTextsPresenter::Show(const CMapMetaDescription& description, CDialogValues& values)
{
    for (const STextField& field : s_fields)
        values.SetText(field.id, *l_Field(m_copy, field.id));
    values.SetChecked(IDC_LocationA, m_copy.locationAEnabled);
    values.SetNumber(IDC_LocationAX, m_copy.locationAX);
    values.SetNumber(IDC_LocationAY, m_copy.locationAY);
    values.SetNumber(IDC_LocationARange, m_copy.locationARange);
    values.SetChecked(IDC_LocationB, m_copy.locationBEnabled);
    values.SetNumber(IDC_LocationBX, m_copy.locationBX);
    values.SetNumber(IDC_LocationBY, m_copy.locationBY);
    values.SetNumber(IDC_LocationBRange, m_copy.locationBRange);
    // The order matters: the boxes are filled above, the rules may then disable and clear them,
    // and LocationClicked derives the dependent controls and the marker from the result.
    l_ApplyEnableRules(description, values);
    LocationClicked(false, values);
    LocationClicked(true, values);
    // Position and range go to the markers even while they are hidden, so a marker switched on
    // later already stands in the right place.
    m_host.SetMarkerPosition(DM_LocationA, m_copy.locationAX, m_copy.locationAY);
    m_host.SetMarkerRange(DM_LocationA, m_copy.locationARange);
    m_host.SetMarkerPosition(DM_LocationB, m_copy.locationBX, m_copy.locationBY);
    m_host.SetMarkerRange(DM_LocationB, m_copy.locationBRange);
}

void CTextsPresenter::l_ApplyEnableRules(const CMapMetaDescription& description, CDialogValues& values) const
{
    // Only map type 5 opens the won and lost texts, the locations and the opponents' texts. The
    // map name, description, author and briefing are not touched here and stay editable for other
    // types.
    const bool single = description.texts.mapType == 5;
    for (int id : {int(IDC_WonBody), int(IDC_WonHeader), int(IDC_LostBody), int(IDC_LostHeader), int(IDC_LocationA),
                   int(IDC_LocationB)})
        values.SetEnabled(id, single);
    if (!single)
    {
        // Clearing the boxes reaches further than the display: the next successful TakeData reads
        // them and stores both locations as disabled.
        values.SetChecked(IDC_LocationA, false);
        values.SetChecked(IDC_LocationB, false);
    }
    for (int p = 0; p < kOpponentTexts; ++p)
    {
        // Text index 0 belongs to player 1, as player 0 has no such texts.
        const PlayerDescription& player = description.players[p + 1];
        const bool present = single && player.controlType != 0;
        const int relation = player.diplomacy[0].relation;
        values.SetEnabled(kSightedBoxes[p], present);
        values.SetEnabled(IDC_Died1 + p, present);
        // The text for a change to the relation already set is closed. With relation 3, for
        // example, the hostile box is disabled while neutral and friendly stay open for a player
        // who is present.
        values.SetEnabled(IDC_Hostile1 + p, present && relation != 3);
        values.SetEnabled(IDC_Neutral1 + p, present && relation != 2);
        values.SetEnabled(IDC_Friendly1 + p, present && relation != 1);
    }
}

void CTextsPresenter::LocationClicked(bool locationB, CDialogValues& values)
{
    const SLocationIds& ids = kLocations[locationB];
    // A disabled box counts as off even if checked. Switching off only disables the fields, so
    // their values survive and return when the box is checked again.
    const bool on = values.IsChecked(ids.box) && values.IsEnabled(ids.box);
    for (int id : {ids.text, ids.x, ids.y, ids.range, ids.jump})
        values.SetEnabled(id, on);
    m_host.SetMarkerShown(ids.marker, on);
}

void CTextsPresenter::PositionChanged(bool locationB, CDialogValues& values)
{
    // The whole dialog is exchanged, so a refused value in any other field also keeps the marker
    // where it was. No message box appears, and on success all fields enter the copy, not just the
    // position.
    if (!TakeData(values, false))
        return;
    if (locationB)
        m_host.SetMarkerPosition(DM_LocationB, m_copy.locationBX, m_copy.locationBY);
    else
        m_host.SetMarkerPosition(DM_LocationA, m_copy.locationAX, m_copy.locationAY);
}

void CTextsPresenter::RangeChanged(bool locationB, CDialogValues& values)
{
    // As with the position, one refused field anywhere leaves the marker's range unchanged.
    if (TakeData(values, false))
        m_host.SetMarkerRange(kLocations[locationB].marker, locationB ? m_copy.locationBRange : m_copy.locationARange);
}

void CTextsPresenter::JumpTo(bool locationB, CDialogValues& values)
{
    // Reports the refusal, since otherwise the user would press the button and see nothing happen.
    // The target comes from the freshly taken controls.
    if (!TakeData(values, true))
        return;
    if (locationB)
        m_host.MoveViewTo(m_copy.locationBX, m_copy.locationBY);
    else
        m_host.MoveViewTo(m_copy.locationAX, m_copy.locationAY);
}

bool CTextsPresenter::TakeData(CDialogValues& values, bool report)
{
    CDataExchange exchange(values);
    // Values are gathered in a second copy, so a refusal halfway leaves m_copy whole. An X of 501,
    // above the limit of 500, discards the text edits of the same pass too.
    MapTexts taken = m_copy;
    for (const STextField& field : s_fields)
        *l_Field(taken, field.id) = exchange.TakeText(field.id, field.maxChars, *l_Field(m_copy, field.id));
    taken.locationAX = exchange.TakeNumber(IDC_LocationAX, 0, kPositionMax, m_copy.locationAX);
    taken.locationAY = exchange.TakeNumber(IDC_LocationAY, 0, kPositionMax, m_copy.locationAY);
    taken.locationARange = exchange.TakeNumber(IDC_LocationARange, 0, kRangeMax, m_copy.locationARange);
    taken.locationBX = exchange.TakeNumber(IDC_LocationBX, 0, kPositionMax, m_copy.locationBX);
    taken.locationBY = exchange.TakeNumber(IDC_LocationBY, 0, kPositionMax, m_copy.locationBY);
    taken.locationBRange = exchange.TakeNumber(IDC_LocationBRange, 0, kRangeMax, m_copy.locationBRange);
    // Recorded before the failure test, so that a successful pass replaces the control remembered
    // from an earlier refusal.
    m_refused = exchange.GetFailedControl();
    ShowRefusal(values, exchange);
    if (exchange.Failed())
    {
        if (report)
            m_host.ShowMessage(exchange.GetMessage());
        return false;
    }
    // Check boxes cannot be refused, so they are read only once the other values have passed.
    taken.locationAEnabled = values.IsChecked(IDC_LocationA);
    taken.locationBEnabled = values.IsChecked(IDC_LocationB);
    m_copy = taken;
    return true;
}

bool CTextsPresenter::Ok(CDialogValues& values, CMapMetaDescription& description)
{
    if (!TakeData(values, true))
        return false;
    // The mirror of TakeDescription: the description keeps its own map type, as the copy's may be
    // out of date.
    const int32_t mapType = description.texts.mapType;
    description.texts = m_copy;
    description.texts.mapType = mapType;
    return true;
}

bool CTextsPresenter::TakeExportRequest()
{
    // Reading uses the request up, so a second call returns false until RequestExport is called
    // again.
    const bool requested = m_exportRequested;
    m_exportRequested = false;
    return requested;
}

} // namespace NJ7Editor
