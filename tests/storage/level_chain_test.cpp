// Sheets read out of level files on disk, whose links are read whole or, once
// the file is cached, kept with its cached blocks: the same records and the
// same damage as a read of the same bytes held in memory, also after the file
// changed.
#include "storage/level_chain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/record_file.h"
#include "core/stored_number.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr int kLen = 512;
constexpr int N = kNoRecord;

// A level file of records given as (next, child); own numbers by position,
// byte 20 on the record's number so that records tell apart.
std::string LevelBytes(const std::vector<std::pair<int, int>>& links) {
  std::string bytes;
  for (size_t i = 0; i < links.size(); ++i) {
    std::string rec(kLen, ' ');
    rec.replace(3, 4, StoredNumberField(static_cast<int>(i) + 1, false));
    rec.replace(7, 4, StoredNumberField(links[i].first, false));
    rec.replace(11, 4, StoredNumberField(links[i].second, false));
    const std::string mark = std::to_string(i + 1);
    rec.replace(19, mark.size(), mark);
    bytes += rec;
  }
  return bytes;
}

// `bytes` with record n made a closing record ("G" in byte 3).
std::string Closing(std::string bytes, int n) {
  bytes[static_cast<size_t>(n - 1) * kLen + 2] = 'G';
  return bytes;
}

class LevelChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = stdfs::temp_directory_path() / ("kv_level_chain_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir_);
    stdfs::create_directories(dir_);
  }
  void TearDown() override { stdfs::remove_all(dir_); }

  stdfs::path Write(const std::string& name, const std::string& bytes) {
    const stdfs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Files older than this are cached by the record files that read them.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

  // The sheet read from the file on disk must be the one read from `bytes`.
  static void ExpectSameAsInMemory(const stdfs::path& p, const std::string& bytes, int first) {
    SheetChain onDisk, inMemory;
    RecordFile file(p, kLen, RecordFileMode::ReadOnly);
    const LevelFileProblem a = ReadSheetChain(FileRecords(file), false, first, false, 1001, onDisk);
    const LevelFileProblem b = ReadSheetChain(MemoryRecords(bytes, kLen), false, first, false, 1001, inMemory);
    EXPECT_EQ(a.fault, b.fault);
    EXPECT_EQ(a.record, b.record);
    EXPECT_EQ(onDisk.records, inMemory.records);
    EXPECT_EQ(onDisk.recNos, inMemory.recNos);
    if (!b) { EXPECT_FALSE(onDisk.records.empty()); }  // a sheet was read, not merely refused alike
  }

  stdfs::path dir_;
};

TEST_F(LevelChainTest, SheetsOfACachedFileAreReadAsTheBytesSay) {
  const struct {
    const char* name;
    std::string bytes;
    int first;
  } cases[] = {
      {"a plain chain", LevelBytes({{3, N}, {N, N}, {2, 5}, {N, N}, {N, N}}), 1},
      {"a second sheet", LevelBytes({{3, N}, {N, N}, {2, 5}, {5, N}, {N, N}}), 4},
      {"a closing record's self-link ends the chain", Closing(LevelBytes({{2, N}, {2, N}, {N, N}}), 2), 1},
      {"a self-link on another record", LevelBytes({{2, N}, {2, N}, {N, N}}), 1},
      {"a loop", LevelBytes({{2, N}, {3, N}, {2, N}}), 1},
      {"a next link past the end", LevelBytes({{2, N}, {9, N}}), 1},
      {"a first record past the end", LevelBytes({{N, N}}), 4},
      {"entered in its middle", LevelBytes({{2, N}, {3, N}, {N, N}}), 2},
      {"two chains running into each other", LevelBytes({{3, N}, {3, N}, {N, N}}), 2},
      {"a cut record", LevelBytes({{2, N}, {N, N}}) + "cut", 1},
  };
  std::vector<stdfs::path> paths;
  for (const auto& c : cases) paths.push_back(Write(std::string(c.name) + ".Y2", c.bytes));
  // Just written, the files are not cached: their links are read whole.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].name) + ", just written");
    ExpectSameAsInMemory(paths[i], cases[i].bytes, cases[i].first);
  }
  Settle();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Twice: the second read walks the links kept from the first.
    ExpectSameAsInMemory(paths[i], cases[i].bytes, cases[i].first);
    ExpectSameAsInMemory(paths[i], cases[i].bytes, cases[i].first);
  }
}

