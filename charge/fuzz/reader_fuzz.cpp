// Feeds arbitrary record files to the fast reader and to the plain one and
// stops at the first difference in any total.
//
// Input: byte 0 picks the year and month, byte 1 the day, byte 2 the read
// block size (bits 0-3), the line search (bits 4-5: AVX2, SSE2, plain C) and
// whether the file is read in slices (bit 6: from 2 to 64 of them, by bytes
// 0 and 1) or as a stream;
// the rest is the file.  When byte 2 has its top bit set, 0xF0 n, 0xF1, 0xF2
// and 0xF3 in the file stand for day key n, this month's key, last month's
// key and the 23 columns before the amount, so that records that count are
// easy to reach.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charge.h"
#include "reader.h"
#include "refreader.h"

namespace {

// The keys of one date, built once: formatting them is most of the work for a
// short input otherwise.
struct DateKeys {
    bool built;
    char szDate[30][10], szTMonth[10], szLMonth[10];
};
DateKeys aKeys[5 * 12][31];

const DateKeys& KeysFor(uint8_t b0, uint8_t b1) {
    static const int years[] = {1996, 1997, 1999, 2000, 2024};
    static struct tm today;
    int year = years[b0 % 5], month = b0 / 5 % 12;
    int day = 1 + b1 % GetMaxDay(INT(year), INT(month + 1));
    DateKeys& k = aKeys[b0 % 5 * 12 + month][day - 1];
    if (!k.built) {
        today = {};
        today.tm_year = year - 1900;
        today.tm_mon = month;
        today.tm_mday = day;
        Time = &today;
        GetDateStr(k.szDate);
        GetMonthStr(k.szTMonth, 0);
        GetMonthStr(k.szLMonth, 1);
        k.built = true;
    }
    return k;
}

// The file from the input's bytes 3 on, written through a plain buffer and
// left out of the coverage instrumentation: it is not what is being tested,
// and would cost a hook a byte.
__attribute__((no_sanitize("coverage"))) void Expand(const uint8_t* data, size_t size, bool expand,
                                                     const DateKeys& k, std::string* pFile) {
    static std::vector<char> buf;
    if (buf.size() < size * 23) buf.resize(size * 23);  // 0xF3 is the longest: 23 columns
    char* p = buf.data();
    auto put = [&p](const char* sz) {
        size_t n = strlen(sz);
        memcpy(p, sz, n);
        p += n;
    };
    for (size_t i = 3; i < size; i++) {
        uint8_t c = data[i];
        if (!expand || c < 0xF0 || c > 0xF3) {
            *p++ = char(c);
        } else if (c == 0xF0) {
            put(k.szDate[i + 1 < size ? data[++i] % 30 : 29]);
        } else {
            put(c == 0xF1 ? k.szTMonth : c == 0xF2 ? k.szLMonth : "                       ");
        }
    }
    pFile->assign(buf.data(), size_t(p - buf.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const DWORD blocks[] = {1, 2, 3, 7, 16, 63, 64, 65, 255, 256, 257, 1000, 4096, 4097, 65536, READ_BLOCK_MAX};
    const DateKeys& k = KeysFor(data[0], data[1]);
    memcpy(szDate, k.szDate, sizeof szDate);
    lstrcpy(szToday, szDate[29]);

    static std::string file;  // kept, so that its memory is not allocated anew each time
    Expand(data, size, data[2] & 0x80, k, &file);

    // Small reads stay small only over short files: a thousand reads of one
    // byte test nothing that a hundred do not.
    DWORD dwBlock = blocks[data[2] & 0x0F];
    if (file.size() / dwBlock > 128) dwBlock = DWORD(file.size() / 128 + (data[2] & 0x0F));
    dwReadBlock = dwBlock;
    nReaderSimd = 2 - (data[2] >> 4 & 3) % 3;
    int nSlices = data[2] & 0x40 ? 2 + (data[0] + data[1]) % (MAXSLICES - 1) : 0;
    RecordTotals fast = FastReadCharges(file, k.szTMonth, k.szLMonth, nSlices);
    RecordTotals ref = RefReadCharges(file, k.szTMonth, k.szLMonth, szToday, szDate);
    if (!(fast == ref)) {
        fprintf(stderr, "block %u search %d slices %d\nfast %s\nref  %s\n", dwBlock, nReaderSimd, nSlices, Describe(fast).c_str(),
                Describe(ref).c_str());
        abort();
    }
    return 0;
}
