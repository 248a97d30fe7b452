// PutLog: the detail report PAXMORA.LOG in the current directory, CP932
// with CR LF line ends.  The labels' colons line up at byte column 15.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "charge.h"

// Writes a line whose "\n"s become CR LF.
static void PutLine(FILE* fp, LPCSTR szLine) {
    for (; *szLine; szLine++) {
        if (*szLine == '\n') fputc('\r', fp);
        fputc(*szLine, fp);
    }
}

static void PutTotal(FILE* fp, LPCSTR szFormat, LONG lValue) {
    char szBuf[256];
    snprintf(szBuf, sizeof szBuf, szFormat, long(lValue));
    PutLine(fp, szBuf);
}

// Only a regular file (or none yet) can be the report.  A pipe, a device or
// a directory of that name is a report that cannot be created; it is opened
// without waiting, so a pipe nobody reads cannot hold the start.
static FILE* CreateReport(void) {
    int fd = open("PAXMORA.LOG", O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return NULL;
    struct stat st;
    FILE* fp = NULL;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) == 0) fp = fdopen(fd, "wb");
    if (!fp) close(fd);
    return fp;
}

void PutLog(void) {
    FILE* fp = CreateReport();
    if (!fp) return;
    PutLine(fp, "[Paxmora 計算結果詳細]\n\n");
    PutTotal(fp, "1日平均        : %8ld 円\n", lAverage);
    PutTotal(fp, "今日の合計     : %8ld 円\n", lTCharge);
    PutTotal(fp, "先月の合計     : %8ld 円\n", lLMCharge);
    PutTotal(fp, "今月の合計     : %8ld 円\n", lTMCharge);
    PutTotal(fp, "過去30日の合計 : %8ld 円\n\n", lGoukei);
    for (int i = 0; i < 30; i++) {
        char szBuf[256];
        snprintf(szBuf, sizeof szBuf, "%2d : %.9s %8ld 円\n", i, szDate[i], long(lDayCharge[i]));
        PutLine(fp, szBuf);
    }
    fclose(fp);
}
