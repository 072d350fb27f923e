// The small shared dialogs answer through the program state; a wrong answer on
// Esc or on the title bar's close would record, or throw away, a sheet the
// user did not mean to.
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "app/windows/msg_frm.h"
#include "app/windows/sb_msg_frm.h"
#include "app/windows/select_1.h"
#include "app/windows/select_2.h"
#include "app/windows/small_dialogs.h"
#include "app/windows/z_input_box.h"
#include "core/window_services.h"
#include "platform/qt/qt_ui.h"
#include "state/program_state.h"
#include "support/qt_test_app.h"
#include "support/when_shown.h"
#include "support/scripted_ui.h"

namespace kv {
namespace {

using test::PressKey;
using test::ScriptedUi;
using test::Settle;
using Calls = std::vector<std::string>;

// Converts the UTF-8 literals so that the Japanese texts compare equal to the QString values the
// widgets hold.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Dialogs made directly, with the scripted double as their way to the rest of
// the program (it records the floating windows they raise).
class DirectDialog : public ::testing::Test {
 protected:
  // Opening the unit window makes UNIT2_Frm one of the floating windows, which is why the tests
  // below expect it to be the window raised.
  void SetUp() override {
    test::EnsureQtApp();
    st.UnitWindowOpen = true;
  }
  // The double is declared before the state because members are built in declaration order, and
  // the state is built on it.
  ScriptedUi ui;
  ProgramState st{ui};
};

// Dialogs reached by name through the Qt seam, as the program shows them.
class SeamDialog : public ::testing::Test {
 protected:
  // Registering the small dialogs lets the seam load, show and unload them by their window names.
  void SetUp() override {
    test::EnsureQtApp();
    RegisterSmallDialogs(qt, st);
  }
  // Acts as the user once the modal window `name` is up.
  template <class W>
  void WhenShown(const char* name, std::function<void(W&)> act) {
    // The act runs once the named window is up and must close or hide it, because ShowModal does
    // not return before then.
    test::WhenShown(qt, name, act);
  }
  // As in DirectDialog, the Qt seam comes before the state that is built on it.
  QtUi qt;
  ProgramState st{qt};
};

// The answer is first set to 0, so the check after construction shows that the constructor itself
// resets it to 1, the "no" answer.
TEST_F(DirectDialog, Select1IsTheRecordQuestion) {
  st.Select2Result = 0;
  Select_1 d(st);
  EXPECT_EQ(st.Select2Result, 1);  // no stale answer while it is up
  EXPECT_EQ(d.windowTitle(), Q("** 記録 **"));
  EXPECT_EQ(d.S_Label()->text(), Q("記録しますか?"));
  EXPECT_EQ(d.S_Button(0)->text(), Q("はい(&Y)"));
  EXPECT_EQ(d.S_Button(1)->text(), Q("いいえ(&N)"));
  EXPECT_TRUE(d.S_Button(0)->isDefault());
  EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Only a click on はい or the Enter key records (0); いいえ, Esc and the title bar's close all answer
// 1.
TEST_F(DirectDialog, Select1AnswersEachWayAndRaisesTheFloatsOnce) {
  struct Case {
    const char* how;
    std::function<void(Select_1&)> act;
    int answer;
  };
  const Case cases[] = {
      {"はい clicked", [](Select_1& d) { d.S_Button(0)->click(); }, 0},
      {"いいえ clicked", [](Select_1& d) { d.S_Button(1)->click(); }, 1},
      {"Enter", [](Select_1& d) { PressKey(&d, Qt::Key_Return); }, 0},
      {"Esc", [](Select_1& d) { PressKey(&d, Qt::Key_Escape); }, 1},
      {"title bar", [](Select_1& d) { d.close(); }, 1},
  };
  // Each case gets its own double and state, so the logged calls and the answer do not carry over
  // from the case before.
  for (const Case& c : cases) {
    ScriptedUi ui2;
    ProgramState st2(ui2);
    st2.UnitWindowOpen = true;
    // The opposite answer is set first, so a dialog that never wrote its answer would fail the
    // check.
    st2.Select2Result = c.answer == 0 ? 1 : 0;  // the previous question's other answer
    // Showing the dialog must put the busy pointer back; the check after show() reads it.
    ui2.SetBusyPointer(true);
    // The guard becomes null once the dialog is deleted after closing, which is how the check
    // below sees it unloaded.
    QPointer<Select_1> d = new Select_1(st2);
    d->show();
    EXPECT_FALSE(ui2.Busy()) << c.how;  // the pointer is back to normal
    c.act(*d);
    // Settle lets the queued events and the deferred deletion run before the checks.
    Settle();
    EXPECT_EQ(st2.Select2Result, c.answer) << c.how;
    EXPECT_TRUE(d.isNull()) << c.how;  // unloaded
    EXPECT_EQ(ui2.CallsStartingWith("SetWindowTopMost"), Calls{"SetWindowTopMost(UNIT2_Frm, true)"})
        << c.how;
  }
}

// The answer is the index of the button that was pressed, and a closed window without an answer
// counts as いいえ.
TEST_F(SeamDialog, Select2TakesTheCallersTextsAndAnswersTheButtonIndex) {
  struct Case {
    const char* how;
    bool thirdEnabled;
    std::function<void(Select_2&)> act;
    int answer;
  };
  // In the disabled case the click on the third button does nothing, so the click on いいえ that
  // follows decides the answer, 1.
  const Case cases[] = {
      {"はい", true, [](Select_2& d) { d.S_Button(0)->click(); }, 0},
      {"1階層に戻る", true, [](Select_2& d) { d.S_Button(2)->click(); }, 2},
      {"disabled third", false, [](Select_2& d) { d.S_Button(2)->click(); d.S_Button(1)->click(); }, 1},
      {"Esc", true, [](Select_2& d) { PressKey(&d, Qt::Key_Escape); }, 1},
      {"title bar", true, [](Select_2& d) { d.close(); }, 1},
  };
  for (const Case& c : cases) {
    // The answer is set to 2 first, so the check below proves that loading the window by its first
    // text resets it to 1.
    st.Select2Result = 2;
    qt.SetWindowText("Select_2", "", "記録");
    qt.SetWindowText("Select_2", "S_Label", "記録しますか?");
    qt.SetWindowText("Select_2", "S_Button(0)", "はい(&Y)");
    qt.SetWindowText("Select_2", "S_Button(1)", "いいえ(&N)");
    qt.SetWindowText("Select_2", "S_Button(2)", "1階層に戻る");
    qt.SetControlEnabled("Select_2", "S_Button(2)", c.thirdEnabled);
    EXPECT_EQ(st.Select2Result, 1) << c.how;  // loaded by the first text
    WhenShown<Select_2>("Select_2", [&](Select_2& d) {
      EXPECT_EQ(d.windowTitle(), Q("記録"));
      EXPECT_EQ(d.S_Label()->text(), Q("記録しますか?"));
      EXPECT_EQ(d.S_Button(2)->text(), Q("1階層に戻る"));
      EXPECT_EQ(d.S_Button(2)->isEnabled(), c.thirdEnabled);
      c.act(d);
    });
    // ShowModal returns only after the act in WhenShown has closed the dialog.
    qt.ShowModal("Select_2");
    EXPECT_EQ(st.Select2Result, c.answer) << c.how;
    // Each pass ends with the window unloaded, so the next pass's texts load a new one.
    EXPECT_FALSE(qt.IsWindowLoaded("Select_2")) << c.how;
  }
}

// The limit is 8 and nine keys are pressed, so the field keeps "12345678" and refuses the '9'.
TEST_F(SeamDialog, InputBoxTakesTheCallersValuesAndRefusesTheNinthCharacter) {
  st.InputPrompt = "掛け率を入力して下さい";
  st.InputTitle = "経費行掛け率";
  st.InputText = "*";
  st.InputMaxLen = 8;
  st.InputImeMode = 2;  // a rate: Japanese input off
  // InputOk is left true on purpose, so the check inside the dialog shows that showing it clears
  // the earlier answer.
  st.InputOk = true;  // left from an earlier answer
  WhenShown<Z_InputBox>("Z_InputBox", [&](Z_InputBox& d) {
    EXPECT_FALSE(st.InputOk);
    EXPECT_TRUE(d.Text1()->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_EQ(d.windowTitle(), Q("経費行掛け率"));
    EXPECT_EQ(d.Label1()->text(), Q("掛け率を入力して下さい"));
    EXPECT_EQ(d.Text1()->selectedText(), Q("*"));  // the whole text, ready to replace
    EXPECT_EQ(d.Command1(1)->text(), Q("ｷｬﾝｾﾙ"));
    for (char c : std::string("123456789")) PressKey(d.Text1(), c, QString(QChar(c)));
    EXPECT_EQ(d.Text1()->text(), Q("12345678"));
    d.Command1(0)->click();
  });
  qt.ShowModal("Z_InputBox");
  EXPECT_TRUE(st.InputOk);
  EXPECT_EQ(st.InputText, "12345678");
  // OK only hides it: the caller unloads it.
  EXPECT_TRUE(qt.IsWindowLoaded("Z_InputBox"));
  // This unload is the caller's step; without it the hidden box would stay loaded for later tests.
  qt.UnloadWindow("Z_InputBox");
  EXPECT_FALSE(qt.IsWindowLoaded("Z_InputBox"));
}

// The seam's plain input box (合計行名称変更) stops at the bytes its caller
// gives, a double-byte character counting two.
TEST_F(SeamDialog, ThePlainInputBoxStopsAtItsCallersBytes) {
  // The pasted text is eight double-byte characters, 16 bytes: nine bytes hold four of them (8
  // bytes), and a fifth would need 10, so the answer is "合計行の".
  qt.SetInputBoxMaxBytes(9);
  // InputBox blocks in the dialog's own loop, so a zero-delay timer acts on the dialog once it is
  // up.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dlg = qobject_cast<QInputDialog*>(top);
      if (dlg == nullptr || !dlg->isVisible()) continue;
      auto* edit = dlg->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      QApplication::clipboard()->setText(Q("合計行の名前です"));
      edit->selectAll();
      edit->paste();
      dlg->accept();
    }
  });
  const std::optional<std::string> answer = qt.InputBox("新規名称", "合計行名称変更", "");
  // The limit is set back to 0 before the asserts, so a failed assert cannot leave it set for
  // other tests.
  qt.SetInputBoxMaxBytes(0);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "合計行の");
}

