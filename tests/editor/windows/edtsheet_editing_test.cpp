// The editor window edits its sheet: the grid opens for typing where the
// cursor stands, an input-method composition and its commit of kanji store
// the Shift-JIS bytes, the input method follows the cell, the calculator box
// over the status bar commits on Enter and keeps its formula while another
// window has the focus, the Edit, calculation-row and extended menus' items
// are choosable, and their shortcut keys pressed in the grid run each command
// once, through the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>

#include "calc/calc_engine.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/codepage.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/qt/qt_ui.h"
#include "sheet/sheet_fields.h"
#include "state/column_defs.h"
#include "state/column_numbers.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/settings_fixture.h"
#include "storage/row_record.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QApplication>
#include <QTest>
#endif

namespace kv {
namespace {

struct Col {
  const char* type;
  int start;
  int width;
};
// Level 1: name, quantity, unit, unit price, amount (computed, summed).
constexpr Col kCols[] = {{"C", 20, 24}, {"2", 44, 10}, {"C", 54, 4}, {"0", 58, 12}, {"0", 70, 14}};

// The Qt seam with its message boxes answered OK and kept; with `realBoxes`
// the boxes are shown (and run their own event loop) as the program's are.
class MessagesKeptUi : public QtUi {
 public:
  std::vector<std::string> messages;
  bool realBoxes = false;
  int MsgBox(std::string_view text, int style, std::string_view title) override {
    messages.emplace_back(text);
    return realBoxes ? QtUi::MsgBox(text, style, title) : vbOK;
  }
};

class EdtSheetEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    st.AppPath = app.path().string();
    std::filesystem::create_directories(app.path() / "WORK");
    st.WorkFileBase = st.AppPath + "/WORK/無題";
    st.CurrentFilePath = st.WorkFileBase;
    st.DataLen = 256;
    st.Imax = 50;
    st.H_Link = "10";
    st.LevelCount = 3;
    for (int l = 1; l <= 8; ++l) st.LevelExt[l] = ".Y" + std::to_string(l);
    st.MemoRowMax = 80;
    st.FontName = "ＭＳ 明朝";
    st.KVZoom = 100;
    st.PrnTypeNo = 1;
    st.PrintRows[1] = 40;
    st.EditWinWidth = 15000;
    st.EditWinHeight = 7000;
    st.CurrentLevel = 1;
    st.ReCalcFlag = true;
    st.LevelCaption[1] = Blank();
    for (size_t i = 0; i < std::size(kCols); ++i) {
      const int c = static_cast<int>(i) + 1;
      st.ColType[1][c] = kCols[i].type;
      st.ColStart[1][c] = kCols[i].start;
      st.ColWidth[1][c] = kCols[i].width;
    }
    st.ColFormula[1][5] = "[[B*[[D";
    st.ColTotalKind[1][5] = "SUM";
    st.ColCount[1] = static_cast<int>(std::size(kCols));
    st.FormatMasks[1] = MakeColumnMasks(st, 1);
    st.calc = &calc;
    for (std::string& r : st.SheetRows) r = Blank();
    st.SheetTotalRecord = Blank();
    st.SheetTotalRecord[2] = 'G';
  }
  void TearDown() override {
    delete ui.LoadedWindow(kEditWindow);
    test::Settle();
  }
  std::string Blank() const { return std::string(size_t(st.DataLen), ' '); }

  EDTSHEET_FRM& Load() {
    RegisterEditorWindow(ui, st, hooks);
    ui.ShowModeless(kEditWindow);
    auto* w = dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow));
    EXPECT_NE(w, nullptr);
    st.SheetLoading = true;
    st.sheetEngine->SheetGridInit(st, 1);
    st.SheetLoading = false;
    st.sheetEngine->SheetRedisplay(st, 1, 1);
    w->EdtSheet().SetCursor(1, 1);
    test::Settle();
    return *w;
  }
  std::string Field(int row, int col) const { return FieldText(st, st.SheetRows[size_t(row)], col, 1); }

  static void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
  }

  test::TempFolder app;
  MessagesKeptUi ui;
  ProgramState st{ui};
  CalcEngine calc;
  EditorWindowHooks hooks;
};

