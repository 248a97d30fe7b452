// today.h - the charge tests set the day on the tests' clock and let the
// program capture it, as WINMAIN and every paint do.
#pragma once

#include "charge.h"
#include "pxtest_clock.h"

inline void SetToday(int nYear, int nMonth, int nDay) {
    pxtest::SetToday(nYear, nMonth, nDay);
    PxSetTime();
}
