// The reference reader: the text as a text-mode read gives it (every CR
// dropped, ended by the first Ctrl-Z), cut as fgets() into a 256-byte buffer
// cuts it, then strncmp() and atol() as the rules say.  The string functions
// are written out here, so that the fuzzer's hooks on the library's do not
// make up most of its time.
#include "refreader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "charge.h"
#include "reader.h"

namespace {

struct TextFile {
    std::string& text;
    size_t pos = 0;

    // text: a buffer kept from call to call, so that its memory is not allocated anew
    TextFile(const std::string& data, std::string& buffer) : text(buffer) {
        size_t end = std::min(data.find('\x1A'), data.size());
        text.clear();
        for (size_t i = 0; i < end;) {
            size_t cr = std::min(data.find('\r', i), end);
            text.append(data, i, cr - i);
            i = cr + 1;
        }
    }

    // fgets(buf, size): up to size - 1 characters, through the first LF.
    bool Fgets(char* buf, size_t size) {
        size_t n = std::min(size - 1, text.size() - pos);
        const void* pLf = memchr(text.data() + pos, '\n', n);
        if (pLf) n = size_t(static_cast<const char*>(pLf) - (text.data() + pos)) + 1;
        memcpy(buf, text.data() + pos, n);
        buf[n] = '\0';
        pos += n;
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

// strncmp(s, key, n) == 0
bool SameKey(const char* s, const char* key, int n) {
    for (int i = 0; i < n; i++) {
        if (s[i] != key[i]) return false;
        if (s[i] == '\0') return true;
    }
    return true;
}

void Add(LONG& total, long amount) { total = LONG(DWORD(total) + DWORD(amount)); }

}  // namespace

RecordTotals RefReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth,
                            const char* szToday, const char szDate[30][10]) {
    RecordTotals t{};
    static std::string buffer;
    TextFile file(data, buffer);
    char line[256];
    while (file.Fgets(line, sizeof line)) {
        char field[9] = {};
        size_t len = strlen(line);
        if (len > 31) memcpy(field, line + 31, len - 31 < 8 ? len - 31 : 8);
        long amount = Atol(field);
        if (SameKey(line, szTMonth, 5)) {
            Add(t.lTMCharge, amount);
            if (SameKey(line, szToday, 8)) Add(t.lTCharge, amount);
        } else if (SameKey(line, szLMonth, 5)) {
            Add(t.lLMCharge, amount);
        }
        for (int i = 0; i < 30 && len >= 8; i++) {  // the day keys have 8 characters
            if (line[7] != szDate[i][7] || !SameKey(line, szDate[i], 8)) continue;
            Add(t.lDayCharge[i], amount);
            if (t.lDayCharge[i] > t.lMaxCharge) t.lMaxCharge = t.lDayCharge[i];
        }
    }
    return t;
}

RecordTotals FastReadCharges(const std::string& data, const char* szTMonth, const char* szLMonth, int nSlices) {
    lTCharge = lTMCharge = lLMCharge = lMaxCharge = 0;
    memset(lDayCharge, 0, sizeof lDayCharge);
    FILE* fp;
    if (nSlices == 0) {
        // fmemopen() takes a writable buffer, but does not write to it for reading.
        fp = fmemopen(const_cast<char*>(data.data()), data.size(), "rb");
    } else {
        int fd = memfd_create("records", MFD_CLOEXEC);
        if (fd < 0 || write(fd, data.data(), data.size()) != ssize_t(data.size())) abort();
        fp = fdopen(fd, "rb");
    }
    if (!fp) abort();
    nReaderSlices = nSlices;
    ReadCharges(fp, szTMonth, szLMonth);
    nReaderSlices = 0;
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
