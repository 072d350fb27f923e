// The options dialog's pages: load, fills, tab switches and the reactions of
// its controls.
#include "app/options_pages.h"

#include <algorithm>
#include <cmath>

#include "app/options_checks.h"
#include "core/column_letter.h"
#include "core/key_filters.h"
#include "core/sjis_text.h"
#include "editor/mask_setup.h"
#include "platform/ui.h"
#include "state/column_numbers.h"
#include "state/float_windows.h"
#include "state/program_state.h"

namespace kv {

namespace {

// Each text's index is the code FillCodes stores it under, so STaxMethod and SKeihiMethod 0 is
// round up, 1 round down and 2 round half up.
constexpr const char* kRoundingMethods[] = {"切り上げ", "切り捨て", "四捨五入"};
// Entry i is the unit 10 to the power i, so a stored code of 3 selects "1000"; FillCodes is passed
// all eight.
constexpr const char* kRoundingUnits[] = {"1",      "10",      "100",      "1000",
                                          "10000",  "100000",  "1000000",  "10000000"};

// Only spaces are stripped, not tabs; an empty or all-blank text gives an empty string.
std::string LTrim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The right side is trimmed first, then the left: "  12 " gives "  12", then "12".
std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

// The column loops run c from 1 to this count, so a negative count gives no columns and a larger
// one stops at kMaxColumns.
int LevelOneColumns(const ProgramState& st) { return std::clamp(st.ColCount[1], 0, kMaxColumns); }

// Selects the entry whose column is `setting`, searching every entry from
// index 0; none found selects entry 0. Every entry passed over marks the page
// changed unless `marks` is false.
void SearchColumn(OptionDialogState& d, OptCombo id, int setting, bool marks) {
  OptionList& list = d.List(id);
  const int count = static_cast<int>(list.entries.size());
  int found = -1;
  for (int i = 0; i < count; ++i) {
    if (list.columns[static_cast<size_t>(i)] == setting) {
      found = i;
      break;
    }
  }
  // The entries passed over: those before the match, or all of them when none matches. A match at
  // index 0, or an empty list, marks nothing; a match at index 2 marks the page.
  const int passed = found < 0 ? count : found;
  if (marks && passed > 0) d.PageChanged(OptComboPage(id)) = true;
  // An empty list gets index -1, while its PrevIndex is held at 0 by the max.
  list.index = found < 0 ? (count > 0 ? 0 : -1) : found;
  list.PrevIndex = std::max(list.index, 0);
}

// A list of fixed entries whose index is the code; a code outside them
// selects entry 0 and marks the page changed.
void FillCodes(OptionDialogState& d, OptCombo id, const char* const* texts, int count, int code) {
  OptionList& list = d.List(id);
  list.Clear();
  for (int i = 0; i < count; ++i) list.Add(texts[i], i);
  // A negative code, or one at or past count, falls back to entry 0.
  if (code >= 0 && code < count) {
    list.index = code;
  } else {
    list.index = 0;
    d.PageChanged(OptComboPage(id)) = true;
  }
  list.PrevIndex = list.index;
}

// A text put into a box counts as a change of it when it differs.
void SetBoxText(std::string& box, const std::string& text, bool& pageChanged) {
  // Equal text leaves the flag as it is, so filling a page with its own values does not mark it
  // changed.
  if (box == text) return;
  box = text;
  pageChanged = true;
}

// The numeric value of the complement box's trimmed text (0 without a number).
double HabaValue(const OptionDialogState& d) { return LeadingNumberValue(Trim(d.txtHaba)); }

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2, 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Steps 1 to 3 shared by the spin button and the focus loss: an empty box
// becomes "1"; the value is held within -10..50.
void HabaBounds(OptionDialogState& d) {
  // The empty check comes first so that the bounds read "1". A text without a number, such as
  // "abc", has value 0 and stays as typed.
  if (Trim(d.txtHaba).empty()) d.txtHaba = "1";
  if (HabaValue(d) < -10) d.txtHaba = "-10";
  if (HabaValue(d) > 50) d.txtHaba = "50";
}

// The box shows the stored complement of the current zoom row, for example -3 as "  -3".
void ShowHaba(OptionDialogState& d) { d.txtHaba = FourCharForm(d.HabaWork[static_cast<size_t>(d.ZoomRow)]); }

// Packs a column of three link slots from the top, keeping their order.
void PackLinkSlots(OptionDialogState& d, OptCombo (*slot)(int)) {
  // Index 0 is the "(なし)" entry. Slots (0, 4, 2) become (4, 2, 0), and each slot whose index moved
  // away from its PrevIndex marks page "編集2" changed.
  std::vector<int> filled;
  for (int n = 1; n <= 3; ++n) {
    const int i = d.List(slot(n)).index;
    if (i > 0) filled.push_back(i);
  }
  for (int n = 1; n <= 3; ++n) {
    OptionList& list = d.List(slot(n));
    list.index = n <= static_cast<int>(filled.size()) ? filled[static_cast<size_t>(n - 1)] : 0;
    if (list.index != list.PrevIndex) d.Edit2PageChanged = true;
    list.PrevIndex = list.index;
  }
}

}  // namespace

// MidAnsi takes ColWidth bytes from ColStart of the level-1 caption; a column outside
// 1..kMaxColumns gives an empty heading.
std::string ColumnHeading(const ProgramState& st, int c) {
  if (c < 1 || c > kMaxColumns) return {};
  return LTrim(MidAnsi(st.LevelCaption[1], st.ColStart[1][static_cast<size_t>(c)],
                       st.ColWidth[1][static_cast<size_t>(c)]));
}

bool IsTextColumn(const ProgramState& st, int c) {
  if (c < 1 || c > kMaxColumns) return false;
  const std::string& type = st.ColType[1][static_cast<size_t>(c)];
  return type == "C" || type == "W";
}

std::string TaxRateText(Currency percent) {
  std::string text = percent.ToText();
  // The whole rate, with its "0" before the point: 0.5, not .5.
  if (text.starts_with(".")) text.insert(0, "0");
  // A negative rate gets its zero after the sign: "-.25" becomes "-0.25".
  if (text.starts_with("-.")) text.insert(1, "0");
  return text;
}

// The value is padded to at least four characters and only its last four are kept, so " -10" and "
// 50" keep their blanks.
std::string FourCharForm(int value) {
  std::string s = "    " + std::to_string(value);
  return s.substr(s.size() - 4);
}

std::string NamesTabCaption(int systemKind) {
  return systemKind == 1 ? "ﾏｽｸ画面・合計行名称・設備計算行名称" : "ﾏｽｸ画面名称・合計行名称";
}

bool KeihiControlsShown(int systemKind) { return systemKind == 3 || systemKind == 4; }

void OptionFormLoad(ProgramState& st, OptionDialogState& d, int gridZoomPercent) {
  // With all four flags cleared, the Tabs_Click below fills page 1, because Tabs_Click leaves a
  // page alone while it counts as changed.
  d.Edit1PageChanged = d.Edit2PageChanged = d.NamesPageChanged = d.SiwakePageChanged = false;
  // The spin button and focus handlers change this copy, indexed by ZoomRow, and not
  // st.CellHabaAdjust.
  for (int r = 1; r <= 20; ++r) d.HabaWork[static_cast<size_t>(r)] = st.CellHabaAdjust[static_cast<size_t>(r)];
  // The zoom list offers 30 .. 200 percent.
  d.ZoomRow = std::clamp(gridZoomPercent / 10, 3, 20);
  d.OptSetubi = false;
  Tabs_Click(st, d, 1);
  d.OptionCheckFailed = false;
  FloatWindowsNoTopMost(st);
}

void OptionFillEdit1Page(ProgramState& st, OptionDialogState& d) {
  const OptCombo lists[] = {OptCombo::MidasiSrc, OptCombo::MidasiDsc, OptCombo::UtiwakeSrc,
                            OptCombo::UtiwakeDsc, OptCombo::GMeisyo};
  for (OptCombo id : lists) d.List(id).Clear();
  for (int c = 1; c <= LevelOneColumns(st); ++c) {
    if (!IsTextColumn(st, c)) continue;
    for (OptCombo id : lists) d.List(id).Add(ColumnHeading(st, c), c);
  }
  // MidasiSrc alone passes false, so it never marks the page; the other four lists do when their
  // setting is not their first entry.
  SearchColumn(d, OptCombo::MidasiSrc, st.CaptionColmun1, false);
  SearchColumn(d, OptCombo::MidasiDsc, st.CaptionColmun2, true);
  SearchColumn(d, OptCombo::UtiwakeSrc, st.DownCopyColmun1, true);
  SearchColumn(d, OptCombo::UtiwakeDsc, st.DownCopyColmun2, true);
  SearchColumn(d, OptCombo::GMeisyo, st.ToTalNameColmun, true);
  // A DownCopyColmunSw of -1 checks the box. The Initial copies are what OptionCheckClick compares
  // against.
  d.ChkWrite = d.ChkWriteInitial = st.DownCopyColmunSw == -1 ? 1 : 0;
  d.ChkZero = d.ChkZeroInitial = st.Zero == "0" ? 1 : 0;
}

void OptionFillEdit2Page(ProgramState& st, OptionDialogState& d) {
  // 1. The link lists: "(なし)", then the columns without a total definition.
  for (int n = 1; n <= 3; ++n) {
    for (OptCombo id : {AbSrc(n), AbDsc(n)}) {
      d.List(id).Clear();
      d.List(id).Add(std::string(kNone), 0);
    }
  }
  // Only columns with a blank total kind are offered, and each of the six link lists gets the same
  // entries after "(なし)" at code 0.
  for (int c = 1; c <= LevelOneColumns(st); ++c) {
    if (!Trim(st.ColTotalKind[1][static_cast<size_t>(c)]).empty()) continue;
    for (int n = 1; n <= 3; ++n) {
      d.List(AbSrc(n)).Add(ColumnHeading(st, c), c);
      d.List(AbDsc(n)).Add(ColumnHeading(st, c), c);
    }
  }
  // 2.
  for (int n = 1; n <= 3; ++n) {
    // The first source slot does not mark the page; every other slot does.
    SearchColumn(d, AbSrc(n), st.ABLinkSrc[static_cast<size_t>(n)], n != 1);
    SearchColumn(d, AbDsc(n), st.ABLinkDst[static_cast<size_t>(n)], true);
  }
  // 3. The cover amount: numeric "SUM" columns, searched over all entries so
  // that the last one is found too.
  OptionList& hyosi = d.List(OptCombo::Hyosi);
  hyosi.Clear();
  hyosi.Add(std::string(kNone), 0);
  for (int c = 1; c <= LevelOneColumns(st); ++c) {
    if (IsNumericColumn(st, 1, c) && Trim(st.ColTotalKind[1][static_cast<size_t>(c)]) == "SUM")
      hyosi.Add(ColumnHeading(st, c), c);
  }
  SearchColumn(d, OptCombo::Hyosi, st.ToTalColmun, true);
  // 4. The rate in full.
  OptionZeiChange(d, TaxRateText(st.STax * Currency::FromInt(100)));
  // 5.-7.
  FillCodes(d, OptCombo::CalcMethod, kRoundingMethods, 3, st.STaxMethod);
  FillCodes(d, OptCombo::CalcMethketa, kRoundingUnits, 8, st.STaxMethodKeta);
  FillCodes(d, OptCombo::keihimethod, kRoundingMethods, 3, st.SKeihiMethod);
  FillCodes(d, OptCombo::keihiMethketa, kRoundingUnits, 8, st.SKeihiMethodKeta);
}

void OptionFillNamesPage(ProgramState& st, OptionDialogState& d) {
  d.OptMasuku = true;
  d.OptGokei = false;
  d.OptSetubi = false;
  // SUBTOTALNAME is read from index 1 and MASK_NAME from index 0, while the boxes start at 0: name
  // j goes into box j-1.
  for (int j = 1; j <= 6; ++j) OptionTotalNameChange(d, j - 1, RTrim(st.SUBTOTALNAME[static_cast<size_t>(j)]));
  for (int i = 0; i < 6; ++i) OptionMaskNameChange(d, i, RTrim(st.MASK_NAME[static_cast<size_t>(i)]));
  // Equipment-row names exist only for system kind 1, as in NamesTabCaption and OptionNamesSelect.
  if (st.SystemKind == 1) {
    for (int k = 0; k < 3; ++k) OptionSetubiNameChange(d, k, RTrim(st.SetubiRowNames[static_cast<size_t>(k)]));
  }
}

void OptionFillSiwakePage(ProgramState& st, OptionDialogState& d) {
  for (int n = 1; n <= 3; ++n) {
    for (OptCombo id : {Suryo(n), Tani(n)}) {
      d.List(id).Clear();
      d.List(id).Add(std::string(kNone), 0);
    }
  }
  for (int c = 1; c <= LevelOneColumns(st); ++c) {
    // Numeric columns go to the quantity lists and text columns to the unit lists; a column may be
    // neither.
    const bool numeric = IsNumericColumn(st, 1, c);
    const bool text = IsTextColumn(st, c);
    for (int n = 1; n <= 3; ++n) {
      if (numeric) d.List(Suryo(n)).Add(ColumnHeading(st, c), c);
      if (text) d.List(Tani(n)).Add(ColumnHeading(st, c), c);
    }
  }
  for (int n = 1; n <= 3; ++n) {
    SearchColumn(d, Suryo(n), st.SiwakeSuu[static_cast<size_t>(n)], true);
    SearchColumn(d, Tani(n), st.SiwakeUni[static_cast<size_t>(n)], true);
  }
  OptionList& zoom = d.List(OptCombo::Zoom);
  zoom.Clear();
  // Eighteen entries run from 200% down to 30%, each coded v/10. Index i shows 200 - 10i percent,
  // so the index is 20 - ZoomRow: row 7 (70%) is index 13.
  for (int v = 200; v >= 30; v -= 10) zoom.Add(std::to_string(v) + "%", v / 10);
  zoom.index = 20 - d.ZoomRow;
  zoom.PrevIndex = zoom.index;
  ShowHaba(d);
}

void Tabs_Click(ProgramState& st, OptionDialogState& d, int tab) {
  // Out-of-range tabs are held to 1..4 (0 gives 1, 9 gives 4), and the fill table is indexed by
  // tab - 1.
  d.Tab = std::clamp(tab, 1, 4);
  using Fill = void (*)(ProgramState&, OptionDialogState&);
  const Fill fills[] = {OptionFillEdit1Page, OptionFillEdit2Page, OptionFillNamesPage, OptionFillSiwakePage};
  // A page that counts as changed keeps what is on it.
  if (!d.PageChanged(d.Tab)) fills[d.Tab - 1](st, d);
}

void OptionListPick(ProgramState& st, OptionDialogState& d, OptCombo id, int index) {
  OptionList& list = d.List(id);
  // An index of -1 (no selection) is accepted; any other index outside the list is ignored.
  if (index < -1 || index >= static_cast<int>(list.entries.size())) return;
  list.index = index;
  switch (id) {
    case OptCombo::MidasiDsc:
    case OptCombo::UtiwakeDsc:
      // These two lists set the flag but leave PrevIndex to OptionRangeCheck.
      if (index != list.PrevIndex) d.Edit1PageChanged = true;
      // A refused end keeps its PrevIndex; a passed one takes the pick.
      OptionRangeCheck(st, d, id == OptCombo::UtiwakeDsc);
      return;
    case OptCombo::AbSrc1:
    case OptCombo::AbSrc2:
    case OptCombo::AbSrc3:
      PackLinkSlots(d, AbSrc);
      return;
    case OptCombo::AbDsc1:
    case OptCombo::AbDsc2:
    case OptCombo::AbDsc3:
      PackLinkSlots(d, AbDsc);
      return;
    case OptCombo::Zoom:
      // Index 0 is row 20 (200%). A pick of -1 keeps the row. A zoom pick marks no page, and the
      // box then shows the complement of the new row.
      if (index >= 0 && 20 - index != d.ZoomRow) d.ZoomRow = 20 - index;
      list.PrevIndex = index;
      ShowHaba(d);
      return;
    default:
      if (index != list.PrevIndex) d.PageChanged(OptComboPage(id)) = true;
      list.PrevIndex = index;
      return;
  }
}

void OptionCheckClick(OptionDialogState& d, int which, int value) {
  // Any `which` other than 0 means ChkZero.
  int& box = which == 0 ? d.ChkWrite : d.ChkZero;
  const int initial = which == 0 ? d.ChkWriteInitial : d.ChkZeroInitial;
  box = value;
  // The box is compared only with its value at fill time, so clicking it back does not clear the
  // flag.
  if (box != initial) d.Edit1PageChanged = true;
}

void OptionZeiChange(OptionDialogState& d, const std::string& text) { SetBoxText(d.txtZei, text, d.Edit2PageChanged); }

void OptionMaskNameChange(OptionDialogState& d, int i, const std::string& text) {
  if (i < 0 || i > 5) return;
  SetBoxText(d.txtMasuku[static_cast<size_t>(i)], text, d.NamesPageChanged);
}

void OptionTotalNameChange(OptionDialogState& d, int i, const std::string& text) {
  if (i < 0 || i > 5) return;
  SetBoxText(d.txtGokei[static_cast<size_t>(i)], text, d.NamesPageChanged);
}

void OptionSetubiNameChange(OptionDialogState& d, int k, const std::string& text) {
  if (k < 0 || k > 2) return;
  SetBoxText(d.txtSName[static_cast<size_t>(k)], text, d.NamesPageChanged);
}

void OptionNamesSelect(ProgramState& st, OptionDialogState& d, NamesFrame frame) {
  // The equipment frame is refused outside system kind 1, and the selection stays as it was.
  if (frame == NamesFrame::Setubi && st.SystemKind != 1) return;
  d.OptMasuku = frame == NamesFrame::Masuku;
  d.OptGokei = frame == NamesFrame::Gokei;
  d.OptSetubi = frame == NamesFrame::Setubi;
}

bool OptionMaskNameEnter(ProgramState& st, OptionDialogState& d, int i) {
  if (i < 0 || i > 5) return false;
  const std::string& name = d.txtMasuku[static_cast<size_t>(i)];
  // Only an all-blank name counts as empty; a kept name is not trimmed.
  if (Trim(name).empty()) {
    st.ui.MsgBox("名称が空白です", vbOKOnly, kOptionTitle);
    d.Focus = "txtMasuku(" + std::to_string(i) + ")";
    return false;
  }
  // Going through OptionMaskNameChange, a name shortened to kMaskNameMaxBytes marks the names
  // page.
  OptionMaskNameChange(d, i, CutToBytes(Utf8{name}, kMaskNameMaxBytes));
  return true;
}

bool OptionTaxEnter(ProgramState& st, OptionDialogState& d) {
  OptionCheckTaxRate(st, d);
  // OptionCheckTaxRate reports its outcome through OptionCheckFailed, not a return value.
  if (d.OptionCheckFailed) return false;
  d.Focus = "SetOPButton(0)";
  return true;
}

// Any key press marks the page, even one that changes nothing.
void OptionHabaKeyDown(OptionDialogState& d) { d.SiwakePageChanged = true; }

// Typing alone marks no page; OptionHabaKeyDown does.
void OptionHabaEdit(OptionDialogState& d, const std::string& text) { d.txtHaba = text; }

void OptionHabaLostFocus(OptionDialogState& d) {
  HabaBounds(d);
  // The box text is not reformatted here: "2.5" stores 2, while "60" becomes "50" and stores 50.
  d.HabaWork[static_cast<size_t>(d.ZoomRow)] = RoundHalfEven(HabaValue(d));
}

void SpinButton1_SpinDown(OptionDialogState& d) {
  HabaBounds(d);
  // After HabaBounds the value is within -10..50. At "-10" nothing is stored, yet the page is
  // still marked; "3.6" stores 3 (2.6 rounded).
  if (HabaValue(d) - 1 >= -10) {
    d.HabaWork[static_cast<size_t>(d.ZoomRow)] = RoundHalfEven(HabaValue(d) - 1);
    ShowHaba(d);
  }
  d.SiwakePageChanged = true;
}

void SpinButton1_SpinUp(OptionDialogState& d) {
  HabaBounds(d);
  // The same step upward: at "50" nothing changes, and "49.5" stores 50 (50.5 rounded to even).
  if (HabaValue(d) + 1 <= 50) {
    d.HabaWork[static_cast<size_t>(d.ZoomRow)] = RoundHalfEven(HabaValue(d) + 1);
    ShowHaba(d);
  }
  d.SiwakePageChanged = true;
}

}  // namespace kv
