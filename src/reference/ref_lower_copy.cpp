#include "reference/ref_lower_copy.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "platform/ui.h"
#include "reference/copied_sheet_calc.h"
#include "reference/ref_dm_copy_frm.h"
#include "reference/ref_record_form.h"
#include "reference/ref_sheet.h"
#include "sheet/edit_tree.h"
#include "sheet/grid_setup.h"
#include "sheet/sheet_fields.h"
#include "sheet/sheet_painting.h"
#include "sheet/undo_clear.h"
#include "sheet/wide_text_cells.h"
#include "state/calc_services.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"
#include "storage/flush_levels.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "storage/sheet_objects.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// A write that could not be done; its text is the reason shown.
struct CopyFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// The reference's level files, each opened once with the links of all its
// records (read in the reference's form), and the estimate's level files the
// chains are appended to (written in the editor's).
class RefChainFiles {
 public:
  explicit RefChainFiles(ProgramState& st) : st_(st), hex_(IsHexBase(st.H_Link)), refHex_(RefHex(st)) {}

  // The links of reference level `level`; null after the level file's message.
  const LevelLinks* RefLinks(int level) {
    Ref& r = refs_[static_cast<size_t>(level)];
    if (r.file) return &r.links;
    const stdfs::path path = LevelFilePath(st_, st_.RefWorkFileBase, level);
    std::error_code ec;
    if (!stdfs::is_regular_file(path, ec)) return nullptr;
    try {
      r.file = std::make_unique<RecordFile>(path, st_.RefDataLen, RecordFileMode::ReadOnly);
    } catch (const RecordFileError& e) {
      LevelFileErrorShow(st_, path, e.what());
      reported_ = true;
      return nullptr;
    }
    // The links of every record: those kept with the file's cached blocks
    // while the file stays as it was (a check made again reads nothing),
    // else read in pieces.
    if (const LevelFileProblem p = r.file->Links(refHex_, r.links)) {
      r.file.reset();
      LevelFileFaultShow(st_, path, p);
      reported_ = true;
      return nullptr;
    }
    return &r.links;
  }

  // The chain of reference level `level` from `first`; false after the
  // level file's message (a link into a level that has no file names that
  // file as missing). A sheet two of whose records name one breakdown is
  // damage, as every sheet read finds it.
  bool Chain(int level, int first, std::vector<int>& chain) {
    const LevelLinks* links = RefLinks(level);
    if (links == nullptr) {
      if (!reported_) LevelFileErrorShow(st_, LevelFilePath(st_, st_.RefWorkFileBase, level), "ファイルがありません。");
      reported_ = true;
      return false;
    }
    chain.clear();
    // A chain longer than a sheet holds is damage, as every sheet read finds it.
    if (const LevelFileProblem p = links->Walk(first, SheetRowLimit(st_) + 1, chain, true)) {
      LevelFileFaultShow(st_, LevelFilePath(st_, st_.RefWorkFileBase, level), p);
      reported_ = true;
      return false;
    }
    if (level < st_.LevelCount) {
      sheetBreakdowns_.Clear();
      for (const int n : chain)
        if (LevelFileProblem p = sheetBreakdowns_.Enter(links->Child(n))) {
          p.levelShift = 1;
          return Told(level, p);
        }
    }
    return true;
  }

