// The road on which the editor and the reference window were seen to vanish
// without a word: the sample estimate in the editor, a packed copy of it as
// the reference, and a user who goes down into breakdowns by the
// reference's row headers and up by its level buttons, copies rows
// (行コピー, with or without the breakdown) and cells (a double click, a
// right click and セルコピー), answers questions with Esc as often as not,
// double-clicks in both windows, prints, and goes on typing after the
// print; at the end the editor must be ready for the next command. A few
// seeded variations of 25 steps each, short enough for every run of the
// tests, the sanitizer build's too, where any fault on the way fails the
// run. The program ends the process, so each variation
// runs in a child process; it writes what it does into road.log, which the
// test shows when the child did not end well.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/settings_text.h"
#include "editor/print_prep.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/menu_bar_view.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/qt/grid_view.h"
#include "print/windows/frm_p1_setup.h"
#include "print/windows/frm_p2_setup.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_dm_copy_dialog.h"
#include "reference/windows/ref_sheet_frm.h"
#include "reference/windows/sample_reference.h"
#include "reference/windows/reference_from_menu.h"
#include "support/grid_cell_point.h"
#include "support/qt_test_app.h"
#include "support/whole_program.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>

namespace kv {
namespace {

namespace stdfs = std::filesystem;

enum RoadEnd : int { kRoadNoWindows = 3, kRoadNotOpened, kRoadWindowsGone, kRoadEditorLocked };

class Road {
 public:
  Road(const std::string& prog, const std::string& sample, unsigned seed)
      : program_(prog, sample), rng_(seed), log_(stdfs::path(prog) / "road.log", std::ios::app) {}

  [[noreturn]] void Walk(const std::string& reference, int steps) {
    user_.callOnTimeout([this] { Answer(); });
    user_.start(10);
    program_.Start();
    editor_ = LoadedEditWindow(program_.qt);
    if (editor_ == nullptr) std::_Exit(kRoadNoWindows);
    editor_->setGeometry(0, 30, 1000, 640);
    // Each step is an event of the program's own loop, as the user's are:
    // what a step leaves for later (a closed window's deletion, clicks that
    // arrived while a command ran) happens where it would.
    QEventLoop loop;
    QTimer stepper;
    int step = 0;
    bool inStep = false;
    stepper.callOnTimeout([&] {
      if (inStep) return;  // a command of the step is still running
      inStep = true;
      if (!editor_ || !editor_->isVisible()) std::_Exit(kRoadWindowsGone);
      if (++step > steps) {
        Note("done");
        stepper.stop();
        loop.quit();
      } else {
        // A print closes the reference window: it is opened again.
        if (!ref_ || !ref_->isVisible()) ReferenceOpen(reference);
        Note("step " + std::to_string(step));
        Step();
      }
      inStep = false;
    });
    stepper.start(0);
    loop.exec();
    stepper.stop();
    Settle();

    // The editor is left ready for the next command: nothing modal, no
    // command holding the busy lock, its menus and its grid enabled.
    QAction* print = editor_->MenuAction("Menu_1Sub", kPrintItem);
    if (QApplication::activeModalWidget() != nullptr || program_.st.CommandBusy || print == nullptr ||
        !print->isEnabled() || !editor_->EdtSheet().Enabled())
      std::_Exit(kRoadEditorLocked);
    std::_Exit(0);
  }

