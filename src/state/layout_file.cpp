/*
 * Reads, checks and writes the Shift-JIS layout text that carries every level's column
 * definitions. Every reader goes through LoadLayoutLines or ReadLayoutFile, which read the whole
 * file and run ParseLayout before any table is touched, so a refused file changes nothing.
 * LoadLayout rebuilds the edit column tables from the parsed lines and rolls them back if the
 * calculation engine rejects the formulas. LoadRefLayout fills the reference tables and lays their
 * columns out itself. LayoutText and WriteLayoutFile go the other way, and ReadLayoutFile with
 * LayoutsDiffer compare the files of two work bases by their stored fields.
 */
#include "state/layout_file.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "platform/fs.h"
#include "state/column_defs.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"

namespace kv {

namespace {

// Whether a row record's fields lie, or are stored, otherwise under `b` than
// under `a`: a column's count, place, width, type or decimals differ.
bool FieldsPlacedOtherwise(const ColumnTables& a, const ColumnTables& b) {
  // Levels 1..8 are compared whatever LevelCount is. Columns are compared only up to the shared
  // count, capped at kMaxColumns, because a count mismatch has already returned true.
  for (int L = 1; L <= 8; ++L) {
    if (a.ColCount[L] != b.ColCount[L]) return true;
    for (int c = 1; c <= std::min(a.ColCount[L], kMaxColumns); ++c)
      if (a.ColStart[L][c] != b.ColStart[L][c] || a.ColWidth[L][c] != b.ColWidth[L][c] ||
          a.ColType[L][c] != b.ColType[L][c] || a.ColDecimals[L][c] != b.ColDecimals[L][c])
        return true;
  }
  return false;
}

using Fields = std::vector<std::string>;

// The lines of a layout file, checked: the column lines of levels 1..lastLevel.
struct ParsedLayout {
  std::array<std::vector<Fields>, 9> columns;
  int lastLevel = 0;
};

// The path is resolved without regard to case first. A file that cannot be read gives nullopt,
// which the callers treat as missing.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  return fs::ReadFileBytes(fs::ResolveNoCase(path), ec);
}

// These are the Shift-JIS byte ranges: a lead byte must be followed by a trail byte, and a byte in
// neither of the single-byte exclusions below stands alone.
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every byte a single-byte character or part of a whole double-byte one.
bool IsSoundSjis(std::string_view line) {
  // A lead byte that is the last byte, or that is followed by a non-trail byte, fails the line.
  // After a good pair the index skips the trail byte, so it is not judged on its own. Bytes 0x80,
  // 0xA0 and 0xFD..0xFF are never characters alone.
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= line.size() || !IsTrailByte(static_cast<unsigned char>(line[i + 1]))) return false;
      ++i;
    } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
      return false;
    }
  }
  return true;
}

// Splits at every Tab, with no trimming. "a\t\tb" gives three fields with an empty middle one, a
// trailing Tab gives an empty last field, and a line without Tabs gives a single field.
Fields SplitTabs(std::string_view line) {
  Fields fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Splits at LF and drops a CR before it, so CR LF and LF files read alike. A final newline adds no
// empty line, and trailing empty lines are dropped. Empty lines inside the file are kept, and
// ParseLayout then refuses them as column lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Checks the whole file; on a fault `problem` names the line and the reason.
std::optional<ParsedLayout> ParseLayout(const std::string& text, std::string& problem) {
  ParsedLayout layout;
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) {
    problem = "空のファイルです";
    return std::nullopt;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    auto refuse = [&](const std::string& reason) {
      problem = std::to_string(i + 1) + "行目: " + reason;
      return std::nullopt;
    };
    if (!IsSoundSjis(line)) return refuse("文字コードが正しくありません");
    // A level line: "DM=" and the level. A column line always holds Tabs, so
    // a heading that begins with "DM" is still a column.
    if (line.rfind("DM", 0) == 0 && line.find('\t') == std::string::npos) {
      // The level number is read from byte 3 on, after "DM=". A bare "DM" or "DM=" gives 0 and
      // fails the order check. Example: DM=1, its columns, then DM=2 is accepted, while DM=1
      // followed by DM=3, or by a second DM=1, is refused.
      const int n = line.size() > 3 ? WholeNumberValue(std::string_view(line).substr(3)) : 0;
      if (n > 8) return refuse("階層が8を超えています");
      if (n != layout.lastLevel + 1) return refuse("階層の番号が順になっていません");
      layout.lastLevel = n;
      continue;
    }
    if (layout.lastLevel == 0) return refuse("DM=1 の行より前に列の行があります");
    Fields fields = SplitTabs(line);
    // Eight fields are required so the loaders can index f[0]..f[7] without a check. The ninth
    // field, the masks, is optional.
    if (fields.size() < 8) return refuse("タブで区切られた項目が足りません");
    if (WholeNumberValue(fields[3]) < 0) return refuse("列の幅が負の値です");
    auto& level = layout.columns[static_cast<size_t>(layout.lastLevel)];
    // Each level is capped at kMaxColumns lines, the size of the column tables that are indexed
    // 1..kMaxColumns.
    if (level.size() == kMaxColumns) return refuse("列が52を超えています");
    level.push_back(std::move(fields));
  }
  return layout;
}

