// GetCharge throughput on generated record files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "charge.h"
#include "records.h"

namespace {

// A file of `megabytes` MB made once per process, removed at exit.
struct RecordFile {
    RecordFile(int megabytes, bool longLines) {
        PxSetTime();
        char tmpl[] = "/tmp/px_charge_bench_XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd);
        path = tmpl;
        bytes = (long long)megabytes << 20;
        WriteRecordFile(path.c_str(), bytes, *Time, longLines);
    }
    ~RecordFile() { unlink(path.c_str()); }
    std::string path;
    long long bytes;
};

void Run(benchmark::State& state, const RecordFile& file) {
    snprintf(szZovLogPath, sizeof szZovLogPath, "%s", file.path.c_str());
    for (auto _ : state) {
        GetCharge();
        benchmark::DoNotOptimize(lGoukei);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
}

void BM_GetCharge(benchmark::State& state) {
    static RecordFile file(64, false);
    Run(state, file);
}
BENCHMARK(BM_GetCharge)->Unit(benchmark::kMillisecond);

// 300-byte lines: every line takes the byte-by-byte path.
void BM_GetChargeLongLines(benchmark::State& state) {
    static RecordFile file(64, true);
    Run(state, file);
}
BENCHMARK(BM_GetChargeLongLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
