// GDI on image surfaces: pens, brushes, the object table, device contexts,
// lines and rectangles, with the pixel rules of Windows (a line leaves out
// its end point; a rectangle covers left..right-1 and top..bottom-1).
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "gdi.h"
#include "kernel/handles.h"

namespace px::gdi {
namespace {

using handles::Kind;

constexpr INT kPsNull = 5;     // a pen that draws nothing
constexpr UINT kBsNull = 1;    // a brush that fills nothing (BS_HOLLOW)

struct Object {
    bool stock = false;
    bool null = false;  // null pen or hollow brush
    COLORREF color = 0;
    std::optional<Font> font;
    int selected = 0;  // contexts it is selected into
};

int live = 0;  // created and not yet deleted

bool IsObjectKind(Kind k) { return k == Kind::Pen || k == Kind::Brush || k == Kind::Font; }

constexpr INT kStockCount = SYSTEM_FONT + 1;

// The stock objects, put into the table the first time anything asks.
uintptr_t StockHandle(INT index) {
    static uintptr_t stock[kStockCount] = {};
    static bool done = false;
    if (!done) {
        done = true;
        static Object objects[kStockCount];
        auto add = [](INT i, Kind kind, bool null, COLORREF color) {
            objects[i] = Object{true, null, color, std::nullopt, 0};
            stock[i] = handles::Add(kind, &objects[i]);
        };
        add(WHITE_BRUSH, Kind::Brush, false, RGB(255, 255, 255));
        add(LTGRAY_BRUSH, Kind::Brush, false, RGB(192, 192, 192));
        add(GRAY_BRUSH, Kind::Brush, false, RGB(128, 128, 128));
        add(DKGRAY_BRUSH, Kind::Brush, false, RGB(64, 64, 64));
        add(BLACK_BRUSH, Kind::Brush, false, RGB(0, 0, 0));
        add(NULL_BRUSH, Kind::Brush, true, 0);
        add(WHITE_PEN, Kind::Pen, false, RGB(255, 255, 255));
        add(BLACK_PEN, Kind::Pen, false, RGB(0, 0, 0));
        add(NULL_PEN, Kind::Pen, true, 0);
        add(SYSTEM_FONT, Kind::Font, false, 0);
    }
    return index >= 0 && index < kStockCount ? stock[index] : 0;
}

// A pen, brush or font; the handle's kind must be the one asked for.
Object* Find(const void* handle, Kind kind) {
    StockHandle(0);
    return handles::Get<Object>(handle, kind);
}
Object* FindAny(const void* handle) {
    Kind kind = handles::KindOf(handle);
    return IsObjectKind(kind) ? Find(handle, kind) : nullptr;
}

HGDIOBJ Add(Kind kind, Object object) {
    StockHandle(0);
    auto* o = new Object(std::move(object));
    uintptr_t h = handles::Add(kind, o);
    if (h == 0)
        delete o;
    else
        live++;
    return reinterpret_cast<HGDIOBJ>(h);
}

// Puts `object` in a context's slot, keeping count of where objects are selected.
template <class H>
H Select(H& slot, H object) {
    H previous = slot;
    if (Object* o = FindAny(previous)) o->selected--;
    if (Object* o = FindAny(object)) o->selected++;
    slot = object;
    return previous;
}

// Where a context may draw: its clip, and always its surface (which can
// shrink under a paint when the window is resized).
Rect Bounds(const Dc& dc) { return dc.clip & dc.surface->GetRect(); }

// One row of pixels x0..x1 (both included), inside the clip.
void Span(Dc& dc, int x0, int x1, int y, uint32_t color) {
    const Rect bounds = Bounds(dc);
    if (y < bounds.y || y >= bounds.Bottom()) return;
    x0 = std::max(x0, bounds.x);
    x1 = std::min(x1, bounds.Right() - 1);
    if (x0 > x1) return;
    uint32_t* row = dc.surface->Row(y);
    std::fill(row + x0, row + x1 + 1, color);
}

// The filled area x0..x1, y0..y1 (all included).
void Fill(Dc& dc, int x0, int y0, int x1, int y1, uint32_t color) {
    const Rect bounds = Bounds(dc);
    for (int y = std::max(y0, bounds.y); y <= std::min(y1, bounds.Bottom() - 1); y++) Span(dc, x0, x1, y, color);
}

}  // namespace

HDC CreateDc(Surface* surface, const Rect& clip) {
    StockHandle(0);
    auto* dc = new Dc;
    dc->surface = surface;
    dc->clip = clip & surface->GetRect();
    Select(dc->pen, reinterpret_cast<HPEN>(StockHandle(BLACK_PEN)));
    Select(dc->brush, reinterpret_cast<HBRUSH>(StockHandle(WHITE_BRUSH)));
    Select(dc->font, reinterpret_cast<HFONT>(StockHandle(SYSTEM_FONT)));
    uintptr_t h = handles::Add(Kind::Dc, dc);
    if (h == 0) delete dc;
    return reinterpret_cast<HDC>(h);
}

void DeleteDc(HDC hdc) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return;
    Select(dc->pen, HPEN(nullptr));
    Select(dc->brush, HBRUSH(nullptr));
    Select(dc->font, HFONT(nullptr));
    delete dc;
    handles::Remove(reinterpret_cast<uintptr_t>(hdc));
}

