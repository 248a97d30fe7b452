// PutLog: the detail report PAXMORA.LOG in the current directory, CP932
// with CR LF line ends.  The labels' colons line up at byte column 15.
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

void PutLog(void) {
    if (fReadCut) return;
    // Only a regular file (or none yet) can be the report: a pipe, a device
    // or a directory of that name, or a link someone else put there, is a
    // report that cannot be created.
    FILE* fp = OpenRegularFile("PAXMORA.LOG", "wb");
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
