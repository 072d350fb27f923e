// File > Open of DOS-edition estimates as DOS programs left them: a level
// file ending in the end-of-file mark or a few stray bytes, a breakdown
// whose last record has a blank next link or links to itself, a next link
// that cannot be followed. Each is converted, opened and saved as a packed
// estimate, every sheet ending in its closing record, with what could not be
// converted reported.
#include <gtest/gtest.h>

#include "calc/calc_engine.h"
#include "core/stored_number.h"
#include "file_command_fixture.h"
#include "platform/codepage.h"
#include "storage/convert_classification_file.h"
#include "storage/file_open.h"
#include "storage/level_chain.h"
#include "storage/row_record.h"

namespace kv {
namespace {

// A DOS record: 256 bytes, decimal link fields as their 4 raw bytes, the text
// from byte 20.
std::string Dos(const std::string& own, const std::string& next, const std::string& child,
                const std::string& text) {
  std::string r(kDosRecordLen, ' ');
  r.replace(3, 4, own);
  r.replace(7, 4, next);
  r.replace(11, 4, child);
  const std::string bytes = ToSjis(text);
  r.replace(19, bytes.size(), bytes);
  return r;
}

struct DosCase {
  const char* name;
  std::string level1;  // the bytes of OLD.Y1
  std::string level2;  // the bytes of OLD.Y2 ("" none)
  const char* report;  // what the conversion reports ("" nothing)
  std::vector<std::string> breakdown;  // the texts under row 1
};

// A closing record: kind "G", its next link naming itself.
std::string DosClosing(const std::string& own) {
  std::string r = Dos(own, own, " -99", "");
  r[kKindPos - 1] = kClosingKind;
  return r;
}

const std::string kTwoRows = Dos("   1", "   2", " -99", "一") + Dos("   2", " -99", " -99", "二");
const std::string kTwoRowsWithBreakdown = Dos("   1", "   2", "   1", "一") + Dos("   2", " -99", " -99", "二");
// The same with closing records, as later DOS sets hold them.
const std::string kTwoRowsWithBreakdownClosed =
    Dos("   1", "   2", "   1", "一") + Dos("   2", "   3", " -99", "二") + DosClosing("   3");
// A breakdown of three rows whose first next link is `next`.
std::string BreakdownClosedAfter(const std::string& next) {
  return Dos("   1", next, " -99", "内一") + Dos("   2", "   3", " -99", "内二") +
         Dos("   3", "   4", " -99", "内三") + DosClosing("   4");
}

// The faults of the work set `base`: a sheet reached from the top sheet that
// cannot be read or does not end in its closing record.
std::vector<std::string> UnclosedSheets(const ProgramState& st, const std::string& base) {
  std::vector<std::string> out;
  const bool hex = IsHexBase(st.H_Link);
  std::vector<std::string> files(3);
  for (int level = 1; level <= 2; ++level) files[size_t(level)] = test::ReadAll(base + st.LevelExt[level]);
  const auto read = [&](int level, int first, SheetChain& sheet) {
    MemoryRecords src(files[size_t(level)], st.DataLen);
    const std::string where = "level " + std::to_string(level) + " sheet from " + std::to_string(first);
    if (ReadSheetChain(src, level == 1, first, hex, 1001, sheet)) out.push_back(where + ": damaged");
    else if (sheet.records.empty() || RecordByte(sheet.records.back(), kKindPos) != kClosingKind)
      out.push_back(where + ": no closing record");
  };
  SheetChain top;
  read(1, 1, top);
  for (const std::string& row : top.records) {
    const int first = BaseStrToNum(LinkField(row, kChildPos), hex);
    if (RecordByte(row, kKindPos) == kClosingKind || first == kNoRecord || first == 0) continue;
    SheetChain breakdown;
    read(2, first, breakdown);
  }
  return out;
}

class OpenDosFile : public test::FileCommandTest, public ::testing::WithParamInterface<DosCase> {};

TEST_P(OpenDosFile, IsConvertedOpenedAndSaved) {
  const DosCase& c = GetParam();
  // (The calculation that works out the closing records a sheet lacks.)
  CalcEngine calc;
  st.calc = &calc;
  shared.Write("DATA/OLD.Y1", c.level1);
  if (!c.level2.empty()) shared.Write("DATA/OLD.Y2", c.level2);
  ui.AnswerOpenDialog(Data("OLD.Y1")).AnswerMsgBox(vbOK, "変換して読み込みます。");
  if (*c.report) ui.AnswerMsgBox(vbOK, c.report);

  FileOpen(st);

  ui.ExpectAllAnswered();
  ASSERT_EQ(st.CurrentFilePath, Data("OLD.YZH"));
  EXPECT_TRUE(Exists(Data("OLD.YZH")));
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(a.Text(1, 1), "一");
  EXPECT_EQ(a.Text(1, 2), "二");
  EXPECT_EQ(a.BreakdownTexts(1), c.breakdown);
  EXPECT_EQ(UnclosedSheets(st, st.WorkFileBase), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenDosFile,
    ::testing::Values(
        DosCase{"EndOfFileMark", kTwoRows + "\x1A", "", "", {}},
        DosCase{"StrayBytes", kTwoRows + "xyz", "", "[ OLD.Y1 ] の長さが256バイトの倍数ではありません。最後の 3 バイトは変換していません。", {}},
        // The blank next link of the last record, or one naming the record
        // itself, becomes the end mark.
        DosCase{"BreakdownEndingInABlankLink", kTwoRowsWithBreakdown,
                Dos("   1", "   2", " -99", "内一") + Dos("   2", "    ", " -99", "内二"), "", {"内一", "内二"}},
        DosCase{"BreakdownEndingInALinkToItself", kTwoRowsWithBreakdown,
                Dos("   1", "   2", " -99", "内一") + Dos("   2", "   2", " -99", "内二"), "", {"内一", "内二"}},
        // A next link that cannot be followed ends the breakdown there, and
        // the sheet still ends in a closing record, also where level 1
        // already ends in one.
        DosCase{"BreakdownCutAtAnUnreadableLink", kTwoRowsWithBreakdownClosed, BreakdownClosedAfter("  x1"),
                "次のレコード番号が読めません。シートの終わりにしました (レコード 1)", {"内一"}},
        DosCase{"BreakdownCutAtALinkPastTheEnd", kTwoRowsWithBreakdownClosed, BreakdownClosedAfter("  77"),
                "次のレコードがファイルにありません。シートの終わりにしました (レコード 1)", {"内一"}},
        DosCase{"BreakdownCutWithoutClosingRecords", kTwoRowsWithBreakdown,
                Dos("   1", "  x1", " -99", "内一") + Dos("   2", " -99", " -99", "内二"),
                "次のレコード番号が読めません。シートの終わりにしました (レコード 1)", {"内一"}}),
    [](const auto& info) { return info.param.name; });

// A DOS set may bring a settings file and a layout file beside its level
// files, and a last record of kind "G": its decimal record numbers still tell
// it from a set of the current form, and every field converts to the text the
// source holds. DOS records hold a wide text column ("W") at (width - 2) / 2
// bytes: 名称 30 and 規格 20 of their 62 and 42.
class OpenDosSet : public test::FileCommandTest {};

TEST_F(OpenDosSet, BesideSettingsAndLayoutConvertsEveryFieldAsTheSourceHolds) {
  struct Field {
    int column, dosWidth;
    std::string text;
  };
  const std::vector<Field> fields = {{1, 30, "鉄筋コンクリート造基礎工事"}, {2, 20, "ＦＣ２４－１８"},
                                     {3, 30, "12*3.5"},                    {4, 12, "42.00"},
                                     {5, 6, "ｍ３"},                       {6, 12, "18,500"},
                                     {7, 14, "777,000"},                   {8, 40, "別途見積による"}};
  constexpr int kRows = 9;
  std::vector<std::string> records;
  for (int r = 1; r <= kRows; ++r) {
    std::string number = std::to_string(r);
    number.insert(0, 4 - number.size(), ' ');
    std::string rec = Dos(number, r < kRows ? std::string(3, ' ') + std::to_string(r + 1) : " -99", " -99", "");
    if (r == kRows) rec.replace(7, 4, "  10");
    size_t at = 19;
    for (const Field& f : fields) {
      const std::string bytes = ToSjis(f.text + (f.column == 1 ? std::to_string(r) : ""));
      rec.replace(at, bytes.size(), bytes);
      at += size_t(f.dosWidth);
    }
    records.push_back(rec);
  }
  std::string closing = Dos("  10", "  10", " -99", "");
  closing[2] = 'G';
  for (bool withClosing : {false, true}) {
    SCOPED_TRACE(withClosing ? "ending in a closing record" : "without closing record");
    std::string level1;
    for (const std::string& rec : records) level1 += rec;
    if (withClosing) level1 += closing;
    else level1.replace(size_t(kRows - 1) * kDosRecordLen + 7, 4, " -99");
    shared.Write("DATA/OLD.Y1", level1);
    shared.Write("DATA/OLD.INI", Bytes(st.AppPath + "/DAVIROV.INI"));
    shared.Write("DATA/OLD.Y$", Bytes(a.Untitled() + ".Y$"));
    std::filesystem::remove(Data("OLD.YZH"));
    ui.AnswerOpenDialog(Data("OLD.Y1")).AnswerMsgBox(vbOK, "変換して読み込みます。");

    FileOpen(st);

    ui.ExpectAllAnswered();
    ASSERT_EQ(st.CurrentFilePath, Data("OLD.YZH"));
    ASSERT_EQ(st.UsedRows, kRows);
    for (int r = 1; r <= kRows; ++r) {
      for (const Field& f : fields) {
        const std::string& rec = st.SheetRows[size_t(r)];
        std::string shown = FromSjis(rec.substr(size_t(st.ColStart[1][f.column] - 1), size_t(st.ColWidth[1][f.column])));
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, f.text + (f.column == 1 ? std::to_string(r) : "")) << "row " << r << " column " << f.column;
      }
    }
  }
}

}  // namespace
}  // namespace kv
