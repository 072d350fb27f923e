/*
 * Lays out the sheet grid of one level and measures what its columns need. Each column's width
 * comes from measuring digit strings, or full-width digit strings, in the sheet font. That width
 * is scaled by a band table keyed on the column's character count and then corrected by a per-zoom
 * table. SheetGridInit sets st.HasWideColumn first, and both the row height and the public
 * CellTextExtent overload read it. SheetLayoutWidth adds up the same widths at zoom 100 without
 * touching the grid.
 */
#include "sheet/grid_setup.h"

#include <algorithm>
#include <string>

#include "core/column_letter.h"
#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/ui.h"
#include "sheet/sheet_fields.h"
#include "sheet/sheet_painting.h"
#include "state/editor_services.h"
#include "state/layout_file.h"
#include "state/menu_model.h"
#include "state/menu_rules.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/level_read.h"

namespace kv {

namespace {

// Eighty half-width digits; a field of `chars` characters is measured by its first `chars` digits,
// at most 80.
constexpr std::string_view kDigits =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
// 40 full-width digits "１２３４５６７８９０" x 4, 3 UTF-8 bytes each.
const std::string& FullWidthDigits() {
  // Built once on first use and shared by every later measurement.
  static const std::string s = [] {
    std::string one = "１２３４５６７８９０";
    return one + one + one + one;
  }();
  return s;
}
// The UTF-8 length of one full-width digit, so slicing by multiples of it never splits a
// character.
constexpr size_t kFullWidthBytes = 3;

// x * num / den, truncated (x >= 0).
int Scale(int x, int num, int den) { return x * num / den; }

int Measure(ProgramState& st, std::string_view text, std::string_view fontName, int fontSize) {
  return st.ui.TextExtent(text, fontName, fontSize).width;
}

// `d` is the measure of `chars` digits, and it gets a margin that shrinks as fields grow: 4 chars
// scale d by 5/4 (d 32 gives 40). Fields of 36..40 chars use `b`, the 40-digit measure, times 6/5,
// and fields over 40 use plain d.
int NumericWidth(int chars, int d, int b) {
  if (chars <= 4) return Scale(d, 5, 4);
  if (chars <= 8) return Scale(d, 6, 5);
  if (chars <= 15) return Scale(d, 11, 10);
  if (chars <= 25) return Scale(d, 21, 20);
  if (chars <= 35) return d;
  if (chars <= 40) return Scale(b, 6, 5);
  return d;
}

// `a` is the mean of the digit and full-width measures. At zoom 70 or 110 without a W column a
// separate band table applies. Otherwise, for 26..35 chars, a=200 at zoom 90 gives 200*51/50=204,
// minus 1, which is 203.
int TextWidth(int chars, int a, int zoom, bool hasWide) {
  if ((zoom == 70 || zoom == 110) && !hasWide) {
    if (chars <= 5) return Scale(a, 13, 10);
    if (chars <= 10) return Scale(a, 6, 5);
    if (chars <= 15) return Scale(a, 11, 10);
    if (chars <= 20) return Scale(a, 21, 20);
    if (chars <= 30) return a;
    if (chars <= 35) return Scale(a, 19, 20);
    return a;
  }
  if (chars <= 5) return Scale(a, 5, 4);
  if (chars <= 10) return Scale(a, 23, 20);
  if (chars <= 20) return Scale(a, 53, 50);
  if (chars <= 25) return Scale(a, 21, 20);
  if (chars <= 35) {
    const int w = Scale(a, 51, 50);
    if (zoom == 70 || zoom == 80) return w + 3;
    if (zoom == 90) return w - 1;
    if (zoom == 100) return w - 2;
    return w;
  }
  return a;
}

// Without a sheet engine the status text is dropped.
void StatusPanelSet(ProgramState& st, int panel, const std::string& text) {
  if (st.sheetEngine != nullptr) st.sheetEngine->StatusPanelSet(st, panel, text);
}

// An out-of-range XMASK is pulled to the nearest screen, so it indexes MaskDef and MASK_NAME
// within 0..kMaskScreens-1.
int MaskScreen(const ProgramState& st, int level) {
  return std::clamp(st.XMASK[level], 0, kMaskScreens - 1);
}

// Checks the level's mask screen in the View menu; its name goes to panel 3.
void MaskMenuCheck(ProgramState& st, int screen) {
  // MASK_NAME is used only when the menu lacks that screen's item; otherwise the menu caption
  // wins.
  std::string caption = st.MASK_NAME[static_cast<size_t>(screen)];
  EditorMenus* menus = st.editor != nullptr ? st.editor->Menus() : nullptr;
  if (menus != nullptr && menus->Find("MaskGamen", screen) != nullptr) {
    CheckOnly(*menus, "MaskGamen", screen);
    caption = menus->At("MaskGamen", screen).caption;
    st.editor->MenusChanged(st);
  }
  StatusPanelSet(st, 3, caption);
}

}  // namespace

namespace {

int CellTextExtent(ProgramState& st, bool isNumeric, int chars, std::string_view fontName,
                   int fontSize, int zoom, bool hasWide);

// The width of column c of `level` in grid units: 2 for a column hidden by
// the level's mask screen, else measured by its type.
int ColumnUnits(ProgramState& st, int level, int c, std::string_view fontName, int fontSize, int zoom,
                bool hasWide) {
  // An 'M' for the level's mask screen hides the column; 2 units keep it in the grid but out of
  // sight.
  if (st.MaskDef[level][c][static_cast<size_t>(MaskScreen(st, level))] == 'M') return 2;
  const std::string& type = st.ColType[level][c];
  int chars = st.ColWidth[level][c];
  bool measuredAsNumber = false;
  if (IsNumericColumnType(type)) {
    // Numeric columns are sized by their format mask's length, not by ColWidth.
    chars = static_cast<int>(st.FormatMasks[level][c].size());
    measuredAsNumber = true;
  } else if (type == "W") {
    chars = WColumnLineWidth(chars);
  } else {
    // Other types are measured as numbers only when the type begins with 'I'.
    measuredAsNumber = !type.empty() && type.front() == 'I';
  }
  return CellTextExtent(st, measuredAsNumber, chars, fontName, fontSize, zoom, hasWide);
}

// The row header column: two full-width characters, or wider where the
// font's digits and marks need it ("181%" in a Latin sheet font).
int HeaderUnits(ProgramState& st, int charWidth, std::string_view fontName, int fontSize) {
  // With charWidth 7 the first term is 14; if "888%" measures 30 pixels the header takes 34.
  return std::max(4 * charWidth / 2, Measure(st, "888%", fontName, fontSize) + 4);
}

}  // namespace

int CellTextExtent(ProgramState& st, bool isNumeric, int chars, std::string_view fontName,
                   int fontSize, int zoom) {
  // Uses HasWideColumn as SheetGridInit last set it, so it matches the level most recently laid
  // out.
  return CellTextExtent(st, isNumeric, chars, fontName, fontSize, zoom, st.HasWideColumn);
}

int SheetLayoutWidth(ProgramState& st, GridModel& grid, int level) {
  // Levels outside 1..8 report width 0.
  if (level < 1 || level > 8) return 0;
  const int size = grid.FontSize();
  const bool hasWide = LevelHasWColumn(st, level);
  int width = HeaderUnits(st, grid.FontMetrics().CharWidth(st.FontName, size), st.FontName, size);
  for (int c = 1; c <= std::clamp(st.ColCount[level], 0, kMaxColumns); ++c)
    width += ColumnUnits(st, level, c, st.FontName, size, 100, hasWide);
  return width;
}

namespace {

int CellTextExtent(ProgramState& st, bool isNumeric, int chars, std::string_view fontName,
                   int fontSize, int zoom, bool hasWide) {
  // A negative count is measured as zero characters.
  chars = std::max(chars, 0);
  const int d = Measure(st, kDigits.substr(0, std::min<size_t>(size_t(chars), kDigits.size())),
                        fontName, fontSize);
  int width = 0;
  if (isNumeric) {
    // The character-size measure of the widest band: the 40-digit field.
    const int b =
        chars >= 36 && chars <= 40 ? Measure(st, kDigits.substr(0, 40), fontName, fontSize) : 0;
    width = NumericWidth(chars, d, b);
  } else {
    // For 7 chars the sample is 3 full-width digits plus "H"; it holds at most 40 full-width
    // digits.
    const size_t full =
        std::min<size_t>(size_t(chars / 2), FullWidthDigits().size() / kFullWidthBytes);
    std::string sample = FullWidthDigits().substr(0, full * kFullWidthBytes);
    if (chars % 2 == 1) sample += "H";
    const int k = Measure(st, sample, fontName, fontSize);
    width = TextWidth(chars, (d + k) / 2, zoom, hasWide);
  }
  // The correction table has steps 0..20 (zoom 0 .. 200 %); a larger zoom
  // takes the last step.
  width += st.CellHabaAdjust[static_cast<size_t>(std::clamp(zoom / 10, 0, 20))];
  // No column comes out narrower than 20 units.
  return std::max(width, 20);
}

}  // namespace

void CaptionWidthFit(std::string& text, int width) {
  std::string b = ToSjis(text);
  // `lead` counts the leading blanks; all-blank text counts its whole length.
  const size_t lead = std::min(b.find_first_not_of(' '), b.size());
  b.append(lead, ' ');
  // The doubled byte length is compared with width-2. With width 12, 4 bytes give 8 < 10, so
  // HalfRoundEven(2) blanks are appended. With width 8, 5 bytes give 10 > 6, so the text is cut to
  // HalfRoundEven(6) bytes.
  const int twoL = 2 * static_cast<int>(b.size());
  const int twoM = width - 2;
  if (twoM < twoL)
    b = LeftByBytesAnsi(b, HalfRoundEven(twoM));
  else if (twoM > twoL)
    b.append(static_cast<size_t>(HalfRoundEven(twoM - twoL)), ' ');
  text = FromSjis(b);
}

void SheetGridInit(ProgramState& st, GridModel& grid, int level) {
  if (level < 1 || level > 8) return;
  // Set before anything is sized: the row height below and the public CellTextExtent read it.
  st.HasWideColumn = LevelHasWColumn(st, level);
  // Painting stays off while rows and columns change and is restored after the column loop.
  grid.SetRedraw(false);
  grid.SetVisible(false);

  const int size = grid.FontSize();
  const int h = PointToHeight32(grid, size);
  const int w = PointToWidth32(grid, size);

  const int imax = SheetRowLimit(st);
  const int cols = std::clamp(st.ColCount[level], 0, kMaxColumns);
  // Row 0 is the header, rows 1..imax hold data and row imax+1 is the total row.
  grid.SetRowCount(imax + 1);
  grid.SetColCount(cols);
  grid.SetFontName(st.FontName);
  st.SheetFontSize = grid.FontSize();

  // A level with a W column gets double-height rows for two text lines: h 16 gives 30, otherwise
  // 17.
  const int rowHeight = st.HasWideColumn ? 2 * h - 2 : h + 1;
  for (int r = 0; r <= imax + 1; ++r) SetRowHeight32(grid, r, rowHeight);

  // The header's text is drawn 3 pixels off its right border and is never
  // cut on the left.
  SetColWidth32(grid, 0, HeaderUnits(st, w, grid.FontName(), size));
  for (int r = 0; r <= imax + 1; ++r) {
    grid.SetCellText(0, r, RowNumberText(r) + " ");
    SetCellTextColor32(grid, 0, r, 7);
  }

  const int screen = MaskScreen(st, level);
  const std::string& captions = st.LevelCaption[static_cast<size_t>(level)];
  for (int c = 1; c <= cols; ++c) {
    const std::string& type = st.ColType[level][c];
    const int colWidth = st.ColWidth[level][c];
    const bool numeric = IsNumericColumnType(type);
    // The previous level's column may have been laid out differently.
    if (grid.ColumnTextModeOf(c) != 0 && type != "W") {
      grid.SetCurrentCol(c);
      grid.SetColumnTextMode(0);
    }
    // A masked column gets width 2 and an empty caption and skips text mode, caption fitting and
    // alignment.
    if (st.MaskDef[level][c][static_cast<size_t>(screen)] == 'M') {
      SetColWidth32(grid, c, 2);
      SetTextData32(grid, c, 0, "");
      continue;
    }
    if (type == "W") {
      grid.SetCurrentCol(c);
      grid.SetColumnTextMode(3);
    }
    SetColWidth32(grid, c,
                  ColumnUnits(st, level, c, grid.FontName(), grid.FontSize(), grid.Zoom(), st.HasWideColumn));

    // The caption is cut from the level's caption line by byte start and width.
    std::string caption = FromSjis(FieldBytes(captions, st.ColStart[level][c], colWidth));
    if (type == "W") {
      caption = RTrimBlanks(caption);
      CaptionWidthFit(caption, colWidth);
    }
    SetTextData32(grid, c, 0, caption);
    // Numeric columns take alignment 2, all others 0.
    SetDefColPos32(grid, c, numeric ? 2 : 0);
  }

  grid.SetCurrentCol(st.ToTalNameColmun);
  grid.SetRedraw(true);
  grid.SetVisible(true);
  // Zoom and split are applied after painting is back on.
  SetZoom32(grid, st.KVZoom);
  SetDivide32(grid, st.GamenX[static_cast<size_t>(level)], st.GamenY[static_cast<size_t>(level)]);
  // The total row is labelled in colour 0, unlike the row numbers' colour 7.
  grid.SetCellText(0, imax + 1, "計 ");
  SetCellTextColor32(grid, 0, imax + 1, 0);
  MaskMenuCheck(st, screen);
  PageLinesDraw(st, grid);
}

}  // namespace kv
