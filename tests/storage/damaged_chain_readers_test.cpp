// Damaged chains before every reader of the level files. A breakdown whose
// chain names itself mid-way, loops, is entered from another sheet's row,
// links past the end of its file or ends in a record cut short stops each
// command that walks it with one message naming the file and the record, and
// every file of the estimate, the reference and the data folder stays as it
// was. A closing record naming itself as its next
// ends its sheet, which every reader reads whole. A breakdown link past the
// end of the level below is told at the record holding it. A breakdown named
// by two rows is told at its first record: by every reader when the rows are
// of one sheet, by every command that walks the tree when they are of two
// (a reader of one sheet at a time finds each sheet whole), and by every way
// down into the breakdown itself (F9, the tree, a search hit, the
// reference's row header), which leaves the sheet shown as it was.
//
// The estimate "EST" (in WORK) and the reference (in WORK2, and packed in
// DATA for the open) are alike:
//   level 1: 1 P (breakdown from 1)   2 Q (breakdown from 5)   3 closing
//   level 2: 1 p1 100 (breakdown from 1) -> 2 p2 200 -> 3 p3 300 -> 4 closing 600
//            5 q1 10 -> 6 q2 20 -> 7 closing 30
//   level 3: 1 r1 60 -> 2 r2 40 -> 3 closing 100
// with column B carried up into the parent's B, column C the unit of an
// equipment pair on B, column D a classification code (K1 under P, K2 under
// Q) and column E its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calc/calc_engine.h"
#include "calc/equipment/equipment_recalc.h"
#include "calc/recalc_all_levels.h"
#include "classify/kensaku_search.h"
#include "classify/sch_sheet_frm.h"
#include "classify/siwake_make_frm.h"
#include "editor/page_numbers.h"
#include "reference/ref_cell_copy.h"
#include "reference/ref_copy_fixture.h"
#include "reference/ref_dm_copy_frm.h"
#include "reference/ref_lower_copy.h"
#include "reference/ref_row_copy.h"
#include "reference/ref_tree.h"
#include "sheet/clipboard.h"
#include "sheet/edit_tree.h"
#include "sheet/level_navigation.h"
#include "sheet/undo_clear.h"
#include "state/column_defs.h"
#include "state/layout_file.h"
#include "storage/level_read.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

// What is spoiled: the link at `pos` (kNextPos or kChildPos) of record
// `record` of the level file of `level` made `link`, or (record 0) the file
// cut 100 bytes short. The message names record `told` of the file of level
// `toldLevel`; `told` -1: no damage, the sheet reads whole. `treeOnly`: each
// sheet is whole, the damage lies between sheets.
struct Damage {
  const char* name;
  int level;
  int record;
  int pos;
  int link;
  int toldLevel;
  int told;
  bool treeOnly = false;
};

const Damage kDamages[] = {
    {"SelfLinkMidChain", 2, 2, kNextPos, 2, 2, 2},
    {"SelfLinkOnTheClosingRecord", 2, 4, kNextPos, 4, 2, -1},
    {"Loop", 2, 3, kNextPos, 1, 2, 1},
    // P's breakdown link names q2, a record of Q's chain.
    {"CrossLink", 1, 1, kChildPos, 6, 2, 6},
    {"LinkPastTheEnd", 2, 2, kNextPos, 99, 2, 2},
    // P's breakdown link names a record past the end of level 2.
    {"BreakdownLinkPastTheEnd", 1, 1, kChildPos, 99, 1, 1},
    {"CutRecord", 2, 0, 0, 0, 2, 7},
    // p2 names r1 as its breakdown, as p1 does.
    {"BreakdownOfTwoRowsOfOneSheet", 2, 2, kChildPos, 1, 3, 1},
    // q1 names r1 as its breakdown, as p1 does in P's sheet.
    {"BreakdownOfRowsOfTwoSheets", 2, 5, kChildPos, 1, 3, 1, true},
};

