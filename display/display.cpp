// display.cpp - DrawGraph, the graph and summary painter.
#include "display/display.h"

#include <cfloat>
#include <cstdio>

#include "charge/charge.h"
#include "settings/settings.h"

// The bar scale is worked out in the x87's extended precision, as the FPU
// did it: whether the tallest bar tops out at 14 or 15 depends on it.
static_assert(LDBL_MANT_DIG == 64,
              "DrawGraph needs long double to be the x87 80-bit extended format");

#define CLR_WHITE RGB(255, 255, 255)
#define CLR_GREY RGB(128, 128, 128)
#define CLR_BLACK RGB(0, 0, 0)

#define GRAPH_ZERO_Y 115   // the zero line; bars stand on it
#define GRAPH_TOP_Y 0      // top of the white graph area

static HFONT MakeFont(INT nHeight) {
    return CreateFont(nHeight, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                      OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, VARIABLE_PITCH | FF_MODERN,
                      "MSMINCHO");
}

static HBRUSH MakeBrush(COLORREF clr) {
    LOGBRUSH lb;
    lb.lbStyle = BS_SOLID;
    lb.lbColor = clr;
    lb.lbHatch = 0;
    return CreateBrushIndirect(&lb);
}

static void Line(HDC hdc, INT x1, INT y1, INT x2, INT y2) {
    MoveTo(hdc, x1, y1);
    LineTo(hdc, x2, y2);
}

// One sunken panel: grey at the left and top, white at the right and bottom.
static void Panel(HDC hdc, HPEN hpenGrey, HPEN hpenWhite, INT nTop, INT nBottom) {
    SelectObject(hdc, hpenGrey);
    Line(hdc, 6, nTop, 6, nBottom);
    Line(hdc, 7, nTop, 253, nTop);
    SelectObject(hdc, hpenWhite);
    MoveTo(hdc, 253, nTop);
    LineTo(hdc, 253, nBottom - 1);
    LineTo(hdc, 6, nBottom - 1);
}

// How a figure is written: in yen, or cut toward zero to whole units of
// 万 (ten thousand) or 億 (hundred million), with as many decimals.
typedef struct tagAMOUNTFORM {
    DWORD dwUnit;
    INT nDecimals;
    LPCSTR szUnit;
} AMOUNTFORM;

// Most exact first.  A figure too wide for its box would lose its leading
// digits and read as another number; it takes the first form that fits,
// so it never claims more than there is.
static const AMOUNTFORM amountForms[] = {
    {1, 0, ""},
    {10000, 0, "万"},
    {100000000, 1, "億"},
    {100000000, 0, "億"},
};

static INT FormatAmount(LPSTR szBuf, size_t cbBuf, LONG lValue, const AMOUNTFORM* pForm) {
    // In unsigned, so that the smallest LONG has a magnitude too.
    DWORD dwMagnitude = lValue < 0 ? 0u - (DWORD)lValue : (DWORD)lValue;
    LPCSTR szSign = lValue < 0 ? "-" : "";
    unsigned long ulWhole = (unsigned long)(dwMagnitude / pForm->dwUnit);
    if (pForm->nDecimals == 0)
        return (INT)snprintf(szBuf, cbBuf, "%s%lu%s", szSign, ulWhole, pForm->szUnit);
    return (INT)snprintf(szBuf, cbBuf, "%s%lu.%lu%s", szSign, ulWhole,
                         (unsigned long)(dwMagnitude % pForm->dwUnit / (pForm->dwUnit / 10)), pForm->szUnit);
}

// A signed 32-bit amount, right-aligned at the top of and clipped to the
// rectangle: its decimal text where that fits, else the first form that does.
static void DrawAmount(HDC hdc, LONG lValue, INT nLeft, INT nTop, INT nRight, INT nBottom) {
    char szBuf[16];
    RECT rc;
    INT nLen = 0;
    INT i;
    for (i = 0; i < (INT)(sizeof(amountForms) / sizeof(amountForms[0])); i++) {
        nLen = FormatAmount(szBuf, sizeof(szBuf), lValue, &amountForms[i]);
        if ((INT)LOWORD(GetTextExtent(hdc, szBuf, nLen)) <= nRight - nLeft) break;
    }
    rc.left = nLeft;
    rc.top = nTop;
    rc.right = nRight;
    rc.bottom = nBottom;
    DrawText(hdc, szBuf, nLen, &rc, DT_RIGHT);
}

// The scale only covers 0 to lMaxCharge, so a day that went below zero
// (negative amounts in the record file) gets a short stub hanging under the
// zero line, above the day labels: visibly not zero, and not a tall bar.
#define NEG_STUB_TOP (GRAPH_ZERO_Y + 1)
#define NEG_STUB_BOTTOM (GRAPH_ZERO_Y + 4)

static void DrawBars(HDC hdc) {
    // Yen per pixel, formed in extended precision and stored as a double.
    double nYenY = (double)((long double)lMaxCharge / 100.0L);
    INT i;

    for (i = 0; i < 30; i++) {
        INT nLeft = (INT)(35 + 7 * i);
        INT nRight = (INT)(40 + 7 * i);
        long double ldTop;

        if (lDayCharge[i] == 0) continue;
        if (lDayCharge[i] < 0) {
            Rectangle(hdc, nLeft, NEG_STUB_TOP, nRight, NEG_STUB_BOTTOM);
            continue;
        }
        if (lMaxCharge <= 0) continue;  // no scale to draw it on
        ldTop = 115.0L - (long double)lDayCharge[i] / (long double)nYenY;
        if (ldTop < GRAPH_TOP_Y) ldTop = GRAPH_TOP_Y;  // never above the graph area
        Rectangle(hdc, nLeft, (INT)ldTop, nRight, GRAPH_ZERO_Y);
    }
}

