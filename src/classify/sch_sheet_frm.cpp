/*
 * Drives the search window: it builds the menu tree, computes control layout from window measures,
 * wires the result grid's events to handlers, runs text searches that fill the grid, and moves the
 * cursor past masked columns. All state lives in the shared ProgramState and in members such as
 * Hits, SearchBusy and closeRequested_. Form_Load sets the widest and narrowest levels and the
 * zoom before any search runs. RunSearch refuses to start while SearchBusy is set. A close asked
 * for during a search sets closeRequested_; the read hook then stops reading and SearchEnd
 * performs the close once the search is unwound.
 */
#include "classify/sch_sheet_frm.h"

#include <algorithm>
#include <filesystem>

#include "app/help_file.h"
#include "classify/search_result_grid.h"
#include "core/ini_file.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/level_files.h"

namespace kv {

namespace {

// Zoom is kept in the system INI under this section and key; kZooms is in menu order, so zoom
// entry index 2 means 80.
constexpr const char* kZoomSection = "ズーム倍率";
constexpr const char* kZoomKey = "KensakuZoom";
constexpr int kZooms[5] = {100, 90, 80, 70, 60};

// Single menu entries pass index -1; only the zoom entries carry an index, 0 to 4.
MenuItem Item(const char* name, int index, const char* caption) {
  MenuItem m;
  m.name = name;
  m.index = index;
  m.caption = caption;
  m.ready = true;
  return m;
}

// Only the five listed values pass; a stored 75 fails, so SetUpResultSheet uses 100 for it.
bool ValidZoom(int zoom) { return std::find(std::begin(kZooms), std::end(kZooms), zoom) != std::end(kZooms); }

// Runs `end` when the scope ends, on every way out of a command.
class ScopeEnd {
 public:
  explicit ScopeEnd(std::function<void()> end) : end_(std::move(end)) {}
  ~ScopeEnd() { end_(); }
  // With copying deleted, each ScopeEnd runs its callback exactly once, when it is destroyed.
  ScopeEnd(const ScopeEnd&) = delete;
  ScopeEnd& operator=(const ScopeEnd&) = delete;

