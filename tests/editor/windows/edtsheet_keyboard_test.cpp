// The editor driven by the keyboard alone, the whole program as main() wires
// it on a copy of the sample, on a desktop without a window manager: no window
// is given the keyboard unless the program asks for it (a modal box aside,
// which Qt asks for itself). Every key goes where the keyboard is, the
// focused widget of the active window (or the open menu); the questions are
// answered by keys the same way. The road: a quantity typed, the cursor moved,
// the entry undone, a row inserted, named and deleted, a row with a breakdown
// deleted at its question and brought back, down to the breakdown, a quantity
// typed there, up through the two questions of Esc, and 上書き保存 by Alt+F, S.
// Each step is held to the sheet, and the saved file to what the sheet showed.
// The program ends the process, so the run happens in a child process, which
// writes what it found wrong to its standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/qt/grid_view.h"
#include "sheet/sheet_fields.h"
#include "storage/estimate_unpack.h"
#include "storage/level_read.h"
#include "storage/program_copy.h"
#include "support/qt_test_app.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>
#endif

namespace kv {
namespace keyboard_road {
namespace {

namespace stdfs = std::filesystem;

std::string Trimmed(std::string t) {
  const size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

std::string Bytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#ifdef KORVANE_HAVE_QT_TEST

// The window system of a desktop without a window manager, on the offscreen
// platform (which gives every window the keyboard as it shows): a window the
// program shows without asking for the keyboard leaves it where it was, at
// first on the desktop, outside the program. A modal window takes it, as Qt
// asks for it; a window the program asks it for gets it. (The platform's own
// activation is taken back as it comes in: a request the program makes in the
// same turn as it shows the window, before that comes in, is not told apart.
// Nor is a request made after a box that held the keyboard has gone, which X
// without a window manager ignores.)
class NoWindowManager : public QObject {
 public:
  NoWindowManager() {
    desktop_.resize(8, 8);
    desktop_.show();
    QCoreApplication::instance()->installEventFilter(this);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      const auto own = std::find(shown_.begin(), shown_.end(), now);
      if (now != nullptr && own != shown_.end()) {
        // The platform's own activation of a window shown: taken back.
        shown_.erase(own);
        (keeper_ && keeper_->isVisible() ? keeper_.data() : &desktop_)->requestActivate();
        return;
      }
      keeper_ = now;
    });
    test::Settle();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const Qt::WindowType type = w->windowType();
    if (w->isWindow() && !w->isModal() && type != Qt::Popup && type != Qt::ToolTip && w->windowHandle())
      shown_.emplace_back(w->windowHandle());
    return false;
  }

 private:
  QWindow desktop_;
  QPointer<QWindow> keeper_;
  std::vector<QPointer<QWindow>> shown_;
};

// Where a key goes: the open menu, else the focused widget of the active
// window; none while the keyboard is outside the program.
QWidget* KeyTarget() {
  if (QWidget* menu = QApplication::activePopupWidget()) return menu->focusWidget() ? menu->focusWidget() : menu;
  return QApplication::focusWidget();
}

// The questions, answered as they come by the next key of `answers`; each
// one's text is kept.
class Answerer {
 public:
  std::deque<int> answers;
  std::vector<std::string> asked;
  std::string problem;

  Answerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(10);
  }

 private:
  void Look() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || !box->isVisible()) return;
    for (const QPointer<QWidget>& b : answered_)
      if (b == box) return;
    const std::string text = Text(*box);
    QWidget* target = KeyTarget();
    if (target == nullptr || target->window() != box) {
      if (++waits_ < 200) return;  // the box is given the keyboard as it shows
      problem += "the question 「" + text + "」 has not the keyboard\n";
    }
    waits_ = 0;
    answered_.emplace_back(box);
    asked.push_back(text);
    if (answers.empty() || target == nullptr || target->window() != box) {
      if (answers.empty()) problem += "a question not expected: 「" + text + "」\n";
      box->close();
      return;
    }
    const int key = answers.front();
    answers.pop_front();
    QTest::keyClick(target, Qt::Key(key));
  }
  static std::string Text(QWidget& box) {
    if (auto* m = qobject_cast<QMessageBox*>(&box)) return m->text().toStdString();
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("S_Label"))) return label->text().toStdString();
    return box.windowTitle().toStdString();
  }
  QTimer timer_;
  int waits_ = 0;
  std::vector<QPointer<QWidget>> answered_;
};

