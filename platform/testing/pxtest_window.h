// pxtest_window.h - test interface of the window core: offscreen paint
// contexts, reading back surfaces, recorded text calls, GDI object counts.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "pxtest_records.h"
#include "win16.h"

namespace pxtest {

// An offscreen paint context of w x h pixels, first filled with `fill`.
HDC CreateSurfaceDC(int w, int h, COLORREF fill = RGB(192, 192, 192));
void DeleteSurfaceDC(HDC hdc);
// What has been drawn on a surface context so far (Format_RGB32).
QImage SurfaceImage(HDC hdc);
// A pixel of a picture as the program's colour.
inline COLORREF ColorAt(const QImage& img, int x, int y) {
    QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A window's client surface as last painted.
QImage WindowImage(HWND hwnd);
// Every window that exists, oldest first.
std::vector<HWND> Windows();
// Runs the platform's pending events and messages once (paints included).
void ProcessEvents();
// Drops posted messages and a pending quit message (between tests).
void DiscardMessages();

// Pens, brushes and fonts created and not yet deleted (stock objects excluded).
int LiveGdiObjects();


}  // namespace pxtest