// The files a reader reads: the estimate's, the reference's in its work
// folder, or a reference file in the data folder, to be opened.
enum class Side { Estimate, Reference, PackedReference };

class ChainReaders;

// A reader: the command run over the damaged files of its side; what it
// gives over the files whole and over the damaged ones.
struct Reader {
  const char* name;
  Side side;
  std::function<std::string(ChainReaders&)> run;
  std::string whole;  // what it gives over the files undamaged
  // What it gives over damaged files: what was there before the command (a
  // price, a level, the rows shown) stays. Empty where it depends on the
  // damage (a tree or a hit list holds what lies before the damaged record).
  std::string kept;
  // It reads single sheets, not the tree: damage between sheets is not its
  // to find.
  bool oneSheet = false;
  // Run over the files whole before they are damaged (a tree read, a search
  // run): what the command starts from.
  std::function<void(ChainReaders&)> prepare;
};

// The page numbers as the editor writes them after a recording.
class NumberingEditor : public RecordingEditor {
 public:
  void PageNumbersWrite(ProgramState& st) override { kv::PageNumbersWrite(st); }
};

class ChainReaders : public RefCopyFixture {
 public:
  // What the readers below work with.
  using RefCopyFixture::edt;
  using RefCopyFixture::engine;
  using RefCopyFixture::grid;
  using RefCopyFixture::ReadLevel;
  using RefCopyFixture::Select;
  using RefCopyFixture::st;
  using RefCopyFixture::tree;
  using RefCopyFixture::ui;
  using RefCopyFixture::win;

  CalcEngine calc;
  NumberingEditor editor;
  TreeModel editTree;
  bool damaged = false;
  std::string packed;  // the reference file to open

  // The equipment edition with the pair of unit C and value B: a unit typed
  // or copied into a row takes the value its breakdown carries.
  void EquipmentPair() {
    st.SystemKind = 1;
    st.ZokuCount = 1;
    st.ZokuUnitCols[1] = 3;
    st.ZokuValueCols[1] = 2;
  }

  // The damage message a command is to show next, when its files are damaged.
  void ExpectTold() {
    if (damaged) ui.AnswerMsgBox(vbOK);
  }

  void SetUp() override {
    RefFixture::SetUp();
    // Columns C (unit), D (code) and E (its name) after A and B on every
    // level; B is summed and carried up into the parent's B.
    for (int l = 1; l <= 8; ++l) {
      st.ColCount[l] = 5;
      const int starts[] = {0, 20, 30, 42, 46, 50};
      const int widths[] = {0, 10, 12, 4, 4, 10};
      const char* types[] = {"", "C", "0", "C", "I1", "C"};
      for (int c = 1; c <= 5; ++c) {
        st.ColStart[l][c] = starts[c];
        st.ColWidth[l][c] = widths[c];
        st.ColType[l][c] = types[c];
      }
      st.ColCarryDef[l][2] = "->[$B";
    }
    ASSERT_TRUE(SumColumnFind(st));
    st.Imax = 20;
    st.PrintRows.fill(30);
    st.calc = &calc;
    st.editor = &editor;
    st.RecalcAllRunning = true;
    Load();
    st.sheetEngine = &engine;
    st.fileCommands = &files;
    Build(app.path() / "WORK", "EST");
    // The estimate's settings and layout files, as an estimate opened has them.
    app.Write("WORK/EST.INI", ReadAll(app.path() / "DAVIROV.INI"));
    ASSERT_TRUE(WriteLayoutFile(st, st.WorkFileBase));
    Build(Work2(), "R");
    st.RefWorkFileBase = (Work2() / "R").string();
    st.RefFilePath = (app.path() / "DATA" / "R.YZH").string();
  }

  // The estimate and the reference shown at level 1, as opened.
  void ShowBoth() {
    ShowRef(1);
    ShowEstimate(1, 1);
    st.SheetModified = false;
  }

