// A reference read as it was written, whatever the editor's settings: a
// packed estimate of the editor's columns or of columns of its own, written
// with a record length of 256 or 512 and decimal or hexadecimal links, opened
// by the File menu as the user opens it (No or Yes to the layout question).
// What the window shows (sheets, level bar, tree) is held to the values the
// file stores in its own columns; what each copy lands in the estimate is
// read back from the estimate's level files, in the estimate's own form, by
// the checked chain reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "platform/packing.h"
#include "reference/ref_cell_copy.h"
#include "reference/ref_copy_fixture.h"
#include "reference/ref_link_n.h"
#include "reference/ref_row_copy.h"
#include "storage/level_chain.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

enum class Columns { Editors, OwnShown, OwnConverted };

struct StoredFormCase {
  Columns columns;
  int refLen;
  const char* refLink;
  int editLen;
  const char* editLink;
};

std::string CaseName(const StoredFormCase& c) {
  const char* cols = c.columns == Columns::Editors ? "EditorsColumns" : c.columns == Columns::OwnShown ? "OwnColumnsShown"
                                                                                                     : "OwnColumnsConverted";
  return std::string(cols) + "_Ref" + std::to_string(c.refLen) + "Link" + c.refLink + "_Editor" +
         std::to_string(c.editLen) + "Link" + c.editLink;
}

void PrintTo(const StoredFormCase& c, std::ostream* os) { *os << CaseName(c); }

std::vector<StoredFormCase> StoredFormCases() {
  std::vector<StoredFormCase> out;
  for (Columns cols : {Columns::Editors, Columns::OwnShown, Columns::OwnConverted})
    for (int len : {256, 512})
      for (const char* link : {"10", "16"}) out.push_back({cols, len, link, 256, "16"});
  // The editor on the other record length and base.
  for (Columns cols : {Columns::Editors, Columns::OwnShown, Columns::OwnConverted})
    out.push_back({cols, 256, "16", 512, "10"});
  return out;
}

// One row of the reference: kind, values by column, the first record of its
// breakdown.
struct StoredRow {
  char kind;
  std::string name, spec, amount, code;
  int child = kNoRecord;
};

std::string LeftIn(const std::string& s, size_t width) { return (s + std::string(width, ' ')).substr(0, width); }
std::string RightIn(const std::string& s, size_t width) { return std::string(width - s.size(), ' ') + s; }
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The reference's form and columns and the editor's form: `form`, set
// before SetUp.
class RefStoredFormFixture : public RefCopyFixture {
 protected:
  StoredFormCase form{Columns::Editors, 256, "16", 256, "16"};
  // Text a memo row of the reference holds past byte 256 (a 512-byte record).
  std::string longMemoTail;
  // The rows of 事務所棟北館's breakdown.
  std::vector<StoredRow> level2 = {{' ', "基礎", "", "1200000", "", 10}, {' ', "躯体", "", "3400000", ""}};

  const StoredFormCase& GetParam() const { return form; }

  void SetUp() override {
    RefCopyFixture::SetUp();
    const StoredFormCase& c = form;
    st.DataLen = c.editLen;
    st.H_Link = c.editLink;
    for (int l = 1; l <= 8; ++l) {
      st.LevelCaption[l].resize(static_cast<size_t>(c.editLen), ' ');
      st.LevelCaption[l].replace(29, 4, J("金額"));
      st.TotalRecordDefaults[l].resize(static_cast<size_t>(c.editLen), ' ');
    }
    app.Write("DAVIROV.INI", "[Boot]\r\nDataLen=" + std::to_string(c.editLen) + "\r\n");
    // The estimate EST: one row on level 1.
    WriteLevel(1, {{' ', 0, 2, kNoRecord, J("既存")}, {'G'}});
    ASSERT_TRUE(WriteLayoutFile(st, st.WorkFileBase));
    Load();
  }

  bool Own() const { return GetParam().columns != Columns::Editors; }

