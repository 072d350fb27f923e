// The text search over a large generated estimate at sizes 1, 2 and 4
// (search_estimate.h: 100,000, 200,000 and 400,000 records), next to
// `grep -c -F` over the same rows as text, started directly (no shell) as a
// process of its own, in the same run. Goal: SimpleSearch within 1.5 x
// GrepCount at every size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classify/kensaku_search.h"
#include "search_estimate.h"
#include "spawned_output.h"
#include "fault_count.h"

extern char** environ;

namespace {

using kv::bench::SearchEstimate;

SearchEstimate& Estimate(int size) {
  static std::map<int, std::unique_ptr<SearchEstimate>> estimates;
  std::unique_ptr<SearchEstimate>& e = estimates[size];
  if (!e) e = std::make_unique<SearchEstimate>(size);
  return *e;
}

// The count of `grep -c -F` for the name over the rows as text: grep started
// directly with posix_spawn, its output read from a pipe.
int GrepCountOf(const SearchEstimate& e) {
  static char* const env[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
  const std::string text = e.text.string();
  char* const argv[] = {const_cast<char*>("grep"), const_cast<char*>("-c"), const_cast<char*>("-F"),
                        const_cast<char*>(kv::bench::kName.c_str()), const_cast<char*>(text.c_str()), nullptr};
  const kv::bench::SpawnedOutput grep = kv::bench::RunForOutput("grep", argv, env);
  if (!WIFEXITED(grep.status)) std::abort();
  return std::atoi(grep.out.c_str());
}

// A simple search for the name as the search window runs it, without the
// grid: the condition file, the search over the work set, the result file
// read into the hit tables.
void SimpleSearch(benchmark::State& state) {
  SearchEstimate& e = Estimate(static_cast<int>(state.range(0)));
  kv::KensakuHits hits;
  int found = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    const kv::KensakuOutcome out = kv::RunStringSearch(e.st, kv::bench::kName, 1, e.st.WorkFileBase, hits, {});
    if (out.status != kv::KensakuStatus::Done) state.SkipWithError("search failed");
    found = hits.HitCount;
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["hits"] = found;
  state.counters["rows"] = e.rowsWalked;
}

// `grep -c -F` with the name over the rows as text, a whole process each time.
void GrepCount(benchmark::State& state) {
  SearchEstimate& e = Estimate(static_cast<int>(state.range(0)));
  int found = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) found = GrepCountOf(e);
  faults.Stop();
  state.counters["hits"] = found;
}

// Both count the same hits, or the comparison means nothing.
void SameHits(benchmark::State& state) {
  SearchEstimate& e = Estimate(static_cast<int>(state.range(0)));
  kv::KensakuHits hits;
  kv::RunStringSearch(e.st, kv::bench::kName, 1, e.st.WorkFileBase, hits, {});
  if (GrepCountOf(e) != hits.HitCount || hits.HitCount < 400) {
    state.SkipWithError("the search and grep count different hits");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(hits.HitCount);
  state.counters["hits"] = hits.HitCount;
}

BENCHMARK(SameHits)->Arg(1)->Arg(2)->Arg(4)->Iterations(1);
BENCHMARK(SimpleSearch)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GrepCount)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