TEST_F(EdtSheetEditing, ACompositionOpensTheCellAndItsCommitStoresShiftJis) {
  EDTSHEET_FRM& w = Load();
  GridModel& grid = w.EdtSheet();
  GridView* view = w.EdtSheetView();
  EXPECT_EQ(grid.EditMode(), 9);  // the set-up's cell opens for typing
  EXPECT_EQ(view->inputMethodHints(), Qt::ImhNone);  // a text column: Japanese input
  grid.SetCursor(2, 1);
  EXPECT_EQ(view->inputMethodHints(), Qt::ImhPreferLatin);  // a number
  grid.SetCursor(5, 1);
  EXPECT_EQ(grid.EditMode(), 15);  // computed
  grid.SetCursor(1, 1);
  EXPECT_EQ(view->inputMethodHints(), Qt::ImhNone);

  QInputMethodEvent composing(QString::fromUtf8("てっこつ"), {});
  QCoreApplication::sendEvent(view, &composing);
  ASSERT_TRUE(grid.Editing());
  ASSERT_NE(view->cellEditor(), nullptr);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("鉄骨"));
  QCoreApplication::sendEvent(view, &commit);
  Key(view->cellEditor(), Qt::Key_Return);
  test::Settle();
  EXPECT_FALSE(grid.Editing());
  EXPECT_EQ(st.SheetRows[1].substr(19, 6), ToSjis("鉄骨") + "  ");
  EXPECT_EQ(st.UsedRows, 1);
  EXPECT_TRUE(st.SheetModified);
}

TEST_F(EdtSheetEditing, TheCalculatorBoxCommitsOnEnterAndKeepsItsFormulaForAnotherWindow) {
  EDTSHEET_FRM& w = Load();
  GridModel& grid = w.EdtSheet();
  QLineEdit* box = w.DentakuText();
  QLabel* panel = w.statusBar()->findChild<QLabel*>(QStringLiteral("Panel(1)"));
  grid.SetCursor(4, 1);
  EXPECT_TRUE(grid.KeyDown(13, false, false));
  ASSERT_FALSE(box->isHidden());
  EXPECT_TRUE(panel->isHidden());
  box->setText(QStringLiteral("2*4"));
  if (const char* shot = std::getenv("KORVANE_CALCBOX_PICTURE")) {
    w.resize(900, 400);
    test::Settle();
    w.grab().save(QString::fromUtf8(shot));
  }
  // Another window became active (a message box): the box keeps the formula.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(box, &away);
  EXPECT_FALSE(box->isHidden());
  EXPECT_EQ(box->text(), QStringLiteral("2*4"));
  Key(box, Qt::Key_Return);
  test::Settle();
  EXPECT_TRUE(box->isHidden());
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(Field(1, 4), "           8");
  // A click elsewhere in the window: the formula is dropped.
  grid.SetCursor(4, 1);
  grid.KeyDown(13, false, false);
  box->setText(QStringLiteral("99"));
  QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(box, &click);
  EXPECT_TRUE(box->isHidden());
  EXPECT_EQ(Field(1, 4), "           8");
}

TEST_F(EdtSheetEditing, EditingMenuItemsAreChoosableAndUndoWorks) {
  EDTSHEET_FRM& w = Load();
  const std::pair<const char*, std::vector<int>> menus[] = {
      {"Menu_2Sub", {0, 1, 2, 3, 4, 6, 7, 9, 10}},
      {"Menu_3Sub", {0, 1, 2, 3, 4, 13, 14, 16, 22}},  // 17-20 follow the edition
      {"Tokusyusub", {1, 2, 3, 14}},
  };
  for (const auto& [name, items] : menus) {
    for (int item : items) {
      QAction* a = w.MenuAction(name, item);
      ASSERT_NE(a, nullptr) << name << item;
      EXPECT_TRUE(a->isEnabled()) << name << item;
    }
  }
  GridModel& grid = w.EdtSheet();
  st.SheetRows[1].replace(19, 3, "OLD");
  st.UsedRows = 1;
  grid.SetCursor(1, 1);
  grid.StartEditByTyping('A', "A");
  grid.CommitEdit("ABC");
  EXPECT_EQ(Field(1, 1).substr(0, 3), "ABC");
  w.MenuAction("Menu_2Sub", 0)->trigger();
  test::Settle();
  EXPECT_EQ(Field(1, 1).substr(0, 3), "OLD");
}

