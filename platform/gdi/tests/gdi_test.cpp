// GDI on surface contexts: the pixel rules of lines, rectangles and text,
// stock objects, selection, object counting and the mincho face.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "gdi/gdi.h"
#include "qt/qt.h"
#include "pxtest.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

using pxtest::ColorAt;

// Every pixel of a 24 x 24 surface must be `inside(x, y) ? color : kGrey`.
void ExpectPixels(const QImage& img, COLORREF color, const std::function<bool(int, int)>& inside) {
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            ASSERT_EQ(ColorAt(img, x, y), inside(x, y) ? color : kGrey) << "x " << x << " y " << y;
}

// The box of pixels that differ from `background`, or an empty rect.
QRect Inked(const QImage& img, COLORREF background) {
    QRect box;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            if (ColorAt(img, x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

HFONT Mincho(INT height) {
    return CreateFont(height, 0, 0, 0, 600, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY,
                      VARIABLE_PITCH | FF_MODERN, "MSMINCHO");
}

}  // namespace

TEST(Gdi, LinesAndRectanglesFollowTheWindowsPixelRules) {
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        COLORREF color;
        std::function<bool(int, int)> inside;
    };
    const Case cases[] = {
        {"horizontal line leaves out its end", [](HDC dc) { MoveTo(dc, 3, 4); LineTo(dc, 10, 4); }, RGB(0, 0, 0),
         [](int x, int y) { return y == 4 && x >= 3 && x <= 9; }},
        {"vertical line upwards", [](HDC dc) { MoveTo(dc, 5, 20); LineTo(dc, 5, 2); }, RGB(0, 0, 0),
         [](int x, int y) { return x == 5 && y >= 3 && y <= 20; }},
        {"diagonal", [](HDC dc) { MoveTo(dc, 1, 1); LineTo(dc, 6, 6); }, RGB(0, 0, 0),
         [](int x, int y) { return x == y && x >= 1 && x <= 5; }},
        {"LineTo continues from the last end",
         [](HDC dc) { MoveTo(dc, 2, 2); LineTo(dc, 8, 2); LineTo(dc, 8, 5); }, RGB(0, 0, 0),
         [](int x, int y) { return (y == 2 && x >= 2 && x <= 8) || (x == 8 && y >= 2 && y <= 4); }},
        {"line clipped to the surface", [](HDC dc) { MoveTo(dc, -50, 7); LineTo(dc, 90, 7); }, RGB(0, 0, 0),
         [](int, int y) { return y == 7; }},
        {"white pen", [](HDC dc) { SelectObject(dc, GetStockObject(WHITE_PEN)); MoveTo(dc, 0, 0); LineTo(dc, 0, 3); },
         RGB(255, 255, 255), [](int x, int y) { return x == 0 && y <= 2; }},
        {"null pen draws nothing", [](HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); LineTo(dc, 20, 20); },
         kGrey, [](int, int) { return false; }},
        {"rectangle covers left..right-1, top..bottom-1",
         [](HDC dc) { SelectObject(dc, GetStockObject(BLACK_BRUSH)); Rectangle(dc, 2, 3, 9, 7); }, RGB(0, 0, 0),
         [](int x, int y) { return x >= 2 && x <= 8 && y >= 3 && y <= 6; }},
        {"rectangle given right to left", [](HDC dc) { SelectObject(dc, GetStockObject(BLACK_BRUSH)); Rectangle(dc, 9, 7, 2, 3); },
         RGB(0, 0, 0), [](int x, int y) { return x >= 2 && x <= 8 && y >= 3 && y <= 6; }},
        {"rectangle with a null pen is one smaller",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(GRAY_BRUSH));
             Rectangle(dc, 2, 3, 9, 7);
         },
         RGB(128, 128, 128), [](int x, int y) { return x >= 2 && x <= 7 && y >= 3 && y <= 5; }},
        {"rectangle clipped to the surface",
         [](HDC dc) { SelectObject(dc, GetStockObject(WHITE_BRUSH)); Rectangle(dc, -4, -4, 100, 100); },
         RGB(255, 255, 255), [](int, int) { return true; }},
        {"a 1 x 1 rectangle draws nothing",
         [](HDC dc) { SelectObject(dc, GetStockObject(BLACK_BRUSH)); Rectangle(dc, 5, 5, 6, 6); }, kGrey,
         [](int, int) { return false; }},
        {"a rectangle one pixel wide is its outline",
         [](HDC dc) { SelectObject(dc, GetStockObject(BLACK_BRUSH)); Rectangle(dc, 5, 5, 6, 8); }, RGB(0, 0, 0),
         [](int x, int y) { return x == 5 && y >= 5 && y <= 7; }},
        {"null brush leaves the inside", [](HDC dc) { SelectObject(dc, GetStockObject(NULL_BRUSH)); Rectangle(dc, 0, 0, 4, 4); },
         RGB(0, 0, 0), [](int x, int y) { return x <= 3 && y <= 3 && (x == 0 || y == 0 || x == 3 || y == 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HDC dc = pxtest::CreateSurfaceDC(24, 24, kGrey);
        c.draw(dc);
        ExpectPixels(pxtest::SurfaceImage(dc), c.color, c.inside);
        pxtest::DeleteSurfaceDC(dc);
    }
}

// Each pixel of a line is the one nearest to it along the minor axis.  Where
// the line passes exactly between two, Windows takes the one a step further
// only in octants 3, 5, 6 and 8 (clockwise from +x, y downwards).
TEST(Gdi, ALineBetweenTwoPixelsStepsAsWindowsDoesInEachOctant) {
    struct Case {
        int octant, dx, dy;
    } cases[] = {
        {1, 8, 4}, {2, 4, 8}, {3, -4, 8}, {4, -8, 4}, {5, -8, -4}, {6, -4, -8}, {7, 4, -8}, {8, 8, -4},
        {1, 9, 3}, {6, -3, -9},  // slope 1/3: no ties, the same in every octant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "octant " << c.octant << " to " << c.dx << "," << c.dy);
        const bool xMajor = std::abs(c.dx) > std::abs(c.dy);
        const int major = std::max(std::abs(c.dx), std::abs(c.dy)), minor = std::min(std::abs(c.dx), std::abs(c.dy));
        const bool further = c.octant == 3 || c.octant == 5 || c.octant == 6 || c.octant == 8;
        std::set<std::pair<int, int>> want;
        for (int i = 0; i < major; i++) {
            // i * minor / major rounded to the nearest; a tie rounds up only `further`.
            int m = (2 * i * minor + major - (further ? 0 : 1)) / (2 * major);
            int along = i * (xMajor ? (c.dx < 0 ? -1 : 1) : (c.dy < 0 ? -1 : 1));
            int across = m * (xMajor ? (c.dy < 0 ? -1 : 1) : (c.dx < 0 ? -1 : 1));
            want.insert(xMajor ? std::make_pair(12 + along, 12 + across) : std::make_pair(12 + across, 12 + along));
        }
        HDC dc = pxtest::CreateSurfaceDC(24, 24, kGrey);
        MoveTo(dc, 12, 12);
        LineTo(dc, 12 + c.dx, 12 + c.dy);
        ExpectPixels(pxtest::SurfaceImage(dc), RGB(0, 0, 0), [&](int x, int y) { return want.count({x, y}) > 0; });
        pxtest::DeleteSurfaceDC(dc);
    }
}

TEST(Gdi, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HDC dc = pxtest::CreateSurfaceDC(24, 24, kGrey);
    LOGBRUSH lb{BS_SOLID, RGB(0, 128, 0), 0};
    HBRUSH brush = CreateBrushIndirect(&lb);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 1, 1, 6, 5);
    QImage img = pxtest::SurfaceImage(dc);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 8; x++) {
            bool edge = (x == 1 || x == 5) ? y >= 1 && y <= 4 : (y == 1 || y == 4) && x >= 1 && x <= 5;
            bool fill = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ(ColorAt(img, x, y), edge ? RGB(255, 0, 0) : fill ? RGB(0, 128, 0) : kGrey) << x << "," << y;
        }
    // Selecting back returns what was selected, and frees the objects for deletion.
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    EXPECT_EQ(SelectObject(dc, oldPen), pen);
    EXPECT_EQ(SelectObject(dc, oldBrush), brush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen));  // already gone
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    pxtest::DeleteSurfaceDC(dc);
}

