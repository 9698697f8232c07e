// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryPolicy.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Window cases need an application object; they run offscreen unless a platform is given.
// The heap behaves as in the program, so the memory cases measure what a user would see.
int main(int argc, char** argv) {
    tavrik::returnLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