TEST_F(EdtSheetEditing, ThePopupEditMenuHoldsItsItemsInOrderAndRunsThem) {
  EDTSHEET_FRM& w = Load();
  ASSERT_NE(w.EditPopup(), nullptr);
  const QList<QAction*> actions = w.EditPopup()->actions();
  std::vector<std::string> captions;
  for (QAction* a : actions) captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"切り取り", "コピー", "貼り付け", "削除", "-", "行削除", "行挿入", "-",
                                                "行コピー", "行貼付け"}));
  st.SheetRows[1].replace(19, 3, "ABC");
  st.UsedRows = 1;
  st.CurrentRow = 1;
  w.EdtSheet().SetCursor(1, 1);
  actions[6]->trigger();  // 行挿入
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(Field(2, 1).substr(0, 3), "ABC");
}

#ifdef KORVANE_HAVE_QT_TEST
// A formula that cannot be computed, typed into the formula column over a
// quantity of 12.50, is told and commits nothing: the quantity keeps its
// value, and the next entries into the row are taken, typed into the
// quantity, through the calculator box, or as a formula. Clicked and typed
// key by key into the grid and its cell editor, with the message box shown
// and closed by Enter, as the user does.
TEST_F(EdtSheetEditing, AFormulaErrorCommitsNothingAndTheNextEntriesAreTaken) {
  test::SetDefaultItemLayout(st);
  test::SetLevelColumns(st, 1,
                  {{"名称", "C", 24}, {"計算式", "S", 16}, {"数量", "A2", 8}, {"単価", "0", 12},
                   {"金額", "0", 14, "[[C*[[D", "SUM"}});
  st.FormatMasks[1] = MakeColumnMasks(st, 1);
  ASSERT_TRUE(SumColumnFind(st));
  EDTSHEET_FRM& w = Load();
  ui.realBoxes = true;
  std::string& row = st.SheetRows[1];
  FieldStore(st, row, 1, 1, ToSjis("防水工事"));
  for (const auto& [col, value] : {std::pair<int, std::string>{3, "12.5"}, {4, "100"}}) {
    std::string fitted = value;
    NumFitColumn(st, 1, fitted, col);
    FieldStore(st, row, col, 1, fitted);
  }
  calc.RowCalc(st, row);
  st.UsedRows = 1;
  st.sheetEngine->SheetRedisplay(st, 1, 1);
  w.show();
  QApplication::setActiveWindow(&w);
  GridView* view = w.EdtSheetView();
  const auto cell = [&](int col) {
    GridRect r;
    EXPECT_TRUE(w.EdtSheet().CellRect(1, col, 1, r));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    test::Settle();
  };
  // The keys reach the grid, or its cell editor while it is open.
  const auto keys = [&](const char* text) {
    for (const char* c = text; *c; ++c)
      QTest::keyClicks(view->cellEditor() ? view->cellEditor() : view, QString(QChar(*c)));
  };
  const auto enter = [&](QWidget* to) {
    QTest::keyClick(to, Qt::Key_Return);
    test::Settle();
  };
  const auto amounts = [&] { return std::make_pair(Field(1, 3), Field(1, 5)); };
  using Amounts = std::pair<std::string, std::string>;
  QTimer closer;  // the message box, when it is up, is closed with Enter
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
  });
  closer.start(20);
  ASSERT_EQ(amounts(), (Amounts{"   12.50", "          1250"}));

  cell(2);
  keys("2.5*(4+");
  enter(view->cellEditor());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Err()の数が違います"});
  EXPECT_EQ(Field(1, 2), std::string(16, ' '));
  EXPECT_EQ(w.EdtSheet().CellText(2, 1), "");
  EXPECT_EQ(amounts(), (Amounts{"   12.50", "          1250"}));
  EXPECT_EQ(w.EdtSheet().CellText(3, 1), "12.50");

  cell(3);
  keys("3");
  enter(view->cellEditor());
  EXPECT_EQ(amounts(), (Amounts{"    3.00", "           300"}));

  cell(3);
  enter(view);  // Enter on the cell opens the calculator box
  QLineEdit* box = w.DentakuText();
  ASSERT_FALSE(box->isHidden());
  EXPECT_EQ(box->text(), QStringLiteral("3.00"));
  box->selectAll();  // typed over
  QTest::keyClicks(box, QStringLiteral("2*4"));
  enter(box);
  EXPECT_EQ(amounts(), (Amounts{"    8.00", "           800"}));

  cell(2);
  keys("2*5");
  enter(view->cellEditor());
  EXPECT_EQ(Field(1, 2).substr(0, 3), "2*5");
  EXPECT_EQ(amounts(), (Amounts{"   10.00", "          1000"}));
  EXPECT_EQ(ui.messages.size(), 1u);
}