std::string RefusalText(const std::string& path, const std::string& problem) {
  return "レイアウトファイル " + path + " は正しくありません。\n" + problem;
}

// Reads and checks the layout file of a work base; shows why when it cannot.
std::optional<ParsedLayout> LoadLayoutLines(ProgramState& st, const std::string& path) {
  // Unlike ReadLayoutFile, this function reports both a missing file and a refused one to the
  // user.
  const auto text = ReadWholeFile(path);
  if (!text) {
    WarnMsgBox(st, "レイアウトファイル " + path + " を読み込めません。");
    return std::nullopt;
  }
  std::string problem;
  auto layout = ParseLayout(*text, problem);
  if (!layout) WarnMsgBox(st, RefusalText(path, problem) + "\nこのレイアウトは読み込みません。");
  return layout;
}

// Exactly `width` bytes of `record` from byte `start`, blank-padded.
std::string FieldOf(const std::string& record, int start, int width) {
  // start is 1-based. Example: record "abcdefg" with start 5 and width 5 gives "efg" followed by
  // two blanks. A start before 1 or past the end gives width blanks, and a negative width gives
  // "".
  std::string field;
  if (start >= 1 && static_cast<size_t>(start - 1) < record.size() && width > 0) {
    field = record.substr(static_cast<size_t>(start - 1), static_cast<size_t>(width));
  }
  field.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return field;
}

}  // namespace

std::string LayoutText(const ProgramState& st) {
  std::string text;
  // At most 8 levels are written even when LevelCount is larger, and each level's columns are
  // capped at kMaxColumns.
  const int levels = std::clamp(st.LevelCount, 0, 8);
  for (int L = 1; L <= levels; ++L) {
    text += "DM=" + std::to_string(L) + "\r\n";
    // A current screen outside 0..kMaskScreens writes the code of screen 0 as the last mask byte.
    const int screen = (st.XMASK[L] >= 0 && st.XMASK[L] <= kMaskScreens) ? st.XMASK[L] : 0;
    for (int c = 1; c <= std::clamp(st.ColCount[L], 0, kMaxColumns); ++c) {
      const int start = st.ColStart[L][c];
      const int width = st.ColWidth[L][c];
      const ColumnMasks& masks = st.MaskDef[L][c];
      // Heading and total text are cut from the level's caption and default closing record at the
      // column's place, so each is exactly the column width. The mask field is the kMaskScreens
      // stored codes followed by the current screen's code.
      text += FieldOf(st.LevelCaption[L], start, width) + '\t' + st.ColType[L][c] + '\t' +
              std::to_string(st.ColDecimals[L][c]) + '\t' + std::to_string(width) + '\t' + st.ColFormula[L][c] + '\t' +
              st.ColTotalKind[L][c] + '\t' + st.ColCarryDef[L][c] + '\t' +
              FieldOf(st.TotalRecordDefaults[L], start, width) + '\t' + std::string(masks.data(), kMaskScreens) +
              masks[static_cast<size_t>(screen)] + "\r\n";
    }
  }
  return text;
}

std::string LayoutFilePath(const ProgramState& st, const std::string& workBase) {
  // Example: a level-1 extension ".YZ" gives workBase + ".Y$". An extension shorter than two
  // characters gives workBase + ".$".
  const std::string& first = st.LevelExt[1];
  std::string ext = ".";
  if (first.size() >= 2) ext += first[1];
  return workBase + ext + "$";
}

