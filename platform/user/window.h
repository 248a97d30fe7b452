// window_internal.h - the window core's own records, shared by its sources
// (windows, messages, painting, the Qt backend).  Not for the program.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <string>
#include <vector>

#include "win16.h"

namespace px::win {

class Frame;  // qtwindow.h: the top-level widget that shows a window

struct Window {
    HWND hwnd = nullptr;
    std::string classKey;
    WNDPROCPTR proc = nullptr;
    UINT classStyle = 0;
    HBRUSH background = nullptr;
    DWORD style = 0;
    QPointer<Frame> frame;
    QImage surface;           // the client area, as painted so far
    QRegion invalid;          // still to be painted
    bool erase = false;       // the background is to be erased before painting
    bool iconic = false;
    bool placed = false;      // the program chose the position (not CW_USEDEFAULT)
    bool sizeLocked = false;  // the window system is told the size is fixed
    bool applying = false;    // our own geometry change is under way
    bool paintQueued = false;
    bool destroying = false;
    QRect known;              // the window (menu bar and client) in screen coordinates
    std::vector<HDC> paintDcs;
};

Window* Find(HWND hwnd);
std::vector<HWND> AllWindows();  // oldest first

// A pointer handed to a window procedure in an LPARAM for as long as this lives.
class LParamToken {
public:
    explicit LParamToken(const void* pointer);
    ~LParamToken();
    LParamToken(const LParamToken&) = delete;
    LParamToken& operator=(const LParamToken&) = delete;
    LPARAM value() const { return value_; }

private:
    LPARAM value_;
};

// Painting: sends WM_PAINT when the window is visible and has something to paint.
bool NeedsPaint(const Window& w);
void PaintIfNeeded(HWND hwnd);
void SchedulePaint(Window& w);  // soon, from whatever event loop runs
void Invalidate(Window& w, const QRect& rect, bool erase);

// What the window system did, reported by the Qt backend.
void WindowSystemMoved(HWND hwnd);  // moved or resized; compared with `known`
void WindowSystemMinimized(HWND hwnd, bool minimized);
void WindowSystemExposed(HWND hwnd);
void WindowSystemClose(HWND hwnd);

// Removes every window without messages (the program has ended).
void DestroyAllWindows();
// Frees the records of destroyed windows; only where no procedure runs.
void FreeDestroyed();

}  // namespace px::win
