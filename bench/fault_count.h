#pragma once
// The minor page faults a benchmark takes, per iteration, as its counter
// "faults": a figure that does not depend on the machine (what a fault
// costs does). Counted for the whole process (and for the child processes
// it waited for, such as grep), while the timing runs: a benchmark that
// pauses its timing pauses the count through Pause and Resume.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace kv::bench {

// Minor faults of this process and of its children waited for so far.
inline double MinorFaultsSoFar() {
  struct rusage self {}, children {};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return static_cast<double>(self.ru_minflt + children.ru_minflt);
}

class FaultCount {
 public:
  // Counts from here (put right before the benchmark's loop) ...
  explicit FaultCount(benchmark::State& state) : state_(state), from_(MinorFaultsSoFar()) {}
  // ... to here, or to Stop.
  ~FaultCount() { Stop(); }
  FaultCount(const FaultCount&) = delete;
  FaultCount& operator=(const FaultCount&) = delete;

  // The count is read with the timing stopped: its four system calls are
  // no part of what is timed (on a virtual machine a call costs
  // microseconds, more under load).
  void Pause() {
    state_.PauseTiming();
    counted_ += MinorFaultsSoFar() - from_;
  }
  void Resume() {
    from_ = MinorFaultsSoFar();
    state_.ResumeTiming();
  }
  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    counted_ += MinorFaultsSoFar() - from_;
    state_.counters["faults"] = benchmark::Counter(counted_, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  double from_ = 0;
  double counted_ = 0;
  bool stopped_ = false;
};

// The mebibytes of level files a command reads (or holds) per iteration, as
// the counter "level_MiB": its goal in faults is below one a mebibyte.
inline void LevelMiB(benchmark::State& state, double bytes) {
  state.counters["level_MiB"] = bytes / (1024.0 * 1024.0);
}

}  // namespace kv::bench
