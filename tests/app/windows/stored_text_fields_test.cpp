// The text fields whose values go to a file, as the user types into them: a
// field stops at what its file can hold (Shift-JIS bytes, a double-byte
// character two; or the characters the dialog allows), and a character
// Shift-JIS cannot hold is refused with a message naming it, never stored
// as "?". One table over the windows built on the scripted seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/windows/set_option.h"
#include "app/windows/z_input_box.h"
#include "classify/sch_sheet_frm.h"
#include "classify/windows/kensaku_dialog.h"
#include "editor/typed_text.h"
#include "platform/grid/grid_model.h"
#include "print/print_fixture.h"
#include "print/print_forms.h"
#include "print/windows/frm_p1_setup.h"
#include "print/windows/frm_p2_setup.h"
#include "print/windows/frm_p3_setup.h"
#include "reference/windows/ref_link_n_frm.h"
#include "state/program_state.h"
#include "support/qt_test_app.h"

namespace kv {
namespace stored_fields_test {

// `n` times the double-byte "あ".
std::string DoubleBytes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "あ";
  return s;
}

// Pastes into the field as the user would (Ctrl+V over the whole text).
void PasteOver(QLineEdit& edit, const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
  edit.selectAll();
  edit.paste();
  QCoreApplication::processEvents();
}

// The print dialogs need a printer and its settings: the print fixture's
// program folder serves every window of the table.
class StoredTextFields : public test::PrintFixture {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    PrintFixture::SetUp();
    PrinterIniEnsure(st);
    st.LevelCount = 3;
    st.UsedRows = 12;
  }
};

TEST_F(StoredTextFields, EachStopsAtItsLimitAndRefusesACharacterOutsideShiftJis) {
  GridModel searchGrid;
  SchSheet_Frm search(st, searchGrid, {});
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
    const char* box;
    int keptDoubleBytes;  // how many "あ" of a long text the field keeps
  };
  const Case cases[] = {
      {"マスク設定 登録: 画面名", [&]() -> QWidget* {
         st.InputMaxLen = 20;
         return new Z_InputBox(st);
       }, "Text1", 10},
      {"ｵﾌﾟｼｮﾝ: ﾏｽｸ１", [&]() -> QWidget* { return new SetOption(st, 100); }, "txtMasuku(0)", 10},
      {"ｵﾌﾟｼｮﾝ: 小計の名称", [&]() -> QWidget* { return new SetOption(st, 100); }, "txtGokei(0)", 126},
      {"変換ルールの保存: 名前", [&]() -> QWidget* { return new RChgRuleMAK_Frm(st); }, "Text1", 127},
      {"文字列検索複合条件: 検索文字", [&]() -> QWidget* { return new KensakuDialog(st, search, nullptr); },
       "txtMozi(0)", 121},
      {"印刷: 会社名 (75 characters)", [&]() -> QWidget* { return new frmP1SetUp(st); }, "txtKaisyaName", 75},
      {"印刷設定: ページ番号書式 (20 characters)", [&]() -> QWidget* { return new frmP2SetUp(st); }, "Text1", 20},
      {"印刷詳細設定: 印刷名称", [&]() -> QWidget* { return new frmP3SetUp(st); }, "Text2", 127},
  };
  const std::string refused = "保存できない文字が含まれています: 「𠮷」";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<QWidget> w = c.make();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QCoreApplication::processEvents();
    auto* edit = w->findChild<QLineEdit*>(QString::fromUtf8(c.box));
    ASSERT_NE(edit, nullptr);
    ui.AnswerMsgBox(vbOK, refused);
    PasteOver(*edit, "吉𠮷");
    EXPECT_EQ(edit->text().toStdString(), "吉");
    EXPECT_EQ(ui.Pending(), 0u) << "the character was told";
    PasteOver(*edit, DoubleBytes(140) + "x");
    EXPECT_EQ(edit->text().toStdString(), DoubleBytes(c.keptDoubleBytes));
    delete w.data();
  }
  EXPECT_EQ(UnstorableCharMessage("𠮷"), refused);
}

}  // namespace stored_fields_test
}  // namespace kv
