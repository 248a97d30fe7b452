// DrawGraph rendered on an offscreen surface: pixels and recorded text calls.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "charge/charge.h"
#include "display/display.h"
#include "pxtest.h"
#include "settings/settings.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(192, 192, 192);
constexpr COLORREF kBars = RGB(0, 128, 0);

using pxtest::ColorAt;

int Distance(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// The pixel of a box that stands out most from the light grey background.
COLORREF Strongest(const QImage& img, int x0, int x1, int y0, int y1) {
    COLORREF best = kBackground;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (Distance(ColorAt(img, x, y), kBackground) > Distance(best, kBackground)) best = ColorAt(img, x, y);
    return best;
}

class DrawGraphTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    static void Reset() {
        lMaxCharge = lAverage = lTCharge = lLMCharge = lTMCharge = lGoukei = 0;
        for (LONG& l : lDayCharge) l = 0;
        // The window ending 31 January 1996: index 0 is 96/01/02.
        for (int i = 0; i < 30; i++) snprintf(szDate[i], sizeof(szDate[i]), "96/01/%02d", i + 2);
        gclr = kBars;
        aclr = RGB(255, 0, 0);
        dclr = RGB(0, 0, 255);
        lclr = RGB(255, 0, 255);
        mclr = RGB(0, 128, 128);
    }

    // One paint on a fresh 259 x 236 surface erased light grey, as the window is.
    QImage Paint() {
        HDC hdc = pxtest::CreateSurfaceDC(259, 236, kBackground);
        pxtest::TextCalls().clear();
        DrawGraph(hdc);
        QImage img = pxtest::SurfaceImage(hdc);
        pxtest::DeleteSurfaceDC(hdc);
        return img;
    }

    static std::vector<pxtest::TextCall> CallsAt(bool drawText, int y) {
        std::vector<pxtest::TextCall> out;
        for (const auto& c : pxtest::TextCalls())
            if (c.drawText == drawText && (drawText ? c.rect.top : c.y) == y) out.push_back(c);
        return out;
    }
};

// Bar tops come from the scale in extended precision; -1 means no bar.
TEST_F(DrawGraphTest, BarExtents) {
    struct Case {
        LONG max;
        int day;
        LONG value;
        int top;
    };
    const Case cases[] = {
        {1000, 29, 1000, 15}, {1000, 0, 250, 90}, {999, 7, 333, 81}, {777, 12, 777, 14},
        {120, 3, 120, 14},    {999, 20, 999, 15},
        {1000, 5, 0, -1},  // a zero day
        {0, 9, 500, -1},   // no scale: nothing drawn, nothing divided by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "max " << c.max << " day " << c.day << " = " << c.value);
        Reset();
        lMaxCharge = c.max;
        lDayCharge[c.day] = c.value;
        QImage img = Paint();
        int left = 35 + 7 * c.day;
        for (int x = left - 1; x <= left + 5; x++) {
            for (int y = 1; y < 115; y++) {
                bool inBar = c.top >= 0 && x >= left && x <= left + 4 && y >= c.top;
                ASSERT_EQ(ColorAt(img, x, y) == kBars, inBar) << "x " << x << " y " << y;
            }
            EXPECT_EQ(ColorAt(img, x, 115), kGrey) << "zero line at x " << x;
        }
    }
}

// A day below zero shows as a short stub under the zero line, above the labels.
TEST_F(DrawGraphTest, NegativeDayStub) {
    for (LONG max : {0, 500}) {
        SCOPED_TRACE(max);
        Reset();
        lMaxCharge = max;
        lDayCharge[29] = -300;
        QImage img = Paint();
        for (int x = 237; x <= 244; x++)
            for (int y = 0; y < 130; y++) {
                bool inStub = x >= 238 && x <= 242 && y >= 116 && y <= 118;
                ASSERT_EQ(ColorAt(img, x, y) == kBars, inStub) << "x " << x << " y " << y;
            }
    }
}