bool WriteLayoutFile(ProgramState& st, const std::string& workBase, fs::Flush flush) {
  const std::string path = LayoutFilePath(st, workBase);
  std::error_code ec;
  if (!fs::WriteFileAtomic(fs::ResolveNoCase(path), LayoutText(st), ec, flush)) {
    WarnMsgBox(st, "レイアウトファイル " + path + " を書き込めません。");
    return false;
  }
  return true;
}

std::optional<LayoutSummary> ReadLayoutFile(const std::string& path, std::string* problem) {
  // problem is cleared first, so a missing file leaves it "" while a refused one carries
  // ParseLayout's reason. LayoutsDiffer relies on this to tell the two cases apart.
  if (problem != nullptr) problem->clear();
  const auto text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  std::string why;
  const auto layout = ParseLayout(*text, why);
  if (!layout) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  }
  LayoutSummary summary;
  summary.levels = layout->lastLevel;
  for (int L = 1; L <= layout->lastLevel; ++L) {
    const auto& cols = layout->columns[static_cast<size_t>(L)];
    summary.counts[L] = static_cast<int>(cols.size());
    for (size_t c = 0; c < cols.size(); ++c) {
      // Fields are kept as stored text, numbered from 1 by column. Field 1's blank padding is not
      // trimmed, and a column's decimals are not checked against its type code.
      summary.headings[L][c + 1] = cols[c][0];
      summary.types[L][c + 1] = cols[c][1];
      summary.decimals[L][c + 1] = cols[c][2];
      summary.widths[L][c + 1] = cols[c][3];
    }
  }
  return summary;
}

bool LayoutsDiffer(ProgramState& st, const std::string& workBaseA, const std::string& workBaseB) {
  if (workBaseA == workBaseB) return false;
  std::optional<LayoutSummary> summaries[2];
  const std::string paths[2] = {LayoutFilePath(st, workBaseA), LayoutFilePath(st, workBaseB)};
  for (int i = 0; i < 2; ++i) {
    std::string problem;
    summaries[i] = ReadLayoutFile(paths[i], &problem);
    // Only a refused file is reported, since a missing one leaves problem empty. In either case no
    // difference is claimed, so the estimate opens with the current settings.
    if (!summaries[i]) {
      if (!problem.empty()) WarnMsgBox(st, RefusalText(paths[i], problem) + "\n現在の設定で開きます。");
      return false;
    }
  }
  const LayoutSummary& a = *summaries[0];
  const LayoutSummary& b = *summaries[1];
  // All 8 levels are checked, and a level that a file lacks has count 0. So a file with 2 levels
  // differs from one with 3 at level 3. Headings are not compared.
  for (int L = 1; L <= 8; ++L) {
    if (a.counts[L] != b.counts[L]) return true;
    for (int c = 1; c <= a.counts[L]; ++c) {
      if (a.types[L][c] != b.types[L][c] || a.decimals[L][c] != b.decimals[L][c] || a.widths[L][c] != b.widths[L][c]) {
        return true;
      }
    }
  }
  return false;
}