// A cursor moved up and down in a column the mask screen hid under it is the
// sheet's cursor: the row follows it and the cursor leaves the hidden column
// (found by the random estimator: the grid stood on row 77 while typing went
// to row 37).
TEST_F(EdtSheetEditing, TheCursorInAColumnMaskedUnderItStaysTheSheetsCursor) {
  EDTSHEET_FRM& w = Load();
  GridModel& grid = w.EdtSheet();
  grid.SetCursor(3, 1);
  ASSERT_EQ(st.CurrentCol, 3);
  st.MaskDef[1][3][0] = 'M';
  for (int row : {2, 3, 5}) {
    grid.SetCursor(3, row);
    test::Settle();
    EXPECT_EQ(st.CurrentRow, row);
    EXPECT_EQ(grid.CurrentRow(), row);
    EXPECT_NE(grid.CurrentCol(), 3) << row;
    EXPECT_EQ(st.CurrentCol, grid.CurrentCol()) << row;
  }
}

// A cursor that stands in a hidden last column (moved onto it from the left:
// nothing right of it to move on to) stays there when a command stores the
// selection and sets the grid's row again, and the command works at that
// column (found by the random estimator, seeds 610004 and 610019: a paste
// over the hidden 備考 went into the column left of it).
TEST_F(EdtSheetEditing, ACommandRunInAHiddenLastColumnWorksThere) {
  test::SetDefaultItemLayout(st);
  test::SetLevelColumns(st, 1, {{"名称", "C", 24}, {"数量", "2", 10}, {"備考", "C", 20}});
  st.FormatMasks[1] = MakeColumnMasks(st, 1);
  EDTSHEET_FRM& w = Load();
  GridModel& grid = w.EdtSheet();
  st.MaskDef[1][3][0] = 'M';
  grid.SetCursor(3, 2);
  test::Settle();
  ASSERT_EQ(grid.CurrentCol(), 3);
  ASSERT_EQ(st.CurrentCol, 3);
  ui.SetClipboardText("12");
  w.MenuAction("Menu_2Sub", 3)->trigger();  // 貼り付け
  test::Settle();
  EXPECT_EQ(grid.CurrentCol(), 3);
  EXPECT_EQ(st.CurrentCol, 3);
  EXPECT_EQ(RTrimBlanks(Field(2, 3)), "12");
  EXPECT_EQ(RTrimBlanks(Field(2, 2)), "");
}

// A name column takes its text from its code column: typing does not open
// it, nothing is stored, and the cell shows what it holds (found by the
// random estimator: 「7」 typed into 工種名 stayed on screen over an empty
// field).
TEST_F(EdtSheetEditing, ATextTypedIntoANameColumnIsNotShownAsStored) {
  test::SetDefaultItemLayout(st);
  test::SetLevelColumns(st, 1, {{"名称", "C", 24}, {"工種", "I1", 4}, {"工種名", "D", 16}, {"金額", "0", 14}});
  st.FormatMasks[1] = MakeColumnMasks(st, 1);
  EDTSHEET_FRM& w = Load();
  GridModel& grid = w.EdtSheet();
  grid.SetCursor(3, 1);
  ASSERT_EQ(st.CurrentCol, 3);
  EXPECT_FALSE(grid.StartEditByTyping('7', "7"));
  grid.CommitEdit("7");
  test::Settle();
  EXPECT_EQ(Field(1, 3), std::string(16, ' '));
  EXPECT_EQ(RTrimBlanks(grid.CellText(3, 1)), "");
}