  // Column texts of a row: A name, B amount, D code and E its name.
  static std::string Columns(const std::string& name, const std::string& amount, const std::string& code = "") {
    std::string t = name + std::string(10 - name.size(), ' ');
    t += std::string(12 - amount.size(), ' ') + amount;
    t += "    " + code + std::string(4 - code.size(), ' ');
    if (!code.empty()) t += code == "K1" ? "one" : "two";
    return t;
  }

  // The estimate's files in `folder` under `base`.
  void Build(const stdfs::path& folder, const std::string& base) {
    stdfs::create_directories(folder);
    const auto write = [&](int level, const std::vector<Rec>& recs) {
      stdfs::remove(folder / (base + st.LevelExt[level]));
      RecordFile f(folder / (base + st.LevelExt[level]), st.DataLen);
      for (size_t i = 0; i < recs.size(); ++i) {
        Rec r = recs[i];
        r.own = static_cast<int>(i) + 1;
        f.PutRecordText(r.own, Make(r));
      }
      f.Close();
    };
    write(1, {{' ', 0, 2, 1, Columns("P", "1")}, {' ', 0, 3, 5, Columns("Q", "1")}, {'G', 0, N, N, Columns("", "2")}});
    write(2, {{' ', 0, 2, 1, Columns("p1", "100", "K1")},
              {' ', 0, 3, N, Columns("p2", "200", "K1")},
              {' ', 0, 4, N, Columns("p3", "300", "K1")},
              {'G', 0, N, N, Columns("", "600")},
              {' ', 0, 6, N, Columns("q1", "10", "K2")},
              {' ', 0, 7, N, Columns("q2", "20", "K2")},
              {'G', 0, N, N, Columns("", "30")}});
    write(3, {{' ', 0, 2, N, Columns("r1", "60")}, {' ', 0, 3, N, Columns("r2", "40")}, {'G', 0, N, N, Columns("", "100")}});
  }

  void Spoil(const Damage& d, const stdfs::path& folder, const std::string& base) {
    const stdfs::path file = folder / (base + st.LevelExt[d.level]);
    if (d.record == 0) {
      stdfs::resize_file(file, stdfs::file_size(file) - 100);
      return;
    }
    RecordFile f(file, st.DataLen);
    std::string rec;
    ASSERT_TRUE(f.GetRecordText(d.record, rec));
    SetLinkField(rec, d.pos, d.link, Hex());
    f.PutRecordText(d.record, rec);
    f.Close();
  }

  // Every file of the work folders and the data folder with its bytes (but
  // the reference's work folder with `work2` false).
  std::map<std::string, std::string> Files(bool work2 = true) const {
    std::map<std::string, std::string> out;
    for (const char* folder : {"WORK", "WORK2", "DATA"}) {
      if (!work2 && std::string_view(folder) == "WORK2") continue;
      for (const auto& e : stdfs::recursive_directory_iterator(app.path() / folder))
        out[stdfs::relative(e.path(), app.path()).string()] = e.is_directory() ? "<dir>" : ReadAll(e.path());
    }
    return out;
  }

