// The General Map dialog's rules: its check boxes start checked and switch the general map's
// layers, the zoom buttons give their steps, the scroll bars keep their range.
#include "editor/dialogs/GeneralMapPresenter.h"

#include <gtest/gtest.h>

using NJ7Editor::CGeneralMapPresenter;
using NJ7Editor::SMiniMapLayers;

TEST(GeneralMapPresenter, EveryCheckBoxStartsCheckedAndGivesTheGeneralMapsDefaultsButChests)
{
    CGeneralMapPresenter presenter;
    for (int id : CGeneralMapPresenter::kCheckBoxes)
        EXPECT_TRUE(presenter.IsChecked(id)) << id;
    // Chests are the one layer that is off in a default SMiniMapLayers but on when all boxes are
    // checked.
    SMiniMapLayers expected;
    expected.chests = true;
    EXPECT_EQ(presenter.GetLayers(), expected);
    // The zoom button is not a check box, so it never counts as checked.
    EXPECT_FALSE(presenter.IsChecked(CGeneralMapPresenter::kZoomIn));
}

TEST(GeneralMapPresenter, EachCheckBoxSwitchesItsLayers)
{
    struct SCase
    {
        int id;
        // A pointer to member lets each row name the layer it tests, so one loop serves them all.
        bool SMiniMapLayers::*layer;
        bool whenUnchecked;
    };
    // Underground works in reverse: clearing it turns flatTerrain on. Miscellaneous has two rows
    // because it drives both walls and roads.
    const SCase cases[] = {
        {CGeneralMapPresenter::kUnderground, &SMiniMapLayers::flatTerrain, true},
        {CGeneralMapPresenter::kHumans, &SMiniMapLayers::humans, false},
        {CGeneralMapPresenter::kAnimals, &SMiniMapLayers::animals, false},
        {CGeneralMapPresenter::kVehicles, &SMiniMapLayers::vehicles, false},
        {CGeneralMapPresenter::kBuildings, &SMiniMapLayers::buildings, false},
        {CGeneralMapPresenter::kSignposts, &SMiniMapLayers::signposts, false},
        {CGeneralMapPresenter::kChests, &SMiniMapLayers::chests, false},
        {CGeneralMapPresenter::kMiscellaneous, &SMiniMapLayers::walls, false},
        {CGeneralMapPresenter::kMiscellaneous, &SMiniMapLayers::roads, false},
    };
    for (const SCase& c : cases)
    {
        CGeneralMapPresenter presenter;
        // The layers with every box checked are the reference. Once the tested layer is put back
        // to its old value, the whole struct must equal them, which shows that no other layer
        // moved.
        const SMiniMapLayers before = presenter.GetLayers();
        presenter.SetChecked(c.id, false);
        SMiniMapLayers layers = presenter.GetLayers();
        EXPECT_EQ(layers.*c.layer, c.whenUnchecked) << c.id;
        // Nothing else changed (Miscellaneous switches both walls and roads).
        layers.*c.layer = before.*c.layer;
        if (c.id == CGeneralMapPresenter::kMiscellaneous)
            layers.walls = layers.roads = true;
        EXPECT_EQ(layers, before) << c.id;
        presenter.SetChecked(c.id, true);
        EXPECT_EQ(presenter.GetLayers(), before) << c.id;
    }
}

TEST(GeneralMapPresenter, LayersReachTheGeneralMapWithARebuild)
{
    Grundbau::CBitmap target(16, 16, Grundbau::GB_PIXEL_32);
    NJ7Editor::CMiniMap miniMap(&target);
    CGeneralMapPresenter presenter;
    // Clearing one reversed box and one that drives two layers shows that ApplyTo passes on the
    // resulting layers, not the raw box states.
    presenter.SetChecked(CGeneralMapPresenter::kUnderground, false);
    presenter.SetChecked(CGeneralMapPresenter::kMiscellaneous, false);
    presenter.ApplyTo(miniMap);
    EXPECT_TRUE(miniMap.Layers().flatTerrain);
    EXPECT_FALSE(miniMap.Layers().walls);
    EXPECT_FALSE(miniMap.Layers().roads);
    EXPECT_TRUE(miniMap.IsRebuildPending());
}

TEST(GeneralMapPresenter, ZoomButtonsGiveOneStepEach)
{
    EXPECT_EQ(CGeneralMapPresenter::ZoomStepOf(CGeneralMapPresenter::kZoomIn), 1);
    EXPECT_EQ(CGeneralMapPresenter::ZoomStepOf(CGeneralMapPresenter::kZoomOut), -1);
    // An id that is not a zoom button gives no step.
    EXPECT_EQ(CGeneralMapPresenter::ZoomStepOf(CGeneralMapPresenter::kArea), 0);
}

TEST(GeneralMapPresenter, ScrollCodesMoveTheBarsInsideTheirRange)
{
    struct SCase
    {
        int start, code, thumb, expected;
    };
    // The range is 0 .. 1000; a step is 100.
    const SCase cases[] = {
        {500, 1, 0, 600},   {500, 3, 0, 600},   {500, 7, 0, 600},   {500, 0, 0, 400},   {500, 2, 0, 400},
        {500, 6, 0, 400},   {500, 4, 250, 250}, {500, 5, 730, 730}, {500, 8, 0, 500},   {950, 1, 0, 1000},
        {1000, 1, 0, 1000}, {50, 0, 0, 0},      {0, 0, 0, 0},       {0, 5, 1001, 1000}, {0, 4, -1, 0},
    };
    for (const SCase& c : cases)
        for (bool horizontal : {true, false})
        {
            CGeneralMapPresenter presenter;
            presenter.ResetScrollBars(1000, 1000);
            // Code 4 places the bar at the starting position of the row before the code under test
            // is sent.
            presenter.Scroll(horizontal, 4, c.start);
            EXPECT_EQ(presenter.Scroll(horizontal, c.code, c.thumb), c.expected) << c.start << " code " << c.code;
            // The other bar must not move along.
            EXPECT_EQ(presenter.GetScrollBar(!horizontal).position, 0);
        }
    CGeneralMapPresenter presenter;
    // With a range of zero or less the bar has nowhere to go, so a step leaves it at 0.
    presenter.ResetScrollBars(0, -5);
    EXPECT_EQ(presenter.Scroll(false, 1, 0), 0);
}
