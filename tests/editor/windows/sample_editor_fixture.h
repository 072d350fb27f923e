#pragma once
// Window tests on the editor window with the sample estimate of the program
// folder open, as File > open leaves it: a copy of the program folder, the
// window with its toolbars, the file commands, the small dialogs and the
// search windows registered. Message boxes are answered by the test (see
// AnsweringUi) and every text shown is kept.
#include <gtest/gtest.h>

#include <QAction>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/windows/small_dialogs.h"
#include "calc/calc_engine.h"
#include "classify/windows/sch_sheet_window.h"
#include "core/window_services.h"
#include "editor/recent_file_open.h"
#include "editor/toolbars/windows/toolbar_actions.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/typed_cell.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/qt/qt_ui.h"
#include "state/float_windows.h"
#include "storage/file_commands.h"
#include "storage/program_copy.h"
#include "storage/windows/file_commands_wiring.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>
#endif

namespace kv::test {

// The boxes answered as the user answers them: by `answers`, else a question
// naming "記録しますか" with Yes and everything else with OK; the record and
// level questions (Select_1, Select_2) from a queue. Every text shown is
// kept, and the name of each of those two windows. The file dialogs give
// `openPick` and `savePick` (nothing: cancelled); the end of the program
// throws ProgramEnded, so that the test goes on after it.
class AnsweringUi : public QtUi {
 public:
  explicit AnsweringUi(ProgramState*& st) : st_(st) {}
  std::vector<std::string> messages;
  std::deque<int> choices;  // Select2Result of the next Select_1 / Select_2
  std::vector<std::pair<std::string, int>> answers;  // a text's part, the answer
  std::optional<std::string> openPick, savePick;
  // Called with each text as its box comes up: the windows as the user sees
  // them behind the box.
  std::function<void(std::string_view)> onMessage;
  std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override { return openPick; }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return savePick; }
  [[noreturn]] void EndProgram(int exitCode) override { throw ProgramEnded{exitCode}; }
  // Boxes shown as the program shows them, for the test to answer on
  // screen, instead of answered here.
  bool showBoxes = false;
  int MsgBox(std::string_view text, int style, std::string_view title) override {
    messages.emplace_back(text);
    if (onMessage) onMessage(text);
    if (showBoxes) return QtUi::MsgBox(text, style, title);
    for (const auto& [part, answer] : answers)
      if (text.find(part) != std::string_view::npos) return answer;
    return text.find("記録しますか") != std::string_view::npos ? vbYes : vbOK;
  }
  void ShowModal(std::string_view name) override {
    if (name != "Select_1" && name != "Select_2") return QtUi::ShowModal(name);
    messages.push_back(std::string(name));
    if (!choices.empty()) {
      st_->Select2Result = choices.front();
      choices.pop_front();
    }
  }

 private:
  ProgramState*& st_;
};

// A copy of the program folder at `app` with the sample estimate in its DATA.
inline void CopyProgramWithSample(const std::filesystem::path& app) {
  CopyProgramFolder(app);
  std::filesystem::create_directory(app / "DATA");
  for (const char* ext : {".YZH", ".OPD"})
    std::filesystem::copy_file(std::string(kProgramDir) + "/DATA/サンプル見積" + ext,
                               app / (std::string("DATA/サンプル見積") + ext));
}

// The started program's editor window with its toolbars, the file commands,
// the small dialogs and the search windows, and `estimate` opened from the
// recent-file list; null when the window did not come.
inline EDTSHEET_FRM* OpenInEditor(AnsweringUi& ui, ProgramState& st, FileCommands& files, EditorWindowHooks& hooks,
                                  const std::filesystem::path& estimate) {
  st.EditWinWidth = 18000;
  st.EditWinHeight = 9000;
  for (std::string& r : st.SheetRows) r.assign(size_t(st.DataLen), ' ');
  st.SheetTotalRecord.assign(size_t(st.DataLen), ' ');
  WireFileCommands(ui, st, files);
  RegisterSmallDialogs(ui, st);
  RegisterSearchWindows(ui, st);
  st.RecentFiles[1] = "1 " + estimate.string();
  RegisterEditorWindow(ui, st, hooks);
  ui.ShowModeless(kEditWindow);
  auto* w = dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow));
  if (w == nullptr) return nullptr;
  w->ToolBar1Init(st);
  w->ToolBar2Init(st);
  RecentFileOpen(st, 1);
  Settle();
  return w;
}

class SampleEditor : public ::testing::Test {
 public:
  TempFolder app;
  ProgramState* stp = nullptr;
  AnsweringUi ui{stp};
  ProgramState st{ui};
  FileCommands files;
  CalcEngine engine;
  EditorWindowHooks hooks;
  EDTSHEET_FRM* w = nullptr;

  void SetUp() override {
    stp = &st;
    EnsureQtApp();
    CopyProgramWithSample(app.path());
    st.MachineName = "MACHINE-A";
    st.calc = &engine;
    StartProgram(st, app.path());
    w = OpenInEditor(ui, st, files, hooks, app.path() / "DATA/サンプル見積.YZH");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(st.UsedRows, 14);
  }
  void TearDown() override {
    delete ui.LoadedWindow(kSearchWindow);
    delete ui.LoadedWindow(kEditWindow);
    Settle();
  }

  void Toolbar(const char* key, int bar = 2) {
    QAction* a = (bar == 1 ? w->Toolbar1Actions() : w->Toolbar2Actions())->Action(key);
    ASSERT_TRUE(a != nullptr && a->isEnabled()) << key;
    a->trigger();
    Settle();
  }
#ifdef KORVANE_HAVE_QT_TEST
  // Types `ascii` into the cell and ends the entry with Enter.
  void Type(int col, int row, const char* ascii) { ASSERT_TRUE(TypeIntoCell(*w, col, row, ascii)); }
  void Key(int key) {
    QTest::keyClick(w->EdtSheetView(), Qt::Key(key));
    Settle();
  }
#endif
};

}  // namespace kv::test
