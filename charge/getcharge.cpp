// GetCharge: every total, recomputed from the whole charge record file.
#include <cstdio>
#include <cstring>

#include "charge.h"
#include "reader.h"

char szZovLogPath[256];

// Today's keys, then the record file, opened only as a regular file and
// without waiting: a directory, a pipe or a device of that name is a file
// that cannot be opened, so a pipe put in its place at any moment cannot
// hold the start.
static FILE* OpenRecords(char* szTMonth, char* szLMonth) {
    fReadCut = FALSE;
    GetDateStr(szDate);
    GetMonthStr(szTMonth, 0);
    GetMonthStr(szLMonth, 1);
    lstrcpy(szToday, szDate[29]);  // this month's key, "/", two-digit tm_mday
    return OpenRegularFile(szZovLogPath, "rb");
}

static void ZeroTotals(void) {
    lMaxCharge = lGoukei = lAverage = lTMCharge = lLMCharge = lTCharge = 0;
    for (int i = 0; i < 30; i++) lDayCharge[i] = 0;
}

// Every total from the open file, which is closed.
static void ReadTotals(FILE* fp, const char* szTMonth, const char* szLMonth) {
    ZeroTotals();
    ReadCharges(fp, szTMonth, szLMonth);
    fclose(fp);

    DWORD dwSum = 0;
    for (int i = 0; i < 30; i++) dwSum += DWORD(lDayCharge[i]);
    lGoukei = LONG(dwSum);
    lAverage = lGoukei / 30;
}

BOOL GetCharge(void) {
    char szTMonth[10], szLMonth[10];
    FILE* fp = OpenRecords(szTMonth, szLMonth);
    if (!fp) {
        ZeroTotals();
        return FALSE;
    }
    ReadTotals(fp, szTMonth, szLMonth);
    return TRUE;
}

// Every figure the window shows, in one row.
#define FIGURES 36
static void GetFigures(LONG* alFigures) {
    memcpy(alFigures, lDayCharge, sizeof(lDayCharge));
    alFigures[30] = lTCharge;
    alFigures[31] = lTMCharge;
    alFigures[32] = lLMCharge;
    alFigures[33] = lGoukei;
    alFigures[34] = lMaxCharge;
    alFigures[35] = lAverage;
}

// The figures stay as they were when the file cannot be opened.
BOOL GetChargeAgain(void) {
    LONG alBefore[FIGURES], alAfter[FIGURES];
    char szTMonth[10], szLMonth[10];
    FILE* fp = OpenRecords(szTMonth, szLMonth);
    if (!fp) return FALSE;
    GetFigures(alBefore);
    ReadTotals(fp, szTMonth, szLMonth);
    GetFigures(alAfter);
    return memcmp(alBefore, alAfter, sizeof(alBefore)) != 0;
}