 private:
  std::function<void()> end_;
};

}  // namespace

// Resets all five compound-condition entries; called after each search and again by SearchEnd, so
// conditions last only one search.
void KensakuCondClear(ProgramState& st) {
  for (int i = 0; i < 5; ++i) st.KensakuCond[static_cast<size_t>(i)] = KensakuCondEntry{};
}

// The five zoom entries share the name RefZoomSub and differ only by index, which ZoomChecks and
// RefZoomSub_Click map onto kZooms; names must match the strings MenuChosen compares.
EditorMenus SchSheetMenuTree() {
  EditorMenus m;
  MenuItem file = Item("REfM1", -1, "ﾌｧｲﾙ(&F)");
  file.opensMenu = true;
  file.items = {Item("RefM1Sub", -1, "終了(&X)")};
  MenuItem view = Item("RefM3", -1, "画面(&V)");
  view.opensMenu = true;
  MenuItem zoom = Item("RefM3Sub", -1, "ズーム");
  zoom.opensMenu = true;
  const char* zooms[5] = {"100%", "90%", "80%", "70%", "60%"};
  for (int i = 0; i < 5; ++i) zoom.items.push_back(Item("RefZoomSub", i, zooms[i]));
  view.items = {zoom};
  m.bar = {file, view, Item("mnuJ", -1, "複合検索(&J)"), Item("Help", -1, "ﾍﾙﾌﾟ(&H)")};
  return m;
}

// growWidth/growHeight are set only when the window is below the minimum in either dimension, and
// Form_Resize resizes only when growWidth is positive.
SchSheetLayout SchSheetLayoutOf(const SchSheetMeasures& m) {
  SchSheetLayout out;
  int scaleWidth = m.scaleWidth;
  int scaleHeight = m.scaleHeight;
  // Both dimensions are raised to at least the minimum, and the inner area grows by the same
  // amount: a window 500 too narrow widens scaleWidth by 500.
  if (m.windowWidth < kSearchMinTwips || m.windowHeight < kSearchMinTwips) {
    const int w = std::max(m.windowWidth, kSearchMinTwips);
    const int h = std::max(m.windowHeight, kSearchMinTwips);
    // The inner area grows by what the window grows.
    scaleWidth += w - m.windowWidth;
    scaleHeight += h - m.windowHeight;
    out.growWidth = w;
    out.growHeight = h;
  }
  // The grid sits below the search text and link label, so it loses their height: scaleHeight 5000
  // with 600 of lines leaves 4400. Every size is clamped at 0.
  const int lines = m.searchTextHeight + m.linkLabelHeight;
  out.gridTop = m.scaleTop + lines;
  out.gridLeft = m.scaleLeft;
  out.gridWidth = std::max(scaleWidth, 0);
  out.gridHeight = std::max(scaleHeight - lines, 0);
  out.linkLabelWidth = std::max(scaleWidth - (m.scaleLeft + m.jumpWidth), 0);
  // Label1 is right-aligned 5 units in from the edge; the search text fills what the left margin,
  // button and label leave.
  out.label1Left = std::max(scaleWidth - m.label1Width - 5, 0);
  out.searchTextWidth = std::max(scaleWidth - (m.scaleLeft + m.searchButtonWidth + m.label1Width), 0);
  return out;
}

// The event lambdas capture this, so grid events call into this object for as long as they stay
// installed.
SchSheet_Frm::SchSheet_Frm(ProgramState& st, GridModel& schSheet, SchSheetPort port)
    : st_(st), grid_(schSheet), port_(std::move(port)), menus_(SchSheetMenuTree()) {
  GridEvents& e = grid_.events;
  e.PreEdit = [this](int& key) { SchSheet_PreEdit(key); };
  e.RButtonDown = [this](int col, int row, bool& ignore) { SchSheet_RButtonDown(col, row, ignore); };
  e.Divide = [this](int x, int y) { SchSheet_Divide(x, y); };
  e.KeyDown2 = [this](int& key, bool shift, bool ctrl) { SchSheet_KeyDown2(key, shift, ctrl); };
  e.Locate = [this](int col, int row) { SchSheet_Locate(col, row); };
  e.DblClk = [this](int col, int row) { SchSheet_DblClk(col, row); };
}

// Reference mode is decided only by the title matching kRefSearchCaption. It chooses which open
// flag is cleared on close and which work file a search reads.
bool SchSheet_Frm::ForReference() const { return st_.SearchTitle == kRefSearchCaption; }

std::string SchSheet_Frm::SysIniPath() const { return (std::filesystem::path(st_.AppPath) / "KVSSYS.INI").string(); }

// Float windows drop their top-most state around the box so it is not hidden behind them, then get
// it back.
int SchSheet_Frm::Msg(std::string_view text, int style) {
  FloatWindowsTopMostSet(st_, false);
  const int answer = st_.ui.MsgBox(text, style, kSearchTitle);
  FloatWindowsTopMostSet(st_, true);
  return answer;
}

void SchSheet_Frm::Changed() {
  if (port_.ControlsChanged) port_.ControlsChanged();
}

void SchSheet_Frm::ZoomChecks() {
  // Only the entry equal to ResultZoom is checked; a zoom not in the list leaves every entry
  // unchecked.
  for (int i = 0; i < 5; ++i) menus_.At("RefZoomSub", i).checked = ResultZoom == kZooms[i];
  if (port_.MenusChanged) port_.MenusChanged();
}

// ---------------------------------------------------------------------------
// Load, resize, close
// ---------------------------------------------------------------------------

void SchSheet_Frm::Form_Load() {
  // Saved bounds are restored only when both sizes are positive, as Form_QueryUnload stores them.
  if (port_.SetBounds && st_.SearchWinWidth > 0 && st_.SearchWinHeight > 0)
    port_.SetBounds(WindowRect{st_.SearchWinLeft, st_.SearchWinTop, st_.SearchWinWidth, st_.SearchWinHeight});
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(true);
  // Strict comparisons keep the lowest level on ties. For ColCount of levels 1..3 = 5, 8, 8,
  // WideLevel is 2 and NarrowLevel is 1.
  const int levels = std::clamp(st_.LevelCount, 1, kMaxLevels);
  WideLevel = NarrowLevel = 1;
  for (int l = 1; l <= levels; ++l) {
    if (st_.ColCount[l] > st_.ColCount[WideLevel]) WideLevel = l;
    if (st_.ColCount[l] < st_.ColCount[NarrowLevel]) NarrowLevel = l;
  }
  st_.SearchSheetLoaded = true;
  Hits.NewSearch();
  Hits.BlankPaths();
  // The INI value is not validated here: an unlisted value stays in ResultZoom, and
  // SetUpResultSheet substitutes 100 for it.
  ResultZoom = IniGetInt(kZoomSection, kZoomKey, SysIniPath());
  ZoomChecks();
  ResultGridRows = kResultGridRows;
  ResultMaskNo = st_.XMASK[WideLevel];
  SetUpResultSheet(WideLevel);
  ResultCol = st_.CurrentCol;
  ResultRow = 1;
  // The cursor column is at least 1, even when CurrentCol is 0.
  SetSheetLocate32(grid_, std::max(st_.CurrentCol, 1), 1);
  Changed();
}

void SchSheet_Frm::Form_Resize() {
  const WindowState state = st_.ui.GetWindowState(kSearchWindow);
  // While CoverToolPid is nonzero, the window is forced minimized and no layout is done.
  if (st_.CoverToolPid != 0) {
    if (state != WindowState::Minimized) st_.ui.SetWindowState(kSearchWindow, WindowState::Minimized);
    return;
  }
  if (state == WindowState::Minimized || !port_.Measures) return;
  const SchSheetLayout layout = SchSheetLayoutOf(port_.Measures());
  if (layout.growWidth > 0 && port_.ResizeWindow) port_.ResizeWindow(layout.growWidth, layout.growHeight);
  if (state == WindowState::Normal) FloatWindowsTopMostSet(st_, true);
  if (port_.Place) port_.Place(layout);
}

bool SchSheet_Frm::Form_QueryUnload() {
  // Returning false cancels this close; Hit and SearchEnd act on closeRequested_.
  if (SearchBusy) {
    // The reader is still filling the grid: the window closes once it ends.
    closeRequested_ = true;
    return false;
  }
  // Bounds are stored only when not minimized, so minimized coordinates never replace the saved
  // ones.
  if (st_.ui.GetWindowState(kSearchWindow) != WindowState::Minimized && port_.Bounds) {
    const WindowRect r = port_.Bounds();
    st_.SearchWinTop = r.top;
    st_.SearchWinLeft = r.left;
    st_.SearchWinWidth = r.width;
    st_.SearchWinHeight = r.height;
  }
  if (ForReference())
    st_.RefSearchOpen = false;
  else
    st_.SearchWindowOpen = false;
  // The zoom is written back as it stands, even if it came from the INI unlisted.
  IniPutString(kZoomSection, kZoomKey, std::to_string(ResultZoom), SysIniPath());
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(false);
  st_.ui.UnloadWindow(kKensakuWindow);
  return true;
}

void SchSheet_Frm::Form_Unload() {
  st_.SearchSheetLoaded = false;
  st_.SearchTitle.clear();
}

// ---------------------------------------------------------------------------
// Controls and menus
// ---------------------------------------------------------------------------

void SchSheet_Frm::SearchText_KeyDown(int key) {
  // Key code 13 starts a search unless one is already running.
  if (key == 13 && !SearchBusy) CommandSearch_Click();
}

void SchSheet_Frm::RefM1Sub_Click() {
  if (port_.Close) port_.Close();
  // While busy, the open flag stays set and Form_QueryUnload defers the close instead.
  if (!SearchBusy) st_.SearchWindowOpen = false;
}

void SchSheet_Frm::RefZoomSub_Click(int index) {
  // Indexes outside 0..4 are ignored.
  if (index < 0 || index > 4) return;
  ResultZoom = kZooms[index];
  ZoomChecks();
  SetZoom32(grid_, ResultZoom);
}

void SchSheet_Frm::mnuJ_Click() { st_.ui.ShowModal(kKensakuWindow); }

void SchSheet_Frm::help_Click() { HelpOpen(st_, kSearchWindow); }

void SchSheet_Frm::MenuChosen(const std::string& name, int index) {
  // Names not listed here are ignored.
  if (name == "RefM1Sub")
    RefM1Sub_Click();
  else if (name == "RefM3Sub")
    RefM3Sub_Click();
  else if (name == "RefZoomSub")
    RefZoomSub_Click(index);
  else if (name == "mnuJ")
    mnuJ_Click();
  else if (name == "Help")
    help_Click();
}

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

void SchSheet_Frm::ZMakeKensakuINI(const std::string& text, int level) { kv::ZMakeKensakuINI(st_, text, level); }

void SchSheet_Frm::ZGetKensakuResult() {
  kv::ZGetKensakuResult(st_, Hits, ReadHooks());
}

// Each hit is added as a one-record row, then events are pumped so a close can arrive. Returning
// false from Hit ends the reading.
KensakuReadHooks SchSheet_Frm::ReadHooks() {
  KensakuReadHooks hooks;
  hooks.ShowCount = [this](const std::string& caption) {
    Label1 = caption;
    Changed();
  };
  hooks.Hit = [this](int count, const std::string& record) {
    AddResultRow(count, count, record);
    st_.ui.ProcessEvents();
    // A close asked for meanwhile stops the reading here.
    return !closeRequested_;
  };
  return hooks;
}

// A copy of the current compound conditions travels with the request, together with the cursor's
// search column.
void SchSheet_Frm::CommandSearch_Click() {
  // The box's text in the cursor's column, or the compound conditions just
  // set by frmKensaku.
  SearchRequest request;
  request.text = SearchText;
  request.column = CursorSearchColumn(st_);
  request.cond.KensakuCond = st_.KensakuCond;
  RunSearch(request);
}

void SchSheet_Frm::RunSearch(const SearchRequest& request) {
  if (SearchBusy) return;
  // The conditions are stored before the refusal check, which runs only when the first condition
  // names no column, that is, for a plain box search.
  st_.KensakuCond = request.cond.KensakuCond;
  // A text typed into the box that would find every field is refused, as
  // the compound search refuses it; the hits listed stay.
  if (st_.KensakuCond[0].ColumnNo.empty()) {
    if (const std::string refusal = SearchBoxRefusal(request.text); !refusal.empty()) {
      Msg(refusal, vbOKOnly);
      return;
    }
  }
  Hits.NewSearch();
  outcome_ = KensakuOutcome{};
  SearchBusy = true;
  if (st_.editor) st_.editor->ToolBarStateSet(st_, true);
  CommandSearchEnabled = false;
  DMLinkLabel.clear();
  Changed();
  SetUpResultSheet(WideLevel);
  st_.ui.ProcessEvents();
  // -1 matches no row, so the next Locate always refreshes the link label.
  ResultLastRow = -1;
  st_.ui.SetBusyPointer(true);
  // Compound conditions live only for the search they start, whichever way
  // it ends; the locks are released on every way out.
  ScopeEnd end([this] { SearchEnd(); });

  const std::string& text = request.text;
  // An empty text runs no search and goes straight to the summary with the counts Hits.NewSearch
  // left.
  if (!text.empty()) {
    if (!FirstCharOutsideSjis(text).empty()) {
      st_.ui.SetBusyPointer(false);
      SearchTextRefused(st_, text);
      return;
    }
    // Reference mode searches RefWorkFileBase as is. Normal mode needs the sheet recorded first: a
    // cancel or a failed record ends the search, and so does an empty level 1.
    std::string target = st_.RefWorkFileBase;
    if (!ForReference()) {
      if (st_.SheetModified) {
        st_.ui.SetBusyPointer(false);
        if (Msg(kRecordFirstText, vbOKCancel | vbExclamation) != vbOK) return;
        // A sheet that was not written is never searched without its edits.
        if (st_.sheetEngine == nullptr || !st_.sheetEngine->LevelSheetRecord(st_)) return;
        st_.SheetModified = false;
        st_.PackPending = true;
      }
      if (st_.CurrentLevel == 1 && st_.UsedRows == 0) return;
      st_.ui.SetBusyPointer(true);
      target = st_.WorkFileBase;
    }
    // lastSearch_ is kept only when a search actually reads.
    lastSearch_ = request;
    outcome_ = RunStringSearch(st_, text, request.column, 1, target, Hits, ReadHooks());
  }
  KensakuCondClear(st_);
  // The label shows the count after a space. HitPaths is 1-based, so the link label takes the
  // first hit's path.
  Label1 = " " + std::to_string(Hits.HitCount);
  CommandSearchEnabled = true;
  st_.ui.SetBusyPointer(false);
  DMLinkLabel = Hits.HitCount > 0 ? Hits.HitPaths[1] : std::string();
  Changed();
  // The end dialog is skipped for a window that is closing; the close itself happens in SearchEnd.
  if (!closeRequested_) KensakuEndShow(st_, outcome_);
}

void SchSheet_Frm::SearchEnd() {
  KensakuCondClear(st_);
  CommandSearchEnabled = true;
  st_.ui.SetBusyPointer(false);
  // SearchBusy is cleared before the deferred close, so Form_QueryUnload accepts it this time.
  SearchBusy = false;
  if (st_.editor) st_.editor->ToolBarStateSet(st_, false);
  Changed();
  if (closeRequested_) {
    closeRequested_ = false;
    if (port_.Close) port_.Close();
  }
}

// ---------------------------------------------------------------------------
// The result grid
// ---------------------------------------------------------------------------

std::string SchSheet_Frm::SrchText2DanMake(std::string_view text, int column, int row, int level) const {
  (void)row;
  // An out-of-range level or column returns the text unchanged; row is not used.
  if (level < 1 || level > kMaxLevels || column < 1 || column > kMaxColumns) return std::string(text);
  return kv::SrchText2DanMake(text, st_.ColWidth[level][column]);
}

void SchSheet_Frm::SetUpResultSheet(int level) {
  kv::SetUpResultSheet(st_, grid_, level, ValidZoom(ResultZoom) ? ResultZoom : 100, ForReference(),
                       ResultGridRows);
  if (ForReference() && port_.SetCaption) port_.SetCaption(std::string(kRefSearchCaption));
}

void SchSheet_Frm::AddResultRow(int first, int last, std::string_view record) {
  kv::AddResultRow(st_, grid_, NarrowLevel, first, last, record);
}

// Every key reaching pre-edit is zeroed, as KeyDown2 zeroes 13 and 46.
void SchSheet_Frm::SchSheet_PreEdit(int& key) { key = 0; }

// Every right click is marked to be ignored.
void SchSheet_Frm::SchSheet_RButtonDown(int, int, bool& ignore) { ignore = true; }

void SchSheet_Frm::SchSheet_Divide(int x, int y) {
  // Any split with x + y above 0 is reset to 0,0.
  if (x + y > 0) SetDivide32(grid_, 0, 0);
}

void SchSheet_Frm::SchSheet_KeyDown2(int& key, bool shift, bool ctrl) {
  const int level = std::clamp(st_.CurrentLevel, 1, kMaxLevels);
  const int cols = std::clamp(st_.ColCount[level], 0, kMaxColumns);
  const int mask = std::clamp(st_.XMASK[level], 0, kMaskScreens);
  // A column counts as shown when its mask character for the level's XMASK screen is a space.
  const auto shown = [&](int c) { return st_.MaskDef[level][c][mask] == ' '; };
  const bool ctrlOnly = ctrl && !shift;
  // The arrow keys are put one short and the grid's own step completes the
  // move (and scrolls to it); the grid has no step for Home and End, so
  // those land on the first or last hit here and are scrolled into view.
  const auto landOn = [&](int row) {
    SetSheetLocate32(grid_, grid_.CurrentCol(), row);
    grid_.EnsureVisible(grid_.CurrentCol(), grid_.CurrentRow());
  };
  switch (key) {
    case 36:
      if (ctrlOnly) landOn(1);
      break;
    case 38:
      if (ctrlOnly) SetSheetLocate32(grid_, grid_.CurrentCol(), 1);
      break;
    case 37:
      // With Ctrl alone, the cursor goes just right of the first shown column so the grid's step
      // lands on it. With cols 6 and columns 1 and 2 hidden, c is 3 and the cursor is put at 4. If
      // no column is shown, it is put at cols + 3.
      if (ctrlOnly) {
        int c = 1;
        while (c <= cols && !shown(c)) ++c;
        if (c > cols) c = cols + 2;
        SetSheetLocate32(grid_, c + 1, grid_.CurrentRow());
      }
      break;
    case 35:
      if (ctrlOnly && Hits.HitCount >= 1) landOn(Hits.HitCount);
      break;
    case 40:
      // Put one row short of the last hit; needs at least 2 hits.
      if (ctrlOnly && Hits.HitCount >= 2) SetSheetLocate32(grid_, grid_.CurrentCol(), Hits.HitCount - 1);
      break;
    case 39:
      // The mirror of 37: it stops one left of the last shown column, or at -2 when none is shown.
      if (ctrlOnly) {
        int c = cols;
        while (c >= 1 && !shown(c)) --c;
        if (c < 1) c = -1;
        SetSheetLocate32(grid_, c - 1, grid_.CurrentRow());
      }
      break;
    case 13:
    case 46:
      key = 0;
      break;
    case 27:
      // 27 closes only when idle; during a search the key passes through.
      if (CommandSearchEnabled && !SearchBusy) {
        key = 0;
        if (port_.Close) port_.Close();
      }
      break;
    default:
      break;
  }
}

void SchSheet_Frm::SchSheet_Locate(int col, int row) {
  const int level = std::clamp(st_.CurrentLevel, 1, kMaxLevels);
  const int cols = std::clamp(st_.ColCount[level], 0, kMaxColumns);
  const int mask = std::clamp(ResultMaskNo, 0, kMaskScreens);
  const auto shown = [&](int c) { return c >= 0 && c <= kMaxColumns && st_.MaskDef[level][c][mask] == ' '; };
  // Any column not marked 'M' becomes the result position, and the link label is refreshed only
  // when the row changes.
  if (col < 0 || col > kMaxColumns || st_.MaskDef[level][col][mask] != 'M') {
    ResultCol = col;
    ResultRow = row;
    if (row != ResultLastRow) {
      DMLinkLabel = row >= 1 && row <= Hits.HitCount ? Hits.HitPaths[static_cast<size_t>(row)] : std::string();
      Changed();
    }
    ResultLastRow = row;
    return;
  }
  // A hidden column: the cursor steps on, one column at a time.
  if (ResultCol < col) {
    bool any = false;
    for (int c = col; c <= cols; ++c) any = any || shown(c);
    if (any) {
      if (col < cols) grid_.SetCurrentCol(col + 1);
    } else {
      grid_.SetCurrentCol(col - 1);
    }
  } else if (ResultCol > col) {
    bool any = false;
    for (int c = col; c >= 1; --c) any = any || shown(c);
    if (any) {
      if (col >= 2) grid_.SetCurrentCol(col - 1);
    } else {
      grid_.SetCurrentCol(col + 1);
    }
  }
}

}  // namespace kv
