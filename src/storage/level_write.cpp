#include "storage/level_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "platform/fs.h"
#include "platform/record_journal.h"
#include "platform/ui.h"
#include "sheet/last_used_row.h"
#include "state/calc_services.h"
#include "state/data_ini.h"
#include "state/editor_services.h"
#include "state/file_command_services.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/disk_space.h"
#include "storage/lan_lock.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/level_record_limit.h"
#include "storage/row_record.h"
#include "storage/split_path.h"
#include "storage/stray_work_set.h"
#include "storage/total_carry.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// The undo record of the path being written (PathWriteUndo), if any.
fs::UndoRecord* g_pathUndo = nullptr;

// Gives a value to a state member for the length of a scope.
template <typename T>
class Scoped {
 public:
  Scoped(T& ref, T value) : ref_(ref), old_(ref) { ref_ = value; }
  ~Scoped() { ref_ = old_; }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

 private:
  T& ref_;
  T old_;
};

// A level file that cannot be written as asked; the user has been told.
struct WriteRefused {};

void StatusSet(ProgramState& st, const std::string& text) {
  if (st.sheetEngine) st.sheetEngine->StatusPanelSet(st, 1, text);
}
void StatusClear(ProgramState& st) {
  if (st.sheetEngine) st.sheetEngine->StatusPanelClear(st, 1);
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The bytes of a column of a level in a record ("" outside the tables or the record).
std::string_view ColumnBytes(const ProgramState& st, std::string_view rec, int level, int column) {
  if (level < 1 || level > kMaxLevels || column < 1 || column > kMaxColumns) return {};
  int start = st.ColStart[level][column];
  int width = st.ColWidth[level][column];
  if (start < 1 || width < 1 || start > static_cast<int>(rec.size())) return {};
  return rec.substr(static_cast<size_t>(start - 1), static_cast<size_t>(width));
}

// A plain item row with a unit price and no quantity is marked for the
// special print; the columns are those of the level being written.
bool SpecialPrintMarked(const ProgramState& st, std::string_view rec, int level) {
  if (!st.SpecialPrintSpec || RecordByte(rec, kKindPos) != kKindItem) return false;
  std::string quantity = Trimmed(ColumnBytes(st, rec, level, st.OrviSUU));
  std::string price = Trimmed(ColumnBytes(st, rec, level, st.OrviTANKA));
  return quantity.empty() && !price.empty();
}

// The number of records of a level file (0 when it does not exist).
int LevelRecordCount(ProgramState& st, const stdfs::path& path) {
  std::error_code ec;
  if (!stdfs::exists(path, ec)) return 0;
  std::uintmax_t length = stdfs::file_size(path, ec);
  if (ec) {
    LevelFileErrorShow(st, path, ec.message());
    throw WriteRefused{};
  }
  if (length % static_cast<std::uintmax_t>(st.DataLen) != 0) {
    LevelFileFaultShow(st, path, CutFileProblem(static_cast<std::int64_t>(length), st.DataLen));
    throw WriteRefused{};
  }
  return static_cast<int>(std::min<std::uintmax_t>(length / static_cast<std::uintmax_t>(st.DataLen), 0x7FFFFFFF));
}

// The records of the sheet as they are written, in sheet order: the rows and
// the closing record, their record numbers, and the child link for the
// parent row.
struct SheetRecords {
  std::vector<std::string> records;
  std::vector<int> numbers;
};

SheetRecords BuildSheetRecords(ProgramState& st, int level, int recordCount, const stdfs::path& path) {
  const bool hex = IsHexBase(st.H_Link);
  const int used = st.UsedRows;
  SheetRecords out;
  int n = recordCount;
  int pool = 1;
  bool poolOpen = level > 1;
  for (int i = 1; i <= used + 1; ++i) {
    int r;
    if (level == 1) {
      r = i;
    } else if (poolOpen && pool <= kMaxSheetRows + 1 && st.RowRecNos[pool] >= 1) {
      r = st.RowRecNos[pool++];
      if (r > recordCount) {
        // The chain was read from a file that has since become shorter.
        LevelFileFaultShow(st, path, {LevelFault::LinkPastEnd, r});
        throw WriteRefused{};
      }
    } else {
      poolOpen = false;
      r = ++n;
    }

    std::string rec = FitRecord(st.SheetRows[i], st.DataLen);
    if (i == used + 1) {
      std::string closing = FitRecord(st.SheetTotalRecord, st.DataLen);
      rec.replace(kObjectPos - 1, std::string::npos, closing, kObjectPos - 1, std::string::npos);
      SetRecordByte(rec, kKindPos, kClosingKind);
    }
    SetRecordByte(rec, kMarkPos, level > 1 && i == 1 ? kMarkFirst : kMarkNone);
    SetLinkField(rec, kOwnPos, r, hex);
    SetLinkField(rec, kNextPos, kNoRecord, hex);
    if (LinkField(rec, kChildPos) == "    ") SetLinkField(rec, kChildPos, kNoRecord, hex);
    if (SpecialPrintMarked(st, rec, level)) SetRecordByte(rec, kMarkPos, kMarkSpecialPrint);
    out.records.push_back(std::move(rec));
    out.numbers.push_back(r);
  }
  return out;
}

// The record as it goes to the file: its next link names the following record.
std::string WithNextLink(const SheetRecords& sheet, size_t i, bool hex) {
  std::string rec = sheet.records[i];
  if (i + 1 < sheet.records.size()) SetLinkField(rec, kNextPos, sheet.numbers[i + 1], hex);
  return rec;
}

// The whole file of the top level.
std::string TopLevelBytes(const ProgramState& st, const SheetRecords& sheet) {
  const bool hex = IsHexBase(st.H_Link);
  std::string bytes;
  bytes.reserve(sheet.records.size() * static_cast<size_t>(st.DataLen));
  for (size_t i = 0; i < sheet.records.size(); ++i) bytes += WithNextLink(sheet, i, hex);
  return bytes;
}

// While a path is written: what the write of `path` will replace is kept in
// the path's undo record first (`whole`: the file is replaced whole, else
// the ranges of `patches`); refused after the message when it cannot be.
void KeepBeforeWrite(ProgramState& st, const stdfs::path& path, const std::vector<fs::FilePatch>& patches,
                     bool whole) {
  if (g_pathUndo == nullptr) return;
  std::error_code ec;
  const bool kept = whole ? (!stdfs::exists(path, ec) || g_pathUndo->KeepWhole(path.filename().string(), ec))
                          : g_pathUndo->Keep(patches, ec);
  if (!kept) {
    LevelFileErrorShow(st, path, ec.message());
    throw WriteRefused{};
  }
}

// The patches of files in the folder of `path` (the first one that of
// `path`) written all together through a journal, what they replace kept in
// the path's undo record first; refused after the message when they could
// not all be written.
void WriteThroughJournal(ProgramState& st, const stdfs::path& path, const std::vector<fs::FilePatch>& patches) {
  KeepBeforeWrite(st, path, patches, false);
  std::string failed;
  std::error_code ec;
  const fs::PatchOutcome outcome = fs::PatchThroughJournal(path.parent_path(), patches[0].name, patches, failed, ec);
  for (const fs::FilePatch& p : patches) RecordFileChanged(path.parent_path() / p.name);  // cached records are gone
  if (outcome != fs::PatchOutcome::Done) {
    LevelFileErrorShow(st, failed.empty() || failed == patches[0].name ? path : path.parent_path() / failed,
                       ec ? ec.message() : std::string());
    throw WriteRefused{};
  }
}

// The top level is rewritten whole: the new file replaces the old one only
// once it is complete.
void WriteTopLevel(ProgramState& st, const stdfs::path& path, const SheetRecords& sheet) {
  KeepBeforeWrite(st, path, {}, true);
  std::error_code ec;
  if (!fs::WriteFileAtomic(path, TopLevelBytes(st, sheet), ec)) {
    LevelFileErrorShow(st, path, ec.message());
    throw WriteRefused{};
  }
}

// A deeper level is written in place, the reused records of the sheet's old
// chain and the appended ones; a write that fails is taken back whole.
void WriteDeepLevel(ProgramState& st, const stdfs::path& path, const SheetRecords& sheet, int oldCount,
                    const fs::FilePatch* parentRow) {
  // The sheet's records, the reused ones of its old chain and those appended,
  // are written all together through a journal, with its parent row in the
  // level above when given: a process killed in the middle leaves the sheet
  // and the totals carried into its parent wholly as they were or wholly new
  // (the next start finishes a whole journal), never new rows ahead of old
  // ones nor a breakdown whose parent row still carries the old totals.
  const bool hex = IsHexBase(st.H_Link);
  const auto length = static_cast<std::uint64_t>(st.DataLen);
  fs::FilePatch patch;
  patch.name = path.filename().string();
  std::uint64_t records = static_cast<std::uint64_t>(std::max(oldCount, 0));
  for (size_t i = 0; i < sheet.records.size(); ++i) {
    const auto n = static_cast<std::uint64_t>(sheet.numbers[i]);
    patch.writes.emplace_back((n - 1) * length, WithNextLink(sheet, i, hex));
    records = std::max(records, n);
  }
  patch.size = records * length;
  std::error_code ec;
  // The level's first sheet: its file is made empty first (an empty level
  // file is what a killed process may leave).
  if (!stdfs::exists(path, ec)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      LevelFileErrorShow(st, path, std::strerror(errno));
      throw WriteRefused{};
    }
    ::close(fd);
  }
  std::vector<fs::FilePatch> patches{patch};
  if (parentRow != nullptr) patches.push_back(*parentRow);
  WriteThroughJournal(st, path, patches);
}