TEST(Gdi, StockBrushesHaveTheirColours) {
    struct Case {
        INT stock;
        COLORREF color;
    } cases[] = {{WHITE_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, RGB(192, 192, 192)}, {GRAY_BRUSH, RGB(128, 128, 128)},
                 {DKGRAY_BRUSH, RGB(64, 64, 64)},   {BLACK_BRUSH, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        HDC dc = pxtest::CreateSurfaceDC(8, 8, RGB(1, 2, 3));
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(c.stock));
        Rectangle(dc, 0, 0, 9, 9);
        EXPECT_EQ(ColorAt(pxtest::SurfaceImage(dc), 4, 4), c.color) << c.stock;
        pxtest::DeleteSurfaceDC(dc);
    }
    EXPECT_NE(GetStockObject(SYSTEM_FONT), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));  // ignored, still usable
    EXPECT_NE(GetStockObject(WHITE_PEN), nullptr);
}

// All handles share one table; one of another kind is refused, never read
// as the kind asked for.
TEST(Gdi, HandlesOfAnotherKindAreRefused) {
    HDC dc = pxtest::CreateSurfaceDC(8, 8, kGrey);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HCURSOR cursor = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(cursor, nullptr);
    auto* dcAsObject = reinterpret_cast<HGDIOBJ>(dc);
    auto* cursorAsObject = reinterpret_cast<HGDIOBJ>(cursor);
    auto* penAsDc = reinterpret_cast<HDC>(pen);

    EXPECT_EQ(SelectObject(dc, dcAsObject), nullptr);
    EXPECT_EQ(SelectObject(dc, cursorAsObject), nullptr);
    EXPECT_FALSE(DeleteObject(dcAsObject));
    EXPECT_FALSE(DeleteObject(cursorAsObject));
    EXPECT_FALSE(LineTo(penAsDc, 4, 4));
    EXPECT_EQ(SetBkMode(penAsDc, TRANSPARENT), 0);
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(pen), 1, MF_CHECKED), -1);
    EXPECT_FALSE(IsIconic(reinterpret_cast<HWND>(dc)));
    EXPECT_EQ(LParamToPtr(LPARAM(reinterpret_cast<uintptr_t>(pen))), nullptr);

    // Both still work as what they are.
    EXPECT_NE(SelectObject(dc, pen), nullptr);
    MoveTo(dc, 0, 0);
    EXPECT_TRUE(LineTo(dc, 4, 0));
    EXPECT_EQ(ColorAt(pxtest::SurfaceImage(dc), 1, 0), RGB(255, 0, 0));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    pxtest::DeleteSurfaceDC(dc);
}

