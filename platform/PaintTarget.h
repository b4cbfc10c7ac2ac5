// While a window handles a paint event, drawing into it must go through that event's context:
// the toolkit shows what is drawn there and nothing else.
#pragma once

class wxDC;
class wxWindow;

namespace NPlatform
{

// The paint context of the window while it handles a paint event, else null.
wxDC* GetPaintTarget(wxWindow* window);

class CPaintScope
{
public:
    CPaintScope(wxWindow* window, wxDC* dc);
    ~CPaintScope();

private:
    wxWindow* m_previousWindow;
    wxDC* m_previousDc;
};

} // namespace NPlatform
