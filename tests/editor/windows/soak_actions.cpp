// The random estimator's actions. Each goes in where the user's own event
// goes in: keys and mouse clicks through Qt's test input into the widgets
// (the grid's view, its cell editor, the calculator box, the level bar, the
// tree), menu items and toolbar buttons by their actions, popup menus by a
// click on an item. Nothing here calls the program's logic directly.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include "editor/toolbars/windows/toolbar_actions.h"
#include "editor/windows/edtsheet_frm.h"
#include "classify/windows/sch_sheet_window.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/tree/qt/tree_view.h"
#include "reference/windows/ref_sheet_frm.h"
#include "state/float_windows.h"
#include "editor/windows/menu_bar_view.h"
#include "platform/qt/qt_ui.h"
#include "state/program_state.h"
#include "support/grid_cell_point.h"
#include "support/qt_test_app.h"

namespace kv::soak {

namespace {

// Entries by what a user types into a cell of that kind.
const std::vector<std::string> kNumbers = {
    "1", "2", "3", "12", "100", "1200", "1,500", "3.5", "0.25", "96.5", "-4", "-12.75", "0", "7",
    "420", "1.005", "18000", "250000", "12345.67", "999999", "45000000",
    // too long and too large for their columns (the overflow cases)
    "123456789012", "99999999999999", "12345678901234567890", "9999999.999",
    // wrong entries
    "abc", "1.2.3", "--5", "１２", "1e5", "12-", " ", "+3", ".", "5..",
};
const std::vector<std::string> kFormulas = {
    "420*1.8", "(3+4)*2", "10/3", "756-520", "2*3*4", "12.5*8", "100", "1/3*3", "(1+2)*(3+4)/7",
    // wrong ones
    "2*", "1/0", "abc", "(3+4", "3++4", "ＡＢ",
};
// Quantities with decimals and prices that are not round: amounts with a
// fraction to cut, sums and taxes with units and tens.
const std::vector<std::string> kQuantities = {
    "2.37", "0.5", "1.25", "12.75", "3.33", "0.07", "7.49", "15.5", "2.5", "0.333", "48.6", "1.99", "-2.75", "101.01",
};
const std::vector<std::string> kPrices = {
    "1237", "999", "4,815", "1,999", "333", "12,345", "87", "2,501", "19,999", "7", "45,678", "1,234.5", "-1,111",
};
// Formulas with each rounding mark, before, inside and after the
// arithmetic, two marks in one, negative values and halves.
const std::vector<std::string> kMarkFormulas = {
    "@10/3", "!7/2", "~2.5", "~-2.5", "!-2.5", "@-2.1", "@12.5*1.3", "!(3+4)/2", "~12.45*3", "2.5*3~",
    "!12", "@0.01", "~1.49", "10/4@", "@!7.5", "!~7.5", "~(1+2)/4", "!-0.5*3", "@2.37*4.1", "~9.5*1.1",
    "!1.0001*0.9999", "~0.5", "!7.8", "@7.2",
};
const std::vector<std::string> kTexts = {
    "鉄骨", "仮設工事", "コンクリート打設", "ABC", "m2", "式", "足場　一式", "※ 注記",
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん",
    "", " ", "ｶﾀｶﾅ", "12", "x",
};

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// ---------------------------------------------------------------------------
// Input helpers
// ---------------------------------------------------------------------------

std::vector<int> InputColumns(const LevelColumns& cols, int shown, bool formulas) {
  std::vector<int> out;
  for (int c = 1; c <= int(cols.size()) && c <= shown; ++c) {
    const ColumnDef& d = cols[size_t(c - 1)];
    if ((d.Numeric() && d.rowDef.empty()) || (formulas && d.type.rfind("S", 0) == 0)) out.push_back(c);
  }
  return out;
}

void Session::Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

GridModel& Session::Grid() { return W().EdtSheet(); }
GridView* Session::View() { return W().EdtSheetView(); }

QWidget* Session::KeyTarget() {
  QWidget* f = QApplication::focusWidget();
  if (f && f->isVisible() && (f == &W() || W().isAncestorOf(f))) return f;
  return View();
}

bool Session::TextFieldHasKeys() {
  QWidget* t = KeyTarget();
  return qobject_cast<QLineEdit*>(t) || qobject_cast<QPlainTextEdit*>(t) || qobject_cast<QTextEdit*>(t);
}

bool Session::GridHasKeys() {
  QWidget* t = KeyTarget();
  return t == View() || t == View()->viewport();
}

void Session::KeyTo(QWidget* target, int qtKey, int mods) {
  QTest::keyClick(target, Qt::Key(qtKey), Qt::KeyboardModifiers(mods));
}

void Session::Key(int qtKey, int mods) { KeyTo(KeyTarget(), qtKey, mods); }

bool Session::ClickGrid(GridView* view, int col, int row, int mods, bool right, bool dbl) {
  QPoint at;
  if (!test::GridCellPoint(view, col, row, at, [this] { Settle(); })) return false;
  QWidget* vp = view->viewport();
  const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
  QTest::mouseClick(vp, b, Qt::KeyboardModifiers(mods), at);
  if (dbl) QTest::mouseDClick(vp, b, Qt::KeyboardModifiers(mods), at);
  return true;
}

bool Session::ClickCell(int col, int row, int mods, bool right, bool dbl) {
  return ClickGrid(View(), col, row, mods, right, dbl);
}

void Session::GoToCell(int col, int row, bool keysOnly) {
  // By a click, or by keys from where the cursor is.
  if (!keysOnly && Chance(70) && ClickCell(col, row)) return;
  GridModel& g = Grid();
  for (int guard = 0; guard < 40 && g.CurrentRow() != row; ++guard) {
    const int before = g.CurrentRow();
    Key(g.CurrentRow() < row ? Qt::Key_Down : Qt::Key_Up);
    Settle();
    if (g.CurrentRow() == before) break;
  }
  for (int guard = 0; guard < 12 && g.CurrentCol() != col; ++guard) {
    const int before = g.CurrentCol();
    Key(g.CurrentCol() < col ? Qt::Key_Right : Qt::Key_Left);
    Settle();
    if (g.CurrentCol() == before) break;
  }
}

void Session::TypeText(const std::string& utf8) {
  const QString text = Q(utf8);
  if (text.isEmpty()) {
    // A blank typed over the cell: the space key opens it.
    Key(Qt::Key_Space);
    return;
  }
  QWidget* editor = View()->cellEditor();
  int from = 0;
  if (!editor) {
    const QChar first = text.at(0);
    if (first.unicode() < 0x80 && first.isPrint()) {
      QTest::keyClick(KeyTarget(), first.toLatin1());
    } else {
      // What an input method commits.
      QInputMethodEvent commit;
      commit.setCommitString(QString(first));
      QCoreApplication::sendEvent(KeyTarget(), &commit);
    }
    from = 1;
    Settle();
    editor = View()->cellEditor();
  }
  if (!editor || from >= text.size()) return;
  const QString rest = text.mid(from);
  bool ascii = true;
  for (QChar c : rest)
    if (c.unicode() >= 0x80 || !c.isPrint()) ascii = false;
  // A long text (a formula of several statements) is typed as far as a few
  // keys and committed from there as an input method would: each key
  // repaints the cell's editor.
  if (ascii && rest.size() > 24) {
    QTest::keyClicks(editor, rest.left(8));
    QInputMethodEvent commit;
    commit.setCommitString(rest.mid(8));
    QCoreApplication::sendEvent(editor, &commit);
  } else if (ascii) {
    QTest::keyClicks(editor, rest);
  } else {
    QInputMethodEvent commit;
    commit.setCommitString(rest);
    QCoreApplication::sendEvent(editor, &commit);
  }
}

std::vector<int> Session::RowsLeavingAFraction(const LevelColumns& cols, int col) {
  std::vector<int> rows;
  if (col < 1 || col > int(cols.size())) return rows;
  const ColumnDef& d = cols[size_t(col - 1)];
  if (!d.Numeric() || !d.rowDef.empty()) return rows;
  const ShownSheet s = ReadShown();
  for (int r = 1; r <= s.imax; ++r) {
    const ShownRow& x = s.rows[size_t(r)];
    if (x.memo || x.kind != " ") continue;
    for (int other : InputColumns(cols, int(x.cells.size()) - 1, false)) {
      if (other == col || (cols[size_t(other - 1)].decimals > 0) == (d.decimals > 0)) continue;
      const std::optional<Num> v = ParseNum(x.cells[size_t(other)]);
      if (!v || v->units == 0) continue;
      const bool leaves = d.decimals > 0 ? v->units % 1000000 != 0 : v->units % 10000 != 0;
      if (leaves) {
        rows.push_back(r);
        break;
      }
    }
  }
  return rows;
}

namespace {

// An item of a hidden menu keeps its own visibility, while no click reaches
// it: the menus holding it count too.
bool Reachable(const QAction* a) {
  if (!a || !a->isEnabled() || !a->isVisible()) return false;
  for (QObject* o : a->associatedObjects())
    if (const auto* menu = qobject_cast<const QMenu*>(o); menu && !Reachable(menu->menuAction())) return false;
  return true;
}

}  // namespace

bool Session::MenuReachable(const std::string& name, int index) { return Reachable(W().MenuAction(name, index)); }

bool Session::Menu(const std::string& name, int index) {
  QAction* a = W().MenuAction(name, index);
  if (!Reachable(a)) return false;
  // Opening the menu first, as a click on the menu bar does.
  static const std::map<std::string, std::pair<std::string, int>> tops = {
      {"Menu_1Sub", {"Menu_1", -1}}, {"Menu_2Sub", {"Menu_2", -1}}, {"Menu_3Sub", {"Menu_3", 3}},
      {"Tokusyusub", {"Tokusyu", -1}}};
  if (auto it = tops.find(name); it != tops.end())
    if (QAction* top = W().MenuAction(it->second.first, it->second.second); top && top->menu())
      emit top->menu()->aboutToShow();
  // The automatic totals as the estimator switches them: 合計表示 flips
  // them, 全階層再計算 from the menu switches them on first.
  if (name == "Menu_1Sub" && index >= 17 && index <= 21) opensAt_.push_back(stepBoxes_.size());  // a recent file
  if (name == "Menu_3Sub" && index == 0) totalsOn_ = !totalsOn_;
  if (name == "Menu_3Sub" && index == 22) {
    totalsOn_ = true;
    recalcAsked_ = true;
  }
  a->trigger();
  return true;
}

bool Session::Toolbar(int bar, const std::string& key) {
  ToolbarActions* actions = bar == 1 ? W().Toolbar1Actions() : W().Toolbar2Actions();
  QAction* a = actions ? actions->Action(key) : nullptr;
  if (!a || !a->isEnabled() || !a->isVisible()) return false;
  a->trigger();
  return true;
}

int Session::UsedRowsShown() {
  // The grid greys the headers of the rows below the used rows.
  GridModel& g = Grid();
  int used = 0;
  for (int r = 1; r <= g.LastBodyRow(); ++r)
    if (g.CellColour(0, r) != 7) used = r;
  return used;
}

std::string Session::RandomEntry(int col) {
  const LevelColumns& cols = Cols(ShownLevel());
  if (col < 1 || col > int(cols.size())) return Pick(kTexts);
  const ColumnDef& d = cols[size_t(col - 1)];
  const int r = Rand(100);
  const auto written = [&](FormulaSite::Where where) {
    return GenerateFormula([this](int n) { return Rand(n); }, SiteFor(where, col));
  };
  if (d.type.rfind("S", 0) == 0) {
    if (r < 45) return written(FormulaSite::Where::FormulaColumn);
    return r < 62 ? Pick(kMarkFormulas) : r < 82 ? Pick(kFormulas) : r < 91 ? Pick(kNumbers) : Pick(kTexts);
  }
  if (d.Numeric()) {
    if (r < 35) return Pick(d.decimals > 0 ? kQuantities : kPrices);
    if (r < 55) return written(FormulaSite::Where::Cell);
    return r < 61 ? Pick(kMarkFormulas) : r < 85 ? Pick(kNumbers) : r < 92 ? Pick(kFormulas) : Pick(kTexts);
  }
  return r < 85 ? Pick(kTexts) : Pick(kNumbers);
}

void Session::SelectRange() {
  // A header click goes down into the row's breakdown: whole rows are
  // selected from their first cell to their last.
  GridModel& g = Grid();
  const int used = std::max(1, UsedRowsShown());
  const int row = 1 + Rand(used + 1);
  const bool wholeRows = Chance(20);
  const int col = wholeRows ? 1 : 1 + Rand(g.ColCount());
  if (!ClickCell(col, row)) return;
  Settle();
  const int rows = Rand(4);
  const int cols = wholeRows ? g.ColCount() - 1 : Rand(2);
  if (rows != 0 || cols != 0) {
    if (Chance(50) || wholeRows) {
      ClickCell(std::min(g.ColCount(), col + cols), std::min(g.LastBodyRow(), row + rows), Qt::ShiftModifier);
    } else {
      for (int i = 0; i < rows; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
      for (int i = 0; i < cols; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    }
    Act("select from " + std::to_string(col) + "," + std::to_string(row) + " by " + std::to_string(cols) + "," +
        std::to_string(rows));
  }
  selectedOn_ = ReadShown();
}

void Session::AnswerPopup() {
  for (int guard = 0; guard < 3; ++guard) {
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isEnabled() && a->isVisible()) items.push_back(a);
    if (items.empty() || Chance(10)) {
      Act("  popup → Esc");
      QTest::keyClick(menu, Qt::Key_Escape);
      continue;
    }
    QAction* a = Pick(items);
    Act("  popup → " + a->text().toStdString());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  }
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

void Session::Step() {
  navigated_ = recalculated_ = saveAsked_ = openAsked_ = fileChosen_ = nameRefused_ = declined_ = false;
  undoable_ = mayCopy_ = recalcAsked_ = moveAsked_ = newAsked_ = referenceCopy_ = recalcWithTotalsOff_ = false;
  printAsked_ = viewAsked_ = paperAsked_ = classifyAsked_ = searchAsked_ = compoundSearch_ = searchJumped_ = false;
  intent_ = Intent{};
  savedAs_.clear();
  optionsAsked_ = yRateOk_ = false;
  options_ = OptionsChoice{};
  yRate_.clear();
  yUnits_.clear();
  selectedOn_.reset();
  stepBoxes_.clear();
  opensAt_.clear();
  busyTexts_.clear();
  openingFile_.clear();
  questionSource_.reset();
  layoutAnswer_.clear();
  fitAnswer_.clear();
  olderNotOpened_ = false;
  olderLeftUntitled_ = false;
  asStoredStep_.clear();
  nextStart_.clear();
  nextEdition_ = 0;
  recovered_ = false;
  stepAction_.clear();
  jobBefore_ = StampOf(ctx_.prog + "/MP_INFO.dat");
  coverBefore_ = StampOf(ctx_.prog + "/Mp_Cover.Dat");
  // An entry left open by the step before (a two-line cell keeps Up and Down
  // for itself) is committed by whatever this step does first: the sheet
  // before the step is not what the action starts from.
  entryOpenAtStart_ = View()->cellEditor() != nullptr || W().MemoEditor().Visible();
  // The user works in the main window: a click there brings it to the
  // front (the window system does it; the offscreen platform needs telling).
  if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
      QApplication::activeWindow() != &W()) {
    W().activateWindow();
    QApplication::setActiveWindow(&W());
    Settle();
  }
  if (std::getenv("KORVANE_SOAK_WHY")) std::fprintf(stderr, "  step: level %d at the start\n", ShownLevel());
  // Right after an open, before anything is changed: now and then a save, a
  // recalculation or a kill, whose result is held to the file opened.
  if (asStored_ && asStored_->unusual && asStored_->path == CurrentEstimatePath() && !Off("layout") && Chance(50)) {
    stepAction_ = "as-stored";
    ActAsStored();
    return;
  }
  // On the estimate of a lower-case name the older-forms road opened: an
  // edit and its save.
  if (olderSave_ && (olderSave_->path != CurrentEstimatePath() || Off("older"))) olderSave_.reset();
  if (olderSave_) {
    stepAction_ = "older";
    ActOlderSave();
    return;
  }
  // After the editions road saved the estimate: the program ended, to
  // start again in another edition.
  if (editionSaved_ && !Off("editions")) {
    stepAction_ = "editions";
    ActEditionRoad();
    return;
  }
  // On a new breakdown not typed into: mostly left, recorded, printed,
  // recalculated or covered from there.
  if (untouched_ && !Off("untouched") && Chance(60)) {
    ActUntouchedRoad();
    return;
  }
  // On an estimate filled near its most records: mostly the next road there;
  // once left, its file is the sample again (a recent entry may open it).
  if (OnLimitRoad() && Chance(80)) {
    stepAction_ = "limit";
    ActLimitRoad();
    return;
  }
  // Around the objects put into a sheet: mostly the next command there.
  if (objectRoad_ && !Off("objects") && Chance(70)) {
    stepAction_ = "objectroad";
    ActObjectRoad();
    return;
  }
  // After an expense row was made: now and then the editions road, which
  // saves the estimate and ends the program to start it in another edition.
  if (expenseMade_ && !editionSaved_ && !Off("editions") && Chance(25)) {
    stepAction_ = "editions";
    ActEditionRoad();
    return;
  }
  // On a reference just converted by a rule: mostly rows copied from it.
  if (ruleRoad_ && ruleRoad_->converted && ruleRoad_->steps < 8 && !Off("rules") && Chance(60)) {
    stepAction_ = "rules";
    ActRuleRoad();
    return;
  }
  struct Choice {
    int weight;
    void (Session::*act)();
  };
  struct Named {
    const char* name;
    Choice choice;
  };
  static const std::vector<Named> all = {
      {"options", {6, &Session::ActOptions}},    {"ycalc", {5, &Session::ActYCalc}},
      {"type", {34, &Session::ActType}},         {"keys", {12, &Session::ActKeys}},
      {"down", {6, &Session::ActLevelDown}},     {"up", {5, &Session::ActLevelUp}},
      {"button", {3, &Session::ActLevelButton}}, {"tree", {3, &Session::ActTree}},
      {"edit", {8, &Session::ActEditMenu}},      {"rows", {8, &Session::ActRowCommand}},
      {"calc", {5, &Session::ActCalcMenu}},      {"marks", {3, &Session::ActMarks}},
      {"recalc", {2, &Session::ActRecalcAll}},   {"save", {2, &Session::ActSave}},
      {"saveas", {1, &Session::ActSaveAs}},      {"open", {1, &Session::ActOpen}},
      {"close", {1, &Session::ActClose}},        {"popup", {2, &Session::ActPopup}},
      {"calcbox", {2, &Session::ActCalcBox}},    {"reference", {4, &Session::ActReference}},
      {"search", {2, &Session::ActSearch}},      {"compound", {1, &Session::ActCompoundSearch}},
      {"new", {1, &Session::ActNew}},            {"print", {1, &Session::ActPrint}},
      {"printset", {1, &Session::ActPrintSettings}}, {"recent", {1, &Session::ActRecent}},
      {"quit", {1, &Session::ActQuit}},          {"cover", {1, &Session::ActCover}},
      {"kouji", {1, &Session::ActKouji}},        {"equipment", {1, &Session::ActEquipmentRows}},
      {"view", {3, &Session::ActView}},          {"objects", {1, &Session::ActObjects}},
      {"classify", {1, &Session::ActClassify}},  {"toolbar", {3, &Session::ActToolbarButton}},
      {"leave", {3, &Session::ActLeave}},        {"damaged", {1, &Session::ActDamagedOpen}},
      {"drag", {2, &Session::ActDrag}},          {"crash", {2, &Session::ActCrashRoad}},
      {"layout", {2, &Session::ActLayoutRoad}},  {"pastecopied", {2, &Session::ActPasteCopied}},
      {"objectroad", {2, &Session::ActObjectRoad}}, {"limit", {2, &Session::ActLimitRoad}},
      {"rules", {1, &Session::ActRuleRoad}},     {"editions", {2, &Session::ActEditionRoad}},
      {"older", {1, &Session::ActOlderForm}},
  };
  // KORVANE_SOAK_ONLY=name,name,... plays those actions alone (for cutting a
  // run down).
  static const std::vector<Named> choices = [] {
    std::vector<Named> v;
    const char* only = std::getenv("KORVANE_SOAK_ONLY");
    for (const Named& n : all) {
      // A road switched off is not drawn: the others are drawn as they were before it came.
      if ((std::string(n.name) == "objectroad" && Off("objects")) || (std::string(n.name) == "limit" && Off("limit")) ||
          (std::string(n.name) == "rules" && Off("rules")) || (std::string(n.name) == "editions" && Off("editions")) ||
          (std::string(n.name) == "older" && Off("older")))
        continue;
      if (!only || ("," + std::string(only) + ",").find("," + std::string(n.name) + ",") != std::string::npos)
        v.push_back(n);
    }
    return v;
  }();
  int total = 0;
  for (const Named& n : choices) total += n.choice.weight;
  int r = Rand(total);
  for (const Named& n : choices) {
    if (r < n.choice.weight) {
      stepAction_ = n.name;
      (this->*n.choice.act)();
      return;
    }
    r -= n.choice.weight;
  }
}

// Typing into a cell, and the many ways of ending the entry.
void Session::ActType() {
  GridModel& g = Grid();
  const int used = UsedRowsShown();
  int row = 1 + Rand(std::min(g.LastBodyRow(), used + 3));
  // Now and then a row above the sheet's tax row, the sum its tax is worked
  // out on.
  int taxRow = 0;
  for (int r = 1; r <= used && taxRow == 0; ++r) {
    const std::string header = g.CellText(0, r);
    if (header.size() >= 3 && header.compare(header.size() - 3, 3, "ｼ") == 0) taxRow = r;
  }
  const bool aboveTax = taxRow > 1 && Chance(45);
  if (aboveTax) row = 1 + Rand(taxRow - 1);
  // Mostly any column; now and then one the amounts are worked out from (a
  // number column typed into, a formula column).
  const LevelColumns& cols = Cols(ShownLevel());
  const std::vector<int> feeding = InputColumns(cols, g.ColCount(), true);
  const int col = !feeding.empty() && Chance(aboveTax ? 80 : 35) ? Pick(feeding) : 1 + Rand(g.ColCount());
  if (!aboveTax && Chance(40)) {
    // A number into an item row whose other number leaves the amount a
    // fraction to cut: a price beside a quantity with decimals, a quantity
    // beside a price that is no whole hundred.
    const std::vector<int> partnered = RowsLeavingAFraction(cols, col);
    if (!partnered.empty()) row = Pick(partnered);
  }
  if (Chance(3)) row = g.TotalsRow();  // the totals line takes some texts too
  GoToCell(col, row);
  Settle();
  if (QApplication::activeModalWidget()) return;
  const std::string text = RandomEntry(col);
  Act("type «" + text + "» at " + std::to_string(col) + "," + std::to_string(row) + " (cursor " +
      std::to_string(g.CurrentCol()) + "," + std::to_string(g.CurrentRow()) + ")");
  if (Chance(10)) {
    Key(Qt::Key_F2);  // the stored text, opened for editing
    Settle();
  }
  TypeText(text);
  Settle();
  if (View()->cellEditor()) {
    Mean(Intent::Kind::Type);
    mayCopy_ = true;
  }
  Commit();
}

void Session::Commit() {
  if (!View()->cellEditor()) return;
  QWidget* editor = View()->cellEditor();
  const int r = Rand(100);
  // One entry committed by a key or a click takes one undo copy.
  const auto committed = [this](const char* how) {
    intent_.commit = how;
    undoable_ = intent_.kind == Intent::Kind::Type;
  };
  if (r < 45) {
    Act("  Enter");
    committed("Enter");
    KeyTo(editor, Qt::Key_Return);
  } else if (r < 58) {
    Act("  Tab");
    committed("Tab");
    KeyTo(editor, Qt::Key_Tab);
  } else if (r < 72) {
    const bool down = Chance(60);
    Act(down ? "  Down" : "  Up");
    committed(down ? "Down" : "Up");
    KeyTo(editor, down ? Qt::Key_Down : Qt::Key_Up);
  } else if (r < 77) {
    Act("  F9");
    Mean(Intent::Kind::LevelDown);
    KeyTo(editor, Qt::Key_F9);
    navigated_ = true;
  } else if (r < 82) {
    Act("  Esc (the entry dropped)");
    intent_.commit = "Esc";
    KeyTo(editor, Qt::Key_Escape);
  } else if (r < 88) {
    Act("  a click on another cell");
    committed("click");
    GridModel& g = Grid();
    ClickCell(1 + Rand(g.ColCount()), 1 + Rand(std::max(1, UsedRowsShown())));
  } else if (r < 94) {
    // A command while the entry is still open.
    const std::vector<std::pair<std::string, int>> cmds = {{"Menu_2Sub", 7}, {"Menu_2Sub", 0}, {"Menu_3Sub", 2},
                                                          {"Menu_2Sub", 6}, {"Menu_1Sub", 3}, {"Menu_3Sub", 0}};
    const auto& [name, index] = Pick(cmds);
    Act("  menu " + name + "(" + std::to_string(index) + ") with the entry open");
    intent_.commit = "command";
    if (name == "Menu_1Sub") BeforeSave();
    Menu(name, index);
  } else {
    const std::vector<std::string> keys = {"GIN", "GDEL", "UNDO", "S"};
    const std::string k = Pick(keys);
    Act("  toolbar " + k + " with the entry open");
    intent_.commit = "command";
    Toolbar(k == "UNDO" ? 1 : 2, k);
  }
}

void Session::ActKeys() {
  struct K {
    int key;
    int mods;
    const char* name;
  };
  static const std::vector<K> keys = {
      {Qt::Key_Down, 0, "Down"},         {Qt::Key_Up, 0, "Up"},
      {Qt::Key_Left, 0, "Left"},         {Qt::Key_Right, 0, "Right"},
      {Qt::Key_PageDown, 0, "PageDown"}, {Qt::Key_PageUp, 0, "PageUp"},
      {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"}, {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
      {Qt::Key_Delete, 0, "Delete"},     {Qt::Key_Backspace, 0, "Backspace"},
      {Qt::Key_F3, 0, "F3"},             {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
      {Qt::Key_Home, 0, "Home"},         {Qt::Key_Tab, 0, "Tab"},
      {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"}, {Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right"},
      {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"}, {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
      {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"}, {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
      {Qt::Key_F8, 0, "F8"},             {Qt::Key_F7, 0, "F7"},
      {Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left"}, {Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up"},
      {Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down"}, {Qt::Key_Insert, 0, "Insert"},
      {Qt::Key_End, 0, "End"},           {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
  };
  // What one key means to do.
  static const std::map<std::string, Intent::Kind> intents = {
      {"Ctrl+V", Intent::Kind::Paste}, {"Ctrl+Z", Intent::Kind::Undo}, {"F8", Intent::Kind::InsertRows},
      {"F7", Intent::Kind::DeleteRows}, {"Delete", Intent::Kind::Clear}, {"Ctrl+X", Intent::Kind::Clear}};
  static const std::set<std::string> edits = {"Delete", "Backspace", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "F8", "F7", "F3"};
  if (Chance(30)) SelectRange();
  const int n = 1 + Rand(3);
  int editKeys = 0;
  for (int i = 0; i < n; ++i) {
    const K& k = Pick(keys);
    Act(std::string("key ") + k.name);
    if (n == 1) {
      // Delete is the grid's own key: with the focus elsewhere (the tree) it
      // clears nothing. F7 and F8 are the menus' shortcuts, taken anywhere;
      // Ctrl+V, Ctrl+X and Ctrl+Z too, but in a text field, which takes them.
      const std::string name = k.name;
      const bool reaches = name == "Delete" ? GridHasKeys() : name == "F7" || name == "F8" || !TextFieldHasKeys();
      if (auto it = intents.find(name); it != intents.end() && reaches) Mean(it->second);
      undoable_ = edits.count(k.name) && std::string(k.name) != "Ctrl+Z" && std::string(k.name) != "F3";
    }
    if (edits.count(k.name)) {
      mayCopy_ = true;
      ++editKeys;
    }
    Key(k.key, k.mods);
    Settle();
  }
  // A second edit may copy a sheet the first left, which the estimator never
  // saw: an undo gives back what it cannot tell (F8 then F7 show the sheet
  // as it was, and the copy holds the inserted row).
  if (editKeys > 1) undoCopy_.reset();
}

void Session::ActLevelDown() {
  GridModel& g = Grid();
  const int used = UsedRowsShown();
  if (used > 0 && Chance(80)) GoToCell(1 + Rand(g.ColCount()), 1 + Rand(used));
  Settle();
  if (Chance(25) && used > 0) {
    // A click on the row's header goes down as F9 does.
    const int row = 1 + Rand(used);
    Act("row header click at row " + std::to_string(row));
    GoToCell(1, row);
    Settle();
    Mean(Intent::Kind::LevelDown);
    // The row whose header is clicked, wherever the cursor stood.
    if (intent_.kind == Intent::Kind::LevelDown) intent_.row = row;
    ClickCell(0, row);
    navigated_ = true;
    return;
  }
  Act("F9 at row " + std::to_string(g.CurrentRow()));
  Mean(Intent::Kind::LevelDown);
  Key(Qt::Key_F9);
  navigated_ = true;
}

void Session::ActLevelUp() {
  Act("Esc");
  Key(Qt::Key_Escape);
  navigated_ = true;
}

void Session::ActLevelButton() {
  EDTSHEET_FRM& w = W();
  std::vector<int> shown;
  for (int i = 1; i <= EDTSHEET_FRM::kLevelButtons; ++i)
    if (w.DM_Button(i) && w.DM_Button(i)->isVisible()) shown.push_back(i);
  if (shown.empty()) {
    ActLevelUp();
    return;
  }
  const int i = Pick(shown);
  if (Chance(60)) {
    Act("level button " + std::to_string(i));
    QTest::mouseClick(w.DM_Button(i), Qt::LeftButton);
  } else {
    Act("level label " + std::to_string(i));
    QTest::mouseClick(w.DMLabel(i), Qt::LeftButton);
  }
  navigated_ = true;
}

void Session::ActTree() {
  EDTSHEET_FRM& w = W();
  TreeView* tree = w.TreeView1();
  if (!tree->isVisible() || Chance(5)) {
    Act("toolbar TREE");
    Toolbar(2, "TREE");
    return;
  }
  // The nodes in view, expanded ones opened.
  std::vector<QModelIndex> nodes;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    const int n = tree->model()->rowCount(parent);
    for (int i = 0; i < n; ++i) {
      const QModelIndex ix = tree->model()->index(i, 0, parent);
      nodes.push_back(ix);
      if (tree->isExpanded(ix)) walk(ix);
    }
  };
  walk(QModelIndex());
  if (nodes.empty()) return;
  const QModelIndex ix = Pick(nodes);
  // The node's own rectangle, scrolled into view (down and across): the
  // click lands on its text, inside the pane.
  tree->scrollTo(ix);
  Settle();
  QRect r = tree->visualRect(ix);
  const QRect view = tree->viewport()->rect();
  if (r.isValid() && r.left() >= view.right() - 4) {
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->value() + r.left() - 8);
    Settle();
    r = tree->visualRect(ix);
  }
  const QRect seen = r.intersected(view);
  CheckCount("tree-aim");
  if (!seen.isValid() || seen.width() < 2 || tree->indexAt(seen.center()) != ix)
    Violation("tree-aim", "the node «" + ix.data().toString().toStdString() + "» cannot be hit: its rectangle " +
                              std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                              std::to_string(r.height()) + " in a pane of " + std::to_string(view.width()) + "x" +
                              std::to_string(view.height()));
  const bool dbl = Chance(30);
  Act(std::string(dbl ? "tree double click «" : "tree click «") + ix.data().toString().toStdString() + "»");
  Mean(Intent::Kind::Tree);
  for (QModelIndex a = ix; a.isValid(); a = a.parent())
    intent_.nodePath.insert(intent_.nodePath.begin(), a.data().toString().toStdString());
  moveAsked_ = mayCopy_ = true;
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, seen.center());
  if (dbl) {
    Settle();
    if (std::getenv("KORVANE_SOAK_WHY")) std::fprintf(stderr, "  tree: level %d after the click\n", ShownLevel());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, seen.center());
    if (std::getenv("KORVANE_SOAK_WHY")) {
      std::fprintf(stderr, "  tree: level %d after the double click, node there now «%s»\n", ShownLevel(),
                   tree->indexAt(seen.center()).data().toString().toStdString().c_str());
      Settle();
      std::fprintf(stderr, "  tree: level %d settled\n", ShownLevel());
      QTest::qWait(300);
      std::fprintf(stderr, "  tree: level %d after 300 ms\n", ShownLevel());
    }
  }
  navigated_ = true;
}

void Session::ActEditMenu() {
  if (Chance(60)) SelectRange();
  static const std::vector<int> items = {0, 1, 2, 3, 4};
  const int i = Pick(items);
  Act("menu Edit(" + std::to_string(i) + ")");
  if (i == 0) Mean(Intent::Kind::Undo);
  if (i == 3) Mean(Intent::Kind::Paste);
  if (i == 1 || i == 4) Mean(Intent::Kind::Clear);
  undoable_ = i != 0 && i != 2;
  mayCopy_ = true;
  if (!Menu("Menu_2Sub", i)) intent_ = Intent{};
}

void Session::ActRowCommand() {
  if (Chance(50)) SelectRange();
  static const std::vector<int> items = {6, 7, 9, 10};
  RowCommand(Pick(items));
}

// A row command of the Edit menu (6 行削除, 7 行挿入, 9 行コピー, 10 行貼り付け)
// on the selection as it stands: by the menu, the toolbar or the key.
void Session::RowCommand(int i) {
  const int way = Rand(3);
  static const std::map<int, std::string> buttons = {{6, "GDEL"}, {7, "GIN"}, {9, "GCOPY"}, {10, "GPASTE"}};
  if (i == 6) Mean(Intent::Kind::DeleteRows);
  if (i == 7) Mean(Intent::Kind::InsertRows);
  undoable_ = i != 9;
  mayCopy_ = true;
  bool given = true;
  if (way == 0) {
    Act("menu Edit(" + std::to_string(i) + ")");
    given = Menu("Menu_2Sub", i);
  } else if (way == 1) {
    Act("toolbar " + buttons.at(i));
    given = Toolbar(2, buttons.at(i));
  } else if (i == 6 || i == 7) {
    Act(i == 6 ? "key F7" : "key F8");
    Key(i == 6 ? Qt::Key_F7 : Qt::Key_F8);
  } else {
    Act("menu Edit(" + std::to_string(i) + ")");
    given = Menu("Menu_2Sub", i);
  }
  if (!given) intent_ = Intent{};
}

void Session::ActCalcMenu() {
  // Totals on/off, Ｙ計算, the total rows, tax and expense rows, the series
  // fill; the tax row oftener (a sheet takes one, and its rounding shows on
  // every sum above it).
  static const std::vector<std::pair<std::string, int>> items = {
      {"Menu_3Sub", 0},  {"Menu_3Sub", 1},  {"Menu_3Sub", 2},  {"Menu_3Sub", 3},  {"Menu_3Sub", 4},
      {"Menu_3Sub", 13}, {"Menu_3Sub", 14}, {"Menu_3Sub", 16}, {"Menu_3Sub", 19}, {"Tokusyusub", 14},
      {"Tokusyusub", 13}, {"Menu_3Sub", 16}, {"Menu_3Sub", 16}, {"Menu_3Sub", 16}, {"Menu_3Sub", 16},
  };
  const auto& [name, index] = Pick(items);
  if (name == "Menu_3Sub" && index == 16 && Chance(70)) {
    // Mostly below some rows: the tax of their sum.
    GoToCell(1 + Rand(Grid().ColCount()), 2 + Rand(std::max(1, UsedRowsShown())));
    Settle();
    selectedOn_ = ReadShown();
  } else if (Chance(40)) {
    SelectRange();
  }
  Act("menu " + name + "(" + std::to_string(index) + ")");
  mayCopy_ = true;
  if (name == "Tokusyusub" && index == 14) {
    Mean(Intent::Kind::Fill);
    undoable_ = true;
  }
  if (!Menu(name, index)) intent_ = Intent{};
}

void Session::ActMarks() {
  // Memo rows, special memo rows, and the non-print marking modes with a few
  // clicks on rows while they run.
  static const std::vector<int> items = {1, 2, 3, 20, 21};
  const int i = Pick(items);
  Act("menu Tokusyusub(" + std::to_string(i) + ")");
  mayCopy_ = true;
  Menu("Tokusyusub", i);
  Settle();
  if (i == 1 || i == 20) {
    const int clicks = Rand(3);
    for (int k = 0; k < clicks; ++k) {
      const int row = 1 + Rand(std::max(1, UsedRowsShown()));
      Act("  click row " + std::to_string(row));
      ClickCell(1 + Rand(Grid().ColCount()), row);
      Settle();
    }
    if (Chance(70)) {
      Act("  Esc");
      Key(Qt::Key_Escape);
    }
  }
}

void Session::ActRecalcAll() {
  if (Chance(50)) {
    Act("menu 全階層再計算");
    Menu("Menu_3Sub", 22);
  } else {
    Act("key Shift+F1");
    recalcAsked_ = true;
    // The key is the menu item's while the item is there (it switches the
    // totals on first); the grid's own key otherwise.
    QAction* item = W().MenuAction("Menu_3Sub", 22);
    if (item && item->isEnabled() && item->isVisible())
      totalsOn_ = true;
    else
      recalcWithTotalsOff_ = !totalsOn_;
    Key(Qt::Key_F1, Qt::ShiftModifier);
  }
  // The sheet the user is on is read again, recalculated, without an undo
  // copy: the recalculation stays where it is (with the levels' totals on
  // the level bar its labels change all the same).
  recalculated_ = true;
}

// A File command by its menu item or its button on the basic toolbar.
void Session::FileCommand(const std::string& caption, int item, const std::string& button) {
  if (Chance(50)) {
    Act("menu " + caption);
    Menu("Menu_1Sub", item);
  } else {
    Act("toolbar " + button);
    Toolbar(1, button);
  }
  navigated_ = true;
}

void Session::ActSave() {
  BeforeSave();
  FileCommand("上書き保存", 3, "SAVE");
}

void Session::ActSaveAs() {
  BeforeSave();
  Act("menu 名前を変えて保存");
  Menu("Menu_1Sub", 4);
  navigated_ = true;
}

void Session::ActOpen() {
  BeforeOpen();
  FileCommand("開く", 1, "OPEN");
}

void Session::ActClose() {
  Act("close the window");
  W().close();
  // Still here: the close was refused or cancelled.
  navigated_ = true;
}

void Session::ActPopup() {
  GridModel& g = Grid();
  if (Chance(40)) SelectRange();
  const int row = 1 + Rand(std::max(1, UsedRowsShown()));
  const int col = 1 + Rand(g.ColCount());
  Act("right click " + std::to_string(col) + "," + std::to_string(row));
  mayCopy_ = true;
  ClickCell(col, row, 0, true);
  AnswerPopup();
}

void Session::ActCalcBox() {
  GridModel& g = Grid();
  const int row = 1 + Rand(std::max(1, UsedRowsShown()));
  // Mostly a number column typed into: the box opens on those alone.
  const std::vector<int> numbers = InputColumns(Cols(ShownLevel()), g.ColCount(), false);
  const int col = !numbers.empty() && Chance(60) ? Pick(numbers) : 1 + Rand(g.ColCount());
  GoToCell(col, row);
  Settle();
  Act("calculator box at " + std::to_string(g.CurrentCol()) + "," + std::to_string(g.CurrentRow()));
  mayCopy_ = true;
  Key(Qt::Key_Return);
  Settle();
  QLineEdit* box = W().DentakuText();
  if (!box->isVisible()) return;
  // Mostly a formula the estimator writes; now and then one that fills the
  // program's variable table (with a name in it before, the 251st fails) or
  // one of more tokens than the evaluator holds.
  const int pick = Rand(100);
  const bool filling = !vars_.full && !vars_.inTable.empty() && Chance(6);
  const std::string f = filling     ? FillingFormula()
                        : pick < 3  ? LongFormula([this](int n) { return Rand(n); })
                        : pick < 50 ? GenerateFormula([this](int n) { return Rand(n); },
                                                      SiteFor(FormulaSite::Where::CalcBox, g.CurrentCol()))
                        : pick < 65 ? Pick(kFormulas)
                        : pick < 82 ? Pick(kMarkFormulas)
                                    : Pick(kNumbers);
  Act("  «" + (f.size() > 120 ? f.substr(0, 60) + "…(" + std::to_string(f.size()) + " characters)" : f) + "»");
  box->setFocus();
  box->clear();
  QInputMethodEvent commit;
  commit.setCommitString(Q(f));
  QCoreApplication::sendEvent(box, &commit);
  if (Chance(85)) {
    Act("  Enter");
    Mean(Intent::Kind::CalcBox);
    intent_.text = f;
    intent_.boxesFrom = stepBoxes_.size();
    if (intent_.kind == Intent::Kind::CalcBox) MeanFormula();
    // The table is full once the program evaluates it, checked or not.
    if (filling) vars_.full = true;
    KeyTo(box, Qt::Key_Return);
  } else {
    Act("  Esc");
    KeyTo(box, Qt::Key_Escape);
  }
}

// The reference window: opened, a reference estimate opened in it, moved
// about in (row headers go down, level buttons up), and its cells and rows
// copied into the estimate by its menu, its popup menu or a double click.
void Session::ActReference() {
  auto* ref = dynamic_cast<RefSheet_Frm*>(Loaded(kRefWindow));
  if (!ref || !ref->isVisible()) {
    if (Chance(50)) {
      Act("menu 参考ﾌｧｲﾙ呼出");
      Menu("Menu_1Sub", 7);
    } else {
      Act("toolbar SANKOU");
      Toolbar(2, "SANKOU");
    }
    return;
  }
  GridModel& g = ref->RefSheet();
  int used = 0;
  for (int r = 1; r <= g.LastBodyRow(); ++r)
    if (!Trim(g.CellText(1, r)).empty() || g.CellColour(0, r) == 14) used = r;
  const auto refMenu = [&](const std::string& name, int index, const std::string& what) {
    QAction* a = ref->Menus().Action(name, index);
    Act("reference " + what);
    if (a && a->isEnabled()) a->trigger();
  };
  const int r = Rand(100);
  if (used == 0 || r < 8) {
    refMenu("RefM1Sub", 0, "開く");
  } else if (r < 22) {
    // Down into a row's breakdown by its header, or up by a level button.
    std::vector<int> owners;
    for (int k = 1; k <= used; ++k)
      if (g.CellColour(0, k) == 14) owners.push_back(k);
    std::vector<int> buttons;
    for (int i = 1; i <= 8; ++i)
      if (ref->DM_Button(i) && ref->DM_Button(i)->isVisible()) buttons.push_back(i);
    if (!owners.empty() && (buttons.empty() || Chance(60))) {
      const int k = Pick(owners);
      Act("reference row header " + std::to_string(k));
      ClickGrid(ref->RefSheetView(), 0, k);
    } else if (!buttons.empty()) {
      const int i = Pick(buttons);
      Act("reference level button " + std::to_string(i));
      QTest::mouseClick(ref->DM_Button(i), Qt::LeftButton);
    }
  } else if (r < 30) {
    refMenu("RefM1Sub", 9, "終了");
  } else {
    // Where the copy goes: a cell of the estimate's sheet.
    GridModel& e = Grid();
    const int at = 1 + Rand(std::max(1, UsedRowsShown()) + 1);
    ClickCell(1 + Rand(e.ColCount()), at);
    Settle();
    // What is copied: cells or rows of the reference.
    const int row = 1 + Rand(used);
    const int col = 1 + Rand(g.ColCount());
    ClickGrid(ref->RefSheetView(), col, row);
    if (Chance(40)) ClickGrid(ref->RefSheetView(), std::min(g.ColCount(), col + Rand(3)), std::min(used, row + Rand(4)),
                              Qt::ShiftModifier);
    Settle();
    const int how = Rand(100);
    Act("reference pick " + std::to_string(col) + "," + std::to_string(row) + " for editor row " + std::to_string(at));
    mayCopy_ = referenceCopy_ = true;
    if (how < 25) {
      refMenu("MnuEItem", 0, "セルコピー");
    } else if (how < 60) {
      refMenu("MnuEItem", 1, "行コピー");
    } else if (how < 70) {
      refMenu("MnuEItem", 2, "全行コピー");
    } else if (how < 85) {
      Act("reference double click");
      ClickGrid(ref->RefSheetView(), col, row, 0, false, true);
    } else {
      Act("reference right click");
      ClickGrid(ref->RefSheetView(), col, row, 0, true);
      AnswerPopup();
    }
  }
}

// The search window: a text searched for in the whole estimate, and a jump
// to a hit by its button or a double click.
void Session::ActSearch() {
  auto* sw = dynamic_cast<SchSheetWindow*>(Loaded(kSearchWindow));
  if (!sw || !sw->isVisible()) {
    if (Chance(50)) {
      Act("menu 文字検索");
      Menu("Tokusyusub", 18);
    } else {
      Act("toolbar SEARCH");
      Toolbar(2, "SEARCH");
    }
    return;
  }
  GridModel& g = sw->SchSheet();
  int hits = 0;
  for (int r = 1; r <= g.LastBodyRow(); ++r)
    if (!Trim(g.CellText(1, r)).empty()) hits = r;
  const int r = Rand(100);
  if (hits == 0 || r < 35) {
    static const std::vector<std::string> texts = {"工事", "鉄骨", "コンクリート", "*工事", "仮設*", "小計",
                                                   "ABC", "型枠", "zzz", "1", "式", "足場　一式", "仮設 工事",
                                                   " 工事", "　", " ", "根切り・埋戻し", "*"};
    const std::string t = Pick(texts);
    Act("search «" + t + "»");
    searchAsked_ = true;
    searchCol_ = Grid().CurrentCol();
    searchText_ = t;
    sw->SearchTextBox()->setFocus();
    sw->SearchTextBox()->clear();
    QInputMethodEvent commit;
    commit.setCommitString(Q(t));
    QCoreApplication::sendEvent(sw->SearchTextBox(), &commit);
    QTest::mouseClick(sw->CommandSearch(), Qt::LeftButton);
  } else if (r < 92) {
    const int row = 1 + Rand(hits);
    if (Chance(50)) {
      Act("search hit " + std::to_string(row) + ", 表示ｼﾞｬﾝﾌﾟ");
      moveAsked_ = mayCopy_ = searchJumped_ = true;
      ClickGrid(sw->SchSheetView(), 1, row);
      Settle();
      QTest::mouseClick(sw->CommandJump(), Qt::LeftButton);
    } else {
      Act("search hit " + std::to_string(row) + ", double click");
      moveAsked_ = mayCopy_ = searchJumped_ = true;
      ClickGrid(sw->SchSheetView(), 1, row, 0, false, true);
    }
    navigated_ = true;
  } else {
    Act("search window closed");
    sw->close();
  }
}

}  // namespace kv::soak
