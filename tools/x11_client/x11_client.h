// x11_client.h - what xshot and the X11 tests do to a window from outside,
// the way a user or a window manager would.  Xlib stays behind this small
// interface.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace xclient {

struct Geometry {
    int x, y, width, height;  // root coordinates
};

// "" opens $DISPLAY.  A request about a window that has gone meanwhile
// fails instead of ending the process.
void* Open(const std::string& display);
void Close(void* display);
// A mapped, viewable window with this title, or 0.
unsigned long FindWindow(void* display, const std::string& title);
bool GetGeometry(void* display, unsigned long window, Geometry* out);
// The outer rectangle: the window manager's frame around the window (the
// ancestor just below the root), or the window itself without a manager.
bool GetFrameGeometry(void* display, unsigned long window, Geometry* out);
// Whether the window has told the window manager its size is fixed.
bool SizeFixed(void* display, unsigned long window);
void Move(void* display, unsigned long window, int x, int y);
void Resize(void* display, unsigned long window, int width, int height);
// Makes, shows and destroys windows one after another until `stop`, on a
// connection of its own.
void ChurnWindows(const std::string& display, const std::atomic<bool>& stop);
// Waits until a window manager frames new windows (at most `ms`): a window
// of our own is mapped until the manager takes it in.  One that has only
// just started can leave a window mapped meanwhile unanswered.
bool WaitForWindowManager(void* display, int ms);
// From now on the connection notes every size the server gives a window
// right below the root (a program's window until a manager frames it).
void WatchTopLevelSizes(void* display);
// The sizes noted for this window so far, in order.
std::vector<Geometry> TopLevelSizes(void* display, unsigned long window);
// The window manager's close: a WM_DELETE_WINDOW client message.
void SendDelete(void* display, unsigned long window);

// The pointer's picture as it is now, ARGB, and the name of its cursor
// (cursor themes name theirs; "" for none).
struct Pointer {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    std::string name;
    bool operator==(const Pointer&) const = default;
};
bool GetPointer(void* display, Pointer* out);

}  // namespace xclient
