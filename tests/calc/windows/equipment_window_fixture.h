#pragma once
// Window tests of the equipment edition as it ships: a copy of the program
// folder set up as the manual says (KVEDITION.INI [Edition] SystemKind=1 and
// DAVIROV.INI [Boot] KVtext=KVSETUBI.Y1, the equipment edition's columns
// with 集計記号 and 丸め), started with its equipment definitions
// VEZ_SIKI.DAT, the editor window shown offscreen. Any message box is noted
// and answered OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <string>

#include "calc/calc_engine.h"
#include "calc/equipment/equipment_definitions.h"
#include "core/ini_file.h"
#include "core/window_services.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/qt/qt_ui.h"
#include "sheet/sheet_fields.h"
#include "state/edition_ini.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/file_commands.h"
#include "storage/program_copy.h"
#include "storage/windows/file_commands_wiring.h"
#include "support/noting_ui.h"
#include "support/qt_test_app.h"
#include "support/sheet_typing.h"
#include "support/temp_folder.h"

namespace kv::test {

// Columns of the equipment edition's layout.
namespace equipment_columns {
inline constexpr int kName = 1, kSpec = 2, kQty = 4, kUnit = 5, kPrice = 6, kAmount = 7, kNote = 8, kCode = 9,
                     kRound = 10;
}

// A name asked for is `saveAs`.
class EquipmentUi : public NotingUi {
 public:
  std::string saveAs;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return saveAs; }
};

class EquipmentWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    CopyProgramFolder(app.path());
    ASSERT_TRUE(IniPutString("Edition", "SystemKind", "1", app.path() / "KVEDITION.INI"));
    ASSERT_TRUE(IniPutString("Boot", "KVtext", "KVSETUBI.Y1", app.path() / "DAVIROV.INI"));
    st.MachineName = "MACHINE-A";
    st.calc = &engine;
    EditionLoad(st, app.path().string());
    ASSERT_EQ(st.SystemKind, 1);
    StartProgram(st, app.path());
    SbClearDefinitions(st);
    SbLoadDefinitions(st, st.AppPath + "/VEZ_SIKI.DAT");
    st.ReCalcFlag = true;
    st.AutoDownFlag = 0;
    st.EditWinWidth = 16000;
    st.EditWinHeight = 8000;
    for (std::string& r : st.SheetRows) r.assign(static_cast<size_t>(st.DataLen), ' ');
    st.SheetTotalRecord.assign(static_cast<size_t>(st.DataLen), ' ');
    st.SheetTotalRecord[2] = 'G';
    WireFileCommands(ui, st, files);
    RegisterEditorWindow(ui, st, hooks);
    ui.ShowModeless(kEditWindow);
    w = dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow));
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    delete ui.LoadedWindow(kEditWindow);
    Settle();
  }
  void Type(int col, int row, const std::string& text) {
    ASSERT_TRUE(TypeIntoGridCell(w->EdtSheet(), col, row, text)) << col << "," << row;
    Settle();
  }
  // The calculation-row menu's item `index` on sheet row `row`.
  void Menu3(int index, int row) {
    w->EdtSheet().SetCursor(equipment_columns::kName, row);
    emit w->MenuAction("Menu_3", 3)->menu()->aboutToShow();
    QAction* item = w->MenuAction("Menu_3Sub", index);
    ASSERT_TRUE(item != nullptr && item->isVisible() && item->isEnabled()) << index;
    item->trigger();
    Settle();
  }
  std::string Cell(int row, int col) const { return TrimmedCell(st, st.SheetRows[size_t(row)], col, st.CurrentLevel); }

  TempFolder app;
  EquipmentUi ui;
  ProgramState st{ui};
  CalcEngine engine;
  FileCommands files;
  EditorWindowHooks hooks;
  EDTSHEET_FRM* w = nullptr;
};

}  // namespace kv::test
