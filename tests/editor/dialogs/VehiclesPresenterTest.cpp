// The Set Vehicles dialog's rules: the vehicle types offered per tribe and player and the type in
// the tool.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/VehiclesPresenter.h"

using namespace NJ7Editor;

namespace EditorTest
{

TEST_F(ObjectPresenterTest, VehiclesOffersTypesThreeAndFiveWhereTheTribeHasThem)
{
    // Every human tribe of the demo root has graphics for the types 3 and 5 only; tribe 7 is not
    // in the tribe box, so its player is offered nothing.
    SetPlayers({{1, 1, 0, "a"}, {1, 4, 0, "b"}, {1, 6, 0, "c"}, {1, 7, 0, "d"}});
    const std::vector<int> both = {3, 5}, none = {};
    const std::vector<int>* expected[4] = {&both, &both, &both, &none};
    CVehiclesPresenter presenter(*m_tool, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    for (int player = 0; player < 4; ++player)
    {
        SCOPED_TRACE(player);
        presenter.ChoosePlayer(player);
        EXPECT_EQ(DataOf(presenter.GetList()), *expected[player]);
    }
    // The types the editor never places, whatever the tribe.
    for (int tribe = 0; tribe <= 7; ++tribe)
        for (int type : {0, 1, 2, 4, 6})
            EXPECT_FALSE(m_catalog.TribeHasVehicleType(tribe, type)) << tribe << " " << type;
}

TEST_F(ObjectPresenterTest, VehiclesKeepTheToolsTypeOrChooseTheFirst)
{
    SetPlayers({{1, 1, 0, "a"}, {1, 7, 0, "b"}});
    CVehiclesPresenter presenter(*m_tool, m_catalog);
    presenter.Initialise();
    // Before a player is shown the tribe box has no choice: nothing is listed.
    EXPECT_EQ(presenter.GetList().GetCount(), 0);
    EXPECT_EQ(m_tool->GetVehicleType(), 0);
    // Type 0 is not in the list: the first entry is chosen.
    presenter.OnShow();
    EXPECT_EQ(m_tool->GetVehicleType(), 3);
    m_tool->SetVehicleType(5);
    presenter.OnShow();
    EXPECT_EQ(presenter.GetList().GetSelectedData(-1), 5);
    EXPECT_EQ(m_tool->GetVehicleType(), 5);
    // An empty list leaves the tool's type.
    presenter.ChoosePlayer(1);
    EXPECT_EQ(presenter.GetList().GetCount(), 0);
    EXPECT_EQ(m_tool->GetVehicleType(), 5);
    presenter.ChoosePlayer(0);
    for (int index : {-1, 2})
    {
        presenter.SelectEntry(index);
        EXPECT_EQ(m_tool->GetVehicleType(), 5) << index;
    }
    presenter.SelectEntry(0);
    EXPECT_EQ(m_tool->GetVehicleType(), 3);
}

} // namespace EditorTest
