// The map view's handling of the mouse, the wheel, the arrow keys, the scroll bars and its two
// timers, apart from the window that delivers them: at most one edit action per mouse move or
// repeat tick, the capture held while either button is down, middle-button dragging at twice the
// mouse's distance.
#pragma once

namespace NJ7Editor
{

// What the controller asks of the window.
class IViewWindow
{
public:
    virtual ~IViewWindow() = default;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Shows the surface at once, as the editing last rendered it.
    virtual void RedrawMap() = 0;
    virtual void ShowNodePosition(int x, int y) = 0;
    virtual void SetScrollPosition(bool horizontal, int position) = 0;
    // Both bars: range 0 .. the map's pixel size, page the client size; disabled when nothing
    // can be scrolled.
    virtual void SetScrollRange(bool horizontal, int range, int page) = 0;
    // The 100 ms repeat of a held button.
    virtual void SetRepeatTimerRunning(bool running) = 0;
};

// What the controller asks of the edit tool and the game world.
class IViewEditing
{
public:
    virtual ~IViewEditing() = default;
    virtual bool HasMap() const = 0;
    virtual void LeftAction(int x, int y) = 0;
    virtual void RightAction(int x, int y) = 0;
    // After each action: the general map redraws, an open map features dialog refreshes, the
    // document is modified.
    virtual void AfterAction() = 0;
    // Moves the map view; the controller then follows with the scroll bars.
    virtual void ScrollViewBy(int dx, int dy) = 0;
    virtual void SetViewScroll(int x, int y) = 0;
    virtual void GetViewScroll(int& x, int& y) const = 0;
    virtual void GetMapPixelSize(int& width, int& height) const = 0;
    virtual void ChangeBrushSize(int delta) = 0;
    // Moves the cursor marker to the node under the point; false when no node lies there.
    virtual bool UpdateCursor(int x, int y, int& nodeX, int& nodeY) = 0;
    // Renders the map into the window's surface, making a map view over it when none exists.
    virtual void RenderMap() = 0;
    // The window's surface goes: the map view over it goes too (the window sets the next one
    // where it stood).
    virtual void DropMapView() = 0;
};

enum class TScrollCode
{
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    ThumbPosition,
    ThumbTrack,
    EndScroll,
};

class CViewController
{
public:
    static constexpr int kRedrawTimerMs = 84;
    static constexpr int kRepeatTimerMs = 100;
    static constexpr int kKeyScroll = 100;

    CViewController(IViewWindow& window, IViewEditing& editing);

    void OnMouseMove(bool middleDown, int x, int y);
    void OnLeftDown(int x, int y);
    void OnLeftUp();
    void OnRightDown(int x, int y);
    void OnRightUp();
    void OnWheel(int delta);
    void OnRedrawTimer();
    void OnRepeatTimer();
    // Arrow keys: -1, 0 or +1 in each direction.
    void OnArrowKey(int dx, int dy);
    void OnScroll(bool horizontal, TScrollCode code, int thumbPosition);
    void OnSize(int clientWidth, int clientHeight);
    // A limit warning is about to show: the repeat stops and no action runs while it shows, so
    // that one press gives one warning.
    void BeginLimitWarning();
    // After a limit warning: the repeat runs again, the held buttons and the capture end, the
    // next press acts again.
    void OnLimitWarning();
    // Another window took the mouse: the held buttons end.
    void OnCaptureLost();
    // Export and other long work stop the redraw timer's rendering.
    void SetDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool IsDrawingEnabled() const { return m_drawingEnabled; }

    void UpdateScrollRanges();
    // Sets both bars from the map view's scroll position.
    void SyncScrollBarsToView();
    // The view was moved elsewhere (the general map centres it): the bars follow.
    void ShowViewPlace(int x, int y);

    bool IsCaptured() const { return m_captured; }
    bool IsLeftHeld() const { return m_leftHeld; }
    bool IsRightHeld() const { return m_rightHeld; }
    int GetScrollPosition(bool horizontal) const { return horizontal ? m_hPos : m_vPos; }

private:
    void l_ApplyLeft(int x, int y);
    void l_ApplyRight(int x, int y);
    void l_SyncViewToScrollBars();
    // One render of the map (with a map), then the surface shown.
    void l_RenderAndShow();

    IViewWindow& m_window;
    IViewEditing& m_editing;
    int m_lastX = 0, m_lastY = 0;
    bool m_captured = false;
    bool m_leftHeld = false, m_rightHeld = false;
    int m_clientWidth = 0, m_clientHeight = 0;
    bool m_drawingEnabled = true;
    bool m_actionAllowed = false;
    bool m_warningShown = false;
    // The scroll bars start at 100 of 0..500, as the window makes them.
    int m_hPos = 100, m_vPos = 100;
    int m_hRange = 500, m_vRange = 500;
};

} // namespace NJ7Editor
