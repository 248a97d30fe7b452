// records.h - realistic charge record files for the benchmarks.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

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
