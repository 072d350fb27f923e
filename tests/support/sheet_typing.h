#pragma once
// Tests: typing into a cell through the grid model, as the user's first key
// opens the entry and Enter ends it, and a cell of the sheet in memory read
// as its text without the blanks around it.
#include <string>

#include "platform/grid/grid_model.h"
#include "sheet/sheet_fields.h"
#include "state/program_state.h"

namespace kv::test {

// The cursor put on the cell, an entry opened by the text's first character
// and committed with the whole text. False when the cell opens no entry.
inline bool TypeIntoGridCell(GridModel& g, int col, int row, const std::string& text) {
  g.SetCursor(col, row);
  if (!g.StartEditByTyping(text.empty() ? 0 : text[0], "")) return false;
  g.CommitEdit(text);
  return true;
}

// The field of column `col` (level `level`) of a row record, without the
// blanks before and after it.
inline std::string TrimmedCell(const ProgramState& st, const std::string& rec, int col, int level) {
  const std::string s = FieldText(st, rec, col, level);
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace kv::test
