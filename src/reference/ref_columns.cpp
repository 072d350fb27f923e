/*
 * Sets up and reads the reference window's column tables. `RefLayoutFromEditor` copies every
 * level's layout from the editor's tables. `RefColumnsLoad` then overlays layout files in order,
 * so a later load wins. The accessors read only the `Ref*` tables, and each is guarded by
 * `InTables`, which gives an empty or default answer outside levels 1 to 8 and columns 0 to
 * `kMaxColumns`.
 */
#include "reference/ref_columns.h"

#include <algorithm>
#include <filesystem>

#include "core/column_letter.h"
#include "core/sjis_text.h"
#include "sheet/sheet_fields.h"
#include "sheet/wide_text_cells.h"
#include "state/layout_file.h"
#include "state/program_state.h"

namespace kv {

namespace {

bool InTables(int level, int col) { return level >= 1 && level <= 8 && col >= 0 && col <= kMaxColumns; }

}  // namespace

void RefLayoutFromEditor(ProgramState& st) {
  for (size_t l = 0; l <= 8; ++l) {
    st.RefColCount[l] = st.ColCount[l];
    st.RefLevelCaption[l] = st.LevelCaption[l];
    st.RefTotalRecordDefaults[l] = st.TotalRecordDefaults[l];
    for (size_t c = 0; c <= kMaxColumns; ++c) {
      st.RefColStart[l][c] = st.ColStart[l][c];
      st.RefColWidth[l][c] = st.ColWidth[l][c];
      st.RefColDecimals[l][c] = st.ColDecimals[l][c];
      // Only the first character is kept as the type, with a blank for an empty type; the full
      // code stays in `RefColTypeCode`.
      st.RefColType[l][c] = st.ColType[l][c].empty() ? ' ' : st.ColType[l][c].front();
      st.RefColTypeCode[l][c] = st.ColType[l][c];
      st.RefColTotalKind[l][c] = st.ColTotalKind[l][c];
      st.RefMaskDef[l][c] = st.MaskDef[l][c];
    }
  }
  st.RefLayoutDiffers = st.LevelsDifferInCols;
}

void RefColumnsLoad(ProgramState& st, const std::string& base, bool converted) {
  RefLayoutFromEditor(st);
  std::error_code ec;
  // The work file's layout is applied when present. The base's own layout follows and overrides
  // it, unless the data was converted or the base is the work file itself.
  if (std::filesystem::exists(LayoutFilePath(st, st.WorkFileBase), ec)) LoadRefLayout(st, st.WorkFileBase);
  if (converted || base == st.WorkFileBase) return;
  if (ReadLayoutFile(LayoutFilePath(st, base))) LoadRefLayout(st, base);
}

std::string_view RefFieldBytes(const ProgramState& st, std::string_view rec, int level, int col) {
  if (!InTables(level, col)) return {};
  return FieldBytes(rec, st.RefColStart[level][col], st.RefColWidth[level][col]);
}

bool RefColumnShown(const ProgramState& st, int level, int col) {
  // Out-of-range positions count as shown.
  if (!InTables(level, col)) return true;
  // A reference in the editor's columns follows the editor's masks as they
  // are now; one in columns of its own has its own.
  const auto& masks = st.RefFitsEditor ? st.MaskDef : st.RefMaskDef;
  // The current mask screen is clamped into the mask string's range before indexing.
  const int screen = std::clamp(st.XMASK[level], 0, kMaskScreens - 1);
  return masks[level][col][static_cast<size_t>(screen)] != 'M';
}

bool RefColumnNumeric(const ProgramState& st, int level, int col) {
  return InTables(level, col) && IsNumericColumnType(st.RefColTypeCode[level][col]);
}

NumColumn RefNumColumn(const ProgramState& st, int level, int col) {
  if (!InTables(level, col)) return {};
  return NumColumnFor(st.RefColWidth[level][col], st.RefColTypeCode[level][col], st.Zero);
}

std::string RefPathLabel(const ProgramState& st, std::string_view rec, int level) {
  std::string t;
  // The caption range is clamped to columns 1 through `kMaxColumns`. An empty range yields just
  // ":".
  for (int c = std::max(st.CaptionColmun1, 1); c <= std::min(st.CaptionColmun2, kMaxColumns); ++c) {
    const std::string_view bytes = RefFieldBytes(st, rec, level, c);
    // "W" columns are fitted through `WColumnTextFit` to their width before conversion; every
    // other column is converted as stored.
    t += ToUnicodeStr(InTables(level, c) && st.RefColTypeCode[level][c] == "W"
                          ? WColumnTextFit(bytes, st.RefColWidth[level][c])
                          : std::string(bytes));
  }
  return ":" + t;
}

}  // namespace kv
