#pragma once

#include "Messages.h"

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line names, under the application object
// the caller made; every notice is written out and answered at once.
inline int ExecutarBenchmarks(int& argc, char** argv)
{
    ConsoleInteraction console;
    InstallInteractionHandler(&console);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InstallInteractionHandler(nullptr);
    return 0;
}