// Whether the box is left by Esc or by the title bar, the typed "変更" is dropped, and InputText
// keeps the caller's value.
TEST_F(SeamDialog, InputBoxCancelAndTitleBarLeaveTheTextAndNoAnswer) {
  for (bool titleBar : {false, true}) {
    st.InputPrompt = "画面名";
    st.InputTitle = "画面名入力";
    st.InputText = "画面１";
    st.InputMaxLen = 20;
    WhenShown<Z_InputBox>("Z_InputBox", [&](Z_InputBox& d) {
      d.Text1()->setText(Q("変更"));
      if (titleBar)
        d.close();
      else
        PressKey(&d, Qt::Key_Escape);
    });
    qt.ShowModal("Z_InputBox");
    EXPECT_FALSE(st.InputOk);
    EXPECT_EQ(st.InputText, "画面１");
    // Esc only hides it; the title bar's close unloads it.
    EXPECT_EQ(qt.IsWindowLoaded("Z_InputBox"), !titleBar);
    // The window is unloaded after both passes, so the next pass and the next test start with none
    // loaded.
    qt.UnloadWindow("Z_InputBox");
  }
}

// UNIT2_Frm is minimized, so of the two open floating windows only RefSheet_Frm is raised.
TEST_F(DirectDialog, InputBoxRaisesTheShownFloatsWhenItCloses) {
  st.RefWindowOpen = true;
  ui.windowStates["UNIT2_Frm"] = WindowState::Minimized;
  QPointer<Z_InputBox> d = new Z_InputBox(st);
  d->show();
  // OK only hides the box, so no window is raised until the close that follows.
  d->Command1(0)->click();  // hides only
  EXPECT_TRUE(ui.CallsStartingWith("SetWindowTopMost").empty());
  d->close();
  Settle();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(ui.CallsStartingWith("SetWindowTopMost"), Calls{"SetWindowTopMost(RefSheet_Frm, true)"});
}

