#include "sheet/edit_tree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/record_file.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "platform/grid/grid_model.h"
#include "platform/tree/tree_model.h"
#include "platform/ui.h"
#include "state/program_state.h"
#include "sheet/last_used_row.h"
#include "sheet/level_bar_layout.h"
#include "sheet/selection_helpers.h"
#include "state/sheet_services.h"
#include "storage/level_chain.h"
#include "storage/file_command_steps.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "storage/sheet_objects.h"
#include "storage/split_path.h"

namespace kv {

namespace {

constexpr const char* kImageClose = "Close";
constexpr const char* kImageLeaf = "Leaf";
constexpr int kImageOpen = 2;  // "Open", the second image of the list

// The level files one tree operation reads, each opened once. Operations
// that run inside another (the collapse handling raised by an expand) share
// the outer one's files, so a damaged file is reported once for all of them.
class TreeFiles {
 public:
  TreeFiles(ProgramState& st, const LevelTreeSource& src)
      : st_(st), base_(src.workBase), dataLen_(src.dataLen), hex_(src.hex), outer_(active_) {
    if (!outer_) active_ = this;
  }
  ~TreeFiles() {
    if (!outer_) active_ = nullptr;
  }
  TreeFiles(const TreeFiles&) = delete;
  TreeFiles& operator=(const TreeFiles&) = delete;

  // The sheet of `level`: level 1 the whole file in record order, a deeper
  // level the chain from `first`, the breakdown of record `holder` of the
  // level above (0: not known). On a fault, what was read before it. The
  // breakdown links of every sheet one operation reads are counted together:
  // a first record named by two records of them is damage.
  SheetChain Chain(int level, int first, int holder = 0) { return Reader().ReadChain(level, first, holder); }
  // Record `n` of a level file, checked; false when it cannot be read.
  bool Record(int level, int n, std::string& rec) { return Reader().ReadRecord(level, n, rec); }
  // A fault of a level file was found (and told) by a read through these files.
  bool Faulted() {
    for (const LevelFile& f : Reader().files_)
      if (f.reported) return true;
    return false;
  }

 private:
  struct LevelFile {
    bool tried = false;
    bool reported = false;
    std::unique_ptr<RecordFile> file;
    std::unique_ptr<FileRecords> source;
    bool linked = false;
    bool kept = false;  // the file keeps its links between reads (the record cache): walked over those
    LevelLinks links;  // else the links of the file's records, read once for all its chains
    LevelFileProblem linkProblem;
    BreakdownsEntered sheets;      // the first records of the sheets read in the file
    BreakdownsEntered breakdowns;  // the first records the records read name in the level below
  };

  TreeFiles& Reader() { return outer_ ? *outer_ : *this; }

  bool Hex() const { return hex_; }

  void Fault(int level, const LevelFileProblem& p) {
    LevelFile& f = files_[static_cast<size_t>(level)];
    if (f.reported) return;
    f.reported = true;
    LevelFileFaultShow(st_, LevelFilePath(st_, base_, level), p);
  }

  void Error(int level, const char* detail) {
    LevelFile& f = files_[static_cast<size_t>(level)];
    if (f.reported) return;
    f.reported = true;
    LevelFileErrorShow(st_, LevelFilePath(st_, base_, level), detail);
  }

  // The open file of a level; null when it does not exist or cannot be opened.
  const RecordSource* Source(int level) {
    LevelFile& f = files_[static_cast<size_t>(level)];
    if (!f.tried) {
      f.tried = true;
      const std::filesystem::path path = LevelFilePath(st_, base_, level);
      std::error_code ec;
      if (std::filesystem::exists(path, ec)) {
        try {
          f.file = std::make_unique<RecordFile>(path, dataLen_, RecordFileMode::ReadOnly);
          f.source = std::make_unique<FileRecords>(*f.file);
        } catch (const RecordFileError& e) {
          Error(level, e.what());
        }
      }
    }
    return f.source.get();
  }