 private:
  // File > 参考ﾌｧｲﾙ呼出, and the reference from its recent list.
  void ReferenceOpen(const std::string& reference) {
    Note("reference window opened");
    editor_->MenuAction("Menu_1Sub", 7)->trigger();
    Settle();
    ref_ = dynamic_cast<RefSheet_Frm*>(program_.qt.LoadedWindow(kRefWindow));
    if (ref_ == nullptr) std::_Exit(kRoadNoWindows);
    ref_->setGeometry(0, 30, 1600, 700);
    program_.st.RecentRefFiles[1] = "1 " + reference;
    ref_->Logic().RefM1Sub_Click(3);
    Settle();
    if (program_.st.RefFilePath != reference) std::_Exit(kRoadNotOpened);
  }

  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
  int Rand(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Note(const std::string& what) {
    log_ << what << "\n";
    log_.flush();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // The centre of a cell (column 0: the row header) in a view's viewport,
  // scrolled to first; false when it cannot be shown.
  static bool CellPoint(GridView* view, int col, int row, QPoint& at) {
    return test::GridCellPoint(view, col, row, at, [] { Settle(); });
  }

  void Click(GridView* view, int col, int row, Qt::MouseButton b = Qt::LeftButton, bool twice = false) {
    QPoint at;
    if (!CellPoint(view, col, row, at)) return;
    QTest::mouseClick(view->viewport(), b, Qt::NoModifier, at);
    if (twice) QTest::mouseDClick(view->viewport(), b, Qt::NoModifier, at);
  }

  // A click (or a double click) as it arrives from the window system: its
  // press now, each later event of it from the event loop, so that a command
  // the press starts finds them waiting when it lets events run, and the
  // window system's rules apply to them (a modal window takes the mouse;
  // two presses in quick succession make a double click).
  void QueuedClicks(GridView* view, int col, int row, bool twice) {
    QPoint at;
    if (!CellPoint(view, col, row, at)) return;
    QPointer<QWindow> window = view->window()->windowHandle();
    if (!window) return;
    const QPointF local = view->viewport()->mapTo(view->window(), QPointF(at));
    const auto send = [window, local](QEvent::Type type, Qt::MouseButtons held, int time) {
      if (window)
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, Qt::LeftButton, type, Qt::NoModifier,
                            time);
    };
    // Times after every click made so far, and the next clicks' after these.
    const int t = QTest::lastMouseTimestamp + 1000;
    QTest::lastMouseTimestamp = t + 1000;
    send(QEvent::MouseButtonPress, Qt::LeftButton, t);
    QTimer::singleShot(0, [send, t] { send(QEvent::MouseButtonRelease, Qt::NoButton, t + 1); });
    if (!twice) return;
    QTimer::singleShot(0, [send, t] { send(QEvent::MouseButtonPress, Qt::LeftButton, t + 2); });
    QTimer::singleShot(0, [send, t] { send(QEvent::MouseButtonRelease, Qt::NoButton, t + 3); });
  }

  int RefRows() const {
    GridModel& g = ref_->RefSheet();
    int used = 0;
    for (int r = 1; r <= g.LastBodyRow(); ++r)
      if (g.CellColour(0, r) == 14 || !g.CellText(1, r).empty()) used = r;
    return std::max(used, program_.st.RefUsedRows);
  }

  void RefMenu(int index, const char* what) {
    Note(std::string("  reference ") + what);
    QAction* a = ref_->Menus().Action("MnuEItem", index);
    if (a != nullptr && a->isEnabled()) a->trigger();
  }

  // Where a copy lands: a cell of the editor's sheet, often in the column
  // of the reference cell copied (`col`), as a cell copy asks.
  void EditorTarget(int col) {
    GridModel& e = editor_->EdtSheet();
    const int row = 1 + Rand(std::max(program_.st.UsedRows, 1) + 2);
    if (!Chance(60)) col = 1 + Rand(std::min(e.ColCount(), 8));
    Note("  editor cell " + std::to_string(col) + "," + std::to_string(row));
    Click(editor_->EdtSheetView(), col, row);
  }

  void Step() {
    GridModel& g = ref_->RefSheet();
    GridView* rv = ref_->RefSheetView();
    const int rows = std::max(RefRows(), 1);
    const int r = Rand(100);
    if (r < 18) {
      // Down into a breakdown by its row header (its header is colour 14).
      std::vector<int> owners;
      for (int k = 1; k <= rows; ++k)
        if (g.CellColour(0, k) == 14) owners.push_back(k);
      if (!owners.empty()) {
        const int k = owners[size_t(Rand(int(owners.size())))];
        const int how = Rand(3);
        Note("reference row header " + std::to_string(k) + " at level " + std::to_string(program_.st.RefCurrentLevel) +
             (how == 0 ? "" : how == 1 ? ", queued" : ", double click queued"));
        if (how == 0)
          Click(rv, 0, k);
        else
          QueuedClicks(rv, 0, k, how == 2);
        return;
      }
    }
    if (r < 26) {
      std::vector<int> buttons;
      for (int i = 1; i <= 8; ++i)
        if (ref_->DM_Button(i) && ref_->DM_Button(i)->isVisible()) buttons.push_back(i);
      if (!buttons.empty()) {
        const int i = buttons[size_t(Rand(int(buttons.size())))];
        Note("reference level button " + std::to_string(i));
        QTest::mouseClick(ref_->DM_Button(i), Qt::LeftButton);
        return;
      }
    }
    if (r < 70) {
      const int row = 1 + Rand(rows);
      const int col = 1 + Rand(std::min(g.ColCount(), 8));
      EditorTarget(col);
      Settle();
      const int how = Rand(100);
      if (how < 40) {
        Note("reference row " + std::to_string(row) + ", 行コピー");
        Click(rv, col, row);
        if (Chance(30)) {
          const int last = std::min(rows, row + 1 + Rand(3));
          QPoint at;
          Note("  shift click row " + std::to_string(last));
          if (CellPoint(rv, col, last, at)) QTest::mouseClick(rv->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
        }
        Settle();
        RefMenu(1, "行コピー");
      } else if (how < 70) {
        Note("reference right click " + std::to_string(col) + "," + std::to_string(row));
        Click(rv, col, row, Qt::RightButton);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr || popup->actions().isEmpty()) return;
        QAction* chosen = popup->actions().at(Chance(75) ? 0 : Rand(std::min<int>(3, int(popup->actions().size()))));
        popup->close();
        Note("  popup " + chosen->text().toStdString());
        if (chosen->isEnabled()) chosen->trigger();
      } else {
        const bool queued = Chance(50);
        Note("reference double click " + std::to_string(col) + "," + std::to_string(row) + (queued ? ", queued" : ""));
        if (queued) {
          QueuedClicks(rv, col, row, true);
        } else {
          Click(rv, col, row);
          Click(rv, col, row, Qt::LeftButton, true);
        }
      }
      return;
    }
    if (r < 80) {
      GridModel& e = editor_->EdtSheet();
      const int row = 1 + Rand(std::max(program_.st.UsedRows, 1) + 1);
      const int col = 1 + Rand(std::min(e.ColCount(), 8));
      const bool queued = Chance(50);
      Note("editor double click " + std::to_string(col) + "," + std::to_string(row) + (queued ? ", queued" : ""));
      if (queued) {
        QueuedClicks(editor_->EdtSheetView(), col, row, true);
      } else {
        Click(editor_->EdtSheetView(), col, row);
        Click(editor_->EdtSheetView(), col, row, Qt::LeftButton, true);
      }
      return;
    }
    if (r < 93) {
      Type();
      return;
    }
    // A print, and typing after it.
    Note("print");
    QAction* print = editor_->MenuAction("Menu_1Sub", kPrintItem);
    if (print != nullptr && print->isEnabled()) print->trigger();
    Settle();
    Type();
  }

  // Digits typed into a cell of the editor, ended by Enter, Esc or a tab.
  void Type() {
    GridView* view = editor_->EdtSheetView();
    GridModel& e = editor_->EdtSheet();
    const int row = 1 + Rand(std::max(program_.st.UsedRows, 1) + 2);
    const int col = 1 + Rand(std::min(e.ColCount(), 8));
    const std::string text = std::to_string(1 + Rand(5000));
    Note("type " + text + " at " + std::to_string(col) + "," + std::to_string(row));
    Click(view, col, row);
    Settle();
    if (QApplication::activeModalWidget() != nullptr) return;
    QTest::keyClick(view, text[0]);
    Settle();
    QWidget* cell = view->cellEditor();
    if (cell == nullptr) return;
    QTest::keyClicks(cell, QString::fromStdString(text.substr(1)));
    const int end = Rand(10);
    QTest::keyClick(cell, end < 7 ? Qt::Key_Return : end < 9 ? Qt::Key_Tab : Qt::Key_Escape);
  }

  // Every 10 ms: whatever modal window is up is answered as the user would,
  // Esc as often as not on a question.
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box != lastBox_) {
        lastBox_ = box;
        escapes_ = 0;
        Note("  box «" + box->text().toStdString() + "»");
      }
      if (escapes_ < 2 && Chance(50)) {
        ++escapes_;
        Note("    Esc");
        test::PressKey(box, Qt::Key_Escape);
        return;
      }
      const QList<QAbstractButton*> buttons = box->buttons();
      QAbstractButton* b = buttons.isEmpty() ? nullptr : buttons.at(Rand(int(buttons.size())));
      // The offer to copy a row's breakdown is taken more often than not.
      if (box->text().contains(QString::fromUtf8("下階層も複写")) && Chance(70))
        for (QAbstractButton* yes : buttons)
          if (yes->text().startsWith(QString::fromUtf8("はい"))) b = yes;
      Note("    " + (b ? b->text().toStdString() : std::string("accept")));
      if (b != nullptr)
        b->click();
      else
        box->accept();
      return;
    }
    if (auto* depth = dynamic_cast<RefDMCopy_Frm*>(modal)) {
      const bool ok = Chance(60);
      Note(ok ? "  depth OK" : "  depth キャンセル");
      depth->findChild<QPushButton*>(ok ? "cmdOK" : "Cansel")->click();
      return;
    }
    if (auto* setUp = dynamic_cast<frmP2SetUp*>(modal)) {
      Note("  print settings OK");
      PdfPrinter(setUp->findChild<QComboBox*>("cobPrinter"));
      Later(setUp->findChild<QPushButton*>("cmdOK"));
      return;
    }
    if (auto* dialog = dynamic_cast<frmP1SetUp*>(modal)) {
      if (dialog == lastPrint_) {
        // Still up once its print is over (a print that was refused): closed.
        if (!program_.st.PrintRunning) {
          Note("  print dialog closed");
          dialog->close();
        }
        return;
      }
      lastPrint_ = dialog;
      if (Chance(15)) {
        Note("  print dialog Esc");
        test::PressKey(dialog, Qt::Key_Escape);
        return;
      }
      Note("  print dialog: all levels");
      PdfPrinter(dialog->findChild<QComboBox*>("cobPrinterName"));
      if (auto* all = dialog->findChild<QRadioButton*>("Option3(0)"); all && !all->isChecked()) all->click();
      if (auto* levels = dialog->findChild<QRadioButton*>("Option1(0)"); levels && !levels->isChecked())
        levels->click();
      if (auto* c = dialog->findChild<QCheckBox*>("Check2"); c && c->isChecked()) c->click();
      Later(dialog->findChild<QPushButton*>("cmndPrint"));
      return;
    }
    // Anything else (the calculator, the memo editor): Esc, then closed.
    if (modal != lastOther_) {
      lastOther_ = modal;
      Note(std::string("  window ") + modal->metaObject()->className() + " Esc");
      test::PressKey(modal, Qt::Key_Escape);
      return;
    }
    Note(std::string("  window ") + modal->metaObject()->className() + " closed");
    modal->close();
  }

