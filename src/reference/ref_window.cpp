/*
 * Runs the reference window, a read-only view of a reference estimate's level sheets with a level
 * tree beside it. The constructor routes grid and tree events to the window's handlers, and most
 * of them run under a Running guard. Form_Load reads the window settings, points the work folder
 * at WORK2 and shows level 1; Form_QueryUnload saves bounds and settings. Every navigation (row
 * header, level bar, tree click, search hit) reads the target sheet with RefLevelRows first and
 * changes state only when that read succeeds. After each ProcessEvents the code checks closed_,
 * because events can close the window, and RefDivideHold keeps painting from being recorded as the
 * user's split.
 */
#include "reference/ref_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/help_file.h"
#include "classify/sch_sheet_frm.h"
#include "core/ini_file.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_keys.h"
#include "platform/grid/grid_model.h"
#include "platform/tree/tree_model.h"
#include "reference/ref_cell_copy.h"
#include "reference/ref_columns.h"
#include "reference/ref_files.h"
#include "reference/ref_layout.h"
#include "reference/ref_record_form.h"
#include "reference/ref_row_copy.h"
#include "reference/ref_sheet.h"
#include "reference/ref_tree.h"
#include "sheet/level_bar_layout.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/menu_rules.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/level_chain.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "storage/sheet_objects.h"

namespace kv {

namespace {

// INI section for the window bounds; the data folder lives under "PathDir" and the sizer position
// in its own "RefSizer" section.
constexpr const char* kWinSection = "参考画面";

// The one settings file, read by RefWinSettingsLoad and written by RefWinSettingsSave.
std::string SysIni(const ProgramState& st) { return st.AppPath + "/KVSSYS.INI"; }

// A "-" caption makes a separator, which is never ready whatever the caller passes.
MenuItem Item(std::string name, int index, std::string caption, bool ready = true) {
  MenuItem m;
  m.name = std::move(name);
  m.index = index;
  m.caption = std::move(caption);
  m.ready = ready && m.caption != "-";
  return m;
}

// A submenu head is built not ready and marked as opening its items.
MenuItem Menu(std::string name, int index, std::string caption, std::vector<MenuItem> items) {
  MenuItem m = Item(std::move(name), index, std::move(caption), false);
  m.opensMenu = true;
  m.items = std::move(items);
  return m;
}

// What Val reads from the start of a text: blanks skipped, a sign, digits
// and a decimal point; 0 when there is no number.
double LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string num;
  // A sign is taken only once, before the digits. A second point ends the number: "1.2.3" gives
  // 1.2, " 12.5x" gives 12.5, and "-" or "." alone gives 0.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      num += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
      num += '.';
    } else {
      break;
    }
  }
  // stod can still throw out_of_range on a very long run of digits; that case also gives 0.
  try {
    return num.empty() || num == "-" || num == "+" || num == "." ? 0.0 : std::stod(num);
  } catch (...) {
    return 0.0;
  }
}

// Only spaces are trimmed, not tabs; an all-blank text gives an empty string.
std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

}  // namespace

EditorMenus RefMenuTree() {
  EditorMenus m;
  std::vector<MenuItem> file{Item("RefM1Sub", 0, "開く(&O)..."), Item("RefM1Sub", 1, "変換ルールから開く(&R)"),
                             Item("RefM1Sub", 2, "-"),          Item("RefM1Sub", 3, "1")};
  // The recent-file slots are indices 3..7 (RecentRefFiles[n] at index n + 2), and index 8 is the
  // line under them that RecentCaptions hides when no slot has a file.
  for (int i = 4; i <= 7; ++i) file.push_back(Item("RefM1Sub", i, ""));
  file.push_back(Item("RefM1Sub", 8, "-"));
  file.push_back(Item("RefM1Sub", 9, "終了(&X)"));
  m.bar.push_back(Menu("REfM1", -1, "ﾌｧｲﾙ(&F)", std::move(file)));
  m.bar.push_back(Menu("MnuE", -1, "ｺﾋﾟｰ(&E)",
                       {Item("MnuEItem", 0, "セルコピー(&C)"), Item("MnuEItem", 1, "行コピー(&S)"),
                        Item("MnuEItem", 2, "全行コピー(&A)"), Item("MnuEItem", 3, "-"),
                        Item("MnuEItem", 4, "オブジェクトのコピー(&O)")}));
  // Index 1 is the current-value entry whose caption ZoomCaption rewrites, 2 opens the prompt, and
  // 3..7 match kFixed in RefZoomSub_Click as index - 3.
  std::vector<MenuItem> zoom{Item("RefZoomSub", 1, "ｽﾞｰﾑの設定値"), Item("RefZoomSub", 2, "ｽﾞｰﾑ倍率の入力"),
                             Item("RefZoomSub", 3, "100%"),         Item("RefZoomSub", 4, "90%"),
                             Item("RefZoomSub", 5, "80%"),          Item("RefZoomSub", 6, "70%"),
                             Item("RefZoomSub", 7, "60%")};
  m.bar.push_back(Menu("RefM3", -1, "画面(&V)",
                       {Menu("RefM3Sub", 1, "ズーム", std::move(zoom)), Item("RefM3Sub", 2, "-"),
                        Menu("RefM3Sub", 3, "階層表示設定",
                             {Item("DM_Disp", 1, "階層 (縦) 表示"), Item("DM_Disp", 2, "階層 (横) 表示")})}));
  m.bar.push_back(Menu("mnuT", -1, "拡張機能(&T)", {Item("Ref_Sch", -1, "文字検索(&K)")}));
  m.bar.push_back(Item("Help", -1, "ﾍﾙﾌﾟ(&H)"));
  return m;
}

