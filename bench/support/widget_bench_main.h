#pragma once

// The main of a benchmark of windows: offscreen unless told otherwise, one QApplication for
// every run, and `tearDown` while the application still stands.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunWidgetBenchmarks(int argc, char **argv, const std::function<void()> &tearDown)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
