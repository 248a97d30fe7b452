// xshot - a small X11 helper for the end-to-end tests and tools/run.sh:
//   xshot grab WINDOW FILE.png   save what the window shows as a PNG
//   xshot close WINDOW           ask the window to close, as a window manager does
//   xshot size WINDOW            print the window's inner width and height
//   xshot wait PREFIX [MS]       wait until a top-level window named PREFIX...
//                                (also inside a window manager's frame)
//                                shows a painted graph area (130 white rows
//                                over light grey) and print its id
// WINDOW is an X window id (decimal or 0x hex), as xdotool prints it.

// Qt first: Xlib's macros (Status, CursorShape) clash with Qt's headers.
#include <QImage>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x11_client.h"

namespace {

int Shift(unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int Grab(Display* dpy, Window win, const char* file) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, win, &wa) || wa.map_state != IsViewable) {
        std::fprintf(stderr, "xshot: window is not on screen\n");
        return 1;
    }
    XImage* xi = XGetImage(dpy, win, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
    if (xi == nullptr) {
        std::fprintf(stderr, "xshot: cannot read the window\n");
        return 1;
    }
    const int rs = Shift(xi->red_mask), gs = Shift(xi->green_mask), bs = Shift(xi->blue_mask);
    QImage img(wa.width, wa.height, QImage::Format_RGB32);
    for (int y = 0; y < wa.height; ++y)
        for (int x = 0; x < wa.width; ++x) {
            const unsigned long p = XGetPixel(xi, x, y);
            img.setPixel(x, y,
                         qRgb(int((p & xi->red_mask) >> rs), int((p & xi->green_mask) >> gs),
                              int((p & xi->blue_mask) >> bs)));
        }
    XDestroyImage(xi);
    if (!img.save(file, "PNG")) {
        std::fprintf(stderr, "xshot: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

int Size(Display* dpy, Window win) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, win, &wa)) return 1;
    std::printf("%d %d\n", wa.width, wa.height);
    return 0;
}

bool White(unsigned long p, const XImage* xi) {
    return (p & (xi->red_mask | xi->green_mask | xi->blue_mask)) ==
           (xi->red_mask | xi->green_mask | xi->blue_mask);
}

// Whether column 100 of the window shows 130 white rows and then the light
// grey (192, 192, 192) of the client area below the graph.
bool Painted(Display* dpy, Window win, int height) {
    XImage* xi = XGetImage(dpy, win, 100, 0, 1, height, AllPlanes, ZPixmap);
    if (xi == nullptr) return false;
    const int gs = Shift(xi->green_mask);
    bool found = false;
    for (int y = 0; y + 130 < height && !found; ++y)
        found = White(XGetPixel(xi, 0, y), xi) && White(XGetPixel(xi, 0, y + 129), xi) &&
                ((XGetPixel(xi, 0, y + 130) & xi->green_mask) >> gs) == 192 &&
                !White(XGetPixel(xi, 0, y + 130), xi);
    XDestroyImage(xi);
    return found;
}

// A painted window named PREFIX... among `parent`'s children, or among
// theirs: a window manager puts each top-level window inside its frame.
Window FindPainted(Display* dpy, Window parent, const char* prefix, int depth) {
    Window root, up, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy, children[i], &wa) || wa.map_state != IsViewable) continue;
        char* name = nullptr;
        if (wa.width >= 101 && XFetchName(dpy, children[i], &name)) {
            const bool match = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
            XFree(name);
            if (match && Painted(dpy, children[i], wa.height)) found = children[i];
        }
        if (found == 0 && depth > 0) found = FindPainted(dpy, children[i], prefix, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The time is the clock's: a search through many windows on a busy server
// takes a while itself.
int Wait(Display* dpy, const char* prefix, long timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (Window win = FindPainted(dpy, DefaultRootWindow(dpy), prefix, 2)) {
            std::printf("%lu\n", win);
            return 0;
        }
        usleep(2000);
    } while (std::chrono::steady_clock::now() < end);
    std::fprintf(stderr, "xshot: no painted window named %s...\n", prefix);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: xshot grab WINDOW FILE.png | close WINDOW | size WINDOW | wait PREFIX [MS]\n");
        return 2;
    }
    auto* dpy = static_cast<Display*>(xclient::Open(""));
    if (dpy == nullptr) {
        std::fprintf(stderr, "xshot: cannot open the display\n");
        return 1;
    }
    const Window win = Window(std::strtoul(argv[2], nullptr, 0));
    int rc = 2;
    if (std::strcmp(argv[1], "wait") == 0)
        rc = Wait(dpy, argv[2], argc > 3 ? std::atol(argv[3]) : 10000);
    else if (std::strcmp(argv[1], "grab") == 0 && argc == 4)
        rc = Grab(dpy, win, argv[3]);
    else if (std::strcmp(argv[1], "close") == 0) {
        xclient::SendDelete(dpy, win);
        rc = 0;
    }
    else if (std::strcmp(argv[1], "size") == 0)
        rc = Size(dpy, win);
    XCloseDisplay(dpy);
    return rc;
}
