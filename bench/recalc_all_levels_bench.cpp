// The recalculation of all levels over a large calculating estimate (8
// levels, 200-row sheets, about 100,000 records at size 1, twice and four
// times that at sizes 2 and 4; large_estimate.h with the default layout's
// columns and the carry "->[$F"), each against a baseline of the same run
// that does the same work but for the recalculation's own:
//
// - RecalcEveryRecordChanged/size: the first recalculation of a freshly
//   written estimate (no amounts yet: every record changes and every level
//   file is written back), against RecalcBaseline_ReadWriteLevelFiles/size:
//   every level file read and written once to a new file with one flush a
//   file. Goal: within 3 x, at every size.
// - RecalcFromTopLevel_Cold: a recalculation that changes nothing after
//   every level file was touched (so read again), against ReadLevelFiles +
//   LevelRecalcEverySheet (`LevelRecalcAt` of every sheet already in
//   memory). Goal: within 1.5 x.
// - RecalcFromTopLevel_Warm: the same with the level files as the last run
//   left them (not read again), against LevelRecalcEverySheet alone. Goal:
//   within 1.5 x.
// - RecalcFromTopLevelAfterAChange: after a quantity changed in a row of the
//   deepest level (that file read again, the records of its path written in
//   place), against RecalcBaseline_AfterAChange: that file read, every sheet
//   calculated, one record of every level file written in place with one
//   flush a file. Goal: within 1.5 x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calc/calc_engine.h"
#include "calc/level_calc.h"
#include "calc/recalc_all_levels.h"
#include "core/record_file.h"
#include "large_estimate.h"
#include "level_files_io.h"
#include "platform/fs.h"
#include "state/column_numbers.h"
#include "state/stored_number_base.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "fault_count.h"

namespace {

namespace stdfs = std::filesystem;

struct Estimate {
  kv::bench::ScratchFolder scratch{"kvrecalcall-bench"};
  const stdfs::path root = scratch.path();
  kv::bench::QuietUi ui;
  kv::ProgramState st{ui};
  kv::CalcEngine engine;
  kv::bench::LargeEstimateSpec spec;
  std::vector<std::string> fresh;  // the level files as written, without amounts
  bool calculated = false;         // the files hold the amounts of a recalculation

  explicit Estimate(int size) {
    spec.calculating = true;
    spec.targetRecords *= size;
    kv::bench::ConfigureLargeEstimate(st, root, spec);
    kv::bench::WriteLargeEstimate(st, spec);
    kv::bench::PlainReadLevelFiles(st, fresh);
    st.calc = &engine;
    st.ReCalcFlag = true;
    st.RecalcAllRunning = true;
  }

  // The level files written again as the generator wrote them.
  void Refresh() {
    kv::bench::WriteLevelFilesAgain(st, fresh);
    calculated = false;
  }

  // The estimate recalculated once, its files left long enough for their
  // stamps to stand for them, and the kept images taken in.
  void Calculated() {
    if (!calculated && !kv::RecalcFromTopLevel(st, st.WorkFileBase)) std::abort();
    calculated = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (!kv::RecalcFromTopLevel(st, st.WorkFileBase)) std::abort();
  }

