// Commands as the user meets them: each run a fresh process (korvane_first_run,
// first_run_main.cpp) that opens the estimate and runs the command once,
// timed from its start to its end (manual time). Counters: the run's own page
// faults ("faults"), wall and processor time ("run_ms", "run_cpu_ms"), the
// whole process's faults, its peak resident memory ("peak_MiB") and the
// level files' size ("level_MiB").
//
// - FirstRecalc/size: the recalculation of all levels of a freshly written
//   estimate (every record changes, every level file is written back),
//   against FirstRecalcBaseline_PlainIO/size: a fresh process that reads
//   every level file and writes it once to a new file with one flush a file.
//   Goal: within 3 x at sizes 1, 2 and 4; peak memory within the level
//   files' size and 64 MiB.
// - FirstSearch, FirstPageNumbers, FirstCapacityCheck, FirstLowerCopy,
//   FirstPrintPlan: the other commands that read whole level files, at size
//   1. Goal (with FirstRecalc): no more page faults than the peak memory in
//   pieces of 2 MiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fault_count.h"
#include "first_run.h"
#include "level_files_io.h"
#include "print_estimate.h"
#include "ref_copy_source.h"
#include "spawned_output.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;

// What a fresh process's run took.
struct FreshRun {
  double wall = 0;     // seconds, the process from its start to its end
  double faults = 0;   // minor page faults of the run itself
  double runMs = 0;    // the run itself
  double runCpuMs = 0;  // its processor time, user and system
  double processFaults = 0;
  double peakMiB = 0;  // the process's peak resident memory
};

// korvane_first_run with `args`; aborts when it fails.
FreshRun RunFresh(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(KORVANE_FIRST_RUN_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const kv::bench::SpawnedOutput child = kv::bench::RunForOutput(KORVANE_FIRST_RUN_EXE, argv.data(), environ);
  if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) std::abort();
  FreshRun r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long faults = 0, peakKiB = 0;
  if (std::sscanf(child.out.c_str(), "%ld %lf %lf %ld", &faults, &r.runMs, &r.runCpuMs, &peakKiB) != 4) std::abort();
  r.faults = static_cast<double>(faults);
  r.processFaults = static_cast<double>(child.usage.ru_minflt);
  // The process's own peak (VmHWM): the rusage of a child started by
  // posix_spawn also holds the peak of this process, whose memory it shared
  // until it started the program.
  r.peakMiB = static_cast<double>(peakKiB) / 1024.0;
  return r;
}

// Each iteration one fresh process; `before` (untimed) readies the estimate.
template <typename Before>
void Measure(benchmark::State& state, const std::vector<std::string>& args, double levelBytes, Before&& before) {
  FreshRun sum;
  for (auto _ : state) {
    state.PauseTiming();
    before();
    state.ResumeTiming();
    const FreshRun r = RunFresh(args);
    state.SetIterationTime(r.wall);
    sum.faults += r.faults;
    sum.runMs += r.runMs;
    sum.runCpuMs += r.runCpuMs;
    sum.processFaults += r.processFaults;
    sum.peakMiB = std::max(sum.peakMiB, r.peakMiB);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["faults"] = sum.faults / n;
  state.counters["run_ms"] = sum.runMs / n;
  state.counters["run_cpu_ms"] = sum.runCpuMs / n;
  state.counters["process_faults"] = sum.processFaults / n;
  state.counters["peak_MiB"] = sum.peakMiB;
  kv::bench::LevelMiB(state, levelBytes);
}

// A freshly written estimate of `command`'s spec, written again as it was
// before each run.
struct FreshEstimate {
  kv::bench::ScratchFolder scratch{"kvfirst-bench"};
  kv::bench::QuietUi ui;
  kv::ProgramState st{ui};
  std::vector<std::string> fresh;  // the level files as written

  FreshEstimate(const std::string& command, int size) {
    const kv::bench::LargeEstimateSpec spec = kv::bench::FirstRunSpec(command, size);
    kv::bench::ConfigureLargeEstimate(st, scratch.path(), spec);
    kv::bench::WriteLargeEstimate(st, spec);
    kv::bench::PlainReadLevelFiles(st, fresh);
  }
  void Refresh() {
    kv::bench::WriteLevelFilesAgain(st, fresh);
    kv::bench::PlainCopiesRemove(st);
  }
};

FreshEstimate& Calculating(int size) {
  static std::map<int, std::unique_ptr<FreshEstimate>> estimates;
  std::unique_ptr<FreshEstimate>& e = estimates[size];
  if (!e) e = std::make_unique<FreshEstimate>("recalc", size);
  return *e;
}

void FirstRecalc(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  FreshEstimate& e = Calculating(size);
  Measure(state, {"recalc", e.scratch.path().string(), std::to_string(size)}, kv::bench::LevelFilesBytes(e.st),
          [&] { e.Refresh(); });
}

void FirstRecalcBaseline_PlainIO(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  FreshEstimate& e = Calculating(size);
  Measure(state, {"plain", e.scratch.path().string(), std::to_string(size)}, kv::bench::LevelFilesBytes(e.st),
          [&] { e.Refresh(); });
  e.Refresh();
}

void FirstSearch(benchmark::State& state) {
  static FreshEstimate e("search", 1);
  Measure(state, {"search", e.scratch.path().string(), "1"}, kv::bench::LevelFilesBytes(e.st), [] {});
}

void FirstPageNumbers(benchmark::State& state) {
  static FreshEstimate e("page-numbers", 1);
  // Written again without page numbers before each run: every field is new.
  Measure(state, {"page-numbers", e.scratch.path().string(), "1", "40"}, kv::bench::LevelFilesBytes(e.st),
          [&] { e.Refresh(); });
}

// The reference's first records and the destination emptied before each run.
std::vector<std::string> RefArgs(const char* command, const kv::bench::CopySource& s) {
  std::vector<std::string> args{command, s.e.root.string(), "1"};
  for (int first : s.firsts) args.push_back(std::to_string(first));
  return args;
}

kv::bench::CopySource& Source() {
  static kv::bench::CopySource s;
  return s;
}

void FirstCapacityCheck(benchmark::State& state) {
  kv::bench::CopySource& s = Source();
  Measure(state, RefArgs("capacity", s),
          kv::bench::LevelFilesBytes(s.e.st, 2, kv::bench::kDeepest, s.e.st.RefWorkFileBase),
          [&] { s.EmptyDestination(); });
}

void FirstLowerCopy(benchmark::State& state) {
  kv::bench::CopySource& s = Source();
  Measure(state, RefArgs("lower-copy", s),
          kv::bench::LevelFilesBytes(s.e.st, 2, kv::bench::kDeepest, s.e.st.RefWorkFileBase),
          [&] { s.EmptyDestination(); });
}

void FirstPrintPlan(benchmark::State& state) {
  static kv::bench::PrintEstimate e;
  Measure(state, {"print-plan", e.root.string(), "1"}, kv::bench::LevelFilesBytes(e.st), [] {});
}

BENCHMARK(FirstRecalc)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRecalcBaseline_PlainIO)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPageNumbers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstCapacityCheck)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLowerCopy)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPrintPlan)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
