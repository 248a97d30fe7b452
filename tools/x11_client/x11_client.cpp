// Xlib side of the X11 tests.
#include "x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <thread>

namespace xclient {
namespace {

bool HasTitle(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool match = XFetchName(d, w, &name) && name != nullptr && title == name;
    if (name != nullptr) XFree(name);
    return match;
}

// Goes depth first, a window before its children, so a title is also found inside a manager's
// frame. A window with the right title that is not viewable is passed over, but its children are
// still searched. One that vanishes meanwhile yields 0, and the search goes on with its siblings.
Window Search(Display* d, Window w, const std::string& title) {
    XWindowAttributes a;
    if (HasTitle(d, w, title) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && found == 0; i++) found = Search(d, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// Windows come and go while they are looked at (a program's own short-lived
// ones among them): a request about one that is gone just fails, where
// Xlib's own handler would end the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The error handler holds for the whole process, so it also covers other connections, such as the
// one ChurnWindows opens. The result is null if the display cannot be opened.
void* Open(const std::string& display) {
    XSetErrorHandler(IgnoreError);
    return XOpenDisplay(display.empty() ? nullptr : display.c_str());
}
void Close(void* display) { XCloseDisplay(static_cast<Display*>(display)); }

unsigned long FindWindow(void* display, const std::string& title) {
    auto* d = static_cast<Display*>(display);
    return Search(d, DefaultRootWindow(d), title);
}

bool GetGeometry(void* display, unsigned long window, Geometry* out) {
    auto* d = static_cast<Display*>(display);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a)) return false;
    Window child;
    int x = 0, y = 0;
    // The x and y in the attributes count from the parent, which may be a frame. With a frame at
    // 100, 50 and the window at 4, 24 inside it, translating the window's own 0, 0 gives 104, 74
    // from the root.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    *out = Geometry{x, y, a.width, a.height};
    return true;
}

bool GetFrameGeometry(void* display, unsigned long window, Geometry* out) {
    auto* d = static_cast<Display*>(display);
    Window w = window;
    while (true) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
        if (children != nullptr) XFree(children);
        // The parent is 0 only when w is the root itself, which then is the window measured.
        if (parent == root || parent == 0) break;
        w = parent;
    }
    return GetGeometry(display, w, out);
}

void WatchTopLevelSizes(void* display) {
    auto* d = static_cast<Display*>(display);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Waits until the server has taken the new event mask; otherwise a window that another program
    // opens right after the return could go unnoted.
    XSync(d, False);
}

std::vector<Geometry> TopLevelSizes(void* display, unsigned long window) {
    auto* d = static_cast<Display*>(display);
    // The round trip brings in the events the server has sent so far. The loop then empties the
    // queue, so events for other windows are dropped and a second call returns only the sizes
    // noted since.
    XSync(d, False);
    std::vector<Geometry> sizes;
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ConfigureNotify && e.xconfigure.window == Window(window))
            sizes.push_back(Geometry{e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height});
    }
    return sizes;
}

bool SizeFixed(void* display, unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(static_cast<Display*>(display), window, &hints, &supplied)) return false;
    // The hints start at zero, so an equal minimum and maximum prove nothing unless both flags say
    // they were set.
    return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
           hints.min_height == hints.max_height;
}

void Move(void* display, unsigned long window, int x, int y) {
    auto* d = static_cast<Display*>(display);
    XMoveWindow(d, window, x, y);
    XFlush(d);
}

void Resize(void* display, unsigned long window, int width, int height) {
    auto* d = static_cast<Display*>(display);
    XResizeWindow(d, window, unsigned(width), unsigned(height));
    XFlush(d);
}

void ChurnWindows(const std::string& display, const std::atomic<bool>& stop) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return;
    const Window root = DefaultRootWindow(d);
    Window alive[8] = {};
    // The eight slots are reused in turn: at n = 8 slot 0 comes round again, and the window made
    // at n = 0 is destroyed before its successor is made. Those left at the end go when the
    // connection closes.
    for (unsigned n = 0; !stop; n++) {
        Window& w = alive[n % 8];
        if (w != 0) XDestroyWindow(d, w);
        w = XCreateSimpleWindow(d, root, int(n % 300), 10, 120, 60, 0, 0, 0);
        XStoreName(d, w, "churn");
        XMapWindow(d, w);
        XFlush(d);
    }
    XCloseDisplay(d);
}

bool WaitForWindowManager(void* display, int ms) {
    auto* d = static_cast<Display*>(display);
    const Window root = DefaultRootWindow(d);
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    // A manager frames a window by giving it a new parent, so any parent but the root means it was
    // taken in. A failed query counts as not framed.
    auto framed = [&] {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        bool ok = XQueryTree(d, w, &r, &parent, &children, &n) && parent != root;
        if (children != nullptr) XFree(children);
        return ok;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool done = false;
    // The deadline is checked only between rounds, so ms = 100 can still take about 500 ms, while
    // ms = 0 returns false without mapping the window.
    while (!done && std::chrono::steady_clock::now() < end) {
        XMapWindow(d, w);
        XSync(d, False);
        // Half a second for an answer, then the window is mapped anew.
        for (int i = 0; i < 25 && !(done = framed()); i++) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!done) {
            // Mapping a window that is already mapped does nothing, so it has to be unmapped for
            // the next XMapWindow to ask the manager again.
            XUnmapWindow(d, w);
            XSync(d, False);
        }
    }
    XDestroyWindow(d, w);
    XSync(d, False);
    return done;
}

void SendDelete(void* display, unsigned long window) {
    auto* d = static_cast<Display*>(display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window, whatever events it
    // selected. So the window must be the program's own, not the manager's frame.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

bool GetPointer(void* display, Pointer* out) {
    auto* d = static_cast<Display*>(display);
    int event = 0, error = 0, major = 2, minor = 0;
    // XFixes wants the versions exchanged before other requests. The server's answer replaces
    // major, which is tested below because cursor names came with version 2.
    if (!XFixesQueryExtension(d, &event, &error) || !XFixesQueryVersion(d, &major, &minor)) return false;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (image == nullptr) return false;
    out->width = image->width;
    out->height = image->height;
    // Xlib hands each 32-bit ARGB pixel over in an unsigned long, so the elements are copied as
    // such. Pixels and name are both copied before XFree releases the image.
    out->pixels.assign(image->pixels, image->pixels + size_t(image->width) * image->height);
    out->name = major >= 2 && image->name != nullptr ? image->name : "";
    XFree(image);
    return true;
}

}  // namespace xclient