  // The breakdown links of a sheet read whole, counted with those of the
  // other sheets read (SheetBreakdownsCheck over all of them): a first
  // record of the level below named twice is damage there. A sheet read
  // again counts nothing again.
  LevelFileProblem EnterBreakdowns(int level, int first, const SheetChain& chain) {
    if (level >= std::min(st_.LevelCount, kMaxLevels)) return {};  // the last level's rows have no breakdown
    LevelFile& f = files_[static_cast<size_t>(level)];
    if (f.sheets.Enter(first)) return {};
    for (const std::string& rec : chain.records) {
      LevelFileProblem p = f.breakdowns.Enter(StoredLinkValue(LinkField(rec, kChildPos), Hex()));
      if (p) {
        p.levelShift = 1;
        return p;
      }
    }
    return {};
  }

  SheetChain ReadChain(int level, int first, int holder) {
    SheetChain chain;
    if (level < 1 || level > kMaxLevels) return chain;
    if (level > 1 && first < 1) return chain;
    const RecordSource* src = Source(level);
    if (!src) {
      // A breakdown in a level file that is not there.
      if (level > 1 && !files_[static_cast<size_t>(level)].reported)
        Fault(level, {LevelFault::LinkPastEnd, 0});
      return chain;
    }
    try {
      LevelFile& f = files_[static_cast<size_t>(level)];
      if (level > 1 && !f.linked) {
        f.linked = true;
        std::vector<int> walked, nexts;
        LevelFileProblem ignored;
        f.kept = src->KeptLinksWalk(Hex(), first, INT_MAX, walked, nexts, ignored);
        if (!f.kept) f.linkProblem = LevelLinksRead(*src, Hex(), f.links);
      }
      LevelFileProblem p = level > 1 && !f.kept ? f.linkProblem : LevelFileProblem{};
      if (!p) {
        if (level == 1 || f.kept)
          p = ReadSheetChain(*src, level == 1, first, Hex(), INT_MAX, chain);
        else
          p = ReadSheetChain(*src, f.links, first, INT_MAX, chain);
        p = BreakdownProblem(p, holder);
      }
      if (!p) p = EnterBreakdowns(level, first, chain);
      if (p) Fault(level, p);
    } catch (const RecordFileError& e) {
      Error(level, e.what());
    }
    return chain;
  }

  bool ReadRecord(int level, int n, std::string& rec) {
    if (level < 1 || level > kMaxLevels) return false;
    const RecordSource* src = Source(level);
    if (!src) return false;
    try {
      int count = 0;
      LevelFileProblem p = CountRecords(*src, count);
      if (!p && (n < 1 || n > count || !src->Get(n, rec))) p = {LevelFault::LinkPastEnd, n};
      if (!p) p = CheckRecordNumbers(rec, n, count, Hex());
      if (p) {
        Fault(level, p);
        return false;
      }
      return true;
    } catch (const RecordFileError& e) {
      Error(level, e.what());
      return false;
    }
  }

  static inline TreeFiles* active_ = nullptr;
  ProgramState& st_;
  std::string base_;
  int dataLen_;
  bool hex_;
  TreeFiles* outer_;
  std::array<LevelFile, kMaxLevels + 1> files_;
};

// The hourglass and a status text while the tree is read.
class TreeBusy {
 public:
  TreeBusy(ProgramState& st, bool status) : st_(st), status_(status && st.sheetEngine) {
    st_.ui.SetBusyPointer(true);
    if (status_) st_.sheetEngine->StatusPanelSet(st_, 1, "ツリー作成中");
  }
  ~TreeBusy() {
    st_.ui.SetBusyPointer(false);
    if (status_) st_.sheetEngine->StatusPanelClear(st_, 1);
  }
  TreeBusy(const TreeBusy&) = delete;
  TreeBusy& operator=(const TreeBusy&) = delete;

