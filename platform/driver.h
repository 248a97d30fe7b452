// driver.h - everything the platform asks of a toolkit, on one page, and the
// notices the toolkit gives back.  kernel/, user/, gdi/ and commdlg/ know the
// toolkit only through this table; qt/ fills it for the program, testing/
// fills it for tests (a scripted one over Qt offscreen, a null one without
// any toolkit).  The records it reads are in records.h.  Text crosses as
// CP932 bytes; the driver converts.
#pragma once

#include "records.h"

namespace px {

class Frame;        // a top-level window: menu bar and the view of the client surface
class MenuBar;      // the menu bar of one frame, owned by it
class DialogFrame;  // a dialog box with its controls

enum class FrameShow { Hide, Show, Minimized, Normal };

// Filled by name; SetDriver gives what a driver leaves out a default that
// does nothing and answers as if there were no screen.
struct Driver {
    // frames
    Frame* (*createFrame)(HWND hwnd, DWORD style, MenuBar* menu, std::string_view title) = nullptr;
    void (*destroyFrame)(Frame* frame) = nullptr;  // hidden at once, freed at the next safe point
    // The window rectangle in screen coordinates: the window manager's frame
    // (where the window system tells it), the menu bar and the client.
    Rect (*frameGeometry)(Frame* frame) = nullptr;
    void (*setFrameGeometry)(Frame* frame, Rect rect) = nullptr;
    void (*resizeFrame)(Frame* frame, Size size) = nullptr;  // the position stays the window system's
    void (*layOutFrame)(Frame* frame) = nullptr;
    Size (*clientSize)(Frame* frame, Size frameSize) = nullptr;
    Point (*clientOffset)(Frame* frame) = nullptr;
    void (*lockFrameSize)(Frame* frame, bool locked, Size size) = nullptr;
    Size (*frameMinimumSize)(Frame* frame) = nullptr;
    bool (*frameVisible)(Frame* frame) = nullptr;
    void (*showFrame)(Frame* frame, FrameShow how) = nullptr;
    void (*setFrameTitle)(Frame* frame, std::string_view title) = nullptr;
    void (*setFrameIcon)(Frame* frame, const IconImage& icon) = nullptr;
    void (*present)(Frame* frame) = nullptr;  // the client surface has changed

    // menu bars
    MenuBar* (*createMenuBar)(HWND owner, const rc::Menu& menu) = nullptr;
    BOOL (*checkMenuItem)(MenuBar* bar, UINT item, UINT flags) = nullptr;  // the previous state, or -1

    // waiting and waking
    void (*waitForEvents)() = nullptr;
    void (*wake)() = nullptr;
    bool (*callSoon)(void (*fn)(HWND), HWND hwnd) = nullptr;  // false when no event loop runs
    void (*deleteLeftovers)() = nullptr;  // frames destroyed earlier go now

    // modal boxes; each answers what the user chose
    INT (*messageBox)(const MessageRequest& request) = nullptr;  // the button's ID
    std::optional<std::string> (*openFile)(const FileRequest& request) = nullptr;  // file-system bytes
    std::optional<COLORREF> (*chooseColor)(ColorRequest& request) = nullptr;

    // dialog boxes, laid out by user/: built hidden, then run modally until
    // endDialog, with the focus first on control `focus` (-1: none); what
    // the user does comes back through DialogInput.
    DialogFrame* (*createDialog)(HWND hdlg, const DialogLayout& layout) = nullptr;
    bool (*runDialog)(DialogFrame* dialog, int focus) = nullptr;  // false: gave up before the end
    void (*endDialog)(DialogFrame* dialog) = nullptr;
    void (*destroyDialog)(DialogFrame* dialog) = nullptr;

    // fonts and glyphs
    FontMetrics (*createFont)(const FontRequest& request) = nullptr;
    void (*deleteFont)(int id) = nullptr;
    int (*textWidth)(int font, std::string_view text) = nullptr;
    // One line of text, its base line at y, in colour, clipped to `clip`.
    void (*drawText)(Surface& surface, const Rect& clip, int font, int x, int y, std::string_view text,
                     COLORREF color) = nullptr;

    // help windows: a help document (CP932 HTML) shown in a window of its
    // own, one per path; false when the driver cannot show one
    bool (*showHelp)(std::string_view path, std::string_view document) = nullptr;
    void (*closeHelp)() = nullptr;  // every help window goes

    // The pointer's tip over a frame's client area, in `font`, while the
    // pointer is in `rect` (client pixels); "" takes it away.
    void (*setTip)(Frame* frame, std::string_view text, int font, Rect rect) = nullptr;

    // The busy pointer over every window of the program, or the usual one
    // again; shown at once, while the main thread is kept from the event loop.
    void (*showBusy)(bool busy) = nullptr;
    // A descriptor the event loop wakes for while it can be read (on) until
    // it is left (off); DescriptorReady tells.
    void (*watchDescriptor)(int fd, bool on) = nullptr;
};

// The driver in use; set once before WINMAIN (or a test) runs.  SetDriver
// keeps a copy, with the defaults filled in.
const Driver& Drv();
void SetDriver(const Driver* driver);
bool DriverSet();  // false in a tool that shows nothing

// ---- the notices coming back, given by user/ -----------------------------------
void WindowSystemMoved(HWND hwnd);  // moved or resized; the frame's geometry tells
void WindowSystemMinimized(HWND hwnd, bool minimized);
void WindowSystemExposed(HWND hwnd);
void WindowSystemPointer(HWND hwnd, Point client);  // the pointer moved over the client area
void DescriptorReady(int fd);                       // a watched descriptor can be read
void WindowSystemClose(HWND hwnd);
void WindowSystemGone();  // the display is lost and the process ends next
void MenuChosen(HWND owner, WORD id);
// In dialog `hdlg`: a click on control `control`, or Enter or a cancel
// (Escape, Alt+F4, the close box) while `control` has the focus (-1: none).
enum class DialogInput { Click, Enter, Cancel };
void DialogInputGiven(HWND hdlg, DialogInput input, int control);
const Surface* ClientSurface(HWND hwnd);  // nullptr when the window is gone
Frame* FrameOf(HWND hwnd);
void DestroyAllWindows();  // the program has ended

}  // namespace px