// ProgressMsgShow loads and shows Msg_Frm with the given caption and text, and the window stays
// until it is unloaded.
TEST_F(SeamDialog, BusyWindowShowsCaptionAndTextUntilUnloaded) {
  ProgressMsgShow(qt, "ﾌｧｲﾙ変換", "TheKorvaneWindows版Ver3形式に変換中！");
  auto* w = dynamic_cast<Msg_Frm*>(qt.LoadedWindow("Msg_Frm"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), Q("ﾌｧｲﾙ変換"));
  EXPECT_EQ(w->Label()->text(), Q("TheKorvaneWindows版Ver3形式に変換中！"));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  qt.UnloadWindow("Msg_Frm");
  EXPECT_FALSE(qt.IsWindowLoaded("Msg_Frm"));
}

// Closing the busy window deletes it and raises UNIT2_Frm exactly once.
TEST_F(DirectDialog, BusyWindowRaisesTheFloatsWhenItCloses) {
  QPointer<Msg_Frm> w = new Msg_Frm(st);
  w->show();
  w->close();
  Settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(ui.CallsStartingWith("SetWindowTopMost"), Calls{"SetWindowTopMost(UNIT2_Frm, true)"});
}

// SbMsgShown follows the window's life: the first text set loads it and sets the flag, and
// unloading it clears the flag.
TEST_F(SeamDialog, CalculatingWindowIsShownWhileLoaded) {
  EXPECT_FALSE(st.SbMsgShown);
  qt.SetWindowText("SB_MsgFrm", "Label1(0)", "設備集計中");
  qt.SetWindowText("SB_MsgFrm", "Label1(1)", "しばらくお待ち下さい");
  EXPECT_TRUE(st.SbMsgShown);
  qt.ShowModeless("SB_MsgFrm");
  auto* w = dynamic_cast<SB_MsgFrm*>(qt.LoadedWindow("SB_MsgFrm"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1(1)->text(), Q("しばらくお待ち下さい"));
  qt.UnloadWindow("SB_MsgFrm");
  EXPECT_FALSE(st.SbMsgShown);
}

}  // namespace
}  // namespace kv