 private:
  ProgramState& st_;
  bool status_;
};

bool Hex(const ProgramState& st) { return IsHexBase(st.H_Link); }

int OwnNumber(bool hex, std::string_view rec) {
  return BaseStrToNum(LinkField(rec, kOwnPos), hex);
}

// The first record of the row's breakdown; kNoRecord when it has none: a
// link below 1, or a row of the deepest level.
int BreakdownOf(const ProgramState& st, bool hex, std::string_view rec, int level) {
  if (level >= st.LevelCount) return kNoRecord;
  const std::optional<int> link = ReadStoredLink(LinkField(rec, kChildPos), hex);
  return link && *link >= 1 ? *link : kNoRecord;
}

bool IsClosing(std::string_view rec) { return RecordByte(rec, kKindPos) == kClosingKind; }

// Appends TreeNodeKey(record, hex) to `out`. A decimal number is written
// here directly: NumToBaseStr gives it as the digits after a blank.
void AppendTreeNodeKey(std::string& out, int record, bool hex) {
  constexpr size_t kWidth = kStoredNumberWidth;
  std::string text;
  std::array<char, 16> buf;
  std::string_view digits;
  if (hex) {
    text = NumToBaseStr(record, hex);
    digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  } else {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), record);
    digits = std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
  }
  digits = digits.substr(0, kWidth);
  out += digits;
  out.append(kWidth - digits.size(), ' ');
}

// The row's heading: the caption columns of its level, blanks trimmed. The
// blanks are trimmed from the stored bytes, before the conversion: a blank
// byte is a character of its own in Shift-JIS (never the second byte of one),
// and only the blank byte converts to a blank.
std::string NodeText(const ProgramState& st, const LevelTreeSource& src, std::string_view rec, int level) {
  const int c1 = st.CaptionColmun1;
  const int c2 = st.CaptionColmun2;
  if (c1 < 1 || c2 < c1 || c2 > kMaxColumns) return {};
  const LevelColumnTable<int>& starts = src.colStart ? *src.colStart : st.ColStart;
  const LevelColumnTable<int>& widths = src.colWidth ? *src.colWidth : st.ColWidth;
  int width = 0;
  for (int c = c1; c <= c2; ++c) width += widths[level][c];
  const int start = starts[level][c1];
  if (start < 1 || width < 1 || static_cast<size_t>(start) > rec.size()) return {};
  std::string_view field = rec.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(width));
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field.empty() ? std::string() : MidAnsi(field, 1, static_cast<int>(field.size()));
}

// Adds one sheet's rows below the parent node.
void AddChildren(ProgramState& st, const LevelTreeSource& src, TreeModel& tree, TreeFiles& files, int level,
                 int first, std::string_view parentKey, int holder = 0) {
  const bool hex = src.hex;
  const SheetChain chain = files.Chain(level, first, holder);
  for (const std::string& rec : chain.records) {
    if (IsClosing(rec)) continue;
    std::string key = LevelPathKey(parentKey, level, OwnNumber(hex, rec), hex);
    if (BreakdownOf(st, hex, rec, level) >= 1)
      tree.Add(parentKey, std::move(key), NodeText(st, src, rec, level), kImageClose, kImageOpen);
    else
      tree.Add(parentKey, std::move(key), NodeText(st, src, rec, level), kImageLeaf);
  }
}

// The key of the row ParentRows(depth) of the current path; "Root" for depth 0.
std::string ParentPathKey(const ProgramState& st, int depth) {
  if (depth < 1) return std::string(kTreeRootKey);
  std::string key;
  for (int g = 1; g <= depth && g <= kMaxLevels; ++g)
    key = LevelPathKey(key, g, OwnNumber(Hex(st), st.ParentRows[static_cast<size_t>(g)]), Hex(st));
  return key;
}

