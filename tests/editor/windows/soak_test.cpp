// The random estimator: the whole program on a copy of the sample estimate,
// played by a random estimator for a bounded number of steps, with every
// amount, total, carry, chain and file checked after each step, and each
// action held to what it meant to do (soak_*.cpp). A violation prints the
// seed, the step and the last actions; scripts/soak.sh runs it long over many
// seeds, scripts/soak-mutants.sh over planted faults (tests/soak/mutants/).
//
// Replaying and cutting a run down (environment):
//   KORVANE_SOAK_SEED, KORVANE_SOAK_STEPS  the run: a violation at step n of
//       seed s comes back with these two (and KORVANE_SOAK_ONLY and _OFF as they were)
//   KORVANE_SOAK_TRACE=1        every action as it runs, with its time
//   KORVANE_SOAK_DUMP=1         the sheet on screen (headers with their colour) and in memory at a violation
//   KORVANE_SOAK_DUMP_ACTS=n    that before every action from step n on
//   KORVANE_SOAK_TREE_FROM=n    the sheets of the level files after every step from n on
//   KORVANE_SOAK_KEEP=1         the run's folder is kept (its path is printed)
//   KORVANE_SOAK_REPORT=file    the summary line and the reports appended to it
//   KORVANE_SOAK_ONLY=a,b,...   only those actions (their names in soak_actions.cpp)
//   KORVANE_SOAK_HEADERS=1      the first row whose header and record disagree, every step
//   KORVANE_SOAK_WHY=1          why the sheet was compared with the files, every step
//   KORVANE_SOAK_OFF=a,b,...    parts switched off, their roads and checks: layout-no (the layout
//       questions answered はい only), layout (that too, no estimate of another layout or record
//       form written and opened, no follow-up of an open), untouched (soak_untouched.cpp), paste
//       (rows copied elsewhere pasted, and cells typing refuses held), refusal (soak_handoff.cpp),
//       objects (soak_objects.cpp), limit (soak_limit.cpp), rules (soak_rules.cpp), editions
//       (soak_editions.cpp: every session in the installation's edition, no expense row made
//       with a rate by the road, its amounts and the open's message not held); or one check
//       of those four by its name (object-row, object-deleted, object-kept, object-file,
//       object-records, object-saved, level-limit, limit-refused, limit-open, limit-edit,
//       rule-named, rule-no, rule-number, rule-break, edition-value, edition-told), to run on
//       past a fault it finds; older (soak_older.cpp: no older form opened), or one of its checks
//       (older-fields, older-shown, older-settings, older-told, older-written, older-refused)
//   KORVANE_SOAK_OLDER=a,b,...  the older forms opened: dos, previous, siwake, unpacked, case, lower, unreadable
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "editor/windows/soak_formula.h"
#include "editor/windows/soak_session.h"
#include "editor/windows/soak_support.h"
#include "platform/grid/grid_api.h"
#include "support/build_paths.h"

