// The Set Buildings dialog's rules: the houses offered per tribe and player, the chosen house and
// level in the tool, the upgrade slider and the building-site check box the placement reads.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/BuildingsPresenter.h"
#include "logic/services/HouseGfx.h"

#include <memory>

using namespace NJ7Editor;

namespace EditorTest
{

namespace
{

// House records made by hand in place of the demo's while the test runs.
class CHandMadeHouses
{
public:
    CHandMadeHouses() : m_previous(NJ7Logic::GetHouseGfxData())
    {
        m_table = std::make_unique<NJ7Logic::CMinimalHouseGfxTable>();
    }
    ~CHandMadeHouses()
    {
        m_table.reset();
        NJ7Logic::SetHouseGfxData(m_previous);
    }
    void Add(int tribe, std::initializer_list<int> logicTypes)
    {
        const int index = m_table->AddRecord(tribe, int(logicTypes.size()));
        int level = 0;
        for (int type : logicTypes)
            m_table->Record(index).logicTypes[level++] = type;
    }

private:
    NJ7Logic::IHouseGfxData* m_previous;
    std::unique_ptr<NJ7Logic::CMinimalHouseGfxTable> m_table;
};

} // namespace

class BuildingsPresenterTest : public ObjectPresenterTest
{
protected:
    void SetUp() override
    {
        ObjectPresenterTest::SetUp();
        // The dialog shows in its own mode, in which the tool keeps the house level.
        m_tool->SetEditMode(EM_Buildings);
    }
};

TEST_F(BuildingsPresenterTest, OffersTheHousesOfThePlayersTribeButSitesAndDecorations)
{
    // The demo root has 54 house records per tribe 1 .. 7 (logic types 1 .. 54); seven of them
    // (types 42 .. 46, 51 and 52) are sites and decorations.
    SetPlayers({{1, 1, 0, "a"}, {1, 2, 1, "b"}, {2, 5, 2, "c"}, {2, 6, 3, "d"}});
    CBuildingsPresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    for (int player = 0; player < 4; ++player)
    {
        SCOPED_TRACE(player);
        const int tribe = m_view.description.players[player].tribe;
        presenter.ChoosePlayer(player);
        EXPECT_EQ(m_tool->GetActivePlayer(), player);
        const std::vector<int> offered = DataOf(presenter.GetList());
        ASSERT_EQ(offered.size(), 47u);
        const int first = (tribe - 1) * 54;
        std::vector<int> expected;
        for (int type = 1; type <= 54; ++type)
            if (!(type >= 42 && type <= 46) && type != 51 && type != 52)
                expected.push_back(first + type - 1);
        EXPECT_EQ(offered, expected);
        // Named at their highest level; the tribe's first house is chosen, since the tool's house
        // belongs to the tribe before.
        EXPECT_EQ(presenter.GetList().GetEntry(0).text, "residence");
        EXPECT_EQ(presenter.GetList().GetEntry(1).text, "sawmill");
        EXPECT_EQ(presenter.GetList().GetSelection(), 0);
        EXPECT_EQ(m_tool->GetHouseGfx(), first);
    }
}

TEST_F(BuildingsPresenterTest, KeepsTheToolsHouseWhenTheListHasItOrIsEmpty)
{
    SetPlayers({{1, 1, 0, "a"}, {1, 0, 0, "b"}});
    CBuildingsPresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    m_tool->SetHouseGfx(20);
    presenter.OnShow();
    EXPECT_EQ(m_tool->GetHouseGfx(), 20);
    EXPECT_EQ(presenter.GetList().GetSelectedData(-1), 20);
    // A tribe without houses: an empty list leaves the tool's house.
    presenter.ChoosePlayer(1);
    EXPECT_EQ(presenter.GetList().GetCount(), 0);
    EXPECT_EQ(presenter.GetList().GetSelection(), -1);
    EXPECT_EQ(m_tool->GetHouseGfx(), 20);
    // Choices outside the list and players outside 0 .. 3 or absent change nothing.
    presenter.ChoosePlayer(0);
    for (int index : {-1, 47})
    {
        presenter.SelectEntry(index);
        EXPECT_EQ(m_tool->GetHouseGfx(), 20) << index;
    }
    for (int player : {-1, 2, 4})
    {
        presenter.ChoosePlayer(player);
        EXPECT_EQ(m_tool->GetActivePlayer(), 0) << player;
    }
}

TEST_F(BuildingsPresenterTest, SingleLevelHousesHideTheSliderAndTypeOneIsNeverABuildingSite)
{
    SetPlayers({{1, 1, 0, "a"}});
    CBuildingsPresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    EXPECT_EQ(presenter.GetLevelMax(), 10);
    EXPECT_TRUE(presenter.IsLevelShown());
    EXPECT_FALSE(presenter.IsBuildingSiteChecked());
    presenter.OnShow();
    // Every demo house has one level.
    EXPECT_EQ(presenter.GetLevelMax(), 0);
    EXPECT_FALSE(presenter.IsLevelShown());
    // House 0 is of logic type 1: the check box is off for it, and on for the next.
    EXPECT_EQ(m_tool->GetHouseGfx(), 0);
    EXPECT_FALSE(presenter.IsBuildingSiteEnabled());
    EXPECT_FALSE(m_controls.IsEnabled(TC_BuildingSite));
    presenter.SelectEntry(1);
    EXPECT_TRUE(presenter.IsBuildingSiteEnabled());
    presenter.SetBuildingSite(true);
    EXPECT_TRUE(m_controls.IsChecked(TC_BuildingSite));
    presenter.SetBuildingSite(false);
    EXPECT_FALSE(m_controls.IsChecked(TC_BuildingSite));
}

TEST_F(BuildingsPresenterTest, TheSliderSpansTheHousesLevelsAndTheToolClampsTheLevel)
{
    CHandMadeHouses houses;
    houses.Add(1, {2, 1, 3}); // level 1 is of logic type 1
    houses.Add(1, {3, 4, 5, 6, 2});
    houses.Add(1, {3, 42}); // a decoration at its highest level
    houses.Add(2, {2, 3, 4, 5});
    houses.Add(1, {}); // a record without sizes
    SetPlayers({{1, 1, 0, "a"}});
    CBuildingsPresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    EXPECT_EQ(DataOf(presenter.GetList()), (std::vector<int>{0, 1, 4}));
    // Named at the highest level: logic type 2 is the sawmill.
    EXPECT_EQ(presenter.GetList().GetEntry(1).text, "sawmill");
    EXPECT_EQ(presenter.GetList().GetEntry(2).text, "");

    struct SCase
    {
        int entry;
        int level; // asked
        int kept;  // what the tool keeps
        int levelMax;
        bool siteEnabled;
    };
    const SCase cases[] = {
        {0, 0, 0, 2, true},  {0, 1, 1, 2, false}, {0, 2, 2, 2, true}, {0, 3, 2, 2, true},
        {0, -1, 0, 2, true}, {1, 4, 4, 4, true},  {1, 5, 4, 4, true}, {2, 3, 0, 0, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.level);
        presenter.SelectEntry(c.entry);
        presenter.SetLevel(c.level);
        EXPECT_EQ(m_tool->GetHouseLevel(), c.kept);
        EXPECT_EQ(presenter.GetLevel(), c.kept);
        EXPECT_EQ(presenter.GetLevelMax(), c.levelMax);
        EXPECT_EQ(presenter.IsLevelShown(), c.levelMax != 0);
        EXPECT_EQ(presenter.IsBuildingSiteEnabled(), c.siteEnabled);
    }
    // Choosing another house keeps the level as far as the house has it.
    presenter.SelectEntry(1);
    presenter.SetLevel(4);
    presenter.SelectEntry(0);
    EXPECT_EQ(m_tool->GetHouseLevel(), 2);
    EXPECT_EQ(presenter.GetPreviewHouse(), 0);
}

} // namespace EditorTest
