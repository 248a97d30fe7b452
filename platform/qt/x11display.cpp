// The X11 edge of the Qt driver: whether a display can be reached, and
// what frame a window manager will put around a window.  Xlib's macros
// clash with Qt's names, so Xlib stays in this file.
// Our records first: Xlib's macros (None, Status) would clash with them.
#include "driver.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace px {
// The display Xlib would open for `name` (nullptr: $DISPLAY), as X programs
// name it in their messages.
std::string X11DisplayName(const char* name) { return XDisplayName(name); }

namespace {
bool Handshake(const char* name) {
    xcb_connection_t* c = xcb_connect(name, nullptr);
    const bool open = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return open;
}
}  // namespace

// The bare handshake answers it: Xlib's own set-up (its extensions, its
// keyboard) would only be thrown away.  A listener that takes the
// connection and never answers would hold the handshake for good, so it
// runs on a thread of its own and is given up after a few seconds; that
// thread ends with the process.
bool CanOpenX11Display(const char* name) {
    struct Check {
        std::mutex m;
        std::condition_variable done;
        std::optional<bool> open;
        std::string name;
        bool named;
    };
    auto check = std::make_shared<Check>();
    check->named = name != nullptr;
    if (name != nullptr) check->name = name;
    try {
        std::thread([check] {
            const bool open = Handshake(check->named ? check->name.c_str() : nullptr);
            std::lock_guard lock(check->m);
            check->open = open;
            check->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return Handshake(name);  // no thread to spare: asked here, without a limit
    }
    std::unique_lock lock(check->m);
    check->done.wait_for(lock, std::chrono::seconds(5), [&] { return check->open.has_value(); });
    return check->open.value_or(false);
}

namespace {

// Each 32-bit value of a property of this type.
template <class F>
void ForEachLong(Display* d, Window w, Atom property, Atom type, F each) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &count, &rest, &data) ==
            Success &&
        actual == type && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; i++) each(i, values[i]);
    }
    if (data != nullptr) XFree(data);
}

}  // namespace

// Asks the window manager which frame it will put around the window (not
// yet mapped) and waits a moment for the answer: its left, right, top and
// bottom widths.  False where no manager offers to tell.  Whether one
// offers is read on the toolkit's connection (a round trip, which also
// sends the window's creation and its hints ahead); the asking is on a
// connection of its own, so none of the toolkit's events are taken.
//
// The manager is asked about a stand-in with the window's hints, not about
// the window itself: openbox, asked while it is busy, has been seen to
// manage the window later with the size and place it had when asked (the
// toolkit's default ones), so the program's window came up at the corner
// of the screen.
bool RequestFrameExtents(Display* server, unsigned long window, int extents[4]) {
    // A name no client ever interned cannot be on the manager's list.
    const Atom request = XInternAtom(server, "_NET_REQUEST_FRAME_EXTENTS", True);
    const Atom supported = XInternAtom(server, "_NET_SUPPORTED", True);
    if (request == None || supported == None) return false;
    bool offered = false;
    ForEachLong(server, DefaultRootWindow(server), supported, XA_ATOM,
                [&](unsigned long, long atom) { offered = offered || Atom(atom) == request; });
    if (!offered) return false;

    Display* d = XOpenDisplay(DisplayString(server));
    if (d == nullptr) return false;
    const Window root = DefaultRootWindow(d);
    XSetWindowAttributes attributes{};
    const Window stand =
        XCreateWindow(d, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    // What decides the frame: the decorations asked for, the kind of
    // window, whether it can be resized, whose dialog it is.  The names are
    // interned in one round trip, the answer's name with them.
    const char* names[] = {"_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                           "WM_NORMAL_HINTS", "WM_TRANSIENT_FOR",    "_NET_FRAME_EXTENTS"};
    constexpr int kHints = 5;
    Atom atoms[kHints + 1];
    XInternAtoms(d, const_cast<char**>(names), kHints + 1, False, atoms);
    for (Atom property : std::span(atoms, kHints)) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                               &rest, &data) == Success &&
            type != None)
            XChangeProperty(d, stand, property, type, format, PropModeReplace, data, int(count));
        if (data != nullptr) XFree(data);
    }
    const Atom frame = atoms[kHints];
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = stand;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XSync(d, False);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!answered && std::chrono::steady_clock::now() < end) {
        ForEachLong(d, stand, frame, XA_CARDINAL, [&](unsigned long i, long value) {
            if (i < 4) extents[i] = int(value);
            answered = i == 3;
        });
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XDestroyWindow(d, stand);
    XCloseDisplay(d);
    return answered;
}

