// The main of the Google Benchmark binaries: Qt on the offscreen platform
// unless a run chose another, and the program's own driver, so what is
// measured is what the shipped program does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "pxtest.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    pxtest::UseProgramDriver();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
