// The reference window's File menu: open, open through a conversion rule,
// the five recent references and exit.
#include <filesystem>

#include "platform/grid/grid_model.h"
#include "reference/ref_columns.h"
#include "reference/ref_files.h"
#include "reference/ref_record_form.h"
#include "reference/ref_sheet.h"
#include "reference/ref_tree.h"
#include "reference/ref_window.h"
#include "state/editor_services.h"
#include "state/file_exist_check.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "storage/estimate_unpack.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/recent_files.h"
#include "storage/sheet_objects.h"
#include "storage/split_path.h"
#include "storage/work_folder_check.h"

namespace kv {

namespace {

// Each refusal message is shown by Refused, with the floating windows lowered, and stops the open
// before any reference state changes.
constexpr const char* kBaseTextRefused = "基本テキストファイルは参考で開けません。";
constexpr const char* kWorkFolderRefused = "Korvane作業用フォルダから参考ファイルは開けません。";

// Only spaces are stripped, at both ends: "  a b " gives "a b", and a string of nothing but spaces
// gives an empty one, which the callers treat as no choice.
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Two paths match when they resolve to the same file; if either cannot be resolved, only an exact
// string match counts.
bool SameResolved(const std::string& a, const std::string& b) {
  std::error_code e1, e2;
  const auto pa = std::filesystem::weakly_canonical(a, e1);
  const auto pb = std::filesystem::weakly_canonical(b, e2);
  return e1 || e2 ? a == b : pa == pb;
}

// The box of a refusal or a question, with the floating windows lowered.
int RefMsgBox(ProgramState& st, const std::string& text, int style) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(text, style, kRefTitle);
  FloatWindowsTopMostSet(st, true);
  return answer;
}

}  // namespace

// Menu items 0, 1, 3 to 7 and 9 act; items 3 to 7 open the first to fifth recent references, and
// every other index does nothing.
void RefSheetWindow::RefM1Sub_Click(int index) {
  const Running running(*this);
  if (index == 0) FileOpenByDialog(Road::Open);
  if (index == 1) RefFileOpenDlg();
  if (index >= 3 && index <= 7) RecentOpen(index - 2);
  if (index == 9) {
    if (port_.Close) port_.Close();
  }
}

// A path is refused when it resolves to the editor's base text file, or when it lies in the
// editor's or the reference's work folder.
bool RefSheetWindow::Refused(const std::string& path) {
  if (!st_.KvTextPath.empty() && SameResolved(path, st_.KvTextPath)) {
    RefMsgBox(st_, kBaseTextRefused, vbExclamation);
    return true;
  }
  if (IsInWorkFolder(st_, path) || IsInRefWorkFolder(st_, path)) {
    RefMsgBox(st_, kWorkFolderRefused, vbExclamation);
    return true;
  }
  return false;
}

// The menu and toolbar stay locked, and the floating windows lowered, until the scope ends on
// every return below.
void RefSheetWindow::FileOpenByDialog(Road road) {
  RefMenuLock(true);
  ToolBarLock(true);
  FloatWindowsTopMostSet(st_, false);
  RefCommandScope end([this] {
    FloatWindowsTopMostSet(st_, true);
    RefMenuLock(false);
    ToolBarLock(false);
  });
  if (closed_) return;  // closed by a command the lock's events started
  FileDialogRequest req;
  req.title = kRefOpenTitle;
  req.filter = "TheKorvaneWindow参考File (*" + st_.PackedExt + ")|*" + st_.PackedExt;
  // The second filter is offered only on the plain open road in the customer variant, which is
  // also the only road OpenChosen unpacks through RefCustomerUnpack.
  if (road == Road::Open && st_.CustomerVariant) req.filter += "|TheKorvaneWindow参考File (*.JZH)|*.JZH";
  req.filterIndex = 1;
  req.flags = cdlOFNFileMustExist | cdlOFNHideReadOnly;
  req.initDir = st_.RefData;
  const std::optional<std::string> chosen = st_.ui.OpenFileDialog(req);
  if (!chosen || Trimmed(*chosen).empty()) return;
  const std::string path = Trimmed(*chosen);
  if (Refused(path)) return;
  // Choosing the reference already shown does nothing, so its work files are not replaced by
  // themselves.
  if (path == st_.RefFilePath) return;
  OpenChosen(path, road);
}