Dc* DcOf(HDC hdc) { return handles::Get<Dc>(hdc, Kind::Dc); }

void Fill(Surface& surface, const Rect& clip, const Rect& area, uint32_t pixel) {
    const Rect r = area & clip & surface.GetRect();
    for (int y = r.y; y < r.Bottom(); y++) std::fill(surface.Row(y) + r.x, surface.Row(y) + r.Right(), pixel);
}

void FillRect(HDC hdc, const RECT& rect, HBRUSH brush) {
    Dc* dc = DcOf(hdc);
    Object* b = Find(brush, Kind::Brush);
    if (dc == nullptr || b == nullptr || b->null) return;
    Fill(*dc, rect.left, rect.top, rect.right - 1, rect.bottom - 1, PixelOf(b->color));
}

HFONT AddFont(Font font) {
    Object o;
    o.font = std::move(font);
    return static_cast<HFONT>(Add(Kind::Font, std::move(o)));
}

// "System" is an alias of the font configuration for a face with drawn
// 16-pixel bitmaps: regular strokes, so every kanji stays open.
const Font& SystemFont() {
    static const Font system = [] {
        FontRequest request;
        request.face = "System";
        request.weight = FW_NORMAL;
        request.charSet = SHIFTJIS_CHARSET;
        request.pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        return Font{Drv().createFont(request), 0};
    }();
    return system;
}

const Font& FontOf(HFONT font) {
    Object* o = Find(font, Kind::Font);
    if (o == nullptr || !o->font) return SystemFont();
    return *o->font;
}

int LiveObjects() { return live; }

}  // namespace px::gdi

using namespace px;
using namespace px::gdi;

HGDIOBJ GetStockObject(INT fnObject) { return reinterpret_cast<HGDIOBJ>(StockHandle(fnObject)); }