// The record of the level above that the parent row's own number names, in
// the file `path` of `count` records; refused (after the message) when the
// number is none of the file's.
int ParentRecordNumber(ProgramState& st, const stdfs::path& path, int count, const std::string& parent) {
  std::optional<int> own = ReadStoredLink(LinkField(parent, kOwnPos), IsHexBase(st.H_Link));
  if (!own || *own < 1 || *own > count) {
    LevelFileFaultShow(st, path, {own ? LevelFault::LinkPastEnd : LevelFault::BadNumber, own ? *own : 0});
    throw WriteRefused{};
  }
  return *own;
}

// The rows of the sheet in memory that are written: up to its last used row,
// and, for a sheet above the one open (a path being recorded), at least up to
// the row whose breakdown is open. That row may have become blank (its
// breakdown emptied carries nothing into it); dropped as a trailing blank
// row, its record would leave the chain while the breakdown below still
// hangs on it, and the breakdown's next recording would go to a record no
// sheet reaches.
int RowsToWrite(const ProgramState& st, int level) {
  int used = LastUsedRow(st);
  if (level < 1 || level >= st.CurrentLevel || level > kMaxLevels) return used;
  const bool hex = IsHexBase(st.H_Link);
  const std::optional<int> own = ReadStoredLink(LinkField(st.ParentRows[static_cast<size_t>(level)], kOwnPos), hex);
  if (!own || *own < 1) return used;
  const int imax = st.Imax < 1 ? kMaxSheetRows : std::min(st.Imax, kMaxSheetRows);
  for (int r = used + 1; r <= imax; ++r) {
    const std::optional<int> n = ReadStoredLink(LinkField(st.SheetRows[static_cast<size_t>(r)], kOwnPos), hex);
    if (n && *n == *own) return r;
  }
  return used;
}