// The row of the sheet in memory that a node's path passes through: the
// node's own row when it is a row of that sheet, else the parent on its path
// at the sheet's level. Recording the sheet numbers its records afresh (level
// 1 by position, a breakdown reusing its chain's numbers in row order), so the
// node's key may name another row once it is written; the row in memory is
// the one that stays.
struct SheetCrossing {
  bool crosses = false;  // the path runs through the sheet in memory
  int row = 0;           // that row, 0 when it is no longer in the sheet
};

std::optional<int> StoredLinkOf(const ProgramState& st, std::string_view rec, int pos) {
  return rec.size() >= static_cast<size_t>(pos + 3) ? ReadStoredLink(LinkField(rec, pos), Hex(st)) : std::nullopt;
}

SheetCrossing CrossingOf(ProgramState& st, std::string_view key) {
  SheetCrossing out;
  const int level = st.CurrentLevel;
  if (key == kTreeRootKey || level < 1 || level > kMaxLevels) return out;
  const size_t above = static_cast<size_t>((level - 1) * kTreeKeySegment);
  if (key.size() < above + kTreeKeySegment) return out;
  if (level > 1 && key.substr(0, above) != ParentPathKey(st, level - 1)) return out;
  out.crosses = true;
  const int record = TreeKeyRecord(key, level, Hex(st));
  if (record < 1) return out;
  const int used = std::min(LastUsedRow(st), kMaxSheetRows);
  // The row read from that record carries its number ...
  for (int r = 1; r <= used; ++r) {
    const std::optional<int> own = StoredLinkOf(st, st.SheetRows[static_cast<size_t>(r)], kOwnPos);
    if (own && *own == record) {
      out.row = r;
      return out;
    }
  }
  // ... unless an Undo brought it back without one (a recording since the
  // undo copy was taken): a row that owns a breakdown is still known by it,
  // as no other row shares a breakdown.
  std::string rec;
  TreeFiles files(st, EditTreeSource(st));
  if (!files.Record(level, record, rec)) return out;
  const int child = BreakdownOf(st, Hex(st), rec, level);
  if (child < 1) return out;
  for (int r = 1; r <= used; ++r) {
    const std::string& row = st.SheetRows[static_cast<size_t>(r)];
    const std::optional<int> link = StoredLinkOf(st, row, kChildPos);
    const std::optional<int> own = StoredLinkOf(st, row, kOwnPos);
    if (link && *link == child && !(own && *own >= 1)) {
      out.row = r;
      return out;
    }
  }
  return out;
}

// The node's key after the sheet in memory was recorded: the segment of that
// sheet names the record its row was written to.
std::string KeyAfterRecording(const ProgramState& st, std::string_view key, int row) {
  const int level = st.CurrentLevel;
  const size_t above = static_cast<size_t>((level - 1) * kTreeKeySegment);
  const std::optional<int> own = StoredLinkOf(st, st.SheetRows[static_cast<size_t>(row)], kOwnPos);
  if (!own || *own < 1) return {};
  return LevelPathKey(key.substr(0, above), level, *own, Hex(st)) +
         std::string(key.substr(above + kTreeKeySegment));
}

// The record of the row a node key names (its last level); 0 for the root.
int KeyRecord(bool hex, std::string_view key) {
  return key.empty() || key == kTreeRootKey ? 0 : TreeKeyRecord(key, 0, hex);
}

// The level of the node's own row and its record number; false for the root.
bool NodeRow(bool hex, const TreeNodeData& node, std::string& key, int& level, int& record) {
  key = TreeNodeKeyOf(node);
  if (key == kTreeRootKey) return false;
  level = static_cast<int>(key.size()) / kTreeKeySegment;
  if (level < 1) return false;
  record = TreeKeyRecord(key, 0, hex);
  return true;
}

}  // namespace

std::string TreeNodeKey(int record, bool hex) {
  std::string text;
  AppendTreeNodeKey(text, record, hex);
  return text;
}

int TreeNodeIndexByKey(const TreeModel& tree, std::string_view key) { return tree.IndexOf(key); }

