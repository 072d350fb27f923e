#pragma once
// Estimates written in another layout, record length and link base than the
// program that opens them, for the tests of the layout question: layout files
// changed column by column, rows written and read by column heading, and the
// values a layout shows compared with those another one stored.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/column_letter.h"
#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/settings_text.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "state/data_ini.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "storage/level_read.h"
#include "storage/level_write.h"
#include "storage/estimate_pack.h"
#include "storage/file_command_fixture.h"
#include "storage/lan_lock.h"
#include "storage/row_record.h"

namespace kv::test {

// The layout question, and the second box that names what the current form
// cannot hold.
constexpr const char* kLayoutQuestion = "は、現在使用しているシステム設定と形式が異なります。";
constexpr const char* kLayoutLosses = "現在のシステム設定の形式に入りきりません";

// A row's cells by heading (UTF-8), as typed.
using Cells = std::map<std::string, std::string>;

// The lines of a layout file (Shift-JIS, CR LF) with the columns of every
// level changed: widths by heading (the heading and the default total text
// fitted to the new width), columns taken out, and column lines added at the
// end of each level (UTF-8 "heading<TAB>type<TAB>decimals<TAB>width").
inline std::string LayoutChanged(const std::string& text, const std::map<std::string, int>& widths,
                                 const std::vector<std::string>& removed = {},
                                 const std::vector<std::string>& added = {}) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  auto addAll = [&](std::string& out) {
    for (const std::string& a : added) {
      std::vector<std::string> f;
      for (size_t p = 0;;) {
        const size_t tab = a.find('\t', p);
        f.push_back(a.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
        if (tab == std::string::npos) break;
        p = tab + 1;
      }
      const int width = std::stoi(f[3]);
      out += FitBytes(ToSjis(f[0]), width) + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t\t\t\t" +
             std::string(size_t(width), ' ') + "\t------ \r\n";
    }
  };
  std::string out;
  bool inLevel = false;
  for (const std::string& line : lines) {
    if (line.rfind("DM=", 0) == 0) {
      if (inLevel) addAll(out);
      inLevel = true;
      out += line + "\r\n";
      continue;
    }
    std::vector<std::string> f;
    for (size_t p = 0;;) {
      const size_t tab = line.find('\t', p);
      f.push_back(line.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    const std::string heading = FromSjis(TrimBlanks(f[0]));
    if (std::find(removed.begin(), removed.end(), heading) != removed.end()) continue;
    if (const auto w = widths.find(heading); w != widths.end()) {
      f[0] = FitBytes(TrimBlanks(f[0]), w->second);
      f[3] = std::to_string(w->second);
      f[7] = FitBytes(TrimBlanks(f[7]), w->second);
    }
    std::string joined;
    for (size_t i = 0; i < f.size(); ++i) joined += (i ? "\t" : "") + f[i];
    out += joined + "\r\n";
  }
  if (inLevel) addAll(out);
  return out;
}

// The column of a heading (UTF-8) on a level of the current layout; 0 for none.
inline int ColumnOf(const ProgramState& st, int level, const std::string& heading) {
  const std::string sjis = ToSjis(heading);
  for (int c = 1; c <= st.ColCount[level]; ++c)
    if (TrimBlanks(FieldBytes(st.LevelCaption[level], st.ColStart[level][c], st.ColWidth[level][c])) == sjis) return c;
  return 0;
}

// Cells put into a record by the current layout: a number fitted to its
// column as the sheet stores it, a text as it is.
inline void PutCells(const ProgramState& st, int level, std::string& rec, const Cells& cells) {
  for (const auto& [heading, value] : cells) {
    const int c = ColumnOf(st, level, heading);
    ASSERT_GT(c, 0) << heading;
    std::string stored = ToSjis(value);
    if (IsNumericColumnType(st.ColType[level][c]))
      NumFitColumnTo(value, NumColumnFor(st.ColWidth[level][c], st.ColType[level][c], st.Zero), stored);
    FieldStore(rec, st.ColStart[level][c], st.ColWidth[level][c], stored, st.DataLen);
  }
}

// What each column of the current layout shows of a record, by heading: a
// text without its trailing blanks, a number by its value ("" for 0). A memo
// row shows one text from byte 20, whatever the columns.
inline Cells ShownCells(const ProgramState& st, int level, const std::string& rec) {
  if (IsMemoTextRow(rec)) return {{"メモ", FromSjis(RTrimBlanks(std::string_view(rec).substr(kColumnDataPos - 1)))}};
  Cells cells;
  for (int c = 1; c <= st.ColCount[level]; ++c) {
    const std::string heading =
        FromSjis(TrimBlanks(FieldBytes(st.LevelCaption[level], st.ColStart[level][c], st.ColWidth[level][c])));
    const std::string_view field = FieldBytes(rec, st.ColStart[level][c], st.ColWidth[level][c]);
    std::string shown = RTrimBlanks(field);
    if (IsNumericColumnType(st.ColType[level][c])) {
      NumFitColumnTo(std::string(TrimBlanks(field)), NumColumnFor(20, "A4", "0"), shown);
      shown = std::string(TrimBlanks(shown));
    }
    cells[heading] = FromSjis(shown);
  }
  return cells;
}

// The cells of the headings both rows hold.
inline std::pair<Cells, Cells> SharedCells(const Cells& a, const Cells& b) {
  Cells x, y;
  for (const auto& [heading, value] : a) {
    if (const auto it = b.find(heading); it != b.end()) {
      x[heading] = value;
      y[heading] = it->second;
    }
  }
  return {x, y};
}

// A sheet of an estimate as the current layout shows it: level 1, or the
// breakdown of level-1 row `row`.
struct ShownSheet {
  std::vector<Cells> rows;
  Cells totals;
};

inline ShownSheet ReadShown(ProgramState& st, int breakdownOf = 0) {
  ShownSheet sheet;
  st.CurrentLevel = 1;
  EXPECT_TRUE(LevelRead(st, 1));
  if (breakdownOf > 0) {
    st.ParentRows[1] = st.SheetRows[size_t(breakdownOf)];
    st.CurrentLevel = 2;
    EXPECT_TRUE(LevelRead(st, 2));
  }
  for (int r = 1; r <= st.UsedRows; ++r) sheet.rows.push_back(ShownCells(st, st.CurrentLevel, st.SheetRows[size_t(r)]));
  sheet.totals = ShownCells(st, st.CurrentLevel, st.SheetTotalRecord);
  st.CurrentLevel = 1;
  EXPECT_TRUE(LevelRead(st, 1));
  return sheet;
}

// The two sheets show the same values under every heading both layouts hold
// (`everyHeading`: and they hold the same headings).
inline void ExpectSameShown(const ShownSheet& stored, const ShownSheet& shown, const std::string& what,
                            bool everyHeading = false) {
  ASSERT_EQ(stored.rows.size(), shown.rows.size()) << what;
  for (size_t r = 0; r < stored.rows.size(); ++r) {
    const auto [a, b] =
        everyHeading ? std::pair(stored.rows[r], shown.rows[r]) : SharedCells(stored.rows[r], shown.rows[r]);
    EXPECT_EQ(b, a) << what << " row " << r + 1;
  }
  const auto [a, b] = everyHeading ? std::pair(stored.totals, shown.totals) : SharedCells(stored.totals, shown.totals);
  EXPECT_EQ(b, a) << what << " totals";
}

// The sheet of `level` (the breakdown of ParentRows(level - 1)) becomes
// `rows`, written; `totals` into its closing record.
inline void WriteCells(ProgramState& st, int level, const std::vector<Cells>& rows, const Cells& totals = {}) {
  st.CurrentLevel = level;
  ASSERT_TRUE(LevelRead(st, level));
  for (std::string& r : st.SheetRows) r.assign(size_t(st.DataLen), ' ');
  for (size_t i = 0; i < rows.size(); ++i) PutCells(st, level, st.SheetRows[i + 1], rows[i]);
  st.UsedRows = int(rows.size());
  st.SheetTotalRecord = FitRecord(st.TotalRecordDefaults[level], st.DataLen);
  PutCells(st, level, st.SheetTotalRecord, totals);
  ASSERT_TRUE(LevelWrite(st, level));
}

// The settings of a program's DAVIROV.INI changed and loaded.
inline void SystemSettings(ProgramState& st, int dataLen, const std::string& hLink) {
  const std::string ini = st.AppPath + "/DAVIROV.INI";
  ASSERT_TRUE(IniPutString("Boot", "DataLen", std::to_string(dataLen), ini));
  ASSERT_TRUE(IniPutString("Boot", "H_Link", hLink, ini));
  ASSERT_TRUE(DataIniLoad(st, ini));
}

// An estimate another installation made: its layout the default one with the
// widths, columns taken out and columns added given, its record length and
// link base those given.
struct OtherEstimate {
  int dataLen = 256;
  std::string hLink = "16";
  std::map<std::string, int> widths = {{"名称", 50}, {"計算式", 20}, {"備考", 20}};
  std::vector<std::string> removed;
  std::vector<std::string> added;  // column lines (LayoutChanged)
  Cells extraTop;                  // more cells of the first row
  bool withLayout = true;
  // Called with the work base before it is packed (to damage a file, say).
  std::function<void(const std::string& workBase)> beforePack;
};

// What it stored, as its own layout shows it, and its work files as packed.
struct MadeEstimate {
  ShownSheet top, breakdown;
  std::map<std::string, std::string> workFiles;
};

// The estimate `data`/`name`.YZH: 事務所棟 (1 式 at 42,969,500) with a
// breakdown of twelve rows (record numbers past 9 in either base) and
// 共通費 (1 式 at 17,710,000); the totals 60,679,100 and 36,000.
inline MadeEstimate MakeOtherEstimate(const std::filesystem::path& data, const std::string& name,
                                      const OtherEstimate& o) {
  MadeEstimate made;
  Program maker("MAKER-" + name);
  SystemSettings(maker.st, o.dataLen, o.hLink);
  const std::string layout = LayoutFilePath(maker.st, maker.Untitled());
  const std::string changed = LayoutChanged(ReadAll(layout), o.widths, o.removed, o.added);
  std::ofstream(layout, std::ios::binary | std::ios::trunc) << changed;
  EXPECT_TRUE(LoadEditLayout(maker.st, maker.Untitled()));
  ProgramState& st = maker.st;
  st.CurrentFilePath = (data / (name + ".YZH")).string();
  st.WorkFileBase = maker.Work() + "/" + name;
  st.KVData = data.string();
  EXPECT_TRUE(LanLockAcquire(st, st.CurrentFilePath));
  Cells office = {{"名称", "事務所棟"}, {"数量", "1"},          {"単位", "式"},
                  {"単価", "42969500"}, {"金額", "42969500"}, {"備考", "本館"}};
  office.insert(o.extraTop.begin(), o.extraTop.end());
  WriteCells(st, 1,
             {office, {{"名称", "共通費"}, {"数量", "1"}, {"単位", "式"}, {"単価", "17710000"}, {"金額", "17710000"}}},
             {{"金額", "60679100"}});
  st.CurrentLevel = 1;
  EXPECT_TRUE(LevelRead(st, 1));
  st.ParentRows[1] = st.SheetRows[1];
  std::vector<Cells> rows;
  for (int i = 1; i <= 12; ++i)
    rows.push_back({{"名称", "基礎" + std::to_string(i)}, {"計算式", "2.5"}, {"数量", "2.5"}, {"単位", "m3"},
                    {"単価", "1200"}, {"金額", "3000"}});
  WriteCells(st, 2, rows, {{"金額", "36000"}});
  made.top = ReadShown(st);
  made.breakdown = ReadShown(st, 1);
  if (!o.withLayout) std::filesystem::remove(LayoutFilePath(st, st.WorkFileBase));
  if (o.beforePack) o.beforePack(st.WorkFileBase);
  for (const auto& [file, bytes] : FolderSnapshot(maker.Work()))
    if (file.rfind(name + ".", 0) == 0) made.workFiles[file] = bytes;
  EXPECT_EQ(PackEstimateFile(st, st.CurrentFilePath, false), kEstimatePacked);
  LanLockRelease(st);
  return made;
}

}  // namespace kv::test
