// The random estimator: the whole program on a copy of the sample estimate,
// played by a random estimator for a bounded number of steps, with every
// amount, total, chain and file checked after each step (soak_*.cpp). A
// violation prints the seed, the step and the last actions; scripts/soak.sh
// runs it long over many seeds.
//
// Replaying and cutting a run down (environment):
//   KORVANE_SOAK_SEED, KORVANE_SOAK_STEPS  the run: a violation at step n of
//       seed s comes back with these two
//   KORVANE_SOAK_TRACE=1        every action as it runs, with its time
//   KORVANE_SOAK_DUMP=1         the sheet on screen and in memory at a violation
//   KORVANE_SOAK_DUMP_ACTS=n    that before every action from step n on
//   KORVANE_SOAK_TREE_FROM=n    the sheets of the level files after every step from n on
//   KORVANE_SOAK_KEEP=1         the run's folder is kept (its path is printed)
//   KORVANE_SOAK_REPORT=file    the summary line and the reports appended to it
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "editor/windows/soak_session.h"
#include "editor/windows/soak_support.h"
#include "support/build_paths.h"

namespace kv::soak {
namespace {

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

#ifdef KORVANE_SOAK_SANITIZED
constexpr long kDefaultSteps = 1000;
#else
constexpr long kDefaultSteps = 3000;
#endif

TEST(Soak, RandomEstimator) {
  RunSettings settings;
  settings.seed = std::uint64_t(EnvLong("KORVANE_SOAK_SEED", 1));
  settings.steps = EnvLong("KORVANE_SOAK_STEPS", kDefaultSteps);
  settings.trace = EnvLong("KORVANE_SOAK_TRACE", 0) != 0;
  const RunResult r = RunSoak(settings);
  long violations = 0;
  for (const auto& [kind, n] : r.violations) violations += n;
  std::ostringstream line;
  line << "seed " << settings.seed << " steps " << r.steps << " checks " << r.checks << " sessions " << r.sessions
       << " violations " << violations;
  for (const auto& [kind, n] : r.violations) line << " " << kind << "=" << n;
  line << " |";
  for (const auto& [kind, n] : r.checksByKind) line << " " << kind << ":" << n;
  std::cout << line.str() << "\n";
  if (const char* report = std::getenv("KORVANE_SOAK_REPORT"); report && *report) {
    std::ofstream out(report, std::ios::app);
    out << line.str() << "\n";
    for (const std::string& rep : r.reports) out << rep;
    for (const auto& [text, n] : r.boxes) out << "box\t" << n << "\t" << text << "\n";
  }
  for (const std::string& rep : r.reports) ADD_FAILURE() << rep;
  EXPECT_EQ(violations, 0);
  EXPECT_EQ(r.steps, settings.steps);
}

// The soak's own reading of the files, on the sample estimate: whole as it
// comes, and each kind of damage named.
class SoakFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::map<std::string, std::string> entries;
    std::string why;
    ASSERT_TRUE(ReadArchive(std::string(kv::test::kProgramDir) + "/DATA/サンプル見積.YZH", entries, why)) << why;
    for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
  }
  EstimateFiles Read() const { return ReadEstimateFiles("", 8, true, &byExt); }
  // Sets a stored record number of record `no` of a level file.
  void SetLink(const std::string& ext, int no, int pos, const std::string& field) {
    byExt[ext].replace(size_t((no - 1) * kRecLen + pos - 1), 4, field);
  }
  std::map<std::string, std::string> byExt;
};

TEST_F(SoakFiles, TheSampleReadsWhole) {
  const EstimateFiles f = Read();
  EXPECT_TRUE(f.faults.empty()) << f.faults.front();
  EXPECT_EQ(f.levels, 3);
  ASSERT_EQ(f.sheets.size(), 10u);
  EXPECT_EQ(f.sheets[1].size(), 1u);
  EXPECT_EQ(f.sheets[2].size(), 4u);
  EXPECT_EQ(f.sheets[3].size(), 3u);
  EXPECT_EQ(f.sheets[1][0].rows.size(), 14u);
  EXPECT_EQ(Trim(SjisToUtf8(f.sheets[1][0].rows[0].substr(19, 62))), "仮設工事");
}