RefSheetWindow::RefSheetWindow(ProgramState& st, GridModel& grid, TreeModel& tree, RefWindowPort port)
    : st_(st), grid_(grid), tree_(tree), port_(std::move(port)), menus_(RefMenuTree()) {
  // The tree's Expand and Collapse go to the level-tree code through RefTreeConnect; only
  // NodeClick is routed to this window.
  RefTreeConnect(st_, tree_);
  // Every event of the grid and the tree runs as a command of the window.
  tree_.events.NodeClick = [this](const TreeNodeData& node) {
    const Running running(*this);
    RefTreeView_NodeClick(node);
  };
  GridEvents& e = grid_.events;
  e.LButtonDown = [this](int x, int y, bool& ignore) {
    const Running running(*this);
    RefSheet_LButtonDown(x, y, ignore);
  };
  e.RButtonDown = [this](int x, int y, bool& ignore) {
    const Running running(*this);
    RefSheet_RButtonDown(x, y, ignore);
  };
  // Locate, keys, pre-edit, item selection, move/resize and divide run without a Running guard;
  // they only record state, move the cursor or refuse the action.
  e.Locate = [this](int x, int y) { RefSheet_Locate(x, y); };
  e.KeyDown2 = [this](int& key, bool shift, bool ctrl) { RefSheet_KeyDown2(key, shift, ctrl); };
  e.PreEdit = [this](int& key) { RefSheet_PreEdit(key); };
  e.DblClk = [this](int x, int y) {
    const Running running(*this);
    RefSheet_DblClk(x, y);
  };
  e.ItemSelected = [this](int item) { RefSheet_ItemSelected(item); };
  e.ItemMoveResized = [this](int, int, int, int, int, int, bool& ignore) { RefSheet_ItemMoveResized(ignore); };
  e.Divide = [this](int x, int y) { RefSheet_Divide(x, y); };
}

// RefTree is cleared only while it still points at this window's tree, so a tree connected since
// then is left alone.
RefSheetWindow::~RefSheetWindow() {
  if (st_.RefTree == &tree_) st_.RefTree = nullptr;
}

// ---------------------------------------------------------------------------
// Loading and closing
// ---------------------------------------------------------------------------

void RefSheetWindow::RefWinSettingsLoad() {
  const std::string f = SysIni(st_);
  IniGetString("PathDir", "RefData", st_.RefData, f);
  // Slots 1..5 are filled from RDataP1..RDataP5; element 0 of RecentRefFiles is not used.
  for (int n = 1; n <= 5; ++n) IniGetString("PreviasFile", "RDataP" + std::to_string(n), st_.RecentRefFiles[n], f);
  st_.RefWinLeft = IniGetInt(kWinSection, "Left", f);
  st_.RefWinTop = IniGetInt(kWinSection, "Top", f);
  st_.RefWinWidth = IniGetInt(kWinSection, "Width", f);
  st_.RefWinHeight = IniGetInt(kWinSection, "Height", f);
  st_.RefSizerPos = IniGetInt("RefSizer", "Pos", f);
}

void RefSheetWindow::RefWinSettingsSave(bool minimised) {
  const std::string f = SysIni(st_);
  IniPutString("PathDir", "RefData", st_.RefData, f);
  for (int n = 1; n <= 5; ++n) {
    std::string entry = st_.RecentRefFiles[n];
    // An empty slot is written as its slot number ("1" to "5") instead of an empty value.
    if (entry.empty()) entry = std::to_string(n);
    IniPutString("PreviasFile", "RDataP" + std::to_string(n), entry, f);
  }
  IniPutString(kWinSection, "Left", std::to_string(st_.RefWinLeft), f);
  IniPutString(kWinSection, "Top", std::to_string(st_.RefWinTop), f);
  IniPutString(kWinSection, "Width", std::to_string(RefStoredSize(st_.RefWinWidth)), f);
  IniPutString(kWinSection, "Height", std::to_string(RefStoredSize(st_.RefWinHeight)), f);
  // When minimised, QueryUnload took no fresh measures, so the sizer position is not rewritten.
  if (!minimised) IniPutString("RefSizer", "Pos", std::to_string(st_.RefSizerPos), f);
}