// The parent row written back into the file of the level above, at the
// record its own number names. A parent row opened below the last row that
// sheet had when it was written lies on the sheet's closing record: the row
// takes that record, its next link naming a copy of the closing record
// appended to the file, so the sheet keeps its end (a row written over the
// closing record left a chain with no end, its link past the file).
fs::FilePatch ParentRowPatch(ProgramState& st, int level, std::string& parent) {
  const stdfs::path path = LevelFilePath(st, st.WorkFileBase, level - 1);
  const int count = LevelRecordCount(st, path);
  const int own = ParentRecordNumber(st, path, count, parent);
  const auto length = static_cast<std::uint64_t>(st.DataLen);
  fs::FilePatch patch;
  patch.name = path.filename().string();
  patch.size = static_cast<std::uint64_t>(count) * length;
  std::string closing;
  try {
    const RecordFile file(path, st.DataLen, RecordFileMode::ReadOnly);
    if (!file.GetRecordText(own, closing)) closing.clear();
  } catch (const RecordFileError& e) {
    LevelFileErrorShow(st, path, e.what());
    throw WriteRefused{};
  }
  if (closing.size() >= static_cast<size_t>(kKindPos) && closing[kKindPos - 1] == kClosingKind) {
    // The closing record moved after the row is one record more in that file.
    if (!RecordsFitIn(st, level - 1, count, 1)) throw WriteRefused{};
    const bool hex = IsHexBase(st.H_Link);
    const int moved = count + 1;
    SetLinkField(closing, kOwnPos, moved, hex);
    SetLinkField(closing, kNextPos, kNoRecord, hex);
    SetLinkField(parent, kNextPos, moved, hex);
    patch.writes.emplace_back(static_cast<std::uint64_t>(count) * length, closing);
    patch.size += length;
  }
  patch.writes.emplace(patch.writes.begin(), static_cast<std::uint64_t>(own - 1) * length, parent);
  return patch;
}