// An entry typed into a column its mask screen hides is not taken: the cell
// shows what it holds, not the text typed (found by the random estimator:
// a formula typed into the hidden 計算式 column showed again, never stored,
// when the mask was switched off). Only that cell is put back: the other rows
// keep what they show, the mask of a total cell while the automatic totals
// are off included (found by the random estimator too: a repaint of the rows
// down to the cell showed the totals held over their masks).
TEST_F(EdtSheetEditing, AnEntryIntoAMaskedColumnLeavesTheCellAsItHolds) {
  st.ReCalcFlag = false;
  EDTSHEET_FRM& w = Load();
  st.SheetRows[1][2] = '#';
  st.SheetRows[1].replace(69, 14, "          1200");
  st.SheetRows[2].replace(53, 4, "m2  ");
  st.UsedRows = 2;
  st.sheetEngine->SheetRedisplay(st, 1, 2);
  GridModel& grid = w.EdtSheet();
  const std::string mask(14, '#');
  grid.SetCellText(5, 1, mask);  // as the level calculation masks it
  grid.SetCursor(3, 2);
  ASSERT_EQ(st.CurrentRow, 2);
  st.MaskDef[1][3][0] = 'M';
  ASSERT_TRUE(grid.StartEditByTyping('x', "x"));
  grid.CommitEdit("xyz");
  test::Settle();
  EXPECT_EQ(Field(2, 3), "m2  ");
  EXPECT_EQ(grid.CellText(3, 2), "m2  ");
  EXPECT_EQ(grid.CellText(5, 1), mask);
}

// A code typed into a code column that its master does not hold: the code
// and its name are cleared, and the status bar says, readable to its end,
// which code was not found in which master; a code the master holds fills
// in its name.
TEST_F(EdtSheetEditing, ACodeNotInItsMasterIsClearedAndNamedInTheStatusBar) {
  test::SetDefaultItemLayout(st);
  test::SetLevelColumns(st, 1, {{"名称", "C", 24}, {"工種", "I1", 4}, {"工種名", "C", 16}, {"金額", "0", 14}});
  st.FormatMasks[1] = MakeColumnMasks(st, 1);
  st.CodeTableFiles[1] = "SIWAKE1.DAT";
  st.CodeTables[1] = {{"A01", ToSjis("仮設工事")}, {"B02", ToSjis("防水工事")}};
  st.CodeTableCounts[1] = 2;
  EDTSHEET_FRM& w = Load();
  w.resize(1200, 500);
  w.show();
  QApplication::setActiveWindow(&w);
  test::Settle();
  GridView* view = w.EdtSheetView();
  QLabel* panel = w.statusBar()->findChild<QLabel*>(QStringLiteral("Panel(1)"));
  ASSERT_NE(panel, nullptr);
  const auto type = [&](const char* code) {
    GridRect r;
    ASSERT_TRUE(w.EdtSheet().CellRect(1, 2, 1, r));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    test::Settle();
    for (const char* c = code; *c; ++c)
      QTest::keyClicks(view->cellEditor() ? view->cellEditor() : view, QString(QChar(*c)));
    ASSERT_NE(view->cellEditor(), nullptr);
    QTest::keyClick(view->cellEditor(), Qt::Key_Return);
    test::Settle();
  };
  type("B02");
  EXPECT_EQ(Field(1, 2), "B02 ");
  EXPECT_EQ(Field(1, 3).substr(0, 12), "防水工事");
  EXPECT_EQ(panel->text(), QString());

  type("K99");
  EXPECT_EQ(Field(1, 2), "    ");
  EXPECT_EQ(Field(1, 3), std::string(16, ' '));
  EXPECT_EQ(w.EdtSheet().CellText(2, 1), "");
  const QString told = QString::fromUtf8("コード K99 は 仕訳マスタ SIWAKE1.DAT にありません");
  EXPECT_EQ(panel->text(), told);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(told));
  EXPECT_TRUE(ui.messages.empty());
  if (const char* shot = std::getenv("KORVANE_SHOT_DIR"))
    w.grab().save(QString::fromStdString((std::filesystem::path(shot) / "code_not_found.png").string()));
}