void RefSheetWindow::Form_Load() {
  const Running running(*this);
  closed_ = false;  // loaded again after a close
  RefWinSettingsLoad();
  st_.ui.SetWindowTopMost(kRefWindow, true);
  st_.RefWorkFolderName = "/WORK2";
  RefWorkFolderEmpty(st_);
  st_.RefSelectedObjectItem = -1;
  st_.RefSheetLoaded = true;
  st_.RefWorkFileBase = RefUntitledBase(st_);
  st_.RefFilePath = st_.RefWorkFileBase;
  st_.RefFitsEditor = true;
  grid_.SetFontName(st_.FontName);
  // A zoom outside 30..200 falls back to 100; these are the same bounds the zoom prompt enforces.
  if (st_.RefZoom < 30 || st_.RefZoom > 200) st_.RefZoom = 100;
  st_.RefDisp = std::string(RefDispMode(st_.RefDisp));
  ZoomCaption();
  // Entry 1, the stored zoom setting, starts checked.
  menus_.At("RefZoomSub", 1).checked = true;
  st_.RefTreeShown = true;

  // Without ScreenTwips the screen size stays zero; RefWindowPlaceFrom fits the stored bounds to
  // whatever it gets.
  const TextSize screen = port_.ScreenTwips ? port_.ScreenTwips() : TextSize{};
  const RefWindowPlace place =
      RefWindowPlaceFrom(st_.RefWinLeft, st_.RefWinTop, st_.RefWinWidth, st_.RefWinHeight, screen.width, screen.height);
  st_.RefWinLeft = place.left;
  st_.RefWinTop = place.top;
  st_.RefWinWidth = place.width;
  st_.RefWinHeight = place.height;
  if (port_.SetBounds)
    port_.SetBounds(WindowRect{static_cast<int>(place.left), static_cast<int>(place.top),
                               static_cast<int>(place.width), static_cast<int>(place.height)});

  // The untitled reference in the editor's form and columns: its layout
  // file's levels, the editor's tables for the others (and for every level
  // when it cannot be read).
  RefRecordFormOfEditor(st_);
  RefColumnsLoad(st_, st_.RefWorkFileBase, true);
  st_.RefCurrentLevel = 1;
  grid_.SetTotalsLine(true);
  // The hold makes RefSheet_Divide ignore the Divide events that painting raises, so they are not
  // stored as the level's split.
  st_.RefDivideHold = true;
  RefLevelRead(st_, grid_, 1);
  st_.RefDivideHold = false;
  RefSheet_pos(1);
  DispChecks();
  // The cursor starts at row 1 in the caption column.
  grid_.SetCurrentCol(st_.CaptionColmun1);
  grid_.SetCurrentRow(1);
  RecentCaptions();

  // A negative stored position takes the default tree width.
  if (st_.RefSizerPos < 0) st_.RefSizerPos = kRefDefaultTreeWidth;
  const RefWindowMeasures m = port_.Measures ? port_.Measures() : RefWindowMeasures{};
  if (port_.PlaceSizer) port_.PlaceSizer(st_.RefSizerPos, m.scaleHeight);
  if (port_.PlaceTree) port_.PlaceTree(true, st_.RefSizerPos, m.scaleHeight);
  // The grid gets what is left of the scale width after the tree and sizer, never less than 0. For
  // example, scale 9000, sizer 60 and position 2400 put the grid at 2460 with width 6540.
  if (port_.PlaceGridHorizontal)
    port_.PlaceGridHorizontal(st_.RefSizerPos + m.sizerWidth,
                              std::max(m.scaleWidth - m.sizerWidth - st_.RefSizerPos, 0L));
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(true);
  // For SystemKind 1 the copy menu's separator and object-copy entries (3 and 4) are hidden.
  if (st_.SystemKind == 1) {
    menus_.At("MnuEItem", 3).visible = false;
    menus_.At("MnuEItem", 4).visible = false;
  }
  if (port_.MenusChanged) port_.MenusChanged();
  // The final layout runs once everything above is set.
  Form_Resize();
}

bool RefSheetWindow::Form_QueryUnload() {
  // Closing is refused while the equipment totals are recalculated.
  if (st_.EquipRecalcRunning) return false;
  const bool minimised = st_.ui.GetWindowState(kRefWindow) == WindowState::Minimized;
  // Bounds and sizer are taken only from a window that is not minimised; otherwise the values
  // already in state are saved.
  if (!minimised) {
    if (port_.Bounds) {
      const WindowRect r = port_.Bounds();
      st_.RefWinLeft = r.left;
      st_.RefWinTop = r.top;
      st_.RefWinWidth = r.width;
      st_.RefWinHeight = r.height;
    }
    if (port_.Measures) st_.RefSizerPos = port_.Measures().sizerLeft;
  }
  // The work folder is removed before the settings are saved, and the path is cleared so
  // RefWindowServices::RefFilePath reports none.
  RefWorkFolderRemove(st_);
  RefWinSettingsSave(minimised);
  st_.RefFilePath.clear();
  st_.RefWindowOpen = false;
  st_.RefSearchOpen = false;
  if (port_.HiinsatuStateSet) port_.HiinsatuStateSet(false);
  return true;
}

