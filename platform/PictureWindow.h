// A top-level window whose client area shows a window surface: the frame of every picture that
// the program draws itself.
#pragma once

#include "base/raster/WinGDibSection.h"

#include <functional>
#include <memory>

namespace NPlatform
{

class CPictureWindow
{
public:
    // A window with a client area of the given size at the given screen position; the title is
    // Windows-1252, as every text of the program.
    CPictureWindow(const char* title, int x, int y, int clientWidth, int clientHeight);
    ~CPictureWindow();
    CPictureWindow(const CPictureWindow&) = delete;
    CPictureWindow& operator=(const CPictureWindow&) = delete;

    // The client area, as window surfaces take it.
    TWinGWindow GetHandle() const;
    // Called whenever the window system asks the client area to be painted.
    void SetPaintHandler(std::function<void()> handler);
    // Shows the window and handles events until it is on the screen. False when it never gets
    // there.
    bool ShowAndWait();
    void GetClientOriginOnScreen(int& x, int& y) const;
    void SetClientSize(int width, int height);

private:
    struct SImpl;
    std::shared_ptr<SImpl> m_impl;
};

} // namespace NPlatform