  // The reference's tree from its top sheet down to the level above
  // `deepest`, walked over the links of its level files before a copy takes
  // the breakdowns down to `deepest`: a first record the records walked name
  // twice as their breakdown is damage (a copy below either would take a
  // breakdown that is not its own), and so is any damage met on the way; a
  // level file that is not there ends the walk (a copy that reads it tells
  // it). False after the level file's message.
  bool TreeCheck(int deepest) {
    if (deepest <= treeChecked_) return true;
    std::vector<int> rows;  // the records of the level walked
    const LevelLinks* top = RefLinks(1);
    if (top == nullptr) return !reported_;
    for (int n = 1; n <= top->Count(); ++n) {
      if (const LevelFileProblem p = top->Check(n)) return Told(1, p);
      rows.push_back(n);
    }
    std::vector<int> chain;
    for (int level = 1; level < deepest && !rows.empty(); ++level) {
      const LevelLinks& links = *RefLinks(level);
      BreakdownsEntered entered;
      std::vector<std::pair<int, int>> firsts;  // (first record below, the record naming it)
      if (level >= st_.LevelCount) break;  // the last level's rows have no breakdown
      for (const int n : rows) {
        const int child = links.Child(n);
        if (LevelFileProblem p = entered.Enter(child)) {
          p.levelShift = 1;
          return Told(level, p);
        }
        if (child >= 1) firsts.emplace_back(child, n);
      }
      rows.clear();
      if (firsts.empty()) break;
      if (level + 1 == deepest) {
        // The sheets of `deepest` the copy walks itself, the links of their
        // file read only for those; a link past its end is told here, at the
        // record holding it.
        std::error_code ec;
        const std::uintmax_t size = stdfs::file_size(LevelFilePath(st_, st_.RefWorkFileBase, deepest), ec);
        if (ec) break;  // not there: told by the copy that reads it
        const std::uintmax_t count = size / static_cast<std::uintmax_t>(std::max(st_.RefDataLen, 1));
        for (const auto& [first, holder] : firsts)
          if (static_cast<std::uintmax_t>(first) > count)
            return Told(level + 1, BreakdownProblem({LevelFault::LinkPastEnd, 0}, holder));
        break;
      }
      const LevelLinks* below = RefLinks(level + 1);
      if (below == nullptr) {
        if (reported_) return false;
        break;
      }
      for (const auto& [first, holder] : firsts) {
        const LevelFileProblem p = below->Walk(first, SheetRowLimit(st_) + 1, chain, true);
        if (p) return Told(level + 1, BreakdownProblem(p, holder));
        rows.insert(rows.end(), chain.begin(), chain.end());
      }
    }
    treeChecked_ = deepest;
    return true;
  }

  std::string RefRecord(int level, int n) {
    std::string rec;
    if (!refs_[static_cast<size_t>(level)].file->GetRecordText(n, rec))
      throw CopyFailure("record " + std::to_string(n));
    return rec;
  }

  // Record `n` of reference level `level` as a record of the estimate's
  // length; false after saying so when it cannot be held by one.
  bool RefRecordFits(int level, int n) {
    if (st_.RefDataLen <= st_.DataLen) return true;
    std::string rec, fitted;
    if (!refs_[static_cast<size_t>(level)].file->GetRecordText(n, rec)) return true;  // told by the copy
    if (RefRecordToEstimate(st_, rec, fitted)) return true;
    const std::string file = LevelFilePath(st_, st_.RefWorkFileBase, level).filename().string();
    WarnMsgBox(st_, RefMemoTooLongText(st_, std::to_string(level) + "階層 (" + file + " のレコード " +
                                                std::to_string(n) + ") "));
    reported_ = true;
    return false;
  }

  // The records the estimate's level file holds (0 when there is none);
  // nullopt after the message for a damaged one.
  std::optional<int> DestCount(int level) {
    const stdfs::path path = LevelFilePath(st_, st_.WorkFileBase, level);
    std::error_code ec;
    const auto size = stdfs::file_size(path, ec);
    if (ec || !stdfs::is_regular_file(path, ec)) return 0;
    if (st_.DataLen <= 0 || size % static_cast<std::uintmax_t>(st_.DataLen) != 0) {
      LevelFileFaultShow(st_, path, CutFileProblem(static_cast<std::int64_t>(size), st_.DataLen));
      return std::nullopt;
    }
    return static_cast<int>(size / static_cast<std::uintmax_t>(st_.DataLen));
  }

  // Notes the length of every estimate level file from `from` down, so that
  // a failure can cut them back.
  void NoteLengths(int from) {
    for (int l = std::max(from, 1); l <= std::min(st_.LevelCount, 8); ++l) {
      const stdfs::path path = LevelFilePath(st_, st_.WorkFileBase, l);
      std::error_code ec;
      const bool file = stdfs::is_regular_file(path, ec);
      noted_[static_cast<size_t>(l)] = file ? static_cast<std::intmax_t>(stdfs::file_size(path, ec)) : -1;
      if (ec) noted_[static_cast<size_t>(l)] = -1;
      notedAny_[static_cast<size_t>(l)] = true;
    }
  }