void RefSheetWindow::Form_Unload() {
  // Commands that let events run check closed_ afterwards and stop before touching a closed
  // window.
  closed_ = true;
  st_.RefSheetLoaded = false;
  // The search window is unloaded only when it is loaded and has a title.
  if (st_.SearchSheetLoaded && !st_.SearchTitle.empty()) st_.ui.UnloadWindow(kSearchWindow);
  if (st_.RefTree == &tree_) st_.RefTree = nullptr;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void RefSheetWindow::Form_Resize() {
  const WindowState state = st_.ui.GetWindowState(kRefWindow);
  // While CoverToolPid is non-zero the window is forced back to minimised, and that resize stops
  // here.
  if (st_.CoverToolPid != 0 && state != WindowState::Minimized) {
    st_.ui.SetWindowState(kRefWindow, WindowState::Minimized);
    return;
  }
  if (state == WindowState::Minimized) {
    // A minimised window hands focus to the editor's grid and lays nothing out.
    if (port_.EditorGridFocus) port_.EditorGridFocus();
    return;
  }
  if (!port_.Measures) return;
  const RefWindowMeasures m = port_.Measures();
  RefResizeFrame f;
  f.treeShown = st_.RefTreeShown;
  f.treeVisible = m.treeVisible;
  f.sizerLeft = m.sizerLeft;
  f.sizerWidth = m.sizerWidth;
  f.treeWidth = m.treeWidth;
  f.windowWidth = m.windowWidth;
  f.windowHeight = m.windowHeight;
  f.scaleWidth = m.scaleWidth;
  f.scaleHeight = m.scaleHeight;
  f.level = st_.RefCurrentLevel;
  const RefResizeLayout r = RefFormResizeLayout(f);
  // When the layout clamped the tree, the tree is placed at half the scale width and the level bar
  // laid out again before the rest.
  if (r.treeClamped) {
    if (port_.PlaceTree) port_.PlaceTree(m.treeVisible, m.scaleWidth / 2, m.scaleHeight);
    RefDMButtonsLayout(st_.RefCurrentLevel);
  }
  if ((r.windowWidth != m.windowWidth || r.windowHeight != m.windowHeight) && port_.ResizeWindow) {
    port_.ResizeWindow(r.windowWidth, r.windowHeight);
    return;  // the window lays itself out again at its new size
  }
  // Floating windows are made top-most again only in the Normal state, not when maximised.
  if (state == WindowState::Normal) FloatWindowsTopMostSet(st_, true);
  if (port_.PlaceTree && f.treeShown) port_.PlaceTree(m.treeVisible, r.treeWidth, r.treeHeight);
  if (port_.PlaceSizer) port_.PlaceSizer(r.sizerLeft, r.sizerHeight);
  if (port_.PlaceGridHorizontal) port_.PlaceGridHorizontal(r.gridLeft, r.gridWidth);
  // The vertical placement is applied only when the layout returned a height; RefSheet_pos then
  // places the grid by the level bar in any case.
  if (port_.PlaceGridVertical && r.gridHeight) port_.PlaceGridVertical(r.gridTop, *r.gridHeight);
  RefSheet_pos(st_.RefCurrentLevel);
  RefDMButtonsLayout(st_.RefCurrentLevel);
}

// The grid's vertical place depends on the display mode and level through the level-bar frame;
// nothing moves when EdtSheet_Pos gives no place.
void RefSheetWindow::RefSheet_pos(int level) {
  if (st_.ui.GetWindowState(kRefWindow) == WindowState::Minimized || !port_.Measures) return;
  const RefWindowMeasures m = port_.Measures();
  const LevelBarFrame f = RefLevelBarFrame(st_.RefDisp, level, st_.LevelCount, m.treeVisible, m.treeWidth,
                                           m.sizerWidth, m.labelHeight, m.buttonWidth, m.scaleWidth, m.scaleHeight);
  if (const auto place = EdtSheet_Pos(f); place && port_.PlaceGridVertical)
    port_.PlaceGridVertical(place->top, place->height);
}

void RefSheetWindow::RefDMButtonsLayout(int level) {
  if (!port_.PlaceLevelBar) return;
  const RefWindowMeasures m = port_.Measures ? port_.Measures() : RefWindowMeasures{};
  // Built from the same frame as RefSheet_pos, so the bar and the grid agree; without Measures the
  // frame uses zeroed measures.
  const LevelBarFrame f = RefLevelBarFrame(st_.RefDisp, level, st_.LevelCount, m.treeVisible, m.treeWidth,
                                           m.sizerWidth, m.labelHeight, m.buttonWidth, m.scaleWidth, m.scaleHeight);
  port_.PlaceLevelBar(DMButtonsLayout(f));
}

void RefSheetWindow::HideLevelBar() {
  if (port_.PlaceLevelBar)
    port_.PlaceLevelBar(std::vector<LevelBarPlace>(static_cast<size_t>(std::max(st_.LevelCount - 1, 0))));
}

void RefSheetWindow::RefSizer_MouseUp(long x) {
  const Running running(*this);
  const RefWindowMeasures m = port_.Measures ? port_.Measures() : RefWindowMeasures{};
  // The drop point is kept at 1 or more. The tree is rebuilt only when SizerDropAt reports that
  // the drop shows it again.
  const SizerDrop d = SizerDropAt(std::max(x, 1L), m.treeVisible, m.scaleWidth, m.sizerWidth);
  if (port_.PlaceTree) port_.PlaceTree(d.treeShown, d.treeWidth, m.scaleHeight);
  if (port_.PlaceSizer) port_.PlaceSizer(d.sizerLeft, m.scaleHeight);
  if (port_.PlaceGridHorizontal) port_.PlaceGridHorizontal(d.gridLeft, std::max(d.gridWidth, 0L));
  if (d.showTree) RefTreeBuild(st_);
  RefDMButtonsLayout(st_.RefCurrentLevel);
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

void RefSheetWindow::MenuChosen(const std::string& name, int index) {
  const Running running(*this);
  if (name == "RefM1Sub") RefM1Sub_Click(index);
  else if (name == "RefZoomSub") RefZoomSub_Click(index);
  else if (name == "DM_Disp") DM_Disp_Click(index);
  else if (name == "Help") help_Click();
  else if (name == "Ref_Sch") Ref_Sch_Click(st_, [this] { if (port_.Close) port_.Close(); });
  else if (name == "MnuEItem") mnuEItem_Click(index);
}

bool RefSheetWindow::CopyLayoutChecked() {
  // When the reference's layout differs from the editor's, the user is warned, the window closes
  // and its flags are cleared; false stops the copy.
  if (CheckRefSystem(st_)) return true;
  WarnMsgBox(st_, kRefLayoutDiffers);
  if (port_.Close) port_.Close();
  st_.RefSheetLoaded = false;
  st_.RefWindowOpen = false;
  return false;
}

void RefSheetWindow::mnuEItem_Click(int index) {
  const Running running(*this);
  if (!CopyLayoutChecked()) return;
  // Without a sheet engine or an editor grid there is nothing to copy into.
  GridModel* edt = st_.sheetEngine != nullptr ? st_.sheetEngine->EdtSheetGrid(st_) : nullptr;
  if (edt == nullptr) return;
  // What is being typed in the editor's sheet goes to its cell, and what is
  // being typed in a memo row to that row, before rows or cells are copied
  // in (the edits stay open while this window is used). A memo edit left
  // open would be stored after the copy moved the rows: into whatever row
  // then lies at its old place.
  edt->EndEdit();
  if (port_.EditorEditsEnd) port_.EditorEditsEnd();
  {
    RefMenuLock(true);
    ToolBarLock(true);
    // The scope restores the menus, toolbar and pointer on every exit from the block, including
    // the early return and a thrown copy error.
    RefCommandScope unlock([this] {
      RefMenuLock(false);
      ToolBarLock(false);
      st_.ui.SetBusyPointer(false);
    });
    // The lock let events run: a print or an open the user started
    // meanwhile may have closed the window. Nothing is copied then.
    if (closed_) return;
    try {
      // Index 3 is the separator line, so the default case does nothing.
      switch (index) {
        case 0:
          RefCellCopy(st_, grid_, *edt);
          break;
        case 1:
        case 2:
          RefRowCopy(st_, grid_, *edt, index);
          // Row copies move the editor's rows, so its page lines are drawn again.
          st_.sheetEngine->PageLinesDraw(st_);
          break;
        case 4:
          RefOLEObjectCopy(st_, grid_, *edt);
          break;
        default:
          break;
      }
    } catch (const std::exception& e) {
      // The sheet stays as the undo copy can bring it back.
      WarnMsgBox(st_, std::string(kRefCopyFailed) + "\n" + e.what());
    }
  }
  // Reached only when the window stayed open, including after a failed copy.
  if (port_.EditorGridFocus) port_.EditorGridFocus();
}

void RefSheetWindow::RefMenuLock(bool flag) {
  // All five top menus and the level buttons flip together.
  for (const char* name : {"REfM1", "MnuE", "RefM3", "mnuT", "Help"}) menus_.At(name).enabled = !flag;
  if (port_.MenusChanged) port_.MenusChanged();
  if (port_.LevelButtonsEnable) port_.LevelButtonsEnable(!flag);
}

void RefSheetWindow::ToolBarLock(bool flag) {
  // The toolbar is locked only when an editor exists.
  if (st_.editor) st_.editor->ToolBarStateSet(st_, flag);
}

void RefSheetWindow::ZoomCaption() {
  menus_.At("RefZoomSub", 1).caption = "ｽﾞｰﾑ設定値= " + std::to_string(st_.RefZoom) + "%";
}

void RefSheetWindow::DispChecks() {
  // Any value other than "縦" checks the horizontal entry.
  menus_.At("DM_Disp", 1).checked = st_.RefDisp == "縦";
  menus_.At("DM_Disp", 2).checked = st_.RefDisp != "縦";
}

void RefSheetWindow::RecentCaptions() {
  // As the editor's File menu: an entry without a file is not shown, nor the
  // line under the list when none is.
  bool any = false;
  for (int i = 1; i <= 5; ++i) {
    const std::string& entry = st_.RecentRefFiles[i];
    // Slot i sits at menu index i + 2: slot 1 at index 3, slot 5 at index 7.
    MenuItem& item = menus_.At("RefM1Sub", i + 2);
    item.caption = RecentMenuCaption(entry, i);
    item.visible = RecentEntryHasFile(entry);
    any = any || item.visible;
  }
  menus_.At("RefM1Sub", 8).visible = any;
  if (port_.MenusChanged) port_.MenusChanged();
}

void RefSheetWindow::RefZoomSub_Click(int index) {
  const Running running(*this);
  static constexpr int kFixed[] = {100, 90, 80, 70, 60};
  if (index == 2) {
    // Floating windows give up top-most while the input box is open; the scope raises them again
    // on every return.
    FloatWindowsTopMostSet(st_, false);
    RefCommandScope raise([this] { FloatWindowsTopMostSet(st_, true); });
    grid_.SetAutoScroll(false);
    const std::optional<std::string> answer =
        st_.ui.InputBox(kRefZoomPrompt, "Zoom", " " + std::to_string(st_.RefZoom));
    if (!answer || Trim(*answer).empty()) return;
    const std::string text = Trim(*answer);
    // Only the first three characters of the trimmed answer are read, then rounded. "1500" reads
    // "150" and gives 150; "33.6" reads "33." and gives 33; "abc" gives 0, which is refused.
    const double value = std::nearbyint(LeadingNumber(text.substr(0, std::min<size_t>(3, text.size()))));
    if (value < 30 || value > 200) {
      WarnMsgBox(st_, kRefZoomLimit);
      return;
    }
    st_.RefZoom = static_cast<int>(value);
  } else if (index >= 3 && index <= 7) {
    st_.RefZoom = kFixed[index - 3];
  } else if (index != 1) {
    return;
  }
  ZoomCaption();
  if (port_.MenusChanged) port_.MenusChanged();
  SetZoom32(grid_, st_.RefZoom);
}

void RefSheetWindow::DM_Disp_Click(int index) {
  if (index != 1 && index != 2) return;
  st_.RefDisp = index == 1 ? "縦" : "横";
  DispChecks();
  if (port_.MenusChanged) port_.MenusChanged();
  // The current level is shown again so the grid and level bar follow the new mode.
  ShowLevel(st_.RefCurrentLevel);
}

void RefSheetWindow::help_Click() { HelpOpen(st_, kRefWindow); }

// ---------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------

void RefSheetWindow::ShowLevel(int level, SheetChain* rows) {
  RefSheet_pos(level);
  RefDMButtonsLayout(level);
  // Lets the new layout take effect; commands the events start can close the window.
  st_.ui.ProcessEvents();
  if (closed_) return;  // closed by a command the events started
  st_.RefDivideHold = true;
  if (rows != nullptr)
    RefLevelShowRows(st_, grid_, level, *rows);
  else
    RefLevelRead(st_, grid_, level);
  // Rows are painted from 1 through RefUsedRows, and the sheet's objects are loaded after them.
  RefSheetRedisplay(st_, grid_, 1, st_.RefUsedRows);
  LoadSheetObjects(st_, st_.RefWorkFileBase, st_.RefSheetObjNo, grid_);
  st_.RefDivideHold = false;
}

void RefSheetWindow::RefLevelShow() {
  ClearSelect32(grid_);
  const int level = st_.RefCurrentLevel;
  const int row = st_.RefSelEnd;
  // Acts only on a row that has a breakdown: a level below LevelCount and kMaxLevels, a row within
  // 1..RefUsedRows, and a child link greater than 0.
  if (level >= st_.LevelCount || level >= kMaxLevels || row < 1 || row > st_.RefUsedRows) return;
  const std::string rec = st_.RefSheetRows[static_cast<size_t>(row)];
  if (BaseStrToNum(LinkField(rec, kChildPos), RefHex(st_)) <= 0) return;
  // The breakdown is read before anything changes: one that cannot be read
  // (the user has been told) leaves the sheet shown as it is.
  const std::string oldParent = st_.RefParentRows[static_cast<size_t>(level)];
  // RefLevelRows reads the chain below RefParentRows(level), so the clicked row is put there first
  // and put back if the read fails.
  st_.RefParentRows[static_cast<size_t>(level)] = rec;
  SheetChain rows;
  if (!RefLevelRows(st_, level + 1, rows)) {
    st_.RefParentRows[static_cast<size_t>(level)] = oldParent;
    return;
  }
  int col = 0, top = 0;
  // The scroll position and selection are saved for the level being left, so RefLevelGoto can
  // bring them back on return.
  GetTopCell32(grid_, 0, col, top);
  st_.RefPathTopCol[static_cast<size_t>(level)] = col;
  st_.RefPathTopRow[static_cast<size_t>(level)] = top;
  st_.RefPathSelEnd[static_cast<size_t>(level)] = st_.RefSelEnd;
  st_.RefPathSelStart[static_cast<size_t>(level)] = st_.RefSelStart;
  st_.RefCurrentLevel = level + 1;
  if (port_.SetLevelCaption) port_.SetLevelCaption(level, RefPathLabel(st_, rec, level));
  ShowLevel(level + 1, &rows);
  grid_.SetCurrentCol(st_.CaptionColmun1);
  grid_.SetCurrentRow(1);
}

bool RefSheetWindow::ReadOnPath(int level, const std::array<std::string, 9>& parents, SheetChain& rows) {
  const auto oldParents = st_.RefParentRows;
  // On success the new parents stay; on failure the whole array is put back.
  for (int p = 1; p < level; ++p) st_.RefParentRows[static_cast<size_t>(p)] = parents[static_cast<size_t>(p)];
  if (RefLevelRows(st_, level, rows)) return true;
  st_.RefParentRows = oldParents;
  return false;
}

void RefSheetWindow::RefLevelGoto(int level, SheetChain* rows) {
  if (st_.EquipRecalcRunning) return;
  HideLevelBar();
  ShowLevel(level, rows);
  const size_t l = static_cast<size_t>(level);
  // Scrolling is restored only when the saved top row is past 1. The cursor goes to the caption
  // column at the saved row, or row 1 when none was saved.
  if (st_.RefPathTopRow[l] > 1) SetTopCell32(grid_, 0, st_.RefPathTopCol[l], st_.RefPathTopRow[l]);
  SetSheetLocate32(grid_, st_.CaptionColmun1, std::max(st_.RefPathSelEnd[l], 1));
}

void RefSheetWindow::DM_Button_Click(int index) { DMLabel_Click(index); }

void RefSheetWindow::DMLabel_Click(int index) {
  const Running running(*this);
  // Only the levels above the shown one are on the bar; the level stays
  // while the equipment totals are recalculated.
  if (st_.EquipRecalcRunning || index < 1 || index >= st_.RefCurrentLevel) return;
  // The sheet is read before anything changes: one that cannot be read (the
  // user has been told) leaves the sheet shown as it is.
  SheetChain rows;
  if (!RefLevelRows(st_, index, rows)) return;
  st_.RefCurrentLevel = index;
  RefLevelGoto(index, &rows);
}

// ---------------------------------------------------------------------------
// Grid events
// ---------------------------------------------------------------------------

bool RefSheetWindow::ColumnHidden(int col) const {
  const int level = st_.RefCurrentLevel;
  // Levels outside 1..8 and columns outside 1..kMaxColumns count as shown.
  if (level < 1 || level > 8 || col < 1 || col > kMaxColumns) return false;
  return !RefColumnShown(st_, level, col);
}

void RefSheetWindow::RefSheet_LButtonDown(int x, int y, bool& ignore) {
  st_.RefSelStart = x;
  st_.RefSelEnd = y;
  // A header click selects that column's rows 1..RefUsedRows (at least row 1) instead of letting
  // the grid act.
  if (y == 0) {
    ignore = true;
    if (x >= 1) SetSelect32(grid_, x, 1, x, std::max(st_.RefUsedRows, 1));
    return;
  }
  // A row-header click opens that row's breakdown. RefLevelShow reads the row from RefSelEnd,
  // which was set just above.
  if (x == 0) {
    ignore = true;
    if (!st_.EquipRecalcRunning) {
      RefLevelShow();
      ClearSelect32(grid_);
    }
  }
}

void RefSheetWindow::RefSheet_Locate(int x, int y) {
  const int cols = st_.RefColCount[std::clamp(st_.RefCurrentLevel, 1, 8)];
  // Landing on a hidden column moves the cursor by the run of hidden columns next to x, in the
  // direction of travel from RefSelStart and capped at 1..cols; the hidden column itself is not
  // recorded.
  if (ColumnHidden(x)) {
    if (st_.RefSelStart < x) {
      int k = 0;
      for (int c = x; c <= cols && ColumnHidden(c); ++c) ++k;
      if (x != cols) grid_.SetCurrentCol(std::min(grid_.CurrentCol() + k, cols));
    } else if (x < st_.RefSelStart) {
      int k = 0;
      for (int c = x; c >= 1 && ColumnHidden(c); --c) ++k;
      if (x > 1) grid_.SetCurrentCol(std::max(grid_.CurrentCol() - k, 1));
    }
    return;
  }
  // The row just past the row limit is not recorded as the reference cursor.
  if (y == SheetRowLimit(st_) + 1) return;
  st_.RefSelStart = x;
  st_.RefSelEnd = y;
}

void RefSheetWindow::RefSheet_KeyDown2(int& key, bool shift, bool ctrl) {
  namespace k = gridkey;
  const int cols = st_.RefColCount[std::clamp(st_.RefCurrentLevel, 1, 8)];
  if (ctrl && !shift) {
    switch (key) {
      case k::kHome:
      case k::kUp:
        grid_.SetCurrentRow(1);
        return;
      case k::kLeft:
        for (int c = 1; c <= cols; ++c)
          if (!ColumnHidden(c)) {
            grid_.SetCurrentCol(c + 1);
            break;
          }
        return;
      case k::kRight:
        for (int c = cols; c >= 1; --c)
          if (!ColumnHidden(c)) {
            grid_.SetCurrentCol(std::max(c - 1, 1));
            break;
          }
        return;
      case k::kDown:
        // Ctrl+Down stops one row above RefUsedRows: with 40 used rows it goes to 39, while
        // Ctrl+End goes to 40.
        grid_.SetCurrentRow(std::max(st_.RefUsedRows - 1, 1));
        return;
      case k::kEnd:
        // The grid takes no step of its own for End: straight to the last row.
        grid_.SetCurrentRow(std::max(st_.RefUsedRows, 1));
        return;
      default:
        break;
    }
  }
  // Only paging and arrow keys reach the grid; every other key is zeroed, so the sheet cannot be
  // typed into.
  if (key == k::kPageUp || key == k::kPageDown || (key >= k::kLeft && key <= k::kDown)) return;
  key = 0;
}

// Zeroing the key means no cell edit ever starts.
void RefSheetWindow::RefSheet_PreEdit(int& key) { key = 0; }

// A double-click runs the cell copy, the same as entry 0 of the copy menu.
void RefSheetWindow::RefSheet_DblClk(int, int) { mnuEItem_Click(0); }

void RefSheetWindow::RefSheet_RButtonDown(int x, int y, bool& ignore) {
  ignore = false;
  // Headers and the row past the row limit give no popup.
  if (x == 0 || y == 0 || y == SheetRowLimit(st_) + 1) return;
  // The popup's commands act on the cell clicked: the cursor goes there
  // first (and is recorded as the reference cursor), unless the click falls
  // inside the selection, which then stays for the copy.
  if (!grid_.IsSelected(x, y)) {
    ClearSelect32(grid_);
    SetSheetLocate32(grid_, x, y);
  }
  if (port_.PopupCopyMenu) port_.PopupCopyMenu();
}

void RefSheetWindow::RefSheet_ItemSelected(int item) { st_.RefSelectedObjectItem = item; }

// Objects on the reference sheet cannot be moved or resized.
void RefSheetWindow::RefSheet_ItemMoveResized(bool& ignore) { ignore = true; }

void RefSheetWindow::RefSheet_Divide(int x, int y) {
  if (st_.RefDivideHold) return;
  // The split is stored per level, with the level clamped to 1..8.
  const size_t l = static_cast<size_t>(std::clamp(st_.RefCurrentLevel, 1, 8));
  st_.RefDivideX[l] = x;
  st_.RefDivideY[l] = y;
}

// ---------------------------------------------------------------------------
// Tree
// ---------------------------------------------------------------------------

void RefSheetWindow::RefTreeView_NodeClick(const TreeNodeData& node) {
  // The menus stay locked until the click ends, on every return path.
  RefMenuLock(true);
  RefCommandScope unlock([this] { RefMenuLock(false); });
  const std::string key = TreeNodeKeyOf(node);
  const bool hex = RefHex(st_);
  const bool root = key == kTreeRootKey;
  // The level is the key's length in segments; the root is level 1, record 1.
  const int level = root ? 1 : static_cast<int>(key.size()) / kTreeKeySegment;
  if (level < 1 || level > kMaxLevels || level > std::max(st_.LevelCount, 1)) return;
  const int record = root ? 1 : TreeKeyRecord(key, level, hex);

  // The rows of the path, each read checked; a record its file does not hold
  // ends the click with nothing changed.
  const LevelTreeSource src = RefTreeSource(st_);
  std::array<std::string, 9> parents;
  // Each parent row on the path is read checked; a record its file does not hold ends the click
  // with nothing changed.
  for (int p = 1; p < level; ++p)
    if (!LevelTreeRecord(st_, src, p, TreeKeyRecord(key, p, hex), parents[static_cast<size_t>(p)])) return;
  // The sheet is read before anything changes: one that cannot be read (the
  // user has been told) leaves the sheet shown as it is.
  SheetChain rows;
  if (!ReadOnPath(level, parents, rows)) return;

  st_.RefCurrentLevel = level;
  for (int p = 1; p < level; ++p) {
    if (port_.SetLevelCaption) port_.SetLevelCaption(p, RefPathLabel(st_, parents[static_cast<size_t>(p)], p));
  }
  HideLevelBar();
  RefDMButtonsLayout(level);
  RefSheet_pos(level);
  // The events may close the window, so closed_ is checked before and after painting.
  st_.ui.ProcessEvents();
  if (closed_) return;  // closed by a command the events started
  st_.RefDivideHold = true;
  RefLevelShowRows(st_, grid_, level, rows);
  st_.ui.ProcessEvents();
  if (closed_) {
    // The hold is released before returning, so a later Divide is recorded again.
    st_.RefDivideHold = false;
    return;
  }
  bool found = false;
  int row = 0;
  RefTreeNodeFind(st_, level, found, record, row);
  // A record not found shows the sheet from row 1.
  if (row < 1) row = 1;
  RefSheetRedisplay(st_, grid_, row, st_.RefUsedRows);
  LoadSheetObjects(st_, st_.RefWorkFileBase, st_.RefSheetObjNo, grid_);
  st_.RefDivideHold = false;
  SetTopCell32(grid_, 0, 1, row);
  grid_.SetCurrentRow(row);
  // The cursor lands on the clicked record's row in the total-name column.
  grid_.SetCurrentCol(st_.ToTalNameColmun);
  if (port_.GridFocus) port_.GridFocus();
}

void RefSheetWindow::ShowSearchHit(int level, const std::array<std::string, 9>& parents,
                                   const std::array<std::string, 9>& labels, int row) {
  const Running running(*this);
  // The sheet is read before anything changes: one that cannot be read (the
  // user told while the message is up) leaves the sheet, the level bar and
  // the grid shown as they are.
  SheetChain rows;
  if (!ReadOnPath(level, parents, rows)) return;
  st_.RefCurrentLevel = level;
  for (int p = 1; p < level; ++p)
    if (port_.SetLevelCaption) port_.SetLevelCaption(p, labels[static_cast<size_t>(p)]);
  HideLevelBar();
  RefSheet_pos(level);
  RefDMButtonsLayout(level);
  st_.RefSelEnd = 1;
  st_.RefDivideHold = true;
  RefLevelShowRows(st_, grid_, level, rows);
  // The column recorded once the rows are shown becomes the current column at the end.
  const int col0 = st_.RefSelStart;
  // SheetLoading is set only while events run during the load.
  st_.SheetLoading = true;
  st_.ui.ProcessEvents();
  st_.SheetLoading = false;
  if (closed_) return;  // closed by a command the events started
  RefSheetRedisplay(st_, grid_, 1, st_.RefUsedRows);
  LoadSheetObjects(st_, st_.RefWorkFileBase, st_.RefSheetObjNo, grid_);
  st_.RefDivideHold = false;
  // A row below 1 leaves scrolling and the current row as painted.
  if (row >= 1) {
    SetTopCell32(grid_, 0, 1, row);
    grid_.SetCurrentRow(row);
  }
  grid_.SetCurrentCol(col0);
}

void RefWindowShow(ProgramState& st) {
  // Does nothing when the window does not exist; the tree is built only after the window is shown.
  if (!st.ui.HasWindow(kRefWindow)) return;
  st.RefWindowOpen = true;
  st.ui.ShowModeless(kRefWindow);
  RefTreeBuild(st);
  st.ui.ProcessEvents();
  st.ui.ActivateWindow(kRefWindow);
}

// Returns an empty path while no reference sheet is loaded.
std::string RefWindowServices::RefFilePath(ProgramState& st) { return st.RefSheetLoaded ? st.RefFilePath : ""; }

void RefWindowServices::Unload(ProgramState& st) {
  // The window's own closing clears its flags (or refuses, and it stays).
  if (st.ui.IsWindowLoaded(kRefWindow)) {
    st.ui.UnloadWindow(kRefWindow);
    return;
  }
  st.RefSheetLoaded = false;
  st.RefWindowOpen = false;
}

}  // namespace kv
