// GetCharge: every total, recomputed from the whole charge record file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "charge.h"
#include "reader.h"

char szZovLogPath[256];

// Only a regular file is a record file.  fopen() opens a directory for
// reading on Linux, blocks on a pipe until a writer comes, and a device may
// never end.  The file is opened without waiting and what was opened is
// looked at, so a pipe put in its place at any moment cannot hold the start.
static FILE* OpenRecordFile(void) {
    int fd = open(szZovLogPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat st;
    FILE* fp = NULL;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fp = fdopen(fd, "rb");
    if (!fp) close(fd);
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
