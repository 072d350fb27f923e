/*
 * Edits the columns, rows, margins and display name of the record's print form, its number held to
 * 1..kPrintForms. FormInit reads the four numbers from the print-forms settings file into the
 * record and edit_, and keeps each box's first text in shown_. It takes the limits from the
 * page-limits file and the form's left spacing. Typed numbers must pass Accepted before Take
 * stores them; spins step within the limits, and a changed count moves its margin's limit. OK has
 * ReadPrintForm judge the texts to be stored before it writes the record and the three settings
 * files.
 */
#include "print/p3_setup.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "app/help_file.h"
#include "core/ini_file.h"
#include "core/settings_text.h"
#include "core/window_services.h"
#include "platform/ui.h"
#include "print/form_page_numbers.h"
#include "print/print_form_reading.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "print/test_print.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "storage/file_command_steps.h"

namespace kv {
namespace {

// The settings sections of the four numbers, in box order.
constexpr const char* kSections[4] = {"印刷桁数", "印刷件数", "左マージン", "上マージン"};

// For example, 96 gives "（最大 96）" and -1 gives "（最大-1）".
std::string LimitText(long long n) { return "（最大" + DetailNumberText(n) + "）"; }

// The length counts each byte not of the form 10xxxxxx, which gives UTF-8 characters rather than
// bytes: "左余" is six bytes and a length of 2.
void SelectAll(KeyTextBox& box) {
  box.selStart = 0;
  box.selLength = static_cast<int>(
      std::count_if(box.text.begin(), box.text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `value`, or `limit` when that is lower (a limit below the int range, from a
// damaged count, holds at its end).
int LoweredTo(int value, long long limit) {
  // For example, value 12 with limit 8 gives 8, and value 5 with limit 8 gives 5.
  return value <= limit ? value : static_cast<int>(std::max<long long>(limit, std::numeric_limits<int>::min()));
}

}  // namespace

std::string DetailNumberText(long long n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

P3SetUpForm::P3SetUpForm(ProgramState& st, P3SetUpPort port) : st_(st), port_(std::move(port)) {
  const std::pair<size_t, const char*> captions[] = {{0, "プリンタ"}, {1, "用紙タイプ"}, {2, "印刷名称"},
                                                      {6, "桁  数"},   {7, "行  数"},     {8, "左余白"},
                                                      {9, "上余白"}};
  for (const auto& [i, caption] : captions) Label1[i].caption = caption;
  Label1[5].visible = false;
}

// A form outside the range is held at its nearer end, so 0 reads as 1.
int P3SetUpForm::Form() const { return std::clamp(st_.PrnTypeNo, 1, kPrintForms); }

int P3SetUpForm::BoxValue(int index) const {
  return WholeNumberValue(TrimBlanks(Text1[static_cast<size_t>(index)].text));
}

// Any index other than 0, 1 or 2 reads the top margin.
int P3SetUpForm::RecordValue(int index) const {
  const size_t n = static_cast<size_t>(Form());
  switch (index) {
    case kDetailColumns: return st_.PrintColumns[n];
    case kDetailRows: return st_.PrintRows[n];
    case kDetailLeftMargin: return st_.LeftMargins[n];
    default: return st_.TopMargins[n];
  }
}

// The check runs after FormInit, so the boxes already hold the stored numbers when a message
// appears.
void P3SetUpForm::Form_Load() {
  CenterFormIfNormal(st_.ui, kPrintDetailWindow);
  FormInit();
  FloatWindowsNoTopMost(st_);
  const PrintFormReading stored = ReadPrintForm(CurrentPrintFormFiles(st_), Form());
  if (!stored.refusal.empty()) AskUser(st_, stored.refusal, vbOKOnly | vbExclamation, kPrintDetailTitle);
}

void P3SetUpForm::FormInit() {
  const int form = Form();
  const size_t n = static_cast<size_t>(form);
  Label1[3].caption = CurrentPrinter(st_);
  Label1[4].caption = st_.PrintFormSections[n];
  Text2.text = st_.PrintFormNames[n];
  // The numbers as stored in the file the record's forms came from.
  const std::string source = PrintFormsIniPath(st_);
  const std::string& key = st_.PrintFormSections[n];
  // These point into the record, so the loop writes each number straight into form n's entries.
  const std::array<int*, 4> record{&st_.PrintColumns[n], &st_.PrintRows[n], &st_.LeftMargins[n], &st_.TopMargins[n]};
  for (int i = 0; i < 4; ++i) {
    const size_t k = size_t(i);
    std::string stored;
    // An empty section key or settings path leaves stored empty, so the missing value below is
    // used.
    if (!key.empty() && !source.empty()) IniGetString(kSections[k], key, stored, source);
    stored = std::string(TrimBlanks(stored));
    // A missing count reads as -1, a missing margin as the 0 the print takes.
    const int missing = i == kDetailColumns || i == kDetailRows ? -1 : 0;
    *record[k] = stored.empty() ? missing : IniGetInt(kSections[k], key, source);
    edit_[k] = *record[k];
    // A box shows the stored text itself when that text is not a plain whole number equal to the
    // value. For example, "12x" shows as "12x", "07" shows as " 7", and a blank entry shows the
    // missing value, such as "-1".
    shown_[k] = ShownAsStored(stored, edit_[k]) ? stored : DetailNumberText(edit_[k]);
    if (i == kDetailRows) st_.PrintRowsStored[n] = stored;
    Text1[k].text = shown_[k];
  }
  const std::string limitsFile = st_.AppPath + "/" + std::string(kPageLimitsFile);
  const std::string& pageFormat = st_.PageFormats[n];
  // With no page format, both limits read -1.
  auto limit = [&](const char* k) { return pageFormat.empty() ? -1 : IniGetInt(pageFormat, k, limitsFile); };
  limits_ = PrintDetailLimits(limit("桁"), limit("行"), st_.LeftSpacings[n]);
  maxLeftMargin_ = limits_.MaxLeftMargin(EditColumns());
  maxTopMargin_ = limits_.MaxTopMargin(EditRows());
  lblMax[0].caption = LimitText(limits_.MaxColumns());
  lblMax[1].caption = LimitText(limits_.MaxRows());
  lblMax[2].caption = LimitText(maxLeftMargin_);
  lblMax[3].caption = LimitText(maxTopMargin_);
}

void P3SetUpForm::Form_Activate() { st_.ui.SetWindowTopMost(kPrintDetailWindow, true); }

void P3SetUpForm::ColumnsChanged(int columns, bool showLimit) {
  maxLeftMargin_ = limits_.MaxLeftMargin(columns);
  if (showLimit) lblMax[2].caption = LimitText(maxLeftMargin_);
  // The box is lowered only when its number exceeds the new limit. For example, a left margin of
  // 10 under a limit of 6 becomes " 6".
  if (BoxValue(kDetailLeftMargin) > maxLeftMargin_) Text1[kDetailLeftMargin].text = DetailNumberText(maxLeftMargin_);
  // The test print sends the edit values: they never exceed the limit.
  edit_[kDetailLeftMargin] = LoweredTo(edit_[kDetailLeftMargin], maxLeftMargin_);
}

void P3SetUpForm::RowsChanged(int rows, bool showLimit) {
  maxTopMargin_ = limits_.MaxTopMargin(rows);
  if (showLimit) lblMax[3].caption = LimitText(maxTopMargin_);
  if (BoxValue(kDetailTopMargin) > maxTopMargin_) Text1[kDetailTopMargin].text = DetailNumberText(maxTopMargin_);
  edit_[kDetailTopMargin] = LoweredTo(edit_[kDetailTopMargin], maxTopMargin_);
}

void P3SetUpForm::Take(int index, int value, bool showLimit) {
  const bool changed = edit_[size_t(index)] != value;
  edit_[size_t(index)] = value;
  if (!changed) return;
  if (index == kDetailColumns) ColumnsChanged(value, showLimit);
  if (index == kDetailRows) RowsChanged(value, showLimit);
}

bool P3SetUpForm::Accepted(int index, int value) const {
  // A box takes a whole number (a blank one is refused): a stored text of
  // anything else, shown as it is, is refused as it stands.
  if (!StoredWholeNumber(Text1[size_t(index)].text)) return false;
  switch (index) {
    case kDetailColumns: return limits_.ColumnsAccepted(value);
    case kDetailRows: return limits_.RowsAccepted(value);
    case kDetailLeftMargin: return value >= 0 && value <= maxLeftMargin_;
    default: return value >= 0 && value <= maxTopMargin_;
  }
}

// The step starts from the box's number, not from edit_, and stops at the limit: counts use the
// page limits, margins the current maximum. Unlike Take, a spin always reruns ColumnsChanged or
// RowsChanged and shows the new limit.
void P3SetUpForm::SpinButton1_SpinUp(int index) {
  const int v = BoxValue(index);
  const int limit = index == kDetailColumns ? limits_.MaxColumns()
                    : index == kDetailRows  ? limits_.MaxRows()
                    : index == kDetailLeftMargin ? maxLeftMargin_
                                                 : maxTopMargin_;
  if (v >= limit) return;
  edit_[size_t(index)] = v + 1;
  if (index == kDetailColumns) ColumnsChanged(v + 1, true);
  if (index == kDetailRows) RowsChanged(v + 1, true);
  Text1[size_t(index)].text = DetailNumberText(v + 1);
}

void P3SetUpForm::SpinButton1_SpinDown(int index) {
  const int v = BoxValue(index);
  const int lowest = index == kDetailColumns ? PrintDetailLimits::kMinColumns
                     : index == kDetailRows  ? PrintDetailLimits::kMinRows
                                             : 0;
  // Margins stop at 0 and counts at their minimum; at or below that, nothing changes.
  if (v <= lowest) return;
  edit_[size_t(index)] = v - 1;
  if (index == kDetailColumns) ColumnsChanged(v - 1, true);
  if (index == kDetailRows) RowsChanged(v - 1, true);
  Text1[size_t(index)].text = DetailNumberText(v - 1);
}

void P3SetUpForm::Text1_LostFocus(int index) {
  const int v = BoxValue(index);
  // A refused number puts back the text the box showed when the dialog opened, not the last
  // accepted one, and edit_ keeps its value.
  if (!Accepted(index, v)) {
    Text1[size_t(index)].text = shown_[size_t(index)];
    return;
  }
  Take(index, v, true);
}

void P3SetUpForm::Text1_GotFocus(int, KeyTextBox& box) { SelectAll(box); }
void P3SetUpForm::Text1_KeyDown(int, const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }
void P3SetUpForm::Text1_KeyPress(int, KeyTextBox& box, int& key) { FilterKeyPress(box, key, true, "NUM"); }
void P3SetUpForm::Text2_GotFocus(KeyTextBox& box) { SelectAll(box); }
void P3SetUpForm::Text2_KeyDown(const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }

void P3SetUpForm::cmdOK_Click() {
  // What the print reads once the numbers are stored: an accepted box's
  // number, the stored text where a box is refused and the record's value
  // stays.
  DetailNumberTexts storing;
  for (int i = 0; i < 4; ++i) {
    const int v = BoxValue(i);
    // A refused box's storing entry stays empty, so ReadPrintForm judges the text the file already
    // holds.
    if (!Accepted(i, v)) {
      edit_[size_t(i)] = RecordValue(i);
      continue;
    }
    Take(i, v, false);
    storing[size_t(i)] = std::to_string(v);
  }
  // On refusal the dialog stays open and nothing is written, though edit_ already holds the
  // accepted numbers.
  const PrintFormReading stored = ReadPrintForm(CurrentPrintFormFiles(st_), Form(), storing);
  if (!stored.refusal.empty()) {
    AskUser(st_, stored.refusal, vbOKOnly | vbExclamation, kPrintDetailTitle);
    return;
  }
  const size_t n = static_cast<size_t>(Form());
  st_.PrintColumns[n] = EditColumns();
  st_.PrintRows[n] = EditRows();
  st_.PrintRowsStored[n] = std::to_string(EditRows());
  st_.LeftMargins[n] = EditLeftMargin();
  st_.TopMargins[n] = EditTopMargin();
  // The record keeps the name as typed, while the files get it trimmed.
  st_.PrintFormNames[n] = Text2.text;
  const std::string& key = st_.PrintFormSections[n];
  const std::string name(TrimBlanks(Text2.text));
  // Each of the three files that has a path gets the four edit values, a refused box's being the
  // record's value, and the name.
  for (const std::string& file : {EstimateIniPath(st_), PrinterIniPath(st_), TemplateIniPath(st_)}) {
    if (file.empty()) continue;
    for (int i = 0; i < 4; ++i) IniPutString(kSections[i], key, std::to_string(edit_[size_t(i)]), file);
    IniPutString("印刷名称", key, name, file);
  }
  st_.SheetModified = true;
  Unload();
}

void P3SetUpForm::cmdCancel_Click() { Unload(); }

void P3SetUpForm::cmdHelp_Click() { HelpOpen(st_, kPrintDetailWindow); }

// The test print uses edit_, not the boxes' current text.
void P3SetUpForm::cmdTestPrn_Click() {
  TestPrint(st_, Form(), {EditColumns(), EditRows(), EditLeftMargin(), EditTopMargin()});
}

// Unlike the set-up dialog, this one ignores the unload mode, and the close box runs no extra
// steps.
void P3SetUpForm::Form_QueryUnload(int) {
  unloaded_ = true;
  PageNumbersFollowForm(st_);
}

// A second call, or one after the close box has run Form_QueryUnload, does nothing.
void P3SetUpForm::Unload() {
  if (unloaded_) return;
  Form_QueryUnload(kUnloadByCode);
  if (port_.Unload) port_.Unload();
}

}  // namespace kv