// A day's place is its bar's column with a pixel either side, so that the
// places meet, from the top of the tallest bar down to a negative day's stub.
#define DAY_PLACE_TOP 14
#define DAY_PLACE_LEFT 34

INT GetDayAt(INT x, INT y, RECT* lprcDay) {
    INT i;

    if (y < DAY_PLACE_TOP || y >= NEG_STUB_BOTTOM || x < DAY_PLACE_LEFT) return -1;
    i = (INT)((x - DAY_PLACE_LEFT) / 7);
    if (i > 29) return -1;
    lprcDay->left = (INT)(DAY_PLACE_LEFT + 7 * i);
    lprcDay->top = DAY_PLACE_TOP;
    lprcDay->right = (INT)(lprcDay->left + 7);
    lprcDay->bottom = NEG_STUB_BOTTOM;
    return i;
}

struct SUMLINE {
    const COLORREF* pclr;
    LPCSTR szLabel;
    INT nY;       // label and unit
    INT nBottom;  // bottom of the value rectangle
    const LONG* plValue;
};

void DrawGraph(HDC hdc) {
    static const SUMLINE sumLines[4] = {
        {&aclr, "１日平均 :", 140, 155, &lAverage},
        {&dclr, "今日の合計 :", 161, 181, &lTCharge},
        {&lclr, "先月の合計 :", 190, 210, &lLMCharge},
        {&mclr, "今月の合計 :", 211, 231, &lTMCharge},
    };
    HPEN hpenWhite = CreatePen(PS_SOLID, 1, CLR_WHITE);
    HPEN hpenGrey = CreatePen(PS_SOLID, 1, CLR_GREY);
    HPEN hpenBlack = CreatePen(PS_SOLID, 1, CLR_BLACK);
    HPEN hpenGraph = CreatePen(PS_SOLID, 1, gclr);
    HBRUSH hbrWhite = MakeBrush(CLR_WHITE);
    HBRUSH hbrGraph = MakeBrush(gclr);
    HFONT hfontLabel = MakeFont(10);
    HFONT hfontSum = MakeFont(15);
    HGDIOBJ hpenOld, hbrOld, hfontOld;
    INT i;

    // Graph area, then the two summary panels.
    hbrOld = SelectObject(hdc, hbrWhite);
    hpenOld = SelectObject(hdc, hpenWhite);
    Rectangle(hdc, 0, 0, 263, 130);
    Panel(hdc, hpenGrey, hpenWhite, 137, 181);
    Panel(hdc, hpenGrey, hpenWhite, 187, 231);

    // Axis and scale lines.
    SelectObject(hdc, hpenBlack);
    Line(hdc, 30, 15, 30, 115);
    Line(hdc, 30, 65, 250, 65);
    SelectObject(hdc, hpenGrey);
    Line(hdc, 30, 40, 250, 40);
    Line(hdc, 30, 90, 250, 90);
    Line(hdc, 30, 115, 250, 115);

    // Axis values; the three-quarter mark is two truncated parts added.
    hfontOld = SelectObject(hdc, hfontLabel);
    DrawAmount(hdc, lMaxCharge, 1, 12, 26, 22);
    DrawAmount(hdc, lMaxCharge / 2, 1, 62, 26, 72);
    DrawAmount(hdc, lMaxCharge / 2 + lMaxCharge / 4, 1, 37, 26, 47);
    DrawAmount(hdc, lMaxCharge / 4, 1, 87, 26, 97);
    TextOut(hdc, 3, 2, "(Yen)", 5);

    // Day of month under every fifth day and under today.
    for (i = 0; i < 30; i++) {
        INT nX = (INT)(31 + 7 * i);
        if (i % 5 != 0 && i != 29) continue;
        if (szDate[i][6] == '0')
            TextOut(hdc, (INT)(nX + 3), 119, &szDate[i][7], 1);
        else
            TextOut(hdc, nX, 119, &szDate[i][6], 2);
    }

    SelectObject(hdc, hpenGraph);
    SelectObject(hdc, hbrGraph);
    DrawBars(hdc);

    // Summary, each line in its own colour.
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, hfontSum);
    for (i = 0; i < 4; i++) {
        const SUMLINE* pLine = &sumLines[i];
        SetTextColor(hdc, *pLine->pclr);
        TextOut(hdc, 15, pLine->nY, pLine->szLabel, (INT)lstrlen(pLine->szLabel));
        DrawAmount(hdc, *pLine->plValue, 135, pLine->nY, 220, pLine->nBottom);
        TextOut(hdc, 230, pLine->nY, "円", 2);
    }

    SelectObject(hdc, hpenOld);
    SelectObject(hdc, hbrOld);
    SelectObject(hdc, hfontOld);
    DeleteObject(hpenWhite);
    DeleteObject(hpenGrey);
    DeleteObject(hpenBlack);
    DeleteObject(hpenGraph);
    DeleteObject(hbrWhite);
    DeleteObject(hbrGraph);
    DeleteObject(hfontLabel);
    DeleteObject(hfontSum);
}
