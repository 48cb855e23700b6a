#pragma once
// The main() of a benchmark that needs Qt widgets: an application on the offscreen platform
// (unless another is asked for), then the registered benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>

inline int RunBenchmarksWithWidgets(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
