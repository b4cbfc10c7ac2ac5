// The player section the object dialogs share: which player radios a map enables, which player
// becomes active when a dialog shows, and what the section shows of the chosen player.
#include "ObjectPresenterFixture.h"

using namespace NJ7Editor;

namespace EditorTest
{

TEST(ChoiceModelTest, SelectsByItemDataAndRefusesIndicesOutsideItsEntries)
{
    CChoiceModel model;
    // An empty model has no selection and gives back the value passed in.
    EXPECT_EQ(model.GetSelectedData(-7), -7);
    model.Add("a", 10);
    model.Add("b", 20);
    model.Add("c", 20);
    EXPECT_TRUE(model.SelectData(20));
    EXPECT_EQ(model.GetSelection(), 1); // the first entry with the data
    // A search that fails also drops the earlier selection, here entry 1.
    EXPECT_FALSE(model.SelectData(30));
    EXPECT_EQ(model.GetSelection(), -1);
    // One below the first index and one past the last of the three entries.
    for (int index : {-1, 3})
    {
        model.Select(index);
        EXPECT_EQ(model.GetSelection(), -1) << index;
    }
    model.Select(2);
    // The second entry with data 20 can be reached by index, while SelectData(20) stops at the
    // first.
    EXPECT_EQ(model.GetSelectedData(-1), 20);
    model.Clear();
    EXPECT_EQ(model.GetCount(), 0);
    EXPECT_EQ(model.GetSelection(), -1);
}

TEST_F(ObjectPresenterTest, PlayerSectionStartsAtPlayerZeroWithEveryRadioDisabled)
{
    CPlayerSection section(*m_tool, m_catalog);
    // Set after the section is built, so it must be Initialise() that puts the tool back to player
    // 0.
    m_tool->SetActivePlayer(3);
    section.Initialise();
    EXPECT_EQ(section.GetCheckedPlayer(), 0);
    EXPECT_EQ(m_tool->GetActivePlayer(), 0);
    for (int player = 0; player < 4; ++player)
        EXPECT_FALSE(section.IsPlayerEnabled(player)) << player;
    // The data are tribe numbers from 1 on, so an entry's index is one less than its tribe. For
    // the colours, index and data are the same.
    EXPECT_EQ(DataOf(section.GetTribes()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(section.GetTribes().GetEntry(0).text, "river folk");
    EXPECT_EQ(DataOf(section.GetColours()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(section.GetColours().GetEntry(9).text, "black");
    EXPECT_FALSE(section.GetTribes().enabled);
    EXPECT_FALSE(section.GetColours().enabled);
}

TEST_F(ObjectPresenterTest, PlayerSectionEnablesPresentPlayersAndFallsBackToPlayerZero)
{
    struct SCase
    {
        const char* what;
        int present[4];
        int checked;  // the radio checked before the dialog shows
        int expected; // the player active afterwards
    };
    // Presence 1 and 2 both count as present; only 0 disables the radio. In the last case player 0
    // stays chosen although it is absent, because it is the fallback itself.
    const SCase cases[] = {
        {"only player 0", {1, 0, 0, 0}, 2, 0},   {"all four", {1, 1, 2, 2}, 3, 3},
        {"player 3 gone", {1, 2, 2, 0}, 3, 0},   {"player 2 present", {1, 0, 2, 0}, 2, 2},
        {"player 0 absent", {0, 1, 0, 0}, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetPlayers({{c.present[0], 1, 0, "a"},
                    {c.present[1], 2, 1, "b"},
                    {c.present[2], 3, 2, "c"},
                    {c.present[3], 4, 3, "d"}});
        CPlayerSection section(*m_tool, m_catalog);
        section.Initialise();
        section.EnablePresentPlayers();
        for (int player = 0; player < 4; ++player)
            EXPECT_EQ(section.IsPlayerEnabled(player), c.present[player] != 0) << player;
        // The radio is enabled by hand so that a player the map lacks can be the checked one. The
        // second EnablePresentPlayers() disables it again, and only then does ChooseOnShow() have
        // a reason to fall back: with player 3 gone, 3 becomes 0.
        section.SetPlayerEnabled(c.checked, true);
        section.ChoosePlayer(c.checked);
        section.EnablePresentPlayers();
        section.ChooseOnShow();
        EXPECT_EQ(section.GetCheckedPlayer(), c.expected);
        EXPECT_EQ(m_tool->GetActivePlayer(), c.expected);
    }
    // Radios outside 0 .. 3 are none of the four.
    CPlayerSection section(*m_tool, m_catalog);
    for (int player : {-1, 4})
        EXPECT_FALSE(section.IsPlayerEnabled(player)) << player;
}

TEST_F(ObjectPresenterTest, PlayerSectionShowsTheChosenPlayersTribeColourAndName)
{
    SetPlayers({{1, 2, 7, "Ada"}, {1, 6, 0, "Bo"}, {1, 7, 9, "Cy"}, {0, 1, 0, ""}});
    CPlayerSection section(*m_tool, m_catalog);
    section.Initialise();
    struct SCase
    {
        int player;
        int tribeSelection; // -1: a tribe the combo does not list
        int colourSelection;
        const char* name;
        int toolTribe;
    };
    // Tribe 2 is entry 1 of the combo and tribe 6 is entry 5. Tribe 7 is not listed, so nothing is
    // selected, but the tool still receives 7.
    const SCase cases[] = {
        {0, 1, 7, "Ada", 2},
        {1, 5, 0, "Bo", 6},
        {2, -1, 9, "Cy", 7},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.player);
        section.ChoosePlayer(c.player);
        EXPECT_EQ(section.GetTribes().GetSelection(), c.tribeSelection);
        EXPECT_EQ(section.GetColours().GetSelection(), c.colourSelection);
        EXPECT_EQ(section.GetName(), c.name);
        EXPECT_EQ(m_tool->GetCreatureTribe(), c.toolTribe);
        EXPECT_EQ(m_tool->GetActivePlayer(), c.player);
    }
    // No player: the active player is -1 and nothing shown changes.
    section.ChoosePlayer(-1);
    EXPECT_EQ(m_tool->GetActivePlayer(), -1);
    // Still the name and tribe of player 2, the last case of the loop.
    EXPECT_EQ(section.GetName(), "Cy");
    EXPECT_EQ(m_tool->GetCreatureTribe(), 7);
}

} // namespace EditorTest