void RefSheetWindow::RefFileOpenDlg() { FileOpenByDialog(Road::Rule); }

void RefSheetWindow::RecentOpen(int n) {
  RefMenuLock(true);
  ToolBarLock(true);
  RefCommandScope end([this] {
    RefMenuLock(false);
    ToolBarLock(false);
  });
  if (closed_) return;  // closed by a command the lock's events started
  const std::string& entry = st_.RecentRefFiles[static_cast<size_t>(n)];
  // Each entry starts with a two-character prefix, its digit and a space, before the path; for
  // example "2 D:\a.x" gives "D:\a.x".
  const std::string path = entry.size() > 2 ? entry.substr(2) : std::string();
  if (Trimmed(path).empty() || path == st_.RefFilePath) return;
  if (!FileExistChk(st_, path)) {
    RefMsgBox(st_, "参考データを開くことが出来ません (" + SplitPath(st_, path).name + ")", vbExclamation);
    // A missing file is dropped from the list: for n = 2, entries 3, 4 and 5 move up to 2, 3 and
    // 4, each renumbered with its new digit, and entry 5 is left holding only "5".
    for (int k = n; k < 5; ++k) {
      const std::string& next = st_.RecentRefFiles[static_cast<size_t>(k + 1)];
      st_.RecentRefFiles[static_cast<size_t>(k)] =
          std::to_string(k) + (next.size() > 2 ? " " + next.substr(2) : std::string());
    }
    st_.RecentRefFiles[5] = "5";
    RecentCaptions();
    return;
  }
  if (Refused(path)) return;
  OpenChosen(path, Road::Recent);
}

