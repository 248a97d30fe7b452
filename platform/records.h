// records.h - the records that cross the driver boundary: geometry and
// pixels, and what each box, dialog and font is asked with.  The driver
// reads nothing of the layer but these.  Text is CP932 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win16.h"

namespace px {

// ---- menus and icons --------------------------------------------------------
namespace rc {

struct MenuItem {
    enum Kind : uint8_t { Item, Popup, Separator };
    Kind kind;
    const char* text;  // CP932 bytes
    int id;
    unsigned flags;  // MF_GRAYED 1, MF_DISABLED 2, MF_CHECKED 8
    const MenuItem* items;  // a popup's own items
    int count;
};

struct Menu {
    const char* name;  // "" for a numbered resource
    int number;        // -1 for a named resource
    const MenuItem* items;
    int count;
};

}  // namespace rc

// One picture of an icon as 32-bit pixels 0xAARRGGBB (alpha not
// premultiplied), the top row first.
struct IconPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// An icon as the driver shows it: its pictures, decoded by the layer; where
// they could not be (a PNG picture), the .ico file for the toolkit to read.
struct IconImage {
    std::vector<IconPicture> pictures;
    const unsigned char* file = nullptr;
    size_t size = 0;
};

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

// ---- fonts, boxes and dialogs --------------------------------------------------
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

// A message box: its texts, its icon and its buttons.  The answer is the
// button's ID.
enum class BoxIcon { None, Stop, Question, Exclamation, Information };
struct MessageRequest {
    HWND owner = nullptr;
    std::string_view text, caption;
    BoxIcon icon = BoxIcon::None;
    std::vector<INT> buttons;  // IDOK, IDCANCEL, IDYES, IDNO, in their order
    INT escape = 0;            // the button Escape presses; 0: the toolkit's choice
    int font = 0;              // the font its text and buttons are in; 0: the toolkit's
};

// One control of a dialog box, in pixels from the dialog's client area.
struct DialogControl {
    enum class Kind : uint8_t { Button, Text, Picture, Fill, Outline };
    Kind kind = Kind::Text;
    INT id = 0;
    Rect rect;
    std::string text;  // CP932; a button's may mark its access key with '&'
    enum class Align : uint8_t { Left, Center, Right } align = Align::Left;  // Text
    bool wrap = false;                        // Text: breaks at the right edge
    bool visible = true, enabled = true;
    bool tabStop = false;                     // Button: reached with Tab
    COLORREF color = 0;                       // Fill, Outline
    const IconImage* icon = nullptr;          // Picture
};
// A dialog box: its place from the owner's client area and its controls,
// the first on top.  Only buttons take the focus, in the controls' order.
struct DialogLayout {
    HWND owner = nullptr;
    Rect rect;
    std::string caption;  // CP932
    bool titleBar = false, closeBox = false;
    int font = 0;  // the driver's font for every control
    std::vector<DialogControl> controls;
};

}  // namespace px