  void CutBack() {
    for (auto& d : dests_) d.reset();
    for (int l = 1; l <= 8; ++l) {
      if (!notedAny_[static_cast<size_t>(l)]) continue;
      const stdfs::path path = LevelFilePath(st_, st_.WorkFileBase, l);
      std::error_code ec;
      if (!stdfs::is_regular_file(path, ec)) continue;
      const std::intmax_t len = noted_[static_cast<size_t>(l)];
      if (len < 0) stdfs::remove(path, ec);
      else stdfs::resize_file(path, static_cast<std::uintmax_t>(len), ec);
      RecordFileChanged(path);
    }
  }

  RecordFile& Dest(int level) {
    auto& d = dests_[static_cast<size_t>(level)];
    if (!d) d = std::make_unique<RecordFile>(LevelFilePath(st_, st_.WorkFileBase, level), st_.DataLen);
    return *d;
  }

  void CloseAll() {
    for (auto& d : dests_)
      if (d) {
        d->Close();
        d.reset();
      }
  }

  // The estimate's link base (the reference's links are read with its own).
  bool hex() const { return hex_; }

 private:
  bool Told(int level, const LevelFileProblem& p) {
    LevelFileFaultShow(st_, LevelFilePath(st_, st_.RefWorkFileBase, level), p);
    reported_ = true;
    return false;
  }

  struct Ref {
    std::unique_ptr<RecordFile> file;
    LevelLinks links;
  };
  ProgramState& st_;
  bool hex_;
  bool refHex_;
  bool reported_ = false;
  int treeChecked_ = 0;  // the deepest level TreeCheck found sound
  BreakdownsEntered sheetBreakdowns_;  // of the chain walked last
  std::array<Ref, 10> refs_;
  std::array<std::unique_ptr<RecordFile>, 10> dests_;
  std::array<std::intmax_t, 10> noted_{};
  std::array<bool, 10> notedAny_{};
};