namespace kv::soak {
namespace {

long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

// The steps of a run in CI: as many as fit the time the run was given (the
// roads of estimates of another layout, untouched breakdowns, pastes and
// hand-offs made a step about a third longer).
#ifdef KORVANE_SANITIZED
constexpr long kDefaultSteps = 750;
#else
constexpr long kDefaultSteps = 2250;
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
  EstimateFiles Read() const { return ReadEstimateFiles("", 8, RecordForm{}, &byExt); }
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

// A breakdown whose records lie in the level file as they were before the
// step (reached again through a link an undo brought back) was not written;
// a change of its rows or closing record, or records appended, was. The page
// numbers alone do not count.
TEST_F(SoakFiles, ABreakdownIsWrittenOnlyWhenItsRecordsChange) {
  const std::map<std::string, std::string> before = byExt;
  const FileSheet sheet = Read().sheets[2][1];
  ASSERT_FALSE(sheet.recNos.empty());
  const size_t row = size_t(sheet.recNos[0] - 1) * kRecLen, closing = size_t(sheet.closingNo - 1) * kRecLen;
  const struct {
    const char* what;
    size_t at;
    bool kept;
  } cases[] = {
      {"untouched", 0, true},
      {"a page number", row + 16, true},
      {"a column of its first row", row + 40, false},
      {"a column of its closing record", closing + 40, false},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> earlier = before;
    if (c.at) earlier[".Y2"][c.at] = earlier[".Y2"][c.at] == '9' ? '8' : '9';
    EXPECT_EQ(SheetRecordsKept(sheet, earlier), c.kept) << c.what;
  }
  std::map<std::string, std::string> shorter = before;
  shorter[".Y2"].resize(size_t(sheet.closingNo - 1) * kRecLen);
  EXPECT_FALSE(SheetRecordsKept(sheet, shorter)) << "its records appended by the step";
  EXPECT_FALSE(SheetRecordsKept(sheet, {})) << "no level file before";
}

// An undo after a compaction gives a row back without its breakdown only when
// the files no longer hold that breakdown: a row deleted and recorded leaves
// it in place (an undo brings it back), a compaction that kept it moved its
// records, one that left it out overwrote them.
TEST_F(SoakFiles, ABreakdownIsGoneOnlyWhenACompactionLeftItOut) {
  const std::map<std::string, std::string> before = byExt;
  const EstimateFiles whole = Read();
  const FileSheet was = whole.sheets[2][1];
  const FileSheet& top = whole.sheets[1][0];
  size_t parent = 0;
  while (parent < top.children.size() && top.children[parent] != 1) ++parent;
  ASSERT_LT(parent, top.children.size());
  const size_t firstRow = size_t(was.recNos[0] - 1) * kRecLen;
  auto changed = [](std::map<std::string, std::string> bytes, size_t at) {
    bytes[".Y2"][at] = bytes[".Y2"][at] == '9' ? '8' : '9';
    return bytes;
  };
  SetLink(".Y1", top.recNos[parent], 12, " -99");
  const EstimateFiles unreached = Read();
  const struct {
    const char* what;
    const EstimateFiles& now;
    std::map<std::string, std::string> bytes;
    bool gone;
  } cases[] = {
      {"untouched", whole, before, false},
      {"its row deleted and recorded", unreached, byExt, false},
      {"moved by a compaction that kept it", whole, changed(before, firstRow + 40), false},
      {"left out by a compaction", unreached, changed(byExt, firstRow + 40), true},
  };
  for (const auto& c : cases) EXPECT_EQ(BreakdownLeftOut(was, c.now, c.bytes), c.gone) << c.what;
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
    bool memo;                       // the grid shows a memo row
    std::vector<std::string> cells;  // columns 1 and 2 on screen
    const char* diff;                // the start of the difference, "" none
  } cases[] = {
      {"a special memo row as stored", 'Q', false, {"", tail}, ""},
      {"a special memo row with its text in another column", 'Q', false, {tail, ""}, "row 1 column 名称"},
      {"a memo row shown merged, cut to the memo's length", '\xD2', true, {"3あいうえおかきくけ", ""}, ""},
      {"a memo row shown otherwise", '\xD2', true, {"メモ", ""}, "memo row 1"},
      {"a memo row showing part of its text", '\xD2', true, {"3あいう", ""}, "memo row 1"},
      {"a memo row showing nothing", '\xD2', true, {"", ""}, "memo row 1"},
      {"a memo row not shown as one", '\xD2', false, {tail, ""}, "memo row 1"},
  };
  for (const auto& c : cases) {
    FileSheet f;
    f.rows = {record(c.kind, tail, 200)};
    ShownSheet s;
    s.imax = 1;
    s.rows.resize(2);
    s.rows[1].memo = c.memo;
    s.rows[1].cells = {"", c.cells[0], c.cells[1]};
    const std::string d = SheetDiff(s, f, cols, false);
    if (*c.diff == '\0')
      EXPECT_EQ(d, "") << c.what;
    else
      EXPECT_EQ(d.rfind(c.diff, 0), 0u) << c.what << ": " << d;
  }
}

// The columns 名称 and 金額 (a summed amount of 8 bytes), and one row of
// `kind` whose amount the file holds as `stored` and the screen shows as
// `shown`.
const LevelColumns kNameAndAmount = {{"名称", "C", 0, 20, 10}, {"金額", "A", 0, 30, 8, "", "SUM"}};

struct OneAmountRow {
  FileSheet file;
  ShownSheet screen;
};

OneAmountRow AmountRow(const std::string& kind, const std::string& stored, const std::string& shown) {
  OneAmountRow r;
  std::string rec(kRecLen, ' ');
  const std::string k = Utf8ToSjis(kind);
  rec.replace(2, k.size(), k);
  rec.replace(29 + 8 - stored.size(), stored.size(), stored);
  r.file.rows = {rec};
  r.file.children = {-1};
  r.screen.imax = 1;
  r.screen.rows.resize(2);
  r.screen.rows[1].kind = kind;
  r.screen.rows[1].cells = {"", "", shown};
  return r;
}

// A run of 「#」 is the mask of a total, over its column's whole width, on a
// total row while the automatic totals are off: anywhere else it is a cell
// showing what the file does not hold.
TEST(SoakSheetDiff, TheTotalMaskIsComparedWithWhatTheColumnCanShow) {
  const struct {
    const char* what;
    const char* kind;
    bool totalsOff;
    std::string shown;  // the amount on screen
    bool same;
  } cases[] = {
      {"the mask of a total row, totals off", "#", true, "########", true},
      {"a mask of another width", "#", true, "####", false},
      {"a mask on an item row", " ", true, "########", false},
      {"a mask while the totals are on", "#", false, "########", false},
      {"an older total the column holds, totals off", "#", true, "1,234", true},
      {"a number too wide for the column, totals off", "#", true, "123,456,789", false},
  };
  for (const auto& c : cases) {
    const OneAmountRow r = AmountRow(c.kind, "1200", c.shown);
    EXPECT_EQ(SheetDiff(r.screen, r.file, kNameAndAmount, c.totalsOff).empty(), c.same) << c.what;
  }
}

// A sheet of the files whose tax predates the rule holds totals the screen
// may have worked out again under the new rule (an open recalculates the
// sheet it shows): its total and tax rows' totals are held to what the
// column can show, every other cell to the file.
TEST(SoakSheetDiff, TotalsOfASheetTaxedUnderAnEarlierRuleMayBeWorkedOutAgain) {
  const struct {
    const char* what;
    const char* kind;
    std::string shown;
    bool earlierTax;
    bool same;
  } cases[] = {
      {"a tax worked out again", "ｼ", "130", true, true},
      {"a subtotal below it worked out again", "#", "1,430", true, true},
      {"a tax the column cannot hold", "ｼ", "123,456,789", true, false},
      {"an item row's amount", " ", "130", true, false},
      {"a tax of a sheet under the rule in force", "ｼ", "130", false, false},
  };
  for (const auto& c : cases) {
    const OneAmountRow r = AmountRow(c.kind, "123", c.shown);
    EXPECT_EQ(SheetDiff(r.screen, r.file, kNameAndAmount, false, 200, c.earlierTax).empty(), c.same) << c.what;
  }
}

// A typed entry as the column stores it: plain numbers cut to the column's
// decimals or refused by its width, formulas worked out exactly.
TEST(SoakTyped, NumbersAsTheColumnStoresThem) {
  const ColumnDef quantity{"数量", "A2", 2, 154, 12};
  const ColumnDef price{"単価", "0", 0, 172, 12};
  const struct {
    const ColumnDef& col;
    const char* typed;
    bool known, refused;
    const char* value;
  } cases[] = {
      {quantity, "1,500", true, false, "1500"},      {quantity, "1.005", true, false, "1"},
      {quantity, "999999999.99", true, false, "999999999.99"}, {quantity, "1234567890", true, true, ""},
      {quantity, "999999999.999", true, true, ""},   {price, "12345.67", true, false, "12345"},
      {price, "420*1.8", true, false, "756"},        {price, "(3+4)*2", true, false, "14"},
      {price, "-4", true, false, "-4"},              {price, "10/3", true, false, "3"},
      {price, "abc", true, true, ""},              {price, "1.2.3", false, false, ""},
      {price, "", true, false, "0"},                 {price, "123456789012*10", true, true, ""},
  };
  for (const auto& c : cases) {
    const TypedNumber t = TypedNumeric(c.typed, c.col);
    EXPECT_EQ(t.known, c.known) << c.typed;
    EXPECT_EQ(t.refused, c.refused) << c.typed;
    if (t.known && !t.refused) {
      EXPECT_EQ(NumText(t.value), c.value) << c.typed;
    }
  }
  // Texts: cut to the width in bytes without splitting a character; a wide
  // column keeps two lines of half its width less two bytes.
  EXPECT_EQ(TypedText("あいうえお", {"単位", "C", 0, 166, 5}), "あい");
  EXPECT_EQ(TypedText("あいうえおかきくけこ", {"名称", "W", 0, 20, 12}), "あいうえ");
  // Two typed lines stay apart: the second is cut to its own h bytes, and only
  // what the first leaves over goes in front of it.
  EXPECT_EQ(TypedText("現場管理費\n一般管理費12345678901234567890", {"規格", "W", 0, 20, 42}),
            "現場管理費一般管理費1234567890");
  EXPECT_EQ(TypedText("あ\nかきくけ", {"名称", "W", 0, 20, 12}), "あかき");
  EXPECT_EQ(TypedText("あいうえ\nかき", {"名称", "W", 0, 20, 12}), "あいうえ");
  // What a wide column's two lines hold whole: h bytes each, the second no
  // further than the field's bytes reach after the first and its line break.
  const struct {
    const char* text;
    int width;
    bool held;
  } wide[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", 62, true},  // one line of h = 30
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567", 62, true},  // 2h
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678", 62, false},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 62, false},  // as wide as the column
      {"ABCDEFGHIJKLMNOPQRS", 21, true},  // h = 10, the field keeps 9 after the break
      {"ABCDEFGHIJKLMNOPQRST", 21, false},
      {"あいう", 12, true},  // h = 5: う moves down whole
      {"あいうえお", 12, false},
  };
  for (const auto& c : wide) EXPECT_EQ(WideTextHeld(Utf8ToSjis(c.text), c.width), c.held) << c.text << " in " << c.width;
}

// The level bar's label of a parent row, and a sheet's signature, which
// leaves out what a save's compaction and the page numbering rewrite.
TEST(SoakPath, LabelsAndSignatures) {
  const LevelColumns cols = {{"名称", "W", 0, 20, 24}, {"規格", "C", 0, 44, 10}};
  std::string rec(kRecLen, ' ');
  const std::string name = Utf8ToSjis("躯体工事\r\n地上");
  rec.replace(19, name.size(), name);
  EXPECT_EQ(ExpectedLabel(rec, cols, 1, 1), ":躯体工事");
  rec.replace(19, 24, Utf8ToSjis("あいうえおかきくけこさし"));
  EXPECT_EQ(ExpectedLabel(rec, cols, 1, 1), ":あいうえお");  // the one-line width, 10 bytes
  // The tree's node shows the whole heading, both lines; the bar its first.
  const LevelColumns wide = {{"名称", "W", 0, 20, 66}};
  std::string two(kRecLen, ' ');
  const std::string both = Utf8ToSjis("あいうえおかきくけこさしすせそ  たちつてとなにぬねのはひふへほ");
  two.replace(19, both.size(), both);
  EXPECT_EQ(NodeTextOf(two, wide, 1, 1), "あいうえおかきくけこさしすせそ  たちつてとなにぬねのはひふへほ");
  EXPECT_EQ(ExpectedLabel(two, wide, 1, 1), ":あいうえおかきくけこさしすせそ ");  // 31 bytes
  two.replace(19, 2, "  ");  // behind blanks the node trims, the cut falls earlier
  EXPECT_EQ(NodeTextOf(two, wide, 1, 1), "いうえおかきくけこさしすせそ  たちつてとなにぬねのはひふへほ");
  EXPECT_EQ(NodeTextOf(rec, cols, 1, 2), "あいうえおかきくけこさし");
  FileSheet a;
  a.level = 2;
  a.rows = {rec};
  a.closing = std::string(kRecLen, ' ');
  FileSheet b = a;
  b.rows[0].replace(3, 16, "  1A  1B -99  3h");
  EXPECT_EQ(SheetSignature(a), SheetSignature(b));
  b.rows[0][45] = 'x';
  EXPECT_NE(SheetSignature(a), SheetSignature(b));
}

// Edits given up by a No, or whose recording was refused at the level's
// most records, stay on screen until the sheet is read again: a step that
// reads nothing keeps them, one that reads or edits the sheet ends them.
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
      {"a recording refused at the most records", false, {.refused = true}, true},
      {"an edit whose recording was refused", false, {.modified = true, .refused = true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(EditsGivenUp(c.before, c.step), c.after) << c.what;
}

// A file command takes its undo copy only when it reads the estimate it ends
// on: an open given up at its dialog after the save question named the
// untitled estimate leaves the sheet (and the copy an F8 took) as they were.
TEST(SoakUndoCopy, AFileCommandReadsOnlyTheEstimateItOpens) {
  const std::string named = "/p/DATA/別名B.YZH", other = "/p/DATA/別名A.YZH";
  const struct {
    const char* what;
    std::string before, now, savedAs;
    bool loaded;
  } cases[] = {
      {"the untitled estimate named, then the open cancelled", "", named, named, false},
      {"the untitled estimate named, then another opened", "", other, named, true},
      {"an estimate opened from a named one", named, other, "", true},
      {"a new estimate from a named one", named, "", "", true},
      {"a save as after a failed pack, the open stopped", other, named, named, false},
      {"nothing changed", named, named, "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EstimateLoaded(c.before, c.now, c.savedAs), c.loaded) << c.what;
}

// A row delete of a sheet's only row leaves it only when its record is blank
// in all its bytes; a memo row with no text left in it is deleted.
TEST(SoakRowsMoved, OnlyARowBlankInAllItsBytesStaysOnDelete) {
  const struct {
    const char* what;
    ShownRow row;
    bool blank;
  } cases[] = {
      {"a blank row", {.kind = " ", .cells = {"", " ", ""}}, true},
      {"a row showing a name", {.kind = " ", .cells = {"", "足場", ""}}, false},
      {"a memo row without text", {.kind = "ﾒ", .memo = true, .cells = {"", "", ""}}, false},
      {"a special memo row Q without text", {.kind = "Q", .cells = {"", "", ""}}, false},
      {"a row with a breakdown", {.kind = " ", .breakdown = true, .cells = {"", "", ""}}, false},
      {"a non-print row", {.kind = " ", .colour = 2, .cells = {"", "", ""}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowsBlankRecord(c.row), c.blank) << c.what;
}

// Whether a step changed the sheet decides which undo copy the estimator
// keeps: a blank row with a breakdown moved up by a row delete changes only
// the headers' breakdown marks, and is a change all the same; a refused
// entry that shows its cell's text again without its padding is none.
TEST(SoakUndoCopy, ABreakdownMarkMovedAloneChangesTheSheet) {
  const ShownRow plain{.header = " 27 ", .kind = " ", .cells = {"", "", ""}};
  ShownRow holder = plain;
  holder.breakdown = true;
  ShownRow spaced = plain;
  spaced.cells = {"", "   ", " "};
  ShownRow text = plain;
  text.cells = {"", "1+2", ""};
  ShownRow padded = text;
  padded.cells[1] = "1+2      ";
  ShownRow indented = text;
  indented.cells[1] = " 1+2";
  const auto sheet = [](const ShownRow& row) {
    ShownSheet s;
    s.imax = 1;
    s.rows = {ShownRow{}, row};
    return s;
  };
  const struct {
    const char* what;
    ShownRow now;
    bool same;
  } cases[] = {
      {"the same row", plain, true},
      {"blanks where empty cells were", spaced, true},
      {"the breakdown mark alone", holder, false},
      {"a text where the cell was empty", text, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameSheetShown(sheet(c.now), sheet(plain)), c.same) << c.what;
  // A text shown again without the blanks after it (an entry refused) is
  // the same text; blanks before it are not.
  EXPECT_TRUE(SameSheetShown(sheet(padded), sheet(text)));
  EXPECT_FALSE(SameSheetShown(sheet(indented), sheet(text)));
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
  // The tax rule: 10 % cut to whole yen, and half up from one half.
  TaxRule tax{true, *ParseNum("10"), 1, 0};
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1239"))), "123");
  tax.method = 2;
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1234"))), "123");
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1235"))), "124");
  tax.method = 0;
  EXPECT_EQ(NumText(*tax.Apply(*ParseNum("1231"))), "124");
}

// The estimator's own roundings, each by its rule: the rounding marks of a
// formula (and the sum's four decimals they apply to), the tax by method and
// unit on either sign, the Ｙ calculation's half up at a digit.
TEST(SoakRoundings, MarksTaxAndTheYCalculation) {
  const struct {
    const char* formula;
    const char* value;  // "" when the estimator cannot tell
  } formulas[] = {
      {"@10/3", "4"},        {"!7/2", "3"},          {"~2.5", "3"},        {"~-2.5", "-2"},
      {"!-2.5", "-3"},       {"@-2.1", "-2"},        {"@12", "12"},        {"10/4@", "3"},
      {"@!7.5", "8"},        {"!~7.5", "7"},         {"~2.4", "2"},        {"!(3+4)/2", "3"},
      {"~12.45*3", "37"},    {"@0.01", "1"},         {"1.23*4.567", "5.6174"},
      {"0.001*0.05", "0"},   {"2.99996*1", "3"},     {"!1/3*3", "1"},      {"@1/3", "1"},
      {"~1/3*3", "1"},       {"2* 3", ""},           {"@@2.5", ""},        {"!1.0001*0.9999", "1"},
  };
  for (const auto& c : formulas) {
    const FormulaAnswer a = EvaluateFormula(c.formula);
    const bool told = a.kind == FormulaAnswer::Kind::Value;
    EXPECT_EQ(told, *c.value != '\0') << c.formula;
    if (told) EXPECT_EQ(NumText(a.value), c.value) << c.formula;
  }
  const struct {
    const char* percent;
    int method, keta;
    const char* sum;
    const char* tax;
  } taxes[] = {
      {"10", 1, 0, "12349", "1234"},   {"10", 1, 1, "12349", "1230"},   {"8", 2, 0, "1231", "98"},
      {"8", 2, 0, "1232", "99"},       {"10", 2, 0, "1234", "123"},     {"10", 2, 1, "12349", "1230"},
      {"10", 2, 1, "12350", "1240"},   {"8.5", 0, 0, "1000", "85"},     {"8.5", 0, 0, "1001", "86"},
      {"8", 0, 2, "1001", "100"},      {"8", 0, 2, "1251", "200"},      {"10", 0, 1, "-1231", "-130"},
      {"10", 1, 0, "-1239", "-123"},   {"10", 2, 0, "-1235", "-124"},   {"6.25", 1, 0, "3333", "208"},
      {"0", 1, 0, "99999", "0"},       {"10", 1, 7, "99999999", "0"},
  };
  for (const auto& c : taxes) {
    const TaxRule rule{true, *ParseNum(c.percent), c.method, c.keta};
    const std::optional<Num> tax = rule.Apply(*ParseNum(c.sum));
    ASSERT_TRUE(tax) << c.percent << " % of " << c.sum;
    EXPECT_EQ(NumText(*tax), c.tax) << c.percent << " % of " << c.sum << " by method " << c.method << " at " << c.keta;
  }
  EXPECT_FALSE((TaxRule{true, *ParseNum("8.125"), 1, 0}.Apply(*ParseNum("1000"))));
  const struct {
    const char* value;
    long long unit;
    const char* rounded;
  } ys[] = {{"1234", 1, "1230"}, {"1235", 1, "1240"}, {"1250", 10, "1300"}, {"1249", 10, "1200"},
            {"4", 1, "0"},       {"-1235", 1, "-1230"}, {"-1236", 1, "-1240"}, {"54999", 10000, "100000"}};
  for (const auto& c : ys) EXPECT_EQ(NumText(YRounded(*ParseNum(c.value), c.unit)), c.rounded) << c.value << " at " << c.unit;
}

// The amounts a printed page shows: numbers written with a thousands
// separator; a run of digits and separators that is no number written so
// (text cells printed against a price) tells nothing.
TEST(SoakPrinted, GroupedNumbersOfAPage) {
  const struct {
    const char* text;
    std::vector<std::string> numbers;
  } cases[] = {
      {"仮設工事  1.00 式  6,858,400  6,858,400", {"6,858,400", "6,858,400"}},
      {"消費税   -1,234.50. 合計", {"-1,234.50"}},
      {"5..45,678", {}},
      {"12345.671,234.5", {}},
      {"12,34 1234,567 1,234,56", {}},
      {"1,500m2 と 999", {"1,500"}},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupedNumbers(c.text), c.numbers) << c.text;
}

// A drag is named by its cells: it presses inside the part of the cell the
// grid shows, never on the header column under a column scrolled out to the
// left (a row header click moves down a level) nor on the caption row.
TEST(SoakDrag, PressesOnlyThePartOfACellTheGridShows) {
  // Header column 80, six columns of 100, rows of 20 under a caption of 20;
  // scrolled to column 3 and row 5, columns 3..6 at 80..480 cut at 450.
  GridModel g;
  g.SetTotalsLine(true);
  g.SetColCount(6);
  g.SetRowCount(41);
  for (int r = 0; r <= 41; ++r) SetRowHeight32(g, r, 20);
  SetColWidth32(g, 0, 80);
  for (int c = 1; c <= 6; ++c) SetColWidth32(g, c, 100);
  g.SetViewportSize(450, 220);
  SetTopCell32(g, 0, 3, 5);
  const struct {
    const char* what;
    int col, row;
    bool pressed;
    int left, right;  // where x must lie
  } cases[] = {
      {"a column scrolled out to the left, under the header column", 2, 6, false, 0, 0},
      {"a row scrolled out above, under the caption", 3, 4, false, 0, 0},
      {"a row below the body", 3, 14, false, 0, 0},
      {"the first column shown", 3, 6, true, 80, 180},
      {"a column cut at the viewport's edge", 6, 6, true, 380, 450},
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    ASSERT_EQ(CellDragPoint(g, c.col, c.row, x, y), c.pressed) << c.what << " at " << x << "," << y;
    if (!c.pressed) continue;
    EXPECT_GE(x, c.left) << c.what;
    EXPECT_LT(x, c.right) << c.what;
    const GridHit hit = g.HitTest(x, y);
    EXPECT_EQ(std::make_pair(hit.col, hit.row), std::make_pair(c.col, c.row)) << c.what;
  }
}

// The estimator's own reading of the editions' expense rows: which edition
// works a row out from its rate, counts it, or names it at an open; and the
// amount a rate gives under the estimate's rounding.
TEST(SoakEditions, ExpenseRowsByEdition) {
  const struct {
    int edition;
    const char* rate;
    bool fromRate, counted;
    const char* untold;
  } rows[] = {
      {4, "[@*0.05", true, true, ""},
      {2, "[@*2", true, true, ""},
      {1, "[@/3", true, true, ""},
      {3, "[@*0.05", false, false, "経費行（この版では合計に含めません）"},
      {2, "", false, true, "経費行"},  // the equipment edition's own, kept as stored
      {1, "", false, true, ""},        // worked out from its definitions
      {1, "1.25", false, true, ""},    // no "[@": the equipment edition's own too
      {4, "[@*", false, false, ""},    // too short a rate: passed over
  };
  for (const auto& r : rows) {
    const ExpenseInEdition e = ExpenseIn(r.edition, r.rate);
    EXPECT_EQ(e.fromRate, r.fromRate) << r.edition << " " << r.rate;
    EXPECT_EQ(e.counted, r.counted) << r.edition << " " << r.rate;
    EXPECT_EQ(e.untold, r.untold) << r.edition << " " << r.rate;
  }
  EXPECT_EQ(UncomputedName(2, "Z", ""), "諸経費行");
  EXPECT_EQ(UncomputedName(4, "S", ""), "消耗品雑材行");
  EXPECT_EQ(UncomputedName(1, "Z", ""), "");
  const struct {
    const char* sum;
    const char* rate;
    int method, keta;
    const char* want;  // "" no answer the estimator can tell
  } amounts[] = {
      {"2519105164", "[@/.87", 1, 3, "2895523000"},  // 2895523177.01 cut to thousands
      {"2519105164", "[@/.87", 0, 3, "2895524000"},
      {"115872200", "[@*0.05", 1, 3, "5793000"},
      {"-1000", "[@*1.25", 2, 0, "-1250"},
      {"1000", "[@1.25", 1, 3, ""},  // no operator after the mark
      {"1000", "テスト", 1, 3, ""},
  };
  for (const auto& a : amounts) {
    const std::optional<Num> got = ExpenseAmount(*ParseNum(a.sum), a.rate, {a.method, a.keta});
    EXPECT_EQ(got ? NumText(*got) : "", a.want) << a.sum << a.rate;
  }
}

}  // namespace
}  // namespace kv::soak