TEST(Gdi, ThousandCyclesLeaveNoObjectBehind) {
    HDC dc = pxtest::CreateSurfaceDC(16, 16);
    const int before = pxtest::LiveGdiObjects();
    for (int i = 0; i < 1000; i++) {
        LOGBRUSH lb{BS_SOLID, RGB(i & 255, 0, 0), 0};
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, i & 255));
        HBRUSH brush = CreateBrushIndirect(&lb);
        HFONT font = Mincho(10);
        HGDIOBJ p = SelectObject(dc, pen), b = SelectObject(dc, brush), f = SelectObject(dc, font);
        Rectangle(dc, 1, 1, 5, 5);
        SelectObject(dc, p);
        SelectObject(dc, b);
        SelectObject(dc, f);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
    }
    EXPECT_EQ(pxtest::LiveGdiObjects(), before);
    HPEN leak = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(pxtest::LiveGdiObjects(), before + 1);
    DeleteObject(leak);
    pxtest::DeleteSurfaceDC(dc);
}

TEST(Text, StartsBlackOnOpaqueWhiteAndFollowsColourAndMode) {
    HDC dc = pxtest::CreateSurfaceDC(60, 24, kGrey);
    HFONT old = static_cast<HFONT>(SelectObject(dc, Mincho(15)));
    TextOut(dc, 2, 3, "Yen", 3);
    QImage img = pxtest::SurfaceImage(dc);
    QRect box = Inked(img, kGrey);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.top(), 3);  // the opaque cell starts at y
    EXPECT_EQ(box.left(), 2);
    EXPECT_EQ(box.height(), 15);
    bool black = false;
    for (int y = box.top(); y <= box.bottom(); y++)
        for (int x = box.left(); x <= box.right(); x++) {
            COLORREF c = ColorAt(img, x, y);
            ASSERT_TRUE(c == RGB(255, 255, 255) || c == RGB(0, 0, 0)) << x << "," << y;
            black |= c == RGB(0, 0, 0);
        }
    EXPECT_TRUE(black);

    pxtest::TextCalls().clear();
    HDC dc2 = pxtest::CreateSurfaceDC(60, 24, kGrey);
    SelectObject(dc2, Mincho(15));
    EXPECT_EQ(SetBkMode(dc2, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextColor(dc2, RGB(255, 0, 0)), RGB(0, 0, 0));
    TextOut(dc2, 2, 3, "Yen!", 3);
    img = pxtest::SurfaceImage(dc2);
    box = Inked(img, kGrey);
    ASSERT_FALSE(box.isEmpty());
    for (int y = box.top(); y <= box.bottom(); y++)
        for (int x = box.left(); x <= box.right(); x++)
            ASSERT_TRUE(ColorAt(img, x, y) == kGrey || ColorAt(img, x, y) == RGB(255, 0, 0));
    ASSERT_EQ(pxtest::TextCalls().size(), 1u);
    EXPECT_EQ(pxtest::TextCalls()[0].text, "Yen");
    EXPECT_EQ(pxtest::TextCalls()[0].color, RGB(255, 0, 0));
    EXPECT_EQ(pxtest::TextCalls()[0].fontHeight, 15);
    EXPECT_FALSE(pxtest::TextCalls()[0].drawText);

    DeleteObject(SelectObject(dc, old));
    DeleteObject(SelectObject(dc2, GetStockObject(SYSTEM_FONT)));
    pxtest::DeleteSurfaceDC(dc);
    pxtest::DeleteSurfaceDC(dc2);
}