  // The warnings shown (message boxes with only an OK button).
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const Prompt& p : ui.Prompts())
      if (p.kind == PromptKind::MsgBox && (p.style & 7) == vbOKOnly) out.push_back(p.text);
    return out;
  }

  int ChildOf(const std::string& rec) const { return ReadStoredLink(LinkField(rec, kChildPos), Hex()).value_or(0); }

  // Column `col` of a row record, trimmed.
  std::string CellOf(const std::string& rec, int col) const {
    std::string s = rec.substr(static_cast<size_t>(st.ColStart[1][col] - 1), static_cast<size_t>(st.ColWidth[1][col]));
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
  }

  // Column `col` of the estimate's rows top .. bottom selected, the cursor
  // on its top row.
  void EstimateCells(int col, int top, int bottom) {
    st.CurrentCol = col;
    st.CurrentRow = top;
    edt.SetCursor(col, top);
    st.SelLeft = st.SelRight = col;
    st.SelTop = top;
    st.SelBottom = bottom;
    SetSelect32(edt, col, top, col, bottom);
  }

  // A row copy of reference row `row` into the estimate after its rows,
  // answering Yes to the offer of its breakdown and the depth dialog with
  // its second choice (levels 2 and 3).
  void RowCopyWithBreakdown(int row) {
    ui.AnswerMsgBox(vbYes, kRefLowerQuestion);
    ui.AnswerModal(std::string(kRefDMCopyWindow), [this] {
      RefDMCopyForm f(st);
      f.Form_Load();
      f.Choose(1);
      f.cmdOK_Click();
    });
    ExpectTold();
    st.CurrentRow = 3;
    edt.SetCursor(1, 3);
    Select(1, row, 1, row);
    RefRowCopy(st, grid, edt, 1);
  }

  // Moves down, each from where the one before left the estimate (or the
  // reference): "level L, R rows" after the last, or, at the first that
  // leaves the level as it was, "refused, the sheet kept" when the sheet in
  // memory and on the grid is as it was too.
  std::string Moves(bool reference, const std::vector<std::function<void()>>& moves) {
    const auto view = [&] {
      if (reference)
        return std::make_tuple(st.RefCurrentLevel, st.RefUsedRows, st.RefSheetRows[1], grid.CellText(1, 1));
      return std::make_tuple(st.CurrentLevel, st.UsedRows, st.SheetRows[1], edt.CellText(1, 1));
    };
    for (const auto& move : moves) {
      const auto before = view();
      move();
      if (std::get<0>(view()) == std::get<0>(before))
        return view() == before ? "refused, the sheet kept" : "refused, the sheet changed";
    }
    return "level " + std::to_string(std::get<0>(view())) + ", " + std::to_string(std::get<1>(view())) + " rows";
  }

  // The editor's tree shown, read, with P's rows loaded below it.
  void EditorTreeOpen() {
    st.TreeShown = true;
    EditTreeConnect(st, editTree);
    EditTreeBuild(st);
    editTree.SetExpanded(LevelPathKey("", 1, 1, Hex()), true);
  }

  // The search window with the hits of `text` in column A.
  void SearchHits(const char* text) {
    search = std::make_unique<SchSheet_Frm>(st, searchGrid, SchSheetPort{});
    search->Form_Load();
    st.CurrentCol = 1;
    RunStringSearch(st, text, 1, st.WorkFileBase, search->Hits, {});
    ASSERT_EQ(search->Hits.HitCount, 1);
  }

  GridModel searchGrid;
  std::unique_ptr<SchSheet_Frm> search;

  static constexpr int N = kNoRecord;
};

class DamagedChainReaders : public ChainReaders,
                            public ::testing::WithParamInterface<std::tuple<Reader, Damage>> {};

std::string Rows(const ProgramState& st) { return std::to_string(st.UsedRows) + " rows"; }

