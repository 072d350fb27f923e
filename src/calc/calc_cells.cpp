#include "calc/calc_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "state/column_numbers.h"
#include "state/program_state.h"
#include "calc/blank_runs.h"
#include "calc/formula_evaluate.h"
#include "core/number_text.h"
#include "core/settings_text.h"
#include "platform/grid/grid_api.h"
#include "sheet/sheet_fields.h"
#include "state/sheet_services.h"

namespace kv {

namespace {

// No byte of the text is 0x80 or above (no Shift-JIS lead byte, no
// half-width katakana): eight bytes at a time, the last eight read where
// they end with the text.
bool SingleByteOnly(std::string_view s) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  if (s.size() < sizeof(std::uint64_t))
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::uint64_t any = 0, word = 0;
  for (size_t i = 0; i + sizeof word <= s.size(); i += sizeof word) {
    std::memcpy(&word, s.data() + i, sizeof word);
    any |= word;
  }
  std::memcpy(&word, s.data() + s.size() - sizeof word, sizeof word);
  return ((any | word) & kHighBits) == 0;
}

}  // namespace

FixedSum CellValue(const ProgramState& st, std::string_view rec, int level, int col) {
  return FixedSum::ParseCell(rec, CellBytes(st, rec, level, col));
}

std::string FitToColumn(const ProgramState& st, int level, int col, std::string text) {
  NumFitColumn(st, level, text, col);
  return text;
}

std::string RefitToColumn(const ProgramState& st, int level, int col, std::string text) {
  text = std::string(TrimBlanks(text));
  // A mark stays a mark at this column's width; a number is fitted anew.
  if (!IsOverflowMark(text)) return FitToColumn(st, level, col, std::move(text));
  const size_t width = IsColumnOf(st, level, col) ? static_cast<size_t>(std::max(st.ColWidth[level][col], 0)) : 0;
  return std::string(width, text.front());
}

std::string FitAnswer(ProgramState& st, std::string_view rec, int level, int col, std::string answer) {
  if (!IsFormulaError(answer)) return FitToColumn(st, level, col, std::move(answer));
  if (st.FormulaRangeSign == 0) return FitToColumn(st, level, col, std::string());
  if (!IsOverflowMark(TrimBlanks(CellBytes(st, rec, level, col)))) st.CalcRangeExceeded = true;
  return RefitToColumn(st, level, col, st.FormulaRangeSign < 0 ? "--" : "++");
}

void StoreCell(const ProgramState& st, std::string& rec, int level, int col, std::string_view fitted) {
  if (!IsColumnOf(st, level, col)) return;
  // Every computed cell comes here in its fitted form: single-byte text of
  // exactly the column's width over a record of its full length, copied
  // straight over the column's bytes as the general store would.
  const int start = st.ColStart[level][col];
  const size_t width = fitted.size();
  const bool whole = start >= 1 && static_cast<int>(width) == st.ColWidth[level][col] &&
                     rec.size() >= static_cast<size_t>(std::max(st.DataLen, 0)) &&
                     static_cast<size_t>(start) - 1 + width <= rec.size() &&
                     SingleByteOnly(fitted);
  if (whole && width > 0) {
    fitted.copy(rec.data() + (static_cast<size_t>(start) - 1), width);
    return;
  }
  FieldStore(st, rec, col, level, fitted);
}

void StoreRefitted(const ProgramState& st, std::string& rec, int level, int col, std::string_view fitted) {
  if (IsColumnOf(st, level, col)) FieldStore(st, rec, col, level, RefitToColumn(st, level, col, std::string(fitted)));
}

bool IsOverflowMark(std::string_view fitted) {
  if (fitted.empty()) return false;
  const char c = fitted.front();
  return (c == '+' || c == '-') && fitted.find_first_not_of(c) == std::string_view::npos;
}

GridModel* PaintGrid(ProgramState& st, int level) {
  if (level != st.CurrentLevel || st.sheetEngine == nullptr) return nullptr;
  return st.sheetEngine->EdtSheetGrid(st);
}

void PaintCell(GridModel* grid, int col, int row, const std::string& text) {
  if (grid != nullptr) SetTextData32(*grid, col, row, text);
}

}  // namespace kv
