// Fonts and text: CreateFont with the Windows meaning of its arguments,
// TextOut, DrawText and GetTextExtent on image surfaces.  Lines, alignment and clipping are
// worked out here; the driver realises fonts and draws the glyphs.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi.h"
#include "listener.h"

using namespace px;
using namespace px::gdi;

HFONT CreateFont(INT nHeight, INT, INT, INT, INT fnWeight, BYTE fdwItalic, BYTE fdwUnderline, BYTE fdwStrikeOut,
                 BYTE fdwCharSet, BYTE, BYTE, BYTE, BYTE fdwPitchAndFamily, LPCSTR lpszFace) {
    // Width, escapement, orientation, precision and quality are left to the
    // face: the program draws upright text of the face's own width.
    FontRequest request{lpszFace != nullptr ? lpszFace : "", nHeight, fnWeight, fdwItalic != 0, fdwUnderline != 0,
                        fdwStrikeOut != 0, fdwCharSet, fdwPitchAndFamily};
    return AddFont(Font{Drv().createFont(request), nHeight});
}

namespace {

// One line of text with its cell top at y, clipped to `clip`.
void DrawLine(Dc& dc, const Font& font, std::string_view text, int x, int y, const Rect& clip) {
    const Rect bounds = clip & dc.surface->GetRect();
    if (bounds.IsEmpty() || text.empty()) return;
    const Driver& d = Drv();
    if (dc.bkMode == OPAQUE)
        Fill(*dc.surface, bounds, Rect{x, y, d.textWidth(font.metrics.id, text), font.metrics.cell},
             PixelOf(dc.bkColor));
    d.drawText(*dc.surface, bounds, font.metrics.id, x, y + font.metrics.ascent, text, dc.textColor);
}

void Note(bool drawText, INT x, INT y, const RECT& rect, UINT format, LPCSTR text, int count, const Dc& dc) {
    const Listener* listener = TheListener();
    if (listener == nullptr) return;
    listener->text({drawText, x, y, rect, format,
                    text != nullptr ? std::string_view(text, size_t(count)) : std::string_view(), dc.textColor,
                    FontOf(dc.font).height});
}

// The bytes of a counted string that are shown: up to its NUL even when the
// count runs past it, as bytes after the terminator are not the caller's to
// show (nor ours to read).
int CountShown(LPCSTR text, INT cb) { return text == nullptr ? 0 : int(strnlen(text, size_t(std::max<int>(cb, 0)))); }

}  // namespace

BOOL TextOut(HDC hdc, INT nXStart, INT nYStart, LPCSTR lpString, INT cbString) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return FALSE;
    int count = CountShown(lpString, cbString);
    Note(false, nXStart, nYStart, RECT{}, 0, lpString, count, *dc);
    DrawLine(*dc, FontOf(dc->font), std::string_view(lpString != nullptr ? lpString : "", size_t(count)), nXStart,
             nYStart, dc->clip);
    return TRUE;
}

INT DrawText(HDC hDC, LPCSTR lpString, INT nCount, RECT* lpRect, UINT uFormat) {
    Dc* dc = DcOf(hDC);
    if (dc == nullptr || lpRect == nullptr) return 0;
    // Nothing to draw is a height of 0, as on Windows; a NULL string with -1
    // is drawn as an empty one.
    if (nCount == 0 || (lpString == nullptr && nCount > 0)) return 0;
    // -1 means up to the NUL; a count past the NUL stops there too.
    int count = lpString == nullptr ? 0
                : nCount < 0      ? int(std::strlen(lpString))
                                  : int(strnlen(lpString, size_t(nCount)));
    Note(true, 0, 0, *lpRect, uFormat, lpString, count, *dc);
    const Font& font = FontOf(dc->font);
    const RECT& r = *lpRect;
    Rect clip = dc->clip;
    if (!(uFormat & DT_NOCLIP)) clip = clip & Rect::FromEdges(r.left, r.top, r.right, r.bottom);

    // Lines break at newlines unless the text is one line; CP932 trail bytes
    // are never a newline, so the bytes can be split as they are.
    std::string_view rest(lpString == nullptr ? "" : lpString, size_t(count));
    int lines = 0;
    int y = r.top;
    if (uFormat & DT_SINGLELINE) {
        if (uFormat & DT_BOTTOM) y = r.bottom - font.metrics.cell;
        else if (uFormat & DT_VCENTER) y = (r.top + r.bottom - font.metrics.cell) / 2;
    }
    while (true) {
        size_t end = (uFormat & DT_SINGLELINE) ? std::string_view::npos : rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        int width = line.empty() ? 0 : Drv().textWidth(font.metrics.id, line);
        int x = r.left;
        if (uFormat & DT_RIGHT) x = r.right - width;
        else if (uFormat & DT_CENTER) x = (r.left + r.right - width) / 2;
        DrawLine(*dc, font, line, x, y + lines * font.metrics.cell, clip);
        lines++;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return INT(lines * font.metrics.cell);
}

DWORD GetTextExtent(HDC hdc, LPCSTR lpString, INT cbString) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return 0;
    int count = CountShown(lpString, cbString);
    const Font& font = FontOf(dc->font);
    const int width = count == 0 ? 0 : Drv().textWidth(font.metrics.id, std::string_view(lpString, size_t(count)));
    return MAKELONG(WORD(std::clamp(width, 0, 0xFFFF)), WORD(font.metrics.cell));
}