namespace {

// The columns whose decimal count, in field 3 or in the type code, is
// negative, each with the decimals it is read with (those of the type code,
// or none), as lines of a message; "" when there is none.
std::string NegativeDecimalsRead(const ProgramState& st, const ParsedLayout& layout) {
  std::string lines;
  for (int L = 1; L <= layout.lastLevel; ++L) {
    const auto& cols = layout.columns[static_cast<size_t>(L)];
    for (size_t i = 0; i < cols.size(); ++i) {
      const Fields& f = cols[i];
      const int c = static_cast<int>(i) + 1;
      // This runs after ColumnTypeParse, so typeDecimals holds the decimals that the loaded type
      // code gave, at the same column number as the file line.
      const int typeDecimals = st.ColDecimals[L][c];
      const std::string field(TrimBlanks(f[2]));
      const bool fieldNegative = WholeNumberValue(field) < 0;
      // A column is listed when field 3 is negative or when its type code's decimals are. Example:
      // field "-1" with type decimals 2 is reported as -1 read as 2 places. Type decimals -1 with
      // a non-negative field are reported as -1 read as 0.
      if (!fieldNegative && typeDecimals >= 0) continue;
      lines += "\n" + std::to_string(L) + "階層 " + std::to_string(c) + "列目 (" +
               ToUnicodeStr(TrimBlanks(f[0])) + ", 型 " + ToUnicodeStr(st.ColType[L][c]) + ") の小数桁 " +
               (fieldNegative ? field : std::to_string(typeDecimals)) + " は " +
               std::to_string(std::max(typeDecimals, 0)) + " 桁として読みました。";
    }
  }
  return lines;
}

bool LoadLayout(ProgramState& st, const std::string& path, bool tellNegativeDecimals) {
  const auto layout = LoadLayoutLines(st, path);
  if (!layout) return false;
  // Copies only the ColumnTables part of the state. It is both the rollback point for a rejected
  // formula set and the baseline for the placement check below.
  const ColumnTables previous = st;
  for (int L = 1; L <= layout->lastLevel; ++L) {
    const auto& cols = layout->columns[static_cast<size_t>(L)];
    // Field 3, the decimals, is not stored, because ColumnTypeParse takes the decimals from the
    // type code. Levels past the file's last one keep their tables.
    DefRecordTable records;
    for (size_t i = 0; i < cols.size(); ++i) {
      const Fields& f = cols[i];
      std::string r = BlankDefRecord();
      PutDefItem(st, r, kItemHeading, f[0]);
      PutDefItem(st, r, kItemType, f[1]);
      PutDefItem(st, r, kItemWidth, f[3]);
      PutDefItem(st, r, kItemRowDef, f[4]);
      PutDefItem(st, r, kItemTotalDef, f[5]);
      PutDefItem(st, r, kItemCarryDef, f[6]);
      PutDefItem(st, r, kItemTotalText, f[7]);
      // Without a ninth field, the record keeps the mask bytes that BlankDefRecord gave it.
      if (f.size() > 8) PutFieldBytes(r, kDefMaskPos, f[8], kMaskScreens);
      records[i + 1] = std::move(r);
    }
    st.ColCount[L] = static_cast<int>(cols.size());
    // The records are parsed into the level's tables before the masks are built, so
    // MakeColumnMasks works from this layout.
    ColumnTypeParse(st, L, records);
    st.FormatMasks[L] = MakeColumnMasks(st, L);
  }
  // This check runs once every level is rebuilt. On failure the whole ColumnTables part is
  // restored before the message, so the caller sees the old tables.
  if (!SumColumnFind(st)) {
    static_cast<ColumnTables&>(st) = previous;
    WarnMsgBox(st, "レイアウトファイル " + path +
                       " の計算式が互いを参照しているか、参照が深すぎます。\nこのレイアウトは読み込みません。");
    return false;
  }
  // Rows copied under another placement of the fields hold them where that
  // layout had them: pasted byte for byte into this one, their fields would
  // fall into other columns. They are given up.
  if (FieldsPlacedOtherwise(previous, st)) st.RowClipTop = st.RowClipBottom = 0;
  // This is reached only after a successful load, so a rejected layout never reports its negative
  // decimals.
  if (tellNegativeDecimals) {
    if (const std::string lines = NegativeDecimalsRead(st, *layout); !lines.empty())
      WarnMsgBox(st, "レイアウトファイル " + path + " に負の小数桁があります。" + lines);
  }
  return true;
}

}  // namespace

bool LoadEditLayout(ProgramState& st, const std::string& workBase, bool tellNegativeDecimals) {
  return LoadLayout(st, LayoutFilePath(st, workBase), tellNegativeDecimals);
}

bool LoadLayoutFile(ProgramState& st, const std::string& path) { return LoadLayout(st, path, false); }

