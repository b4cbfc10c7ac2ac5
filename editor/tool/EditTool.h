// The editor's edit tool.
#pragma once

namespace NJ7Editor
{

class CJ7EditTool
{
public:
    CJ7EditTool();
    virtual ~CJ7EditTool();
};

} // namespace NJ7Editor
