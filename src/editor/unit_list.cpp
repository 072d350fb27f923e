/*
 * Reads, shows, edits and writes back the list of sixty units. The free functions turn UNIT.DAT
 * bytes into a UnitFile and back, and work out the layout and window fit in twips. UnitList
 * connects the grid's events in its constructor and drives the window through the port. Form_Load
 * must run first: it sets up the grid at 6 x 10, places the window, reads the file and fills the
 * cells. Typed text stays in the grid cells and reaches units_ only through UnitGridCollect, which
 * runs before a save, and on a resize when modified_ is set. Together, changeMode_, editable_ and
 * modified_ decide whether a cell opens for typing.
 */
#include "editor/unit_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "app/help_file.h"
#include "core/ini_file.h"
#include "core/sjis_text.h"
#include "core/window_services.h"
#include "editor/grid_events.h"
#include "editor/typed_text.h"
#include "platform/fo_window.h"
#include "platform/fs.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_keys.h"
#include "platform/grid/grid_metrics.h"
#include "platform/grid/grid_model.h"
#include "sheet/cell_commit.h"
#include "sheet/selection_helpers.h"
#include "state/column_numbers.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// The two grid edit modes that SetEditable switches between; no other value is ever set.
constexpr int kEditableMode = 9;  // typing opens the cell
constexpr int kProtectedMode = 0;
// Row kinds a unit is never written into: the total rows, the tax row, "K"
// rows and the closing record (ｱ ｲ ｳ ｼ as their Shift-JIS bytes).
constexpr std::string_view kNoUnitKinds = "#%$\xB1\xB2\xB3\xBCKG";

// std::nearbyint uses the current rounding mode, which by default rounds to nearest with halves to
// even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A free unit as the file and a cleared cell hold it.
std::string Blanks() { return std::string(kUnitBytes, ' '); }

// A unit as stored: its bytes up to the first line end (a unit is one line of
// the file), cut to 5 (never half a character) and padded.
std::string UnitField(std::string_view bytes) {
  // Without a line end, find_first_of gives npos and substr(0, npos) keeps every byte: "kg" stays
  // "kg", and "ABCDEFG" is cut to "ABCDE".
  std::string field = CutToBytes(bytes.substr(0, bytes.find_first_of("\r\n")), kUnitBytes);
  // resize only pads: a field that CutToBytes cut to 4 bytes to keep a double-byte character whole
  // gets one blank and comes out at 5.
  field.resize(kUnitBytes, ' ');
  return field;
}

// An empty text also counts as blank, because find_first_not_of on "" gives npos.
bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// ---- UNIT.DAT ----