class KeyboardRoad {
 public:
  KeyboardRoad(EDTSHEET_FRM& w, ProgramState& st, Answerer& answerer) : w_(w), st_(st), answerer_(answerer) {}

  // A key where the keyboard is; false (and the road stops) when it is not in
  // the editor window or its open menu.
  bool Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Target();
    if (target == nullptr) return false;
    QTest::keyClick(target, Qt::Key(key), mods);
    test::Settle();
    return true;
  }
  // Characters typed one by one, each where the keyboard is then (the first
  // opens the cell's editor).
  bool Type(const char* ascii) {
    for (const char* c = ascii; *c != '\0'; ++c) {
      QWidget* target = Target();
      if (target == nullptr) return false;
      QTest::keyClick(target, *c);
    }
    test::Settle();
    return true;
  }

  std::string Cell(int col, int row) { return Trimmed(w_.EdtSheet().CellText(col, row)); }
  bool Cursor(int col, int row) {
    return Check(w_.EdtSheet().CurrentCol() == col && w_.EdtSheet().CurrentRow() == row,
                 "the cursor at " + std::to_string(col) + "," + std::to_string(row) + ", not at " +
                     std::to_string(w_.EdtSheet().CurrentCol()) + "," + std::to_string(w_.EdtSheet().CurrentRow()));
  }
  bool Shows(int col, int row, const std::string& text) {
    const std::string shown = Cell(col, row);
    return Check(shown == text, "cell " + std::to_string(col) + "," + std::to_string(row) + " shows 「" + shown +
                                    "」, not 「" + text + "」");
  }
  bool Rows(int used) {
    return Check(st_.UsedRows == used, std::to_string(st_.UsedRows) + " rows, not " + std::to_string(used));
  }
  bool Asked(const std::vector<std::string>& questions) {
    std::string got;
    for (const std::string& q : answerer_.asked) got += "「" + q + "」";
    const bool same = answerer_.asked == questions;
    answerer_.asked.clear();
    return Check(same && answerer_.problem.empty(), "questions " + got + "\n" + answerer_.problem);
  }
  bool Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
    return ok;
  }
  void Step(std::string name) { step_ = std::move(name); }
  const std::string& Problems() const { return problems_; }

 private:
  static std::string Name(QWidget& w) {
    return std::string(w.metaObject()->className()) + " 「" + w.objectName().toStdString() + "」 of 「" +
           w.window()->windowTitle().toStdString() + "」";
  }
  void Fail(const std::string& what) { problems_ += "after " + step_ + ": " + what + "\n"; }
  QWidget* Target() {
    test::Settle();
    QWidget* target = KeyTarget();
    if (target != nullptr && (target->window() == &w_ || QApplication::activePopupWidget() != nullptr))
      return target;
    Fail(std::string("the keyboard is not on the sheet: ") +
         (target == nullptr ? "no widget of the program has it" : "it is on " + Name(*target)));
    return nullptr;
  }

  EDTSHEET_FRM& w_;
  ProgramState& st_;
  Answerer& answerer_;
  std::string step_ = "the start";
  std::string problems_;
};

