// gdi_internal.h - the inside of GDI, shared by the drawing, text and
// window sources of the window core.  Not for the program.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <memory>

#include "win16.h"

namespace px::gdi {

// A realised font: what CreateFont asked for and what it became.
struct Font {
    QFont qfont;
    INT height = 0;  // as asked for (0 for the system font)
    int cell = 16;   // cell height in pixels (ascent + descent)
    int ascent = 13;
};

// A device context: where it draws, its clip and what is selected into it.
struct Dc {
    QImage* image = nullptr;       // the surface drawn on
    std::unique_ptr<QImage> owned;  // for surface contexts, the surface itself
    QRect clip;                    // in surface pixels, inside the surface
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    INT bkMode = OPAQUE;
    INT x = 0, y = 0;  // current position
};

// A context drawing on `image`, clipped to `clip` (and always to the image).
HDC CreateDc(QImage* image, const QRect& clip);
void DeleteDc(HDC hdc);
Dc* DcOf(HDC hdc);

// Fills `rect` (right and bottom excluded) with a brush, inside the clip.
void FillRect(HDC hdc, const RECT& rect, HBRUSH brush);

// The font of a handle; the system font for a null or unknown one.
const Font& FontOf(HFONT font);
HFONT AddFont(Font font);

// Fontconfig: the family to ask Qt for, given the Windows request.  Never a
// face without kana when the character set is Shift-JIS.
QString MatchFamily(LPCSTR face, BYTE charSet, BYTE pitchAndFamily, INT weight, bool italic);

}  // namespace px::gdi
