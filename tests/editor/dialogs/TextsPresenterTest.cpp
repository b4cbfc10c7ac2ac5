// The texts dialog's rules without a window: the texts and locations that single-player maps
// and their players allow, the field lengths, the location markers, and the export request.
#include "editor/dialogs/TextsPresenter.h"

#include "DescriptionDialogHostFake.h"

#include <gtest/gtest.h>

using namespace NJ7Editor;
using CP = CTextsPresenter;

namespace
{

// The presenter is built with the host, so the host has to be declared before it.
struct TextsPresenterTest : ::testing::Test
{
    CMapMetaDescription description;
    EditorTest::CDescriptionHostFake host;
    CTextsPresenter presenter{host};
    CDialogValues values;
};

} // namespace

TEST_F(TextsPresenterTest, PlayerTextsFollowPresenceAndDiplomacyOnSinglePlayerMaps)
{
    struct SCase
    {
        int mapType, control, relation;
        bool sightedDied, hostile, neutral, friendly;
    };
    // The relation is that of player 2 towards player 0, and the text for the relation it already
    // has is the disabled one: 3 turns off hostile, 2 neutral and 1 friendly. An absent player
    // (control 0) or a map type other than 5 turns off all of them.
    const SCase cases[] = {
        {5, 2, 3, true, false, true, true},    {5, 2, 2, true, true, false, true},
        {5, 1, 1, true, true, true, false},    {5, 0, 2, false, false, false, false},
        {6, 2, 3, false, false, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        description.texts.mapType = c.mapType;
        description.players[2].controlType = c.control;
        description.players[2].diplomacy[0].relation = c.relation;
        // Both locations are enabled in each case, so when the boxes show unchecked on map type 6,
        // the map type is the reason and not the description.
        description.texts.locationAEnabled = description.texts.locationBEnabled = true;
        presenter.TakeDescription(description);
        presenter.Show(description, values);
        // The player texts begin with player 1, so offset 1 belongs to player 2, whose settings
        // the cases change.
        EXPECT_EQ(values.IsEnabled(CP::kSightedBoxes[1]), c.sightedDied);
        EXPECT_EQ(values.IsEnabled(CP::IDC_Died1 + 1), c.sightedDied);
        EXPECT_EQ(values.IsEnabled(CP::IDC_Hostile1 + 1), c.hostile);
        EXPECT_EQ(values.IsEnabled(CP::IDC_Neutral1 + 1), c.neutral);
        EXPECT_EQ(values.IsEnabled(CP::IDC_Friendly1 + 1), c.friendly);
        EXPECT_FALSE(values.IsEnabled(CP::IDC_Died1)); // player 1 is absent
        const bool single = c.mapType == 5;
        for (int id : {CP::IDC_WonBody, CP::IDC_WonHeader, CP::IDC_LostBody, CP::IDC_LostHeader, CP::IDC_LocationA,
                       CP::IDC_LocationB, CP::IDC_LocationAText, CP::IDC_LocationBRange, CP::IDC_JumpToB})
            EXPECT_EQ(values.IsEnabled(id), single) << id;
        EXPECT_EQ(values.IsChecked(CP::IDC_LocationA), single);
        EXPECT_EQ(host.markers[DM_LocationB].shown, single);
        // The general texts do not depend on the map type and stay enabled in each case.
        for (int id : {CP::IDC_MapName, CP::IDC_MapDescription, CP::IDC_Author, CP::IDC_BriefingBody})
            EXPECT_TRUE(values.IsEnabled(id)) << id;
    }
}

TEST_F(TextsPresenterTest, AFieldLongerThanItsLimitIsRefusedWithTheLimitShown)
{
    // Exactly 20 characters, the limit of the map name, so the starting values pass and a refusal
    // can only come from the field that a case changes.
    description.texts.mapName = "Twenty characters ok";
    presenter.TakeDescription(description);
    presenter.Show(description, values);
    struct SCase
    {
        int id;
        int length;
        bool taken;
    };
    // Accepted lengths lie at the limit and refused ones just one above it. The limits are 20 for
    // the map name, 200 for the description, 40 for the author and the headers, and 1000 for the
    // long texts.
    const SCase cases[] = {
        {CP::IDC_MapName, 20, true},          {CP::IDC_MapName, 21, false},        {CP::IDC_MapDescription, 200, true},
        {CP::IDC_MapDescription, 201, false}, {CP::IDC_Author, 40, true},          {CP::IDC_Author, 41, false},
        {CP::IDC_BriefingHeader, 41, false},  {CP::IDC_WonHeader, 41, false},      {CP::IDC_LostHeader, 40, true},
        {CP::IDC_BriefingBody, 1000, true},   {CP::IDC_LostBody, 1001, false},     {CP::IDC_Sighted3, 1001, false},
        {CP::IDC_Friendly1 + 2, 1001, false}, {CP::IDC_LocationBText, 1000, true}, {CP::IDC_LocationAText, 1001, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.length);
        // Each case types into its own copies, so one overlong field does not carry over into the
        // next case.
        CDialogValues typed = values;
        typed.SetText(c.id, std::string(std::size_t(c.length), 'w'));
        CMapMetaDescription target = description;
        host.messages.clear();
        EXPECT_EQ(presenter.Ok(typed, target), c.taken);
        if (c.taken)
            continue;
        EXPECT_TRUE(target == description); // nothing copied, nothing cut
        EXPECT_EQ(presenter.GetRefusedControl(), c.id);
        // Holds because each refused case is one character too long, such as 21 for a limit of 20.
        const int limit = c.length - 1;
        EXPECT_EQ(host.messages,
                  (std::vector<std::string>{"Please enter no more than " + std::to_string(limit) + " characters."}));
    }
}

TEST_F(TextsPresenterTest, LocationsMoveTheirMarkersAndBothRangesAreChecked)
{
    description.texts.locationAEnabled = true;
    description.texts.locationAX = 10;
    description.texts.locationAY = 20;
    description.texts.locationARange = 5;
    description.texts.locationBX = 30;
    description.texts.locationBRange = 6;
    presenter.TakeDescription(description);
    presenter.Show(description, values);
    EXPECT_TRUE(host.markers[DM_LocationA].shown);
    // Location B is off, so its marker is hidden, but it already has its position and range and
    // needs only to be shown later.
    EXPECT_FALSE(host.markers[DM_LocationB].shown);
    EXPECT_EQ(host.markers[DM_LocationA].range, 5);
    EXPECT_EQ(host.markers[DM_LocationB].x, 30);
    EXPECT_EQ(host.markers[DM_LocationB].range, 6);
    EXPECT_FALSE(values.IsEnabled(CP::IDC_LocationBX));

    // The handlers read the controls, so the value is set before the call. Their flag picks the
    // location: true for B, false for A.
    values.SetChecked(CP::IDC_LocationB, true);
    presenter.LocationClicked(true, values);
    EXPECT_TRUE(values.IsEnabled(CP::IDC_LocationBX));
    EXPECT_TRUE(host.markers[DM_LocationB].shown);
    values.SetText(CP::IDC_LocationBY, "444");
    presenter.PositionChanged(true, values);
    EXPECT_EQ(host.markers[DM_LocationB].y, 444);
    values.SetText(CP::IDC_LocationARange, "99");
    presenter.RangeChanged(false, values);
    EXPECT_EQ(host.markers[DM_LocationA].range, 99);
    presenter.JumpTo(true, values);
    // The x of 30 comes from the description and the y of 444 from what was just typed, so the
    // jump uses the current controls.
    EXPECT_EQ(host.moves.back(), std::make_pair(30, 444));

    // Each value lies just outside what its field takes: 100 is accepted as a range further down
    // and 101 is refused here, and a coordinate may be neither 501 nor negative.
    const std::pair<int, const char*> refused[] = {{CP::IDC_LocationBRange, "101"},
                                                   {CP::IDC_LocationARange, "101"},
                                                   {CP::IDC_LocationAX, "501"},
                                                   {CP::IDC_LocationBY, "-1"}};
    for (const auto& [id, text] : refused)
    {
        CDialogValues typed = values;
        typed.SetText(id, text);
        CMapMetaDescription target = description;
        EXPECT_FALSE(presenter.Ok(typed, target)) << id;
        // Typed while the dialog is open: refused with the reason shown in the dialog.
        presenter.RangeChanged(false, typed);
        // The handler was called for the range of A whichever field is wrong, so the note has to
        // come from a check of all the location fields.
        EXPECT_TRUE(typed.IsShown(IDC_RefusalNote)) << id;
        EXPECT_NE(typed.GetText(IDC_RefusalNote).find("Please enter an integer between"), std::string::npos) << id;
    }
    // The same call with valid values takes the note away and empties its text.
    presenter.RangeChanged(false, values);
    EXPECT_FALSE(values.IsShown(IDC_RefusalNote));
    EXPECT_EQ(values.GetText(IDC_RefusalNote), "");
    // The largest range accepted.
    values.SetText(CP::IDC_LocationBRange, "100");
    ASSERT_TRUE(presenter.Ok(values, description));
    EXPECT_EQ(description.texts.locationBRange, 100);
    // The description had B switched off; the checkbox ticked above reaches it only through this
    // OK.
    EXPECT_TRUE(description.texts.locationBEnabled);
    EXPECT_EQ(description.texts.locationBY, 444);
}

TEST_F(TextsPresenterTest, TheExportRequestHoldsForOneOkAndCancelDropsIt)
{
    presenter.Show(description, values);
    presenter.RequestExport();
    // Cancel drops the request, so the OK that follows has nothing to export.
    presenter.Cancel();
    ASSERT_TRUE(presenter.Ok(values, description));
    EXPECT_FALSE(presenter.TakeExportRequest());

    presenter.RequestExport();
    // One character above the limit for the map name, which makes the OK fail.
    values.SetText(CP::IDC_MapName, std::string(21, 'x'));
    EXPECT_FALSE(presenter.Ok(values, description));
    EXPECT_TRUE(presenter.IsExportRequested()); // a refused OK keeps the dialog and the request
    values.SetText(CP::IDC_MapName, "Exported");
    ASSERT_TRUE(presenter.Ok(values, description));
    // Taking the request also clears it, so one OK leads to one export and the second call finds
    // nothing.
    EXPECT_TRUE(presenter.TakeExportRequest());
    EXPECT_FALSE(presenter.TakeExportRequest());
    EXPECT_EQ(description.texts.mapName, "Exported");
}