const Reader kReaders[] = {
    {"LevelRead", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       if (!LevelRowsRead(st, 1)) return std::string("level 1 refused");
       st.ParentRows[1] = st.SheetRows[1];
       st.CurrentLevel = 2;
       t.ExpectTold();
       return LevelRead(st, 2) ? Rows(st) : "refused, " + Rows(st);
     },
     "3 rows", "refused, 2 rows", true},
    {"LevelDown", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       st.CurrentRow = 1;
       t.ExpectTold();
       LevelDown(st, nullptr);
       return "level " + std::to_string(st.CurrentLevel) + ", " + Rows(st);
     },
     "level 2, 3 rows", "level 1, 2 rows", true},
    {"EditorTree", Side::Estimate,
     [](ChainReaders& t) {
       LevelTreeSource src = EditTreeSource(t.st);
       src.tree = &t.editTree;
       src.shown = true;
       t.ExpectTold();
       LevelTreeBuild(t.st, src);
       return std::to_string(t.editTree.Count()) + " nodes";
     },
     "8 nodes", ""},
    {"Search", Side::Estimate,
     [](ChainReaders& t) {
       KensakuHits hits;
       t.st.CurrentCol = 4;
       t.ExpectTold();
       if (!t.damaged) t.ui.AnswerMsgBox(vbOK, "検索が終了しました");
       const KensakuOutcome out = RunStringSearch(t.st, "K", 1, t.st.WorkFileBase, hits, {});
       KensakuEndShow(t.st, out);
       return std::to_string(hits.HitCount) + " hits";
     },
     "5 hits", ""},
    {"ClassificationBuild", Side::Estimate,
     [](ChainReaders& t) {
       t.st.SiwakeFileName = t.st.AppPath + "/WORK/NEW";
       SiwakeMake_Frm frm(t.st, {});
       frm.Form_Load();
       frm.SiwakeOption_Click(0);
       t.ExpectTold();
       frm.SiwakeOk_Click();
       return std::string(t.st.SiwakeAbort ? "aborted" : "built");
     },
     "built", "aborted"},
    {"PageNumbers", Side::Estimate,
     [](ChainReaders& t) {
       t.ExpectTold();
       PageNumbersWrite(t.st);
       return t.ReadLevel(2).at(0).substr(15, 4);
     },
     "  2P", "    "},
    {"EquipmentPair", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       t.EquipmentPair();
       std::string rec = st.SheetRows[1];
       t.ExpectTold();
       ZokuPairUpdate(st, rec, 1, 3, 1);
       return t.CellOf(rec, 2);
     },
     "600", "1", true},
    {"RecalcAllLevels", Side::Estimate,
     [](ChainReaders& t) {
       t.ExpectTold();
       RecalcAllLevels(t.st);
       return t.CellOf(t.ReadLevel(1).at(0), 2);
     },
     "600", "1"},
    {"Recording", Side::Estimate,
     [](ChainReaders& t) {
       t.st.SheetModified = true;
       t.ExpectTold();
       return std::string(t.engine.LevelSheetRecord(t.st) ? "recorded" : "not recorded");
     },
     "recorded", "recorded"},
    {"RefCellCopy", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       t.EquipmentPair();
       st.CurrentCol = 3;
       st.CurrentRow = 1;
       t.edt.SetCursor(3, 1);
       // The units of P and Q: a file both breakdowns lie in is told once.
       t.Select(3, 1, 3, 2);
       t.ExpectTold();
       RefCellCopy(st, t.grid, t.edt);
       return t.CellOf(st.SheetRows[1], 2);
     },
     "600", "1", true},
    {"Paste", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       t.EquipmentPair();
       t.ui.clipboard = "x\r\nx";
       t.EstimateCells(3, 1, 2);
       t.ExpectTold();
       ClipboardPaste(st, t.edt);
       return t.CellOf(st.SheetRows[1], 2);
     },
     "600", "1", true},
    {"ClearCells", Side::Estimate,
     [](ChainReaders& t) {
       ProgramState& st = t.st;
       t.EquipmentPair();
       t.EstimateCells(3, 1, 2);
       t.ExpectTold();
       ClearSelCells(st, t.edt);
       return t.CellOf(st.SheetRows[1], 2);
     },
     "600", "1", true},
    // Into r1's sheet, the breakdown of p1 (P's first row), on each way down.
    {"LevelDownToLevelThree", Side::Estimate,
     [](ChainReaders& t) {
       t.ExpectTold();
       const auto f9 = [&t] {
         t.st.CurrentRow = 1;
         LevelDown(t.st, nullptr);
       };
       return t.Moves(false, {f9, f9});
     },
     "level 3, 2 rows", "refused, the sheet kept"},
    {"EditorTreeClickToLevelThree", Side::Estimate,
     [](ChainReaders& t) {
       t.ExpectTold();
       const TreeNode* r1 = t.editTree.Find(LevelPathKey(LevelPathKey(LevelPathKey("", 1, 1, false), 2, 1, false), 3,
                                                         1, false));
       if (r1 == nullptr) return std::string("no node");
       const TreeNodeData node = r1->data;
       return t.Moves(false, {[&] { TreeView1_NodeClick(t.st, node, nullptr); }});
     },
     "level 3, 2 rows", "refused, the sheet kept", false, [](ChainReaders& t) { t.EditorTreeOpen(); }},
    {"SearchHitToLevelThree", Side::Estimate,
     [](ChainReaders& t) {
       t.ExpectTold();
       return t.Moves(false, {[&] { t.search->SchSheet_DblClk(1, 1); }});
     },
     "level 3, 2 rows", "refused, the sheet kept", false, [](ChainReaders& t) { t.SearchHits("r1"); }},
    {"RefRowHeaderToLevelThree", Side::Reference,
     [](ChainReaders& t) {
       t.ExpectTold();
       const auto header = [&t] {
         bool ignore = false;
         t.win->RefSheet_LButtonDown(0, 1, ignore);
       };
       return t.Moves(true, {header, header});
     },
     "level 3, 2 rows", "refused, the sheet kept"},
    {"RefOpen", Side::PackedReference,
     [](ChainReaders& t) {
       t.ui.AnswerOpenDialog(t.packed);
       t.ExpectTold();
       t.win->RefM1Sub_Click(0);
       return std::to_string(t.st.RefUsedRows) + " rows, " + std::to_string(t.tree.Count()) + " nodes";
     },
     "2 rows, 8 nodes", ""},
    {"RefBrowse", Side::Reference,
     [](ChainReaders& t) {
       t.st.RefSelEnd = 1;
       t.ExpectTold();
       t.win->RefLevelShow();
       return "level " + std::to_string(t.st.RefCurrentLevel) + ", " + std::to_string(t.st.RefUsedRows) + " rows";
     },
     "level 2, 3 rows", "level 1, 2 rows", true},
    {"RefTree", Side::Reference,
     [](ChainReaders& t) {
       t.ExpectTold();
       RefTreeBuild(t.st);
       return std::to_string(t.tree.Count()) + " nodes";
     },
     "8 nodes", ""},
    {"RefRowCopy", Side::Reference,
     [](ChainReaders& t) {
       t.RowCopyWithBreakdown(1);
       return Rows(t.st) + ", " + std::to_string(t.ReadLevel(2).size()) + " records below";
     },
     "3 rows, 11 records below", "2 rows, 7 records below"},
    {"RefLowerLevelCopy", Side::Reference,
     [](ChainReaders& t) {
       t.st.CurrentRow = 1;
       t.st.RefCopyDepth = 3;
       t.ExpectTold();
       const bool copied = RefLowerLevelsCopy(t.st, t.edt, {t.ChildOf(t.st.RefSheetRows[1])});
       return std::string(copied ? "copied, " : "refused, ") + std::to_string(t.ReadLevel(2).size()) + " records";
     },
     "copied, 11 records", "refused, 7 records"},
    {"RefCapacityCheck", Side::Reference,
     [](ChainReaders& t) {
       bool overflow = false;
       t.st.RefCopyDepth = 3;
       t.ExpectTold();
       const bool fits = RefCopyCapacityCheck(t.st, {t.ChildOf(t.st.RefSheetRows[1])}, overflow);
       return std::string(fits ? "fits, " : "refused, ") + std::to_string(t.st.RefCopyCounts[2]) + " records";
     },
     "fits, 11 records", "refused, 7 records"},
};

