// window.h - the window core's own records, shared by its sources
// (windows, messages, painting).  Not for the program.
#pragma once

#include <string>
#include <vector>

#include "driver.h"
#include "region.h"
#include "win16.h"

namespace px::win {

struct Window {
    HWND hwnd = nullptr;
    std::string classKey;
    WNDPROCPTR proc = nullptr;
    UINT classStyle = 0;
    HBRUSH background = nullptr;
    DWORD style = 0;
    Frame* frame = nullptr;   // the driver's window, gone with the record
    Surface surface;          // the client area, as painted so far
    Region invalid;           // still to be painted
    bool erase = false;       // the background is to be erased before painting
    bool iconic = false;
    bool placed = false;      // the program chose the position (not CW_USEDEFAULT)
    bool sizeLocked = false;  // the window system is told the size is fixed
    bool applying = false;    // our own geometry change is under way
    bool paintQueued = false;
    bool destroying = false;
    Rect known;               // the window rectangle (frame, menu bar, client) on screen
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
void Invalidate(Window& w, const Rect& rect, bool erase);

// Frees the records of destroyed windows; only where no procedure runs.
void FreeDestroyed();

// Runs what is pending once: leftovers, posted messages, then paints (at
// most 16, so a procedure that never validates cannot hold the caller).
void RunPending();
// Drops posted messages and a pending quit message.
void DiscardMessages();
// Posts the message unless the same one for the window already waits.
void PostUnlessQueued(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Descriptors the event loop watches: `ready` runs when one can be read.
// StopListening also closes the descriptor, which has no other use then.
void ListenTo(int fd, void (*ready)(int fd));
void StopListening(int fd);

}  // namespace px::win