TEST_F(SoakFiles, DamagedChainsAreNamed) {
  const struct {
    const char* what;
    const char* ext;
    int record, pos;
    const char* field;
    const char* fault;
  } cases[] = {
      {"a loop", ".Y2", 3, 8, "   2", "reached twice"},
      {"a link past the end", ".Y2", 3, 8, "  FF", "past the end"},
      {"two sheets on one chain", ".Y1", 2, 12, "   1", "reached twice"},
      {"a record naming another", ".Y3", 2, 4, "   5", "names itself"},
      {"a chain without its closing record", ".Y3", 6, 8, " -99", "without a closing record"},
      {"a link that is no number", ".Y1", 1, 12, "  x1", "no number"},
  };
  for (const auto& c : cases) {
    SetUp();
    SetLink(c.ext, c.record, c.pos, c.field);
    const EstimateFiles f = Read();
    ASSERT_FALSE(f.faults.empty()) << c.what;
    EXPECT_NE(f.faults.front().find(c.fault), std::string::npos) << c.what << ": " << f.faults.front();
  }
}

// The check of the sheet on screen against a row of the files, on a row whose
// last column runs past the first 200 bytes of its columns with a double-byte
// character lying across that cut.
TEST(SoakSheetDiff, MemoRowsMergedAndSpecialMemoRowsByColumn) {
  const LevelColumns cols = {{"名称", "C", 0, 20, 180}, {"備考", "C", 0, 200, 40}};
  const std::string tail = "3あいうえおかきくけこさしすせそたちつて";  // from byte 200 on
  const auto record = [&](char kind, const std::string& text, int at) {
    std::string rec(kRecLen, ' ');
    rec[2] = kind;
    const std::string bytes = Utf8ToSjis(text);
    rec.replace(size_t(at - 1), bytes.size(), bytes);
    return rec;
  };
  const struct {
    const char* what;
    char kind;
    std::vector<std::string> cells;  // columns 1 and 2 on screen
    const char* diff;                // the start of the difference, "" none
  } cases[] = {
      {"a special memo row as stored", 'Q', {"", tail}, ""},
      {"a special memo row with its text in another column", 'Q', {tail, ""}, "row 1 column 名称"},
      {"a memo row shown merged", '\xD2', {tail, ""}, ""},
      {"a memo row shown otherwise", '\xD2', {"メモ", ""}, "memo row 1"},
  };
  for (const auto& c : cases) {
    FileSheet f;
    f.rows = {record(c.kind, tail, 200)};
    ShownSheet s;
    s.imax = 1;
    s.rows.resize(2);
    s.rows[1].cells = {"", c.cells[0], c.cells[1]};
    const std::string d = SheetDiff(s, f, cols, false);
    if (*c.diff == '\0')
      EXPECT_EQ(d, "") << c.what;
    else
      EXPECT_EQ(d.rfind(c.diff, 0), 0u) << c.what << ": " << d;
  }
}

// Edits given up by a No stay on screen until the sheet is read again: a
// step that reads nothing keeps them, one that reads or edits the sheet ends
// them.
TEST(SoakGivenUp, EditsGivenUpLastUntilTheSheetIsReadAgain) {
  const struct {
    const char* what;
    bool before;
    StepSeen step;
    bool after;
  } cases[] = {
      {"a No on the same sheet", false, {.declined = true}, true},
      {"an open refused below level 1", true, {.openAsked = true}, true},
      {"an open of a chosen file", true, {.openAsked = true, .fileChosen = true}, false},
      {"an open whose dialog was cancelled", true, {.openAsked = true, .declined = true}, true},
      {"a move to another sheet", true, {.barChanged = true}, false},
      {"a recalculation of all levels", true, {.recalculated = true}, false},
      {"an edit", true, {.modified = true}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(EditsGivenUp(c.before, c.step), c.after) << c.what;
}

TEST(SoakNumbers, ShownAndStoredTextsRead) {
  EXPECT_EQ(ParseNum("  1,234.50")->units, 12345000);
  EXPECT_EQ(ParseNum("-12")->units, -120000);
  EXPECT_EQ(ParseNum("")->units, 0);
  EXPECT_FALSE(ParseNum("abc"));
  EXPECT_FALSE(ParseNum("1.2.3"));
  EXPECT_TRUE(IsOverflowMark("++++++++++++"));
  EXPECT_TRUE(IsOverflowMark(" ----"));
  EXPECT_FALSE(IsOverflowMark("-"));
  EXPECT_EQ(NumText(*ParseNum("-0.25")), "-0.25");
  // The tax rule: 10 % cut to whole yen, and half up from .41.
  TaxRule tax{true, *ParseNum("10"), 1, 0};
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1239"))), "123");
  tax.method = 2;
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1234"))), "123");
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1235"))), "124");
  tax.method = 0;
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1231"))), "124");
}

}  // namespace
}  // namespace kv::soak
