/*
 * Backs the search-condition dialog. Form_Load lists the level-1 columns of type "C" or "W" as
 * searchable fields. SearchCheckConditions validates the dialog rows and moves the used ones to
 * the top. Command1_Click writes every row into the shared KensakuCond entries, builds a
 * comma-joined summary, hides the dialog and starts the search on the SchSheet_Frm. Each
 * KensakuDialogPort callback (RowsChanged, Hide, Unload) is called only when it is set.
 */
#include "classify/frm_kensaku.h"

#include <algorithm>

#include "app/help_file.h"
#include "classify/kensaku_search.h"
#include "classify/sch_sheet_frm.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "sheet/sheet_fields.h"
#include "state/float_windows.h"
#include "state/program_state.h"

namespace kv {

namespace {

constexpr const char* kWideStar = "＊";

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

}  // namespace

FrmKensaku::FrmKensaku(ProgramState& st, SchSheet_Frm& search, KensakuDialogPort port)
    : st_(st), search_(search), port_(std::move(port)) {}

void FrmKensaku::Changed() {
  if (port_.RowsChanged) port_.RowsChanged();
}

void FrmKensaku::Refuse(const std::string& text) { st_.ui.MsgBox(text, vbOKOnly, kKensakuTitle); }

void FrmKensaku::Form_Load() {
  SearchFillFields();
  FloatWindowsNoTopMost(st_);
}

void FrmKensaku::SearchFillFields() {
  // Entry 0 is the no-field choice with column 0, so a row's field index is a position in both
  // FieldCaptions and FieldColumns.
  FieldCaptions.assign(1, kNoField);
  FieldColumns.assign(1, 0);
  // Clamping the count to 0..kMaxColumns keeps the loop inside the column tables.
  const int cols = std::clamp(st_.ColCount[1], 0, kMaxColumns);
  for (int c = 1; c <= cols; ++c) {
    const std::string& type = st_.ColType[1][c];
    if (type != "C" && type != "W") continue;
    std::string caption = FromSjis(FieldBytes(st_.LevelCaption[1], st_.ColStart[1][c], st_.ColWidth[1][c]));
    // Only leading blanks are cut from a caption; trailing ones stay.
    caption.erase(0, std::min(caption.find_first_not_of(' '), caption.size()));
    FieldCaptions.push_back(caption);
    FieldColumns.push_back(c);
  }
  // Every row returns to its defaults, since field indexes refer to the list just rebuilt.
  Rows = {};
  Changed();
}

bool FrmKensaku::SearchCheckConditions() {
  // Rows that are all on the no-field choice, empty ones included, are refused as a whole.
  if (std::all_of(Rows.begin(), Rows.end(), [](const KensakuDialogRow& r) { return r.field == 0; })) {
    Refuse("検索ﾌｨｰﾙﾄﾞを指定してください。");
    return false;
  }
  for (const KensakuDialogRow& r : Rows) {
    if (const std::string refusal = LoneWildcardRefusal(r.text); !refusal.empty()) {
      Refuse(refusal);
      return false;
    }
  }
  // A row without a field must have blank text and an unchecked blanks box.
  for (const KensakuDialogRow& r : Rows) {
    if (r.field != 0) continue;
    if (!BlanksOnly(r.text)) {
      Refuse("検索ﾌｨｰﾙﾄﾞが(なし)で検索文字は入力できません");
      return false;
    }
    if (r.withBlanks) {
      Refuse("検索ﾌｨｰﾙﾄﾞが(なし)で空白含むはチェックできません \"");
      return false;
    }
  }
  // The used rows move to the top, in their order.
  int k = 0;
  // For example, rows using fields at 0, 2 and 3 end up at 0, 1 and 2; each vacated slot is reset
  // to a default row.
  for (int i = 0; i < kKensakuRows; ++i) {
    if (Rows[static_cast<size_t>(i)].field == 0) continue;
    if (i != k) {
      Rows[static_cast<size_t>(k)] = Rows[static_cast<size_t>(i)];
      Rows[static_cast<size_t>(i)] = KensakuDialogRow{};
    }
    ++k;
  }
  Changed();
  // Blanks alone, of either width, are no text to search for (a full-width
  // one would find every row).
  for (const KensakuDialogRow& r : Rows) {
    // This runs only after the no-field rows were checked, so here it catches a chosen field with
    // blank text.
    if (r.field != 0 && BlanksOnly(r.text)) {
      Refuse("検索文字を入力してください");
      return false;
    }
  }
  return true;
}

void FrmKensaku::Command1_Click() {
  // A refusal has already been reported to the user by SearchCheckConditions.
  if (!SearchCheckConditions()) return;
  // A text Shift-JIS cannot hold would be searched as "?": refused.
  for (const KensakuDialogRow& r : Rows)
    if (SearchTextRefused(st_, r.text)) return;
  KensakuCondClear(st_);
  std::string summary;
  for (int i = 0; i < kKensakuRows; ++i) {
    KensakuDialogRow& r = Rows[static_cast<size_t>(i)];
    KensakuCondEntry& e = st_.KensakuCond[static_cast<size_t>(i)];
    // The field index is clamped into FieldColumns. The column number is stored as text led by a
    // space, and is empty for the no-field choice.
    const size_t field = static_cast<size_t>(std::clamp(r.field, 0, static_cast<int>(FieldColumns.size()) - 1));
    e.ColumnNo = FieldColumns.empty() || FieldColumns[field] == 0 ? std::string()
                                                                   : " " + std::to_string(FieldColumns[field]);
    // A full-width asterisk at either end becomes the half-width wildcard.
    if (const std::string t = Trim(r.text); StartsWith(t, kWideStar)) r.text = "*" + t.substr(3);
    if (const std::string t = Trim(r.text); EndsWith(t, kWideStar)) r.text = t.substr(0, t.size() - 3) + "*";
    e.Pattern = Trim(r.text);
    // Non-empty patterns are joined by commas; for example "A*", "" and "B" give "A*,B".
    if (summary.empty())
      summary = e.Pattern;
    else if (!e.Pattern.empty())
      summary += "," + e.Pattern;
    // WithBlanks holds "1" when the box is checked, and empty text otherwise.
    e.WithBlanks = r.withBlanks ? "1" : "";
  }
  Changed();
  search_.SearchText = summary;
  // The dialog is hidden and the floating windows raised before the search runs.
  if (port_.Hide) port_.Hide();
  FloatWindowsRaise(st_);
  search_.Label1 = " 0";
  search_.CommandSearch_Click();
}

void FrmKensaku::Command2_Click() {
  if (port_.Unload) port_.Unload();
  FloatWindowsRaise(st_);
}

void FrmKensaku::Command3_Click() { HelpOpen(st_, kKensakuWindow); }

}  // namespace kv
