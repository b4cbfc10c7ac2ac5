#include "editor/tool/EditTool.h"

namespace NJ7Editor
{

CJ7EditTool::CJ7EditTool() = default;
CJ7EditTool::~CJ7EditTool() = default;

} // namespace NJ7Editor