// Qt offers a key to the menu's shortcuts before the focused grid: the grid
// never takes these keys for itself, so one press runs the command once.
TEST_F(EdtSheetEditing, MenuShortcutsPressedInTheGridRunTheirCommandOnce) {
  EDTSHEET_FRM& w = Load();
  st.SheetRows[1].replace(19, 3, "ABC");
  st.UsedRows = 1;
  st.sheetEngine->SheetRedisplay(st, 1, 1);
  w.show();
  QApplication::setActiveWindow(&w);
  w.EdtSheetView()->setFocus();
  test::Settle();
  ASSERT_TRUE(w.EdtSheetView()->hasFocus());
  // Shift+F1 through the menu item: the automatic totals are switched on
  // (the key row alone would leave them) and the untitled estimate refused once.
  st.ReCalcFlag = false;
  QTest::keyClick(w.EdtSheetView(), Qt::Key_F1, Qt::ShiftModifier);
  test::Settle();
  EXPECT_TRUE(st.ReCalcFlag);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"ﾌｧｲﾙを保存後に実行して下さい."});
  // F8 inserts one blank row at the cursor, F7 deletes it again.
  w.EdtSheet().SetCursor(1, 1);
  QTest::keyClick(w.EdtSheetView(), Qt::Key_F8);
  test::Settle();
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(Field(2, 1).substr(0, 3), "ABC");
  QTest::keyClick(w.EdtSheetView(), Qt::Key_F7);
  test::Settle();
  EXPECT_EQ(st.UsedRows, 1);
  EXPECT_EQ(Field(1, 1).substr(0, 3), "ABC");
}

// Text typed into a cell and not yet entered goes to that cell before a
// command acts on the sheet, whatever starts the command: a step to another
// row, a function key, a menu item, a toolbar button. A row inserted at the
// cursor then moves it down with its row; it is never written afterwards
// into whatever row (or sheet) the command left the cursor on.
TEST_F(EdtSheetEditing, TextBeingTypedGoesToItsCellBeforeACommand) {
  EDTSHEET_FRM& w = Load();
  st.AutoDownFlag = 1;  // Enter steps down
  w.show();
  QApplication::setActiveWindow(&w);
  const auto editor = [&w] { return w.EdtSheetView()->cellEditor(); };
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Down", [&] { QTest::keyClick(editor(), Qt::Key_Down); }},
      {"F8", [&] { QTest::keyClick(editor(), Qt::Key_F8); }},
      {"menu", [&] { w.MenuAction("Menu_2Sub", 7)->trigger(); }},
      {"toolbar", [&] { w.Toolbar2_ButtonClick("GIN"); }},
  };
  for (const auto& [way, act] : ways) {
    for (int r = 1; r <= 3; ++r) st.SheetRows[size_t(r)] = Blank();
    st.UsedRows = 0;
    st.sheetEngine->SheetRedisplay(st, 1, 3);
    w.EdtSheet().SetCursor(1, 1);
    w.EdtSheetView()->setFocus();
    test::Settle();
    ASSERT_TRUE(w.EdtSheet().StartEditByTyping('A', "A")) << way;
    auto* line = qobject_cast<QLineEdit*>(editor());
    ASSERT_NE(line, nullptr) << way;
    line->setText(QStringLiteral("ABC"));
    line->setFocus();
    act();
    test::Settle();
    if (editor() != nullptr) Key(editor(), Qt::Key_Return);  // the Enter, late
    test::Settle();
    const bool rowInserted = std::string_view(way) != "Down";
    EXPECT_EQ(Field(rowInserted ? 2 : 1, 1).substr(0, 3), "ABC") << way;
    EXPECT_EQ(Field(rowInserted ? 1 : 2, 1).substr(0, 3), "   ") << way;
    // The key acts from the edited cell: one row down, not two.
    if (!rowInserted) {
      EXPECT_EQ(w.EdtSheet().CurrentRow(), 2);
    }
  }
}

