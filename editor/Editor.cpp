#include "editor/Editor.h"

namespace NJ7Editor
{

std::unique_ptr<CJ7EditTool> StartEditor(IEditView* view, ILoadProgress* progress, const SWrapperStart& start)
{
    auto tool = std::make_unique<CJ7EditTool>();
    tool->SetView(view);
    tool->LoadEditorData(progress, start);
    return tool;
}

} // namespace NJ7Editor