  // The warnings shown (OK-only boxes): what the user was told.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> told;
    for (const Prompt& p : ui.Prompts())
      if (p.kind == PromptKind::MsgBox && (p.style & 7) == vbOKOnly) told.push_back(p.text);
    return told;
  }

  // The reference's values in the columns it is written with: its own
  // (名称 16, 規格 8, 金額 14, ｺｰﾄﾞ 4) or the editor's (名称 10, 金額 12).
  std::string Stored(const StoredRow& r) const {
    if (r.kind == '\xD2') return longMemoTail.empty() ? J(r.name.c_str()) : LeftIn(J(r.name.c_str()), 240) + longMemoTail;
    if (!Own()) return LeftIn(J(r.name.c_str()), 10) + RightIn(r.amount, 12);
    return LeftIn(J(r.name.c_str()), 16) + LeftIn(J(r.spec.c_str()), 8) + RightIn(r.amount, 14) +
           LeftIn(r.code, 4);
  }

  std::string OwnLayoutText() const {
    struct Col {
      const char *heading, *type, *width, *total;
    };
    const Col cols[] = {{"名称", "C", "16", ""}, {"規格", "C", "8", ""}, {"金額", "0", "14", "SUM"}, {"ｺｰﾄﾞ", "C", "4", ""}};
    std::string text;
    for (int l = 1; l <= 3; ++l) {
      text += "DM=" + std::to_string(l) + "\r\n";
      for (const Col& c : cols)
        text += J(c.heading) + "\t" + c.type + "\t0\t" + c.width + "\t\t" + c.total + "\t\t\t      \r\n";
    }
    return text;
  }

  // Writes the sheet's records in the reference's form: `filler` records no
  // chain reaches, then the rows, then the closing record with the total.
  void WriteRefSheet(int level, int filler, const std::vector<StoredRow>& rows, const std::string& total) {
    std::vector<Rec> recs = Filler(filler);
    const int first = filler + 1;
    for (size_t i = 0; i < rows.size(); ++i)
      recs.push_back({rows[i].kind, 0, first + static_cast<int>(i) + 1, rows[i].child, Stored(rows[i])});
    recs.push_back({'G', 0, kNoRecord, kNoRecord, Stored({' ', "", "", total, ""})});
    WriteLevel(level, recs, "R");
  }

  // The reference R, packed in DATA: 事務所棟北館 (breakdown 基礎 (breakdown
  // 型枠, 鉄筋) and 躯体), a memo row and 共通費. The chains below begin past
  // record 9, where a decimal and a hexadecimal link read differently. In
  // the editor's columns the name is cut to their 10 bytes.
  std::string PackedReference() {
    const StoredFormCase& c = GetParam();
    const int editLen = st.DataLen;
    const std::string editLink = st.H_Link;
    st.DataLen = c.refLen;
    st.H_Link = c.refLink;
    WriteRefSheet(1, 0,
                  {{' ', "事務所棟北館", "RC造", "42969500", "A1", 12},
                   {'\xD2', "屋上防水を含む", "", "", ""},
                   {' ', "共通費", "", "17709600", "B2"}},
                  "60679100");
    WriteRefSheet(2, 11, level2, "4600000");
    WriteRefSheet(3, 9, {{' ', "型枠", "", "500000", ""}, {' ', "鉄筋", "", "700000", ""}}, "1200000");
    st.DataLen = editLen;
    st.H_Link = editLink;
    std::ofstream(app.path() / "WORK" / "R.Y$", std::ios::binary) << (Own() ? OwnLayoutText() : LayoutText(st));
    std::ofstream(app.path() / "WORK" / "R.INI", std::ios::binary)
        << "[Boot]\r\nDataLen=" << c.refLen << "\r\nH_Link=" << c.refLink << "\r\n";
    EXPECT_EQ(MCompress(app.path() / "DATA", app.path() / "WORK", "R", app.path(), PackFileSetFrom(st)), kPackOk);
    for (const char* e : {".Y1", ".Y2", ".Y3", ".Y$", ".INI"}) stdfs::remove(app.path() / "WORK" / (std::string("R") + e));
    return (app.path() / "DATA" / "R.YZH").string();
  }

  // Opens R as the user does, answering the layout question when it comes:
  // No, or Yes with the rule 名称 <- 名称, 金額 <- 金額 (the name cut to the
  // editor's 10 bytes and the amount's field narrower, both named in one
  // question, which the user accepts).
  void OpenReference() {
    ui.AnswerOpenDialog(PackedReference());
    if (GetParam().columns == Columns::OwnShown) ui.AnswerMsgBox(vbNo, "のシステム設定が、編集画面と異なります。");
    if (GetParam().columns == Columns::OwnConverted) {
      ui.AnswerMsgBox(vbYes, "のシステム設定が、編集画面と異なります。");
      ui.AnswerModal(kRefLinkWindow, [this] {
        RefLinkNForm f(st);
        f.Form_Load();
        f.List1[1].index = 0;
        f.List1[2].index = 0;
        f.Command3_Click(0);
        f.List1[2].index = 2;
        f.Command3_Click(0);
        f.Command1_Click(0);
      });
      ui.AnswerMsgBox(vbYes, "・[ 名称 ] ← [ 名称 ]：桁数 16 → 10\r・[ 金額 ] ← [ 金額 ]：桁数 14 → 12\r変換しますか？");
    }
    win->RefM1Sub_Click(0);
    ui.ExpectAllAnswered();
  }

  // The cells of a row as the grid shows them, blanks trimmed.
  std::vector<std::string> RowShown(int row) const {
    std::vector<std::string> out;
    for (int c = 1; c <= grid.ColCount(); ++c) out.push_back(Trimmed(grid.CellText(c, row)));
    return out;
  }
  // The first row's name as stored in the columns the window shows: whole in
  // the reference's own, cut to the editor's 10 bytes in the editor's.
  std::string FirstName() const {
    return GetParam().columns == Columns::OwnShown ? "事務所棟北館" : "事務所棟北";
  }
  // The values of a row in the columns the window shows.
  std::vector<std::string> Expected(const std::string& name, const std::string& spec, const std::string& amount,
                                    const std::string& code) const {
    if (GetParam().columns == Columns::OwnShown) return {name, spec, amount, code};
    return {name, amount};
  }

  // A sheet of the estimate read back from its level file with the checked
  // reader, in the estimate's own form: its records, closing record included.
  std::vector<std::string> EstimateSheet(int level, int first) {
    RecordFile file(LevelPath(level), st.DataLen, RecordFileMode::ReadOnly);
    const FileRecords source(file);
    SheetChain chain;
    EXPECT_FALSE(ReadSheetChain(source, level == 1, first, Hex(), 200, chain));
    EXPECT_EQ(stdfs::file_size(LevelPath(level)) % static_cast<std::uintmax_t>(st.DataLen), 0u);
    return chain.records;
  }
  // Its name and amount, in the estimate's columns.
  static std::vector<std::string> NameAndAmount(const std::string& rec) {
    return {Trimmed(rec.substr(19, 10)), Trimmed(rec.substr(29, 12))};
  }
};