namespace {

// Counts the chain from `first` of reference level b as destination level a,
// and its deeper chains. False after a damaged file's message; `overflow`
// when a level passes the limit.
bool RefChainCount(ProgramState& st, RefChainFiles& files, int a, int b, int first, bool& overflow) {
  std::vector<int> chain;
  if (!files.Chain(b, first, chain)) return false;
  const LevelLinks& links = *files.RefLinks(b);
  const int limit = RefChainLimit(st);
  int& count = st.RefCopyCounts[static_cast<size_t>(a)];
  for (const int n : chain) {
    if (++count > limit) {
      overflow = true;
      return false;
    }
    if (!files.RefRecordFits(b, n)) return false;
    const int d = links.Child(n);
    if (d > 0 && b + 1 <= st.RefCopyDepth && a < st.LevelCount && b < 8) {
      if (!RefChainCount(st, files, a + 1, b + 1, d, overflow)) return false;
      // The walk below read another file's links; this chain's stay valid.
    }
  }
  return true;
}

// Appends the chain from `first` of reference level b to the estimate's level
// file a, and the chains below its records; the number of its first record.
// The sheet is computed as a sheet of level a owned by the row `parent`
// (CopiedSheetCalc) before its records are written; `totals` takes its
// closing record, the totals its parent row carries.
int RefChainCopy(ProgramState& st, RefChainFiles& files, int a, int b, int first, const std::string& parent,
                 std::string& totals) {
  std::vector<int> chain;
  if (!files.Chain(b, first, chain)) throw CopyFailure("");
  const LevelLinks& links = *files.RefLinks(b);
  const bool hex = files.hex();
  RecordFile& dest = files.Dest(a);
  // The chain's records take the numbers after the file's last record, one
  // after another: the chains below go to the next level's file.
  const int base = dest.RecordCount();
  const std::string& defaults = st.TotalRecordDefaults[static_cast<size_t>(b)];
  std::vector<std::string> recs(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    std::string& rec = recs[i];
    if (!RefRecordToEstimate(st, files.RefRecord(b, chain[i]), rec)) throw CopyFailure("record " + std::to_string(chain[i]));
    const int own = base + static_cast<int>(i) + 1;
    const bool last = i + 1 == chain.size();
    SetLinkField(rec, kOwnPos, own, hex);
    SetLinkField(rec, kNextPos, last ? kNoRecord : own + 1, hex);
    SetLinkField(rec, kChildPos, kNoRecord, hex);
    if (RecordByte(rec, kKindPos) == kClosingKind) {
      for (int c = 1; c <= st.ColCount[static_cast<size_t>(b)]; ++c) {
        const std::string& type = st.ColType[b][c];
        if (type.empty() || (type.front() != 'W' && type.front() != 'C')) continue;
        FieldStore(rec, st.ColStart[b][c], st.ColWidth[b][c],
                   FieldBytes(FitRecord(defaults, st.DataLen), st.ColStart[b][c], st.ColWidth[b][c]), st.DataLen);
      }
      rec.replace(static_cast<size_t>(kObjectPos - 1), static_cast<size_t>(kObjectWidth),
                  static_cast<size_t>(kObjectWidth), ' ');
    } else if (!last && !IsMemoTextRow(rec)) {
      // A record followed by another has its two-line texts laid out for the
      // destination level.
      for (int c = 1; c <= st.ColCount[static_cast<size_t>(a)]; ++c) {
        if (!IsWTypeColumn(st, c, a)) continue;
        const std::string split =
            CellTextSplit(st, FieldBytes(rec, st.ColStart[a][c], st.ColWidth[a][c]), c, a);
        FieldStore(rec, st.ColStart[a][c], st.ColWidth[a][c], split, st.DataLen);
      }
    }
  }
  // Computed from the bottom up: the sheet's rows, each breakdown below
  // appended and its totals carried into its row, then the sheet's totals.
  CopiedSheetCalc sheet(st, a, recs, parent);
  for (size_t i = 0; i < chain.size(); ++i) {
    const int d = links.Child(chain[i]);
    if (d <= 0 || a >= st.LevelCount || b + 1 > st.RefCopyDepth || b >= 8) continue;
    std::string below;
    SetLinkField(recs[i], kChildPos, RefChainCopy(st, files, a + 1, b + 1, d, recs[i], below), hex);
    sheet.Carry(i, below);
  }
  totals = sheet.Close();
  for (size_t i = 0; i < recs.size(); ++i) dest.PutRecordText(base + static_cast<int>(i) + 1, recs[i]);
  return base + 1;
}

// The deepest reference level a copy of the breakdowns of the reference's
// current sheet reads.
int DeepestCopied(const ProgramState& st) {
  return std::min(std::max(st.RefCopyDepth, st.RefCurrentLevel + 1), 8);
}

// The copied rows `CurrentRow` .. + count - 1 of the sheet in memory, the
// rows owning the breakdowns appended.
std::vector<std::string> CopiedRowsOf(const ProgramState& st, size_t count) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < count; ++i) {
    const size_t r = static_cast<size_t>(std::max(st.CurrentRow, 0)) + i;
    rows.push_back(r < st.SheetRows.size() ? st.SheetRows[r] : std::string());
  }
  return rows;
}

bool CapacityCheck(ProgramState& st, RefChainFiles& files, const std::vector<int>& firsts, bool& overflow) {
  overflow = false;
  st.RefCopyCounts.fill(0);
  const int from = st.CurrentLevel + 1;
  for (int l = from; l <= std::min(st.LevelCount, 8); ++l) {
    const std::optional<int> n = files.DestCount(l);
    if (!n) return false;
    st.RefCopyCounts[static_cast<size_t>(l)] = *n;
  }
  if (!files.TreeCheck(DeepestCopied(st))) return false;
  for (const int c : firsts) {
    if (c < 1) continue;
    if (!RefChainCount(st, files, from, st.RefCurrentLevel + 1, c, overflow)) return false;
  }
  return true;
}

// `totals`[i], when given: the closing record of the breakdown appended for
// row i (empty for none), the totals that row takes.
bool Append(ProgramState& st, RefChainFiles& files, const std::vector<int>& firsts, std::vector<int>& linked,
            std::vector<std::string>* totals = nullptr) {
  linked.assign(firsts.size(), kNoRecord);
  if (totals != nullptr) totals->assign(firsts.size(), {});
  if (!files.TreeCheck(DeepestCopied(st))) return false;
  files.NoteLengths(st.CurrentLevel);
  try {
    const std::vector<std::string> parents = CopiedRowsOf(st, firsts.size());
    const SheetSetAside aside(st);
    for (size_t i = 0; i < firsts.size(); ++i) {
      if (firsts[i] < 1) continue;
      std::string below;
      linked[i] = RefChainCopy(st, files, st.CurrentLevel + 1, st.RefCurrentLevel + 1, firsts[i], parents[i], below);
      if (totals != nullptr) (*totals)[i] = std::move(below);
    }
    files.CloseAll();
  } catch (const CopyFailure& e) {
    files.CutBack();
    linked.assign(firsts.size(), kNoRecord);
    if (*e.what() != '\0') WarnMsgBox(st, std::string(kRefCopyWriteFailed) + "\n" + e.what());
    return false;
  } catch (const std::exception& e) {
    files.CutBack();
    linked.assign(firsts.size(), kNoRecord);
    WarnMsgBox(st, std::string(kRefCopyWriteFailed) + "\n" + e.what());
    return false;
  }
  return true;
}

