/*
 * Runs the print dialog's logic. The constructor sets captions and defaults; Form_Load fills the
 * printer, paper and copies lists and shows the stored print mode. Each Form_Activate reselects
 * the current printer and records the form number and company name that later handlers compare
 * against. The mode, depth and range handlers keep the frames' visible and enabled states in step
 * and store the mode in st_.PrintRangeMode. The print button corrects the box being left, runs
 * Checks and hands the dialog to PrintJobRun, while Cancel and the close box restore the stored
 * form before the unload makes the page numbers follow it.
 */
#include "print/p1_setup.h"

#include <algorithm>

#include "app/help_file.h"
#include "core/ini_file.h"
#include "core/settings_text.h"
#include "core/window_services.h"
#include "editor/page_numbers.h"
#include "editor/print_prep.h"
#include "platform/grid/grid_api.h"
#include "platform/ui.h"
#include "print/form_page_numbers.h"
#include "print/print_forms.h"
#include "print/print_info_files.h"
#include "print/print_job.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/file_command_steps.h"

namespace kv {
namespace {

// The highest page any page box accepts; Checks refuses values above it.
constexpr int kMaxPage = 4000;
// The number of entries in the copies list.
constexpr int kCopies = 10;

// A box's number as the checks read it: the trimmed text's leading number,
// 0 when there is none.
double BoxValue(const FormText& box) { return LeadingNumberValue(TrimBlanks(box.text)); }
// Blank or spaces-only counts as empty, which the lost-focus handlers treat like a value below 1.
bool BoxEmpty(const FormText& box) { return TrimBlanks(box.text).empty(); }

// The whole text selected (lengths count characters, not bytes).
void SelectAll(KeyTextBox& box) {
  box.selStart = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, i.e. the characters: "1２" is four
  // bytes but gives selLength 2.
  box.selLength = static_cast<int>(
      std::count_if(box.text.begin(), box.text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Rows and page boxes take digits only, typed over the character at the
// caret, then the number filter.
void DigitsOverNumber(KeyTextBox& box, int& key) {
  // When the digit filter leaves key at 0, the number filter is skipped.
  FilterDigits(box, key, 1);
  if (key != 0) FilterKeyPress(box, key, true, "NUM");
}

}  // namespace

// These are defaults only. Form_Load replaces the start page and the page-number start, and
// DisplayInit replaces the page-number check from the program state.
P1SetUpForm::P1SetUpForm(ProgramState& st, P1SetUpPort port) : st_(st), port_(std::move(port)) {
  Option3[0].caption = "階層指定印刷";
  Option3[1].caption = "ページ指定印刷";
  Option3[2].caption = "範囲指定印刷";
  fraPrintStyle.caption = "印刷範囲";
  Option1[0].caption = "現在の階層からすべて(&A)";
  Option1[1].caption = "階層指定(&O)";
  fraLayer.caption = "階層";
  fraPageSet.caption = "印刷範囲";
  fraPageSet.visible = false;
  txtStartPage.text = "1";
  txtEndPage.text = "4000";
  chkPageFlag.caption = "ページ付き印刷";
  chkPageFlag.value = 1;
  Label3.caption = "ﾍﾟｰｼﾞ番号初期値";
  txtPage.text = "1";
  Check2.caption = "用紙節約連続印刷";
  Check3.caption = "Velk形式";
}

void P1SetUpForm::Form_Load() {
  // Taken first, before FormInit or an activation can change st_.CurrentPrinterName, so it is the
  // printer in use when the dialog opened; the job receives it as loadPrinterName.
  loadPrinterName_ = CurrentPrinter(st_);
  CenterFormIfNormal(st_.ui, kPrintWindow);
  FormInit();
  P1SetUpFormDisplayInit();
  // Check1's meaning depends on the system kind. Kind 1 starts unchecked; any other kind starts
  // checked and is disabled when the estimate's settings give an OleFileCnt below 1.
  if (st_.SystemKind == 1) {
    Check1.caption = "非印刷階層行を無視する";
    Check1.value = 0;
  } else {
    Check1.caption = "挿入されているオブジェクトを印刷する";
    Check1.value = 1;
    if (IniGetInt("OLE", "OleFileCnt", EstimateIniPath(st_)) < 1) Check1.enabled = false;
  }
  // Both the start page and the page-number start take st_.PrintRequest, replacing the
  // constructor's "1".
  txtStartPage.text = st_.PrintRequest;
  txtPage.text = st_.PrintRequest;
  FloatWindowsNoTopMost(st_);
}

void P1SetUpForm::FormInit() {
  // The printer's settings file is ensured before the list is filled.
  PrinterIniEnsure(st_);
  PrinterListFill();
  const bool kind1 = st_.SystemKind == 1;
  // Page range shows its frame and disables the page-number start, which follows the start page
  // instead. The other modes select "階層指定" through Option1Choose, which also rebuilds the depth
  // options.
  switch (st_.PrintRangeMode) {
    case 1:
      fraPageSet.visible = true;
      txtPage.enabled = Label3.enabled = false;
      if (kind1) Check1.enabled = false;
      break;
    case 2:
      Option1[0].enabled = Option1[1].enabled = false;
      Option1Choose(1);
      fraPrintStyle.visible = true;
      FraHani.enabled = FraHani.visible = true;
      TextHani[0].text = std::to_string(st_.PrintRowFrom);
      TextHani[1].text = std::to_string(st_.PrintRowTo);
      txtPage.enabled = Label3.enabled = fraLayer.enabled = true;
      if (kind1) Check1.enabled = true;
      DepthOptionsBuild();
      break;
    default:
      Option1[0].enabled = Option1[1].enabled = true;
      Option1Choose(1);
      fraPrintStyle.visible = true;
      FraHani.enabled = FraHani.visible = false;
      txtPage.enabled = Label3.enabled = fraLayer.enabled = true;
      if (kind1) Check1.enabled = true;
      DepthOptionsBuild();
      break;
  }
  txtKaisyaName.text = st_.CompanyName;
  PaperListFill();
  Combo1.items.clear();
  // Entries one to nine get a leading space, so all are two characters (" 1" .. " 9", "10"). Index
  // 0 is one copy, and JobInputs adds the 1 back.
  for (int n = 1; n <= kCopies; ++n) Combo1.items.push_back(n < 10 ? " " + std::to_string(n) : std::to_string(n));
  Combo1.index = 0;
}

void P1SetUpForm::P1SetUpFormDisplayInit() {
  // The stored mode is clamped to 0..2 for the option buttons. Option3_Click at the end then sets
  // the frames and stores the clamped mode back.
  const int mode = std::clamp(st_.PrintRangeMode, 0, 2);
  const bool kind1 = st_.SystemKind == 1;
  for (int i = 0; i < 3; ++i) Option3[size_t(i)].value = i == mode ? 1 : 0;
  fraPrintStyle.visible = mode != 1;
  fraPageSet.visible = mode == 1;
  if (mode == 0) FraHani.enabled = FraHani.visible = false;
  if (mode == 2) {
    FraHani.enabled = FraHani.visible = true;
    TextHani[0].text = std::to_string(st_.PrintRowFrom);
    TextHani[1].text = std::to_string(st_.PrintRowTo);
  }
  if (kind1) Check1.enabled = mode != 1;
  Check2.enabled = mode == 0;
  // The page-number check follows PrnPageNoFlag, where -1 means on.
  chkPageFlag.value = st_.PrnPageNoFlag == -1 ? 1 : 0;
  Option3_Click(mode);
}

void P1SetUpForm::PrinterListFill() {
  cobPrinterName.items = st_.ui.PrinterNames();
  const std::string& current = CurrentPrinter(st_);
  cobPrinterName.index = -1;
  // Names are compared with blanks trimmed; if several match, the last wins, and no match leaves
  // index -1. An activation that clicks the same index then does not reload the record.
  for (size_t i = 0; i < cobPrinterName.items.size(); ++i)
    if (TrimBlanks(cobPrinterName.items[i]) == TrimBlanks(current)) cobPrinterName.index = static_cast<int>(i);
  selectedPrinterIndex_ = cobPrinterName.index;
}

void P1SetUpForm::PaperListFill() {
  cobPType.items = PaperTypeCaptions(st_);
  // Form n is list index n-1.
  cobPType.index = PrintFormInUse(st_) - 1;
}

void P1SetUpForm::DepthOptionsBuild() {
  int k = 0;
  // One option per level, from the current one down to LevelCount, at most eight; option k means k
  // levels below the current one. Example: current level 2 of 4 gives "現在の階層", "3階層まで" and
  // "4階層まで", and hides options 3..7.
  for (int n = st_.CurrentLevel; n <= st_.LevelCount && k < 8; ++n, ++k) {
    FormCheck& option = Option2[size_t(k)];
    option.value = 0;
    option.caption = std::to_string(n) + "階層まで";
    option.enabled = option.visible = true;
  }
  // Option 0 is renamed and selected even when the loop made none. The depth returns to 0, so
  // every rebuild discards an earlier depth choice.
  Option2[0].caption = "現在の階層";
  Option2[0].value = 1;
  Option2[0].enabled = Option2[0].visible = true;
  printLevelDepth_ = 0;
  for (; k < 8; ++k) Option2[size_t(k)].visible = false;
}

void P1SetUpForm::Option1Choose(int index) {
  Option1[0].value = index == 0 ? 1 : 0;
  Option1[1].value = index == 1 ? 1 : 0;
  Option1_Click(index);
}

void P1SetUpForm::Form_Activate() {
  st_.ui.SetWindowTopMost(kPrintWindow, true);
  // When PrinterListFind misses, the first printer is clicked. The click reloads the record only
  // if its index differs from selectedPrinterIndex_.
  const int found = PrinterListFind(cobPrinterName.items, CurrentPrinter(st_));
  cobPrinterName_Click(found < 0 ? 0 : found);
  selectedPrinterIndex_ = cobPrinterName.index;
  PrinterInfoShow();
  // Baselines taken after the record is shown. cmndPropaty_Click writes page numbers and the
  // company name only when they differ from these, and the job receives them as activatedForm and
  // activatedCompanyName.
  activatedPrnTypeNo_ = st_.PrnTypeNo;
  activatedCompanyName_ = st_.CompanyName;
  Check3.enabled = Check3.visible = st_.CustomerVariant;
  // Check3 is cleared on every activation, including the one after the set-up dialog.
  if (st_.CustomerVariant) Check3.value = 0;
}

void P1SetUpForm::PrinterInfoShow() {
  txtKaisyaName.text = st_.CompanyName;
  PaperListFill();
}

void P1SetUpForm::DialogPause() {
  // Pending events are processed while the window is disabled, then the window is enabled again;
  // each list click ends this way.
  st_.ui.SetWindowEnabled(kPrintWindow, false);
  st_.ui.ProcessEvents();
  st_.ui.SetWindowEnabled(kPrintWindow, true);
}

void P1SetUpForm::Option3_Click(int index) {
  const bool kind1 = st_.SystemKind == 1;
  // The mode before the click decides which frames change. Only leaving page range (1) restores
  // the level frame, and only entering it from 0 or 2 swaps the page frame in, so clicking page
  // range again changes no frame.
  const int before = st_.PrintRangeMode;
  for (int i = 0; i < 3; ++i) Option3[size_t(i)].value = i == index ? 1 : 0;
  auto backFromPageRange = [&](bool focus) {
    Option1Choose(1);
    fraPageSet.visible = false;
    fraPrintStyle.visible = true;
    if (focus) Focus = "Option1(1)";
    txtPage.enabled = Label3.enabled = true;
    if (kind1) Check1.enabled = true;
  };
  if (index == 0) {
    Option1[0].enabled = Option1[1].enabled = true;
    if (before == 1) backFromPageRange(true);
    FraHani.enabled = FraHani.visible = false;
  } else if (index == 1) {
    if (before == 0 || before == 2) {
      fraPrintStyle.visible = false;
      fraPageSet.visible = true;
      Focus = "txtStartPage";
      txtPage.enabled = Label3.enabled = false;
      if (kind1) Check1.enabled = false;
    }
  } else {
    Option1[0].enabled = Option1[1].enabled = false;
    if (before == 1) backFromPageRange(false);
    FraHani.enabled = FraHani.visible = true;
    // Entering or clicking row range again resets both boxes to the stored
    // st_.PrintRowFrom..PrintRowTo, dropping what was typed.
    TextHani[0].text = std::to_string(st_.PrintRowFrom);
    TextHani[1].text = std::to_string(st_.PrintRowTo);
  }
  // Paper-saving continuous print is offered only in level mode.
  Check2.enabled = index == 0;
  // The choice is kept in the program state, where FormInit and DisplayInit read it the next time.
  st_.PrintRangeMode = index;
}

void P1SetUpForm::Option1_Click(int index) {
  Option1[0].value = index == 0 ? 1 : 0;
  Option1[1].value = index == 1 ? 1 : 0;
  // Choosing "階層指定" rebuilds the depth options and so resets the depth to the current level; "すべて"
  // greys out all eight.
  if (index == 1) {
    fraLayer.enabled = true;
    DepthOptionsBuild();
  } else {
    fraLayer.enabled = false;
    for (FormCheck& option : Option2) option.enabled = false;
  }
}

void P1SetUpForm::Option2_Click(int index) {
  for (int k = 0; k < 8; ++k) Option2[size_t(k)].value = k == index ? 1 : 0;
  printLevelDepth_ = index;
}

void P1SetUpForm::cobPrinterName_Click(int index) {
  cobPrinterName.index = index;
  // Only a different index reloads. The name is looked up in a fresh printer list and made current
  // if found, then the record is reread; ReadPrintInfo runs even when the lookup misses.
  if (index != selectedPrinterIndex_) {
    const std::vector<std::string> printers = st_.ui.PrinterNames();
    const int found = PrinterListFind(printers, cobPrinterName.Selected());
    if (found >= 0) st_.CurrentPrinterName = printers[size_t(found)];
    selectedPrinterIndex_ = index;
    ReadPrintInfo(st_);
    PrinterInfoShow();
  }
  DialogPause();
}

void P1SetUpForm::cobPType_Click(int index) {
  cobPType.index = index;
  DialogPause();
}

void P1SetUpForm::Combo1_Click(int index) {
  Combo1.index = index;
  DialogPause();
}

void P1SetUpForm::cmndPropaty_Click() {
  // Topmost is dropped so the set-up window can come to the front.
  st_.ui.SetWindowTopMost(kPrintWindow, false);
  // The paper list's form becomes PrnTypeNo before the set-up dialog opens. Page numbers are
  // rewritten only if it differs from the form at activation.
  st_.PrnTypeNo = cobPType.index + 1;
  if (st_.PrnTypeNo != activatedPrnTypeNo_) PageNumbersWrite(st_);
  if (txtKaisyaName.text != activatedCompanyName_) {
    st_.CompanyName = txtKaisyaName.text;
    // The name goes to the printer's, the estimate's and the template's settings files alike.
    IniPutEach("PrintInformation", "CompanyName", st_.CompanyName,
               {PrinterIniPath(st_), EstimateIniPath(st_), TemplateIniPath(st_)});
    // The name is in the estimate's settings file now: the next save packs it.
    st_.SheetModified = true;
  }
  // The printer and paper lists stay disabled during the modal set-up. Form_Activate afterwards
  // reselects the printer and takes new baselines from PrnTypeNo and CompanyName as now set, so a
  // second click with nothing changed writes nothing.
  cobPrinterName.enabled = cobPType.enabled = false;
  st_.ui.SetWindowEnabled(kPrintWindow, false);
  st_.ui.ShowModal(kPrintSetUpWindow);
  st_.ui.SetWindowEnabled(kPrintWindow, true);
  cobPrinterName.enabled = cobPType.enabled = true;
  // The activation that follows the set-up dialog.
  Form_Activate();
}

bool P1SetUpForm::Refuse(const std::string& text) {
  AskUser(st_, text, vbOKOnly | vbExclamation, kPrintTitle);
  return false;
}

bool P1SetUpForm::Checks() {
  const int mode = st_.PrintRangeMode;
  auto inPages = [](double v) { return v >= 1 && v <= kMaxPage; };
  if (mode == 1) {
    // Each box reads as its leading number after trimming: "12ab" reads 12, and a blank box reads
    // 0, which is refused.
    if (!inPages(BoxValue(txtStartPage)))
      return Refuse("ページ指定印刷の開始ページは、１以上４０００以下の数値を指定して下さい。");
    if (!inPages(BoxValue(txtEndPage)))
      return Refuse("ページ指定印刷の終了ページは、１以上４０００以下の数値を指定して下さい。");
    if (BoxValue(txtEndPage) < BoxValue(txtStartPage))
      return Refuse("ページ指定印刷の開始ページ終了ページに誤りがあります");
  }
  if (mode == 2) {
    // Only end ≥ start and end ≤ UsedRows are checked here. A start below 1 is corrected by
    // TextHani_LostFocus, which cmndPrint_Click runs for a focused row box.
    if (BoxValue(TextHani[1]) < BoxValue(TextHani[0]))
      return Refuse("範囲指定印刷の開始行数、終了行数に誤りがあります");
    if (BoxValue(TextHani[1]) > st_.UsedRows)
      return Refuse("範囲指定印刷の終了行数は印刷する見積データの最終行以下の数値にして下さい");
  }
  // The first page number is checked only when page numbers are on and the mode is not page range,
  // where it comes from the start page.
  if (chkPageFlag.value == 1 && mode != 1 && !inPages(BoxValue(txtPage)))
    return Refuse("ページ番号の初期値は、１以上４０００以下の数値を指定して下さい。");
  // The chosen form as the print program reads it: what it would refuse is
  // refused here, with its message.
  const int form = std::clamp(cobPType.index + 1, 1, kPrintForms);
  const PrintFormReading reading = ReadPrintForm(CurrentPrintFormFiles(st_), form);
  if (!reading.refusal.empty()) return Refuse(reading.refusal);
  // So are the record's line widths, named in the file they are stored in.
  const PrintLineWidthsReading widths = ReadPrintLineWidths(PrintLookIniPath(st_));
  if (!widths.refusal.empty()) return Refuse(widths.refusal);
  return true;
}

void P1SetUpForm::cmndPrint_Click() {
  // The box being left corrects itself first, as when the button takes the
  // focus.
  switch (focused_) {
    // Only the row and page-range boxes correct themselves; the page-number box has no lost-focus
    // handler.
    case Box::TextHani0: TextHani_LostFocus(0); break;
    case Box::TextHani1: TextHani_LostFocus(1); break;
    case Box::StartPage: txtStartPage_LostFocus(); break;
    case Box::EndPage: txtEndPage_LostFocus(); break;
    default: break;
  }
  focused_ = Box::None;
  if (!Checks()) return;
  PrintJobRun(st_, *this);
}

void P1SetUpForm::CancelForm() {
  // Back to the form the estimate's settings hold, which the page numbers
  // then follow again.
  const int stored = StoredPrintForm(st_);
  // When StoredPrintForm gives 0, the form recorded at activation is restored instead.
  st_.PrnTypeNo = stored != 0 ? stored : activatedPrnTypeNo_;
}

void P1SetUpForm::CancelAfterUnload() {
  // The grid cursor returns to the current cell, at column 1 or later, only when a row is current
  // and a sheet engine exists.
  if (st_.CurrentRow != 0 && st_.sheetEngine != nullptr) {
    if (GridModel* grid = st_.sheetEngine->EdtSheetGrid(st_))
      SetSheetLocate32(*grid, std::max(st_.CurrentCol, 1), st_.CurrentRow);
  }
  // PrintRunning is cleared on both cancel paths, the button and the close box.
  st_.PrintRunning = false;
  FloatWindowsRestore(st_);
}

void P1SetUpForm::cmndEnd_Click() {
  // The order matters. CancelForm restores PrnTypeNo before the unload's PageNumbersFollowForm
  // reads it, and the grid and floating windows are restored only after the unload.
  CancelForm();
  Unload();
  CancelAfterUnload();
}

void P1SetUpForm::Form_QueryUnload(int unloadMode) {
  // Set first, so that a later Unload returns at once.
  unloaded_ = true;
  // Only the close box runs Cancel's steps here; an unload by code leaves them to its caller, as
  // cmndEnd_Click does.
  if (unloadMode == kUnloadByCloseBox) CancelForm();
  FloatWindowsRaise(st_);
  PageNumbersFollowForm(st_);
  if (unloadMode == kUnloadByCloseBox) CancelAfterUnload();
}

void P1SetUpForm::Unload() {
  if (unloaded_) return;
  Form_QueryUnload(kUnloadByCode);
  // port_.Unload may be empty, in which case only the form's handler has run.
  if (port_.Unload) port_.Unload();
}

void P1SetUpForm::cmndHelp_Click() { HelpOpen(st_, kPrintWindow); }

void P1SetUpForm::chkPageFlag_KeyDown(int keyCode) {
  // Enter on the page-number check moves to the first-number box only in level mode.
  if (keyCode == kKeyEnter && st_.PrintRangeMode == 0) Focus = "txtPage";
}

void P1SetUpForm::TextHani_GotFocus(int index, KeyTextBox& box) {
  focused_ = index == 0 ? Box::TextHani0 : Box::TextHani1;
  SelectAll(box);
}
void P1SetUpForm::TextHani_KeyDown(int, const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }
void P1SetUpForm::TextHani_KeyPress(int, KeyTextBox& box, int& key) { DigitsOverNumber(box, key); }

void P1SetUpForm::TextHani_LostFocus(int index) {
  focused_ = Box::None;
  FormText& box = TextHani[size_t(index)];
  if (index == 0) {
    // Only a corrected value is written back to st_. A blank or sub-1 start becomes 1; a blank
    // end, or one past the last used row, becomes UsedRows (150 with 120 rows gives 120). Other
    // typed values stay only in the box, where JobInputs reads them.
    if (BoxEmpty(box) || BoxValue(box) < 1) {
      st_.PrintRowFrom = 1;
      box.text = "1";
    }
  } else if (BoxEmpty(box) || BoxValue(box) > st_.UsedRows) {
    st_.PrintRowTo = st_.UsedRows;
    box.text = std::to_string(st_.UsedRows);
  }
}

void P1SetUpForm::txtStartPage_GotFocus(KeyTextBox& box) {
  focused_ = Box::StartPage;
  SelectAll(box);
}
void P1SetUpForm::txtStartPage_KeyDown(const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }
// The page-range boxes take the number filter alone, without the digit step that the row and
// page-number boxes add.
void P1SetUpForm::txtStartPage_KeyPress(KeyTextBox& box, int& key) { FilterKeyPress(box, key, true, "NUM"); }

void P1SetUpForm::txtStartPage_LostFocus() {
  focused_ = Box::None;
  if (BoxEmpty(txtStartPage) || BoxValue(txtStartPage) < 1) txtStartPage.text = "1";
  // In page range, the page-number start follows the start page, which is why the page-number box
  // is disabled in that mode.
  if (st_.PrintRangeMode == 1) txtPage.text = txtStartPage.text;
}

void P1SetUpForm::txtEndPage_GotFocus(KeyTextBox& box) {
  focused_ = Box::EndPage;
  SelectAll(box);
}
void P1SetUpForm::txtEndPage_KeyDown(const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }
void P1SetUpForm::txtEndPage_KeyPress(KeyTextBox& box, int& key) { FilterKeyPress(box, key, true, "NUM"); }

void P1SetUpForm::txtEndPage_LostFocus() {
  focused_ = Box::None;
  if (BoxEmpty(txtEndPage) || BoxValue(txtEndPage) < 1) txtEndPage.text = "9999";
}

// Clicking the page-number box puts the dialog back on top.
void P1SetUpForm::txtPage_Click() { st_.ui.SetWindowTopMost(kPrintWindow, true); }
void P1SetUpForm::txtPage_GotFocus(KeyTextBox& box) {
  focused_ = Box::Page;
  SelectAll(box);
}
void P1SetUpForm::txtPage_KeyDown(const KeyTextBox& box, int keyCode) { TextKeyDownHook(box, keyCode); }
void P1SetUpForm::txtPage_KeyPress(KeyTextBox& box, int& key) { DigitsOverNumber(box, key); }

// Form and copies are the list indexes plus 1, and depth is the selected option's index, i.e. the
// number of levels below the current one. Each option's enabled state is passed alongside its
// value.
PrintJobInputs P1SetUpForm::JobInputs() const {
  PrintJobInputs in;
  in.mode = st_.PrintRangeMode;
  in.startPage = txtStartPage.text;
  in.endPage = txtEndPage.text;
  in.pageNumbers = chkPageFlag.value == 1;
  in.firstPage = txtPage.text;
  in.rowFrom = TextHani[0].text;
  in.rowTo = TextHani[1].text;
  in.allLevels = Option1[0].value == 1;
  in.depth = printLevelDepth_;
  in.form = cobPType.index + 1;
  in.copies = Combo1.index + 1;
  in.companyName = txtKaisyaName.text;
  in.option1Enabled = Check1.enabled;
  in.option1 = Check1.value == 1;
  in.option2Enabled = Check2.enabled;
  in.option2 = Check2.value == 1;
  in.option3 = Check3.value == 1;
  in.activatedForm = activatedPrnTypeNo_;
  in.activatedCompanyName = activatedCompanyName_;
  in.loadPrinterName = loadPrinterName_;
  return in;
}

}  // namespace kv
