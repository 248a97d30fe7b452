// Feeds arbitrary record files to the fast reader and to the plain one and
// stops at the first difference in any total.
//
// Input: byte 0 picks the year and month, byte 1 the day, byte 2 the read
// block size; the rest is the file.  When byte 2 has its top bit set, 0xF0 n,
// 0xF1, 0xF2 and 0xF3 in the file stand for day key n, this month's key,
// last month's key and the 23 columns before the amount, so that records
// that count are easy to reach.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charge.h"
#include "reader.h"
#include "refreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const int years[] = {1996, 1997, 1999, 2000, 2024};
    static const DWORD blocks[] = {1, 2, 3, 7, 16, 255, 256, 257, 4096, READ_BLOCK_MAX};
    static struct tm today;
    today = {};
    int year = years[data[0] % 5];
    today.tm_year = year - 1900;
    today.tm_mon = data[0] / 5 % 12;
    today.tm_mday = 1 + data[1] % GetMaxDay(INT(year), INT(today.tm_mon + 1));
    Time = &today;

    char szTMonth[10], szLMonth[10];
    GetDateStr(szDate);
    GetMonthStr(szTMonth, 0);
    GetMonthStr(szLMonth, 1);
    lstrcpy(szToday, szDate[29]);

    std::string file;
    bool expand = data[2] & 0x80;
    for (size_t i = 3; i < size; i++) {
        uint8_t c = data[i];
        if (!expand || c < 0xF0 || c > 0xF3) {
            file += char(c);
        } else if (c == 0xF0) {
            file += szDate[i + 1 < size ? data[++i] % 30 : 29];
        } else {
            file += c == 0xF1 ? szTMonth : c == 0xF2 ? szLMonth : "                       ";
        }
    }

    dwReadBlock = blocks[(data[2] & 0x7F) % (sizeof blocks / sizeof blocks[0])];
    RecordTotals fast = FastReadCharges(file, szTMonth, szLMonth);
    RecordTotals ref = RefReadCharges(file, szTMonth, szLMonth, szToday, szDate);
    if (!(fast == ref)) {
        fprintf(stderr, "fast %s\nref  %s\n", Describe(fast).c_str(), Describe(ref).c_str());
        abort();
    }
    return 0;
}