// Lines given as their drawn pixels, then the end point LineTo leaves out.
TEST_F(DrawGraphTest, AxisScaleLinesAndPanels) {
    struct Run {
        int x0, y0, x1, y1;  // inclusive
        COLORREF color;
        int ex, ey;          // end point excluded
        COLORREF exColor;
    };
    const Run runs[] = {
        {30, 15, 30, 39, kBlack, 30, 14, kWhite},        // axis, crossed by the grey lines
        {30, 41, 30, 89, kBlack, -1, -1, 0},
        {30, 91, 30, 114, kBlack, 30, 115, kGrey},       // the zero line owns its foot
        {30, 65, 249, 65, kBlack, 250, 65, kWhite},      // half
        {30, 40, 249, 40, kGrey, 250, 40, kWhite},       // three quarters
        {30, 90, 249, 90, kGrey, 250, 90, kWhite},       // quarter
        {30, 115, 249, 115, kGrey, 250, 115, kWhite},    // zero
        {6, 137, 6, 180, kGrey, 6, 181, kBackground},    // upper panel
        {7, 137, 252, 137, kGrey, -1, -1, 0},
        {253, 137, 253, 179, kWhite, 253, 181, kBackground},
        {7, 180, 253, 180, kWhite, 6, 180, kGrey},       // the corner stays grey
        {6, 187, 6, 230, kGrey, 6, 231, kBackground},    // lower panel
        {7, 187, 252, 187, kGrey, -1, -1, 0},
        {253, 187, 253, 229, kWhite, 253, 231, kBackground},
        {7, 230, 253, 230, kWhite, 6, 230, kGrey},
    };
    QImage img = Paint();
    for (const Run& r : runs) {
        SCOPED_TRACE(::testing::Message() << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1);
        for (int x = r.x0; x <= r.x1; x++)
            for (int y = r.y0; y <= r.y1; y++) ASSERT_EQ(ColorAt(img, x, y), r.color) << x << "," << y;
        if (r.ex >= 0) {
            EXPECT_EQ(ColorAt(img, r.ex, r.ey), r.exColor);
        }
    }
    // The white graph area ends at y 129 and runs to the client's right edge.
    EXPECT_EQ(ColorAt(img, 0, 0), kWhite);
    EXPECT_EQ(ColorAt(img, 258, 129), kWhite);
    EXPECT_EQ(ColorAt(img, 100, 130), kBackground);
}

TEST_F(DrawGraphTest, AxisValues) {
    struct Case {
        LONG max;
        const char* text[4];  // top, half, three quarters, quarter
    };
    const Case cases[] = {
        {999, {"999", "499", "748", "249"}},
        {1000, {"1000", "500", "750", "250"}},
        {0, {"0", "0", "0", "0"}},
        {99999, {"99999", "49999", "74998", "24999"}},
        {2147483647, {"21億", "10億", "16億", "5.3億"}},
    };
    const int tops[4] = {12, 62, 37, 87};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        Reset();
        lMaxCharge = c.max;
        Paint();
        const auto& calls = pxtest::TextCalls();
        ASSERT_GE(calls.size(), 4u);
        for (int k = 0; k < 4; k++) {
            const pxtest::TextCall& t = calls[k];  // drawn first, in this order
            EXPECT_TRUE(t.drawText);
            EXPECT_EQ(t.text, c.text[k]);
            EXPECT_EQ(t.rect.left, 1);
            EXPECT_EQ(t.rect.right, 26);
            EXPECT_EQ(t.rect.top, tops[k]);
            EXPECT_EQ(t.rect.bottom, tops[k] + 10);
            EXPECT_EQ(t.format, DT_RIGHT);
            EXPECT_EQ(t.color, kBlack);
            EXPECT_EQ(t.fontHeight, 10);
        }
        ASSERT_GE(calls.size(), 5u);
        EXPECT_FALSE(calls[4].drawText);
        EXPECT_EQ(calls[4].text, "(Yen)");
        EXPECT_EQ(calls[4].x, 3);
        EXPECT_EQ(calls[4].y, 2);
    }
}

// The widest value stays inside x 1..25, clear of the axis.
TEST_F(DrawGraphTest, WideAxisValueIsClipped) {
    lMaxCharge = 2147483647;
    QImage img = Paint();
    int inked = 0;
    for (int y = 12; y < 22; y++) {
        EXPECT_EQ(ColorAt(img, 0, y), kWhite) << y;
        for (int x = 26; x < 30; x++) EXPECT_EQ(ColorAt(img, x, y), kWhite) << x << "," << y;
        for (int x = 1; x < 26; x++) inked += ColorAt(img, x, y) != kWhite;
    }
    EXPECT_GT(inked, 10);
}

// Width of a text in the painter's font of this height.
int TextWidthAt(int height, const std::string& text) {
    HDC hdc = pxtest::CreateSurfaceDC(10, 10);
    HFONT font = CreateFont(height, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                            CLIP_TT_ALWAYS, PROOF_QUALITY, VARIABLE_PITCH | FF_MODERN, "MSMINCHO");
    HGDIOBJ old = SelectObject(hdc, font);
    int width = LOWORD(GetTextExtent(hdc, text.data(), INT(text.size())));
    SelectObject(hdc, old);
    DeleteObject(font);
    pxtest::DeleteSurfaceDC(hdc);
    return width;
}

