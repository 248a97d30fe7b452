// display.h - the painter of the main window's client area.
#pragma once

#include "win16.h"

// Paints the whole 259 x 236 client area: the bar graph of the 30 day sums,
// its axis and labels, and the four-line summary.  Reads only the totals,
// the day keys and the colours; every pen, brush and font it makes is gone
// again when it returns.
void DrawGraph(HDC hdc);

// The day whose place in the graph holds the point (client coordinates):
// its index 0-29 (as szDate), with that place in *lprcDay; -1 elsewhere
// (the axis, the labels, the summary).
INT GetDayAt(INT x, INT y, RECT* lprcDay);
