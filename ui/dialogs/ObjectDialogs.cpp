// The object tool dialogs: buildings, people, vehicles, infrastructure and animals.
#include "ui/dialogs/ToolDialog.h"

#include "editor/tool/EditTool.h"

namespace NJ7Ui
{

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateBuildingsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Buildings, "Set Buildings", NJ7Editor::EM_Buildings);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreatePeopleDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_People, "Set People", NJ7Editor::EM_People);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateVehiclesDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Vehicles, "Set Vehicles", NJ7Editor::EM_Vehicles);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateInfrastructureDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Infrastructure, "Infrastructure",
                                   NJ7Editor::EM_Infrastructure);
}

// Stand-in until the dialog's controls are built: its title alone.
CToolDialog* CreateAnimalsDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return CreatePlaceholderDialog(parent, context, NJ7Editor::TD_Animals, "Set Animals", NJ7Editor::EM_Animals);
}

} // namespace NJ7Ui
