// GetCharge: every total, recomputed from the whole charge record file.
#include <sys/stat.h>

#include <cstdio>

#include "charge.h"
#include "reader.h"

char szZovLogPath[256];

// Only a regular file is a record file.  fopen() opens a directory for
// reading on Linux, blocks on a pipe until a writer comes, and a device may
// never end; the path is looked at before the open for that reason.
static FILE* OpenRecordFile(void) {
    struct stat st;
    if (stat(szZovLogPath, &st) != 0 || !S_ISREG(st.st_mode)) return NULL;
    FILE* fp = fopen(szZovLogPath, "rb");
    if (fp && (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode))) {
        fclose(fp);
        fp = NULL;
    }
    return fp;
}

void GetCharge(HWND hWnd) {
    lMaxCharge = lGoukei = lAverage = lTMCharge = lLMCharge = lTCharge = 0;
    for (int i = 0; i < 30; i++) lDayCharge[i] = 0;

    GetDateStr(szDate);
    char szTMonth[10], szLMonth[10];
    GetMonthStr(szTMonth, 0);
    GetMonthStr(szLMonth, 1);
    lstrcpy(szToday, szDate[29]);  // this month's key, "/", two-digit tm_mday

    FILE* fp = OpenRecordFile();
    if (!fp) {
        MessageBox(hWnd, "料金記録ファイルが開けません", "Paxmora", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ReadCharges(fp, szTMonth, szLMonth);
    fclose(fp);

    DWORD dwSum = 0;
    for (int i = 0; i < 30; i++) dwSum += DWORD(lDayCharge[i]);
    lGoukei = LONG(dwSum);
    lAverage = lGoukei / 30;
}
