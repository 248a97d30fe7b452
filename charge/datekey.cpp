// The captured date and the month and day keys built from it.  Records are
// matched by text, so every key is written exactly as the logger writes
// dates: two-digit year, "/", two-digit month [, "/", two-digit day].
#include <cstdio>
#include <ctime>

#include "charge.h"

struct tm* Time;
char szDate[30][10];
char szToday[10];

void PxSetTime(void) {
    time_t t = time(NULL);
    Time = localtime(&t);
}

INT GetMaxDay(INT nYear, INT nLastMonth) {
    static const INT anDays[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nLastMonth < 0 || nLastMonth > 12) return 0;
    if (nLastMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0)) return 29;
    return anDays[nLastMonth];
}

// Keys live in 10-byte buffers; appending never runs past the end.
static void AppendText(LPSTR szKey, LPCSTR szText) {
    int nLen = lstrlen(szKey);
    snprintf(szKey + nLen, size_t(10 - nLen), "%s", szText);
}

// "0" before a single digit, the number as it is from 10 on.
static void AppendTwoDigits(LPSTR szKey, int nValue) {
    char szNum[10];
    snprintf(szNum, sizeof szNum, nValue >= 0 && nValue < 10 ? "0%d" : "%d", nValue);
    AppendText(szKey, szNum);
}

// The month key of a calendar year and a month number 1-12.
static void MakeMonthKey(LPSTR szKey, int nYear, int nMonth) {
    szKey[0] = '\0';
    AppendTwoDigits(szKey, (nYear % 100 + 100) % 100);
    AppendText(szKey, "/");
    AppendTwoDigits(szKey, nMonth);
}

LPSTR GetMonthStr(LPSTR szMonthStr, INT nLastMonth) {
    int nYear = Time->tm_year + 1900;
    int nMonth = Time->tm_mon + 1;
    if (nLastMonth != 0) {
        nMonth = Time->tm_mon;
        if (nMonth == 0) {
            nYear--;
            nMonth = 12;
        }
    }
    MakeMonthKey(szMonthStr, nYear, nMonth);
    return szMonthStr;
}

// szDate[i] is the key of the date 29 - i days before today: step back one
// day at a time from today, into the previous month when a month runs out.
void GetDateStr(char szDate[30][10]) {
    int nYear = Time->tm_year + 1900;
    int nMonth = Time->tm_mon + 1;
    int nDay = Time->tm_mday;
    for (int i = 29; i >= 0; i--) {
        MakeMonthKey(szDate[i], nYear, nMonth);
        AppendText(szDate[i], "/");
        AppendTwoDigits(szDate[i], nDay);
        if (--nDay < 1) {
            if (--nMonth < 1) {
                nMonth = 12;
                nYear--;
            }
            nDay = GetMaxDay(INT(nYear), INT(nMonth));
        }
    }
}