// A right-aligned value ends at the rectangle's right edge; one too wide
// loses its leading digits, and nothing shows outside unless DT_NOCLIP.
TEST(Text, DrawTextAlignsRightAndClips) {
    auto draw = [](const char* text, UINT format) {
        HDC dc = pxtest::CreateSurfaceDC(60, 20, kGrey);
        HGDIOBJ old = SelectObject(dc, Mincho(10));
        SetBkMode(dc, TRANSPARENT);
        RECT r{11, 5, 36, 15};
        DrawText(dc, text, -1, &r, format);
        QImage img = pxtest::SurfaceImage(dc);
        DeleteObject(SelectObject(dc, old));
        pxtest::DeleteSurfaceDC(dc);
        return img;
    };
    QImage shortText = draw("750", DT_RIGHT);
    QRect box = Inked(shortText, kGrey);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.right(), 35);
    EXPECT_GE(box.right(), 32);
    EXPECT_GE(box.top(), 5);

    QImage wide = draw("123456789012", DT_RIGHT);
    box = Inked(wide, kGrey);
    EXPECT_GE(box.left(), 11);
    EXPECT_LE(box.right(), 35);
    EXPECT_GE(box.top(), 5);
    EXPECT_LE(box.bottom(), 14);
    // Its right part is the same picture as the last digits alone.
    QImage tail = draw("9012", DT_RIGHT);
    QRect tailBox = Inked(tail, kGrey);
    EXPECT_EQ(wide.copy(tailBox), tail.copy(tailBox));

    QImage unclipped = draw("123456789012", DT_RIGHT | DT_NOCLIP);
    EXPECT_LT(Inked(unclipped, kGrey).left(), 9);
}

