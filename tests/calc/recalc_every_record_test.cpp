// The recalculation of all levels of a generated calculating estimate whose
// records hold no amounts yet, so that every record changes and every level
// file is written back whole: the bytes written are pinned by their
// checksums, and a second run finds nothing to write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "calc/calc_engine.h"
#include "calc/recalc_all_levels.h"
#include "../../bench/large_estimate.h"
#include "platform/durable_write.h"
#include "platform/fs.h"
#include "storage/level_files.h"

namespace kv::test {
namespace {

TEST(RecalcEveryRecordChanged, WritesTheFilesItAlwaysWrote) {
  bench::ScratchFolder folder("kvtest-recalc-every");
  bench::QuietUi ui;
  ProgramState st{ui};
  bench::LargeEstimateSpec spec;
  spec.calculating = true;
  spec.levels = 4;
  spec.rowsPerSheet = 40;
  spec.targetRecords = 3000;
  spec.bigSheetRows = 0;
  bench::ConfigureLargeEstimate(st, folder.path(), spec);
  bench::WriteLargeEstimate(st, spec);
  CalcEngine engine;
  st.calc = &engine;
  st.ReCalcFlag = true;
  st.RecalcAllRunning = true;

  const auto checksums = [&] {
    std::vector<std::string> out;
    for (int level = 1; level <= spec.levels; ++level) {
      std::error_code ec;
      const std::optional<std::string> bytes = fs::ReadFileBytes(LevelFilePath(st, st.WorkFileBase, level), ec);
      out.push_back(bytes ? std::to_string(bytes->size()) + ":" + fs::Hex32(fs::Crc(*bytes)) : ec.message());
    }
    return out;
  };
  const std::vector<std::string> before = checksums();
  ASSERT_TRUE(RecalcFromTopLevel(st, st.WorkFileBase));
  const std::vector<std::string> after = checksums();
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "level " << i + 1 << " kept as it was";
  // Size and CRC-32 of each level file as the recalculation writes it.
  EXPECT_EQ(after, (std::vector<std::string>{"20992:d1d4c1b9", "484864:e58e78ec", "484864:6ae5b082", "484864:c60df1c8"}));

  struct stat first {};
  ASSERT_EQ(::stat(LevelFilePath(st, st.WorkFileBase, 2).c_str(), &first), 0);
  ASSERT_TRUE(RecalcFromTopLevel(st, st.WorkFileBase));
  struct stat second {};
  ASSERT_EQ(::stat(LevelFilePath(st, st.WorkFileBase, 2).c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino) << "written again with nothing changed";
  EXPECT_EQ(checksums(), after);
}

}  // namespace
}  // namespace kv::test