TEST_P(DamagedChainReaders, StopWithOneMessageAndEveryFileAsItWas) {
  const Reader& reader = std::get<0>(GetParam());
  const Damage& damage = std::get<1>(GetParam());
  std::string file;
  if (reader.prepare) {
    ShowBoth();
    reader.prepare(*this);
  }
  if (reader.side == Side::Estimate) {
    Spoil(damage, app.path() / "WORK", "EST");
    file = "EST";
  } else if (reader.side == Side::Reference) {
    Spoil(damage, Work2(), "R");
    file = "R";
  } else {
    // "D", spoiled before it is packed.
    Build(app.path() / "WORK", "D");
    Spoil(damage, app.path() / "WORK", "D");
    packed = Packed("D");
    file = "D";
  }
  if (HasFatalFailure()) return;
  if (!reader.prepare) ShowBoth();
  damaged = damage.told >= 0 && !(damage.treeOnly && reader.oneSheet);
  // An open fills the reference's work folder when it opens the file.
  const bool work2 = reader.side != Side::PackedReference;
  const auto before = Files(work2);
  const std::string got = reader.run(*this);
  const std::vector<std::string> warnings = Warnings();
  if (!damaged) {
    for (const std::string& w : warnings) EXPECT_EQ(w.find("作業ファイル"), std::string::npos) << w;
    EXPECT_EQ(got, reader.whole);
    return;
  }
  if (!reader.kept.empty()) {
    EXPECT_EQ(got, reader.kept);
  }
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  const std::string name = "[ " + file + st.LevelExt[damage.toldLevel] + " ]";
  EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("(レコード " + std::to_string(damage.told) + ")"), std::string::npos) << warnings[0];
  EXPECT_EQ(Files(work2), before);
}

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

