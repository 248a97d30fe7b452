// charge_time - one GetCharge on a given file, for bench/compare.
//   charge_time make FILE MEGABYTES [SHAPE]
//                                     write a record file ending today; SHAPE is
//                                     records (25 years, the default), decades
//                                     (56-byte lines since 1990), long (300-byte
//                                     lines), nul or cr (nothing but that byte)
//   charge_time keys                  print this month's, last month's and the day keys
//   charge_time run FILE              time GetCharge once; print its time, the
//                                     peak resident size and the totals
//   charge_time drop FILE             drop FILE from the page cache
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "charge.h"
#include "records.h"

static long PeakRssKb() {
    FILE* fp = fopen("/proc/self/status", "r");
    if (!fp) return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, fp))
        if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, nullptr, 10);
    fclose(fp);
    return kb;
}

int main(int argc, char** argv) {
    PxSetTime();
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "make") == 0) {
        const char* shape = argc == 5 ? argv[4] : "records";
        long long bytes = atoll(argv[3]) << 20;
        bool ok;
        if (strcmp(shape, "records") == 0) {
            ok = WriteRecordFile(argv[2], bytes, *Time);
        } else if (strcmp(shape, "long") == 0) {
            ok = WriteRecordFile(argv[2], bytes, *Time, true);
        } else if (strcmp(shape, "decades") == 0) {
            ok = WriteDecadesFile(argv[2], bytes, *Time);
        } else if (strcmp(shape, "nul") == 0 || strcmp(shape, "cr") == 0) {
            ok = WriteFillFile(argv[2], bytes, shape[0] == 'n' ? '\0' : '\r');
        } else {
            fprintf(stderr, "unknown shape %s\n", shape);
            return 2;
        }
        return ok ? 0 : 1;
    }
    if (argc == 2 && strcmp(argv[1], "keys") == 0) {
        char szTMonth[10], szLMonth[10];
        GetDateStr(szDate);
        printf("%s %s %s", GetMonthStr(szTMonth, 0), GetMonthStr(szLMonth, 1), szDate[29]);
        for (const char* key : szDate) printf(" %s", key);
        printf("\n");
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "drop") == 0) {
        int fd = open(argv[2], O_RDONLY);
        if (fd < 0 || fdatasync(fd) != 0 || posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
            perror(argv[2]);
            return 1;
        }
        close(fd);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "run") == 0) {
        FILE* fp = fopen(argv[2], "rb");
        if (!fp) {
            perror(argv[2]);
            return 1;
        }
        fclose(fp);
        snprintf(szZovLogPath, sizeof szZovLogPath, "%s", argv[2]);
        struct timespec t0, t1;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        GetCharge();
        clock_gettime(CLOCK_MONOTONIC, &t1);
        printf("seconds %.6f\n", double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9);
        printf("peak_rss_kb %ld\n", PeakRssKb());
        printf("totals T %d TM %d LM %d sum %d max %d\n", lTCharge, lTMCharge, lLMCharge, lGoukei,
               lMaxCharge);
        return 0;
    }
    fprintf(stderr, "usage: charge_time make FILE MB [SHAPE] | keys | run FILE | drop FILE\n");
    return 2;
}
