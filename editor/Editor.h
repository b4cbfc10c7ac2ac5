// The editor layer's composition root. The edit tool is the one object the application keeps:
// its start-up creates the game world wrapper (and with it the game options, the data archives,
// the text tables, the GUI resources, the logic root, the engine root and the default game) and
// the editor's own tables; its destruction undoes it in reverse.
#pragma once

#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"

#include <memory>

namespace NJ7Editor
{

// Creates the edit tool for the view and loads everything, stepping the loading dialog (null:
// no dialog).
std::unique_ptr<CJ7EditTool> StartEditor(IEditView* view, ILoadProgress* progress,
                                         const SWrapperStart& start = SWrapperStart());

} // namespace NJ7Editor
