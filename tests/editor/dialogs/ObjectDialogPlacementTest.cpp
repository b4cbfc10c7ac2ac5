// What the placement reads of the object dialogs: on the demo map, a click in the people mode
// places the job chosen in the list with the good of the goods box, and a click in the buildings
// mode builds a site only while "Set house as building site?" is enabled and checked.
#include "ObjectPresenterFixture.h"

#include "editor/dialogs/BuildingsPresenter.h"
#include "editor/dialogs/PeoplePresenter.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/store/MapPersistence.h"

#include <functional>

using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace EditorTest
{

class ObjectDialogPlacementTest : public ObjectPresenterTest
{
protected:
    void SetUp() override
    {
        ObjectPresenterTest::SetUp();
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
        Wrapper().DestroyMapView();
        m_tool->RenderMap();
        SetPlayers({{1, 1, 0, "a"}});
        m_tool->SetupPlayers(m_view.description);
    }
    // The view answers the tool from the controls the presenters wrote.
    void ShareControls()
    {
        for (int id : {TC_BuildingSite, TC_Signpost, TC_Roads, TC_Stockades, TC_Gates, TC_GateClosed})
        {
            if (m_controls.IsChecked(id))
                m_view.checked.insert(id);
            else
                m_view.checked.erase(id);
            if (m_controls.IsEnabled(id))
                m_view.enabled.insert(id);
            else
                m_view.enabled.erase(id);
        }
        m_view.peopleGood = m_controls.GetSelectedPeopleGood();
    }
    // Left clicks on the nodes shown in the view until the count grows; the node, or (-1, -1).
    CMapPos PlaceSomewhere(const std::function<int()>& count)
    {
        const int before = count();
        for (int y = 10; y < 60; y += 3)
            for (int x = 10; x < 60; x += 3)
            {
                const CMapPos node(x, y);
                const Grundbau::CPoint point = PointOf(node);
                if (point.x < 0 || point.y < 0 || point.x >= 640 || point.y >= 480)
                    continue;
                m_tool->LeftAction(point.x, point.y);
                if (count() > before)
                    return node;
            }
        return CMapPos(-1, -1);
    }
};

TEST_F(ObjectDialogPlacementTest, APlacedHumanHasTheJobAndTheGoodOfTheDialog)
{
    m_tool->SetEditMode(EM_People);
    CPeoplePresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    presenter.SelectEntry(presenter.GetList().FindData(8));
    presenter.SelectGood(1); // 65
    ShareControls();
    EXPECT_EQ(m_tool->GetSelectedPeopleGood(), 65);
    std::vector<int> before;
    for (int i = 0; i < 1000; ++i)
        before.push_back(NJ7Logic::FindHuman(i) != nullptr);
    ASSERT_NE(PlaceSomewhere([&] { return m_tool->CountHumans(); }).x, -1);
    int placed = 0;
    for (int i = 0; i < 1000; ++i)
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i); human && !before[size_t(i)])
        {
            ++placed;
            EXPECT_EQ(human->job, 8);
            EXPECT_EQ(human->player, 0);
            EXPECT_EQ(human->tribe, 1);
            EXPECT_EQ(human->currentGood, 65);
        }
    EXPECT_EQ(placed, 1);
}

TEST_F(ObjectDialogPlacementTest, AHouseIsASiteOnlyWhileTheBoxIsEnabledAndChecked)
{
    m_tool->SetEditMode(EM_Buildings);
    CBuildingsPresenter presenter(*m_tool, m_controls, m_catalog);
    presenter.Initialise();
    presenter.OnShow();
    struct SCase
    {
        int entry;
        bool site;
        int state;
    };
    const SCase cases[] = {
        {1, true, NJ7Logic::HS_UnderConstruction},
        {1, false, NJ7Logic::HS_Finished},
        {0, true, NJ7Logic::HS_Finished}, // logic type 1: the box is disabled
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.site);
        presenter.SelectEntry(c.entry);
        presenter.SetBuildingSite(c.site);
        ShareControls();
        std::vector<bool> before;
        for (int i = 0; i < 400; ++i)
            before.push_back(NJ7Logic::GetHouseChecked(i) != nullptr);
        ASSERT_NE(PlaceSomewhere([&] { return m_tool->CountHouses(); }).x, -1);
        const NJ7Logic::CHouse* house = nullptr;
        for (int i = 0; i < 400; ++i)
            if (NJ7Logic::GetHouseChecked(i) && !before[size_t(i)])
                house = NJ7Logic::GetHouseChecked(i);
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->graphicsIndex, presenter.GetList().GetEntry(c.entry).data);
        EXPECT_EQ(house->state, c.state);
    }
}

} // namespace EditorTest