// The corner of a mapped window's outer frame in root pixels: the corner of
// its ancestor just below the root (a reparenting manager's frame), or of
// the window itself less the extents a manager that does not reparent
// tells.  False when the window is gone.
bool X11FrameCorner(Display* d, unsigned long window, int* x, int* y) {
    Window w = window, root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    for (;;) {
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == None) break;
        w = parent;
    }
    int gx = 0, gy = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, w, &root, &gx, &gy, &width, &height, &border, &depth)) return false;
    if (w == window) {
        const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", True);
        if (extents != None)
            ForEachLong(d, w, extents, XA_CARDINAL, [&](unsigned long i, long value) {
                if (i == 0) gx -= int(value);
                if (i == 2) gy -= int(value);
            });
    }
    *x = gx;
    *y = gy;
    return true;
}

// Where the window's own corner is, in root pixels.
bool X11WindowCorner(Display* d, unsigned long window, int* x, int* y) {
    Window child = None;
    return XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child) != 0;
}

// Puts the window's own corner (or, by the gravity its hints ask for, its
// frame's) at x, y in root pixels, exactly, whatever the toolkit's scale.
// The size goes with it: before the first showing the toolkit has not yet
// sized the window in the server, and a move alone would be carried out
// (by a busy manager, late) at the size it was created with, which the
// toolkit then takes for a resize from outside.
void X11PlaceWindow(Display* d, unsigned long window, int x, int y, Size size) {
    XMoveResizeWindow(d, window, x, y, unsigned(std::max(size.width, 1)), unsigned(std::max(size.height, 1)));
    XFlush(d);
}

// The monitors in root pixels, the primary one first: RandR's list where
// the server keeps one, else the whole root window.
std::vector<Rect> X11Monitors(xcb_connection_t* c) {
    std::vector<Rect> monitors;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return monitors;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        xcb_randr_query_version_reply_t* version =
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
        const bool hasMonitors = version != nullptr && (version->major_version > 1 || version->minor_version >= 5);
        free(version);
        if (hasMonitors) {
            if (xcb_randr_get_monitors_reply_t* reply =
                    xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr)) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const Rect r{it.data->x, it.data->y, it.data->width, it.data->height};
                    if (r.IsEmpty()) continue;
                    if (it.data->primary)
                        monitors.insert(monitors.begin(), r);
                    else
                        monitors.push_back(r);
                }
                free(reply);
            }
        }
    }
    if (monitors.empty()) monitors.push_back(Rect{0, 0, screen->width_in_pixels, screen->height_in_pixels});
    return monitors;
}

// The Motif hints the toolkit set, with resizing (the function and the
// border's handle) taken out for a fixed size or put back, so a manager
// that reads them offers no border to drag and no maximize.  Hints that
// list what is left out (the "all" bit) are left as they are.
void X11SetResizable(Display* d, unsigned long window, bool resizable) {
    constexpr long kFunctions = 1, kDecorations = 2, kAll = 1, kResize = 2, kHandle = 4;
    const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    long values[5] = {};
    unsigned long count = 0;
    ForEachLong(d, window, hints, hints, [&](unsigned long i, long value) {
        if (i < 5) values[i] = value;
        count = i + 1;
    });
    if (count < 5) return;
    const long before[3] = {values[0], values[1], values[2]};
    if ((values[0] & kFunctions) && !(values[1] & kAll))
        values[1] = resizable ? values[1] | kResize : values[1] & ~kResize;
    if ((values[0] & kDecorations) && !(values[2] & kAll))
        values[2] = resizable ? values[2] | kHandle : values[2] & ~kHandle;
    if (values[1] == before[1] && values[2] == before[2]) return;
    XChangeProperty(d, window, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(values), 5);
    XFlush(d);
}

}  // namespace px
