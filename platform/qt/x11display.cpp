// The X11 edge of the Qt driver: whether a display can be reached, and
// what frame a window manager will put around a window.  Xlib's macros
// clash with Qt's names, so Xlib stays in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>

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

}  // namespace px
