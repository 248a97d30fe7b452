// One DrawGraph on an offscreen 259 x 236 surface per iteration, fonts, pens
// and brushes created and deleted each time as in a real paint.  The shared
// benchmark main runs it on the program's own Qt driver (no test driver, no
// records), so what it measures is what the shipped program does: painting
// must leave no GDI object behind and keep the resident size flat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "charge/charge.h"
#include "display/display.h"
#include "pxtest.h"
#include "settings/settings.h"

// The resident size in kB (VmRSS), or -1 when it cannot be read.
static long ResidentKb() {
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f) != nullptr)
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    fclose(f);
    return kb;
}

static void FillMonth() {
    for (int i = 0; i < 30; i++) {
        snprintf(szDate[i], sizeof(szDate[i]), "96/01/%02d", i + 2);
        lDayCharge[i] = (i % 4 == 0) ? 0 : LONG(37 * i + 100);
    }
    lMaxCharge = 37 * 29 + 100;
    lAverage = 500;
    lTCharge = lDayCharge[29];
    lLMCharge = 23456;
    lTMCharge = 15000;
    gclr = RGB(0, 128, 0);
    aclr = dclr = lclr = mclr = RGB(0, 0, 0);
}

static void BM_DrawGraph(benchmark::State& state) {
    FillMonth();
    HDC hdc = pxtest::CreateSurfaceDC(259, 236, RGB(192, 192, 192));
    int nBefore = pxtest::LiveGdiObjects();
    for (auto _ : state) DrawGraph(hdc);
    int nGrowth = pxtest::LiveGdiObjects() - nBefore;
    pxtest::DeleteSurfaceDC(hdc);
    state.counters["paints_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["gdi_growth"] = nGrowth;
    if (nGrowth != 0) {
        fprintf(stderr, "live GDI objects grew by %d over %lld paints\n", nGrowth,
                (long long)state.iterations());
        abort();
    }
}
BENCHMARK(BM_DrawGraph)->Unit(benchmark::kMicrosecond);

// 100,000 paints after a warm-up: the resident size may not grow by more
// than 100 kB (a record kept per paint would grow it by megabytes).
static void BM_DrawGraph_100000_paints_resident(benchmark::State& state) {
    constexpr long kLimitKb = 100;
    FillMonth();
    HDC hdc = pxtest::CreateSurfaceDC(259, 236, RGB(192, 192, 192));
    for (int i = 0; i < 1000; i++) DrawGraph(hdc);  // caches and allocator settle
    long before = ResidentKb();
    for (auto _ : state) DrawGraph(hdc);
    long growth = ResidentKb() - before;
    pxtest::DeleteSurfaceDC(hdc);
    state.counters["rss_growth_kB"] = double(growth);
    fprintf(stderr, "resident size grew by %ld kB over %lld paints\n", growth, (long long)state.iterations());
    if (before < 0 || growth > kLimitKb) {
        fprintf(stderr, "the resident size grew by more than %ld kB\n", kLimitKb);
        abort();
    }
}
BENCHMARK(BM_DrawGraph_100000_paints_resident)->Iterations(100000)->Unit(benchmark::kMicrosecond);