  // Every level file's change time moved on: its bytes are read again.
  void Touch() {
    for (int level = 1; level <= st.LevelCount; ++level)
      if (::utimensat(AT_FDCWD, kv::LevelFilePath(st, st.WorkFileBase, level).c_str(), nullptr, 0) != 0) std::abort();
  }
};

Estimate& TheEstimate(int size = 1) {
  static std::map<int, std::unique_ptr<Estimate>> estimates;
  std::unique_ptr<Estimate>& e = estimates[size];
  if (!e) e = std::make_unique<Estimate>(size);
  return *e;
}

// Every sheet of the estimate with the parent row it is calculated under.
struct LoadedSheet {
  int level;
  std::string parent;
  std::vector<std::string> rows;
  std::string total;
};

void Load(kv::ProgramState& st, int level, std::vector<LoadedSheet>& out) {
  st.CurrentLevel = level;
  if (!kv::LevelRowsRead(st, level)) std::abort();
  LoadedSheet sheet{level, level > 1 ? st.ParentRows[size_t(level - 1)] : std::string(), {}, st.SheetTotalRecord};
  for (int r = 1; r <= st.UsedRows; ++r) sheet.rows.push_back(st.SheetRows[size_t(r)]);
  const std::vector<std::string> rows = sheet.rows;
  out.push_back(std::move(sheet));
  if (level >= st.LevelCount) return;
  for (const std::string& rec : rows) {
    if (kv::BaseStrToNum(kv::LinkField(rec, kv::kChildPos), st) < 1) continue;
    st.ParentRows[size_t(level)] = rec;
    Load(st, level + 1, out);
  }
}

// `LevelRecalcAt` of every sheet, each copied into the sheet's rows first.
void CalculateEverySheet(Estimate& e, const std::vector<LoadedSheet>& sheets) {
  for (const LoadedSheet& s : sheets) {
    for (size_t i = 0; i < s.rows.size(); ++i) e.st.SheetRows[i + 1] = s.rows[i];
    e.st.UsedRows = static_cast<int>(s.rows.size());
    e.st.SheetTotalRecord = s.total;
    if (s.level > 1) e.st.ParentRows[size_t(s.level - 1)] = s.parent;
    kv::LevelRecalcAt(e.st, s.level, e.st.SheetTotalRecord, e.st.UsedRows);
  }
}

std::vector<LoadedSheet> Sheets(Estimate& e) {
  e.Calculated();
  std::vector<LoadedSheet> sheets;
  Load(e.st, 1, sheets);
  return sheets;
}

void RecalcEveryRecordChanged(benchmark::State& state) {
  Estimate& e = TheEstimate(static_cast<int>(state.range(0)));
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    e.Refresh();
    faults.Resume();
    if (!kv::RecalcFromTopLevel(e.st, e.st.WorkFileBase)) std::abort();
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
  e.calculated = true;
  state.counters["records"] = static_cast<double>(e.fresh.size());
}

void RecalcBaseline_ReadWriteLevelFiles(benchmark::State& state) {
  Estimate& e = TheEstimate(static_cast<int>(state.range(0)));
  std::vector<std::string> files;
  // The memory the files are read into taken before the measure, as the
  // recalculation keeps its level files' memory from one run to the next: a
  // file above glibc's largest heap block (32 MiB, at 2x and 4x) would
  // otherwise cost its first iteration a fault for every 4 KiB of it.
  e.Refresh();
  size_t bytes = kv::bench::PlainReadLevelFiles(e.st, files);
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    e.Refresh();
    kv::bench::PlainCopiesRemove(e.st);
    faults.Resume();
    bytes = kv::bench::PlainReadLevelFiles(e.st, files);
    kv::bench::PlainWriteLevelFiles(e.st, files);
  }
  faults.Stop();
  kv::bench::PlainCopiesRemove(e.st);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void ReadLevelFiles(benchmark::State& state) {
  Estimate& e = TheEstimate();
  std::vector<std::string> files;
  size_t bytes = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    e.Touch();
    faults.Resume();
    bytes = kv::bench::PlainReadLevelFiles(e.st, files);
  }
  faults.Stop();
  state.counters["bytes"] = static_cast<double>(bytes);
}

void LevelRecalcEverySheet(benchmark::State& state) {
  Estimate& e = TheEstimate();
  const std::vector<LoadedSheet> sheets = Sheets(e);
  e.st.CalcNoDisplay = true;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) CalculateEverySheet(e, sheets);
  faults.Stop();
  e.st.CalcNoDisplay = false;
  state.counters["sheets"] = static_cast<double>(sheets.size());
}

