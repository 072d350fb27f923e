#pragma once
// The print detail dialog frmP3SetUp ("印刷詳細設定"): for the current print
// form its columns, rows per page, left and top margin, each with up/down
// buttons and its upper limit ("（最大 n）", from MTMPRNW.INI), and its
// display name. A number stored outside its range is shown as it is stored.
// OK stores them in the record and the three settings files, unless the
// print would refuse the form so stored: then it says why and stays open;
// "テスト印刷(&T)" prints an empty sheet with the unsaved numbers. This class
// holds the controls' values and runs the handlers; the window
// (print/windows/frm_p3_setup.h) shows them.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/ini_file.h"
#include "core/key_filters.h"
#include "print/print_ranges.h"
#include "print/form_controls.h"

namespace kv {

struct ProgramState;

inline constexpr std::string_view kPrintDetailWindow = "frmP3SetUp";
inline constexpr std::string_view kPrintDetailTitle = "印刷詳細設定";
inline constexpr int kDetailBoxMaxChars = 4;
// The form's display name (印刷名称) is a settings-file value: at most the
// bytes such a value is read back with.
inline constexpr int kPrintFormNameMaxBytes = static_cast<int>(kIniMaxValueBytes);

// Box and spin indexes.
inline constexpr int kDetailColumns = 0;
inline constexpr int kDetailRows = 1;
inline constexpr int kDetailLeftMargin = 2;
inline constexpr int kDetailTopMargin = 3;

struct P3SetUpPort {
  std::function<void()> Unload;
};

// A number as the dialog's boxes and limit labels show it: a blank before a
// number that is not negative (" 96", "-6").
std::string DetailNumberText(long long n);

class P3SetUpForm {
 public:
  explicit P3SetUpForm(ProgramState& st, P3SetUpPort port = {});
  P3SetUpForm(const P3SetUpForm&) = delete;
  P3SetUpForm& operator=(const P3SetUpForm&) = delete;

  // --- Controls ---
  // Label1: 0 "プリンタ", 1 "用紙タイプ", 2 "印刷名称", 3 the printer's name,
  // 4 the form's name, 6 "桁  数", 7 "行  数", 8 "左余白", 9 "上余白".
  std::array<FormLabel, 10> Label1;
  std::array<FormText, 4> Text1;   // columns, rows, left margin, top margin
  std::array<FormLabel, 4> lblMax;  // their limits
  FormText Text2;                   // the form's display name

  // --- Private variables ---
  long long MaxColumns() const { return limits_.MaxColumns(); }
  long long MaxLines() const { return limits_.MaxLines(); }
  long long MaxLeftMargin() const { return maxLeftMargin_; }
  long long MaxTopMargin() const { return maxTopMargin_; }
  int EditColumns() const { return edit_[kDetailColumns]; }
  int EditRows() const { return edit_[kDetailRows]; }
  int EditLeftMargin() const { return edit_[kDetailLeftMargin]; }
  int EditTopMargin() const { return edit_[kDetailTopMargin]; }
  bool Unloaded() const { return unloaded_; }

  // --- Members ---
  void FormInit();
  void cmdCancel_Click();
  void cmdHelp_Click();
  // Refused (with the print's message, nothing written) when the print
  // would refuse the numbers it is about to store.
  void cmdOK_Click();
  void cmdTestPrn_Click();
  void Form_Activate();
  // A form the print would refuse as stored (a number outside its range,
  // its page limits missing from MTMPRNW.INI) is reported once, with the
  // print's own message.
  void Form_Load();
  void SpinButton1_SpinDown(int index);
  void SpinButton1_SpinUp(int index);
  void Text1_GotFocus(int index, KeyTextBox& box);
  void Text1_KeyDown(int index, const KeyTextBox& box, int keyCode);
  void Text1_KeyPress(int index, KeyTextBox& box, int& key);
  void Text1_LostFocus(int index);
  void Text2_GotFocus(KeyTextBox& box);
  void Text2_KeyDown(const KeyTextBox& box, int keyCode);

  // Every unload: the page numbers brought in line with the form.
  void Form_QueryUnload(int unloadMode);
  void Unload();

 private:
  int Form() const;
  int BoxValue(int index) const;
  int RecordValue(int index) const;
  // A new column or row count moves its margin's limit; a margin above the
  // new limit comes down to it, in the box and its edit value.
  void ColumnsChanged(int columns, bool showLimit);
  void RowsChanged(int rows, bool showLimit);
  // An accepted number into its edit value; only a count that changes moves
  // its margin's limit (a margin stored beyond the limit stays as stored,
  // to be refused, not lowered unasked).
  void Take(int index, int value, bool showLimit);
  bool Accepted(int index, int value) const;

  ProgramState& st_;
  P3SetUpPort port_;
  PrintDetailLimits limits_{-1, -1, 0};
  long long maxLeftMargin_ = 0;
  long long maxTopMargin_ = 0;
  std::array<int, 4> edit_{};
  // What the boxes showed the record's values as when the dialog opened.
  std::array<std::string, 4> shown_{};
  bool unloaded_ = false;
};

}  // namespace kv