HPEN CreatePen(INT fnPenStyle, INT, COLORREF crColor) {
    // Only one-pixel pens are drawn; every style but the null pen draws solid.
    Object o;
    o.null = fnPenStyle == kPsNull;
    o.color = crColor & 0xFFFFFF;
    return static_cast<HPEN>(Add(Kind::Pen, std::move(o)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb) {
    if (lplb == nullptr) return nullptr;
    Object o;
    o.null = lplb->lbStyle == kBsNull;
    o.color = lplb->lbColor & 0xFFFFFF;
    return static_cast<HBRUSH>(Add(Kind::Brush, std::move(o)));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr || FindAny(hgdiobj) == nullptr) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (handles::KindOf(hgdiobj)) {
        case Kind::Pen: previous = Select(dc->pen, static_cast<HPEN>(hgdiobj)); break;
        case Kind::Brush: previous = Select(dc->brush, static_cast<HBRUSH>(hgdiobj)); break;
        case Kind::Font: previous = Select(dc->font, static_cast<HFONT>(hgdiobj)); break;
        default: break;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ hObject) {
    Object* o = FindAny(hObject);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;  // stock objects stay
    // An object still selected into a context is refused, so nothing dangles.
    if (o->selected > 0) return FALSE;
    if (o->font) Drv().deleteFont(o->font->metrics.id);
    delete o;
    live--;
    handles::Remove(reinterpret_cast<uintptr_t>(hObject));
    return TRUE;
}

DWORD MoveTo(HDC hdc, INT x, INT y) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return 0;
    DWORD previous = DWORD(WORD(dc->x)) | (DWORD(WORD(dc->y)) << 16);
    dc->x = x;
    dc->y = y;
    return previous;
}

namespace {
// Octants 1 to 8, clockwise from the +x axis (y grows downwards); a line
// along an axis or a diagonal belongs to the octant after it.
int Octant(int dx, int dy) {
    if (dy > 0) return dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
    return dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
}
}  // namespace

BOOL LineTo(HDC hdc, INT nXEnd, INT nYEnd) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return FALSE;
    Object* pen = Find(dc->pen, Kind::Pen);
    if (pen != nullptr && !pen->null) {
        // Bresenham from the current position, leaving out the end point.  Where
        // the line passes exactly between two pixels, Windows takes the one a
        // step further only in octants 3, 5, 6 and 8.
        uint32_t color = PixelOf(pen->color);
        const Rect bounds = Bounds(*dc);
        int x = dc->x, y = dc->y;
        const int dx = nXEnd - x, dy = nYEnd - y;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const bool xMajor = std::abs(dx) > std::abs(dy);
        const int major = xMajor ? std::abs(dx) : std::abs(dy), minor = xMajor ? std::abs(dy) : std::abs(dx);
        const int octant = Octant(dx, dy);
        const int bias = octant == 3 || octant == 5 || octant == 6 || octant == 8 ? 1 : 0;
        int err = 2 * minor - major;
        for (int i = 0; i < major; i++) {
            if (bounds.Contains(x, y)) dc->surface->Row(y)[x] = color;
            if (err + bias > 0) {
                if (xMajor) y += sy; else x += sx;
                err += 2 * (minor - major);
            } else {
                err += 2 * minor;
            }
            if (xMajor) x += sx; else y += sy;
        }
    }
    dc->x = nXEnd;
    dc->y = nYEnd;
    return TRUE;
}

BOOL Rectangle(HDC hdc, INT nLeftRect, INT nTopRect, INT nRightRect, INT nBottomRect) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return FALSE;
    int l = std::min(nLeftRect, nRightRect), r = std::max(nLeftRect, nRightRect);
    int t = std::min(nTopRect, nBottomRect), b = std::max(nTopRect, nBottomRect);
    Object* pen = Find(dc->pen, Kind::Pen);
    Object* brush = Find(dc->brush, Kind::Brush);
    bool outlined = pen != nullptr && !pen->null;
    if (brush != nullptr && !brush->null) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        if (outlined)
            Fill(*dc, l + 1, t + 1, r - 2, b - 2, PixelOf(brush->color));
        else
            Fill(*dc, l, t, r - 2, b - 2, PixelOf(brush->color));
    }
    // The outline is the closed path through the corners: a 1 x 1
    // rectangle's path has no length, and Windows draws nothing for it.
    if (outlined && r > l && b > t && (r - l > 1 || b - t > 1)) {
        uint32_t color = PixelOf(pen->color);
        Span(*dc, l, r - 1, t, color);
        Span(*dc, l, r - 1, b - 1, color);
        Fill(*dc, l, t, l, b - 1, color);
        Fill(*dc, r - 1, t, r - 1, b - 1, color);
    }
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF crColor) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return 0;
    COLORREF previous = dc->textColor;
    dc->textColor = crColor & 0xFFFFFF;
    return previous;
}

INT SetBkMode(HDC hdc, INT iBkMode) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr || (iBkMode != TRANSPARENT && iBkMode != OPAQUE)) return 0;
    INT previous = dc->bkMode;
    dc->bkMode = iBkMode;
    return previous;
}
