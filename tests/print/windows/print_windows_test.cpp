// The four print dialogs on the offscreen platform: registered under their
// names, their controls showing the form classes, the user's actions handed
// to them (boxes corrected when left, the close box as Cancel, the up/down
// buttons, the sliders), and screenshots on request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "editor/print_prep.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "print/print_fixture.h"
#include "print/print_forms.h"
#include "print/windows/frm_orvi_ken.h"
#include "print/windows/frm_p1_setup.h"
#include "print/windows/frm_p2_setup.h"
#include "print/windows/frm_p3_setup.h"
#include "print/windows/print_windows.h"
#include "state/data_ini.h"
#include "support/qt_test_app.h"

namespace kv::test {
namespace {

class PrintWindows : public PrintFixture {
 protected:
  void SetUp() override {
    EnsureQtApp();
    PrintFixture::SetUp();
    PrinterIniEnsure(st);
    st.LevelCount = 3;
    st.UsedRows = 12;
    st.PrintRowFrom = 1;
    st.PrintRowTo = 12;
    st.PrintRequest = "1";
    st.LevelCaption[1] = std::string(19, ' ') + ToSjis("名称      数量        ") + std::string(215, ' ');
  }
  template <class W>
  QPointer<W> Shown() {
    QPointer<W> w = new W(st);
    w->show();
    Settle();
    return w;
  }
  template <class T>
  static T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(PrintWindows, RegisteredUnderTheirNames) {
  QtUi qt;
  RegisterPrintWindows(qt, st);
  for (const char* name : {"frmP1SetUp", "frmP2SetUp", "frmP3SetUp", "frmOrviKen"}) EXPECT_TRUE(qt.HasWindow(name));
}

TEST_F(PrintWindows, PrintDialogShowsItsModesAndCorrectsABoxWhenItIsLeft) {
  QPointer<frmP1SetUp> w = Shown<frmP1SetUp>();
  EXPECT_EQ(w->windowTitle(), ToQ("印刷"));
  EXPECT_EQ(Child<QComboBox>(w, "cobPType")->currentText(), ToQ("A4縦      2行 (Ａ４縦)"));
  EXPECT_EQ(Child<QLineEdit>(w, "txtKaisyaName")->maxLength(), 75);
  EXPECT_EQ(Child<QRadioButton>(w, "Option2(0)")->text(), ToQ("現在の階層"));
  EXPECT_EQ(Child<QRadioButton>(w, "Option2(2)")->text(), ToQ("3階層まで"));
  EXPECT_FALSE(Child<QRadioButton>(w, "Option2(3)")->isVisible());
  EXPECT_TRUE(Child<QGroupBox>(w, "fraPrintStyle")->isVisible());
  EXPECT_FALSE(Child<QGroupBox>(w, "fraPageSet")->isVisible());

  Child<QRadioButton>(w, "Option3(1)")->click();
  Settle();
  EXPECT_FALSE(Child<QGroupBox>(w, "fraPrintStyle")->isVisible());
  EXPECT_TRUE(Child<QGroupBox>(w, "fraPageSet")->isVisible());
  EXPECT_FALSE(Child<QCheckBox>(w, "Check2")->isEnabled());
  EXPECT_EQ(st.PrintRangeMode, 1);

  // An emptied end page becomes 9999 when the print button takes the
  // focus, and is then refused.
  auto* end = Child<QLineEdit>(w, "txtEndPage");
  w->activateWindow();
  end->setFocus();
  Settle();
  end->clear();
  w->Form().txtEndPage.text = "";
  ui.AnswerMsgBox(vbOK, "ページ指定印刷の終了ページは、１以上４０００以下の数値を指定して下さい。");
  auto* print = Child<QPushButton>(w, "cmndPrint");
  print->setFocus();
  Settle();
  print->click();
  Settle();
  ui.ExpectAllAnswered();
  EXPECT_EQ(end->text(), "9999");
  ASSERT_FALSE(w.isNull());
  w->close();
  Settle();
}

// Switching the print mode changes what the range frame shows, not the
// dialog: its size and the frame under the range stay where they were.
TEST_F(PrintWindows, PrintModesKeepTheDialogStill) {
  st.LevelCount = 8;
  QPointer<frmP1SetUp> w = Shown<frmP1SetUp>();
  auto* below = Child<QGroupBox>(w, "Frame1");
  const QSize size = w->size();
  const QPoint at = below->mapTo(w.data(), QPoint(0, 0));
  for (int mode : {2, 1, 0, 2}) {
    Child<QRadioButton>(w, ("Option3(" + std::to_string(mode) + ")").c_str())->click();
    Settle();
    EXPECT_EQ(w->size(), size) << "mode " << mode;
    EXPECT_EQ(below->mapTo(w.data(), QPoint(0, 0)), at) << "mode " << mode;
  }
  w->close();
  Settle();
}

// The print dialog opens at one size whatever print type was chosen last and
// from whatever level (it offers the levels from the current one down): its
// buttons stay where they were from one print to the next. Its window is
// made at that size: on X, a window made at another size and sized as it
// showed could keep the width it was made at.
TEST_F(PrintWindows, PrintDialogOpensAtOneSize) {
  class Made : public QObject {
   public:
    QSize size;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::WinIdChange && size.isEmpty()) size = static_cast<QWidget*>(o)->size();
      return false;
    }
  };
  st.LevelCount = 8;
  std::optional<QSize> size;
  for (const auto& [mode, level] : {std::pair{0, 1}, {1, 1}, {2, 1}, {0, 6}, {1, 8}, {2, 8}}) {
    SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
    st.PrintRangeMode = mode;
    st.CurrentLevel = level;
    QPointer<frmP1SetUp> w = new frmP1SetUp(st);
    Made made;
    w->installEventFilter(&made);
    w->show();
    Settle();
    if (!size) size = w->size();
    EXPECT_EQ(w->size(), *size);
    EXPECT_EQ(made.size, *size);
    w->removeEventFilter(&made);
    w->close();
    Settle();
  }
}

TEST_F(PrintWindows, PrintDialogsCloseBoxIsCancel) {
  QPointer<frmP1SetUp> w = Shown<frmP1SetUp>();
  st.PrnTypeNo = 4;  // as the set-up button leaves it
  st.PrintRunning = true;
  w->close();
  Settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(st.PrnTypeNo, 1);
  EXPECT_FALSE(st.PrintRunning);
}

TEST_F(PrintWindows, SetUpDialogStoresTheSliders) {
  QPointer<frmP2SetUp> w = Shown<frmP2SetUp>();
  EXPECT_EQ(w->windowTitle(), ToQ("印刷設定"));
  auto* frame = Child<QSlider>(w, "Slider4");
  EXPECT_EQ(frame->minimum(), 0);
  EXPECT_EQ(frame->maximum(), 10);
  EXPECT_EQ(frame->value(), 2);
  frame->setValue(6);
  Child<QCheckBox>(w, "Check2")->click();
  EXPECT_FALSE(Child<QRadioButton>(w, "Option1(2)")->isEnabled());
  Child<QPushButton>(w, "cmdOK")->click();
  Settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(st.FrameWidth, 6);
  EXPECT_EQ(st.CompanyNameFlag, 0);
  EXPECT_EQ(Get(EstimateIni(), "枠線スタイル", "Right"), "6");
  EXPECT_TRUE(st.SheetModified);
}

TEST_F(PrintWindows, DetailDialogsArrowsMoveTheNumberAndItsLimits) {
  QPointer<frmP3SetUp> w = Shown<frmP3SetUp>();
  EXPECT_EQ(w->windowTitle(), ToQ("印刷詳細設定"));
  EXPECT_EQ(Child<QLabel>(w, "lblMax(0)")->text(), ToQ("（最大 98）"));
  EXPECT_EQ(Child<QLabel>(w, "lblMax(2)")->text(), ToQ("（最大 4）"));
  w->SpinDown(0)->click();
  Settle();
  EXPECT_EQ(Child<QLineEdit>(w, "Text1(0)")->text(), " 95");
  EXPECT_EQ(Child<QLabel>(w, "lblMax(2)")->text(), ToQ("（最大 6）"));
  w->SpinUp(2)->click();
  Settle();
  EXPECT_EQ(Child<QLineEdit>(w, "Text1(2)")->text(), " 5");
  w->reject();  // Esc
  Settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Get(EstimateIni(), "印刷桁数", "A4縦"), "96");
}