std::string TreeNodeKeyOf(const TreeNodeData& node) {
  return node.key.empty() ? std::string(kTreeRootKey) : node.key;
}

void TreeRemoveDescendants(TreeModel& tree, std::string_view prefix) {
  tree.RemoveKeysExtending(prefix);
}

std::string LevelPathKey(std::string_view parentKey, int level, int record, bool hex) {
  if (parentKey == kTreeRootKey) parentKey = {};
  std::string key;
  key.reserve(parentKey.size() + kTreeKeySegment);
  key += parentKey;
  key += 'Y';
  key += static_cast<char>('0' + (level % 10));
  AppendTreeNodeKey(key, record, hex);
  return key;
}

int TreeKeyRecord(std::string_view key, int level, bool hex) {
  if (level == 0) level = static_cast<int>(key.size()) / kTreeKeySegment;
  const size_t start = static_cast<size_t>((level - 1) * kTreeKeySegment + 2);
  if (level < 1 || start + kStoredNumberWidth > key.size()) return 0;
  return BaseStrToNum(key.substr(start, kStoredNumberWidth), hex);
}

LevelTreeSource EditTreeSource(const ProgramState& st) {
  LevelTreeSource src;
  src.tree = st.EditTree;
  src.workBase = st.WorkFileBase;
  src.filePath = st.CurrentFilePath;
  src.parentRows = &st.ParentRows;
  src.shown = st.TreeShown;
  src.dataLen = st.DataLen;
  src.hex = Hex(st);
  src.colStart = &st.ColStart;
  src.colWidth = &st.ColWidth;
  return src;
}

void EditTreeConnect(ProgramState& st, TreeModel& tree) {
  st.EditTree = &tree;
  tree.events.Expand = [&st](const TreeNodeData& node) { TreeView1_Expand(st, node); };
  tree.events.Collapse = [&st](const TreeNodeData& node) { TreeView1_Collapse(st, node); };
}

void EditTreeBuild(ProgramState& st) { LevelTreeBuild(st, EditTreeSource(st)); }

void LevelTreeBuild(ProgramState& st, const LevelTreeSource& src) {
  if (!src.shown || !src.tree) return;
  TreeModel& tree = *src.tree;
  st.ui.SetBusyPointer(true);
  tree.Clear();
  const std::string name = SplitPath(st, src.filePath).name;
  if (name == "無題") {
    tree.Add("", std::string(kTreeRootKey), name, kImageLeaf);
    st.ui.SetBusyPointer(false);
    return;
  }
  tree.Add("", std::string(kTreeRootKey), name, kImageClose, kImageOpen);
  {
    TreeBusy busy(st, src.statusText);
    TreeFiles files(st, src);
    const SheetChain top = files.Chain(1, 1);
    for (const std::string& rec : top.records) {
      if (IsClosing(rec)) continue;
      const std::string key = LevelPathKey("", 1, OwnNumber(src.hex, rec), src.hex);
      const int child = BreakdownOf(st, src.hex, rec, 1);
      if (child < 1) {
        tree.Add(kTreeRootKey, key, NodeText(st, src, rec, 1), kImageLeaf);
      } else if (tree.Add(kTreeRootKey, key, NodeText(st, src, rec, 1), kImageClose, kImageOpen)) {
        AddChildren(st, src, tree, files, 2, child, key, OwnNumber(src.hex, rec));
      }
    }
    tree.SetExpanded(kTreeRootKey, true);
  }
}

void EditTreeAddChildren(ProgramState& st, int level, int first, std::string_view parentKey) {
  LevelTreeAddChildren(st, EditTreeSource(st), level, first, parentKey);
}

void LevelTreeAddChildren(ProgramState& st, const LevelTreeSource& src, int level, int first,
                          std::string_view parentKey) {
  if (!src.tree) return;
  TreeFiles files(st, src);
  AddChildren(st, src, *src.tree, files, level, first, parentKey, KeyRecord(src.hex, parentKey));
}