// Writes the parent row back into the file of the level above (ParentRowPatch)
// when its breakdown was emptied. The row and, when it lay on the closing
// record, the closing record moved after it go in together through a journal
// (and into the path's undo record first): a write stopped between the two
// left the row naming a closing record past the end of the file.
void WriteParentRow(ProgramState& st, int level, std::string& parent) {
  WriteThroughJournal(st, LevelFilePath(st, st.WorkFileBase, level - 1), {ParentRowPatch(st, level, parent)});
}

void PackMessage(ProgramState& st, int result) {
  std::string name = SplitPath(st, st.CurrentFilePath).name;
  std::string text =
      result == 1 ? "ディスクの残り容量が少ない為、見積データ [ " + name + " ] を保存することが出来ません。\r" +
                        "名前を変えて別のドライブに保存して下さい"
                  : "見積データ [ " + name + " ] を保存することが出来ませんでした。\r" + "名前を変えて保存を行って下さい。";
  FloatWindowsTopMostSet(st, false);
  st.ui.MsgBox(text, vbOKOnly + vbExclamation, kMsgTitle);
  FloatWindowsTopMostSet(st, true);
}

// Asks for the name of an untitled estimate and makes it the estimate's
// identity. Work files another run left under the name are set aside first:
// the estimate's work set is its own. False when cancelled, or when they
// could not be set aside (the user has been told).
bool NameUntitled(ProgramState& st, FileCommandServices* services) {
  if (!services) return false;
  std::optional<std::string> chosen = services->SaveAsNameInput(st);
  if (!chosen || Trimmed(*chosen).empty()) return false;
  SplitPathResult parts = SplitPath(st, *chosen);
  if (!SetAsideStrayWorkSet(st, parts.name)) {
    LanLockReleaseOf(st, *chosen);
    return false;
  }
  st.CurrentFilePath = *chosen;
  st.KVData = parts.folder;
  st.WorkFileBase = st.AppPath + st.WorkFolderName + "/" + parts.name;
  return true;
}

