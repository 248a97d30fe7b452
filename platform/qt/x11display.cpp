// Whether an X11 display can be reached.  Xlib's macros clash with Qt's
// names, so this stays on its own.
#include <X11/Xlib.h>

namespace px {
bool CanOpenX11Display(const char* name) {
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}
}  // namespace px