  static void PdfPrinter(QComboBox* printers) {
    if (printers == nullptr) return;
    const int i = printers->findText(QString::fromUtf8(kPdfPrinterName.data(), qsizetype(kPdfPrinterName.size())));
    if (i < 0 || i == printers->currentIndex()) return;
    printers->setCurrentIndex(i);
    emit printers->activated(i);
  }

  // A button pressed from the event loop: its command may run its own
  // loop (a print), and the watch must go on meanwhile.
  static void Later(QAbstractButton* b) {
    if (b != nullptr) QTimer::singleShot(0, b, [b] { b->click(); });
  }

  test::WholeProgram program_;
  std::mt19937 rng_;
  std::ofstream log_;
  QTimer user_;
  QPointer<EDTSHEET_FRM> editor_;
  QPointer<RefSheet_Frm> ref_;
  QPointer<QMessageBox> lastBox_;
  QPointer<QWidget> lastPrint_;
  QPointer<QWidget> lastOther_;
  int escapes_ = 0;
};

class RefPrintRoad : public ::testing::TestWithParam<unsigned> {};

TEST_P(RefPrintRoad, CopiesEscapesDoubleClicksAndPrintsEndInAWorkingEditor) {
  test::EnsureQtApp();
  const test::SampleWithReference files;
  ::setenv("KV_PRINT_OUT", (files.dir / "out").c_str(), 1);
  stdfs::create_directory(files.dir / "out");
  const char* steps = std::getenv("KORVANE_REF_ROAD_STEPS");  // more for a long hunt
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(Road(files.prog, files.sample, GetParam())
                  .Walk(files.reference, steps != nullptr ? std::max(1, std::atoi(steps)) : 25),
              ::testing::ExitedWithCode(0), "")
      << test::ReadAll(files.dir / "road.log");
}

