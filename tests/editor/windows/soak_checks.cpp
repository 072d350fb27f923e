// The random estimator's checks, after every step, against the soak's own
// reading of the grid (its cell texts, header marks and colours) and of the
// files (soak_files.cpp): amounts, totals, carried prices, chains, the sheet
// the level bar names, the packed file after a save, the rows after a reopen,
// and no file changed outside the data and work folders.
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"

namespace kv::soak {

namespace {

// ---- the row definitions: "[[D*[[F" and the like ----

struct Eval {
  std::function<std::optional<Num>(char)> ref;  // a column letter's value
  const std::string& s;
  size_t i = 0;
  bool ok = true;
  // Values as exact rationals over 10^8 would do for products; a quotient is
  // kept at 8 decimals and marked inexact.
  bool inexact = false;
  __int128 scale = 100000000;  // 10^8

  void Skip() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  __int128 Primary() {
    Skip();
    if (i >= s.size()) {
      ok = false;
      return 0;
    }
    if (s[i] == '(') {
      ++i;
      __int128 v = Sum();
      Skip();
      if (i < s.size() && s[i] == ')')
        ++i;
      else
        ok = false;
      return v;
    }
    if (s[i] == '-') {
      ++i;
      return -Primary();
    }
    if (s.compare(i, 2, "[[") == 0 && i + 2 < s.size()) {
      const char letter = s[i + 2];
      i += 3;
      const std::optional<Num> v = ref(letter);
      if (!v) {
        ok = false;
        return 0;
      }
      return v->units * 10000;
    }
    size_t b = i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
    const std::optional<Num> n = ParseNum(s.substr(b, i - b));
    if (b == i || !n) {
      ok = false;
      return 0;
    }
    return n->units * 10000;
  }
  __int128 Product() {
    __int128 v = Primary();
    for (;;) {
      Skip();
      if (i >= s.size() || (s[i] != '*' && s[i] != '/')) return v;
      const char op = s[i++];
      const __int128 w = Primary();
      if (!ok) return 0;
      if (op == '*') {
        v = v * w / scale;
      } else {
        if (w == 0) {
          ok = false;
          return 0;
        }
        if ((v * scale) % w != 0) inexact = true;
        v = v * scale / w;
      }
    }
  }
  __int128 Sum() {
    __int128 v = Product();
    for (;;) {
      Skip();
      if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return v;
      const char op = s[i++];
      const __int128 w = Product();
      v = op == '+' ? v + w : v - w;
    }
  }
};

// A value at 10^-8 cut to `decimals` (toward zero), as Num.
Num CutTo(__int128 v8, int decimals) {
  __int128 step = 1;
  for (int k = decimals; k < 8; ++k) step *= 10;
  const __int128 cut = v8 / step * step;  // toward zero
  Num n;
  n.units = cut / 10000;
  return n;
}

// The characters a value takes in a column of that many decimals (no
// grouping): sign, whole digits, point and decimals.
int TextLength(const Num& n, int decimals) {
  __int128 u = n.units < 0 ? -n.units : n.units;
  int whole = 1;
  for (__int128 w = u / 10000; w >= 10; w /= 10) ++whole;
  return (n.units < 0 ? 1 : 0) + whole + (decimals > 0 ? decimals + 1 : 0);
}

bool IsHashRun(std::string_view t) {
  const std::string s = Trim(t);
  return !s.empty() && s.find_first_not_of('#') == std::string::npos;
}

std::string Show(std::string_view t) { return "«" + std::string(t) + "»"; }

// One row as the checks see it, from the grid or from a record.
struct RowView {
  std::string kind;  // UTF-8
  bool nonPrint = false;
  bool memo = false;
  std::function<std::string(int col)> cell;  // the text of column col
};

const std::set<std::string> kTotalKinds = {"#", "$", "%", "ｱ", "ｲ", "ｳ"};
int TotalOrder(const std::string& k) {
  static const std::vector<std::string> order = {"#", "$", "%", "ｱ", "ｲ", "ｳ"};
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == k) return int(i) + 1;
  return 0;
}
bool IsMemoKind(const std::string& k) {
  return k == "ﾒ" || k == "Q" || k == "1" || k == "2" || k == "3" || k == "H" || k == "D";
}

}  // namespace

// ---------------------------------------------------------------------------

const LevelColumns& Session::Cols(int level) {
  static const LevelColumns none;
  if (level < 1 || level >= int(layout_.size())) return none;
  return layout_[size_t(level)];
}