// GetTextExtent: the width DrawText aligns by, and the font's cell height.
TEST(Text, ExtentIsTheWidthDrawTextAlignsBy) {
    HDC dc = pxtest::CreateSurfaceDC(10, 10, kGrey);
    HGDIOBJ old = SelectObject(dc, Mincho(10));
    for (const char* text : {"7", "750", "12345", "-2147483648"}) {
        SCOPED_TRACE(text);
        const DWORD extent = GetTextExtent(dc, text, INT(std::strlen(text)));
        EXPECT_EQ(HIWORD(extent), 10);
        // Left-aligned at x and right-aligned to x + width, the text lands
        // on the same pixels.
        auto inked = [&](UINT format, int right) {
            HDC canvas = pxtest::CreateSurfaceDC(200, 20, kGrey);
            HGDIOBJ was = SelectObject(canvas, Mincho(10));
            SetBkMode(canvas, TRANSPARENT);
            RECT r{20, 0, INT(right), 20};
            DrawText(canvas, text, -1, &r, format | DT_NOCLIP);
            QRect box = Inked(pxtest::SurfaceImage(canvas), kGrey);
            DeleteObject(SelectObject(canvas, was));
            pxtest::DeleteSurfaceDC(canvas);
            return box;
        };
        EXPECT_EQ(inked(DT_RIGHT, 20 + LOWORD(extent)), inked(DT_LEFT, 199));
    }
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "", 0)), 0);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "12", 5)), LOWORD(GetTextExtent(dc, "12", 2)));  // stops at the NUL
    EXPECT_EQ(GetTextExtent(nullptr, "1", 1), 0u);
    DeleteObject(SelectObject(dc, old));
    pxtest::DeleteSurfaceDC(dc);
}

// A count of 0, or a NULL string with a count, draws nothing and is a height
// of 0; an empty string (or NULL) up to its NUL is one empty line.
TEST(Text, DrawTextOfNothingIsAHeightOfZero) {
    struct Case {
        const char* text;
        INT count;
        bool oneLine;
    } cases[] = {
        {"1000", 0, false}, {"", 0, false}, {nullptr, 0, false}, {nullptr, 10, false},
        {"", -1, true}, {nullptr, -1, true}, {"", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "NULL") << " " << c.count);
        HDC dc = pxtest::CreateSurfaceDC(40, 20, kGrey);
        HGDIOBJ old = SelectObject(dc, Mincho(10));
        RECT r{0, 0, 40, 20};
        INT height = DrawText(dc, c.text, c.count, &r, DT_LEFT);
        RECT r1{0, 0, 40, 20};
        INT line = DrawText(dc, "1", 1, &r1, DT_LEFT);
        EXPECT_GT(line, 0);
        EXPECT_EQ(height, c.oneLine ? line : 0);
        DeleteObject(SelectObject(dc, old));
        pxtest::DeleteSurfaceDC(dc);
    }
    // Nothing is drawn either.
    HDC dc = pxtest::CreateSurfaceDC(40, 20, kGrey);
    RECT r{0, 0, 40, 20};
    DrawText(dc, "1000", 0, &r, DT_LEFT);
    EXPECT_TRUE(Inked(pxtest::SurfaceImage(dc), kGrey).isEmpty());
    pxtest::DeleteSurfaceDC(dc);
}

