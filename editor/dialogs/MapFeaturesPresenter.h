// The "Map Features" dialog (164): read-only figures of the map, read again whenever it shows
// and after each edit action while it is visible.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"

namespace NJ7Editor
{

class CJ7EditTool;

// The figures; -1 where there is no world to count in.
struct SMapFeatures
{
    int width = 0, height = 0; // of the node grid
    int continents = -1;
    int animals = -1;
    int buildings = -1;
    int humans = -1;
    int vehicles = -1;
    int signposts = -1;
    bool operator==(const SMapFeatures&) const = default;
};

class CMapFeaturesPresenter
{
public:
    enum TControl : int
    {
        IDC_Width = 1046,
        IDC_Height = 1047,
        IDC_Continents = 1143,
        IDC_Animals = 1144,
        IDC_Humans = 1145,
        IDC_Buildings = 1146,
        IDC_Vehicles = 1147,
        IDC_Signposts = 1148
    };

    // The figures as the edit tool counts them (its wrapper's object counts).
    static SMapFeatures Read(const CJ7EditTool& tool, int nodeWidth, int nodeHeight);
    // Into the read-only edits.
    static void Show(const SMapFeatures& features, CDialogValues& values);
};

} // namespace NJ7Editor
