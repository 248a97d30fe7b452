// Fonts and text: CreateFont with the Windows meaning of its arguments,
// TextOut and DrawText on image surfaces, and the record of text calls.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"
#include "internal.h"
#include "pxtest_window.h"

namespace px::gdi {
namespace {

constexpr int kSystemCell = 16;  // the Japanese system font's cell height

QFont::Weight QtWeight(INT weight) {
    if (weight <= 0) return QFont::Normal;  // FW_DONTCARE
    return QFont::Weight(std::clamp<int>(weight, 1, 1000));
}

// A font at the size Windows would give it: a positive height is the cell
// height (ascent + descent), a negative one the character height, 0 the default.
Font Realise(const QString& family, INT height, INT weight, bool italic, bool underline, bool strikeOut) {
    Font f;
    f.height = height;
    QFont& q = f.qfont;
    if (!family.isEmpty()) q.setFamilies({family});
    // Crisp one-colour glyphs, as a 16-bit Windows screen shows them.
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setWeight(QtWeight(weight));
    q.setItalic(italic);
    q.setUnderline(underline);
    q.setStrikeOut(strikeOut);
    int wanted = height == 0 ? kSystemCell : std::abs(int(height));
    int size = wanted;
    q.setPixelSize(size);
    if (height >= 0) {
        while (size > 1 && QFontMetrics(q).ascent() + QFontMetrics(q).descent() > wanted) q.setPixelSize(--size);
    }
    QFontMetrics m(q);
    f.ascent = m.ascent();
    f.cell = height >= 0 ? wanted : m.ascent() + m.descent();
    return f;
}

}  // namespace

Font MakeSystemFont() {
    Font f = Realise(MatchFamily("MS Gothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, FW_BOLD, false), 0,
                     FW_BOLD, false, false, false);
    f.height = 0;
    return f;
}

}  // namespace px::gdi

using namespace px::gdi;

HFONT CreateFont(INT nHeight, INT, INT, INT, INT fnWeight, BYTE fdwItalic, BYTE fdwUnderline, BYTE fdwStrikeOut,
                 BYTE fdwCharSet, BYTE, BYTE, BYTE, BYTE fdwPitchAndFamily, LPCSTR lpszFace) {
    // Width, escapement, orientation, precision and quality are left to the
    // face: the program draws upright text of the face's own width.
    QString family = MatchFamily(lpszFace, fdwCharSet, fdwPitchAndFamily, fnWeight, fdwItalic != 0);
    return AddFont(Realise(family, nHeight, fnWeight, fdwItalic != 0, fdwUnderline != 0, fdwStrikeOut != 0));
}

namespace {

// One line of text with its cell top at y, clipped to `clip`.
void DrawLine(Dc& dc, const Font& font, const QString& text, int x, int y, const QRect& clip) {
    if (clip.isEmpty() || text.isEmpty()) return;
    QFontMetrics m(font.qfont);
    QPainter p(dc.image);
    p.setClipRect(clip & dc.image->rect());
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (dc.bkMode == OPAQUE)
        p.fillRect(QRect(x, y, m.horizontalAdvance(text), font.cell),
                   QColor(GetRValue(dc.bkColor), GetGValue(dc.bkColor), GetBValue(dc.bkColor)));
    p.setFont(font.qfont);
    p.setPen(QColor(GetRValue(dc.textColor), GetGValue(dc.textColor), GetBValue(dc.textColor)));
    p.drawText(QPoint(x, y + font.ascent), text);
}

void Record(bool drawText, INT x, INT y, const RECT& rect, UINT format, LPCSTR text, int count, const Dc& dc) {
    pxtest::TextCalls().push_back({drawText, x, y, rect, format,
                                   text != nullptr ? std::string(text, size_t(count)) : std::string(), dc.textColor,
                                   FontOf(dc.font).height});
}

}  // namespace

BOOL TextOut(HDC hdc, INT nXStart, INT nYStart, LPCSTR lpString, INT cbString) {
    Dc* dc = DcOf(hdc);
    if (dc == nullptr) return FALSE;
    // The text ends at its NUL even when the count runs past it: bytes after
    // the terminator are not the caller's to show (nor ours to read).
    int count = lpString == nullptr ? 0 : int(strnlen(lpString, size_t(std::max<int>(cbString, 0))));
    Record(false, nXStart, nYStart, RECT{}, 0, lpString, count, *dc);
    DrawLine(*dc, FontOf(dc->font), px::FromCp932(std::string_view(lpString != nullptr ? lpString : "", size_t(count))),
             nXStart, nYStart, dc->clip);
    return TRUE;
}

INT DrawText(HDC hDC, LPCSTR lpString, INT nCount, RECT* lpRect, UINT uFormat) {
    Dc* dc = DcOf(hDC);
    if (dc == nullptr || lpRect == nullptr) return 0;
    // -1 means up to the NUL; a count past the NUL stops there too.
    int count = lpString == nullptr ? 0
                : nCount < 0      ? int(std::strlen(lpString))
                                  : int(strnlen(lpString, size_t(nCount)));
    Record(true, 0, 0, *lpRect, uFormat, lpString, count, *dc);
    const Font& font = FontOf(dc->font);
    const RECT& r = *lpRect;
    QRect clip = dc->clip;
    if (!(uFormat & DT_NOCLIP)) clip &= QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));

    // Lines break at newlines unless the text is one line; CP932 trail bytes
    // are never a newline, so the bytes can be split as they are.
    std::string_view rest(lpString == nullptr ? "" : lpString, size_t(count));
    int lines = 0;
    int y = r.top;
    if (uFormat & DT_SINGLELINE) {
        if (uFormat & DT_BOTTOM) y = r.bottom - font.cell;
        else if (uFormat & DT_VCENTER) y = (r.top + r.bottom - font.cell) / 2;
    }
    while (true) {
        size_t end = (uFormat & DT_SINGLELINE) ? std::string_view::npos : rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        QString text = px::FromCp932(line);
        int width = QFontMetrics(font.qfont).horizontalAdvance(text);
        int x = r.left;
        if (uFormat & DT_RIGHT) x = r.right - width;
        else if (uFormat & DT_CENTER) x = (r.left + r.right - width) / 2;
        DrawLine(*dc, font, text, x, y + lines * font.cell, clip);
        lines++;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return INT(lines * font.cell);
}

namespace pxtest {
std::vector<TextCall>& TextCalls() {
    static std::vector<TextCall> calls;
    return calls;
}
}  // namespace pxtest
