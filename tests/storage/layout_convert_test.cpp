// Moving an estimate's records into the current layout, record length and
// link base: every value the current layout shows is the file's value of the
// same heading read by the file's own form; what the current form cannot hold
// whole is counted, never cut unseen; a damaged file is refused.
#include "storage/layout_convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/column_letter.h"
#include "core/number_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "storage/row_record.h"

namespace kv {
namespace {

struct Col {
  const char* heading;
  const char* type;
  int width;
};

// A form with the same columns on levels 1 and 2.
RecordForm Form(int recordLength, bool hex, const std::vector<Col>& cols, int sheetRows = 200) {
  RecordForm f;
  f.recordLength = recordLength;
  f.hex = hex;
  f.sheetRows = sheetRows;
  std::vector<FormColumn> columns;
  int start = kColumnDataPos;
  for (const Col& c : cols) {
    columns.push_back({ToSjis(c.heading), c.type, start, c.width});
    start += c.width;
  }
  f.levels[1] = columns;
  f.levels[2] = columns;
  return f;
}

// A row of the test estimate: its kind, its cells by heading (as typed) and
// its breakdown.
struct Row {
  char kind = ' ';
  std::map<std::string, std::string> cells;
  std::vector<Row> breakdown;
};

// The stored form of a cell: a number fitted to its column, a text as it is.
std::string Stored(const FormColumn& c, const std::string& text) {
  if (!IsNumericColumnType(c.type)) return FitBytes(ToSjis(text), c.width);
  std::string out;
  NumFitColumnTo(text, NumColumnFor(c.width, c.type, "0"), out);
  return out;
}

// Level files of two levels written by a form: level 1 the rows and a closing
// record holding `totals`; level 2 one leftover record no sheet reaches, then
// the breakdowns, each with its closing record.
class Writer {
 public:
  explicit Writer(const RecordForm& form) : f_(form) {}

  LevelFileBytes Write(const std::vector<Row>& top, const std::map<std::string, std::string>& totals) {
    level2_.push_back(Record(2, 1, ' ', {{"名称", "残り"}}, kNoRecord, kNoRecord));
    std::vector<std::string> level1;
    for (size_t i = 0; i < top.size(); ++i) {
      const int child = top[i].breakdown.empty() ? kNoRecord : Sheet(top[i].breakdown);
      level1.push_back(Record(1, int(i) + 1, top[i].kind, top[i].cells, int(i) + 2, child));
    }
    level1.push_back(Record(1, int(top.size()) + 1, kClosingKind, totals, kNoRecord, kNoRecord));
    LevelFileBytes files;
    files[1] = Join(level1);
    files[2] = Join(level2_);
    return files;
  }

 private:
  const RecordForm& f_;
  std::vector<std::string> level2_;

  int Sheet(const std::vector<Row>& rows) {
    const int first = int(level2_.size()) + 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string rec = Record(2, first + int(i), rows[i].kind, rows[i].cells, first + int(i) + 1, kNoRecord);
      if (i == 0) rec[0] = kMarkFirst;
      level2_.push_back(rec);
    }
    level2_.push_back(Record(2, first + int(rows.size()), kClosingKind, {}, kNoRecord, kNoRecord));
    return first;
  }

  std::string Record(int level, int own, char kind, const std::map<std::string, std::string>& cells, int next,
                     int child) const {
    std::string rec(size_t(f_.recordLength), ' ');
    rec[kKindPos - 1] = kind;
    SetLinkField(rec, kOwnPos, own, f_.hex);
    SetLinkField(rec, kNextPos, next, f_.hex);
    SetLinkField(rec, kChildPos, child, f_.hex);
    rec.replace(kObjectPos - 1, 4, kind == kClosingKind ? "  12" : " 3P ");
    if (kind == 'H') {  // a memo row: one text from byte 20
      const std::string text = ToSjis(cells.at("メモ"));
      rec.replace(kColumnDataPos - 1, text.size(), text);
      return rec;
    }
    for (const FormColumn& c : *f_.levels[size_t(level)]) {
      const auto it = cells.find(FromSjis(c.heading));
      if (it != cells.end()) rec.replace(size_t(c.start - 1), size_t(c.width), Stored(c, it->second));
    }
    return rec;
  }