void TreeView1_Expand(ProgramState& st, const TreeNodeData& node) { LevelTreeNodeExpand(st, EditTreeSource(st), node); }

void TreeView1_Collapse(ProgramState& st, const TreeNodeData& node) {
  LevelTreeNodeCollapse(st, EditTreeSource(st), node);
}

void LevelTreeNodeExpand(ProgramState& st, const LevelTreeSource& src, const TreeNodeData& node) {
  std::string key;
  int level = 0, record = 0;
  if (!NodeRow(src.hex, node, key, level, record)) return;
  std::string rec;
  if (!LevelTreeRecord(st, src, level, record, rec)) return;
  const int child = BreakdownOf(st, src.hex, rec, level);
  if (child >= 1) LevelTreeExpand(st, src, level + 1, key, child);
}

void LevelTreeNodeCollapse(ProgramState& st, const LevelTreeSource& src, const TreeNodeData& node) {
  std::string key;
  int level = 0, record = 0;
  if (!NodeRow(src.hex, node, key, level, record)) return;
  LevelTreeCollapse(st, src, level + 1, key, kNoRecord);
}

bool LevelTreeRecord(ProgramState& st, const LevelTreeSource& src, int level, int record, std::string& rec) {
  TreeFiles files(st, src);
  return files.Record(level, record, rec);
}

int LevelTreeBreakdown(const ProgramState& st, std::string_view rec, int level) {
  return BreakdownOf(st, Hex(st), rec, level);
}

void EditTreeExpand(ProgramState& st, int level, std::string_view key, int first) {
  LevelTreeExpand(st, EditTreeSource(st), level, key, first);
}

void LevelTreeExpand(ProgramState& st, const LevelTreeSource& src, int level, std::string_view key, int first) {
  if ((src.expandNeedsShown && !src.shown) || !src.tree) return;
  TreeModel& tree = *src.tree;
  TreeBusy busy(st, src.statusText);
  TreeFiles files(st, src);
  const std::string parentKey(key);
  const SheetChain chain = files.Chain(level, first, KeyRecord(src.hex, parentKey));
  for (const std::string& rec : chain.records) {
    if (IsClosing(rec)) continue;
    const int child = BreakdownOf(st, src.hex, rec, level);
    if (child < 1) continue;
    const std::string childKey = LevelPathKey(parentKey, level, OwnNumber(src.hex, rec), src.hex);
    // A row added to the file since the tree was read has no node: passed over.
    if (!tree.Find(childKey)) continue;
    if (tree.Expanded(childKey)) tree.SetExpanded(childKey, false);
    AddChildren(st, src, tree, files, level + 1, child, childKey, OwnNumber(src.hex, rec));
  }
}

void EditTreeCollapse(ProgramState& st, int level, std::string_view key, int first) {
  LevelTreeCollapse(st, EditTreeSource(st), level, key, first);
}

void LevelTreeCollapse(ProgramState& st, const LevelTreeSource& src, int /*level*/, std::string_view key,
                       int /*first*/) {
  // Everything below the node's children goes; the children themselves stay.
  // They are taken from the tree, which holds exactly the rows the level
  // files had when the node was filled, so no file is read.
  if (!src.tree) return;
  TreeModel& tree = *src.tree;
  const TreeNode* node = tree.Find(key);
  if (!node) return;
  st.ui.SetBusyPointer(true);
  std::vector<std::string> children;
  for (const TreeNode* c : node->children) children.push_back(c->data.key);
  for (const std::string& c : children) TreeRemoveDescendants(tree, c);
  st.ui.SetBusyPointer(false);
}

void EditTreeNodeFind(ProgramState& st, int level, bool& found, int record, int& row) {
  LevelTreeNodeFind(st, EditTreeSource(st), level, found, record, row);
}