// A rows count stored far beyond what the page format holds: the detail
// dialog says so when it opens and again at OK (which writes nothing), and
// shows the count whole in its box, beside the top-margin limit of the most
// rows the page takes (never a negative one); the print dialog's paper list
// shows the count whole.
TEST_F(PrintWindows, ARowsCountOutOfRangeIsShownAsStoredAndRefused) {
  IniPutString("印刷件数", "A4縦", "2000000000", EstimateIni());
  const std::string refusal =
      "印刷設定 [ " + EstimateIni() + " ] の [印刷件数] A4縦=2000000000 は 1 から 32 までの整数ではありません。";
  const char* shots = std::getenv("KORVANE_SCREENSHOTS");
  ui.AnswerMsgBox(vbOK, refusal);
  QPointer<frmP3SetUp> w = Shown<frmP3SetUp>();
  ui.ExpectAllAnswered();
  auto* rows = Child<QLineEdit>(w, "Text1(1)");
  EXPECT_EQ(rows->text(), " 2000000000");
  EXPECT_GE(rows->width(), rows->fontMetrics().horizontalAdvance(rows->text()) + 8) << "the count is cut off";
  EXPECT_EQ(Child<QLabel>(w, "lblMax(1)")->text(), ToQ("（最大 32）"));
  auto* topLimit = Child<QLabel>(w, "lblMax(3)");
  EXPECT_EQ(topLimit->text(), ToQ("（最大 2）"));  // at the most rows the page takes
  EXPECT_GE(topLimit->width(), topLimit->sizeHint().width()) << "the limit is cut off";
  if (shots) w->grab().save(QString::fromStdString((std::filesystem::path(shots) / "frmP3SetUp_rows_out_of_range.png").string()));
  ui.AnswerMsgBox(vbOK, refusal);
  Child<QPushButton>(w, "cmdOK")->click();
  Settle();
  ui.ExpectAllAnswered();
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(rows->text(), " 2000000000");
  EXPECT_EQ(Get(EstimateIni(), "印刷件数", "A4縦"), "2000000000");
  EXPECT_EQ(Get(PrinterIni(), "印刷件数", "A4縦"), "2");
  w->reject();
  Settle();

  QPointer<frmP1SetUp> print = Shown<frmP1SetUp>();
  auto* paper = Child<QComboBox>(print, "cobPType");
  EXPECT_EQ(paper->currentText(), ToQ("A4縦     2000000000行 (Ａ４縦)"));
  if (shots) print->grab().save(QString::fromStdString((std::filesystem::path(shots) / "frmP1SetUp_rows_out_of_range.png").string()));
  print->close();
  Settle();
}