// After naming: the work set is compacted, paged and packed under the name.
bool PackNamedEstimate(ProgramState& st, FileCommandServices& services) {
  // A refused compaction has told the user; the work set stays to be packed.
  if (!services.CompactWorkFiles(st, st.WorkFileBase)) {
    st.PackPending = true;
    return false;
  }
  if (st.editor) st.editor->PageNumbersWrite(st);
  int result = services.PackEstimateFile(st, st.CurrentFilePath, false);
  st.PackPending = false;
  if (result == -1) {
    services.AddRecentEstimate(st, st.CurrentFilePath);
    if (st.sheetEngine) st.sheetEngine->EditTreeBuild(st);
    return true;
  }
  PackMessage(st, result);
  st.PackPending = true;
  return false;
}

// The sheet of `level`, whose file holds `count` records, recalculated and
// its records built. False after a message.
bool BuildSheet(ProgramState& st, int level, int count, const stdfs::path& path, SheetRecords& sheet) {
  // The records the sheet appends may not take the file past its limit; a
  // sheet that appends none is written also to a file already past it.
  if (!RecordsFitIn(st, level, count, SheetRecordsAdded(st, level, st.UsedRows))) return false;
  if (st.calc) {
    Scoped<bool> noDisplay(st.CalcNoDisplay, true);
    st.calc->LevelCalc(st, level, st.SheetTotalRecord, st.CurrentRow + 1, st.UsedRows);
  }
  try {
    sheet = BuildSheetRecords(st, level, count, path);
  } catch (const std::out_of_range&) {
    // A record number the 4-byte field cannot hold.
    WarnMsgBox(st, kRecordLimitText);
    return false;
  }
  return true;
}

// The rows in memory become the records as written, next links included, so
// a row taken from memory later (a parent row written back) keeps its chain.
// The closing record is not a row: it stays in `SheetTotalRecord` only, which
// learns the record number it was written to (the sheet's object file is
// linked through it).
void TakeWrittenRecords(ProgramState& st, const SheetRecords& sheet) {
  const bool hex = IsHexBase(st.H_Link);
  for (size_t i = 0; i + 1 < sheet.records.size(); ++i) st.SheetRows[i + 1] = WithNextLink(sheet, i, hex);
  SetLinkField(st.SheetTotalRecord, kOwnPos, sheet.numbers.back(), hex);
}

// Writes the sheet's own records (the steps from the naming to the pack).
// `onDisk` is set once the records are in the level file, also when the pack
// after naming fails. A breakdown of an estimate that has its name already is
// written together with its parent row, the totals carried into it
// (`parentWritten`).
bool WriteSheet(ProgramState& st, int level, std::string& parent, FileCommandServices* services, bool& onDisk,
                bool& parentWritten) {
  const bool hex = IsHexBase(st.H_Link);
  bool named = false;
  if (IsUntitledName(st.WorkFileBase)) {
    if (!NameUntitled(st, services)) return false;
    named = true;
  }

  StatusSet(st, "データ 書き込み中");
  if (level == 1) EditorCaptionSet(st);
  // Everything that may refuse the recording comes before the first file is
  // written: a refused recording leaves the work folder as it was.
  const stdfs::path path = LevelFilePath(st, st.WorkFileBase, level);
  const int count = level == 1 ? 0 : LevelRecordCount(st, path);
  SheetRecords sheet;
  if (!BuildSheet(st, level, count, path, sheet)) {
    StatusClear(st);
    return false;
  }
  if (level > 1) SetLinkField(parent, kChildPos, sheet.numbers.front(), hex);
  // A breakdown of an estimate that had its name already is written together
  // with its parent row, the totals carried into it; one just named is packed
  // under its new name right after, and its parent row follows.
  std::string carried;
  std::optional<fs::FilePatch> parentRow;
  if (level > 1 && !named) {
    carried = parent;
    CarryTotals(st, level, st.SheetTotalRecord, carried);
    parentRow = ParentRowPatch(st, level, carried);
  }

  // The work set's layout file, and its settings file when it has none (found
  // without letter case). A settings file that cannot be made has been
  // reported; the sheet is recorded all the same.
  if (!WriteLayoutFile(st, st.WorkFileBase)) {
    StatusClear(st);
    return false;
  }
  MakeNewFromTemplate(st, st.WorkFileBase);

  if (level == 1) {
    WriteTopLevel(st, path, sheet);
  } else {
    WriteDeepLevel(st, path, sheet, count, parentRow ? &*parentRow : nullptr);
    if (parentRow) {
      parent = std::move(carried);
      parentWritten = true;
    }
  }
  TakeWrittenRecords(st, sheet);
  onDisk = true;

  if (named && services && !PackNamedEstimate(st, *services)) {
    StatusClear(st);
    return false;
  }
  StatusClear(st);
  return true;
}

}  // namespace

