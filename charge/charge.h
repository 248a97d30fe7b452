// charge.h - charge accounting: the captured date and its day keys, the
// charge record reader with every total, and the detail report.
#pragma once

#include <ctime>

#include "win16.h"

// ---- date keys ---------------------------------------------------------------
extern struct tm* Time;      // the local time captured last (PxSetTime)
extern char szDate[30][10];  // day keys "YY/MM/DD": [0] oldest ... [29] today
extern char szToday[10];     // today's day key, always szDate[29]

void PxSetTime(void);
INT GetMaxDay(INT nYear, INT nLastMonth);
LPSTR GetMonthStr(LPSTR szMonthStr, INT nLastMonth);
void GetDateStr(char szDate[30][10]);

// ---- record reader and totals ---------------------------------------------------
extern char szZovLogPath[256];  // the charge record file
extern LONG lTCharge;           // today
extern LONG lTMCharge;          // this month
extern LONG lLMCharge;          // last month
extern LONG lDayCharge[30];     // per day, same index as szDate
extern LONG lGoukei;            // sum of lDayCharge
extern LONG lMaxCharge;         // largest running day sum, never below 0
extern LONG lAverage;           // lGoukei / 30
extern BOOL fReadCut;           // the last reading was cut short by the program's end

// FALSE when the record file cannot be opened: the totals are then 0 and
// the keys rebuilt all the same.
BOOL GetCharge(void);
// The file read again with the date captured last, for the live view: TRUE
// when a figure differs from before.  A file that cannot be opened just now
// (removed, to be made again) leaves every figure as it was.
BOOL GetChargeAgain(void);

// ---- report ----------------------------------------------------------------------
// Nothing is written after a reading the program's end cut short: its
// figures are not the file's.
void PutLog(void);
