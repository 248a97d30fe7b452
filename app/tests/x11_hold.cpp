// Keeps one connection to an X display open: a bare Xvfb resets itself
// whenever its last client leaves, and a program connecting during the
// reset fails.
#include <X11/Xlib.h>

#include <string>

namespace apptest {
void* HoldDisplay(const std::string& name) { return XOpenDisplay(name.c_str()); }
void ReleaseDisplay(void* held) {
    if (held != nullptr) XCloseDisplay(static_cast<Display*>(held));
}
}  // namespace apptest
