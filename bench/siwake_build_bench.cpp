// The classification file build (index database, walk, both level files of
// the new estimate) on the generated estimate of large_estimate.h (about
// 100,000 records in 8 levels, 512-byte records, hexadecimal links) with a
// code column of classification 1 and its name column on every level, and
// codes on 30,000 rows in 500 codes. Baseline, in the same run: the rows the
// build finds inserted in its order into an SQLite table with its index in
// one transaction, the same sorted query read whole, and the two files
// written plainly with one flush each (BM_SiwakeBaseline_SqliteAndFiles).
// Goal: within 1.5 x.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "classify/siwake_build.h"
#include "platform/fs.h"
#include "platform/index_db.h"
#include "storage/level_files.h"
#include "large_estimate.h"
#include "storage/row_record.h"
#include "fault_count.h"

namespace kv::bench {
namespace {

constexpr int kCodeStart = 80, kCodeWidth = 6, kNameStart = 86, kNameWidth = 10;
constexpr int kCodedRows = 30000, kCodes = 500;

struct CodedEstimate {
  ScratchFolder folder{"kv-siwake-bench"};
  QuietUi ui;
  ProgramState st{ui};
  int coded = 0;

  CodedEstimate() {
    LargeEstimateSpec spec;
    ConfigureLargeEstimate(st, folder.path(), spec);
    WriteLargeEstimate(st, spec);
    for (int l = 1; l <= st.LevelCount; ++l) {
      st.ColCount[l] = 4;
      st.ColType[l][3] = "I1";
      st.ColStart[l][3] = kCodeStart;
      st.ColWidth[l][3] = kCodeWidth;
      st.ColType[l][4] = "D";
      st.ColStart[l][4] = kNameStart;
      st.ColWidth[l][4] = kNameWidth;
    }
    st.ToTalNameColmun = 1;
    for (int l = 1; l <= st.LevelCount; ++l) st.TotalRecordDefaults[l] = std::string(size_t(st.DataLen), ' ');
    // Codes on rows without a breakdown, deepest levels first, so that the
    // walk passes every sheet.
    const bool hex = IsHexBase(st.H_Link);
    for (int level = st.LevelCount; level >= 1 && coded < kCodedRows; --level) {
      const std::filesystem::path path = LevelFilePath(st, st.WorkFileBase, level);
      std::error_code ec;
      std::string file = *fs::ReadFileBytes(path, ec);
      const size_t len = size_t(st.DataLen);
      for (size_t at = 0; at + len <= file.size() && coded < kCodedRows; at += len) {
        std::string_view rec(file.data() + at, len);
        if (rec.substr(3, 4) == "    " || rec[2] == 'G') continue;
        const std::optional<int> child = ReadStoredLink(LinkField(rec, kChildPos), hex);
        if (child && *child > 0) continue;
        char text[32];
        std::snprintf(text, sizeof text, "C%04d NAME%04d", coded % kCodes, coded % kCodes);
        file.replace(at + kCodeStart - 1, 5, text, 5);
        file.replace(at + kNameStart - 1, 8, text + 6, 8);
        ++coded;
      }
      if (!fs::WriteFileAtomic(path, file, ec)) std::abort();
    }
  }
};

CodedEstimate& Estimate() {
  static CodedEstimate e;
  return e;
}

void BM_SiwakeBuild(benchmark::State& state) {
  CodedEstimate& e = Estimate();
  const std::string target = e.st.AppPath + "/WORK/仕訳";
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    const bool ok = CreateIndexDb(e.st, kCodeWidth, kNameWidth) &&
                    BuildSiwakeIndex(e.st, e.st.WorkFileBase, kCodeStart, kCodeWidth, kNameStart, kNameWidth) &&
                    MakeSiwakeFile(e.st, target, e.st.WorkFileBase, 1);
    if (!ok) state.SkipWithError("build failed");
  }
  faults.Stop();
  state.counters["coded_rows"] = e.coded;
}
BENCHMARK(BM_SiwakeBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the build does but for the walk and the records it makes: the rows
// the build found, inserted in the order it found them into an SQLite table
// with an index on the code in one transaction, read back, every column, by
// the same sorted query, and the two level files the build wrote written
// plainly, one write and one flush each.
struct BuiltRows {
  std::vector<IndexRow> rows;
  std::string level1, level2;
};

BuiltRows& Built() {
  static BuiltRows built = [] {
    CodedEstimate& e = Estimate();
    const std::string target = e.st.AppPath + "/WORK/仕訳";
    if (!CreateIndexDb(e.st, kCodeWidth, kNameWidth) ||
        !BuildSiwakeIndex(e.st, e.st.WorkFileBase, kCodeStart, kCodeWidth, kNameStart, kNameWidth) ||
        !MakeSiwakeFile(e.st, target, e.st.WorkFileBase, 1))
      std::abort();
    BuiltRows b;
    SqliteDb index(std::filesystem::path(e.st.AppPath) / kIndexDbName, SqliteOpen::ReadOnly);
    SqliteStatement added(index.get(), "SELECT * FROM \"インデックス\" ORDER BY rowid");
    while (added.Row())
      b.rows.push_back({added.Column(0), added.Column(1), added.Column(2), added.Column(3), added.Column(4),
                        added.Column(5)});
    std::error_code ec;
    b.level1 = *fs::ReadFileBytes(LevelFilePath(e.st, target, 1), ec);
    b.level2 = *fs::ReadFileBytes(LevelFilePath(e.st, target, 2), ec);
    return b;
  }();
  return built;
}

void PlainWrite(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    std::abort();
  ::close(fd);
}

void BM_SiwakeBaseline_SqliteAndFiles(benchmark::State& state) {
  CodedEstimate& e = Estimate();
  const BuiltRows& b = Built();
  const std::filesystem::path db = std::filesystem::path(e.st.AppPath) / "baseline.db";
  const std::filesystem::path out = std::filesystem::path(e.st.AppPath) / "WORK";
  size_t read = 0;
  kv::bench::FaultCount faults(state);
  for (auto _ : state) {
    std::filesystem::remove(db);
    {
      SqliteDb d(db, SqliteOpen::Create);
      std::string error;
      if (!d.Exec("CREATE TABLE t(r TEXT, n TEXT, c TEXT, l TEXT, code BLOB, name BLOB);"
                  "CREATE INDEX t_code ON t(code);BEGIN",
                  error))
        std::abort();
      SqliteStatement insert(d.get(), "INSERT INTO t VALUES(?1,?2,?3,?4,?5,?6)");
      for (const IndexRow& r : b.rows)
        if (!insert.Bind(1, r.record) || !insert.Bind(2, r.next) || !insert.Bind(3, r.child) ||
            !insert.Bind(4, r.level) || !insert.BindBlob(5, r.code) || !insert.BindBlob(6, r.name) || !insert.Run())
          std::abort();
      if (!d.Exec("COMMIT", error)) std::abort();
    }
    {
      SqliteDb d(db, SqliteOpen::ReadOnly);
      SqliteStatement select(d.get(), "SELECT r,n,c,l,code,name FROM t ORDER BY code, rowid");
      read = 0;
      for (; select.Row(); ++read)
        for (int column = 0; column < 6; ++column) benchmark::DoNotOptimize(select.Column(column));
    }
    PlainWrite(out / "baseline.Y1", b.level1);
    PlainWrite(out / "baseline.Y2", b.level2);
  }
  faults.Stop();
  state.counters["rows"] = static_cast<double>(read);
}
BENCHMARK(BM_SiwakeBaseline_SqliteAndFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kv::bench
