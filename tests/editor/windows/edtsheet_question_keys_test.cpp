// The editor window on the sample estimate, its questions shown as the
// program shows them and answered on screen by a key: once a box closes, the
// window is active again, so the menus' shortcut keys (Ctrl+Z, F8) act on the
// sheet at once, as they do when no box came up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/windows/sample_editor_fixture.h"

#ifdef KORVANE_HAVE_QT_TEST
namespace kv {
namespace {

class EdtSheetQuestionKeys : public test::SampleEditor {
 public:
  // The row of level 1 whose heading begins with `heading`.
  int RowOf(const std::string& heading) {
    for (int r = 1; r <= st.UsedRows; ++r)
      if (w->EdtSheet().CellText(1, r).rfind(heading, 0) == 0) return r;
    ADD_FAILURE() << heading;
    return 1;
  }
  std::string Heading(int row) {
    std::string t = w->EdtSheet().CellText(1, row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  // A key of the user's, pressed in the sheet.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w->EdtSheetView(), Qt::Key(key), modifiers);
    test::Settle();
  }
  // `ask` brings up one box, which is answered with `answer` as it shows.
  void Answered(const std::function<void()>& ask, int answer) {
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&user, answer] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        user.stop();
        QTest::keyClick(box, Qt::Key(answer));
      }
    });
    user.start(20);
    ask();
    test::Settle();
  }
};

struct Question {
  const char* name;
  const char* text;
  std::function<void(EdtSheetQuestionKeys&)> ask;
  int answer;  // the key pressed on the box
};

void PrintTo(const Question& q, std::ostream* os) { *os << q.name; }

class EdtSheetQuestionKeysAfter : public EdtSheetQuestionKeys, public ::testing::WithParamInterface<Question> {};

// After the box, Ctrl+Z takes the sheet back to what it was before the
// command that asked, F8 inserts a blank row at the cursor and Ctrl+Z takes
// that back.
TEST_P(EdtSheetQuestionKeysAfter, TheMenuKeysActOnTheSheetAtOnce) {
  QApplication::setActiveWindow(w);
  w->EdtSheetView()->setFocus();
  test::Settle();
  ASSERT_EQ(QApplication::activeWindow(), w);
  ui.showBoxes = true;
  const int row = RowOf("土工事");
  w->EdtSheet().SetCursor(1, row);
  test::Settle();
  const int used = st.UsedRows;
  ui.messages.clear();

  Answered([this] { GetParam().ask(*this); }, GetParam().answer);
  ASSERT_EQ(ui.messages, std::vector<std::string>{GetParam().text});
  EXPECT_EQ(QApplication::activeWindow(), w);

  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(st.UsedRows, used);
  EXPECT_EQ(Heading(row), "土工事");
  Press(Qt::Key_F8);
  EXPECT_EQ(st.UsedRows, used + 1);
  EXPECT_EQ(Heading(w->EdtSheet().CurrentRow()), "");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(st.UsedRows, used);
  EXPECT_EQ(Heading(row), "土工事");
}

INSTANTIATE_TEST_SUITE_P(
    Questions, EdtSheetQuestionKeysAfter,
    ::testing::Values(
        // F7 on a row with a breakdown, OK: the row goes.
        Question{"RowDeleteOk", "下階層にデ‐タが有ります.削除しますか?",
                 [](EdtSheetQuestionKeys& t) { t.Press(Qt::Key_F7); }, Qt::Key_Return},
        // F9 on a changed sheet, Esc (キャンセル): the sheet stays.
        Question{"LevelDownCancel", "記録後に下の階層に移動しますか?",
                 [](EdtSheetQuestionKeys& t) {
                   t.st.SheetModified = true;
                   t.Press(Qt::Key_F9);
                 },
                 Qt::Key_Escape}),
    [](const ::testing::TestParamInfo<Question>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kv
#endif