INSTANTIATE_TEST_SUITE_P(Readers, DamagedChainReaders,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kDamages)),
                         [](const ::testing::TestParamInfo<std::tuple<Reader, Damage>>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// One damage, one message: a reference whose level-1 file is cut 100 bytes
// short is told once by each command that meets it. Its open is refused and
// the reference shown before stays; cut under the window, the way back up to
// level 1 leaves the sheet shown, and the tree and a row copy are told once.
TEST_F(ChainReaders, AReferenceLevelOneCutShortIsToldOnceByEachCommand) {
  const auto cut = [this](const stdfs::path& file) { stdfs::resize_file(file, 3 * 256 - 100); };
  const auto once = [this](const std::function<void()>& command) {
    const size_t before = ui.Prompts().size();
    command();
    std::vector<std::string> told;
    for (size_t i = before; i < ui.Prompts().size(); ++i)
      if (ui.Prompts()[i].kind == PromptKind::MsgBox) told.push_back(ui.Prompts()[i].text);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find("] が壊れています。"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("(レコード 3)"), std::string::npos) << told[0];
  };

  ShowBoth();
  Build(app.path() / "WORK", "D");
  cut(app.path() / "WORK" / "D.Y1");
  const std::string packed = Packed("D");
  const auto files = Files();
  once([&] {
    ui.AnswerOpenDialog(packed).AnswerMsgBox(vbOK, "[ D.Y1 ]");
    win->RefM1Sub_Click(0);
  });
  EXPECT_EQ(st.RefWorkFileBase, (Work2() / "R").string());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(Files(), files);

  // Below P when its level-1 file is cut.
  st.RefSelEnd = 1;
  win->RefLevelShow();
  ASSERT_EQ(st.RefCurrentLevel, 2);
  cut(Work2() / "R.Y1");
  once([&] {
    ui.AnswerMsgBox(vbOK, "[ R.Y1 ]");
    win->DMLabel_Click(1);
  });
  EXPECT_EQ(st.RefCurrentLevel, 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"p1", "p2", "p3"}));
  once([&] {
    ui.AnswerMsgBox(vbOK, "[ R.Y1 ]");
    RefTreeBuild(st);
  });

  // Shown at level 1 when its file is cut: a row copy of P.
  Build(Work2(), "R");
  ShowRef(1);
  cut(Work2() / "R.Y1");
  const auto shown = Files();
  once([&] {
    ui.AnswerMsgBox(vbOK, "[ R.Y1 ]");
    st.CurrentRow = 3;
    edt.SetCursor(1, 3);
    Select(1, 1, 1, 1);
    RefRowCopy(st, grid, edt, 1);
  });
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(Files(), shown);
  ui.ExpectAllAnswered();
}