ShownSheet Session::ReadShown() {
  GridModel& g = Grid();
  ShownSheet s;
  s.imax = g.LastBodyRow();
  s.rows.resize(size_t(s.imax) + 1);
  auto read = [&g](int r, ShownRow& out) {
    out.header = g.CellText(0, r);
    out.breakdown = g.CellColour(0, r) == 14;
    // The header: the row number (or "  ." for a non-print row), then the
    // row kind (a blank for a row with a breakdown).
    size_t k = 0;
    while (k < out.header.size() && (out.header[k] == ' ' || out.header[k] == '.' ||
                                     (out.header[k] >= '0' && out.header[k] <= '9')))
      ++k;
    out.kind = k < out.header.size() ? out.header.substr(k) : " ";
    out.memo = g.MemoRow(r);
    out.colour = g.CellColour(1, r);
    out.cells.assign(size_t(g.ColCount()) + 1, "");
    for (int c = 1; c <= g.ColCount(); ++c) out.cells[size_t(c)] = g.CellText(c, r);
  };
  for (int r = 1; r <= s.imax; ++r) read(r, s.rows[size_t(r)]);
  if (g.TotalsRow() > 0) read(g.TotalsRow(), s.totals);
  return s;
}

namespace {

// The checks of one sheet's rows and totals, over either reading.
struct SheetCheck {
  Session& s;
  const LevelColumns& cols;
  TaxRule tax;
  std::string where;
  std::function<void(const std::string&, const std::string&)> fail;
  long checks = 0;

  // The quantity formulas: the nearest answer column right of a formula
  // column holds the formula's value (with the totals on: the calculation of
  // the sheet works them out again).
  void Formulas(int n, const std::function<RowView(int)>& row) {
    for (int r = 1; r <= n; ++r) {
      const RowView v = row(r);
      if (v.memo || v.kind != " ") continue;
      for (int f = 1; f <= int(cols.size()); ++f) {
        if (cols[size_t(f - 1)].type.rfind("S", 0) != 0) continue;
        const std::string formula = Trim(v.cell(f));
        if (formula.empty()) continue;
        int a = f + 1;
        while (a <= int(cols.size()) && cols[size_t(a - 1)].type.rfind("A", 0) != 0) ++a;
        if (a > int(cols.size()) || !cols[size_t(a - 1)].rowDef.empty()) continue;
        const ColumnDef& d = cols[size_t(a - 1)];
        Eval e{[](char) -> std::optional<Num> { return std::nullopt; }, formula};
        const __int128 v8 = e.Sum();
        // Only plain arithmetic of numbers, worked out exactly, is checked.
        if (!e.ok || e.inexact || e.i != formula.size()) continue;
        ++checks;
        const Num want = CutTo(v8, d.decimals);
        const std::string shown = v.cell(a);
        const bool over = TextLength(want, d.decimals) > d.width;
        const std::optional<Num> got = IsOverflowMark(shown) ? std::nullopt : ParseNum(shown);
        if (over ? !IsOverflowMark(shown) : (!got || got->units != want.units))
          fail("formula", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(shown) +
                              " where " + formula + " gives " + NumText(want));
      }
    }
  }

  void Rows(int n, const std::function<RowView(int)>& row) {
    for (int r = 1; r <= n; ++r) {
      const RowView v = row(r);
      if (v.memo || IsMemoKind(v.kind) || v.kind != " ") continue;
      for (int c = 1; c <= int(cols.size()); ++c) {
        const ColumnDef& d = cols[size_t(c - 1)];
        if (d.rowDef.empty() || !d.Numeric() || d.rowDef.find("RATIO") != std::string::npos) continue;
        bool operandOverflow = false, operandBad = false;
        Eval e{[&](char letter) -> std::optional<Num> {
                 const int col = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : letter - 'a' + 27;
                 const std::string t = v.cell(col);
                 if (IsOverflowMark(t)) {
                   operandOverflow = true;
                   return std::nullopt;
                 }
                 std::optional<Num> n = ParseNum(t);
                 if (!n) operandBad = true;
                 return n;
               },
               d.rowDef};
        const __int128 v8 = e.Sum();
        if (operandOverflow || operandBad || !e.ok || e.inexact) continue;
        ++checks;
        const Num want = CutTo(v8, d.decimals);
        const std::string shown = v.cell(c);
        const bool over = TextLength(want, d.decimals) > d.width;
        if (IsOverflowMark(shown)) {
          if (!over)
            fail("amount", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(shown) +
                               " where " + d.rowDef + " gives " + NumText(want));
          continue;
        }
        const std::optional<Num> got = ParseNum(shown);
        // Past 15 significant digits the library rounds: one unit either way.
        const bool long15 = TextLength(want, d.decimals) > 16;
        __int128 unit = 1;
        for (int k = d.decimals; k < 4; ++k) unit *= 10;
        if (over || !got || (long15 ? (got->units - want.units > unit || want.units - got->units > unit)
                                    : got->units != want.units))
          fail("amount", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(shown) +
                             " where " + d.rowDef + " gives " + NumText(want));
      }
    }
  }