void LevelTreeNodeFind(ProgramState& st, const LevelTreeSource& src, int level, bool& found, int record,
                       int& row) {
  found = true;
  row = 0;
  int first = 1;
  int holder = 0;
  if (level > 1) {
    if (!src.parentRows || level - 1 > kMaxLevels) {
      found = false;
      return;
    }
    const std::optional<int> link =
        ReadStoredLink(LinkField((*src.parentRows)[static_cast<size_t>(level - 1)], kChildPos), src.hex);
    first = link && *link >= 1 ? *link : kNoRecord;
    holder = OwnNumber(src.hex, (*src.parentRows)[static_cast<size_t>(level - 1)]);
  }
  TreeFiles files(st, src);
  const SheetChain chain = files.Chain(level, first, holder);
  for (size_t i = 0; i < chain.records.size(); ++i) {
    if (OwnNumber(src.hex, chain.records[i]) == record) {
      row = static_cast<int>(i) + 1;
      break;
    }
  }
  if (row == 0) found = false;
}

void EditTreeSelectCurrent(ProgramState& st, bool& wasOpen) {
  if (!st.TreeShown || !st.EditTree) return;
  wasOpen = false;
  const std::string upper = ParentPathKey(st, st.CurrentLevel - 2);
  if (st.EditTree->Expanded(upper)) {
    wasOpen = true;
    st.EditTree->SetExpanded(upper, false);
  } else if (st.CurrentLevel <= 2) {
    // Collapsing the root prunes nothing: the rows of the top two levels stay
    // in the tree, and their keys must follow the records written.
    wasOpen = true;
  }
}

void EditTreeSync(ProgramState& st) {
  if (!st.TreeShown || !st.EditTree) return;
  const int level = st.CurrentLevel;
  if (level <= 2) EditTreeBuild(st);
  if (level <= 1) return;
  for (const std::string& key : {ParentPathKey(st, level - 2), ParentPathKey(st, level - 1)}) {
    if (st.EditTree->Find(key) && !st.EditTree->Expanded(key)) st.EditTree->SetExpanded(key, true);
  }
}

std::string EditTreeShownKey(const ProgramState& st) {
  if (!st.EditTree) return {};
  const auto shown = [&st](const std::string& key) {
    const TreeNode* node = st.EditTree->Find(key);
    if (!node) return false;
    for (const TreeNode* p = node->parent; p; p = p->parent)
      if (!p->data.expanded) return false;
    return true;
  };
  const int level = std::clamp(st.CurrentLevel, 1, kMaxLevels);
  const int row = st.CurrentRow;
  if (row >= 1 && row <= kMaxSheetRows) {
    const std::optional<int> own = StoredLinkOf(st, st.SheetRows[static_cast<size_t>(row)], kOwnPos);
    if (own && *own >= 1) {
      const std::string key = LevelPathKey(ParentPathKey(st, level - 1), level, *own, Hex(st));
      if (shown(key)) return key;
    }
  }
  for (int depth = level - 1; depth >= 0; --depth) {
    const std::string key = ParentPathKey(st, depth);
    if (shown(key)) return key;
  }
  return {};
}

