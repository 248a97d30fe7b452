// GetCharge: every total, recomputed from the whole charge record file.
#include <cstdio>
#include <cstring>

#include "charge.h"
#include "reader.h"

char szZovLogPath[256];

// The record file is opened only as a regular file and without waiting:
// a directory, a pipe or a device of that name is a file that cannot be
// opened, so a pipe put in its place at any moment cannot hold the start.
BOOL GetCharge(void) {
    lMaxCharge = lGoukei = lAverage = lTMCharge = lLMCharge = lTCharge = 0;
    fReadCut = FALSE;
    for (int i = 0; i < 30; i++) lDayCharge[i] = 0;

    GetDateStr(szDate);
    char szTMonth[10], szLMonth[10];
    GetMonthStr(szTMonth, 0);
    GetMonthStr(szLMonth, 1);
    lstrcpy(szToday, szDate[29]);  // this month's key, "/", two-digit tm_mday

    FILE* fp = OpenRegularFile(szZovLogPath, "rb");
    if (!fp) return FALSE;
    ReadCharges(fp, szTMonth, szLMonth);
    fclose(fp);

    DWORD dwSum = 0;
    for (int i = 0; i < 30; i++) dwSum += DWORD(lDayCharge[i]);
    lGoukei = LONG(dwSum);
    lAverage = lGoukei / 30;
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

static void PutFigures(const LONG* alFigures) {
    memcpy(lDayCharge, alFigures, sizeof(lDayCharge));
    lTCharge = alFigures[30];
    lTMCharge = alFigures[31];
    lLMCharge = alFigures[32];
    lGoukei = alFigures[33];
    lMaxCharge = alFigures[34];
    lAverage = alFigures[35];
}

BOOL GetChargeAgain(void) {
    LONG alBefore[FIGURES], alAfter[FIGURES];

    GetFigures(alBefore);
    if (!GetCharge()) {
        PutFigures(alBefore);
        return FALSE;
    }
    GetFigures(alAfter);
    return memcmp(alBefore, alAfter, sizeof(alBefore)) != 0;
}
