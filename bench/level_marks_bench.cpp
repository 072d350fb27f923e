// Clearing the non-print level-row marks of a large generated estimate (8
// levels, about 100,000 records; large_estimate.h) with 1 % of its records
// marked "I", against one plain read of all its level files in the same run
// (`LevelMarksBaseline_ReadLevelFiles`). Goal: NotPrnLevelLineClear within
// 1.5 x the baseline. The marks are put back, untimed, after each clearing,
// and after each read of the baseline too, so that both run after the same
// wait for the disk (a command that has waited shares its processor with
// whatever else runs, one that never waits may keep a processor alone).
// Both run over the estimate in two states: argument 0, its level files as
// the program writes them; 1, read back from the disk after the system
// dropped them from memory (large_estimate.h, LevelFilesReadBackFromDisk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "large_estimate.h"
#include "platform/fs.h"
#include "storage/level_files.h"
#include "storage/level_marks_clear.h"
#include "fault_count.h"

namespace {

struct Estimate : kv::bench::GeneratedEstimate {
  explicit Estimate(bool readBack) : GeneratedEstimate("kvmarks-bench") {
    if (readBack) kv::bench::LevelFilesReadBackFromDisk(st);
    Mark();
  }

  // Every hundredth record of each level file gets the print mark "I".
  void Mark() {
    for (int level = 1; level <= st.LevelCount; ++level) {
      std::fstream f(kv::LevelFilePath(st, st.WorkFileBase, level), std::ios::in | std::ios::out | std::ios::binary);
      for (int rec = 1; rec <= made.recordsPerLevel[size_t(level)]; rec += 100) {
        f.seekp(std::streamoff(rec - 1) * st.DataLen + 1);
        f.put('I');
      }
      if (!f) std::abort();
      f.close();
      // The marks on disk, as they are when set long before the clearing:
      // a page still being written back would hold up the clearing's write.
      const int fd = ::open(kv::LevelFilePath(st, st.WorkFileBase, level).c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0) std::abort();
      ::close(fd);
    }
  }
};

// The estimate of the benchmark's argument: 0 as written, 1 read back.
Estimate& TheEstimate(const benchmark::State& state) {
  static Estimate written(false), readBack(true);
  return state.range(0) == 0 ? written : readBack;
}

void BM_LevelMarksBaseline_ReadLevelFiles(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  size_t bytes = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    bytes = kv::bench::ReadAllLevelFiles(e.st);
    faults.Pause();
    e.Mark();
    faults.Resume();
  }
  faults.Stop();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LevelMarksBaseline_ReadLevelFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NotPrnLevelLineClear(benchmark::State& state) {
  Estimate& e = TheEstimate(state);
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    if (!kv::NotPrnLevelLineClear(e.st, e.st.WorkFileBase, e.st.DataLen, 'I', 2).ok) std::abort();
    faults.Pause();
    e.Mark();
    faults.Resume();
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  state.counters["records"] = static_cast<double>(e.made.records);
}
BENCHMARK(BM_NotPrnLevelLineClear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
