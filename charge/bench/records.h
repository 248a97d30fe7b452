// records.h - realistic charge record files for the benchmarks.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <cstring>

// Writes about `bytes` bytes of records to `path`, oldest first, ending on
// `today`, 25 years of them.  Normal lines are 56 bytes with CR LF, like:
//   96/01/31 12:34:56 03-1234-5678      120 00:03:25 daytm
// With `longLines` each record is padded to 300 bytes instead (two pieces).
inline bool WriteRecordFile(const char* path, long long bytes, const struct tm& today,
                            bool longLines = false) {
    FILE* fp = fopen(path, "wb");
    if (!fp) return false;
    const int lineBytes = longLines ? 300 : 56;
    const long long lines = bytes / lineBytes;
    const long long days = 25 * 365;
    struct tm noon = today;
    noon.tm_hour = 12;
    const time_t last = timegm(&noon);
    std::string buf;
    buf.reserve(1 << 20);
    unsigned seed = 12345;
    for (long long n = 0; n < lines; n++) {
        long long day = days - 1 - n * days / lines;  // days before today
        time_t t = last - time_t(day) * 86400;
        struct tm d;
        gmtime_r(&t, &d);
        seed = seed * 1103515245u + 12345u;
        char line[320];
        int len = snprintf(
            line, sizeof line, "%02d/%02d/%02d %02u:%02u:%02u 03-%04u-%04u %8u 00:%02u:%02u daytm",
            d.tm_year % 100, d.tm_mon + 1, d.tm_mday, seed % 24, seed / 24 % 60, seed / 1440 % 60,
            seed / 7 % 10000, seed / 70000 % 10000, 10 + seed / 3 % 9990, seed / 11 % 60, seed / 13 % 60);
        if (longLines) len += snprintf(line + len, sizeof line - size_t(len), "%*s", lineBytes - 2 - len, "");
        buf.append(line, size_t(len));
        buf += "\r\n";
        if (buf.size() > (1 << 20) - 512) {
            fwrite(buf.data(), 1, buf.size(), fp);
            buf.clear();
        }
    }
    fwrite(buf.data(), 1, buf.size(), fp);
    return fclose(fp) == 0;
}

// Writes about `bytes` bytes as the logger writes over decades: 56-byte
// CR LF lines, dates spread evenly from 1990-01-01 to `today` in date order,
// amounts mostly 10-199 yen, now and then up to 3,000, and a two-character
// Shift-JIS kind at the end.
inline bool WriteDecadesFile(const char* path, long long bytes, const struct tm& today) {
    FILE* fp = fopen(path, "wb");
    if (!fp) return false;
    static const char* const kinds[] = {"\x8e\x73\x93\xe0", "\x8e\x73\x8a\x4f", "\x8c\x67\x91\xd1",
                                        "\x8d\x91\x8d\xdb"};  // local, trunk, mobile, international
    struct tm first = {};
    first.tm_year = 90;
    first.tm_mday = 1;
    first.tm_hour = 12;
    struct tm noon = today;
    noon.tm_hour = 12;
    const time_t t0 = timegm(&first), t1 = timegm(&noon);
    const long long days = (t1 - t0) / 86400 + 1;
    const long long lines = bytes / 56;
    // The line is formatted once per day and only its fields are rewritten.
    auto put = [](char* p, unsigned v, int width) {
        for (int i = width - 1; i >= 0; i--, v /= 10) p[i] = char('0' + v % 10);
    };
    std::string buf;
    buf.reserve(1 << 20);
    unsigned seed = 2024;
    long long dayShown = -1;
    char line[80] = {};
    for (long long n = 0; n < lines; n++) {
        long long day = n * days / lines;
        if (day != dayShown) {
            time_t t = t0 + time_t(day) * 86400;
            struct tm d;
            gmtime_r(&t, &d);
            snprintf(line, sizeof line, "%02d/%02d/%02d %02d:%02d %-16s%8d 000:%02d:%02d %s\r\n", d.tm_year % 100,
                     d.tm_mon + 1, d.tm_mday, 0, 0, "03-0000-0000", 0, 0, 0, kinds[0]);
            dayShown = day;
        }
        seed = seed * 1103515245u + 12345u;
        unsigned r = seed >> 8;
        unsigned amount = r % 20 == 0 ? 200 + r / 20 % 2801 : 10 + r / 20 % 190;
        put(line + 9, r % 24, 2);
        put(line + 12, r / 24 % 60, 2);
        put(line + 16, 3 + r % 7, 1);  // "0N-NNNN-NNNN"
        put(line + 18, r / 7 % 10000, 4);
        put(line + 23, (r ^ 0x5a5a5a) % 10000, 4);
        int digits = amount >= 1000 ? 4 : amount >= 100 ? 3 : 2;
        memset(line + 31, ' ', 8);
        put(line + 39 - digits, amount, digits);
        put(line + 44, r / 3 % 60, 2);
        put(line + 47, r / 5 % 60, 2);
        memcpy(line + 50, kinds[r / 11 % 4], 4);
        buf.append(line, 56);
        if (buf.size() > (1 << 20) - 128) {
            fwrite(buf.data(), 1, buf.size(), fp);
            buf.clear();
        }
    }
    fwrite(buf.data(), 1, buf.size(), fp);
    return fclose(fp) == 0;
}

// `bytes` bytes of one byte value: a file of NULs or of CRs.
inline bool WriteFillFile(const char* path, long long bytes, char c) {
    FILE* fp = fopen(path, "wb");
    if (!fp) return false;
    std::string buf(1 << 20, c);
    for (long long n = 0; n < bytes; n += (long long)buf.size())
        fwrite(buf.data(), 1, size_t(bytes - n < (long long)buf.size() ? bytes - n : (long long)buf.size()), fp);
    return fclose(fp) == 0;
}
