// GDI on image surfaces: pens, brushes, the object table, device contexts,
// lines and rectangles, with the pixel rules of Windows (a line leaves out
// its end point; a rectangle covers left..right-1 and top..bottom-1).
#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "gdi_internal.h"
#include "pxtest_window.h"

namespace px::gdi {
namespace {

constexpr INT kPsNull = 5;     // a pen that draws nothing
constexpr UINT kBsNull = 1;    // a brush that fills nothing (BS_HOLLOW)

enum class Kind { Pen, Brush, Font };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    Kind kind;
    bool stock = false;
    bool null = false;  // null pen or hollow brush
    COLORREF color = 0;
    std::optional<Font> font;
};

std::unordered_map<uintptr_t, Object>& Objects() {
    static std::unordered_map<uintptr_t, Object> objects;
    return objects;
}

std::unordered_map<uintptr_t, Dc>& Dcs() {
    static std::unordered_map<uintptr_t, Dc> dcs;
    return dcs;
}

constexpr uintptr_t kStockBase = 0x1000;
uintptr_t StockHandle(INT index) { return kStockBase + uintptr_t(index); }

// The stock objects, put into the table the first time anything asks.
void EnsureStock() {
    static bool done = false;
    if (done) return;
    done = true;
    auto add = [](INT index, Kind kind, bool null, COLORREF color) {
        Object o(kind);
        o.stock = true;
        o.null = null;
        o.color = color;
        Objects().emplace(StockHandle(index), std::move(o));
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

Object* Find(const void* handle) {
    EnsureStock();
    auto it = Objects().find(reinterpret_cast<uintptr_t>(handle));
    return it == Objects().end() ? nullptr : &it->second;
}

HGDIOBJ Add(Object object) {
    static uintptr_t next = 0x2000;
    EnsureStock();
    while (Objects().count(next) != 0) next++;
    uintptr_t h = next++;
    Objects().emplace(h, std::move(object));
    return reinterpret_cast<HGDIOBJ>(h);
}

QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Where a context may draw: its clip, and always its surface (which can
// shrink under a paint when the window is resized).
QRect Bounds(const Dc& dc) { return dc.clip & dc.image->rect(); }

// One row of pixels x0..x1 (both included), inside the clip.
void Span(Dc& dc, int x0, int x1, int y, QRgb color) {
    const QRect bounds = Bounds(dc);
    if (y < bounds.top() || y > bounds.bottom()) return;
    x0 = std::max(x0, bounds.left());
    x1 = std::min(x1, bounds.right());
    if (x0 > x1) return;
    QRgb* row = reinterpret_cast<QRgb*>(dc.image->scanLine(y));
    std::fill(row + x0, row + x1 + 1, color);
}

// The filled area x0..x1, y0..y1 (all included).
void Fill(Dc& dc, int x0, int y0, int x1, int y1, QRgb color) {
    const QRect bounds = Bounds(dc);
    for (int y = std::max(y0, bounds.top()); y <= std::min(y1, bounds.bottom()); y++) Span(dc, x0, x1, y, color);
}

}  // namespace

HDC CreateDc(QImage* image, const QRect& clip) {
    EnsureStock();
    static uintptr_t next = 0x400;
    // DC handles fit in a 16-bit WPARAM (WM_ERASEBKGND passes one).
    while (Dcs().count(next) != 0) next = next >= 0xFFFF ? 0x400 : next + 1;
    uintptr_t h = next;
    next = next >= 0xFFFF ? 0x400 : next + 1;
    Dc& dc = Dcs()[h];
    dc.image = image;
    dc.clip = clip & image->rect();
    dc.pen = reinterpret_cast<HPEN>(StockHandle(BLACK_PEN));
    dc.brush = reinterpret_cast<HBRUSH>(StockHandle(WHITE_BRUSH));
    dc.font = reinterpret_cast<HFONT>(StockHandle(SYSTEM_FONT));
    return reinterpret_cast<HDC>(h);
}

void DeleteDc(HDC hdc) { Dcs().erase(reinterpret_cast<uintptr_t>(hdc)); }

Dc* DcOf(HDC hdc) {
    auto it = Dcs().find(reinterpret_cast<uintptr_t>(hdc));
    return it == Dcs().end() ? nullptr : &it->second;
}

void FillRect(HDC hdc, const RECT& rect, HBRUSH brush) {
    Dc* dc = DcOf(hdc);
    Object* b = Find(brush);
    if (dc == nullptr || b == nullptr || b->kind != Kind::Brush || b->null) return;
    Fill(*dc, rect.left, rect.top, rect.right - 1, rect.bottom - 1, ToRgb(b->color));
}

HFONT AddFont(Font font) {
    Object o(Kind::Font);
    o.font = std::move(font);
    return static_cast<HFONT>(Add(std::move(o)));
}

Font MakeSystemFont();  // font.cpp

const Font& FontOf(HFONT font) {
    static const Font system = MakeSystemFont();
    Object* o = Find(font);
    if (o == nullptr || o->kind != Kind::Font || !o->font) return system;
    return *o->font;
}

}  // namespace px::gdi

using namespace px::gdi;

HGDIOBJ GetStockObject(INT fnObject) {
    return Find(reinterpret_cast<void*>(StockHandle(fnObject))) ? reinterpret_cast<HGDIOBJ>(StockHandle(fnObject))
                                                                 : nullptr;
}

HPEN CreatePen(INT fnPenStyle, INT, COLORREF crColor) {
    // Only one-pixel pens are drawn; every style but the null pen draws solid.
    Object o(Kind::Pen);
    o.null = fnPenStyle == kPsNull;
    o.color = crColor & 0xFFFFFF;
    return static_cast<HPEN>(Add(std::move(o)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb) {
    if (lplb == nullptr) return nullptr;
    Object o(Kind::Brush);
    o.null = lplb->lbStyle == kBsNull;
    o.color = lplb->lbColor & 0xFFFFFF;
    return static_cast<HBRUSH>(Add(std::move(o)));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    Dc* dc = DcOf(hdc);
    Object* o = Find(hgdiobj);
    if (dc == nullptr || o == nullptr) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
        case Kind::Pen: previous = dc->pen; dc->pen = static_cast<HPEN>(hgdiobj); break;
        case Kind::Brush: previous = dc->brush; dc->brush = static_cast<HBRUSH>(hgdiobj); break;
        case Kind::Font: previous = dc->font; dc->font = static_cast<HFONT>(hgdiobj); break;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ hObject) {
    Object* o = Find(hObject);
    if (o == nullptr) return FALSE;
    if (o->stock) return TRUE;  // stock objects stay
    // An object still selected into a context is refused, so nothing dangles.
    for (const auto& [h, dc] : Dcs())
        if (dc.pen == hObject || dc.brush == hObject || dc.font == hObject) return FALSE;
    Objects().erase(reinterpret_cast<uintptr_t>(hObject));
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

BOOL LineTo(HDC hdc, INT nXEnd, INT nYEnd) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return FALSE;
    Object* pen = Find(dc->pen);
    if (pen != nullptr && !pen->null) {
        // Bresenham from the current position, leaving out the end point.
        QRgb color = ToRgb(pen->color);
        const QRect bounds = Bounds(*dc);
        int x = dc->x, y = dc->y;
        const int dx = std::abs(nXEnd - x), sx = x < nXEnd ? 1 : -1;
        const int dy = -std::abs(nYEnd - y), sy = y < nYEnd ? 1 : -1;
        int err = dx + dy;
        while (x != nXEnd || y != nYEnd) {
            if (bounds.contains(x, y)) reinterpret_cast<QRgb*>(dc->image->scanLine(y))[x] = color;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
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
    Object* pen = Find(dc->pen);
    Object* brush = Find(dc->brush);
    bool outlined = pen != nullptr && !pen->null;
    if (brush != nullptr && !brush->null) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        if (outlined)
            Fill(*dc, l + 1, t + 1, r - 2, b - 2, ToRgb(brush->color));
        else
            Fill(*dc, l, t, r - 2, b - 2, ToRgb(brush->color));
    }
    if (outlined && r > l && b > t) {
        QRgb color = ToRgb(pen->color);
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

namespace pxtest {

HDC CreateSurfaceDC(int w, int h, COLORREF fill) {
    auto image = std::make_unique<QImage>(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image->fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    HDC hdc = CreateDc(image.get(), image->rect());
    DcOf(hdc)->owned = std::move(image);
    return hdc;
}

void DeleteSurfaceDC(HDC hdc) { DeleteDc(hdc); }

QImage SurfaceImage(HDC hdc) {
    Dc* dc = DcOf(hdc);
    return dc != nullptr && dc->image != nullptr ? dc->image->copy() : QImage();
}

int LiveGdiObjects() {
    int n = 0;
    for (const auto& [h, o] : Objects())
        if (!o.stock) n++;
    return n;
}

}  // namespace pxtest