// The deepest level of the reference that has a level file.
int DeepestRefLevel(const ProgramState& st) {
  for (int l = std::min(st.LevelCount, 8); l >= 1; --l) {
    std::error_code ec;
    if (stdfs::is_regular_file(LevelFilePath(st, st.RefWorkFileBase, l), ec)) return l;
  }
  return 0;
}

}  // namespace

int RefChainLimit(const ProgramState& st) { return IsHexBase(st.H_Link) ? 30000 : 9800; }

RefLowerCopyFiles::RefLowerCopyFiles(ProgramState& st) : files_(std::make_unique<RefChainFiles>(st)) {}
RefLowerCopyFiles::~RefLowerCopyFiles() = default;

bool RefCopyCapacityCheck(ProgramState& st, const std::vector<int>& firsts, bool& overflow, RefLowerCopyFiles* with) {
  std::optional<RefLowerCopyFiles> own;
  RefChainFiles& files = with ? with->files() : own.emplace(st).files();
  return CapacityCheck(st, files, firsts, overflow);
}

bool RefChainsAppend(ProgramState& st, const std::vector<int>& firsts, std::vector<int>& linked,
                     RefLowerCopyFiles* with) {
  std::optional<RefLowerCopyFiles> own;
  RefChainFiles& files = with ? with->files() : own.emplace(st).files();
  return Append(st, files, firsts, linked);
}

bool RefLowerLevelsCopy(ProgramState& st, GridModel& edt, const std::vector<int>& firsts, RefLowerCopyFiles* with) {
  std::optional<RefLowerCopyFiles> own;
  RefChainFiles& files = with ? with->files() : own.emplace(st).files();
  std::vector<int> linked;
  std::vector<std::string> totals;
  if (!Append(st, files, firsts, linked, &totals)) return false;
  // The copied rows are linked last, each written back as its own record.
  const bool hex = files.hex();
  const int level = st.CurrentLevel;
  std::vector<std::pair<size_t, std::string>> before;
  try {
    RecordFile file(LevelFilePath(st, st.WorkFileBase, level), st.DataLen);
    for (size_t i = 0; i < linked.size(); ++i) {
      if (linked[i] < 1) continue;
      const size_t r = static_cast<size_t>(st.CurrentRow) + i;
      std::string& row = st.SheetRows[r];
      const std::optional<int> own = ReadStoredLink(LinkField(row, kOwnPos), hex);
      if (!own || *own < 1 || *own > file.RecordCount()) throw CopyFailure("record " + std::to_string(r));
      before.emplace_back(r, row);
      std::string rec = row;
      SetLinkField(rec, kChildPos, linked[i], hex);
      CopiedTotalsCarry(st, level + 1, totals[i], rec, level >= 2 ? st.ParentRows[static_cast<size_t>(level - 1)] : "",
                        st.SheetTotalRecord);
      file.PutRecordText(*own, rec);
      row = FitRecord(rec, st.DataLen);
    }
    file.Close();
  } catch (const std::exception& e) {
    // The rows linked before the failure are written back as they were.
    try {
      RecordFile file(LevelFilePath(st, st.WorkFileBase, level), st.DataLen);
      for (auto& [r, rec] : before) {
        st.SheetRows[r] = rec;
        if (const auto own = ReadStoredLink(LinkField(rec, kOwnPos), hex)) file.PutRecordText(*own, rec);
      }
    } catch (const std::exception&) {
    }
    files.CutBack();
    WarnMsgBox(st, std::string(kRefCopyWriteFailed) + "\n" + e.what());
    return false;
  }
  // The rows that took their breakdowns' totals: the sheet and the path
  // above are recorded again at once, worked out as every recording works
  // them out (whatever 合計表示 says), so that no file holds those rows under
  // the totals of the amounts they had before. Should that recording fail
  // (it has told why), the sheet in memory takes the totals that follow and
  // stays to be recorded.
  if (std::any_of(totals.begin(), totals.end(), [](const std::string& t) { return !t.empty(); })) {
    st.SheetModified = !FlushLevels(st);
    if (st.SheetModified && st.calc != nullptr)
      st.calc->LevelRecalcAndShow(st, st.SheetTotalRecord, st.CurrentRow + 1, st.UsedRows);
  }
  st.SheetLoading = true;
  SheetGridInit(st, edt, level);
  st.SheetLoading = false;
  SheetRedisplay(st, edt, 1, st.UsedRows);
  return true;
}

