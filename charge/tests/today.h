// today.h - tests fix the captured date by pointing Time at their own record.
#pragma once

#include <ctime>

#include "charge.h"

inline void SetToday(int nYear, int nMonth, int nDay) {
    static struct tm tmToday;
    tmToday = {};
    tmToday.tm_year = nYear - 1900;
    tmToday.tm_mon = nMonth - 1;
    tmToday.tm_mday = nDay;
    Time = &tmToday;
}