void RecalcFromTopLevel_Cold(benchmark::State& state) {
  Estimate& e = TheEstimate();
  e.Calculated();
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    e.Touch();
    faults.Resume();
    if (!kv::RecalcFromTopLevel(e.st, e.st.WorkFileBase)) std::abort();
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
}

void RecalcFromTopLevel_Warm(benchmark::State& state) {
  Estimate& e = TheEstimate();
  e.Calculated();
  kv::bench::FaultCount faults(state);
  for (auto _ : state)
    if (!kv::RecalcFromTopLevel(e.st, e.st.WorkFileBase)) std::abort();
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
}

// A quantity of the first row of a sheet of the deepest level, changed to
// another value on each call; answers the deepest level's file.
struct DeepChange {
  Estimate& e;
  std::string row;
  int own = 0;
  int quantity = 1;

  explicit DeepChange(Estimate& est, const std::vector<LoadedSheet>& sheets) : e(est) {
    for (const LoadedSheet& sh : sheets)
      if (sh.level == e.st.LevelCount && !sh.rows.empty()) row = sh.rows.front();
    if (row.empty()) std::abort();
    own = kv::BaseStrToNum(kv::LinkField(row, kv::kOwnPos), e.st);
  }
  stdfs::path Make() {
    const auto path = kv::LevelFilePath(e.st, e.st.WorkFileBase, e.st.LevelCount);
    kv::RecordFile f(path, e.st.DataLen);
    // The quantity column (D, bytes 154-165) right-aligned, its width kept.
    std::string text = "        " + std::to_string(quantity++ % 9 + 1) + ".00";
    row.replace(153, text.size(), text);
    row.replace(123, 30, std::string(30, ' '));
    f.PutRecordText(own, row);
    f.Close();
    return path;
  }
};

void RecalcFromTopLevelAfterAChange(benchmark::State& state) {
  Estimate& e = TheEstimate();
  DeepChange change(e, Sheets(e));
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    change.Make();
    faults.Resume();
    if (!kv::RecalcFromTopLevel(e.st, e.st.WorkFileBase)) std::abort();
  }
  faults.Stop();
  kv::bench::LevelMiB(state, kv::bench::LevelFilesBytes(e.st));
}

void RecalcBaseline_AfterAChange(benchmark::State& state) {
  Estimate& e = TheEstimate();
  const std::vector<LoadedSheet> sheets = Sheets(e);
  DeepChange change(e, sheets);
  std::string bytes;
  // Each level file's first record, written back in place as it is.
  std::vector<int> fds;
  std::vector<std::string> records;
  for (int level = 1; level <= e.st.LevelCount; ++level) {
    fds.push_back(::open(kv::LevelFilePath(e.st, e.st.WorkFileBase, level).c_str(), O_RDWR | O_CLOEXEC));
    records.emplace_back(size_t(e.st.DataLen), ' ');
    if (fds.back() < 0 || ::pread(fds.back(), records.back().data(), records.back().size(), 0) !=
                              static_cast<ssize_t>(records.back().size()))
      std::abort();
  }
  e.st.CalcNoDisplay = true;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    faults.Pause();
    const stdfs::path changed = change.Make();
    faults.Resume();
    kv::bench::PlainReadInto(changed, bytes);
    CalculateEverySheet(e, sheets);
    for (size_t i = 0; i < fds.size(); ++i)
      if (::pwrite(fds[i], records[i].data(), records[i].size(), 0) != static_cast<ssize_t>(records[i].size()) ||
          ::fdatasync(fds[i]) != 0)
        std::abort();
  }
  faults.Stop();
  e.st.CalcNoDisplay = false;
  for (int fd : fds) ::close(fd);
}

BENCHMARK(RecalcEveryRecordChanged)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RecalcBaseline_ReadWriteLevelFiles)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadLevelFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelRecalcEverySheet)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcFromTopLevel_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcFromTopLevel_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcFromTopLevelAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalcBaseline_AfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace
