// One DrawGraph on an offscreen 259 x 236 surface per iteration, fonts, pens
// and brushes created and deleted each time as in a real paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "charge/charge.h"
#include "display/display.h"
#include "pxtest.h"
#include "settings/settings.h"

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
    for (auto _ : state) {
        DrawGraph(hdc);
        pxtest::TextCalls().clear();  // the recorder would otherwise grow
    }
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
BENCHMARK(BM_DrawGraph)->Name("BM_DrawGraph_10000_paints")->Iterations(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    pxtest::Enable();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
