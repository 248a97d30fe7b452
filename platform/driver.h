// driver.h - everything the platform asks of a toolkit, on one page, and the
// notices the toolkit gives back.  kernel/, user/, gdi/ and commdlg/ know the
// toolkit only through this table; qt/ fills it for the program, testing/
// fills it for tests (a scripted one over Qt offscreen, a null one without
// any toolkit).  Text crosses as CP932 bytes; the driver converts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16.h"

namespace px {

namespace rc {
struct Menu;
struct Dialog;
struct Icon;
}  // namespace rc

// ---- plain geometry and pixels ------------------------------------------------
struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
// left, top, width, height; empty when either extent is not positive.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;

    static Rect FromEdges(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width; }    // excluded
    int Bottom() const { return y + height; }  // excluded
    Point TopLeft() const { return {x, y}; }
    Size GetSize() const { return {width, height}; }
    bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
    Rect operator&(const Rect& o) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 32-bit picture, one 0xFFRRGGBB word a pixel, rows top down.  A surface
// with no pixels has no size.
struct Surface {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Surface() = default;
    Surface(Size size, uint32_t fill);
    bool IsNull() const { return pixels.empty(); }
    Size GetSize() const { return {width, height}; }
    Rect GetRect() const { return {0, 0, width, height}; }
    uint32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
    const uint32_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};
constexpr uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// ---- what the toolkit is asked for ---------------------------------------------
class Frame;    // a top-level window: menu bar and the view of the client surface
class MenuBar;  // the menu bar of one frame, owned by it

enum class FrameShow { Hide, Show, Minimized, Normal };

struct FontRequest {
    std::string face;  // CP932
    INT height = 0;    // as CreateFont takes it
    INT weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    BYTE charSet = 0, pitchAndFamily = 0;
};
struct FontMetrics {
    int id = 0;  // the driver's name for the realised font
    int ascent = 13;
    int cell = 16;  // ascent + descent
};

struct FileRequest {
    HWND owner = nullptr;
    std::string title;        // CP932, "" for the default title
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns (CP932)
    std::string rawFilter;    // the list as the program gave it, NULs included
    DWORD filterIndex = 0;
    std::optional<std::string> initialDir;  // file-system bytes
    std::string initialName;  // what the file buffer held
    DWORD flags = 0;
};
struct ColorRequest {
    HWND owner = nullptr;
    COLORREF initial = 0;
    DWORD flags = 0;
    std::array<COLORREF, 16> custom{};  // in: the program's; out: as the user left them
};

struct TextNote {  // one TextOut or DrawText
    bool drawText;
    INT x, y;
    RECT rect;
    UINT format;
    std::string_view text;
    COLORREF color;
    INT fontHeight;
};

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
    void (*setFrameIcon)(Frame* frame, const rc::Icon& icon) = nullptr;
    void (*present)(Frame* frame) = nullptr;  // the client surface has changed

    // menu bars
    MenuBar* (*createMenuBar)(HWND owner, const rc::Menu& menu) = nullptr;
    BOOL (*checkMenuItem)(MenuBar* bar, UINT item, UINT flags) = nullptr;  // the previous state, or -1

    // waiting and waking
    void (*waitForEvents)() = nullptr;
    void (*wake)() = nullptr;
    bool (*callSoon)(void (*fn)(HWND), HWND hwnd) = nullptr;  // false when no event loop runs
    void (*deleteLeftovers)() = nullptr;  // frames destroyed earlier go now

    // modal boxes and dialogs
    INT (*messageBox)(HWND owner, std::string_view text, std::string_view caption, UINT type) = nullptr;
    std::optional<std::string> (*openFile)(const FileRequest& request) = nullptr;  // file-system bytes
    std::optional<COLORREF> (*chooseColor)(ColorRequest& request) = nullptr;
    // Runs the dialog `hdlg` from its template (nullptr when there is none).
    INT (*dialogBox)(HINSTANCE instance, LPCSTR name, const rc::Dialog* dialog, HWND parent, DLGPROC proc, HWND hdlg) = nullptr;
    void (*endDialog)(HWND hdlg, INT result) = nullptr;

    // fonts and glyphs
    FontMetrics (*createFont)(const FontRequest& request) = nullptr;
    void (*deleteFont)(int id) = nullptr;
    int (*textWidth)(int font, std::string_view text) = nullptr;
    // One line of text, its base line at y, in colour, clipped to `clip`.
    void (*drawText)(Surface& surface, const Rect& clip, int font, int x, int y, std::string_view text,
                     COLORREF color) = nullptr;

    // for a driver that keeps a record
    void (*noteText)(const TextNote& note) = nullptr;
    void (*noteHelp)(HWND owner, std::string_view file, UINT command, DWORD data) = nullptr;

    // help windows: a help document (CP932 HTML) shown in a window of its
    // own, one per path; false when the driver cannot show one
    bool (*showHelp)(std::string_view path, std::string_view document) = nullptr;
    void (*closeHelp)() = nullptr;  // every help window goes

    // The pointer's tip over a frame's client area while the pointer is in
    // `rect` (client pixels); "" takes it away.
    void (*setTip)(Frame* frame, std::string_view text, Rect rect) = nullptr;

    // A descriptor the event loop wakes for while it can be read (on) until
    // it is left (off); DescriptorReady tells.
    void (*watchDescriptor)(int fd, bool on) = nullptr;
};

// The driver in use; set once before WINMAIN (or a test) runs.  SetDriver
// keeps a copy, with the defaults filled in.
const Driver& Drv();
void SetDriver(const Driver* driver);

// ---- the notices coming back, given by user/ -----------------------------------
void WindowSystemMoved(HWND hwnd);  // moved or resized; the frame's geometry tells
void WindowSystemMinimized(HWND hwnd, bool minimized);
void WindowSystemExposed(HWND hwnd);
void WindowSystemPointer(HWND hwnd, Point client);  // the pointer moved over the client area
void DescriptorReady(int fd);                       // a watched descriptor can be read
void WindowSystemClose(HWND hwnd);
void MenuChosen(HWND owner, WORD id);
const Surface* ClientSurface(HWND hwnd);  // nullptr when the window is gone
Frame* FrameOf(HWND hwnd);
void DestroyAllWindows();  // the program has ended
const rc::Icon* IconResource(HICON icon);

}  // namespace px
