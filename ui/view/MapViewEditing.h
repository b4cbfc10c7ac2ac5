// What the map view window asks of the edit tool: the actions of the mouse, scrolling, the cursor,
// rendering and the map view's lifetime over the window's surface. The session composes it with
// the tool and says what follows an action.
#pragma once

#include "editor/app/ViewController.h"
#include "editor/tool/EditTool.h"

#include <functional>
#include <utility>

namespace NJ7Ui
{

class CMapViewEditing : public NJ7Editor::IViewEditing
{
public:
    using THasMap = std::function<bool()>;
    CMapViewEditing(NJ7Editor::CJ7EditTool& tool, THasMap hasMap, std::function<void()> afterAction)
        : m_tool(&tool), m_hasMap(std::move(hasMap)), m_afterAction(std::move(afterAction))
    {
    }
    // The tool goes before the window: from here on the window's calls do nothing.
    void ReleaseTool() { m_tool = nullptr; }

    // Whether a left or right action of the view runs now (the tool's limit checks ask).
    bool IsInAction() const { return m_inAction; }

    bool HasMap() const override { return m_tool && m_hasMap(); }
    void LeftAction(int x, int y) override
    {
        if (!m_tool)
            return;
        m_inAction = true;
        m_tool->LeftAction(x, y);
        m_inAction = false;
    }
    void RightAction(int x, int y) override
    {
        if (!m_tool)
            return;
        m_inAction = true;
        m_tool->RightAction(x, y);
        m_inAction = false;
    }
    void AfterAction() override
    {
        if (m_tool)
            m_afterAction();
    }
    void ScrollViewBy(int dx, int dy) override
    {
        if (m_tool)
            m_tool->ScrollMapBy(dx, dy);
    }
    void SetViewScroll(int x, int y) override
    {
        if (m_tool)
            m_tool->SetMapScroll(x, y);
    }
    void GetViewScroll(int& x, int& y) const override
    {
        x = y = 0;
        if (m_tool)
            m_tool->GetMapScroll(x, y);
    }
    void GetMapPixelSize(int& width, int& height) const override
    {
        width = m_tool ? m_tool->GetMapPixelWidth() : 0;
        height = m_tool ? m_tool->GetMapPixelHeight() : 0;
    }
    void ChangeBrushSize(int delta) override
    {
        if (m_tool)
            m_tool->ChangeBrushSize(delta);
    }
    bool UpdateCursor(int x, int y, int& nodeX, int& nodeY) override
    {
        if (!HasMap())
            return false;
        m_tool->UpdateCursor(x, y);
        m_tool->GetCursorNode(nodeX, nodeY);
        return true;
    }
    void RenderMap() override
    {
        if (m_tool)
            m_tool->RenderMap();
    }
    void DropMapView() override
    {
        if (m_tool)
            m_tool->DestroyMapView();
    }

private:
    NJ7Editor::CJ7EditTool* m_tool;
    THasMap m_hasMap;
    std::function<void()> m_afterAction;
    bool m_inAction = false;
};

} // namespace NJ7Ui