// A figure's text must fit its box and say the truth: the decimal text where
// that fits, else whole units cut toward zero ("9999万" is 9999 x 10^4 up to
// the next unit).
void ExpectTrueFigure(const std::string& text, LONG value, int height, int box) {
    SCOPED_TRACE(testing::Message() << value << " as \"" << text << "\"");
    const std::string plain = std::to_string(value);
    EXPECT_LE(TextWidthAt(height, text), box);
    if (TextWidthAt(height, plain) <= box) {
        EXPECT_EQ(text, plain);
        return;
    }
    // [-]digits[.digit]万 or 億
    size_t at = text[0] == '-' ? 1 : 0;
    const size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) at++;
    ASSERT_GT(at, digits);
    long long unit = 0;
    const std::string suffix = text.substr(text.size() - 2);
    if (suffix == "万") unit = 10000;
    if (suffix == "億") unit = 100000000;
    ASSERT_NE(unit, 0) << "no unit";
    long long low = std::stoll(text.substr(digits, at - digits)) * unit;
    if (text[at] == '.') {
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(text[at + 1])));
        unit /= 10;
        low += (text[at + 1] - '0') * unit;
        at += 2;
    }
    ASSERT_EQ(at + 2, text.size());
    const long long magnitude = std::llabs(static_cast<long long>(value));
    EXPECT_EQ(text[0] == '-', value < 0);
    EXPECT_LE(low, magnitude);
    EXPECT_LT(magnitude, low + unit);
}

TEST_F(DrawGraphTest, FiguresThatDoNotFitStayTrue) {
    for (LONG max : {99999L, 100000L, 999999L, 9999999L, 10000000L, 99999999L, 123456789L, 999999999L,
                     2147483647L}) {
        Reset();
        lMaxCharge = max;
        Paint();
        const auto& calls = pxtest::TextCalls();
        ASSERT_GE(calls.size(), 4u);
        const LONG values[4] = {max, max / 2, max / 2 + max / 4, max / 4};
        for (int k = 0; k < 4; k++) ExpectTrueFigure(calls[k].text, values[k], 10, 25);
    }
    // The summary's widest 32-bit values, negative ones too, in 85 pixels.
    const LONG extremes[][4] = {{INT32_MIN, INT32_MAX, -1, 0}, {-99999999, -999999999, INT32_MIN + 1, -2147483}};
    for (const auto& e : extremes) {
        Reset();
        lAverage = e[0];
        lTCharge = e[1];
        lLMCharge = e[2];
        lTMCharge = e[3];
        Paint();
        int line = 0;
        for (int y : {140, 161, 190, 211}) {
            auto values = CallsAt(true, y);
            ASSERT_EQ(values.size(), 1u);
            ExpectTrueFigure(values[0].text, e[line++], 15, 85);
        }
    }
}

TEST_F(DrawGraphTest, DayLabels) {
    Paint();
    std::vector<std::pair<int, std::string>> got;
    for (const auto& c : CallsAt(false, 119)) {
        EXPECT_EQ(c.fontHeight, 10);
        got.emplace_back(c.x, c.text);
    }
    const std::vector<std::pair<int, std::string>> want = {
        {34, "2"}, {69, "7"}, {101, "12"}, {136, "17"}, {171, "22"}, {206, "27"}, {234, "31"}};
    EXPECT_EQ(got, want);
}

