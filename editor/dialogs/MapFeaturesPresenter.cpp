/*
 * Carries the map's figures from the edit tool to the dialog in two independent steps. Read
 * collects them into a plain struct, and Show writes such a struct into the dialog's number
 * fields, so figures can be compared or kept without a dialog.
 */
#include "editor/dialogs/MapFeaturesPresenter.h"

#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

SMapFeatures CMapFeaturesPresenter::Read(const CJ7EditTool& tool, int nodeWidth, int nodeHeight)
{
    SMapFeatures features;
    features.width = nodeWidth;
    features.height = nodeHeight;
    // The tool uses other words for some figures: continents are its regions, buildings its houses
    // and signposts its guides.
    features.continents = tool.CountRegions();
    features.animals = tool.CountAnimals();
    features.buildings = tool.CountHouses();
    features.humans = tool.CountHumans();
    features.vehicles = tool.CountVehicles();
    features.signposts = tool.CountGuides();
    return features;
}

void CMapFeaturesPresenter::Show(const SMapFeatures& features, CDialogValues& values)
{
    values.SetNumber(IDC_Width, features.width);
    values.SetNumber(IDC_Height, features.height);
    values.SetNumber(IDC_Continents, features.continents);
    values.SetNumber(IDC_Animals, features.animals);
    values.SetNumber(IDC_Buildings, features.buildings);
    values.SetNumber(IDC_Humans, features.humans);
    values.SetNumber(IDC_Vehicles, features.vehicles);
    values.SetNumber(IDC_Signposts, features.signposts);
}

} // namespace NJ7Editor
