// korvane_first_run COMMAND ROOT SIZE [ARGS...]: one command run once in
// this fresh process, on the estimate first_run_bench.cpp wrote into ROOT,
// with the program's memory set up as the editor sets it up at its start.
// Prints what the run took: its page faults, wall and processor time, and
// the process's peak memory (for the benchmark, which also measures the
// whole process from its start to its end).
//
//   recalc      the recalculation of all levels (every record changes)
//   plain       the baseline: every level file read and written once with
//               plain reads and writes (level_files_io.h)
//   search      the text search (search_estimate.h)
//   page-numbers ROWS   the page numbers written at ROWS rows a page
//   capacity FIRSTS...  the capacity check of a copy of lower levels from
//                       the reference (ref_copy_source.h)
//   lower-copy FIRSTS...  the check and the copy
//   print-plan  the print program's plan of the job in ROOT (print_estimate.h)
//   write:COMMAND  writes COMMAND's estimate into ROOT (to time or profile
//               a command by hand; not "print-plan")
//
// With KV_FIRST_RUN_MAPS=FILE the process's id, the run's faults, its start
// and end (CLOCK_MONOTONIC seconds) and the process's memory map at the end
// are written to FILE, for telling where the run's page faults fell
// (bench/first_run_faults.py).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "calc/calc_engine.h"
#include "calc/recalc_all_levels.h"
#include "classify/kensaku_search.h"
#include "core/kept_memory.h"
#include "editor/page_numbers.h"
#include "first_run.h"
#include "level_files_io.h"
#include "print_load.h"
#include "ref_copy_source.h"
#include "reference/ref_lower_copy.h"

namespace {

long MinorFaults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double Ms(clockid_t clock) {
  struct timespec t {};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// VmHWM (the peak resident memory) in KiB.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr, "korvane_first_run COMMAND ROOT SIZE [ARGS...]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  kv::KeepProcessMemory();
  if (argc < 4) Usage();
  const std::string command = argv[1];
  const std::filesystem::path root = argv[2];
  const int size = std::atoi(argv[3]);
  std::vector<int> args;
  for (int i = 4; i < argc; ++i) args.push_back(std::atoi(argv[i]));

  // The estimate opened: the program state set up as its settings give it.
  kv::bench::QuietUi ui;
  kv::ProgramState st{ui};
  kv::CalcEngine engine;
  const kv::bench::LargeEstimateSpec spec = kv::bench::FirstRunSpec(command, size);
  if (command.rfind("write:", 0) == 0) {
    const kv::bench::LargeEstimateSpec written = kv::bench::FirstRunSpec(command.substr(6), size);
    kv::bench::ConfigureLargeEstimate(st, root, written);
    kv::bench::WriteLargeEstimate(st, written);
    return 0;
  }
  if (command != "print-plan") kv::bench::ConfigureLargeEstimate(st, root, spec);
  std::vector<std::string> files;  // the baseline's
  bool ok = true;

  const long faults = MinorFaults();
  const double wall = Ms(CLOCK_MONOTONIC);
  const double cpu = Ms(CLOCK_PROCESS_CPUTIME_ID);
  if (command == "recalc") {
    st.calc = &engine;
    st.ReCalcFlag = true;
    st.RecalcAllRunning = true;
    ok = kv::RecalcFromTopLevel(st, st.WorkFileBase);
  } else if (command == "plain") {
    kv::bench::PlainReadLevelFiles(st, files);
    kv::bench::PlainWriteLevelFiles(st, files);
  } else if (command == "search") {
    kv::bench::SearchSettings(st);
    kv::KensakuHits hits;
    ok = kv::RunStringSearch(st, kv::bench::kName, 1, st.WorkFileBase, hits, {}).status == kv::KensakuStatus::Done;
  } else if (command == "page-numbers" && args.size() == 1) {
    std::filesystem::create_directories(root / "DATA");
    st.PrnTypeNo = 1;
    st.PrintRows[1] = args[0];
    kv::PageNumbersWrite(st);
  } else if ((command == "capacity" || command == "lower-copy") && !args.empty()) {
    kv::bench::ConfigureRefCopy(st, root);
    bool overflow = false;
    std::vector<int> linked;
    kv::RefLowerCopyFiles opened(st);
    ok = kv::RefCopyCapacityCheck(st, args, overflow, &opened) &&
         (command == "capacity" || kv::RefChainsAppend(st, args, linked, &opened));
  } else if (command == "print-plan") {
    ok = !kv::print_program::LoadPrint(root, "MP_INFO.DAT").run.pages.empty();
  } else {
    Usage();
  }
  const double cpuTaken = Ms(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  const double wallTaken = Ms(CLOCK_MONOTONIC) - wall;
  const long faultsTaken = MinorFaults() - faults;
  if (!ok) {
    std::fprintf(stderr, "%s: the command failed\n", command.c_str());
    return 1;
  }
  std::printf("%ld %.3f %.3f %ld\n", faultsTaken, wallTaken, cpuTaken, PeakKiB());
  if (const char* maps = std::getenv("KV_FIRST_RUN_MAPS")) {
    std::ofstream out(maps);
    out << ::getpid() << ' ' << faultsTaken << ' ' << std::fixed << wall / 1000 << ' ' << (wall + wallTaken) / 1000
        << '\n';
    out << std::ifstream("/proc/self/maps").rdbuf();
  }
  return 0;
}