// Each line: label, value and unit in its colour, with the Shift-JIS bytes.
TEST_F(DrawGraphTest, SummaryLines) {
    lAverage = -3;
    lTCharge = 120;
    lLMCharge = 45000;
    lTMCharge = 2147483647;
    struct Line {
        COLORREF color;
        int y, bottom;
        size_t labelBytes;
        const char* value;
    };
    const Line lines[] = {
        {RGB(255, 0, 0), 140, 155, 10, "-3"},
        {RGB(0, 0, 255), 161, 181, 12, "120"},
        {RGB(255, 0, 255), 190, 210, 12, "45000"},
        {RGB(0, 128, 128), 211, 231, 12, "2147483647"},
    };
    QImage img = Paint();
    for (const Line& l : lines) {
        SCOPED_TRACE(l.y);
        auto labels = CallsAt(false, l.y);
        ASSERT_EQ(labels.size(), 2u);  // label, unit
        EXPECT_EQ(labels[0].x, 15);
        EXPECT_EQ(labels[0].text.size(), l.labelBytes);
        EXPECT_EQ(labels[1].x, 230);
        EXPECT_EQ(labels[1].text, "\x89\x7e");  // 円
        auto values = CallsAt(true, l.y);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].text, l.value);
        EXPECT_EQ(values[0].rect.left, 135);
        EXPECT_EQ(values[0].rect.right, 220);
        EXPECT_EQ(values[0].rect.bottom, l.bottom);
        EXPECT_EQ(values[0].format, DT_RIGHT);
        for (const auto& c : {labels[0], values[0], labels[1]}) {
            EXPECT_EQ(c.color, l.color);
            EXPECT_EQ(c.fontHeight, 15);
        }
        // The strongest ink of label, value and unit is nearest this line's colour.
        for (auto [x0, x1] : {std::pair{15, 130}, std::pair{135, 220}, std::pair{230, 258}}) {
            SCOPED_TRACE(x0);
            COLORREF ink = Strongest(img, x0, x1, l.y, l.y + 15);
            const Line* nearest = &lines[0];
            for (const Line& o : lines)
                if (Distance(ink, o.color) < Distance(ink, nearest->color)) nearest = &o;
            EXPECT_EQ(nearest, &l) << std::hex << ink;
        }
    }
    // "１日平均 :" begins with the full-width digit one.
    EXPECT_EQ(CallsAt(false, 140)[0].text.substr(0, 2), "\x82\x50");
}

// Every object made is deselected and deleted; the context gets its own back.
TEST_F(DrawGraphTest, LeavesNoGdiObjects) {
    lMaxCharge = 1000;
    lDayCharge[29] = 1000;
    HDC hdc = pxtest::CreateSurfaceDC(259, 236, kBackground);
    HGDIOBJ pen = GetStockObject(BLACK_PEN), brush = GetStockObject(WHITE_BRUSH),
            font = GetStockObject(SYSTEM_FONT);
    SelectObject(hdc, pen);
    SelectObject(hdc, brush);
    SelectObject(hdc, font);
    int live = pxtest::LiveGdiObjects();
    DrawGraph(hdc);
    EXPECT_EQ(pxtest::LiveGdiObjects(), live);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(hdc, font), font);
    pxtest::DeleteSurfaceDC(hdc);
}

// An empty record file: zero totals, still the axis values, labels and summary,
// and no bar.
TEST_F(DrawGraphTest, EmptyRecordFile) {
    char path[] = "/tmp/pxdisplayXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    lstrcpy(szZovLogPath, path);
    lMaxCharge = 5;  // GetCharge must clear it
    PxSetTime();
    ASSERT_TRUE(GetCharge());
    remove(path);
    ASSERT_EQ(lMaxCharge, 0);

    QImage img = Paint();
    const auto& calls = pxtest::TextCalls();
    ASSERT_EQ(calls.size(), 5u + 7u + 12u);  // axis values and unit, day labels, summary
    for (int k = 0; k < 4; k++) EXPECT_EQ(calls[k].text, "0");
    for (int y : {140, 161, 190, 211}) EXPECT_EQ(CallsAt(true, y).at(0).text, "0");
    for (int x = 35; x < 245; x++)
        for (int y = 0; y < 130; y++) ASSERT_NE(ColorAt(img, x, y), kBars) << x << "," << y;
}

// A busy month, saved as a picture for a person to look at.
TEST_F(DrawGraphTest, SavesPicture) {
    const LONG days[30] = {0,   250, 1000, 480, 0,   120, 777, 0,   333, 999, 640, 0,   80,  150, 0,
                           420, 510, 0,    60,  900, 300, 0,  205, 730, 0,   -150, 415, 610, 0, 860};
    for (int i = 0; i < 30; i++) lDayCharge[i] = days[i];
    lMaxCharge = 1000;
    lAverage = 359;
    lTCharge = 860;
    lLMCharge = 12345;
    lTMCharge = 10780;
    QImage img = Paint();
    EXPECT_EQ(ColorAt(img, 35 + 7 * 2, 15), kBars);
    const char* dir = getenv("TEST_OUTPUT_DIR");
    std::string file = std::string(dir && *dir ? dir : ".") + "/display_graph.png";
    EXPECT_TRUE(img.save(QString::fromStdString(file)));
}

}  // namespace