// A count past the text's NUL (or -1 for DrawText) draws the text up to the
// NUL, the same picture as the exact count, and reads nothing beyond it.
TEST(Text, CountsPastTheEndStopAtTheNul) {
    auto draw = [](bool drawText, const char* text, INT count) {
        HDC dc = pxtest::CreateSurfaceDC(80, 20, kGrey);
        HGDIOBJ old = SelectObject(dc, Mincho(10));
        pxtest::TextCalls().clear();
        RECT r{0, 0, 80, 20};
        if (drawText)
            DrawText(dc, text, count, &r, DT_LEFT);
        else
            TextOut(dc, 0, 0, text, count);
        std::string recorded = pxtest::TextCalls().empty() ? "?" : pxtest::TextCalls()[0].text;
        QImage img = pxtest::SurfaceImage(dc);
        DeleteObject(SelectObject(dc, old));
        pxtest::DeleteSurfaceDC(dc);
        return std::make_pair(recorded, img);
    };
    static const char kYen[] = "1000";  // 5 bytes with its NUL
    for (bool drawText : {false, true}) {
        SCOPED_TRACE(drawText ? "DrawText" : "TextOut");
        const auto exact = draw(drawText, kYen, 4);
        EXPECT_EQ(exact.first, "1000");
        for (INT count : {INT(5), INT(40), INT(-1)}) {
            if (count < 0 && !drawText) continue;  // TextOut has no -1
            const auto past = draw(drawText, kYen, count);
            EXPECT_EQ(past.first, "1000") << count;
            EXPECT_EQ(past.second, exact.second) << count;
        }
    }
}

TEST(Fonts, MinchoFaceIsIpaMinchoAndDrawsKanaInsideItsCell) {
    HFONT font = Mincho(15);
    const px::gdi::Font& f = px::gdi::FontOf(font);
    EXPECT_EQ(QFontInfo(px::QtFont(f.metrics.id)).family(), "IPAMincho");
    EXPECT_EQ(f.metrics.cell, 15);

    HDC dc = pxtest::CreateSurfaceDC(100, 40, kGrey);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 12, "\x8d\xa1\x93\xfa\x82\xcc", 6);  // 今日の in CP932
    QRect box = Inked(pxtest::SurfaceImage(dc), kGrey);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.top(), 12);
    EXPECT_LE(box.bottom(), 12 + 14);
    EXPECT_GE(box.left(), 10);
    EXPECT_GE(box.width(), 30);  // three full-width glyphs
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    pxtest::DeleteSurfaceDC(dc);

    // An unknown face with the Japanese character set still gets kana.
    for (const char* face : {"NoSuchFace", "", "Courier"}) {
        QString family = px::MatchFace(face, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, 400, false, 15).family;
        EXPECT_TRUE(QRawFont::fromFont(QFont(family)).supportsCharacter(QChar(0x3042))) << face << " -> "
                                                                                     << family.toStdString();
    }
}

namespace {
// Black pixels of `text` drawn in `font` on white.
QImage Ink(HFONT font, const char* text, int w = 80, int h = 24) {
    HDC dc = pxtest::CreateSurfaceDC(w, h, RGB(255, 255, 255));
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 2, 2, text, INT(std::strlen(text)));
    QImage img = pxtest::SurfaceImage(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    pxtest::DeleteSurfaceDC(dc);
    return img;
}

// Two-by-two blocks of ink: none where every stroke is one pixel wide.
int Blocks(const QImage& img) {
    auto ink = [&](int x, int y) { return ColorAt(img, x, y) == RGB(0, 0, 0); };
    int n = 0;
    for (int y = 0; y + 1 < img.height(); y++)
        for (int x = 0; x + 1 < img.width(); x++) n += ink(x, y) && ink(x + 1, y) && ink(x, y + 1) && ink(x + 1, y + 1);
    return n;
}
}  // namespace

// The label size: every digit and the minus sign are the face's drawn
// 10-pixel bitmaps in one-pixel strokes, each its own picture inside its
// advance (the fault was outline blobs: 847 reading "8d7").
TEST(Fonts, TenPixelMinchoDrawsDigitsThatStayThemselves) {
    HFONT font = Mincho(10);
    const px::gdi::Font& f = px::gdi::FontOf(font);
    const QFont q = px::QtFont(f.metrics.id);
    EXPECT_EQ(QFontInfo(q).family(), "Konatu Tohaba");
    EXPECT_EQ(q.pixelSize(), 10);
    EXPECT_EQ(f.metrics.cell, 10);

    std::vector<QImage> glyphs;
    for (char c : std::string("0123456789-")) {
        const char one[2] = {c, 0};
        QImage img = Ink(font, one, 12, 14);
        EXPECT_LE(Blocks(img), 1) << c;  // the 4 crosses itself once
        for (size_t i = 0; i < glyphs.size(); i++) EXPECT_NE(img, glyphs[i]) << c << " looks like " << "0123456789-"[i];
        glyphs.push_back(img);

        // Inside its half-width advance of 5 pixels, so 9876 shows whole in 25.
        QRect box = Inked(img, RGB(255, 255, 255));
        EXPECT_LE(box.width(), 5) << c;
        EXPECT_EQ(QFontMetrics(q).horizontalAdvance(QChar(c)), 5) << c;
    }
    DeleteObject(font);
}

