// gdi.h - the inside of GDI, shared by the drawing, text and window sources
// and the drivers.  Not for the program.
#pragma once

#include <memory>

#include "driver.h"
#include "win16.h"

namespace px::gdi {

// A realised font: what CreateFont asked for and what the driver made of it.
struct Font {
    FontMetrics metrics;  // the driver's font, its ascent and cell height
    INT height = 0;       // as asked for (0 for the system font)
};

// A device context: where it draws, its clip and what is selected into it.
struct Dc {
    Surface* surface = nullptr;       // the surface drawn on
    std::unique_ptr<Surface> owned;  // for surface contexts, the surface itself
    Rect clip;                       // in surface pixels, inside the surface
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    INT bkMode = OPAQUE;
    INT x = 0, y = 0;  // current position
};

// A context drawing on `surface`, clipped to `clip` (and always to the surface).
HDC CreateDc(Surface* surface, const Rect& clip);
void DeleteDc(HDC hdc);
Dc* DcOf(HDC hdc);

// Fills `rect` (right and bottom excluded) with a brush, inside the clip.
void FillRect(HDC hdc, const RECT& rect, HBRUSH brush);
// Fills `area` with one pixel value, inside `clip` and the surface.
void Fill(Surface& surface, const Rect& clip, const Rect& area, uint32_t pixel);

// The font of a handle; the system font for a null or unknown one.
const Font& FontOf(HFONT font);
const Font& SystemFont();
HFONT AddFont(Font font);

// Pens, brushes and fonts created and not yet deleted (stock objects excluded).
int LiveObjects();

}  // namespace px::gdi
