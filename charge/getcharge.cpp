// GetCharge: every total, recomputed from the whole charge record file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "charge.h"
#include "reader.h"

char szZovLogPath[256];

// Opens szPath without waiting and keeps it only if what was opened is a
// regular file: fopen() opens a directory on Linux, blocks on a pipe until
// the other end comes, and a device may never end.  Looking at what was
// opened, not at the name first, means a pipe put in its place at any moment
// cannot hold the start.  The record file and the report both go through here.
FILE* OpenRegularFile(LPCSTR szPath, int nFlags, const char* szMode) {
    int fd = open(szPath, nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return NULL;
    struct stat st;
    FILE* fp = NULL;
    // A report is emptied only once it is known to be a regular file.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!(nFlags & O_CREAT) || ftruncate(fd, 0) == 0))
        fp = fdopen(fd, szMode);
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

    FILE* fp = OpenRegularFile(szZovLogPath, O_RDONLY, "rb");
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