class RefStoredForm : public RefStoredFormFixture, public ::testing::WithParamInterface<StoredFormCase> {
 protected:
  void SetUp() override {
    form = ::testing::WithParamInterface<StoredFormCase>::GetParam();
    RefStoredFormFixture::SetUp();
  }
  const StoredFormCase& GetParam() const { return form; }
};

TEST_P(RefStoredForm, TheWindowShowsWhatTheFileStoresAndTheCopiesLandItInTheEstimatesForm) {
  OpenReference();
  ASSERT_EQ(st.RefFilePath, (app.path() / "DATA" / "R.YZH").string());
  EXPECT_EQ(Warnings(), std::vector<std::string>{});

  // Level 1 in the columns the reference is shown in, with its totals line.
  const bool shownOwn = GetParam().columns == Columns::OwnShown;
  ASSERT_EQ(grid.ColCount(), shownOwn ? 4 : 2);
  EXPECT_EQ(RowShown(0), Expected("名称", "規格", "金額", "ｺｰﾄﾞ"));
  EXPECT_EQ(RowShown(1), Expected(FirstName(), "RC造", "42,969,500", "A1"));
  EXPECT_TRUE(grid.MemoRow(2));
  EXPECT_EQ(Trimmed(grid.CellText(1, 2)), "屋上防水を含む");
  EXPECT_EQ(RowShown(3), Expected("共通費", "", "17,709,600", "B2"));
  EXPECT_EQ(Trimmed(grid.CellText(shownOwn ? 3 : 2, st.Imax + 1)), "60,679,100");
  // The tree, one level ahead.
  const TreeNode* top = tree.Find("Root")->children.at(0);
  EXPECT_EQ(top->data.text, FirstName());
  ASSERT_EQ(top->children.size(), 2u);
  EXPECT_EQ(top->children[1]->data.text, "躯体");

  // Down two levels by the row headers, the level bar naming the rows.
  st.RefSelEnd = 1;
  win->RefLevelShow();
  ASSERT_EQ(st.RefCurrentLevel, 2);
  EXPECT_EQ(Trimmed(labels[1]), ":" + FirstName());
  EXPECT_EQ(RowShown(2), Expected("躯体", "", "3,400,000", ""));
  st.RefSelEnd = 1;
  win->RefLevelShow();
  ASSERT_EQ(st.RefCurrentLevel, 3);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"型枠", "鉄筋"}));
  EXPECT_EQ(Trimmed(grid.CellText(shownOwn ? 3 : 2, st.Imax + 1)), "1,200,000");
  win->DMLabel_Click(1);
  ASSERT_EQ(st.RefCurrentLevel, 1);
  ui.ExpectAllAnswered();

  ShowEstimate(1, 2);

  if (shownOwn) {
    // Its records cannot be copied into the editor's columns as they are:
    // refused, and the window closes; nothing of the estimate changes.
    ui.AnswerMsgBox(vbOK, kRefLayoutDiffers);
    Select(1, 1, 1, 3);
    win->mnuEItem_Click(1);
    ui.ExpectAllAnswered();
    EXPECT_FALSE(st.RefSheetLoaded);
    EXPECT_EQ(st.UsedRows, 1);
    EXPECT_EQ(EstimateSheet(1, 1).size(), 2u);
    return;
  }

  // Rows with their breakdowns down to level 3: recorded into the estimate's
  // level files in its own record length and link base.
  AnswerLowerLevelsOffer(1);
  Select(1, 1, 1, 3);
  RefRowCopy(st, grid, edt, 1);
  ui.ExpectAllAnswered();
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
  const auto y1 = EstimateSheet(1, 1);
  ASSERT_EQ(y1.size(), 5u);
  EXPECT_EQ(NameAndAmount(y1[1]), (std::vector<std::string>{J("事務所棟北"), "42969500"}));
  EXPECT_EQ(RecordByte(y1[2], kKindPos), '\xD2');
  EXPECT_EQ(Trimmed(y1[2].substr(19)), J("屋上防水を含む"));
  EXPECT_EQ(NameAndAmount(y1[3]), (std::vector<std::string>{J("共通費"), "17709600"}));
  EXPECT_EQ(Child(y1[3]), kNoRecord);
  const auto y2 = EstimateSheet(2, Child(y1[1]));
  ASSERT_EQ(y2.size(), 3u);
  EXPECT_EQ(NameAndAmount(y2[0]), (std::vector<std::string>{J("基礎"), "1200000"}));
  EXPECT_EQ(NameAndAmount(y2[1]), (std::vector<std::string>{J("躯体"), "3400000"}));
  EXPECT_EQ(NameAndAmount(y2[2])[1], "4600000");
  const auto y3 = EstimateSheet(3, Child(y2[0]));
  ASSERT_EQ(y3.size(), 3u);
  EXPECT_EQ(NameAndAmount(y3[1]), (std::vector<std::string>{J("鉄筋"), "700000"}));

  // A cell: 共通費's amount into the first row's amount, in memory.
  st.CurrentCol = 2;
  st.CurrentRow = 1;
  edt.SetCursor(2, 1);
  Select(2, 3, 2, 3);
  RefCellCopy(st, grid, edt);
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
  EXPECT_EQ(st.SheetRows[1].size(), static_cast<size_t>(st.DataLen));
  EXPECT_EQ(NameAndAmount(st.SheetRows[1]), (std::vector<std::string>{J("既存"), "17709600"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, RefStoredForm, ::testing::ValuesIn(StoredFormCases()),
                         [](const auto& info) { return CaseName(info.param); });

// A reference of 512-byte records beside an estimate of 256-byte ones, whose
// memo rows run past byte 256 (at level 1 and in the breakdown of 事務所棟北館).
class RefStoredFormRefusals : public RefStoredFormFixture {
 protected:
  void SetUp() override {
    form = {Columns::Editors, 512, "16", 256, "16"};
    longMemoTail = J("ここまで書いたメモ");
    level2 = {{' ', "基礎", "", "1200000", "", 10}, {'\xD2', "長いメモ", "", "", ""}};
    RefStoredFormFixture::SetUp();
  }
};

TEST_F(RefStoredFormRefusals, AMemoTheEstimatesRecordCannotHoldIsNotCopiedAndNothingIsWritten) {
  OpenReference();
  ShowEstimate(1, 2);
  const auto y1 = EstimateSheet(1, 1);
  const SheetRowsBefore rows = st.SheetRows;

  // The memo row itself: refused before the sheet changes.
  ui.AnswerMsgBox(vbOK, "参考の 2行目のメモは、編集画面の見積の 1 行 (256 バイト) に入りきらないため、複写できません。");
  Select(1, 1, 1, 3);
  RefRowCopy(st, grid, edt, 1);
  ui.ExpectAllAnswered();
  EXPECT_EQ(st.SheetRows, rows);

  // A row whose breakdown holds one: refused before anything is recorded or
  // written, and the row copy taken back.
  AnswerLowerLevelsOffer(0);
  ui.AnswerMsgBox(vbOK, "参考の 2階層 (R.Y2 のレコード 13) のメモは");
  Select(1, 1, 1, 1);
  RefRowCopy(st, grid, edt, 1);
  ui.ExpectAllAnswered();
  EXPECT_EQ(st.SheetRows, rows);
  EXPECT_EQ(EstimateSheet(1, 1), y1);
  EXPECT_FALSE(stdfs::exists(LevelPath(2)));

  // A row without one is copied, cut to the estimate's record.
  Select(1, 3, 1, 3);
  RefRowCopy(st, grid, edt, 1);
  EXPECT_EQ(st.SheetRows[2].size(), 256u);
  EXPECT_EQ(NameAndAmount(st.SheetRows[2]), (std::vector<std::string>{J("共通費"), "17709600"}));
}

TEST_F(RefStoredFormRefusals, ARecordLengthTheProgramCannotReadIsRefusedAndTheReferenceShownStays) {
  const std::string packed = PackedReference();
  // Its settings file gives 300 bytes a record.
  stdfs::create_directories(app.path() / "unpacked");
  ASSERT_EQ(MMelt(app.path() / "DATA", app.path() / "unpacked", "R", app.path(), PackFileSetFrom(st)), kPackOk);
  IniPutString("Boot", "DataLen", "300", app.path() / "unpacked" / "R.INI");
  ASSERT_EQ(MCompress(app.path() / "DATA", app.path() / "unpacked", "R", app.path(), PackFileSetFrom(st)), kPackOk);
  const std::vector<std::string> before = Work2Files();
  ui.AnswerOpenDialog(packed).AnswerMsgBox(
      vbOK, "参考データ [ R ] の設定ファイルの [Boot] DataLen (300) は 256 か 512 でなければなりません。");
  win->RefM1Sub_Click(0);
  ui.ExpectAllAnswered();
  EXPECT_EQ(st.RefFilePath, st.AppPath + "/WORK2/無題");
  EXPECT_EQ(Work2Files(), before);
}

}  // namespace
}  // namespace kv::test
