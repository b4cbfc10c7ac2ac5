// The terrain tool dialogs: ground textures, landscape elements, altitude and brush.
#include "ui/dialogs/ToolDialog.h"

#include "editor/tool/EditTool.h"

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateGroundTexturesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_GroundTextures, "Set Ground Textures",
                                   NJ7Editor::EM_GroundTextures);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateLandscapeElementsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_LandscapeElements, "Set Landscape Elements",
                                   NJ7Editor::EM_Landscape);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateAltitudeDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Altitude, "Change Altitude", NJ7Editor::EM_Altitude);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateBrushDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Brush, "Brush Size and Object Density",
                                   NJ7Editor::EM_None);
}

} // namespace NJ7Ui
