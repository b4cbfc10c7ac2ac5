// The rules of the General Map dialog: its eight check boxes (all checked when the dialog is
// made) and the layers of the general map they switch, the zoom buttons and the dialog's own
// scroll bars.
#pragma once

#include "editor/minimap/MiniMap.h"

#include <map>

namespace NJ7Editor
{

class CGeneralMapPresenter
{
public:
    enum TControl : int
    {
        kArea = 1041,
        kZoomIn = 1054,
        kZoomOut = 1055,
        kUnderground = 1063,
        kHumans = 1064,
        kAnimals = 1065,
        kVehicles = 1066,
        kBuildings = 1068,
        kChests = 1070,
        kMiscellaneous = 1071,
        kSignposts = 1079,
    };
    static constexpr int kCheckBoxes[8] = {kUnderground, kHumans,    kAnimals, kVehicles,
                                           kBuildings,   kSignposts, kChests,  kMiscellaneous};
    static constexpr int kScrollStep = 100;

    CGeneralMapPresenter();

    bool IsChecked(int id) const;
    // Ids other than the eight check boxes are ignored.
    void SetChecked(int id, bool checked);
    // The layers the check boxes give: "Underground" unchecked shows flat terrain,
    // "Miscellaneous" switches walls and roads, the others their own layer.
    SMiniMapLayers GetLayers() const;
    // Writes the layers into the general map and asks it for a rebuild when they changed.
    void ApplyTo(CMiniMap& miniMap) const;
    // The zoom step of a button: +1 for "Zoom In", -1 for "Zoom Out", 0 for anything else.
    static int ZoomStepOf(int id);

    // A scroll bar of the dialog: range 0 .. the main map's pixel width (height), page 100.
    struct SScrollBar
    {
        int maximum = 0;
        int position = 0;
    };
    void ResetScrollBars(int mapPixelWidth, int mapPixelHeight);
    const SScrollBar& GetScrollBar(bool horizontal) const { return horizontal ? m_horizontal : m_vertical; }
    // A scroll code (0 line up, 1 line down, 2 page up, 3 page down, 4 thumb position, 5 thumb
    // track, 6 top, 7 bottom, 8 end): the new position, kept in the bar's range.
    int Scroll(bool horizontal, int code, int thumb);

private:
    std::map<int, bool> m_checked;
    SScrollBar m_horizontal, m_vertical;
};

} // namespace NJ7Editor
