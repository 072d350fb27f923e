// Writing the page numbers of a large generated estimate (8 levels, about
// 100,000 records; large_estimate.h) against one plain read of all its level
// files in the same run (`PageNumbersBaseline_ReadLevelFiles`). Goal:
// `PageNumbersWrite` within 1.3 x the baseline.
//
// Each run of `PageNumbersWrite` changes the rows per page (40, then 30, in
// turn), so every sheet's page field is written anew, not found right
// already; `PagePlanMake` is the plan alone over the files already read, and
// `PageNumbersUnchanged` the numbering that finds every field right.
//
// Both run over the estimate in two states: argument 0, its level files as
// the program writes them; 1, read back from the disk after the system
// dropped them from memory (large_estimate.h, LevelFilesReadBackFromDisk).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editor/page_numbers.h"
#include "large_estimate.h"
#include "platform/fs.h"
#include "platform/page_plan.h"
#include "storage/level_files.h"
#include "fault_count.h"

namespace {

namespace stdfs = std::filesystem;

struct Estimate : kv::bench::GeneratedEstimate {
  explicit Estimate(bool readBack) : GeneratedEstimate("kvpages-bench") {
    stdfs::create_directories(root / "DATA");  // the estimate file's folder
    st.PrnTypeNo = 1;
    st.PrintRows[1] = 40;
    if (readBack) kv::bench::LevelFilesReadBackFromDisk(st);
  }
};

// The estimate of the benchmark's argument: 0 as written, 1 read back.
Estimate& TheEstimate(const benchmark::State& state) {
  static Estimate written(false), readBack(true);
  return state.range(0) == 0 ? written : readBack;
}

void BM_PageNumbersBaseline_ReadLevelFiles(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  size_t bytes = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) bytes = kv::bench::ReadAllLevelFiles(e.st);
  faults.Stop();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageNumbersBaseline_ReadLevelFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageNumbersWrite(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    e.st.PrintRows[1] = e.st.PrintRows[1] == 40 ? 30 : 40;
    kv::PageNumbersWrite(e.st);
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["records"] = static_cast<double>(e.made.records);
}
BENCHMARK(BM_PageNumbersWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same numbering with the rows per page left as they are: every page
// field is found right already and nothing is written. Beside
// `PageNumbersWrite` it tells what the writes of the fields cost apart.
void BM_PageNumbersUnchanged(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  kv::PageNumbersWrite(e.st);  // the fields as this rows-per-page numbers them
  kv::bench::FaultCount faults(state);
  for (auto _ : state) kv::PageNumbersWrite(e.st);
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
}
BENCHMARK(BM_PageNumbersUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PagePlanMake(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  std::vector<std::string> files;
  for (int level = 1; level <= e.st.LevelCount; ++level) {
    std::error_code ec;
    auto bytes = kv::fs::ReadFileBytes(kv::LevelFilePath(e.st, e.st.WorkFileBase, level), ec);
    if (!bytes) std::abort();
    files.push_back(std::move(*bytes));
  }
  const std::vector<std::string_view> views(files.begin(), files.end());
  size_t sheets = 0;
  for (auto _ : state) {
    const kv::PagePlan plan = kv::PagePlanMake(views, {e.st.DataLen, true, 40, false});
    sheets = plan.sheets.size();
    benchmark::DoNotOptimize(sheets);
  }
  state.counters["sheets"] = static_cast<double>(sheets);
}
BENCHMARK(BM_PagePlanMake)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