// Weight 600 on a face without bold: emboldened as GDI does it (drawn
// twice, one pixel apart, each glyph one pixel wider) at the summary size,
// left regular at the label size.
TEST(Fonts, SemiboldIsEmboldenedByOnePixelAboveTheSmallSizes) {
    auto font = [](INT height, INT weight) {
        return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                          PROOF_QUALITY, VARIABLE_PITCH | FF_MODERN, "MSMINCHO");
    };
    HFONT regular = font(15, 400), bold = font(15, 600);
    EXPECT_EQ(QFontInfo(px::QtFont(px::gdi::FontOf(bold).metrics.id)).family(), "IPAMincho");
    QRect r = Inked(Ink(regular, "12250"), RGB(255, 255, 255)), b = Inked(Ink(bold, "12250"), RGB(255, 255, 255));
    EXPECT_EQ(b.left(), r.left());
    EXPECT_EQ(b.width(), r.width() + 5);  // four wider advances and the last overstrike
    EXPECT_EQ(b.top(), r.top());
    EXPECT_EQ(b.height(), r.height());
    // A single "1" is its regular picture with the same picture one pixel right over it.
    QImage one = Ink(regular, "1", 20, 20), oneBold = Ink(bold, "1", 20, 20);
    for (int y = 0; y < 20; y++)
        for (int x = 1; x < 20; x++)
            ASSERT_EQ(ColorAt(oneBold, x, y) == 0, ColorAt(one, x, y) == 0 || ColorAt(one, x - 1, y) == 0)
                << x << "," << y;
    DeleteObject(regular);
    DeleteObject(bold);

    HFONT smallRegular = font(10, 400), smallBold = font(10, 600);
    EXPECT_EQ(Ink(smallBold, "9876 -4938"), Ink(smallRegular, "9876 -4938"));
    DeleteObject(smallRegular);
    DeleteObject(smallBold);
}

// The system font (dialogs, the About box): regular 16-pixel bitmaps, half
// width 8, so every kanji of the About box keeps one-pixel strokes.
TEST(Fonts, SystemFontIsRegularSixteenPixelBitmaps) {
    const px::gdi::Font& f = px::gdi::FontOf(nullptr);
    const QFont q = px::QtFont(f.metrics.id);
    EXPECT_EQ(QFontInfo(q).family(), "Konatu Tohaba");
    EXPECT_EQ(QFontInfo(q).weight(), QFont::Normal);
    EXPECT_EQ(f.metrics.cell, 16);
    EXPECT_EQ(q.pixelSize(), 16);
    QFontMetrics m(q);
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("W")), 8);
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("i")), 8);
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("連")), 16);
    HFONT sys = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    int blocks = 0;
    // 連 絡 先 参 照 制 作 者 in CP932
    for (const char* k : {"\x98\x41", "\x97\x8d", "\x90\xe6", "\x8e\x51", "\x8f\xc6", "\x90\xa7", "\x8d\xec", "\x8e\xd2"}) {
        QImage img = Ink(sys, k, 22, 22);
        QRect box = Inked(img, RGB(255, 255, 255));
        EXPECT_LE(box.width(), 16) << k;
        EXPECT_LE(box.height(), 16) << k;
        blocks += Blocks(img);
    }
    // A smeared bold has hundreds; drawn bitmaps a few where the 糸 of 絡 is dense.
    EXPECT_LE(blocks, 12);
}