  // The running totals of the "SUM" columns: total rows and the closing line.
  void Sums(int n, const std::function<RowView(int)>& row, const std::function<std::string(int)>& closing) {
    for (int c = 1; c <= int(cols.size()); ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      if (d.totalDef != "SUM") continue;
      __int128 S = 0, T[7] = {0, 0, 0, 0, 0, 0, 0};
      bool overS = false, overT[7] = {false, false, false, false, false, false, false};
      bool badS = false;
      auto check = [&](const std::string& shown, __int128 sum, bool over, const std::string& what) {
        Num want;
        want.units = sum;
        const bool tooLong = TextLength(want, d.decimals) > d.width;
        ++checks;
        // A total that takes in an overflowed amount shows the mark itself.
        if (over || tooLong) {
          if (!IsOverflowMark(shown))
            fail("total", where + " " + what + " column " + d.heading + ": " + Show(shown) +
                              " where the rows hold an overflow");
          return;
        }
        const std::optional<Num> got = ParseNum(shown);
        if (!got || got->units != sum)
          fail("total", where + " " + what + " column " + d.heading + ": " + Show(shown) + " where the rows sum to " +
                            NumText(want));
      };
      for (int r = 1; r <= n; ++r) {
        const RowView v = row(r);
        if (v.memo || IsMemoKind(v.kind)) continue;
        const std::string text = v.cell(c);
        const int order = TotalOrder(v.kind);
        if (order > 0) {
          check(text, T[order], overT[order], "row " + std::to_string(r) + " (" + v.kind + ")");
          for (int k = 1; k <= order; ++k) {
            T[k] = 0;
            overT[k] = false;
          }
          continue;
        }
        const bool item = v.kind == " " || v.kind == "Z" || v.kind == "S";
        const bool special = v.kind == "ｼ" || v.kind == "ｹ";
        if (v.kind == "ｼ" && !overS) {
          Num sum;
          sum.units = S;
          if (const std::optional<Num> want = tax.Apply(sum)) {
            ++checks;
            const bool tooLong = TextLength(*want, d.decimals) > d.width;
            const std::optional<Num> got = IsOverflowMark(text) ? std::nullopt : ParseNum(text);
            if (tooLong ? !IsOverflowMark(text) : (!got || got->units != want->units))
              fail("tax", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(text) +
                              " where the tax on " + NumText(sum) + " is " + NumText(*want));
          }
        }
        if ((item && !v.nonPrint) || special) {
          if (IsOverflowMark(text)) {
            overS = true;
            for (bool& o : overT) o = true;
            continue;
          }
          const std::optional<Num> x = ParseNum(text);
          if (!x) {
            badS = true;
            continue;
          }
          S += x->units;
          for (__int128& t : T) t += x->units;
        }
      }
      if (!badS) check(closing(c), S, overS, "closing total");
    }
  }
};

std::string Utf8Field(const std::string& rec, const LevelColumns& cols, int c) {
  return SjisToUtf8(Field(rec, cols, c));
}

}  // namespace

std::optional<Num> TaxRule::Apply(const Num& sum) const {
  if (!known || method < 0 || method > 2 || keta < 0 || keta > 7) return std::nullopt;
  const __int128 v8 = sum.units * percent.units / 100;  // sum x rate at 10^-8, exact
  const bool negative = v8 < 0;
  const __int128 mag = negative ? -v8 : v8;
  const __int128 whole = mag / 100000000, frac = mag % 100000000;
  __int128 unit = 1;
  for (int k = 0; k < keta; ++k) unit *= 10;
  __int128 r = 0;
  if (method == 1) {
    r = whole / unit * unit;
  } else if (method == 2) {
    // At unit 1 a fraction above .4 rounds up; else the whole part decides.
    if (unit == 1)
      r = frac > 40000000 ? whole + 1 : whole;
    else
      r = (whole / unit + (whole % unit * 2 >= unit ? 1 : 0)) * unit;
  } else {
    if (negative) return std::nullopt;  // rounding a negative value up is left open
    const __int128 j = whole + (frac != 0 ? 1 : 0);
    r = (j + unit - 1) / unit * unit;
  }
  Num n;
  n.units = (negative ? -r : r) * 10000;
  return n;
}