// A rows count stored as something other than a whole number the record
// holds reads in every paper list as it is stored, as the detail dialog and
// the refusals show it: the print dialog's and the set-up dialog's 用紙タイプ,
// and the editor's paper combo and paper menu, once an open read the
// estimate's settings.
TEST_F(PrintWindows, ACountThatIsNoNumberReadsAsStoredInEveryPaperList) {
  EDTSHEET_FRM editor(st, {});
  PrintForms forms;
  st.print = &forms;
  IniPutString("Boot", "Imax", "200", EstimateIni());
  const struct {
    const char* stored;
    const char* caption;
  } cases[] = {
      {"abc", "A4縦     abc行 (Ａ４縦)"},
      {"25行", "A4縦     25行行 (Ａ４縦)"},
      {"1.5", "A4縦     1.5行 (Ａ４縦)"},
      {"99999999999", "A4縦     99999999999行 (Ａ４縦)"},
      {" 7 ", "A4縦      7行 (Ａ４縦)"},  // a whole number: written as the number
      {"+07", "A4縦      7行 (Ａ４縦)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    IniPutString("印刷件数", "A4縦", c.stored, PrinterIni());
    IniPutString("印刷件数", "A4縦", c.stored, EstimateIni());
    const std::string caption = c.caption;
    ASSERT_TRUE(DataIniLoad(st, EstimateIni())) << ui.MessageTexts().back();

    QPointer<frmP1SetUp> print = Shown<frmP1SetUp>();
    EXPECT_EQ(FromQ(Child<QComboBox>(print, "cobPType")->currentText()), caption);
    print->close();
    Settle();
    QPointer<frmP2SetUp> setUp = Shown<frmP2SetUp>();
    EXPECT_EQ(FromQ(Child<QComboBox>(setUp, "cobPaperType")->currentText()), caption);
    setUp->close();
    Settle();
    forms.FillPaperCombo(st);
    forms.UpdatePaperMenu(st);
    EXPECT_EQ(FromQ(editor.cmbYosi()->itemText(0)), caption);
    EXPECT_EQ(FromQ(editor.MenuAction("PeparSerect", 1)->text()), caption);
  }
  st.print = nullptr;
}

TEST_F(PrintWindows, SpecialPrintDialogListsTheColumns) {
  st.SpecialPrintSpec = true;
  QPointer<frmOrviKen> w = Shown<frmOrviKen>();
  auto* quantity = Child<QComboBox>(w, "Combo1");
  ASSERT_EQ(quantity->count(), 2);
  EXPECT_EQ(quantity->itemText(1), ToQ("数量        "));
  Child<QPushButton>(w, "Command1(1)")->click();
  Settle();
  EXPECT_TRUE(w.isNull());
}

TEST_F(PrintWindows, Screenshot) {
  const char* out = std::getenv("KORVANE_SCREENSHOTS");
  if (!out) GTEST_SKIP() << "KORVANE_SCREENSHOTS not set";
  const std::filesystem::path folder(out);
  st.CurrentLevel = 1;
  st.CustomerVariant = true;
  st.OrviSUU = st.OrviTANKA = 2;
  auto save = [&](QWidget* w, const char* name) {
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    Settle();
    w->grab().save(QString::fromStdString((folder / name).string()));
  };
  frmP1SetUp p1(st);
  save(&p1, "frmP1SetUp.png");
  p1.Form().Option3_Click(1);
  p1.Sync();
  Settle();
  p1.grab().save(QString::fromStdString((folder / "frmP1SetUp_pages.png").string()));
  p1.Form().Option3_Click(2);
  p1.Sync();
  Settle();
  p1.grab().save(QString::fromStdString((folder / "frmP1SetUp_rows.png").string()));
  frmP2SetUp p2(st);
  save(&p2, "frmP2SetUp.png");
  frmP3SetUp p3(st);
  save(&p3, "frmP3SetUp.png");
  frmOrviKen orvi(st);
  save(&orvi, "frmOrviKen.png");
}

}  // namespace
}  // namespace kv::test