bool TreeView1_NodeClick(ProgramState& st, const TreeNodeData& node, LevelBarPort* bar) {
  if (st.CommandBusy) return false;
  if (st.CurrentLevel == 1 && st.UsedRows < 1) return false;
  CommandBusySet(st, true);
  CommandEnd end(st);
  std::string key = TreeNodeKeyOf(node);
  if (st.SheetModified) {
    // Where the node's path runs through the sheet in memory, the row is
    // known by its place in the sheet: recording it may give it another
    // record number, and the node's key then names another row.
    const SheetCrossing crossing = CrossingOf(st, key);
    bool declined = false;
    if (!AskToRecord(st, "見積データの内容が変更されています。記録しますか？", kMsgTitle, &declined)) return false;
    if (!declined && crossing.crosses) {
      // The row went with the edits just recorded: nothing left to open.
      if (crossing.row < 1) return false;
      key = KeyAfterRecording(st, key, crossing.row);
      if (key.empty()) return false;
    }
  }

  // The record numbers of the path down to the row; the root opens level 1
  // at record 1.
  const bool root = key == kTreeRootKey;
  const int depth = root ? 1 : static_cast<int>(key.size()) / kTreeKeySegment;
  if (depth < 1 || depth > kMaxLevels || depth > std::max(st.LevelCount, 1)) return false;
  std::array<int, kMaxLevels + 1> entry{};
  std::array<std::string, 9> parents;
  // The closing record of each sheet above on the path, as reading the path
  // down would have kept it (the level bar shows their totals).
  std::array<std::string, kMaxLevels + 1> totals;
  if (root) {
    entry[1] = 1;
  } else {
    for (int i = 1; i <= depth; ++i) entry[static_cast<size_t>(i)] = TreeKeyRecord(key, i, Hex(st));
    // Each row of the path must be a row of the sheet its parent's breakdown
    // begins (level 1: the top sheet) and own the sheet below it, and the row
    // must still be in its sheet. No two rows share a breakdown, so the
    // parents read here are the rows whose sheets lead down to the node's
    // row: the totals of every sheet below go into them.
    TreeFiles files(st, EditTreeSource(st));
    int child = kNoRecord;
    for (int i = 1; i <= depth; ++i) {
      const SheetChain sheet = files.Chain(i, i == 1 ? 1 : child, i == 1 ? 0 : entry[static_cast<size_t>(i - 1)]);
      if (files.Faulted()) return false;
      const std::string* rec = nullptr;
      for (const std::string& r : sheet.records)
        if (!IsClosing(r) && OwnNumber(Hex(st), r) == entry[static_cast<size_t>(i)]) rec = &r;
      if (rec == nullptr) return false;
      if (i == depth) break;
      parents[static_cast<size_t>(i)] = *rec;
      if (!sheet.records.empty() && IsClosing(sheet.records.back()))
        totals[static_cast<size_t>(i)] = sheet.records.back();
      child = BreakdownOf(st, Hex(st), *rec, i);
      if (child < 1) return false;
    }
  }

  // The sheet is read before anything of it is shown: a refused sheet (the
  // user told while the message is up) leaves the level bar and the grid as
  // they were.
  if (!LevelReadOnPath(st, depth, parents)) return false;
  SheetServices* engine = st.sheetEngine;
  for (int i = 1; i < depth; ++i)
    if (bar) bar->SetLevelCaption(i, ParentHeadingCaption(st, i));
  if (engine) {
    engine->DMButtonsLayout(st);
    engine->EdtSheet_Pos(st);
  }
  for (int i = 1; i < depth; ++i)
    if (!totals[static_cast<size_t>(i)].empty()) st.PathTotalRecords[static_cast<size_t>(i)] = totals[static_cast<size_t>(i)];

  bool found = false;
  int row = 0;
  EditTreeNodeFind(st, depth, found, entry[static_cast<size_t>(depth)], row);
  if (row == 0) row = 1;  // not in the sheet after all: the sheet from its top
  GridModel* grid = engine ? engine->EdtSheetGrid(st) : nullptr;
  if (engine) {
    st.SheetLoading = true;
    engine->SheetGridInit(st, depth);
    st.SheetLoading = false;
    engine->SheetRedisplay(st, row, st.UsedRows);
  }
  if (grid) LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, *grid);
  if (engine) engine->ShowParentLevelPath(st);
  st.CurrentRow = row;
  st.CurrentCol = st.ToTalNameColmun;
  if (grid) {
    grid->SetCurrentRow(row);
    grid->SetCurrentCol(st.ToTalNameColmun);
    ScrollRowIntoView(*grid, row);
  }
  if (engine) engine->UndoSave(st);
  return true;
}

void TreeDisplay(ProgramState& st) {
  if (!st.TreeShown) {
    st.TreeShown = true;
    EditTreeBuild(st);
  } else {
    st.TreeShown = false;
  }
}

}  // namespace kv
