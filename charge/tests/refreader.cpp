// The reference reader: getc() that drops CR and stops at Ctrl-Z, fgets()
// into a 256-byte buffer, then strncmp() and atol() as the rules say.
#include "refreader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charge.h"
#include "reader.h"

namespace {

struct TextFile {
    const std::string& data;
    size_t pos = 0;
    bool ended = false;

    int Getc() {
        while (!ended && pos < data.size()) {
            unsigned char c = data[pos++];
            if (c == '\r') continue;
            if (c == 0x1A) break;
            return c;
        }
        ended = true;
        return EOF;
    }

    bool Fgets(char* buf, int size) {
        int n = 0;
        while (n < size - 1) {
            int c = Getc();
            if (c == EOF) break;
            buf[n++] = char(c);
            if (c == '\n') break;
        }
        buf[n] = '\0';
        return n > 0;
    }
};

long Atol(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
    bool minus = *s == '-';
    if (*s == '+' || *s == '-') s++;
    long v = 0;
    while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0');
    return minus ? -v : v;
}

void Add(LONG& total, long amount) { total = LONG(DWORD(total) + DWORD(amount)); }

}  // namespace

RecordTotals RefReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth,
                            const char* szToday, const char szDate[30][10]) {
    RecordTotals t{};
    TextFile file{data};
    char line[256];
    while (file.Fgets(line, sizeof line)) {
        char field[9] = {};
        size_t len = strlen(line);
        if (len > 31) memcpy(field, line + 31, len - 31 < 8 ? len - 31 : 8);
        long amount = Atol(field);
        if (strncmp(line, szTMonth, 5) == 0) {
            Add(t.lTMCharge, amount);
            if (strncmp(line, szToday, 8) == 0) Add(t.lTCharge, amount);
        } else if (strncmp(line, szLMonth, 5) == 0) {
            Add(t.lLMCharge, amount);
        }
        for (int i = 0; i < 30; i++) {
            if (strncmp(line, szDate[i], 8) != 0) continue;
            Add(t.lDayCharge[i], amount);
            if (t.lDayCharge[i] > t.lMaxCharge) t.lMaxCharge = t.lDayCharge[i];
        }
    }
    return t;
}

RecordTotals FastReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth) {
    lTCharge = lTMCharge = lLMCharge = lMaxCharge = 0;
    memset(lDayCharge, 0, sizeof lDayCharge);
    std::string copy = data;  // fmemopen wants a writable buffer
    FILE* fp = fmemopen(copy.data(), copy.size(), "rb");
    if (!fp) abort();
    ReadCharges(fp, szTMonth, szLMonth);
    fclose(fp);
    RecordTotals t{lTCharge, lTMCharge, lLMCharge, lMaxCharge, {}};
    memcpy(t.lDayCharge, lDayCharge, sizeof lDayCharge);
    return t;
}

std::string Describe(const RecordTotals& t) {
    char sz[64];
    snprintf(sz, sizeof sz, "T %d TM %d LM %d max %d days", t.lTCharge, t.lTMCharge, t.lLMCharge,
             t.lMaxCharge);
    std::string s = sz;
    for (LONG l : t.lDayCharge) {
        snprintf(sz, sizeof sz, " %d", l);
        s += sz;
    }
    return s;
}