void Session::CheckShownSheet(const ShownSheet& s, const LevelColumns& cols, int level) {
  SheetCheck k{*this, cols, tax_, "sheet on screen (level " + std::to_string(level) + ")",
               [this](const std::string& kind, const std::string& d) { Violation(kind, d); }};
  auto row = [&s](int r) {
    const ShownRow& x = s.rows[size_t(r)];
    RowView v;
    v.kind = x.kind;
    v.memo = x.memo;
    v.nonPrint = x.colour == 2;
    v.cell = [&x](int c) { return c >= 1 && c < int(x.cells.size()) ? x.cells[size_t(c)] : std::string(); };
    return v;
  };
  k.Rows(s.imax, row);
  CheckCount("amount", k.checks);
  k.checks = 0;
  // The automatic totals, as the check mark of 合計表示 shows them: while
  // they are off the total cells show "#" runs (or stay blank) and nothing
  // is summed.
  QAction* totalsItem = W().MenuAction("Menu_3Sub", 0);
  const bool totalsShown = totalsItem && totalsItem->isChecked();
  if (!totalsShown) totalsOff_ = true;
  if (totalsShown) k.Sums(s.imax, row, [&s](int c) { return s.totals.cells[size_t(c)]; });
  CheckCount("total", k.checks);
  k.checks = 0;
  if (totalsShown) k.Formulas(s.imax, row);
  CheckCount("formula", k.checks);
}

void Session::CheckFileSheets(const EstimateFiles& f) {
  for (int level = 1; level < int(f.sheets.size()); ++level) {
    const LevelColumns& cols = Cols(level);
    for (size_t i = 0; i < f.sheets[size_t(level)].size(); ++i) {
      const FileSheet& sh = f.sheets[size_t(level)][i];
      SheetCheck k{*this, cols, tax_,
                   "level " + std::to_string(level) + " file, sheet from record " +
                       (sh.recNos.empty() ? std::string("-") : std::to_string(sh.recNos[0])),
                   [this](const std::string& kind, const std::string& d) { Violation("file-" + kind, d); }};
      auto row = [&sh, &cols](int r) {
        const std::string& rec = sh.rows[size_t(r - 1)];
        RowView v;
        v.kind = SjisToUtf8(rec.substr(2, 1));
        v.nonPrint = rec[1] == 'U';
        v.memo = false;
        v.cell = [&rec, &cols](int c) { return Utf8Field(rec, cols, c); };
        return v;
      };
      k.Rows(int(sh.rows.size()), row);
      CheckCount("file-amount", k.checks);
      k.checks = 0;
      if (!sumsStale_) k.Sums(int(sh.rows.size()), row, [&sh, &cols](int c) { return Utf8Field(sh.closing, cols, c); });
      CheckCount("file-total", k.checks);
      k.checks = 0;
      if (!sumsStale_) k.Formulas(int(sh.rows.size()), row);
      CheckCount("file-formula", k.checks);
    }
  }
}