// Two rows of the top sheet naming one breakdown (Q's link names P's): the
// top sheet itself is refused, at the reference's open (the reference shown
// before stays, nothing is written) and by the editor's read of level 1,
// each with one message naming the breakdown's first record.
TEST_F(ChainReaders, TwoTopRowsNamingOneBreakdownAreRefusedAtTheOpen) {
  ShowBoth();
  Build(app.path() / "WORK", "D");
  Spoil({"", 1, 2, kChildPos, 1, 2, 1}, app.path() / "WORK", "D");
  const std::string packed = Packed("D");
  const auto files = Files();
  const std::string told = " ] が壊れています。\r一つのレコードが二つのシートからつながっています (レコード 1)";
  ui.AnswerOpenDialog(packed).AnswerMsgBox(vbOK, "[ D.Y2" + told);
  win->RefM1Sub_Click(0);
  EXPECT_EQ(st.RefWorkFileBase, (Work2() / "R").string());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(Files(), files);

  Spoil({"", 1, 2, kChildPos, 1, 2, 1}, app.path() / "WORK", "EST");
  ui.AnswerMsgBox(vbOK, "[ EST.Y2" + told);
  EXPECT_FALSE(LevelRowsRead(st, 1));
  EXPECT_EQ(st.UsedRows, 2);
  ui.ExpectAllAnswered();
  EXPECT_EQ(Warnings().size(), 2u);
}

// A copy of one level below the reference's rows walks the tree above the
// sheets it copies and not those: P's breakdown link past the end of level 2
// is told there all the same, at P, and nothing is copied.
TEST_F(ChainReaders, ACopyOfOneLevelTellsABreakdownLinkPastTheEndAtItsRow) {
  Spoil({"", 1, 1, kChildPos, 99, 1, 1}, Work2(), "R");
  ShowBoth();
  st.RefCopyDepth = 2;
  st.CurrentRow = 1;
  const auto files = Files();
  ui.AnswerMsgBox(vbOK, "[ R.Y1 ] が壊れています。\rリンク先のレコードがファイルにありません (レコード 1)");
  bool overflow = false;
  EXPECT_FALSE(RefCopyCapacityCheck(st, {ChildOf(st.RefSheetRows[1])}, overflow));
  EXPECT_FALSE(overflow);
  ui.AnswerMsgBox(vbOK, "[ R.Y1 ] が壊れています。\rリンク先のレコードがファイルにありません (レコード 1)");
  EXPECT_FALSE(RefLowerLevelsCopy(st, edt, {ChildOf(st.RefSheetRows[1])}));
  EXPECT_EQ(Files(), files);
  ui.ExpectAllAnswered();
}

// A sheet longer than Imax rows (Imax lowered since it was written) is whole,
// not damaged: going down into it in the editor or in the reference, and
// copying it from the reference, are refused with its rows, what the setting
// allows and what to raise it to; nothing changes.
TEST_F(ChainReaders, ASheetLongerThanTheSettingAllowsIsRefusedWithWhatToDo) {
  ShowBoth();
  st.Imax = 2;
  const std::string told =
      " ] のシート (レコード 1 から) は 3 行あります。\r設定ファイルの [Boot] Imax では一つのシートは 2 行までです。"
      "\rこのシートを開くには Imax を 3 以上にしてください。";
  const auto files = Files();
  ui.AnswerMsgBox(vbOK, "作業ファイル [ EST.Y2" + told);
  st.CurrentRow = 1;
  LevelDown(st, nullptr);
  EXPECT_EQ(st.CurrentLevel, 1);
  ui.AnswerMsgBox(vbOK, "作業ファイル [ R.Y2" + told);
  st.RefSelEnd = 1;
  win->RefLevelShow();
  EXPECT_EQ(st.RefCurrentLevel, 1);
  ui.AnswerMsgBox(vbOK, "作業ファイル [ R.Y2" + told);
  st.CurrentRow = 1;
  EXPECT_FALSE(RefLowerLevelsCopy(st, edt, {1}));
  ui.ExpectAllAnswered();
  EXPECT_EQ(Warnings().size(), 3u);
  EXPECT_EQ(Files(), files);
}

}  // namespace
}  // namespace kv::test
