#include "calc/equipment/equipment_layout_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "calc/equipment/equipment_aggregation.h"
#include "calc/equipment/equipment_cells.h"
#include "calc/equipment/equipment_definitions.h"
#include "core/column_letter.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "state/column_tables.h"
#include "state/file_set_def.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "storage/file_command_steps.h"

namespace kv {
namespace {

// The column of the letter at 1-based position `pos` of a definition line; 0
// when the line is shorter.
int LetterColumn(std::string_view line, size_t pos) {
  return pos >= 1 && pos <= line.size() ? ColLetterToNum(line.substr(pos - 1, 1)) : 0;
}

// A column the level lacks, named as the user knows it: its heading in the
// program's own layout (the untitled estimate's layout file, written from the
// base text set at every start: in the equipment edition its columns with
// 集計記号 and 丸め) and its letter beside, "集計記号（I 列）"; the letter
// alone, "I 列", when that layout has no heading there either.
std::string LackingColumnName(const std::optional<LayoutSummary>& own, int level, int c) {
  const std::string letter = ColNumToLetter(c) + " 列";
  if (!own || level < 1 || level > kMaxLevels || c > own->counts[static_cast<size_t>(level)]) return letter;
  const std::string heading(TrimBlanks(ToUnicodeStr(own->headings[static_cast<size_t>(level)][static_cast<size_t>(c)])));
  return heading.empty() ? letter : heading + "（" + letter + "）";
}

// The message for columns a level lacks: which columns, the level and its
// column count, and that nothing was computed.
std::string EquipColumnsLackingText(const ProgramState& st, int level, const std::vector<int>& lacking) {
  const std::optional<LayoutSummary> own = ReadLayoutFile(LayoutFilePath(st, UntitledBase(st)));
  std::string cols;
  for (int c : lacking) cols += (cols.empty() ? "" : "、") + LackingColumnName(own, level, c);
  const int count = level >= 1 && level <= kMaxLevels ? st.ColCount[static_cast<size_t>(level)] : 0;
  return "設備版の定義ファイル VEZ_SIKI.DAT が使う" + cols + "が、この見積の第" + std::to_string(level) +
         "階層にありません（" + std::to_string(count) +
         " 列まで）。\n集計行・丸め・諸経費計算行・消耗品雑材行は計算しませんでした。\n"
         "設備版の列定義で作った見積で計算してください。";
}

}  // namespace

std::vector<int> EquipDefinitionColumns(const ProgramState& st) {
  std::vector<int> cols;
  auto add = [&cols](int c) {
    if (c >= 1 && c <= kMaxColumns) cols.push_back(c);
  };
  for (int i = 1; i <= st.SikiCount; ++i) {
    const std::string& line = st.SikiRules[static_cast<size_t>(i)];
    const SikiRule rule = SikiRuleParse(line);
    add(rule.ruleCol);
    add(rule.resultCol);
    // "[#X" and "[[X" of the body: the group sums and the rule row's own texts.
    for (size_t p = rule.body.find('['); p != std::string::npos; p = rule.body.find('[', p + 1))
      if (p + 2 < rule.body.size() && (rule.body[p + 1] == '#' || rule.body[p + 1] == '['))
        add(ColLetterToNum(std::string_view(rule.body).substr(p + 2, 1)));
  }
  for (int i = 1; i <= st.ZokuCount; ++i) {
    add(st.ZokuUnitCols[static_cast<size_t>(i)]);
    add(st.ZokuValueCols[static_cast<size_t>(i)]);
  }
  for (int i = 1; i <= st.AutoCount; ++i) add(LetterColumn(st.AutoLines[static_cast<size_t>(i)], 3));
  for (int i = 1; i <= std::min(st.KeihiCount, kMaxKeihiLines); ++i)
    for (size_t pos : {3, 8, 13}) add(LetterColumn(st.KeihiLines[static_cast<size_t>(i)], pos));
  for (int i = 1; i <= st.SkeihiCount; ++i) {
    const size_t e = static_cast<size_t>(i);
    for (const std::string* line : {&st.SkeihiFormulaLines[e], &st.SkeihiMarkLines[e], &st.SkeihiAmountLines[e],
                                    &st.SkeihiRateLines[e], &st.SkeihiResultLines[e]})
      add(ParseDoubleBracketNumber(*line));
  }
  for (int i = 1; i <= st.SzatuCount; ++i) {
    const size_t e = static_cast<size_t>(i);
    for (const std::string* line : {&st.SzatuFormulaLines[e], &st.SzatuMarkLines[e], &st.SzatuAmountLines[e],
                                    &st.SzatuRateLines[e], &st.SzatuResultLines[e]})
      add(ParseDoubleBracketNumber(*line));
  }
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  return cols;
}

std::vector<int> EquipColumnsLacking(const ProgramState& st, int level) {
  const int count = level >= 1 && level <= kMaxLevels ? st.ColCount[static_cast<size_t>(level)] : 0;
  std::vector<int> lacking = EquipDefinitionColumns(st);
  lacking.erase(std::remove_if(lacking.begin(), lacking.end(), [count](int c) { return c <= count; }), lacking.end());
  return lacking;
}

bool EquipLayoutHoldsColumns(ProgramState& st, bool alwaysTell) {
  const int level = st.CurrentLevel;
  const std::vector<int> lacking = EquipColumnsLacking(st, level);
  if (lacking.empty()) return true;
  std::string key = st.WorkFileBase;
  for (int c : lacking) key += " " + std::to_string(c);
  if (alwaysTell || st.EquipColumnsToldFor != key) {
    st.EquipColumnsToldFor = key;
    EquipCalcMessage(st, EquipColumnsLackingText(st, level, lacking));
  }
  return false;
}

}  // namespace kv