bool LoadRefLayout(ProgramState& st, const std::string& workBase) {
  const auto layout = LoadLayoutLines(st, LayoutFilePath(st, workBase));
  if (!layout) return false;
  // The captions and default closing records are records of the reference's
  // own length: its columns may lie beyond the editor's.
  const size_t recordLen = static_cast<size_t>(std::max(st.RefDataLen > 0 ? st.RefDataLen : st.DataLen, 0));
  for (int L = 1; L <= layout->lastLevel; ++L) {
    const auto& cols = layout->columns[static_cast<size_t>(L)];
    DefRecordTable records;
    for (size_t i = 0; i < cols.size(); ++i) {
      const Fields& f = cols[i];
      std::string r = BlankDefRecord();
      PutDefItem(st, r, kItemHeading, f[0]);
      // S and A types get field 3 appended to them, so "S" with "2" becomes "S2", which
      // TypeCodeDecimals then reads below. Row and carry definitions are not kept for the
      // reference.
      PutDefItem(st, r, kItemType, (f[1] == "S" || f[1] == "A") ? f[1] + f[2] : f[1]);
      PutDefItem(st, r, kItemWidth, f[3]);
      PutDefItem(st, r, kItemTotalDef, f[5]);
      PutDefItem(st, r, kItemTotalText, f[7]);
      if (f.size() > 8) PutFieldBytes(r, kDefMaskPos, f[8], kMaskScreens);
      records[i + 1] = std::move(r);
    }
    const int count = static_cast<int>(cols.size());
    st.RefColCount[L] = count;
    st.RefColStart[L][0] = 0;
    st.RefColWidth[L][0] = 0;
    st.RefLevelCaption[L] = std::string(recordLen, ' ');
    st.RefTotalRecordDefaults[L] = std::string(recordLen, ' ');
    // Reference columns are laid out from byte 20, each one right after the previous, whatever the
    // file says of places. Example: widths 5 and 3 start at 20 and 25, and the next column starts
    // at 28.
    int start = 20;
    for (int c = 1; c <= count; ++c) {
      const std::string& r = records[static_cast<size_t>(c)];
      // A negative width becomes 0, so the running start never moves backward.
      st.RefColWidth[L][c] = std::max(0, WholeNumberValue(DefItemBytes(st, r, kItemWidth)));
      const std::string type(TrimBlanks(DefItemBytes(st, r, kItemType)));
      st.RefColDecimals[L][c] = TypeCodeDecimals(type);
      st.RefColType[L][c] = type.empty() ? ' ' : type.front();
      st.RefColTypeCode[L][c] = type;
      st.RefColTotalKind[L][c] = std::string(TrimBlanks(DefItemBytes(st, r, kItemTotalDef)));
      for (int m = 0; m < kMaskScreens; ++m) {
        const size_t at = kDefMaskPos - 1 + static_cast<size_t>(m);
        st.RefMaskDef[L][c][static_cast<size_t>(m)] = at < r.size() ? r[at] : ' ';
      }
      st.RefColStart[L][c] = start;
      start += st.RefColWidth[L][c];
      PutFieldBytes(st.RefLevelCaption[L], st.RefColStart[L][c], DefItemBytes(st, r, kItemHeading),
                    st.RefColWidth[L][c]);
      // Only C and W columns get their default total text, and the others stay blank in the
      // closing record.
      if (st.RefColType[L][c] == 'C' || st.RefColType[L][c] == 'W')
        PutFieldBytes(st.RefTotalRecordDefaults[L], st.RefColStart[L][c], DefItemBytes(st, r, kItemTotalText),
                      st.RefColWidth[L][c]);
    }
  }
  st.RefLayoutDiffers = false;
  // The flag is true when two neighbouring levels among 1..LevelCount (at most 8) differ in
  // reference column count. Counts 4, 4, 5 set it at levels 2 and 3. Levels the file did not hold
  // keep their earlier counts here.
  for (int L = 1; L < std::clamp(st.LevelCount, 0, 8); ++L) {
    if (st.RefColCount[L] != st.RefColCount[L + 1]) {
      st.RefLayoutDiffers = true;
      break;
    }
  }
  return true;
}

bool LevelHasWColumn(const ProgramState& st, int level) {
  if (level < 1 || level > 8) return false;
  for (int c = 1; c <= std::min(st.ColCount[level], kMaxColumns); ++c) {
    // Edit types are strings, so an empty one is skipped before its first character is read. The
    // reference check below compares single characters.
    if (!st.ColType[level][c].empty() && st.ColType[level][c].front() == 'W') return true;
  }
  return false;
}

bool RefLevelHasWColumn(const ProgramState& st, int level) {
  if (level < 1 || level > 8) return false;
  for (int c = 1; c <= std::min(st.RefColCount[level], kMaxColumns); ++c) {
    if (st.RefColType[level][c] == 'W') return true;
  }
  return false;
}

std::string LayoutDiffersQuestion(const std::string& name) {
  return "開こうとしている見積ファイル [ " + name +
         " ] は、現在使用しているシステム設定と形式が異なります。\n" +
         "[ はい ] を選ぶと、開こうとしている見積ファイル [ " + name +
         " ] のシステム設定の形式に変わります。\n" +
         "[ いいえ ] を選ぶと、現在のシステム設定の形式のままの状態で、見積ファイル [ " + name +
         " ] を開きます。";
}

}  // namespace kv
