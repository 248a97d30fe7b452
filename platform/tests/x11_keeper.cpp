// A plain Xlib connection for the X11 tests, apart from Qt's headers.
#include <X11/Xlib.h>

void* OpenX11Display(const char* name) { return XOpenDisplay(name); }
void CloseX11Display(void* display) { XCloseDisplay(static_cast<Display*>(display)); }