// Seeds whose first 25 steps met the fault the cases below show in short (a
// print closing the reference window under one of its commands), before the
// window waited for its commands.
INSTANTIATE_TEST_SUITE_P(Seeds, RefPrintRoad, ::testing::Values(9u, 18u, 24u));

// The short case of what the road found: a command of the reference window
// lets events run (its busy lock, a level change, a tree click), and a print
// the user started meanwhile (queued before the command's events ran) closes
// the window. The window's command must end quietly on the window it began
// in, not on a window already deleted; the print ends as asked, and the copy
// the print interrupted is not carried out into the sheet the print saved.
enum class RefCommand { CellCopy, RowHeader, TreeClick };

enum QueuedPrintEnd : int { kQueuedNoWindows = 3, kQueuedNotOpened, kQueuedNoPrint, kQueuedCopied, kQueuedStillOpen };

[[noreturn]] void PrintDuringReferenceCommand(const std::string& prog, const std::string& sample,
                                              const std::string& reference, RefCommand command) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  int printDialogs = 0;
  program.Watch([&] {
    if (auto* dialog = dynamic_cast<frmP1SetUp*>(QApplication::activeModalWidget())) {
      ++printDialogs;
      dialog->reject();
    }
  });
  program.Start();
  EDTSHEET_FRM* editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) std::_Exit(kQueuedNoWindows);
  QPointer<RefSheet_Frm> ref = test::ReferenceFromMenu(program, *editor, reference, QRect(0, 30, 1600, 700));
  if (ref == nullptr) std::_Exit(kQueuedNoWindows);
  GridModel& g = ref->RefSheet();
  if (st.RefFilePath != reference) std::_Exit(kQueuedNotOpened);

  // The editor's cursor on an empty 名称 below the rows, the reference's on
  // row 5's 名称 (防水工事).
  GridModel& e = editor->EdtSheet();
  const int at = st.UsedRows + 1;
  SetSheetLocate32(e, 1, at);
  SetSheetLocate32(g, 1, 5);
  int owner = 1;
  while (owner < st.RefUsedRows && g.CellColour(0, owner) != 14) ++owner;

  // The command runs from the program's event loop, the print queued first.
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, editor, [editor] { editor->MenuAction("Menu_1Sub", kPrintItem)->trigger(); });
    switch (command) {
      case RefCommand::CellCopy:
        ref->Menus().Action("MnuEItem", 0)->trigger();
        break;
      case RefCommand::RowHeader:
        g.LeftButtonDown(1, 0, owner, false);
        break;
      case RefCommand::TreeClick:
        ref->RefTree().UserClick(ref->RefTree().Find("Root")->children.front()->data.key);
        break;
    }
    loop.quit();
  });
  loop.exec();
  test::Settle();
  if (printDialogs != 1) std::_Exit(kQueuedNoPrint);
  if (!TrimBlanks(e.CellText(1, at)).empty()) std::_Exit(kQueuedCopied);
  if (ref || program.qt.IsWindowLoaded(kRefWindow)) std::_Exit(kQueuedStillOpen);
  std::_Exit(0);
}

class QueuedPrint : public ::testing::TestWithParam<RefCommand> {};

TEST_P(QueuedPrint, AReferenceCommandEndsQuietlyWhenAPrintClosesItsWindow) {
  test::EnsureQtApp();
  const test::SampleWithReference files;
  ::setenv("KV_PRINT_OUT", (files.dir / "out").c_str(), 1);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(PrintDuringReferenceCommand(files.prog, files.sample, files.reference, GetParam()),
              ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, QueuedPrint,
                         ::testing::Values(RefCommand::CellCopy, RefCommand::RowHeader, RefCommand::TreeClick),
                         [](const ::testing::TestParamInfo<RefCommand>& i) {
                           return std::string(i.param == RefCommand::CellCopy    ? "CellCopy"
                                              : i.param == RefCommand::RowHeader ? "RowHeader"
                                                                                 : "TreeClick");
                         });

}  // namespace
}  // namespace kv
#endif
