#pragma once

// The main of a benchmark of windows: the program's own memory set-up, offscreen unless told
// otherwise, one QApplication for every run, and `tearDown` while the application still stands.

#include "core/large_buffers.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunWidgetBenchmarks(int argc, char **argv, const std::function<void()> &tearDown)
{
    ReturnLargeBuffersToTheSystem();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