void RefSheetWindow::OpenChosen(const std::string& path, Road road) {
  // Every reference setting this open changes is saved here, and the old work files are stashed,
  // so that restore puts the shown reference back on any failure.
  const std::string prevPath = st_.RefFilePath;
  const std::string prevBase = st_.RefWorkFileBase;
  const int prevLevel = st_.RefCurrentLevel;
  const bool prevFits = st_.RefFitsEditor;
  const int prevDataLen = st_.RefDataLen;
  const std::string prevHLink = st_.RefHLink;
  const int prevMemoRowMax = st_.RefMemoRowMax;
  RefWorkFilesStash(st_, prevBase);
  const auto restore = [&] {
    st_.RefFilePath = prevPath;
    st_.RefWorkFileBase = prevBase;
    st_.RefCurrentLevel = prevLevel;
    st_.RefFitsEditor = prevFits;
    st_.RefDataLen = prevDataLen;
    st_.RefHLink = prevHLink;
    st_.RefMemoRowMax = prevMemoRowMax;
    RefWorkFilesRestore(st_, prevBase);
  };

  st_.RefWorkFileBase = st_.RefFilePath = path;
  const std::string name = SplitPath(st_, path).name;
  std::string base = st_.RefWorkFileBase;
  bool copyFailed = false;
  const bool copied = RefSameFileCopy(st_, base, copyFailed);
  if (copyFailed) {
    RefMsgBox(st_, "見積データ [ " + name + " ] を作業フォルダへ読み込めませんでした。", vbExclamation);
    restore();
    return;
  }
  // When RefSameFileCopy copied the file, its base is the work base and its records are read in
  // the editor's form. Otherwise the file is unpacked, unless untitled, into the reference work
  // folder under its own name.
  if (copied) {
    st_.RefWorkFileBase = base;
  } else {
    if (!IsUntitledName(path)) {
      if (road == Road::Open && st_.CustomerVariant) {
        if (!RefCustomerUnpack(st_, path)) {
          restore();
          return;
        }
      } else if (const UnpackResult r = UnpackReferenceFile(st_, path); !r.ok()) {
        UnpackFailureShow(st_, r);
        restore();
        return;
      }
    }
    st_.RefWorkFileBase = RefWorkFolder(st_) + "/" + name;
  }
  st_.RefCurrentLevel = 1;
  // Its level files are read in the form they were written in: the editor's
  // for its own work files, else the one its settings file gives.
  if (copied) {
    RefRecordFormOfEditor(st_);
  } else if (std::string problem; !RefRecordFormRead(st_, st_.RefWorkFileBase, problem)) {
    RefMsgBox(st_, problem, vbExclamation);
    // From here on, each failure also deletes the work files just made before restoring the old
    // ones.
    REF_WorkFileDel(st_, st_.RefWorkFileBase, false);
    restore();
    return;
  }

  bool converted = false;
  const auto conversion = [&] {
    // The flag is set to -1 before the window runs; if the window is absent it stays -1, and that
    // counts as cancelled.
    st_.RefLinkCancelled = -1;
    if (st_.ui.HasWindow(kRefLinkWindow)) st_.ui.ShowModal(kRefLinkWindow);
    if (st_.RefLinkCancelled == -1) return false;
    converted = true;
    return true;
  };
  if (road == Road::Rule) {
    if (!conversion()) {
      REF_WorkFileDel(st_, st_.RefWorkFileBase, false);
      restore();
      return;
    }
  } else if (LayoutsDiffer(st_, st_.WorkFileBase, st_.RefWorkFileBase)) {
    const int answer = RefMsgBox(st_,
                                 "[ " + name + " ] のシステム設定が、編集画面と異なります。\n変換しますか？",
                                 vbYesNoCancel | vbQuestion);
    // Cancel, or any answer but Yes or No, abandons the open; No keeps the reference in its own
    // layout, and Yes converts it.
    bool abandon = answer != vbYes && answer != vbNo;
    if (!abandon) {
      if (st_.SearchSheetLoaded) SearchWindowUnload(st_);
      if (answer == vbYes) abandon = !conversion();
    }
    if (abandon) {
      REF_WorkFileDel(st_, st_.RefWorkFileBase, false);
      restore();
      return;
    }
  }
  // A reference whose top sheet cannot be read is not opened (the user has
  // been told once): the reference shown before stays.
  SheetChain top;
  if (!RefLevelRows(st_, 1, top)) {
    REF_WorkFileDel(st_, st_.RefWorkFileBase, false);
    restore();
    return;
  }
  // A converted reference always fits the editor; otherwise its geometry decides.
  st_.RefFitsEditor = converted || RefGeometryFits(st_);
  // Shown through its own columns, or the editor's once converted to them.
  RefColumnsLoad(st_, st_.RefWorkFileBase, converted);
  // A recent open adds its entry after the display, not inside ShowOpened.
  ShowOpened(road != Road::Recent, top);
  if (road == Road::Recent) {
    AddRecentReference(st_, st_.RefFilePath);
    RecentCaptions();
  }
  // The previous reference's work files are deleted only once the new one is shown, because
  // restore would still need them until then.
  if (!IsUntitledName(prevBase)) REF_WorkFileDel(st_, prevBase, true);
}

void RefSheetWindow::ShowOpened(bool addRecent, SheetChain& top) {
  st_.ui.SetWindowText(kRefWindow, "", "参考<" + st_.RefFilePath + ">");
  st_.RefData = SplitPath(st_, st_.RefFilePath).folder;
  if (addRecent) {
    AddRecentReference(st_, st_.RefFilePath);
    RecentCaptions();
  }
  // RefDivideHold is held true while the rows, the redisplay and the sheet objects load, then
  // released before the buttons and position are laid out.
  st_.RefDivideHold = true;
  RefLevelShowRows(st_, grid_, st_.RefCurrentLevel, top);
  RefSheetRedisplay(st_, grid_, 1, st_.RefUsedRows);
  LoadSheetObjects(st_, st_.RefWorkFileBase, st_.RefSheetObjNo, grid_);
  st_.RefDivideHold = false;
  RefDMButtonsLayout(st_.RefCurrentLevel);
  RefSheet_pos(st_.RefCurrentLevel);
  st_.RefSelEnd = 1;
  grid_.SetCurrentRow(1);
  grid_.SetCurrentCol(st_.CaptionColmun1);
  grid_.SetCurrentRow(1);
  if (port_.GridFocus) port_.GridFocus();
  // The reference tree is rebuilt last, from the level now shown.
  RefTreeBuild(st_);
}

}  // namespace kv
