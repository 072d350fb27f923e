// The one-line field: a pasted (or set) text is kept up to its first line
// end, the text after the insertion point stays, and what the field reports
// as edited is the cut text. A field of stored text stops at its width in
// Shift-JIS bytes and refuses, naming it, a character Shift-JIS cannot hold.
#include "platform/qt/single_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A field of stored text, a pasted text put in at the cursor: what the field
// holds, where the cursor stands and the characters it told of.
TEST(SingleLineEdit, AStoredFieldStopsAtItsBytesAndRefusesWhatShiftJisCannotHold) {
  test::EnsureQtApp();
  struct Case {
    const char* name;
    int maxBytes;
    const char* before;
    int cursor;
    const char* pasted;
    const char* after;
    int cursorAfter;
    const char* told;  // "" when nothing is told
  };
  const Case cases[] = {
      {"the issue's place name", 40, "", 0, "吉野家𠮷野家😀テスト髙橋", "吉野家野家テスト髙橋", 10, "𠮷"},
      {"a mask name of 16 characters in 20 bytes", 20, "", 0, "規格数量なし画面テスト長い名前です",
       "規格数量なし画面テス", 10, ""},
      {"cut where it was put in, the rest kept", 6, "abcd", 2, "あいう", "abあcd", 3, ""},
      {"a double-byte character never halved", 5, "ab", 2, "あいう", "abあ", 3, ""},
      {"half-width katakana count one byte", 3, "", 0, "ｱｲｳｴ", "ｱｲｳ", 3, ""},
      {"a full field takes nothing", 4, "あい", 2, "x", "あい", 2, ""},
      {"no limit: only the refusal", 0, "a", 1, "😀b", "ab", 2, "😀"},
      {"refused before a cut", 4, "", 0, "😀あいう", "あい", 2, "😀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SingleLineEdit edit;
    std::vector<std::string> told;
    KeepStorable(edit, c.maxBytes, [&](const std::string& ch) { told.push_back(ch); });
    edit.setText(Q(c.before));
    edit.setCursorPosition(c.cursor);
    QApplication::clipboard()->setText(Q(c.pasted));
    edit.paste();
    EXPECT_EQ(U(edit.text()), c.after);
    EXPECT_EQ(edit.cursorPosition(), c.cursorAfter);
    EXPECT_TRUE(told.empty()) << "told inside the edit";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
}

// Typing stops at the limit, and a typed character outside Shift-JIS is
// refused and told.
TEST(SingleLineEdit, TypingStopsAtTheLimitAndARefusedKeyIsTold) {
  test::EnsureQtApp();
  SingleLineEdit edit;
  std::vector<std::string> told;
  KeepStorable(edit, 3, [&](const std::string& ch) { told.push_back(ch); });
  for (const char* key : {"a", "あ", "b", "𠮷"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, Q(key));
    QApplication::sendEvent(&edit, &press);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(U(edit.text()), "aあ");
  EXPECT_EQ(told, std::vector<std::string>{"𠮷"});
}

}  // namespace
}  // namespace kv
