// The benchmark programs' entry point: the program's memory set up as the
// editor and the print programs set it up at their start
// (core/kept_memory.h), then Google Benchmark's own main.
#include <benchmark/benchmark.h>

#include "core/kept_memory.h"

int main(int argc, char** argv) {
  kv::KeepProcessMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