UnitFile UnitFileParse(std::string_view bytes) {
  UnitFile units;
  size_t pos = 0;
  int line = 0;
  while (pos < bytes.size()) {
    // Either byte ends a line; a CR followed by LF is stepped over as one end further down.
    const size_t end = bytes.find_first_of("\r\n", pos);
    const std::string_view text = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // The first 60 lines go into both texts and read, so an unedited unit still compares equal at
    // write time; from the 61st line on, lines go to kept unchanged.
    if (line < kUnitCount)
      units.texts[size_t(line)] = units.read[size_t(line)] = std::string(text);
    else
      units.kept.emplace_back(text);
    ++line;
    // A last line without an end still counts. A file that ends in a line end stops at the while
    // test instead, so no empty extra line is made: "a\r\nb" gives 2 lines and "a\r\n" gives 1.
    if (end == std::string_view::npos) break;
    pos = end + 1;
    // Only the pair CR LF is taken as one end. "a\r\r\nb" gives "a", "" and "b".
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return units;
}

UnitFile UnitFileRead(const stdfs::path& file) {
  std::error_code ec;
  // ec is not looked at: any failure gives nullopt, and the result is a default UnitFile of 60
  // blank units.
  const std::optional<std::string> bytes = fs::ReadFileBytes(fs::ResolveNoCase(file), ec);
  return bytes ? UnitFileParse(*bytes) : UnitFile{};
}

std::string UnitFileBytes(const UnitFile& units) {
  std::string out;
  // 60 lines of 5 bytes plus CR LF make 420 bytes; kept lines and longer units may grow the string
  // past that.
  out.reserve(size_t(kUnitCount) * (kUnitBytes + 2));
  for (size_t i = 0; i < units.texts.size(); ++i) {
    const std::string& unit = units.texts[i];
    // Only a unit that is unchanged since the read and longer than 5 bytes goes out as read. Every
    // other unit goes through UnitField, so an empty line that was read comes back as 5 blanks.
    if (unit == units.read[i] && unit.size() > size_t(kUnitBytes))
      out += unit + "\r\n";
    else
      out += UnitField(unit) + "\r\n";
  }
  // Kept lines end in CR LF whatever ending they had when read.
  for (const std::string& line : units.kept) out += line + "\r\n";
  return out;
}

bool UnitFileWrite(const stdfs::path& file, const UnitFile& units) {
  std::error_code ec;
  return fs::WriteFileAtomic(fs::ResolveNoCase(file), UnitFileBytes(units), ec);
}

// ---- Layout and fit ----

UnitLayout UnitLayoutPick(int widthTw, int cellWidthTw, UnitLayout current) {
  // A cell width of 0 would divide by zero; it is 0 until UnitGridSetup has set cellWidth_.
  if (cellWidthTw == 0) return current;
  // n is the number of cells that fit across. For example, 4500 twips at 900 a cell gives n = 5,
  // and the table then gives 5 x 12.
  const int n = RoundHalfEven(double(widthTw) / double(cellWidthTw));
  static constexpr struct {
    int from;
    int cols;
  } kTable[] = {{60, 60}, {30, 30}, {20, 20}, {15, 15}, {12, 12}, {10, 10}, {6, 6}, {5, 5}, {4, 4}, {3, 3}};
  for (const auto& entry : kTable)
    if (n >= entry.from) return {entry.cols, kUnitCount / entry.cols};
  // An n below 3, including 0 or a negative width, gives 2 x 30.
  return {2, 30};
}

int UnitCellsWidth(int widthTw, int scrollBarTwips, bool scrollBarShown) {
  // The allowance is the scroll bar width plus 10, the same amount UnitWindowFit adds for a scroll
  // bar. With 255, a window made 265 twips wider for its bar keeps the same cells width.
  return scrollBarShown ? widthTw - (scrollBarTwips + 10) : widthTw;
}

UnitFit UnitWindowFit(const UnitFitInput& in) {
  UnitFit fit;
  // current is a default UnitLayout (6 x 10), which is used while cellWidth is 0.
  fit.layout = UnitLayoutPick(UnitCellsWidth(in.width, in.scrollBarTwips, in.scrollBarShown), in.cellWidth, {});
  const int w = fit.layout.cols * in.cellWidth;
  // With 10 rows of 255 twips and a 690 frame, h is 3240.
  const int h = fit.layout.rows * in.cellHeight + in.frameTwips;
  if (in.height >= h) {
    // The window fits its rows: with 6 cells of 900, the width is 5400 + 180 and the height is h +
    // 30, with no scroll bar.
    fit.width = w + RoundHalfEven(in.cellWidth / 5.0);
    fit.height = h + 30;
    fit.verticalScrollBar = false;
  } else {
    // The window is too low: it keeps its height and widens by the bar plus 10, matching what
    // UnitCellsWidth takes off.
    fit.width = w + in.scrollBarTwips + 10;
    fit.height = in.height;
    fit.verticalScrollBar = true;
  }
  return fit;
}

// ---- The window ----

UnitList::UnitList(ProgramState& st, GridModel& grid, UnitWindowPort port)
    : st_(st), grid_(grid), port_(std::move(port)) {
  // Each handler captures this. UnitList cannot be copied, so the handlers always call the object
  // they were set on.
  grid_.events.DblClk = [this](int col, int row) { UNIT2SHEET_DblClk(col, row); };
  grid_.events.EditEnd = [this] { UNIT2SHEET_EditEnd(); };
  // A character refused while typing is reported with the standard warning; the cell never
  // receives it.
  grid_.events.EditCharRefused = [this](const std::string& ch) { WarnUnstorableChar(st_, ch); };
  grid_.events.KeyDown2 = [this](int& key, bool, bool) { UNIT2SHEET_KeyDown2(key); };
  grid_.events.PreEdit = [this](int& key) { UNIT2SHEET_PreEdit(key); };
  grid_.events.LButtonDown = [this](int col, int row, bool&) { UNIT2SHEET_LButtonDown(col, row); };
  // Moving onto a cell sets its input mode, just as a left click does.
  grid_.events.Locate = [this](int col, int row) { UnitCellInputModeSet(col, row); };
  grid_.events.RButtonDown = [this](int col, int row, bool& ignore) { UNIT2SHEET_RButtonDown(col, row, ignore); };
  grid_.events.SelectEnd = [this](int col, int row) { UNIT2SHEET_SelectEnd(col, row); };
  grid_.events.Divide = [this](int x, int y) { UNIT2SHEET_Divide(x, y); };
}

void UnitList::UNIT2SHEET_LButtonDown(int col, int row) { UnitCellInputModeSet(col, row); }

void UnitList::UNIT2SHEET_RButtonDown(int, int, bool& ignore) { ignore = true; }

void UnitList::UNIT2SHEET_SelectEnd(int, int) { ClearSelect32(grid_); }

void UnitList::UNIT2SHEET_Divide(int x, int y) {
  // Any split other than at 0, 0 is set back to no split.
  if (x + y > 0) SetDivide32(grid_, 0, 0);
}

// UNIT.DAT and KVSSYS.INI both live in AppPath.
stdfs::path UnitList::UnitFilePath() const { return stdfs::path(st_.AppPath) / kUnitFileName; }
stdfs::path UnitList::SysIniPath() const { return stdfs::path(st_.AppPath) / "KVSSYS.INI"; }

void UnitList::Form_Load() {
  // The grid is set up before the window is placed, because UnitWindowPlace uses the cellWidth_
  // and cellHeight_ set here for its default size.
  UnitGridSetup(6, 10);
  UnitWindowPlace();
  UnitListLoad();
  UnitGridFill(6, 10);
  // layout_ must match the 6 x 10 just filled, since UnitGridCollect and the edit index read cells
  // by it.
  layout_ = {6, 10};
  changeMode_ = false;
  modified_ = false;
  if (port_.ChangeItemSet) port_.ChangeItemSet("変更(&A) OFF", false);
  if (port_.SaveItemEnable) port_.SaveItemEnable(false);
  grid_.SetHorizontalScrollBar(false);
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(true);
  UnitEditMenuEnable(false);
  // The current cell's mode is set only after the cells hold their text, because it depends on
  // that text.
  UnitCellInputModeSet(grid_.CurrentCol(), grid_.CurrentRow());
  // Form_Resize ignores every call until this is set.
  loaded_ = true;
}

void UnitList::UnitWindowPlace() {
  // A centred, topmost window first; then the rectangle the settings keep.
  foWindow fo(st_.ui);
  // The window is centred and made topmost first; a usable stored rectangle then replaces the
  // position.
  fo.Attach(kUnitWindow);
  fo.Center();
  fo.TopMost(true);
  fo.Detach();
  const stdfs::path ini = SysIniPath();
  WindowRect r{IniGetInt(kUnitPlaceSection, "Left", ini), IniGetInt(kUnitPlaceSection, "Top", ini),
               IniGetInt(kUnitPlaceSection, "Width", ini), IniGetInt(kUnitPlaceSection, "Height", ini)};
  // A missing key reads -1; without a whole rectangle on the screen the
  // window is centred at the size that fits the first layout. A kept size
  // is never larger than the screen.
  bool usable = r.left != -1 && r.top != -1 && r.width > 0 && r.height > 0;
  // Without ScreenTwips, any usable rectangle is taken as it is.
  if (usable && port_.ScreenTwips) {
    const TextSize screen = port_.ScreenTwips();
    // A screen size of 0 leaves the stored size unclamped.
    if (screen.width > 0) r.width = std::min(r.width, screen.width);
    if (screen.height > 0) r.height = std::min(r.height, screen.height);
    // The sums are made in 64 bits so that large stored values cannot overflow. Left -500 with
    // width 400 ends at -100, so the window counts as off the screen.
    usable = r.left < screen.width && r.top < screen.height && std::int64_t{r.left} + r.width > 0 &&
             std::int64_t{r.top} + r.height > 0;
  }
  if (usable) {
    if (port_.SetBounds) port_.SetBounds(r);
    return;
  }
  // The fallback uses the frame allowance from the header when the port gives none.
  const int frame = port_.FrameTwips ? port_.FrameTwips() : kUnitFrameTwips;
  // A width of 6 cells and an unlimited height always give 6 x 10 with no scroll bar, so the
  // window is centred at the full height of 10 rows.
  const UnitFit fit = kv::UnitWindowFit(
      {6 * cellWidth_, std::numeric_limits<int>::max(), cellWidth_, cellHeight_, port_.scrollBarTwips, false, frame});
  if (port_.CenterAt) port_.CenterAt(fit.width, fit.height);
}

void UnitList::UnitListLoad() {
  units_ = UnitFileRead(UnitFilePath());
}

void UnitList::UnitGridSetup(int cols, int rows) {
  // Drawing is off while columns and rows are resized, and turned back on at the end.
  grid_.SetVisible(false);
  grid_.SetRedraw(false);
  grid_.SetFontName(st_.FontName);
  grid_.SetMouseMode(2);
  grid_.SetColCount(cols);
  grid_.SetRowCount(rows);
  const int size = grid_.FontSize();
  // The column width is 2.5 times what PointToWidth32 gives for the font size, rounded halves to
  // even.
  const int width = RoundHalfEven(PointToWidth32(grid_, size) * 5 / 2.0);
  const int height = PointToHeight32(grid_, size);
  for (int c = 1; c <= cols; ++c) {
    SetColWidth32(grid_, c, width);
    // Typing in any column is limited to the 5 bytes a unit holds.
    grid_.SetColumnEditBytes(c, kUnitBytes);
  }
  for (int r = 1; r <= rows; ++r) SetRowHeight32(grid_, r, height);
  // Width and height 0 hide header column 0 and header row 0.
  SetColWidth32(grid_, 0, 0);
  SetRowHeight32(grid_, 0, 0);
  // Grid units are 96-dpi pixels here: 15 twips each.
  cellWidth_ = width * kTwipsPerGridUnit;
  cellHeight_ = height * kTwipsPerGridUnit;
  grid_.SetVisible(true);
  grid_.SetRedraw(true);
}

void UnitList::UnitGridFill(int cols, int rows) {
  int i = 0;
  // Units fill the cells row by row. With 6 columns, unit 13 (counting from 0) lands in row 3,
  // column 2; any cell past the 60th stays unfilled.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c, ++i)
      if (i < kUnitCount) SetTextData32(grid_, c, r, ToUnicodeStr(units_.texts[size_t(i)]));
}

void UnitList::UnitGridCollect() {
  int k = 0;
  for (int r = 1; r <= layout_.rows; ++r)
    for (int c = 1; c <= layout_.cols; ++c, ++k) {
      // The walk follows the same order as UnitGridFill, so k is the index of the unit the cell
      // shows.
      if (k >= kUnitCount) continue;
      // A cell still showing its unit keeps the unit's bytes (a line longer
      // than 5 bytes, bytes without a Shift-JIS reading).
      std::string& unit = units_.texts[size_t(k)];
      const std::string text = CutAtNul(GetTextData32(grid_, c, r));
      // A cell that differs from its unit's Unicode form replaces the unit with its Shift-JIS
      // bytes cut and padded to 5.
      if (text != ToUnicodeStr(unit)) unit = UnitField(ToAnsiBytes(text));
    }
}

void UnitList::UnitLayoutPick(int& cols, int& rows) const {
  // Without Bounds, the layout is left as it was passed in.
  if (!port_.Bounds) return;
  // The scroll bar's current state decides whether its allowance is taken off, as in
  // UnitWindowFit.
  const int width = UnitCellsWidth(port_.Bounds().width, port_.scrollBarTwips, grid_.VerticalScrollBar());
  const UnitLayout picked = kv::UnitLayoutPick(width, cellWidth_, {cols, rows});
  cols = picked.cols;
  rows = picked.rows;
}

void UnitList::UnitWindowFit() {
  // No fit is made before the grid is set up, or when the port cannot give the bounds.
  if (cellWidth_ == 0 || !port_.Bounds) return;
  WindowRect r = port_.Bounds();
  const int frame = port_.FrameTwips ? port_.FrameTwips() : kUnitFrameTwips;
  const UnitFit fit = kv::UnitWindowFit(
      {r.width, r.height, cellWidth_, cellHeight_, port_.scrollBarTwips, grid_.VerticalScrollBar(), frame});
  grid_.SetVerticalScrollBar(fit.verticalScrollBar);
  // SetBounds is called only when the fitted size differs from the current one.
  if (fit.width != r.width || fit.height != r.height) {
    r.width = fit.width;
    r.height = fit.height;
    if (port_.SetBounds) port_.SetBounds(r);
  }
  grid_.Refresh();
  // The horizontal scroll bar is switched off again after every fit.
  grid_.SetHorizontalScrollBar(false);
}

void UnitList::Form_Resize() {
  // One nested call is allowed, at depth 1; a call made while two are already running returns at
  // once. Every return path below takes its level back off.
  if (!loaded_ || resizeDepth_ >= 2) return;
  ++resizeDepth_;
  const WindowState state = port_.State ? port_.State() : WindowState::Normal;
  if (st_.CoverToolPid != 0) {
    // The cover tool runs: the window stays minimised.
    if (state != WindowState::Minimized && port_.SetState) port_.SetState(WindowState::Minimized);
    --resizeDepth_;
    return;
  }
  // Edits are gathered before the grid may be rebuilt, because UnitGridSetup and UnitGridFill
  // overwrite every cell from units_.
  if (modified_) UnitGridCollect();
  if (state == WindowState::Minimized) {
    // The editor sheet takes the focus unless the editor window is minimised too.
    if (st_.ui.GetWindowState(kEditWindow) != WindowState::Minimized && port_.EditorSheetFocus)
      port_.EditorSheetFocus();
    --resizeDepth_;
    return;
  }
  if (state == WindowState::Normal) FloatWindowsTopMostSet(st_, true);
  if (port_.Bounds && cellWidth_ > 0) {
    WindowRect r = port_.Bounds();
    // The window is kept at least two cells wide, the width of the narrowest layout (2 x 30).
    if (r.width < 2 * cellWidth_) {
      r.width = 2 * cellWidth_;
      if (port_.SetBounds) port_.SetBounds(r);
    }
  }
  // The fit comes first, so that the layout is picked from the new bounds and scroll bar.
  UnitWindowFit();
  int cols = layout_.cols, rows = layout_.rows;
  UnitLayoutPick(cols, rows);
  // The grid is rebuilt only when the column count changes; rows follow, since rows = 60 / cols.
  if (cols != layout_.cols) {
    UnitGridSetup(cols, rows);
    UnitGridFill(cols, rows);
  }
  layout_ = {cols, rows};
  grid_.Refresh();
  --resizeDepth_;
}

void UnitList::UnitCellInputModeSet(int col, int row) {
  // A blank cell is open for typing even outside change mode, so a free slot can be filled; a
  // filled cell opens only in change mode.
  const std::string text = CutToBytes(ToAnsiBytes(CutAtNul(GetTextData32(grid_, col, row))), kUnitBytes);
  SetEditable(IsBlankText(text) || changeMode_);
}

void UnitList::SetEditable(bool on) {
  editable_ = on;
  grid_.SetEditMode(on ? kEditableMode : kProtectedMode);
}

void UnitList::UnitEditMenuEnable(bool enabled) {
  if (port_.EditItemsEnable) port_.EditItemsEnable(enabled);
}

// ---- Grid events ----

void UnitList::UNIT2SHEET_DblClk(int, int) {
  const std::string text = grid_.CurrentText();
  // modified_ is set as soon as the editor opens, which also lets typed keys through PreEdit and
  // KeyDown2 from then on.
  if (IsBlankText(text) || changeMode_) {
    modified_ = true;
    grid_.BeginEdit(st_.EditCellPosition);
    return;
  }
  // RowKind of the sheet's current row: rows of the kinds listed in kNoUnitKinds never receive a
  // unit.
  if (kNoUnitKinds.find(RowKind(st_, st_.CurrentRow)) != std::string_view::npos) return;
  GridModel* sheet = port_.EditorSheet ? port_.EditorSheet() : nullptr;
  // A numeric column, or no editor sheet, commits nothing; the focus still moves to the sheet.
  if (!IsNumericColumn(st_, st_.CurrentLevel, st_.CurrentCol) && sheet != nullptr) {
    CellCommit(st_, *sheet, ToAnsiBytes(text));
    st_.SheetModified = true;
  }
  if (st_.ui.GetWindowState(kEditWindow) != WindowState::Minimized && port_.EditorSheetFocus)
    port_.EditorSheetFocus();
}

void UnitList::UNIT2SHEET_EditEnd() {
  // An edit ended on a protected cell: the grid is refilled from units_, which drops whatever the
  // cell shows.
  if (!editable_ && !changeMode_) {
    int cols = layout_.cols, rows = layout_.rows;
    UnitLayoutPick(cols, rows);
    UnitGridFill(cols, rows);
    return;
  }
  const std::string text = grid_.EditText();
  // An edit closed on the unit's own text changes nothing.
  const int k = (grid_.EditRow() - 1) * layout_.cols + grid_.EditCol() - 1;
  if (k >= 0 && k < kUnitCount && text == ToUnicodeStr(units_.texts[size_t(k)])) {
    modified_ = true;
    return;
  }
  // A character the file cannot hold is refused: the cell keeps its text.
  if (!TypedTextStorable(st_, text)) {
    // The refused text is replaced by the text the cell had before the edit.
    SetTextData32(grid_, grid_.EditCol(), grid_.EditRow(), grid_.TextBeforeEdit());
    return;
  }
  std::string trimmed = text;
  // Trailing blanks do not count toward the 5 bytes. For all-blank text, npos + 1 is 0, so the
  // string empties; "kg   " measures 2.
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  // A text still longer than 5 bytes is cut, without splitting a character, from the untrimmed
  // text.
  if (LenBSjis(Utf8{trimmed}) > kUnitBytes)
    SetTextData32(grid_, grid_.EditCol(), grid_.EditRow(), CutToBytes(Utf8{text}, kUnitBytes));
  modified_ = true;
}

void UnitList::UNIT2SHEET_PreEdit(int& key) {
  // Typing opens a cell only once the list has been changed; F2 and the
  // double click open it before.
  if (!modified_) key = 0;
}

void UnitList::UNIT2SHEET_KeyDown2(int& key) {
  // Arrow keys always pass, so the cursor moves in every mode.
  if (key >= gridkey::kLeft && key <= gridkey::kDown) return;
  if (key == gridkey::kF2) {
    key = 0;
    if (editable_ || changeMode_) grid_.BeginEdit(st_.EditCellPosition);
    return;
  }
  if (key == gridkey::kDelete) {
    key = 0;
    if (!(editable_ || changeMode_)) return;
    // The selection is stored in st_. Only a single-cell selection is blanked; a wider range is
    // just cleared.
    const GridRect sel = GetSelRect(grid_);
    st_.SelLeft = sel.left;
    st_.SelTop = sel.top;
    st_.SelRight = sel.right;
    st_.SelBottom = sel.bottom;
    if (sel.left == sel.right && sel.top == sel.bottom) SetTextData32(grid_, sel.left, sel.top, Blanks());
    ClearSelect32(grid_);
    modified_ = true;
    return;
  }
  // Any other key is swallowed until the list has been changed.
  if (!modified_) key = 0;
}

// ---- Menus ----

void UnitList::ClearCell() { grid_.SetCurrentText(Blanks()); }

void UnitList::mnuEItem_Click(int index) {
  // modified_ is set before the index is looked at, for any index.
  modified_ = true;
  switch (index) {
    case 0:
      st_.ui.SetClipboardText(grid_.CurrentText());
      ClearCell();
      break;
    case 1:
      st_.ui.SetClipboardText(grid_.CurrentText());
      break;
    case 2:
      grid_.SetCurrentText(st_.ui.ClipboardText());
      break;
    case 3:
      ClearCell();
      break;
    default:
      return;
  }
  // After any of the four items, the cell is open for typing.
  SetEditable(true);
}

void UnitList::ChangeModeOff(bool keepProtected) {
  changeMode_ = false;
  if (port_.ChangeItemSet) port_.ChangeItemSet("変更(&A) OFF", false);
  if (port_.SaveItemEnable) port_.SaveItemEnable(false);
  SetEditable(false);
  UnitEditMenuEnable(false);
  // keepProtected leaves every cell protected, even a blank one; otherwise the current cell's mode
  // is worked out again.
  if (!keepProtected) UnitCellInputModeSet(grid_.CurrentCol(), grid_.CurrentRow());
}

void UnitList::mnuFItem_Click(int index) {
  if (index == 0) {
    if (changeMode_) {
      ChangeModeOff(false);
      return;
    }
    changeMode_ = true;
    if (port_.ChangeItemSet) port_.ChangeItemSet("変更(&A) ON", true);
    if (port_.SaveItemEnable) port_.SaveItemEnable(true);
    SetEditable(true);
    UnitEditMenuEnable(true);
  } else if (index == 1) {
    // A failed save keeps the list unsaved and the change mode on.
    if (!UnitListSaveIfModified()) return;
    // Reached only after a successful save, or when there was nothing to save.
    ChangeModeOff(true);
  } else if (index == 3 && port_.Unload) {
    port_.Unload();
  }
}

void UnitList::mnuHelp_Click() { HelpOpen(st_, kUnitWindow); }

bool UnitList::UnitListSaveIfModified() {
  // With nothing changed, there is nothing to write, and that counts as success.
  if (!modified_) return true;
  if (!UnitListSave()) return false;
  modified_ = false;
  // Change mode is cleared here; its menu caption is left to ChangeModeOff in the caller.
  changeMode_ = false;
  return true;
}

bool UnitList::UnitListSave() {
  // Typed cells must reach units_ before the bytes are built.
  UnitGridCollect();
  // The resolved path also goes into the message, so the user sees the actual file name.
  const stdfs::path file = fs::ResolveNoCase(UnitFilePath());
  if (UnitFileWrite(file, units_)) return true;
  WarnMsgBox(st_, "単位ファイル [ " + file.string() + " ] に書き込めません。");
  return false;
}

void UnitList::UnitWindowSavePlace() {
  // A minimised window's rectangle is not stored; UnitWindowPlace reads these four keys back.
  if (!port_.Bounds || (port_.State && port_.State() == WindowState::Minimized)) return;
  const WindowRect r = port_.Bounds();
  const stdfs::path ini = SysIniPath();
  IniPutString(kUnitPlaceSection, "Left", std::to_string(r.left), ini);
  IniPutString(kUnitPlaceSection, "Top", std::to_string(r.top), ini);
  IniPutString(kUnitPlaceSection, "Width", std::to_string(r.width), ini);
  IniPutString(kUnitPlaceSection, "Height", std::to_string(r.height), ini);
}

bool UnitList::Form_QueryUnload() {
  if (modified_) {
    // The floating windows drop their topmost state while the question shows, so they cannot cover
    // it.
    FloatWindowsTopMostSet(st_, false);
    const int answer = st_.ui.MsgBox(kUnitCloseQuestion, vbYesNoCancel, "終了");
    FloatWindowsTopMostSet(st_, true);
    // No closes without saving, and the unsaved changes are lost.
    if (answer == vbCancel) return false;
    // The list stays on screen when it could not be written, to be saved again.
    if (answer == vbYes && !UnitListSaveIfModified()) return false;
  }
  UnitWindowSavePlace();
  st_.UnitWindowOpen = false;
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(false);
  return true;
}

void UnitWindowShow(ProgramState& st) {
  // The flag is set before the window is shown; Form_QueryUnload clears it.
  st.UnitWindowOpen = true;
  st.ui.ShowModeless(kUnitWindow);
}

}  // namespace kv