TEST_F(LevelChainTest, KeptLinksFollowEveryChangeOfTheFile) {
  std::string bytes = LevelBytes({{2, N}, {3, N}, {N, N}, {N, N}, {N, N}});
  const stdfs::path p = Write("EST.Y2", bytes);
  Settle();
  RecordFile reader(p, kLen, RecordFileMode::ReadOnly);
  SheetChain chain;
  ASSERT_FALSE(ReadSheetChain(FileRecords(reader), false, 1, false, 1001, chain));
  EXPECT_EQ(chain.recNos, (std::vector<int>{1, 2, 3, N}));

  // Relinked through another opening: record 2 now goes on to 4.
  const std::string relinked = LevelBytes({{2, N}, {4, N}, {N, N}, {N, N}, {N, N}});
  {
    RecordFile writer(p, kLen);
    writer.PutRecordText(2, relinked.substr(kLen, kLen));
  }
  ExpectSameAsInMemory(p, relinked, 1);
  ASSERT_FALSE(ReadSheetChain(FileRecords(reader), false, 1, false, 1001, chain));
  EXPECT_EQ(chain.recNos, (std::vector<int>{1, 2, 4, N}));

  // Changed in place by other means, then a loop: found at once.
  const std::string looped = LevelBytes({{2, N}, {4, N}, {N, N}, {2, N}, {N, N}});
  {
    std::fstream out(p, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(3 * kLen);
    out << looped.substr(3 * kLen, kLen);
  }
  RecordFileChanged(p);
  ExpectSameAsInMemory(p, looped, 1);
  Settle();  // cached again, then replaced by a file of the same length
  ExpectSameAsInMemory(p, looped, 1);
  const stdfs::path other = Write("OTHER.Y2", bytes);
  stdfs::rename(other, p);
  ExpectSameAsInMemory(p, bytes, 1);
}

// A breakdown belongs to one row: a sheet two of whose records name one
// first record of the level below as their breakdown is damage, as read by
// every form of the reading (the top level in file order, a chain over the
// links kept by the source, read before, or cached with a file on disk),
// told at that record of the level below; a sheet naming it once is whole.
TEST_F(LevelChainTest, ASheetWhoseRecordsShareABreakdownIsDamage) {
  // Sheet 1 -> 2 -> 3(G): records 1 and 2 name record 4 of the level below.
  // Sheet 4 -> 5(G): record 4 names record 4 too, once in its sheet.
  const std::string bytes = Closing(Closing(LevelBytes({{2, 4}, {3, 4}, {N, N}, {5, 4}, {N, N}}), 3), 5);
  const auto verdict = [](const LevelFileProblem& read, const SheetChain& sheet) {
    EXPECT_FALSE(read);
    return SheetBreakdownsCheck(sheet, false);
  };
  const auto expectShared = [](const LevelFileProblem& p) {
    EXPECT_EQ(p.fault, LevelFault::SharedRecord);
    EXPECT_EQ(p.record, 4);
    EXPECT_EQ(p.levelShift, 1);
  };
  SheetChain chain;
  const MemoryRecords memory(bytes, kLen);
  expectShared(verdict(ReadSheetChain(memory, true, 1, false, 3, chain), chain));
  expectShared(verdict(ReadSheetChain(memory, false, 1, false, 1001, chain), chain));
  EXPECT_FALSE(verdict(ReadSheetChain(memory, false, 4, false, 1001, chain), chain));
  LevelLinks links;
  ASSERT_FALSE(LevelLinksRead(memory, false, links));
  expectShared(verdict(ReadSheetChain(memory, links, 1, 1001, chain), chain));
  EXPECT_FALSE(verdict(ReadSheetChain(memory, links, 4, 1001, chain), chain));
  const stdfs::path p = Write("EST.Y2", bytes);
  for (int round = 0; round < 2; ++round) {  // read, then cached
    RecordFile file(p, kLen, RecordFileMode::ReadOnly);
    expectShared(verdict(ReadSheetChain(FileRecords(file), false, 1, false, 1001, chain), chain));
    EXPECT_FALSE(verdict(ReadSheetChain(FileRecords(file), false, 4, false, 1001, chain), chain));
    Settle();
  }
}

// A breakdown belongs to one row of the whole level above, not only of its
// sheet; a record left behind past the end of a sheet written shorter is no
// row, whatever its links still say.
TEST(BreakdownOwnersTest, TwoRowsAnywhereInTheLevelAboveShareABreakdownRecordsLeftBehindDoNot) {
  // Level 1: two rows, their breakdowns 1 and 4 of level 2 (or both 1).
  // Level 2: sheet 1 -> 2 -> 3(G), sheet 4 -> 5(G), record 6 left behind
  // (no chain reaches it). Level 3: sheet 1 -> 2(G) is entered.
  const std::string level3 = Closing(LevelBytes({{2, N}, {N, N}, {4, N}, {N, N}}), 2);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> level1, level2;  // (next, child) of each record
    int level;                                        // the level entered at its record 1
    bool shared;
  };
  const std::vector<std::pair<int, int>> top = {{2, 1}, {3, 4}, {N, N}};
  const Case cases[] = {
      {"one row names it", top, {{2, 1}, {3, N}, {N, N}, {5, 3}, {N, N}, {N, N}}, 3, false},
      {"two rows of one sheet", top, {{2, 1}, {3, 1}, {N, N}, {5, 3}, {N, N}, {N, N}}, 3, true},
      {"rows of two sheets", top, {{2, 1}, {3, N}, {N, N}, {5, 1}, {N, N}, {N, N}}, 3, true},
      {"a record left behind names it", top, {{2, 1}, {3, N}, {N, N}, {5, 3}, {N, N}, {N, 1}}, 3, false},
      {"a record left behind and a row of another sheet", top, {{2, 3}, {3, N}, {N, N}, {5, 1}, {N, N}, {N, 1}}, 3,
       false},
      {"two rows of the top sheet", {{2, 1}, {3, 1}, {N, N}}, {{2, N}, {3, N}, {N, N}, {5, N}, {N, N}, {N, N}}, 2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes[] = {"", Closing(LevelBytes(c.level1), 3),
                                 Closing(Closing(LevelBytes(c.level2), 3), 5), level3};
    const MemoryRecords files[] = {{bytes[0], kLen}, {bytes[1], kLen}, {bytes[2], kLen}, {bytes[3], kLen}};
    const LevelSourceOf source = [&](int k) { return k >= 1 && k <= 3 ? &files[k] : nullptr; };
    const LevelFileProblem p = BreakdownOwnersCheck(source, c.level, 1, false);
    EXPECT_EQ(p.fault, c.shared ? LevelFault::SharedRecord : LevelFault::None);
    EXPECT_EQ(p.record, c.shared ? 1 : 0);
    EXPECT_EQ(p.levelShift, 0);
  }
}

// Rows are found from the top sheet down through every level: a sheet that
// only a record left behind names is no sheet of the estimate, and the
// breakdown links of its records name nothing, however deep the check.
TEST(BreakdownOwnersTest, ASheetOnlyARecordLeftBehindNamesHoldsNoRows) {
  // Level 1: one row, its breakdown sheet 1 of level 2. Level 3: sheet
  // 1 -> 2(G) and sheet 3 -> 4(G), the first rows of both naming sheet
  // 1 -> 2(G) of level 4. Level 2: sheet 1 -> 2(G), whose row names level 3's
  // sheet 1; record 3 names sheet 3, left behind past the closing record or
  // a row of the sheet.
  const std::string level1 = Closing(LevelBytes({{2, 1}, {N, N}}), 2);
  const std::string level3 = Closing(Closing(LevelBytes({{2, 1}, {N, N}, {4, 1}, {N, N}}), 2), 4);
  const std::string level4 = Closing(LevelBytes({{2, N}, {N, N}}), 2);
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> level2;
    bool shared;
  } cases[] = {
      {"left behind", {{2, 1}, {N, N}, {N, 3}}, false},
      {"a row of the sheet", {{3, 1}, {N, N}, {2, 3}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string level2 = Closing(LevelBytes(c.level2), 2);
    const MemoryRecords files[] = {{"", kLen}, {level1, kLen}, {level2, kLen}, {level3, kLen}, {level4, kLen}};
    const LevelSourceOf source = [&](int k) { return k >= 1 && k <= 4 ? &files[k] : nullptr; };
    const LevelFileProblem p = BreakdownOwnersCheck(source, 4, 1, false);
    EXPECT_EQ(p.fault, c.shared ? LevelFault::SharedRecord : LevelFault::None);
    EXPECT_EQ(p.record, c.shared ? 1 : 0);
  }
}

// One level file held in memory, read sheet after sheet through one source
// (its links read at the first walk and kept): every sheet and every damage
// as a fresh reading of the same bytes gives them, whatever was read before.
TEST(MemoryRecordsTest, SheetsReadOneAfterAnotherAreReadAsFreshOnes) {
  const auto fresh = [](const std::string& bytes, int first, bool hex, SheetChain& out) {
    const MemoryRecords src(bytes, kLen);
    out = {};
    out.recNos.assign(1, first);
    LevelLinks links;
    if (LevelFileProblem p = LevelLinksRead(src, hex, links)) return p;
    return ReadSheetChain(src, links, first, 1001, out);
  };
  // Seventeen records: record 1 goes on to "10", record 10 in decimal and
  // record 16 in hexadecimal.
  std::vector<std::pair<int, int>> seventeen(17, {N, N});
  seventeen[0] = {10, N};
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"two sheets and a loop", LevelBytes({{3, N}, {N, N}, {2, 5}, {5, N}, {N, N}, {7, N}, {6, N}})},
      {"chains running into each other", LevelBytes({{3, N}, {3, N}, {N, N}, {2, N}})},
      {"a next link past the end", LevelBytes({{2, N}, {9, N}, {N, N}})},
      {"a cut record", LevelBytes({{2, N}, {N, N}}) + "cut"},
      {"a link read in either base", LevelBytes(seventeen)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryRecords kept(c.bytes, kLen);
    const int count = static_cast<int>(c.bytes.size()) / kLen;
    // Every first record, in both bases in turn, twice over.
    for (int round = 0; round < 2; ++round)
      for (bool hex : {false, true})
        for (int first = 1; first <= count + 1; ++first) {
          SCOPED_TRACE(std::to_string(first) + (hex ? " hex" : " decimal"));
          SheetChain want, got;
          const LevelFileProblem a = fresh(c.bytes, first, hex, want);
          const LevelFileProblem b = ReadSheetChain(kept, false, first, hex, 1001, got);
          EXPECT_EQ(b.fault, a.fault);
          EXPECT_EQ(b.record, a.record);
          EXPECT_EQ(got.records, want.records);
          EXPECT_EQ(got.recNos, want.recNos);
          // Where the records lie, without reading them.
          std::vector<int> numbers;
          const LevelFileProblem n = SheetChainNumbers(kept, first, hex, 1001, numbers);
          EXPECT_EQ(n.fault, a.fault);
          EXPECT_EQ(numbers, std::vector<int>(want.recNos.begin(), want.recNos.begin() + want.records.size()));
        }
  }
}

}  // namespace
}  // namespace kv
