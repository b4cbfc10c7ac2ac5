// The Set Animals dialog's rules: fish swarms and the animals that can be placed, nature as the
// active player and the animals' job while it shows, and the player before it when it hides.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/AnimalsPresenter.h"
#include "editor/dialogs/BuildingsPresenter.h"

using namespace NJ7Editor;

namespace EditorTest
{

TEST_F(ObjectPresenterTest, AnimalsOffersFishAndThePlaceableAnimalTypes)
{
    CAnimalsPresenter presenter(*m_tool, m_catalog);
    presenter.Initialise();
    // The demo root's animal tribes 8 .. 25 with graphics for job 49; 15 is no valid tribe, 18
    // and 34 are never offered, and 26 .. 41 have no animal graphics.
    EXPECT_EQ(DataOf(presenter.GetList()), (std::vector<int>{0, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21, 25}));
    EXPECT_EQ(presenter.GetList().GetEntry(0).text, "Fish Swarms");
    EXPECT_EQ(presenter.GetList().GetEntry(1).text, "deer");
    EXPECT_EQ(presenter.GetList().GetEntry(13).text, "eagle");
    EXPECT_TRUE(m_catalog.IsAnimalPlaceable(8));
    EXPECT_TRUE(m_catalog.IsAnimalPlaceable(25));
    for (int type : {7, 15, 18, 34, 41})
        EXPECT_FALSE(m_catalog.IsAnimalPlaceable(type)) << type;
}

TEST_F(ObjectPresenterTest, AnimalsMakeNatureActiveWhileShownAndRestoreThePlayerAfter)
{
    CAnimalsPresenter presenter(*m_tool, m_catalog);
    presenter.Initialise();
    m_tool->SetActivePlayer(2);
    m_tool->SetCreatureTribe(3); // a human tribe: not in the list
    m_tool->SetCreatureJob(8);
    presenter.OnShow();
    EXPECT_EQ(m_tool->GetActivePlayer(), 20);
    EXPECT_EQ(m_tool->GetCreatureJob(), 49);
    EXPECT_EQ(presenter.GetList().GetSelection(), 0);
    EXPECT_EQ(m_tool->GetCreatureTribe(), 0);
    presenter.SelectEntry(4);
    EXPECT_EQ(m_tool->GetCreatureTribe(), 11);
    for (int index : {-1, 14})
    {
        presenter.SelectEntry(index);
        EXPECT_EQ(m_tool->GetCreatureTribe(), 11) << index;
    }
    presenter.OnHide();
    EXPECT_EQ(m_tool->GetActivePlayer(), 2);
    // A second hide restores nothing more.
    m_tool->SetActivePlayer(1);
    presenter.OnHide();
    EXPECT_EQ(m_tool->GetActivePlayer(), 1);
    // Shown again with the animal type still in the tool: it stays chosen.
    presenter.OnShow();
    EXPECT_EQ(presenter.GetList().GetSelectedData(-1), 11);
    presenter.OnHide();
}

TEST_F(ObjectPresenterTest, BuildingsAfterAnimalsPlaceForThePlayerBefore)
{
    SetPlayers({{1, 1, 0, "a"}, {1, 2, 1, "b"}});
    m_tool->SetEditMode(EM_Buildings);
    CBuildingsPresenter buildings(*m_tool, m_controls, m_catalog);
    CAnimalsPresenter animals(*m_tool, m_catalog);
    buildings.Initialise();
    animals.Initialise();
    buildings.OnShow();
    buildings.ChoosePlayer(1);
    // Showing the animals hides the buildings; showing the buildings again hides the animals.
    animals.OnShow();
    EXPECT_EQ(m_tool->GetActivePlayer(), 20);
    animals.OnHide();
    buildings.OnShow();
    EXPECT_EQ(m_tool->GetActivePlayer(), 1);
    EXPECT_EQ(m_tool->GetCreatureTribe(), 2);
    EXPECT_EQ(buildings.GetList().GetSelectedData(-1), 54);
}

} // namespace EditorTest