bool RefLowerLevelsOffer(ProgramState& st, GridModel& edt, const std::vector<int>& firsts) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(kRefLowerQuestion, vbYesNo, kRefTitle);
  FloatWindowsTopMostSet(st, true);
  if (answer != vbYes) return true;

  FloatWindowsTopMostSet(st, false);
  st.RefCopyLevelEnabled.fill(false);
  const int deepest = DeepestRefLevel(st);
  st.RefCopyDepth = deepest;
  for (int l = std::max(st.RefCurrentLevel + 1, 2); l <= deepest; ++l)
    st.RefCopyLevelEnabled[static_cast<size_t>(l - 2)] = true;
  st.RefCopyCancel = 0;
  st.ui.ShowModal(kRefDMCopyWindow);
  FloatWindowsTopMostSet(st, true);
  if (st.RefCopyCancel == -1) return false;
  if (st.RefCopyDepth == 0) return true;

  // Before anything is recorded or written: the copy must fit. When it does
  // not, the rows copied are taken back too.
  st.ui.SetBusyPointer(true);
  // The reference's files and the links of their records serve the copy
  // too: nothing writes them meanwhile (the reference is a copy of its own).
  RefLowerCopyFiles files(st);
  bool overflow = false;
  if (!RefCopyCapacityCheck(st, firsts, overflow, &files)) {
    if (overflow) WarnMsgBox(st, kRefCopyOverflow);
    UndoRestore(st, edt);
    st.ui.SetBusyPointer(false);
    return false;
  }
  if (st.calc != nullptr) st.calc->RecalcEquipmentTotals(st, true);

  bool treeWasOpen = false;
  EditTreeSelectCurrent(st, treeWasOpen);
  struct TreeBack {
    ProgramState& st;
    bool open;
    ~TreeBack() {
      if (open) EditTreeSync(st);
    }
  } treeBack{st, treeWasOpen};
  const bool wasUntitled = IsUntitledName(st.WorkFileBase);
  const bool recorded = FlushLevels(st);
  if (!recorded || IsUntitledName(st.WorkFileBase)) {
    st.ui.SetBusyPointer(false);
    return false;
  }
  // Naming the untitled estimate built its tree anew, before the copy below
  // writes the links of the rows it gives breakdowns: built again after it.
  if (wasUntitled) treeBack.open = true;
  // The sheet is on disk as it stands, and the level work files changed.
  st.SheetModified = false;
  st.PackPending = true;
  const int level = st.CurrentLevel;
  GetTopCell32(edt, 0, st.PathTopCells[static_cast<size_t>(level)].col, st.PathTopCells[static_cast<size_t>(level)].row);
  st.PathRows[static_cast<size_t>(level)] = st.CurrentRow;
  st.PathCols[static_cast<size_t>(level)] = st.CurrentCol;

  RefLowerLevelsCopy(st, edt, firsts, &files);

  const SheetTopCell top = st.PathTopCells[static_cast<size_t>(level)];
  if (top.row > 1) SetTopCell32(edt, 0, 1, top.row);
  LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, edt);
  SetSheetLocate32(edt, st.PathCols[static_cast<size_t>(level)], st.PathRows[static_cast<size_t>(level)]);
  if (st.editor != nullptr) st.editor->PageNumbersWrite(st);
  st.ui.SetBusyPointer(false);
  return true;
}

}  // namespace kv
