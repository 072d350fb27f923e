// The one-line field: a pasted (or set) text is kept up to its first line
// end, the text after the insertion point stays, and what the field reports
// as edited is the cut text.
#include "platform/qt/single_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

#include "support/qt_test_app.h"

namespace kv {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Compared as UTF-8, so that a failure shows the texts.
std::string U(const QString& text) { return text.toStdString(); }

TEST(SingleLineEdit, APasteIsKeptUpToItsFirstLineEnd) {
  test::EnsureQtApp();
  struct Case {
    const char* name;
    const char* before;
    int from, to;  // the selection (equal: the cursor alone)
    const char* pasted;
    const char* after;
    int cursor;
  };
  const Case cases[] = {
      {"CR LF into the middle", "abcd", 2, 2, "P\tQ\r\nR", "abP\tQcd", 5},
      {"LF alone at the end", "防水", 2, 2, "Z\nPRN_LOOP=99", "防水Z", 3},
      {"CR alone at the start", "xy", 0, 0, "1\r2", "1xy", 1},
      {"over a selection", "abcdef", 1, 4, "Q\n", "aQef", 2},
      {"a line end first puts nothing in", "abc", 1, 1, "\r\nR", "abc", 1},
      {"no line end is pasted whole", "ab", 1, 1, "X\tY", "aX\tYb", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SingleLineEdit edit;
    QString edited;
    QObject::connect(&edit, &QLineEdit::textEdited, [&](const QString& t) { edited = t; });
    edit.setText(Q(c.before));
    edit.setSelection(c.from, c.to - c.from);
    if (c.from == c.to) edit.setCursorPosition(c.from);
    QApplication::clipboard()->setText(Q(c.pasted));
    edit.paste();
    EXPECT_EQ(U(edit.text()), c.after);
    EXPECT_EQ(edit.cursorPosition(), c.cursor);
    if (edit.text() != Q(c.before)) {
      EXPECT_EQ(U(edited), c.after);
    }
  }
}

TEST(SingleLineEdit, CtrlVAndSetTextCutToo) {
  test::EnsureQtApp();
  SingleLineEdit edit;
  edit.setText(Q("ab\r\nPRN_LOOP=99"));
  EXPECT_EQ(U(edit.text()), "ab");
  edit.setCursorPosition(1);
  QApplication::clipboard()->setText(Q("X\nY"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, Q("\x16"));
  QApplication::sendEvent(&edit, &press);
  EXPECT_EQ(U(edit.text()), "aXb");
}

}  // namespace
}  // namespace kv