void Session::CheckCarries(const EstimateFiles& f, const ShownSheet&) {
  // Each breakdown's closing total is its parent row's carried value.
  for (int level = 2; level < int(f.sheets.size()); ++level) {
    const LevelColumns& cols = Cols(level);
    const LevelColumns& up = Cols(level - 1);
    for (const FileSheet& parent : f.sheets[size_t(level - 1)]) {
      for (size_t r = 0; r < parent.rows.size(); ++r) {
        if (parent.children[r] < 0) continue;
        const FileSheet& child = f.sheets[size_t(level)][size_t(parent.children[r])];
        for (int c = 1; c <= int(cols.size()); ++c) {
          const std::string& carry = cols[size_t(c - 1)].carryDef;
          if (carry.rfind("->[$", 0) != 0 || carry.size() < 5) continue;
          const char letter = carry[4];
          const int to = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : letter - 'a' + 27;
          const std::string total = Utf8Field(child.closing, cols, c);
          const std::string carried = Utf8Field(parent.rows[r], up, to);
          CheckCount("carry");
          const std::optional<Num> a = IsOverflowMark(total) ? std::nullopt : ParseNum(total);
          const std::optional<Num> b = IsOverflowMark(carried) ? std::nullopt : ParseNum(carried);
          const bool same = (a && b && a->units == b->units) || (IsOverflowMark(total) && IsOverflowMark(carried));
          // A total too wide for the parent's column shows there as the mark.
          const bool wider = a && !b && IsOverflowMark(carried) && TextLength(*a, up[size_t(to - 1)].decimals) >
                                                                        up[size_t(to - 1)].width;
          if (!same && !wider)
            Violation("carry", "level " + std::to_string(level - 1) + " record " + std::to_string(parent.recNos[r]) +
                                   " " + Show(Trim(SjisToUtf8(Field(parent.rows[r], up, 1)))) + ": column " +
                                   up[size_t(to - 1)].heading + " " + Show(carried) + ", its breakdown's total " +
                                   Show(total));
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------

std::string Session::CurrentEstimatePath() {
  const std::string title = W().windowTitle().toStdString();
  const size_t b = title.find("< "), e = title.find(" >");
  if (b == std::string::npos || e == std::string::npos || e < b) return {};
  const std::string shown = title.substr(b + 2, e - b - 2);
  if (shown == "無題") return {};
  return ctx_.prog + "/DATA/" + fs::path(shown).filename().string();
}


int Session::ShownLevel() {
  // The level bar shows a button (and a label) for each level above the
  // sheet on screen.
  int buttons = 0;
  for (int i = 1; i <= EDTSHEET_FRM::kLevelButtons; ++i)
    if (W().DM_Button(i) && W().DM_Button(i)->isVisible()) ++buttons;
  return buttons + 1;
}

namespace {

// A text as the checks compare it: no blanks, line breaks or thousands
// separators (the grid wraps two-line cells and groups digits, the record
// pads).
std::string Plain(std::string_view t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == ' ' || c == '\r' || c == '\n' || c == ',' || c == '\t') continue;
    if (t.compare(i, 3, "\xE3\x80\x80") == 0) {  // a full-width blank
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

bool SameCell(const std::string& shown, const std::string& stored) {
  // A total masked while the automatic totals are off.
  if (IsHashRun(shown)) return true;
  const std::string a = Plain(shown), b = Plain(stored);
  if (a == b) return true;
  const std::optional<Num> x = ParseNum(a), y = ParseNum(b);
  return x && y && x->units == y->units;
}

}  // namespace

namespace {

// The first n bytes of a Shift-JIS text, less a double-byte character the
// cut would split (half of one reads as another character, or as none).
std::string_view SjisHead(std::string_view t, size_t n) {
  size_t i = 0;
  while (i < n && i < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const size_t len = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
    if (i + len > n) break;
    i += len;
  }
  return t.substr(0, std::min(i, t.size()));
}

}  // namespace

bool EditsGivenUp(bool before, const StepSeen& step) {
  // Edits given up by a No stay on screen, unrecorded, until the sheet is
  // read again or edited again (the next recording writes them after all).
  // An open reads the sheet again only when a file was chosen: one refused
  // below level 1, or cancelled, leaves the sheet as it was.
  bool givenUp = before;
  if (step.barChanged || step.recalculated || (step.fileChosen && !step.declined) || step.modified) givenUp = false;
  if (step.declined && !step.barChanged) givenUp = true;
  return givenUp;
}

// The sheet on screen against a sheet of the files: every cell of every row,
// then the rows below (blank on screen where the file has none).
std::string SheetDiff(const ShownSheet& s, const FileSheet& f, const LevelColumns& cols, bool totalsOff) {
  const int rows = std::max<int>(int(f.rows.size()), 0);
  for (int r = 1; r <= s.imax; ++r) {
    const ShownRow& x = s.rows[size_t(r)];
    if (r > rows) {
      for (int c = 1; c < int(x.cells.size()); ++c)
        if (!Plain(x.cells[size_t(c)]).empty())
          return "row " + std::to_string(r) + " shows " + Show(x.cells[size_t(c)]) + " below the sheet's rows";
      continue;
    }
    const std::string& rec = f.rows[size_t(r - 1)];
    const std::string kind = SjisToUtf8(rec.substr(2, 1));
    // The memo-type rows show their text merged over the whole row; a special
    // memo row ("Q") is painted column by column like an item row, its
    // numbers as stored, so it is compared cell by cell below.
    if (IsMemoKind(kind) && kind != "Q") {
      std::string shown;
      for (int c = 1; c < int(x.cells.size()); ++c) shown += x.cells[size_t(c)];
      const std::string memo = Plain(SjisToUtf8(SjisHead(std::string_view(rec).substr(19), 200)));
      if (Plain(shown).find(memo) == std::string::npos && memo.find(Plain(shown)) == std::string::npos)
        return "memo row " + std::to_string(r) + " shows " + Show(shown);
      continue;
    }
    const bool totalRow = kTotalKinds.count(kind) || kind == "ｼ" || kind == "ｹ";
    for (int c = 1; c <= int(cols.size()) && c < int(x.cells.size()); ++c) {
      // With the automatic totals off the totals on screen may be older than
      // those the writer computed into the file.
      if (totalsOff && totalRow && cols[size_t(c - 1)].totalDef == "SUM") continue;
      // The writer works the formulas and row definitions out whatever the
      // automatic totals say, and shows nothing of it: with the totals off
      // the computed cells on screen may be older than the file's.
      if (totalsOff && (!cols[size_t(c - 1)].rowDef.empty() || cols[size_t(c - 1)].type.rfind("A", 0) == 0)) continue;
      const std::string stored = Utf8Field(rec, cols, c);
      if (!SameCell(x.cells[size_t(c)], stored))
        return "row " + std::to_string(r) + " column " + cols[size_t(c - 1)].heading + " shows " +
               Show(x.cells[size_t(c)]) + ", the file holds " + Show(stored);
    }
  }
  return {};
}

void Session::CheckLevelBar(const EstimateFiles& f, const ShownSheet& s) {
  // The sheet the level bar names: down from the top sheet through the rows
  // whose names its labels show.
  EDTSHEET_FRM& w = W();
  const int level = ShownLevel();
  std::vector<int> candidates = {0};  // sheets of the level reached
  bool firstVisit = false;
  for (int p = 1; p < level; ++p) {
    const std::string label = w.DMLabel(p) ? w.DMLabel(p)->text().toStdString() : "";
    // However the sheet was arrived at (a move, the tree, a search's jump),
    // a label is ":" and the parent row's heading columns, each cut to its
    // column's width.
    if (label.rfind(":", 0) != 0)
      Violation("level-bar", "the label of level " + std::to_string(p) + " reads " + Show(label) + ", not \":\" and a heading");
    const std::string name = Plain(label.rfind(":", 0) == 0 ? label.substr(1) : label);
    std::vector<int> next;
    if (p >= int(f.sheets.size())) break;
    for (int i : candidates) {
      const FileSheet& sh = f.sheets[size_t(p)][size_t(i)];
      for (size_t r = 0; r < sh.rows.size(); ++r) {
        // The label shows the first line of a two-line name, and a heading
        // cut to its column.
        std::string heading;
        for (int c = std::max(captionFrom_, 1); c <= std::min(captionTo_, int(Cols(p).size())); ++c)
          heading += Plain(Utf8Field(sh.rows[r], Cols(p), c));
        if (heading.rfind(name, 0) != 0) continue;
        if (r < sh.children.size() && sh.children[r] >= 0)
          next.push_back(sh.children[r]);
        else if (p == level - 1)
          firstVisit = true;  // a breakdown not recorded yet
      }
    }
    candidates = next;
  }
  CheckCount("level-bar");
  if (level > int(f.sheets.size()) - 1 && !firstVisit)
    Violation("level-bar", "the level bar names level " + std::to_string(level) + ", the files have " +
                               std::to_string(f.levels));
  std::string why = "no sheet of the files lies on the path the level bar names";
  for (int i : candidates) {
    if (level >= int(f.sheets.size())) break;
    const std::string d = SheetDiff(s, f.sheets[size_t(level)][size_t(i)], Cols(level), totalsOff_);
    if (d.empty()) return;
    why = d;
  }
  if (firstVisit) return;  // the first visit shows the parent's heading only
  std::string path;
  for (int p = 1; p < level; ++p) path += " / " + (w.DMLabel(p) ? w.DMLabel(p)->text().toStdString() : "");
  Violation("level-bar", "level " + std::to_string(level) + path + ": " + why);
}

std::string Session::Snapshot(const EstimateFiles& f) {
  // The rows of every sheet, breakdowns after their rows, without the record
  // numbers (a save may lay the files out anew).
  std::string out;
  std::function<void(int, int)> sheet = [&](int level, int i) {
    const FileSheet& sh = f.sheets[size_t(level)][size_t(i)];
    out += "sheet " + std::to_string(level) + "\n";
    for (size_t r = 0; r < sh.rows.size(); ++r) {
      out += sh.rows[r].substr(1, 2) + sh.rows[r].substr(15) + "\n";
      if (r < sh.children.size() && sh.children[r] >= 0) sheet(level + 1, sh.children[r]);
    }
    out += sh.closing.substr(1, 2) + sh.closing.substr(19) + "\n";
  };
  if (f.sheets.size() > 1 && !f.sheets[1].empty()) sheet(1, 0);
  return out;
}

namespace {

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l1, l2;
  for (int n = 1;; ++n) {
    const bool m1 = bool(std::getline(x, l1)), m2 = bool(std::getline(y, l2));
    if (!m1 && !m2) return "";
    if (!m1 || !m2 || l1 != l2)
      return "line " + std::to_string(n) + ": " + Show(m1 ? Trim(SjisToUtf8(l1)) : "(none)") + " against " +
             Show(m2 ? Trim(SjisToUtf8(l2)) : "(none)");
  }
}

}  // namespace

void Session::CheckSaved(const EstimateFiles& f, const std::string& workBase) {
  // A save that packed: the packed file holds the work files as they are.
  const std::string estimate = CurrentEstimatePath();
  if (estimate.empty()) return;
  const FileStamp now = StampOf(estimate);
  if (estimate == estimateBefore_ && now == packedBefore_) return;  // nothing packed
  std::map<std::string, std::string> entries;
  std::string why;
  CheckCount("save");
  if (!ReadArchive(estimate, entries, why)) Violation("save", fs::path(estimate).filename().string() + ": " + why);
  const std::string dir = fs::path(workBase).parent_path().string();
  for (const auto& [name, bytes] : entries) {
    bool read = false;
    const std::string work = ReadBytes(dir + "/" + name, read);
    if (!read && !bytes.empty())
      Violation("save", "the packed file holds " + name + ", the work folder does not");
    if (work != bytes) {
      size_t at = 0;
      while (at < work.size() && at < bytes.size() && work[at] == bytes[at]) ++at;
      Violation("save", "the packed " + name + " differs from the work file at byte " + std::to_string(at) + " (" +
                            std::to_string(bytes.size()) + " and " + std::to_string(work.size()) + " bytes)");
    }
  }
  for (int level = 1; level <= f.levels; ++level)
    if (!entries.count(fs::path(workBase).filename().string() + ".Y" + std::to_string(level)))
      Violation("save", "the packed file lacks level " + std::to_string(level));
  // What a reopen must show again.
  savedRows_[estimate] = {now, Snapshot(f)};
  std::ofstream(ctx_.soakDir + "/" + fs::path(estimate).stem().string() + ".snap", std::ios::binary)
      << now.size << " " << now.mtime << "\n"
      << savedRows_[estimate].rows;
}

void Session::CheckReopened(const EstimateFiles& f) {
  // An estimate opened again shows the rows it was saved with.
  const std::string estimate = CurrentEstimatePath();
  if (estimate.empty()) return;
  const FileStamp now = StampOf(estimate);
  SavedRows expected;
  if (auto it = savedRows_.find(estimate); it != savedRows_.end()) {
    expected = it->second;
  } else {
    std::ifstream in(ctx_.soakDir + "/" + fs::path(estimate).stem().string() + ".snap", std::ios::binary);
    if (!(in >> expected.stamp.size >> expected.stamp.mtime)) expected.stamp = {};
    in.get();
    std::ostringstream rows;
    rows << in.rdbuf();
    expected.rows = rows.str();
  }
  CheckCount("reopen");
  if (!(expected.stamp == now) || expected.rows.empty()) {
    // Saved where the soak did not see it (the close's own save) or never:
    // the packed file itself is what the work files must hold.
    std::map<std::string, std::string> entries, byExt;
    std::string why;
    if (!ReadArchive(estimate, entries, why)) Violation("reopen", fs::path(estimate).filename().string() + ": " + why);
    for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
    expected.rows = Snapshot(ReadEstimateFiles("", int(layout_.size()) - 1, true, &byExt));
    expected.stamp = now;
  }
  const std::string d = FirstDifference(expected.rows, Snapshot(f));
  if (!d.empty()) Violation("reopen", fs::path(estimate).filename().string() + " opened again: " + d);
  savedRows_[estimate] = expected;
}

void Session::CheckAll(const std::string& after) {
  (void)after;
  EDTSHEET_FRM& w = W();
  (void)w;
  // The work set of the open estimate.
  const std::string estimate = CurrentEstimatePath();
  const std::string name = estimate.empty() ? "無題" : fs::path(estimate).stem().string();
  const std::string workBase = ctx_.prog + "/WORK/" + name;
  const std::string layoutFile = workBase + ".Y$";
  std::error_code ec;
  const auto stamp = fs::last_write_time(layoutFile, ec);
  const std::string key = layoutFile + "@" + std::to_string(stamp.time_since_epoch().count());
  if (key != layoutFile_) {
    std::string why;
    layout_ = ReadLayout(layoutFile, why);
    if (layout_.empty()) Violation("layout", layoutFile + ": " + why);
    layoutFile_ = key;
  }
  // The level files, decoded and checked again only when their bytes changed.
  std::map<std::string, std::string> bytes;
  std::string filesKey = std::to_string(sumsStale_);
  for (int level = 1; level < int(layout_.size()); ++level) {
    const std::string ext = ".Y" + std::to_string(level);
    bool read = false;
    std::string file = ReadBytes(workBase + ext, read);
    if (!read) continue;
    bytes[ext] = std::move(file);
    filesKey += ext + ":" + std::to_string(bytes[ext].size()) + ":" + std::to_string(std::hash<std::string>{}(bytes[ext]));
  }
  const bool filesChanged = filesKey != filesKey_;
  if (filesChanged) {
    files_ = ReadEstimateFiles(workBase, int(layout_.size()) - 1, true, &bytes);
    filesKey_ = filesKey;
  }
  const EstimateFiles& files = files_;
  {
    // The tax rule of the estimate's own settings.
    const std::string ini = workBase + ".INI";
    const std::optional<Num> percent = ParseNum(IniValue(ini, "Boot", "STax"));
    tax_.known = percent.has_value() && !IniValue(ini, "Boot", "STaxMethod").empty();
    if (percent) tax_.percent = *percent;
    tax_.method = std::atoi(IniValue(ini, "Boot", "STaxMethod").c_str());
    tax_.keta = std::atoi(IniValue(ini, "Boot", "STaxMethodKeta").c_str());
    const std::string from = IniValue(ini, "Boot", "CaptionColmun1"), to = IniValue(ini, "Boot", "CaptionColmun2");
    captionFrom_ = from.empty() ? -1 : std::atoi(from.c_str());
    captionTo_ = to.empty() ? -1 : std::atoi(to.c_str());
  }
  if (const char* from = std::getenv("KORVANE_SOAK_TREE_FROM"); from && step_ >= std::atol(from)) {
    // The sheets of the files by name, for cutting a run down.
    std::function<void(int, int, const std::string&)> tree = [&](int level, int i, const std::string& ind) {
      const FileSheet& sh = files.sheets[size_t(level)][size_t(i)];
      for (size_t r = 0; r < sh.rows.size(); ++r) {
        const std::string name = Trim(SjisToUtf8(Field(sh.rows[r], Cols(level), 1)));
        if (sh.children[r] < 0 && name.empty()) continue;
        std::fprintf(stderr, "%s%d:%s%s\n", ind.c_str(), sh.recNos[r], name.c_str(), sh.children[r] >= 0 ? " ->" : "");
        if (sh.children[r] >= 0) tree(level + 1, sh.children[r], ind + "    ");
      }
    };
    std::fprintf(stderr, "---- files after step %ld\n", step_);
    if (files.sheets.size() > 1 && !files.sheets[1].empty()) tree(1, 0, "");
  }
  if (filesChanged) {
    CheckCount("chain", std::max<long>(1, long(files.sheets.size()) - 1));
    if (!files.faults.empty()) Violation("chain", files.faults.front());
  }
  const ShownSheet shown = ReadShown();
  totalsOff_ = false;
  CheckShownSheet(shown, Cols(ShownLevel()), ShownLevel());
  if (filesChanged) CheckFileSheets(files);
  // A recalculation of all levels that ran (its busy window said so).
  const bool recalcRan = std::find(busyTexts_.begin(), busyTexts_.end(), "全階層の再計算中！") != busyTexts_.end();
  if (recalculated_ && recalcRan) {
    CheckCarries(files, shown);
    if (!totalsOff_) sumsStale_ = false;
  }
  if (totalsOff_) sumsStale_ = true;
  // After a move, a save, a recalculation or an open: the sheet the level
  // bar names, as the files hold it. Not while the sheet on screen holds
  // edits not recorded, nor after a No or Cancel (edits given up stay on
  // screen until the sheet is read again).
  std::string bar = std::to_string(ShownLevel());
  for (int p = 1; p < ShownLevel(); ++p) bar += "/" + W().DMLabel(p)->text().toStdString();
  givenUp_ = EditsGivenUp(givenUp_, {bar != barBefore_, recalcRan, openAsked_, fileChosen_, declined_, SheetModifiedFlag()});
  if ((bar != barBefore_ || saveAsked_ || recalcRan || openAsked_) && !declined_ && !givenUp_ && !SheetModifiedFlag())
    CheckLevelBar(files, shown);
  barBefore_ = bar;
  if (saveAsked_) CheckSaved(files, workBase);
  if (openAsked_ && (estimate != estimateBefore_ || !(StampOf(workBase + ".Y1") == workStampBefore_)))
    reopenDue_ = true;
  if (reopenDue_) {
    reopenDue_ = false;
    CheckReopened(files);
  }
  CheckForeignFiles();
}

void Session::CheckForeignFiles() {
  const std::map<std::string, FileStamp> foreign = ForeignStamps(ctx_.prog);
  if (!foreignTaken_) {
    foreign_ = foreign;
    foreignTaken_ = true;
    return;
  }
  CheckCount("foreign-file");
  for (const auto& [path, st] : foreign) {
    auto it = foreign_.find(path);
    if (it == foreign_.end()) Violation("foreign-file", "a file appeared outside the data and work folders: " + path);
    if (!(it->second == st)) Violation("foreign-file", "a file changed outside the data and work folders: " + path);
  }
  for (const auto& [path, st] : foreign_)
    if (!foreign.count(path)) Violation("foreign-file", "a file went outside the data and work folders: " + path);
}

}  // namespace kv::soak