  std::string Join(const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    return bytes;
  }
};

// What a column shows of a record: a number by its digits, a text as stored
// without its trailing blanks.
std::string Shown(const FormColumn& c, std::string_view rec) {
  const std::string_view field = FieldBytes(rec, c.start, c.width);
  if (!IsNumericColumnType(c.type)) return RTrimBlanks(field);
  std::string value;
  NumFitColumnTo(RTrimBlanks(field), NumColumnFor(20, "A4", "0"), value);
  return value;
}

// Every record of the converted files against the record it came from:
// kind and marks, bytes 16-19, the same numbers in either base, and every
// heading both layouts hold showing the same value (numbers by value).
void ExpectSameValues(const RecordForm& from, const RecordForm& to, const LevelFileBytes& files,
                      const LayoutPlan& plan) {
  for (const ConvertedLevel& level : plan.levels) {
    const std::string& src = *files[size_t(level.level)];
    const size_t count = src.size() / size_t(from.recordLength);
    ASSERT_EQ(level.bytes.size(), count * size_t(to.recordLength)) << "level " << level.level;
    for (size_t n = 1; n <= count; ++n) {
      const std::string_view a =
          std::string_view(src).substr((n - 1) * size_t(from.recordLength), size_t(from.recordLength));
      const std::string_view b =
          std::string_view(level.bytes).substr((n - 1) * size_t(to.recordLength), size_t(to.recordLength));
      const std::string where = "level " + std::to_string(level.level) + " record " + std::to_string(n);
      EXPECT_EQ(a.substr(0, 3), b.substr(0, 3)) << where;
      EXPECT_EQ(a.substr(kObjectPos - 1, 4), b.substr(kObjectPos - 1, 4)) << where;
      for (int pos : {kOwnPos, kNextPos, kChildPos})
        EXPECT_EQ(StoredLinkValue(LinkField(a, pos), from.hex), StoredLinkValue(LinkField(b, pos), to.hex))
            << where << " byte " << pos;
      if (IsMemoTextRow(a)) {
        EXPECT_EQ(RTrimBlanks(a.substr(kColumnDataPos - 1)), RTrimBlanks(b.substr(kColumnDataPos - 1))) << where;
        continue;
      }
      for (const FormColumn& t : *to.levels[size_t(level.level)]) {
        // Numbers by value, whatever decimals the columns show.
        std::string expected = Shown(FormColumn{"", t.type, 1, 0}, a);
        for (const FormColumn& s : *from.levels[size_t(level.level)])
          if (s.heading == t.heading) expected = Shown(s, a);
        EXPECT_EQ(FromSjis(Shown(t, b)), FromSjis(expected)) << where << " " << FromSjis(t.heading);
      }
    }
  }
}

const std::vector<Col> kFileColumns = {
    {"名称", "W", 50}, {"数量", "A2", 12}, {"単位", "C", 6},  {"単価", "0", 12},
    {"金額", "A", 14}, {"備考", "C", 20},  {"工種", "I1", 4}, {"工種名", "D", 16}};

// An estimate of three rows: 事務所棟 with a breakdown of twelve rows (record
// numbers past 9 in either base), a memo row and 共通費; its totals line.
std::vector<Row> Estimate() {
  Row office;
  office.cells = {{"名称", "事務所棟"}, {"数量", "1"}, {"単位", "式"}, {"単価", "42969500"},
                  {"金額", "42969500"}, {"工種", "K010"}, {"工種名", "仮設工事"}};
  for (int i = 1; i <= 12; ++i)
    office.breakdown.push_back({' ', {{"名称", "内訳" + std::to_string(i) + "\r\n二行目"}, {"数量", "2.5"},
                                      {"単価", "1200"}, {"金額", "3000"}, {"備考", "備考" + std::to_string(i)}}});
  Row memo{'H', {{"メモ", "この行は見積のメモです"}}, {}};
  Row common{' ', {{"名称", "共通費"}, {"数量", "1"}, {"単位", "式"}, {"単価", "17710000"}, {"金額", "17710000"}}, {}};
  return {office, memo, common};
}

const std::map<std::string, std::string> kTotals = {{"名称", "合計"}, {"金額", "60679100"}};

struct Case {
  const char* name;
  RecordForm from;
  RecordForm to;
  std::vector<Row> rows;
  std::vector<std::pair<LayoutLossKind, int>> losses;  // kind, count (over both levels)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutConvert : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutConvert, ShowsTheFilesValuesAndCountsWhatItCannotHold) {
  const Case& c = GetParam();
  const LevelFileBytes files = Writer(c.from).Write(c.rows, kTotals);
  LayoutPlan plan;
  LayoutPlanFault fault;
  ASSERT_TRUE(PlanLayoutConversion(c.from, c.to, 2, files, plan, fault)) << LevelFaultText(fault.problem.fault);
  std::map<LayoutLossKind, int> counted;
  for (const LayoutLoss& loss : plan.losses) counted[loss.kind] += loss.count;
  std::map<LayoutLossKind, int> expected(c.losses.begin(), c.losses.end());
  EXPECT_EQ(counted, expected);
  if (plan.Whole()) ExpectSameValues(c.from, c.to, files, plan);
}

std::vector<Col> Without(std::vector<Col> cols, std::string_view heading) {
  std::erase_if(cols, [&](const Col& c) { return c.heading == heading; });
  return cols;
}

std::vector<Col> Replaced(std::vector<Col> cols, const Col& by) {
  for (Col& c : cols)
    if (std::string_view(c.heading) == by.heading) c = by;
  return cols;
}

const std::vector<Col> kMoved = {{"備考", "C", 40}, {"工種名", "D", 16}, {"金額", "A", 14}, {"名称", "W", 62},
                                 {"単価", "0", 12}, {"工種", "I1", 4},   {"単位", "C", 6},  {"数量", "A2", 12},
                                 {"規格", "W", 42}};

std::vector<Row> WithoutCodes() {
  std::vector<Row> rows = Estimate();
  rows[0].cells.erase("工種");
  rows[0].cells.erase("工種名");
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutConvert,
    ::testing::Values(
        Case{"SameColumnsMovedAndWidened", Form(256, true, kFileColumns), Form(256, true, kMoved), Estimate(), {}},
        Case{"ColumnDroppedHoldingData", Form(256, true, kFileColumns),
             Form(256, true, Without(Without(kFileColumns, "工種"), "工種名")), Estimate(),
             {{LayoutLossKind::Dropped, 2}}},
        Case{"ColumnDroppedHoldingNone", Form(256, true, kFileColumns),
             Form(256, true, Without(Without(kFileColumns, "工種"), "工種名")), WithoutCodes(), {}},
        Case{"TextWiderThanTheColumn", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"備考", "C", 4})), Estimate(), {{LayoutLossKind::TooWide, 12}}},
        // 「事務所棟」 fits 14 bytes but not a line of them (6 bytes).
        Case{"TwoLineTextLongerThanALine", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"名称", "W", 14})), Estimate(),
             {{LayoutLossKind::TooWide, 1}}},
        Case{"NumberWiderThanTheColumn", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"単価", "0", 7})), Estimate(), {{LayoutLossKind::TooWide, 2}}},
        Case{"MoreDecimalsThanTheColumn", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"数量", "A0", 12})), Estimate(),
             {{LayoutLossKind::Decimals, 12}}},
        Case{"FewerDecimalsThatHoldTheValues", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"数量", "A1", 12})), Estimate(), {}},
        Case{"TextInAColumnNowNumeric", Form(256, true, kFileColumns),
             Form(256, true, Replaced(kFileColumns, {"単位", "0", 6})), Estimate(),
             {{LayoutLossKind::NotANumber, 2}}},
        Case{"RecordLength256To512", Form(256, true, kFileColumns),
             Form(512, true, Replaced(kMoved, {"規格", "W", 300})), Estimate(), {}},
        Case{"RecordLength512To256", Form(512, true, Replaced(kMoved, {"規格", "W", 300})),
             Form(256, true, kFileColumns), WithoutCodes(), {}},
        Case{"LinkBase16To10", Form(256, true, kFileColumns), Form(256, false, kFileColumns), Estimate(), {}},
        Case{"LinkBase10To16AndLength512", Form(256, false, kFileColumns), Form(512, true, kMoved), Estimate(), {}},
        Case{"SheetLongerThanTheCurrentOnesHold", Form(256, true, kFileColumns), Form(256, true, kFileColumns, 10),
             Estimate(), {{LayoutLossKind::LongSheet, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each loss names its level, its column and how many rows.
TEST(LayoutConvertLosses, AreCountedByLevelAndColumn) {
  const RecordForm from = Form(256, true, kFileColumns);
  const RecordForm to = Form(256, true, Replaced(Without(kFileColumns, "工種名"), {"備考", "C", 4}));
  const LevelFileBytes files = Writer(from).Write(Estimate(), kTotals);
  LayoutPlan plan;
  LayoutPlanFault fault;
  ASSERT_TRUE(PlanLayoutConversion(from, to, 2, files, plan, fault));
  EXPECT_EQ(LayoutLossLines(plan.losses),
            (std::vector<std::string>{"工種名：1階層目 1 行に値があります（現在の形式にこの列はありません）",
                                      "備考：2階層目 12 行の値が列の幅 4 バイトに入りきりません"}));
}

// A memo row keeps its text; a record length that no longer holds it, or
// a shorter memo length, is counted.
TEST(LayoutConvertLosses, MemoTextLongerThanTheCurrentMemoRow) {
  RecordForm from = Form(512, true, kFileColumns);
  RecordForm to = Form(256, true, kFileColumns);
  std::vector<Row> rows = WithoutCodes();
  rows[1].cells["メモ"] = std::string(120, 'M') + "終";
  LayoutPlan plan;
  LayoutPlanFault fault;
  const LevelFileBytes files = Writer(from).Write(rows, kTotals);
  ASSERT_TRUE(PlanLayoutConversion(from, to, 2, files, plan, fault));
  EXPECT_TRUE(plan.Whole());
  to.memoLength = 100;
  ASSERT_TRUE(PlanLayoutConversion(from, to, 2, files, plan, fault));
  EXPECT_EQ(LayoutLossLines(plan.losses),
            std::vector<std::string>{"メモ行：1階層目 1 行の文字がメモ行の 100 バイトに入りきりません"});
}

// A hexadecimal file of more records than four decimal digits number: the
// breakdown of 事務所棟 lies at its end, records 9998 to 10010.
TEST(LayoutConvertLosses, RecordNumbersTheCurrentBaseCannotWrite) {
  const RecordForm from = Form(256, true, kFileColumns);
  LevelFileBytes files = Writer(from).Write(WithoutCodes(), kTotals);
  std::string level2;
  for (int n = 1; n <= 9997; ++n) {
    std::string rec(256, ' ');
    SetLinkField(rec, kOwnPos, n, true);
    SetLinkField(rec, kNextPos, kNoRecord, true);
    SetLinkField(rec, kChildPos, kNoRecord, true);
    level2 += rec;
  }
  for (size_t at = 256; at < files[2]->size(); at += 256) {  // the breakdown, after the leftover record 1
    std::string rec = files[2]->substr(at, 256);
    const int shift = 9997 - 1;
    SetLinkField(rec, kOwnPos, StoredLinkValue(LinkField(rec, kOwnPos), true) + shift, true);
    const int next = StoredLinkValue(LinkField(rec, kNextPos), true);
    SetLinkField(rec, kNextPos, next < 1 ? kNoRecord : next + shift, true);
    level2 += rec;
  }
  files[2] = level2;
  files[1]->replace(kChildPos - 1, 4, StoredNumberField(9998, true));
  LayoutPlan plan;
  LayoutPlanFault fault;
  ASSERT_TRUE(PlanLayoutConversion(from, Form(256, false, kFileColumns), 2, files, plan, fault))
      << LevelFaultText(fault.problem.fault) << " " << fault.problem.record;
  // Record 9999 names 10000 as its next; 10000 .. 10010 are numbered past 9999.
  EXPECT_EQ(LayoutLossLines(plan.losses),
            std::vector<std::string>{"レコード番号：2階層目 12 件が現在の設定の形式（4 桁）に入りきりません"});
}

struct FileDamage {
  const char* name;
  int level;  // the file changed
  std::function<void(std::string&)> change;
  int faultLevel;
  LevelFault fault;
  int record;
};
void PrintTo(const FileDamage& d, std::ostream* os) { *os << d.name; }

class LayoutConvertDamage : public ::testing::TestWithParam<FileDamage> {};

// A file the readers refuse is not converted: the plan says where.
TEST_P(LayoutConvertDamage, IsRefusedNamingTheFileAndRecord) {
  const FileDamage& d = GetParam();
  const RecordForm from = Form(256, true, kFileColumns);
  LevelFileBytes files = Writer(from).Write(Estimate(), kTotals);
  d.change(*files[size_t(d.level)]);
  LayoutPlan plan;
  LayoutPlanFault fault;
  EXPECT_FALSE(PlanLayoutConversion(from, Form(256, false, kMoved), 2, files, plan, fault));
  EXPECT_EQ(fault.level, d.faultLevel);
  EXPECT_EQ(fault.problem.fault, d.fault);
  EXPECT_EQ(fault.problem.record, d.record);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LayoutConvertDamage,
    ::testing::Values(
        // Level 2: record 1 the leftover, 2..13 the breakdown, 14 its closing record.
        FileDamage{"CutShort", 2, [](std::string& b) { b.resize(b.size() - 10); }, 2, LevelFault::BadLength, 14},
        FileDamage{"Loop", 2, [](std::string& b) { b.replace(256 * 5 + kNextPos - 1, 4, "   3"); }, 2,
               LevelFault::LinkLoop, 3},
        FileDamage{"BreakdownPastTheEnd", 1, [](std::string& b) { b.replace(kChildPos - 1, 4, "  40"); }, 1,
               LevelFault::LinkPastEnd, 1},
        FileDamage{"OwnNumberWrong", 1, [](std::string& b) { b.replace(256 + kOwnPos - 1, 4, "   7"); }, 1,
               LevelFault::OwnNumberMismatch, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
