// Whole-file reads after other work in the same process: the print planning
// (print_estimate.h) and the text search (search_estimate.h) on large
// generated estimates, each timed in a process that did nothing else
// (`PrintPlanAlone`, `SearchAlone`) and in one that first recalculated all
// levels of a third large estimate whose every record changes
// (`PrintPlanAfterRecalc`, `SearchAfterRecalc`). Run each benchmark in a
// process of its own (bench/goals.py does). Goal: each after the
// recalculation within 1.2 x of itself alone.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "calc/calc_engine.h"
#include "calc/recalc_all_levels.h"
#include "classify/kensaku_search.h"
#include "large_estimate.h"
#include "print_estimate.h"
#include "print_load.h"
#include "search_estimate.h"
#include "fault_count.h"

namespace {

// The recalculation of all levels of a freshly written calculating estimate,
// once in the process.
void RecalcOnce() {
  static const bool done = [] {
    kv::bench::GeneratedEstimate e("kvafter-bench", true);
    kv::CalcEngine engine;
    e.st.calc = &engine;
    e.st.ReCalcFlag = true;
    e.st.RecalcAllRunning = true;
    if (!kv::RecalcFromTopLevel(e.st, e.st.WorkFileBase)) std::abort();
    return true;
  }();
  (void)done;
}

void PrintPlan(benchmark::State& state) {
  static kv::bench::PrintEstimate e;
  kv::print_program::LoadPrint(e.root, "MP_INFO.DAT");  // the first reading, outside the timing
  size_t pages = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    const kv::print_program::LoadedPrint print = kv::print_program::LoadPrint(e.root, "MP_INFO.DAT");
    pages = print.run.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["pages"] = static_cast<double>(pages);
}

void Search(benchmark::State& state) {
  static kv::bench::SearchEstimate e;
  kv::KensakuHits hits;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    if (kv::RunStringSearch(e.st, kv::bench::kName, 1, e.st.WorkFileBase, hits, {}).status != kv::KensakuStatus::Done)
      state.SkipWithError("search failed");
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["hits"] = hits.HitCount;
}

void PrintPlanAlone(benchmark::State& state) { PrintPlan(state); }
void PrintPlanAfterRecalc(benchmark::State& state) {
  RecalcOnce();
  PrintPlan(state);
}
void SearchAlone(benchmark::State& state) { Search(state); }
void SearchAfterRecalc(benchmark::State& state) {
  RecalcOnce();
  Search(state);
}

BENCHMARK(PrintPlanAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrintPlanAfterRecalc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchAfterRecalc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