bool TopLevelBuild(ProgramState& st, std::string& bytes) {
  if (!IsValidRecordLength(st.DataLen)) return false;
  if (!FreeSpaceCheck(st)) return false;
  {
    Scoped<bool> writing(st.LevelWriting, st.LevelWriting || st.CurrentLevel != 1);
    st.UsedRows = RowsToWrite(st, 1);
  }
  StatusSet(st, "データ 書き込み中");
  EditorCaptionSet(st);
  MakeNewFromTemplate(st, st.WorkFileBase);
  SheetRecords sheet;
  const bool built = BuildSheet(st, 1, 0, LevelFilePath(st, st.WorkFileBase, 1), sheet);
  if (built) {
    bytes = TopLevelBytes(st, sheet);
    TakeWrittenRecords(st, sheet);
  }
  StatusClear(st);
  return built;
}

bool LevelWrite(ProgramState& st, int level, FileCommandServices* services, bool* recorded) {
  if (recorded) *recorded = false;
  if (!services) services = st.fileCommands;
  if (level < 1 || level > kMaxLevels) return false;
  if (!IsValidRecordLength(st.DataLen)) return false;
  if (!FreeSpaceCheck(st)) return false;
  {
    Scoped<bool> writing(st.LevelWriting, st.LevelWriting || level != st.CurrentLevel);
    st.UsedRows = RowsToWrite(st, level);
  }

  const bool hex = IsHexBase(st.H_Link);
  std::string parent;
  if (level > 1) {
    if (st.ParentRows[level - 1].empty()) return false;
    parent = FitRecord(st.ParentRows[level - 1], st.DataLen);
  }

  try {
    bool onDisk = false;
    bool parentWritten = false;
    if (level == 1 || st.UsedRows > 0) {
      const bool written = WriteSheet(st, level, parent, services, onDisk, parentWritten);
      // The top level is whole on disk even when the pack after naming failed.
      if (recorded && level == 1) *recorded = onDisk;
      if (!written) return false;
    }
    if (level == 1) return true;

    if (!parentWritten) {
      if (st.UsedRows == 0) SetLinkField(parent, kChildPos, kNoRecord, hex);
      CarryTotals(st, level, st.SheetTotalRecord, parent);
      WriteParentRow(st, level, parent);
    }
  } catch (const WriteRefused&) {
    StatusClear(st);
    return false;
  }
  st.ParentRows[level - 1] = parent;
  if (recorded) *recorded = true;
  return true;
}

PathWriteUndo::PathWriteUndo(const ProgramState& st) : outer_(g_pathUndo) {
  if (g_pathUndo != nullptr || IsUntitledName(st.WorkFileBase)) return;
  const stdfs::path top = LevelFilePath(st, st.WorkFileBase, 1);
  record_ = std::make_unique<fs::UndoRecord>(top.parent_path(), top.filename().string());
  g_pathUndo = record_.get();
}

PathWriteUndo::~PathWriteUndo() {
  if (record_) g_pathUndo = outer_;
}

}  // namespace kv