[[noreturn]] void Road(const std::string& prog) {
  ::alarm(120);
  NoWindowManager desktop;
  test::WholeProgram program(prog, prog + "/DATA/サンプル見積.YZH");
  ProgramState& st = program.st;
  Answerer answerer;
  program.Start();
  EDTSHEET_FRM* w = LoadedEditWindow(program.qt);
  if (w == nullptr) {
    std::fputs("no main window\n", stderr);
    std::_Exit(2);
  }
  KeyboardRoad r(*w, st, answerer);
  const auto done = [&r] {
    std::fputs(r.Problems().c_str(), stderr);
    std::_Exit(r.Problems().empty() ? 0 : 1);
  };
  const auto stopUnless = [&done](bool ok) {
    if (!ok) done();
  };

  // 土工事's 数量 from the keyboard: D2 becomes 2.00 and its amount follows;
  // Enter steps down.
  stopUnless(r.Press(Qt::Key_Down) && r.Press(Qt::Key_Right) && r.Press(Qt::Key_Right) && r.Press(Qt::Key_Right));
  r.Cursor(4, 2);
  r.Step("2 and Enter in D2");
  stopUnless(r.Type("2") && r.Press(Qt::Key_Return));
  r.Shows(4, 2, "2.00");
  r.Shows(7, 2, "8,370,000");
  r.Cursor(4, 3);

  // The cursor keys after the entry.
  r.Step("Left");
  stopUnless(r.Press(Qt::Key_Left));
  r.Cursor(3, 3);
  r.Step("Right");
  stopUnless(r.Press(Qt::Key_Right));
  r.Cursor(4, 3);
  r.Step("Ctrl+Left");
  stopUnless(r.Press(Qt::Key_Left, Qt::ControlModifier));
  r.Cursor(1, 3);

  // Ctrl+Z takes the entry back.
  r.Step("Ctrl+Z");
  stopUnless(r.Press(Qt::Key_Z, Qt::ControlModifier));
  r.Shows(4, 2, "1.00");
  r.Shows(7, 2, "4,185,000");

  // F8 inserts a row above 防水工事, a name is typed into it, F7 deletes it
  // (no breakdown: no question).
  stopUnless(r.Press(Qt::Key_Home, Qt::ControlModifier));
  for (int i = 0; i < 4; ++i) stopUnless(r.Press(Qt::Key_Down));
  r.Step("F8 on row 5");
  stopUnless(r.Press(Qt::Key_F8) && r.Press(Qt::Key_Left, Qt::ControlModifier));
  r.Rows(15);
  r.Shows(1, 5, "");
  r.Shows(1, 6, "防水工事");
  r.Step("a name typed into the new row");
  stopUnless(r.Type("ab") && r.Press(Qt::Key_Return));
  r.Shows(1, 5, "ab");
  r.Step("F7 on the new row");
  stopUnless(r.Press(Qt::Key_Up) && r.Press(Qt::Key_F7));
  r.Rows(14);
  r.Shows(1, 5, "防水工事");
  r.Asked({});

  // F7 on 土工事, which has a breakdown: OK at the question deletes it, and
  // the keys act on the sheet at once: Ctrl+Z brings it back.
  for (int i = 0; i < 3; ++i) stopUnless(r.Press(Qt::Key_Up));
  r.Cursor(1, 2);
  answerer.answers = {Qt::Key_Return};
  r.Step("F7 on 土工事 and OK");
  stopUnless(r.Press(Qt::Key_F7));
  r.Asked({"下階層にデ‐タが有ります.削除しますか?"});
  r.Rows(13);
  r.Shows(1, 2, "地業工事");
  r.Step("Ctrl+Z after the question");
  stopUnless(r.Press(Qt::Key_Z, Qt::ControlModifier));
  r.Rows(14);
  r.Shows(1, 2, "土工事");

  // Down into 仮設工事's breakdown; 仮囲い's 数量 5 there.
  stopUnless(r.Press(Qt::Key_Home, Qt::ControlModifier));
  r.Step("F9 on 仮設工事");
  stopUnless(r.Press(Qt::Key_F9));
  r.Check(st.CurrentLevel == 2, "level " + std::to_string(st.CurrentLevel) + ", not 2");
  r.Shows(1, 1, "仮囲い");
  r.Asked({});
  stopUnless(r.Press(Qt::Key_Right) && r.Press(Qt::Key_Right) && r.Press(Qt::Key_Right));
  r.Step("5 and Enter in the breakdown");
  stopUnless(r.Type("5") && r.Press(Qt::Key_Return));
  r.Shows(4, 1, "5.00");
  r.Shows(7, 1, "42,500");

  // Esc: 記録しますか? and 1階層目に移動しますか？, both はい by Enter; the
  // breakdown's total reaches 仮設工事.
  answerer.answers = {Qt::Key_Return, Qt::Key_Return};
  r.Step("Esc and the two questions");
  stopUnless(r.Press(Qt::Key_Escape));
  r.Asked({"記録しますか?", "1階層目に移動しますか？"});
  r.Check(st.CurrentLevel == 1, "level " + std::to_string(st.CurrentLevel) + ", not 1");
  r.Shows(1, 1, "仮設工事");
  r.Shows(7, 1, "6,084,900");

  // 上書き保存 by its access keys.
  r.Step("Alt+F");
  stopUnless(r.Press(Qt::Key_F, Qt::AltModifier));
  r.Check(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr, "no menu is open");
  r.Step("S in the File menu");
  stopUnless(r.Press(Qt::Key_S));
  r.Asked({});
  r.Check(QApplication::activePopupWidget() == nullptr, "a menu is still open");
  r.Check(!st.SheetModified && !st.PackPending, "the estimate is not saved");
  done();
}