// Opening the File, Edit, calculation-row and extended-functions menus gives
// the keyboard focus back to the sheet grid.
TEST_F(EdtSheetEditing, OpeningATopLevelMenuFocusesTheSheet) {
  EDTSHEET_FRM& w = Load();
  w.show();
  QApplication::setActiveWindow(&w);
  for (const auto& [name, index] : {std::pair<std::string, int>{"Menu_1", -1}, {"Menu_2", -1}, {"Menu_3", 3},
                                    {"Tokusyu", -1}}) {
    w.EdtSheetView()->clearFocus();
    test::Settle();
    ASSERT_FALSE(w.EdtSheetView()->hasFocus()) << name;
    QAction* top = w.MenuAction(name, index);
    ASSERT_TRUE(top && top->menu()) << name;
    emit top->menu()->aboutToShow();
    test::Settle();
    EXPECT_TRUE(w.EdtSheetView()->hasFocus()) << name;
  }
}
#endif

// F2 pressed while a memo row is being typed stores the text, as any key
// passed on by the editor does, and reopens nothing unseen: the keys typed
// next go to the sheet, not into a hidden editor that holds the text of the
// row below and writes it over the memo.
TEST_F(EdtSheetEditing, F2InTheMemoEditorReopensNothingUnseen) {
  EDTSHEET_FRM& w = Load();
  w.show();
  QApplication::setActiveWindow(&w);
  FieldStore(st.SheetRows[1], st.ColStart[1][2], st.ColWidth[1][2], "12.00", st.DataLen);
  st.UsedRows = 1;
  st.sheetEngine->SheetRedisplay(st, 1, 2);
  w.EdtSheet().SetCursor(2, 1);
  w.EdtSheetView()->setFocus();
  test::Settle();
  w.MenuAction("Tokusyusub", 2)->trigger();  // a memo row above, its editor open
  test::Settle();
  ASSERT_TRUE(w.MemoEditor().Visible());
  QTest::keyClicks(QApplication::focusWidget(), "AB");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  test::Settle();
  const std::string memo = st.SheetRows[1];
  EXPECT_EQ(memo.substr(size_t(kColumnDataPos - 1), 3), "AB ");
  QTest::keyClick(QApplication::focusWidget(), '3');
  test::Settle();
  EXPECT_NE(w.EdtSheetView()->cellEditor(), nullptr) << "the typing opens the sheet's own editor";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  test::Settle();
  EXPECT_EQ(st.SheetRows[1], memo);
}


// A number written by Home (the held text) into a row's price: the amount the
// row works out is shown as it is stored, cut to the amount's decimals, as
// after a typed entry (0.25 x 1 is 0 in a column without decimals, not ".25").
TEST_F(EdtSheetEditing, AHeldNumberShowsTheAmountAsStored) {
  EDTSHEET_FRM& w = Load();
  w.show();
  QApplication::setActiveWindow(&w);
  FieldStore(st.SheetRows[1], st.ColStart[1][2], st.ColWidth[1][2], "      0.25", st.DataLen);
  FieldStore(st.SheetRows[2], st.ColStart[1][4], st.ColWidth[1][4], "           1", st.DataLen);
  st.UsedRows = 2;
  st.sheetEngine->SheetRedisplay(st, 1, 3);
  GridModel& g = w.EdtSheet();
  g.SetCursor(4, 2);
  w.EdtSheetView()->setFocus();
  test::Settle();
  QTest::keyClick(w.EdtSheetView(), Qt::Key_Home, Qt::ShiftModifier);  // "1" held
  g.SetCursor(4, 1);
  test::Settle();
  QTest::keyClick(w.EdtSheetView(), Qt::Key_Home);
  test::Settle();
  ASSERT_EQ(RTrimBlanks(Field(1, 4)), "           1");
  EXPECT_EQ(RTrimBlanks(Field(1, 5)), "");
  EXPECT_EQ(RTrimBlanks(g.CellText(5, 1)), "");
}

}  // namespace
}  // namespace kv