// The saved estimate's rows: level 1, and the breakdown of its first row.
struct Saved {
  std::vector<std::string> top;  // 名称 数量 金額 of each row
  std::string firstBreakdownRow;
};

Saved ReadSaved(const stdfs::path& prog) {
  test::ScriptedUi quiet;
  ProgramState r{quiet};
  test::StartProgram(r, prog);
  r.WorkFolderName = "/WORKCHECK";
  stdfs::create_directories(prog / "WORKCHECK");
  Saved saved;
  const stdfs::path file = prog / "DATA/サンプル見積.YZH";
  if (UnpackEstimateFile(r, file.string()).ok()) {
    r.WorkFileBase = r.AppPath + r.WorkFolderName + "/" + file.stem().string();
    const auto line = [&r](int level, int row) {
      return Trimmed(FieldText(r, r.SheetRows[size_t(row)], 1, level)) + " " +
             Trimmed(FieldText(r, r.SheetRows[size_t(row)], 4, level)) + " " +
             Trimmed(FieldText(r, r.SheetRows[size_t(row)], 7, level));
    };
    r.CurrentLevel = 1;
    if (LevelRowsRead(r, 1)) {
      for (int row = 1; row <= 4; ++row) saved.top.push_back(line(1, row));
      r.ParentRows[1] = r.SheetRows[1];
      r.CurrentLevel = 2;
      if (LevelRowsRead(r, 2)) saved.firstBreakdownRow = line(2, 1);
    }
  }
  stdfs::remove_all(prog / "WORKCHECK");
  return saved;
}

#endif

TEST(EdtSheetKeyboard, TheKeysActOnTheSheetAfterEveryEntryLevelMoveAndQuestion) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  test::EnsureQtApp();
  test::TempFolder dir;
  test::CopyProgramWithSample(dir.path());
  const std::string before = Bytes(dir / "DATA/サンプル見積.YZH");

  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(Road(dir.path().string()), ::testing::ExitedWithCode(0), "");

  // The file holds what the sheet showed: the undone entry, the row brought
  // back, the breakdown's entry and the total it carried up.
  EXPECT_TRUE(Bytes(dir / "DATA/サンプル見積.YZH") != before) << "the estimate file is as it was";
  const Saved saved = ReadSaved(dir.path());
  EXPECT_EQ(saved.top, (std::vector<std::string>{"仮設工事 1.00 6084900", "土工事 1.00 4185000",
                                                  "地業工事 1.00 1484100", "躯体工事 1.00 55264700"}));
  EXPECT_EQ(saved.firstBreakdownRow, "仮囲い 5.00 42500");
#endif
}

}  // namespace
}  // namespace keyboard_road
}  // namespace kv
