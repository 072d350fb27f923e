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
#include <unordered_map>

#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"

namespace kv::soak {

namespace {

bool IsHashRun(std::string_view t) {
  const std::string s = Trim(t);
  return !s.empty() && s.find_first_not_of('#') == std::string::npos;
}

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
}  // namespace

bool IsMemoKind(const std::string& k) {
  return k == "ﾒ" || k == "Q" || k == "1" || k == "2" || k == "3" || k == "H" || k == "D";
}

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
  // A tax the rule in force does not give may be one of an earlier rule,
  // where the sheet was worked out before the rule changed (column, sum, the
  // tax shown): true when so.
  std::function<bool(int, const Num&, const std::string&)> earlierRule;
  const VariableKnowledge* vars = nullptr;
  // The edition the program runs in, and the estimate's expense rounding:
  // what an expense row holds and whether it counts (soak_editions.cpp).
  int edition = 2;
  ExpenseRounding expense;
  bool expenseValues = true;  // its amounts held to their rates
  // The sheet may show the sums another edition worked out (it counted the
  // expense rows this one does not, or the other way), its expense amounts
  // that edition's: either reading of the sums holds, the amounts are not held.
  bool expenseEither = false;
  long checks = 0;
  long taxChecks = 0;
  long expenseChecks = 0;
  std::map<std::string, long> answers;  // the formulas' answers by kind ("cannot tell" included)

  // A row definition's answer on a row (its "[[" cells as the row shows
  // them), kept by the definition and those cells: the sheets hold the same
  // rows from step to step, and every row's definitions are read after
  // every step.
  const FormulaAnswer& RowDefinitionAnswer(const std::string& def, const RowView& v) const {
    static std::unordered_map<std::string, FormulaAnswer> known;
    std::string key = def;
    for (size_t at = def.find("[["); at != std::string::npos && at + 2 < def.size(); at = def.find("[[", at + 2)) {
      const int col = LetterColumn(static_cast<unsigned char>(def[at + 2]));
      key += '\x1f';
      if (col >= 1 && col <= int(cols.size())) key += v.cell(col);
    }
    if (const auto it = known.find(key); it != known.end()) return it->second;
    if (known.size() > 20000) known.clear();
    FormulaWorld w;
    w.ref = [&](char kind, char32_t letter) -> RefRead {
      const int col = LetterColumn(letter);
      if (kind != '[' || col < 1 || col > int(cols.size())) return {};
      return RefRead::OfShown(v.cell(col));
    };
    return known.emplace(std::move(key), EvaluateFormula(def, w)).first->second;
  }

  // What a formula on a row reads there: the row's numbers typed in (a
  // text, an answer or what is worked out from it may lag behind).
  FormulaWorld RowWorld(const RowView& v) const {
    FormulaWorld w;
    w.vars = vars;
    w.ref = [this, &v](char kind, char32_t letter) -> RefRead {
      if (kind != '[') return {};
      const int col = LetterColumn(letter);
      if (col < 1 || col > int(cols.size())) return {RefRead::Kind::NoColumn, ""};
      const ColumnDef& d = cols[size_t(col - 1)];
      if (!d.Numeric() || !d.rowDef.empty() || d.type.rfind("A", 0) == 0) return {};
      return RefRead::OfShown(v.cell(col));
    };
    return w;
  }

  // The quantity formulas: the nearest answer column right of a formula
  // column holds the formula's value (with the totals on: the calculation of
  // the sheet works them out again), worked out on its row: its overflow mark
  // for a value beyond the calculable range, blanks for another error; an
  // assignment last leaves it as it was.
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
        const FormulaAnswer e = EvaluateFormula(formula, RowWorld(v));
        if (e.kind == FormulaAnswer::Kind::Unknown) {
          ++answers["formula-cannot-tell"];
          continue;
        }
        if (e.kind == FormulaAnswer::Kind::Empty) continue;
        ++checks;
        const std::string shown = v.cell(a);
        const auto wrong = [&](const std::string& want) {
          fail("formula", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(shown) + " where " +
                              formula + " gives " + want);
        };
        if (e.kind == FormulaAnswer::Kind::Error) {
          ++answers[e.range != 0 ? "formula-range" : "formula-error"];
          if (e.range != 0 ? !IsOverflowMark(shown) : !Plain(shown).empty())
            wrong(e.range != 0 ? "a value beyond the calculable range" : "the error «" + e.error + "» (a blank answer)");
          continue;
        }
        const Num want = CutTo(e.value.units * 10000, d.decimals);
        const bool over = TextLength(want, d.decimals) > d.width;
        const std::optional<Num> got = IsOverflowMark(shown) ? std::nullopt : ParseNum(shown);
        if (over ? !IsOverflowMark(shown) : (!got || got->units != want.units)) wrong(NumText(want));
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
        // (An operand holding the overflow mark, or no number, tells nothing here.)
        const FormulaAnswer& e = RowDefinitionAnswer(d.rowDef, v);
        if (e.kind != FormulaAnswer::Kind::Value) continue;
        ++checks;
        const Num want = CutTo(e.value.units * 10000, d.decimals);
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
        // The equipment edition's rows marked in its 丸め column (J of its
        // definitions file) hold their amounts rounded up: S to thousands,
        // H to hundreds.
        if (edition == 1 && got && want.units > 0 && cols.size() >= 10) {
          const std::string mark = Trim(v.cell(10));
          const __int128 step = mark == "S" ? __int128(1000) * 10000 : mark == "H" ? __int128(100) * 10000 : 0;
          if (step > 0 && got->units == (want.units + step - 1) / step * step) continue;
        }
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
      // With `expenseEither`: what the other reading of the expense rows
      // (counted, or not) adds to each sum, and whether it takes in an
      // expense amount holding the overflow mark (an expense row of a marked
      // sum shows the mark, and so do the sums that count it).
      __int128 dS = 0, dT[7] = {0, 0, 0, 0, 0, 0, 0};
      bool overS = false, overT[7] = {false, false, false, false, false, false, false};
      bool otherOverS = false, otherOverT[7] = {false, false, false, false, false, false, false};
      bool badS = false;
      auto check = [&](const std::string& shown, __int128 sum, bool over, const std::string& what, __int128 other,
                       bool otherOver) {
        // A total that takes in an overflowed amount shows the mark itself.
        const auto holds = [&](__int128 units, bool marked) {
          Num want;
          want.units = units;
          if (marked || TextLength(want, d.decimals) > d.width) return IsOverflowMark(shown);
          const std::optional<Num> got = ParseNum(shown);
          return got && got->units == units;
        };
        ++checks;
        if (holds(sum, over) || ((other != 0 || otherOver != over) && holds(sum + other, otherOver))) return;
        Num want;
        want.units = sum;
        if (over || TextLength(want, d.decimals) > d.width)
          fail("total", where + " " + what + " column " + d.heading + ": " + Show(shown) +
                            " where the rows hold an overflow");
        else
          fail("total", where + " " + what + " column " + d.heading + ": " + Show(shown) + " where the rows sum to " +
                            NumText(want));
      };
      for (int r = 1; r <= n; ++r) {
        const RowView v = row(r);
        if (v.memo || IsMemoKind(v.kind)) continue;
        const std::string text = v.cell(c);
        const int order = TotalOrder(v.kind);
        if (order > 0) {
          check(text, T[order], overT[order], "row " + std::to_string(r) + " (" + v.kind + ")", dT[order],
                otherOverT[order]);
          for (int k = 1; k <= order; ++k) {
            T[k] = dT[k] = 0;
            overT[k] = otherOverT[k] = false;
          }
          continue;
        }
        const bool item = v.kind == " " || v.kind == "Z" || v.kind == "S";
        bool special = v.kind == "ｼ";
        if (v.kind == "ｹ") {
          const int f = FormulaColumnOf(cols);
          const std::string rate = f > 0 ? Trim(v.cell(f)) : "";
          const ExpenseInEdition e = ExpenseIn(edition, rate);
          special = e.counted;
          if (expenseEither && IsOverflowMark(text)) {
            // Counted here, this reading holds the mark (below); else the other.
            if (!e.counted) {
              otherOverS = true;
              for (bool& o : otherOverT) o = true;
            }
          } else if (expenseEither) {
            if (const std::optional<Num> x = ParseNum(text)) {
              const __int128 other = e.counted ? -x->units : x->units;
              dS += other;
              for (__int128& t : dT) t += other;
            }
          }
          Num sum;
          sum.units = S;
          if (const std::optional<Num> want = e.fromRate && expenseValues && !expenseEither && !overS && !badS
                                                  ? ExpenseAmount(sum, rate, expense)
                                                  : std::nullopt) {
            ++expenseChecks;
            const bool tooLong = TextLength(*want, d.decimals) > d.width;
            const std::optional<Num> got = IsOverflowMark(text) ? std::nullopt : ParseNum(text);
            if (tooLong ? !IsOverflowMark(text) : (!got || got->units != want->units))
              fail("edition-value", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(text) +
                                        " where the expense rate " + rate + " on " + NumText(sum) + " gives " +
                                        NumText(*want) + " (edition " + std::to_string(edition) + ", method " +
                                        std::to_string(expense.method) + ", unit 10^" +
                                        std::to_string(expense.keta) + ")");
          }
        }
        if (v.kind == "ｼ" && !overS) {
          Num sum;
          sum.units = S;
          if (const std::optional<Num> want = tax.Apply(sum)) {
            ++taxChecks;
            const bool tooLong = TextLength(*want, d.decimals) > d.width;
            const std::optional<Num> got = IsOverflowMark(text) ? std::nullopt : ParseNum(text);
            Num otherSum;
            otherSum.units = S + dS;
            const std::optional<Num> other = dS != 0 ? tax.Apply(otherSum) : std::nullopt;
            if ((tooLong ? !IsOverflowMark(text) : (!got || (got->units != want->units && !(other && got->units == other->units)))) &&
                !(otherOverS && IsOverflowMark(text)) && !(earlierRule && earlierRule(c, sum, text)))
              fail("tax", where + " row " + std::to_string(r) + " column " + d.heading + ": " + Show(text) +
                              " where the tax on " + NumText(sum) + " is " + NumText(*want) + " (" +
                              NumText(tax.percent) + " %, method " + std::to_string(tax.method) + ", unit 10^" +
                              std::to_string(tax.keta) + ")");
          }
        }
        if ((item && !v.nonPrint) || special) {
          if (IsOverflowMark(text)) {
            overS = true;
            for (bool& o : overT) o = true;
            // (An expense row counted here only marks this reading.)
            if (!(expenseEither && v.kind == "ｹ")) {
              otherOverS = true;
              for (bool& o : otherOverT) o = true;
            }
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
      if (!badS) check(closing(c), S, overS, "closing total", dS, otherOverS);
    }
  }
};

std::string Utf8Field(const std::string& rec, const LevelColumns& cols, int c) {
  return SjisToUtf8(Field(rec, cols, c));
}

}  // namespace

void Session::CheckShownSheet(const ShownSheet& s, const LevelColumns& cols, int level) {
  SheetCheck k{*this, cols, tax_, "sheet on screen (level " + std::to_string(level) + ")",
               [this](const std::string& kind, const std::string& d) { Violation(kind, d); },
               [&](int col, const Num& sum, const std::string& shown) {
                 return ScreenTaxEarlier(s, level, col, sum, shown);
               }};
  EditionRules(k.edition, k.expense, k.expenseValues);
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
  if (totalsOn_) {
    // The automatic totals as the estimator switched them: every total and
    // the closing line are the sums of the rows above them; on a sheet read
    // as another edition worked it out, not until it is worked out again.
    k.expenseEither = EditionMayLag();
    k.Sums(s.imax, row, [&s](int c) { return s.totals.cells[size_t(c)]; });
    CheckCount("total", k.checks);
    CheckCount("tax", k.taxChecks);
    CheckCount("edition-value", k.expenseChecks);
    k.checks = 0;
    k.vars = &vars_;
    k.Formulas(s.imax, row);
    CheckCount("formula", k.checks);
    for (const auto& [kind, n] : k.answers) CheckCount(kind, n);
    return;
  }
  // Switched off: a total cell shows its mask over the column's width, a
  // blank, or a number the column holds (one F3 worked out).
  long masks = 0;
  auto masked = [&](const std::string& shown, const ColumnDef& d, const std::string& where) {
    ++masks;
    if (CellCanShow(shown, d, true)) return;
    Violation("total", "sheet on screen (level " + std::to_string(level) + ") " + where + " column " + d.heading + ": " +
                           Show(shown) + " with the automatic totals off");
  };
  for (int c = 1; c <= int(cols.size()); ++c) {
    const ColumnDef& d = cols[size_t(c - 1)];
    if (Trim(d.totalDef).empty()) continue;
    for (int r = 1; r <= s.imax; ++r) {
      const ShownRow& x = s.rows[size_t(r)];
      if (x.memo || !IsMaskedKind(x.kind) || c >= int(x.cells.size())) continue;
      masked(x.cells[size_t(c)], d, "row " + std::to_string(r) + " (" + x.kind + ")");
    }
    if (c < int(s.totals.cells.size())) masked(s.totals.cells[size_t(c)], d, "closing line");
  }
  CheckCount("total-masked", masks);
}

void Session::CheckFileSheets(const EstimateFiles& f, const std::set<std::string>& changed) {
  // The sheets the step wrote (their content changed): the writer works every
  // sheet out before it writes it, whatever the automatic totals say.
  for (int level = 1; level < int(f.sheets.size()); ++level) {
    const LevelColumns& cols = Cols(level);
    for (size_t i = 0; i < f.sheets[size_t(level)].size(); ++i) {
      const FileSheet& sh = f.sheets[size_t(level)][i];
      const std::string sig = SheetSignature(sh);
      if (!changed.count(sig)) continue;
      SheetCheck k{*this, cols, tax_,
                   "level " + std::to_string(level) + " file, sheet from record " +
                       (sh.recNos.empty() ? std::string("-") : std::to_string(sh.recNos[0])),
                   [this](const std::string& kind, const std::string& d) { Violation("file-" + kind, d); },
                   [this, &sig](int, const Num&, const std::string&) { return EarlierTaxSheet(sig); }};
      EditionRules(k.edition, k.expense, k.expenseValues);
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
      if (staleSheets_.count(sig)) continue;
      k.Sums(int(sh.rows.size()), row, [&sh, &cols](int c) { return Utf8Field(sh.closing, cols, c); });
      CheckCount("file-total", k.checks);
      CheckCount("file-tax", k.taxChecks);
      CheckCount("file-edition-value", k.expenseChecks);
      k.checks = 0;
      k.vars = &vars_;
      k.Formulas(int(sh.rows.size()), row);
      CheckCount("file-formula", k.checks);
      for (const auto& [kind, n] : k.answers) CheckCount("file-" + kind, n);
    }
  }
}

void Session::CheckCarries(const EstimateFiles& f, const std::set<std::string>* changed) {
  // A breakdown sheet that was written carries its closing total into its
  // parent row. A price typed over a carried one stands until the breakdown
  // is written again (recorded, or the recalculation of all levels): only
  // the breakdowns written by the step are held to it, or all of them after
  // a recalculation of all levels.
  for (int level = 2; level < int(f.sheets.size()); ++level) {
    const LevelColumns& cols = Cols(level);
    const LevelColumns& up = Cols(level - 1);
    for (const FileSheet& parent : f.sheets[size_t(level - 1)]) {
      for (size_t r = 0; r < parent.rows.size(); ++r) {
        if (r >= parent.children.size() || parent.children[r] < 0) continue;
        const FileSheet& child = f.sheets[size_t(level)][size_t(parent.children[r])];
        if (changed && !changed->count(SheetSignature(child))) continue;
        for (int c = 1; c <= int(cols.size()); ++c) {
          const std::string& carry = cols[size_t(c - 1)].carryDef;
          const size_t arrow = carry.find("->");
          if (arrow == std::string::npos || arrow + 4 >= carry.size()) continue;
          const char letter = carry[arrow + 4];
          const int to = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : letter - 'a' + 27;
          if (to < 1 || to > int(up.size())) continue;
          const std::string total = Utf8Field(child.closing, cols, c);
          const std::string carried = Utf8Field(parent.rows[r], up, to);
          CheckCount(changed ? "carry" : "carry-all");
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
                                   Show(total) + (changed ? " (the breakdown was written)" : " (all levels recalculated)"));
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

bool Session::BarMoved(const std::string& bar) const {
  if (bar == barBefore_ || viewAsked_) return false;
  // Showing the levels' totals (階層表示設定 "縦計"), the labels change with
  // every change of a total: on the same level only a step that moves tells
  // another sheet. A save, under its name or another, stays on its sheet
  // (its recording changes the totals) and takes no undo copy; so does a
  // level-up whose question (上階層に移動しますか) was not answered with a
  // move: the sheet was at most recorded, not read again.
  if (dispMode_ == "縦計" && std::atoi(bar.c_str()) == std::atoi(barBefore_.c_str())) {
    const bool askedUp = std::any_of(stepBoxes_.begin(), stepBoxes_.end(),
                                     [](const std::string& b) { return b.rfind("dialog Select_2\t", 0) == 0; });
    return navigated_ && !saveAsked_ && !askedUp;
  }
  return true;
}

int Session::ShownLevel() {
  // The level bar shows a button (and a label) for each level above the
  // sheet on screen.
  int buttons = 0;
  for (int i = 1; i <= EDTSHEET_FRM::kLevelButtons; ++i)
    if (W().DM_Button(i) && W().DM_Button(i)->isVisible()) ++buttons;
  return buttons + 1;
}

bool SameCell(const std::string& shown, const std::string& stored) {
  const std::string a = Plain(shown), b = Plain(stored);
  if (a == b) return true;
  const std::optional<Num> x = ParseNum(a), y = ParseNum(b);
  return x && y && x->units == y->units;
}

bool CellCanShow(const std::string& shown, const ColumnDef& d, bool maskAllowed) {
  const std::string t = Trim(shown);
  if (t.empty() || IsOverflowMark(t)) return true;
  if (IsHashRun(t)) return maskAllowed && shown.size() == size_t(d.width) && t.size() == size_t(d.width);
  const std::optional<Num> n = ParseNum(t);
  return n && TextLength(*n, d.decimals) <= d.width;
}

bool IsMaskedKind(const std::string& kind) { return kTotalKinds.count(kind) || kind == "ｼ" || kind == "ｹ"; }

bool EditsGivenUp(bool before, const StepSeen& step) {
  // Edits given up by a No stay on screen, unrecorded, until the sheet is
  // read again or edited again (the next recording writes them after all).
  // An open reads the sheet again only when a file was chosen: one refused
  // below level 1, or cancelled, leaves the sheet as it was. A recording
  // refused at the level's most records leaves its edits on screen the same
  // way, and the command it came before (a recalculation, a move) not done.
  bool givenUp = before;
  if (step.barChanged || step.recalculated || (step.fileChosen && !step.declined) || step.modified) givenUp = false;
  if ((step.declined || step.refused) && !step.barChanged) givenUp = true;
  return givenUp;
}

bool EstimateLoaded(const std::string& before, const std::string& now, const std::string& savedAs) {
  return now != before && (savedAs.empty() || now != savedAs);
}

// The sheet on screen against a sheet of the files: every cell of every row,
// then the rows below (blank on screen where the file has none).
std::string SheetDiff(const ShownSheet& s, const FileSheet& f, const LevelColumns& cols, bool totalsOff, int memoMax,
                      bool earlierTax) {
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
    // The memo-type rows show their stored text merged over the whole row
    // (up to the memo length); a special memo row ("Q") is painted column by
    // column like an item row, its numbers as stored.
    if (IsMemoKind(kind) && kind != "Q") {
      const std::string shown = x.cells.size() > 1 ? x.cells[1] : std::string();
      const std::string memo = Plain(SjisToUtf8(SjisHead(std::string_view(rec).substr(19), size_t(std::max(memoMax, 0)))));
      if (!x.memo || Plain(shown) != memo)
        return "memo row " + std::to_string(r) + " shows " + Show(shown) + (x.memo ? "" : " as no memo row") +
               ", the file holds " + Show(memo);
      continue;
    }
    if (x.memo) return "row " + std::to_string(r) + " is shown as a memo row, the file holds kind " + Show(kind);
    // A row's header marks a breakdown exactly when the row has one.
    const bool breakdown = size_t(r - 1) < f.children.size() && f.children[size_t(r - 1)] >= 0;
    if (x.breakdown != breakdown)
      return "row " + std::to_string(r) + "'s header " + (x.breakdown ? "marks a breakdown the row has not" : "does not mark its breakdown");
    const bool totalRow = IsMaskedKind(kind);
    for (int c = 1; c <= int(cols.size()) && c < int(x.cells.size()); ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      const std::string& shown = x.cells[size_t(c)];
      // With the automatic totals off the totals on screen may be older than
      // those the writer computed into the file, or masked.
      if ((totalsOff || earlierTax) && totalRow && !Trim(d.totalDef).empty()) {
        if (!CellCanShow(shown, d, true))
          return "row " + std::to_string(r) + " column " + d.heading + " shows " + Show(shown) +
                 ", which the column cannot hold";
        continue;
      }
      // The writer works the formulas and row definitions out whatever the
      // automatic totals say; with them off the computed cells on screen may
      // be older than the file's.
      if (totalsOff && kind != "Q" && (!d.rowDef.empty() || d.type.rfind("A", 0) == 0)) {
        if (!CellCanShow(shown, d, false))
          return "row " + std::to_string(r) + " column " + d.heading + " shows " + Show(shown) +
                 ", which the column cannot hold";
        continue;
      }
      const std::string stored = Utf8Field(rec, cols, c);
      if (!SameCell(shown, stored))
        return "row " + std::to_string(r) + " column " + d.heading + " shows " + Show(shown) + ", the file holds " +
               Show(stored);
    }
  }
  return {};
}

std::string ExpectedLabel(const std::string& rec, const LevelColumns& cols, int from, int to) {
  std::string bytes;
  for (int c = std::max(from, 1); c <= std::min(to, int(cols.size())); ++c) {
    const ColumnDef& d = cols[size_t(c - 1)];
    const std::string field = Field(rec, cols, c);
    if (d.type != "W") {
      bytes += field;
      continue;
    }
    // A wide column shows one line alone: its first line, or its text cut to
    // the one-line width (half its width less four bytes, a half to even).
    const int n = std::max(0, (d.width - 4) / 2 + ((d.width - 4) % 2 != 0 && ((d.width - 4) / 2) % 2 != 0 ? 1 : 0));
    const size_t lf = field.find('\n');
    if (lf == std::string::npos) {
      bytes += std::string(SjisHead(field, size_t(n)));
    } else {
      bytes += field.substr(0, lf > 0 && field[lf - 1] == '\r' ? lf - 1 : lf);
    }
  }
  return ":" + SjisToUtf8(bytes);
}

std::string NodeTextOf(const std::string& rec, const LevelColumns& cols, int from, int to) {
  if (from < 1 || to < from || to > int(cols.size())) return {};
  const int start = cols[size_t(from - 1)].start;
  int width = 0;
  for (int c = from; c <= to; ++c) width += cols[size_t(c - 1)].width;
  if (start < 1 || width < 1 || size_t(start) > rec.size()) return {};
  const std::string run = rec.substr(size_t(start - 1), size_t(width));
  const size_t b = run.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return SjisToUtf8(run.substr(b, run.find_last_not_of(' ') + 1 - b));
}

std::string SheetSignature(const FileSheet& sh) {
  std::string sig = std::to_string(sh.level) + "|";
  for (const std::string& r : sh.rows) sig += r.substr(2, 1) + r.substr(19) + "\n";
  sig += "G" + (sh.closing.size() > 19 ? sh.closing.substr(19) : std::string());
  return sig;
}

bool BreakdownLeftOut(const FileSheet& was, const EstimateFiles& now, const std::map<std::string, std::string>& bytes) {
  if (SheetRecordsKept(was, bytes)) return false;
  const std::string sig = SheetSignature(was);
  if (was.level >= 0 && was.level < int(now.sheets.size()))
    for (const FileSheet& sh : now.sheets[size_t(was.level)])
      if (SheetSignature(sh) == sig) return false;
  return true;
}

// The first row of a breakdown not yet recorded: the parent row's heading
// columns at the parent level's places, the rest blank.
FileSheet Session::FirstVisitSheet(const std::string& parent, int level) {
  FileSheet fs;
  fs.level = level;
  std::string rec(size_t(form_.length), ' ');
  const LevelColumns& up = Cols(level - 1);
  for (int c = std::max(downCopyFrom_, 1); c <= std::min(downCopyTo_, int(up.size())); ++c) {
    const ColumnDef& d = up[size_t(c - 1)];
    if (d.start < 1 || size_t(d.start - 1 + d.width) > rec.size() || size_t(d.start - 1 + d.width) > parent.size()) continue;
    rec.replace(size_t(d.start - 1), size_t(d.width), parent.substr(size_t(d.start - 1), size_t(d.width)));
  }
  fs.rows = {rec};
  fs.closing = std::string(size_t(form_.length), ' ');
  return fs;
}

void Session::CheckLevelBar(const EstimateFiles& f, const ShownSheet& s, bool compare) {
  // The sheet the level bar names: down from the top sheet through the rows
  // whose headings its labels show, every label exactly its row's heading;
  // a row without a breakdown yet, on the last label, names the first visit
  // of its breakdown (the heading copied into its first row).
  EDTSHEET_FRM& w = W();
  const int level = ShownLevel();
  struct Candidate {
    std::vector<int> rows;  // the row of each level above
    int sheet = 0;          // of the level reached; -1 a first visit
    const std::string* parent = nullptr;
  };
  std::vector<Candidate> candidates = {{{}, 0, nullptr}};
  std::string labels;
  // 階層表示設定 "縦計" shows each level's totals instead of the parent's
  // heading, but for the headings a jump to a search hit writes (a jump that
  // records first searches again instead), until the bar is written anew.
  if (dispMode_ == "縦計" && level > 1) {
    const std::string first = w.DMLabel(1) ? w.DMLabel(1)->text().toStdString() : "";
    const bool jumped = searchJumped_ && !BoxSeen("データが変更されているので記録後に再検索を実行します。");
    barHeadings_ = (jumped || barHeadings_) && first.rfind(":", 0) == 0;
  }
  for (int p = 1; p < level; ++p) {
    const std::string label = w.DMLabel(p) ? w.DMLabel(p)->text().toStdString() : "";
    labels += " / " + label;
    // Showing the totals the path is the estimator's own or any.
    const bool totals = dispMode_ == "縦計" && !barHeadings_;
    const std::string start = totals ? std::to_string(p) + ")階層-計 (" : ":";
    if (label.rfind(start, 0) != 0)
      Violation("level-bar", "the label of level " + std::to_string(p) + " reads " + Show(label) + ", not " +
                                 Show(start) + (totals ? " and the level's totals" : " and a heading"));
    const std::string name = Plain(label.substr(1));
    std::vector<Candidate> next;
    for (const Candidate& c : candidates) {
      if (c.sheet < 0 || p >= int(f.sheets.size()) || c.sheet >= int(f.sheets[size_t(p)].size())) continue;
      const FileSheet& sh = f.sheets[size_t(p)][size_t(c.sheet)];
      for (size_t r = 0; r < sh.rows.size(); ++r) {
        if (!totals && Plain(ExpectedLabel(sh.rows[r], Cols(p), captionFrom_, captionTo_).substr(1)) != name) continue;
        Candidate n = c;
        n.rows.push_back(int(r));
        n.sheet = r < sh.children.size() ? sh.children[r] : -1;
        n.parent = &sh.rows[r];
        if (n.sheet < 0 && p < level - 1) continue;  // no level below a breakdown not yet recorded
        next.push_back(n);
      }
    }
    candidates = std::move(next);
  }
  CheckCount("level-bar");
  if (candidates.empty())
    Violation("level-bar", "level " + std::to_string(level) + labels +
                               ": no row of the files has the heading the level bar names");
  // The path the estimator took, where it knows it (F9 on a row it could tell
  // in the files): the level bar must name that very row.
  bool known = int(path_.size()) == level - 1;
  for (const std::optional<int>& p : path_) known = known && p.has_value();
  if (known) {
    std::vector<int> rows;
    for (const std::optional<int>& p : path_) rows.push_back(*p);
    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.rows == rows; });
    CheckCount("level-path");
    if (it == candidates.end()) {
      std::string want;
      int sheet = 0;
      for (int p = 1; p < level && sheet >= 0 && p < int(f.sheets.size()); ++p) {
        const FileSheet& sh = f.sheets[size_t(p)][size_t(sheet)];
        const int r = rows[size_t(p - 1)];
        if (r >= int(sh.rows.size())) {
          want += " / (row " + std::to_string(r + 1) + " of " + std::to_string(sh.rows.size()) + ")";
          break;
        }
        want += " / " + ExpectedLabel(sh.rows[size_t(r)], Cols(p), captionFrom_, captionTo_);
        sheet = r < int(sh.children.size()) ? sh.children[size_t(r)] : -1;
      }
      std::string rowsText, others;
      for (int r : rows) rowsText += " " + std::to_string(r + 1);
      for (const Candidate& c : candidates) {
        others += others.empty() ? " (the bar fits rows" : ";";
        for (int r : c.rows) others += " " + std::to_string(r + 1);
      }
      if (!others.empty()) others += ")";
      Violation("level-bar", "level " + std::to_string(level) + labels + ": the estimator went down through" + want +
                                 " (rows" + rowsText + ")" + others);
    }
    candidates = {*it};
  }
  if (!compare) {
    if (candidates.size() == 1) {
      path_.clear();
      for (int r : candidates.front().rows) path_.push_back(r);
    }
    return;
  }
  std::string why;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return (a.sheet >= 0) > (b.sheet >= 0); });
  // The path is known from here on only when one row of the files fits.
  const Candidate* fits = nullptr;
  int fitting = 0;
  for (const Candidate& c : candidates) {
    // A breakdown not recorded yet shows its first row as the move down made
    // it, or nothing once the sheet is read again from its (empty) files.
    std::vector<FileSheet> expected;
    if (c.sheet >= 0) {
      expected.push_back(f.sheets[size_t(level)][size_t(c.sheet)]);
    } else {
      expected.push_back(FirstVisitSheet(*c.parent, level));
      expected.emplace_back();
    }
    for (const FileSheet& e : expected) {
      const std::string d = SheetDiff(s, e, Cols(level), !totalsOn_, memoMax_, TotalsMayDiffer(e));
      if (std::getenv("KORVANE_SOAK_WHY")) {
        std::string rows;
        for (int r : c.rows) rows += " " + std::to_string(r);
        std::fprintf(stderr, "  candidate rows%s sheet %d from record %d: %s\n", rows.c_str(), c.sheet,
                     e.recNos.empty() ? -1 : e.recNos.front(), d.c_str());
      }
      if (d.empty()) {
        if (fits != &c) ++fitting;
        fits = &c;
        break;
      }
      if (why.empty()) why = d;
    }
  }
  if (fits) {
    path_.assign(size_t(level - 1), std::nullopt);
    if (fitting == 1)
      for (size_t p = 0; p < fits->rows.size(); ++p) path_[p] = fits->rows[p];
    return;
  }
  Violation("level-bar", "level " + std::to_string(level) + labels + ": " + why +
                             (candidates.size() > 1 ? " (and " + std::to_string(candidates.size() - 1) + " more rows of that heading)" : ""));
}

// The files' sheet on the estimator's path, when it knows the path.
const FileSheet* Session::PathSheet(const EstimateFiles& f, std::optional<FileSheet>& firstVisit) {
  const int level = ShownLevel();
  if (int(path_.size()) != level - 1 || f.sheets.size() < 2 || f.sheets[1].empty()) return nullptr;
  int sheet = 0;
  for (int p = 1; p < level; ++p) {
    if (!path_[size_t(p - 1)] || p >= int(f.sheets.size()) || sheet < 0) return nullptr;
    const FileSheet& sh = f.sheets[size_t(p)][size_t(sheet)];
    const int r = *path_[size_t(p - 1)];
    if (r < 0 || r >= int(sh.rows.size())) return nullptr;
    sheet = r < int(sh.children.size()) ? sh.children[size_t(r)] : -1;
    if (sheet < 0) {
      if (p != level - 1) return nullptr;
      firstVisit = FirstVisitSheet(sh.rows[size_t(r)], level);
      return &*firstVisit;
    }
  }
  if (level >= int(f.sheets.size()) || sheet >= int(f.sheets[size_t(level)].size())) return nullptr;
  return &f.sheets[size_t(level)][size_t(sheet)];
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
  // いいえ to the layout question converted its records to the current
  // layout and record form: they are held by heading to the file's values
  // (opened-as-stored), not byte for byte to what it was saved with.
  if (layoutAnswer_ == "No" && fitAnswer_ != "Yes") return;
  CheckCount("reopen");
  if (!(expected.stamp == now) || expected.rows.empty()) {
    // Saved where the soak did not see it (the close's own save) or never:
    // the packed file itself is what the work files must hold.
    std::map<std::string, std::string> entries, byExt;
    std::string why;
    if (!ReadArchive(estimate, entries, why)) Violation("reopen", fs::path(estimate).filename().string() + ": " + why);
    for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = bytes;
    expected.rows = Snapshot(ReadEstimateFiles("", int(layout_.size()) - 1, RecordFormOfSet(byExt), &byExt));
    expected.stamp = now;
  }
  const std::string d = FirstDifference(expected.rows, Snapshot(f));
  if (!d.empty()) Violation("reopen", fs::path(estimate).filename().string() + " opened again: " + d);
  savedRows_[estimate] = expected;
}

void Session::CheckAll(const std::string& after) {
  (void)after;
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
    std::vector<LevelColumns> layout = ReadLayout(layoutFile, why);
    // An untitled estimate has its layout in the work folder from the start;
    // a named one without its layout file is a fault.
    if (layout.empty() && !(estimate.empty() && !layout_.empty())) Violation("layout", layoutFile + ": " + why);
    if (!layout.empty()) layout_ = std::move(layout);
    layoutFile_ = key;
  }
  // The level files, decoded and checked again only when their bytes changed,
  // by the record form the work set's settings name.
  form_ = RecordFormOf(workBase + ".INI");
  std::map<std::string, std::string> bytes;
  std::string filesKey = workBase + "@" + std::to_string(form_.length) + (form_.hex ? "h" : "d");
  for (int level = 1; level < int(layout_.size()); ++level) {
    const std::string ext = ".Y" + std::to_string(level);
    bool read = false;
    std::string file = ReadBytes(workBase + ext, read);
    if (!read) continue;
    bytes[ext] = std::move(file);
    filesKey += ext + ":" + std::to_string(bytes[ext].size()) + ":" + std::to_string(std::hash<std::string>{}(bytes[ext]));
  }
  const bool filesChanged = filesKey != filesKey_;
  {
    // The level files without their page numbers (bytes 16-19 of every
    // record, which the page numbering rewrites for a paper or print form).
    std::string data;
    for (const auto& [ext, b] : bytes) {
      std::string copy = b;
      for (size_t at = 15; at + 4 <= copy.size(); at += size_t(form_.length)) copy.replace(at, 4, "    ");
      data += ext + ":" + std::to_string(std::hash<std::string>{}(copy));
    }
    dataKey_ = data;
  }
  if (filesChanged) {
    if (!bytes.count(".Y1") && estimate.empty()) {
      // An untitled estimate not recorded yet: one empty sheet.
      files_ = EstimateFiles{};
      files_.levels = 1;
      files_.sheets.resize(size_t(layout_.size()) + 1);
      files_.sheets[1].emplace_back();
      files_.sheets[1][0].level = 1;
    } else {
      files_ = ReadEstimateFiles(workBase, int(layout_.size()) - 1, form_, &bytes);
    }
    filesKey_ = filesKey;
  }
  const EstimateFiles& files = files_;
  // The tax rule the estimate's settings file holds.
  const TaxRule fileRule = TaxRuleOf(workBase + ".INI");
  {
    // The estimate's own settings.
    const std::string ini = workBase + ".INI";
    const auto number = [&ini](const char* section, const char* k, int fallback) {
      const std::string v = IniValue(ini, section, k);
      return v.empty() ? fallback : std::atoi(v.c_str());
    };
    captionFrom_ = number("Boot", "CaptionColmun1", -1);
    captionTo_ = number("Boot", "CaptionColmun2", -1);
    downCopyFrom_ = number("Boot", "DownCopyColmun1", -1);
    downCopyTo_ = number("Boot", "DownCopyColmun2", -1);
    memoMax_ = number("ﾒﾓ行", "MAX", 200);
  }
  if (const char* from = std::getenv("KORVANE_SOAK_TREE_FROM"); from && step_ >= std::atol(from)) {
    // The sheets of the files by name, for cutting a run down.
    std::function<void(int, int, const std::string&)> tree = [&](int level, int i, const std::string& ind) {
      const FileSheet& sh = files.sheets[size_t(level)][size_t(i)];
      for (size_t r = 0; r < sh.rows.size(); ++r) {
        const std::string name = Trim(SjisToUtf8(Field(sh.rows[r], Cols(level), 1)));
        if (sh.children[r] < 0 && name.empty() && level == 1) continue;
        std::fprintf(stderr, "%s%d:%s%s\n", ind.c_str(), sh.recNos[r], name.c_str(), sh.children[r] >= 0 ? " ->" : "");
        if (sh.children[r] >= 0) tree(level + 1, sh.children[r], ind + "    ");
      }
    };
    std::fprintf(stderr, "---- files after step %ld\n", step_);
    if (files.sheets.size() > 1 && !files.sheets[1].empty()) tree(1, 0, "");
  }
  // An estimate read from its packed file by this step (an open, the start,
  // the recovery): what it shows and holds is what its file holds, read by
  // the file's own layout and record form.
  bool readFromFile = false, openedUnderOtherRule = false;
  {
    const bool firstCheck = barBefore_.empty();
    readFromFile =
        !estimate.empty() && !classifyAsked_ &&
        (firstCheck ||
         (openAsked_ && fileChosen_ && (estimate != estimateBefore_ || !(StampOf(workBase + ".Y1") == workStampBefore_))) ||
         (openAsked_ && !newAsked_ && EstimateLoaded(estimateShown_, estimate, savedAs_)));
    // (Also when another command of the step followed the open: a
    // classification build given after it, say, and refused.)
    if (readFromFile || (!estimate.empty() && openAsked_ && fileChosen_)) EditionLagOf(files);
    if (readFromFile)
      openedUnderOtherRule = CheckOpenedAsStored(estimate, workBase, ReadShown());
    else if (!asStoredStep_.empty())
      CheckAsStoredFollowUp(estimate, workBase);
    else
      asStored_.reset();
    if (openAsked_ || firstCheck) CheckOpenRefused(estimate);
  }
  if (filesChanged) {
    CheckCount("chain", std::max<long>(1, long(files.sheets.size()) - 1));
    if (!files.faults.empty()) Violation("chain", files.faults.front());
  }
  // (No to what the layout cannot hold, or an older form's open declined or
  // refused: the estimate is not opened, though the save before it wrote the
  // work files.)
  CheckEditions(files, readFromFile && fitAnswer_ != "No" && !olderNotOpened_);

  const ShownSheet shown = ReadShown();
  const int level = ShownLevel();
  std::string bar = std::to_string(level);
  for (int p = 1; p < level; ++p) bar += "/" + W().DMLabel(p)->text().toStdString();
  const bool firstCheck = barBefore_.empty();
  const bool estimateChanged = !firstCheck && estimate != estimateShown_;
  // A display command rewrites the labels (another level display) without
  // moving: only a move reads another sheet.
  const bool moved = BarMoved(bar);
  const bool barChanged = moved || estimateChanged;
  // A work set read anew (another estimate, or this one opened again): the
  // sheets it holds are its own, not written by the step.
  // An open that read a work set: another estimate, or this one's work
  // files unpacked again.
  // (Not an open given up at its file dialog: the work files it packed
  // first, as a save would, are written, and the sheet on screen keeps the
  // edits the user chose not to save.)
  // (Nor an open refused at the question of what the current layout cannot
  // hold: the estimate open before stays as it was in memory, its undo copy
  // too, though its save question may have written its work files.)
  const bool reopened = openAsked_ && fileChosen_ && fitAnswer_ != "No" &&
                        (estimate != estimateBefore_ || !(StampOf(workBase + ".Y1") == workStampBefore_));
  const bool newSet = firstCheck || estimateChanged || !sheetsKnown_ || reopened || newAsked_;
  if (newSet) {
    path_.clear();
    undoCopy_.reset();
  }

  // The sheets of the files the step wrote: those whose content is new.
  std::set<std::string> sigs, changed;
  std::map<std::string, bool> appended;  // by signature: every record lies past the file's end before the step
  for (int l = 1; l < int(files.sheets.size()); ++l)
    for (const FileSheet& sh : files.sheets[size_t(l)]) {
      const std::string sig = SheetSignature(sh);
      sigs.insert(sig);
      const int before = l < int(recordsBefore_.size()) ? recordsBefore_[size_t(l)] : 0;
      bool all = !sh.recNos.empty();
      for (int no : sh.recNos) all = all && no > before;
      appended[sig] = all;
      if (!newSet && !sheetsBefore_.count(sig)) changed.insert(sig);
    }

  // The tax rule the program works with: read with the settings of an
  // estimate opened, of the installation by 新規作成, or stored by the options
  // dialog (an estimate emptied and discarded keeps the one it had).
  const TaxRule taxBefore = tax_;
  const bool discarded = std::any_of(stepBoxes_.begin(), stepBoxes_.end(), [](const std::string& b) {
    return b.find("このファイルは空ですので削除されます") != std::string::npos;
  });
  // (An untitled estimate left by 新規作成 stays when a box was cancelled,
  // its name was not given, or its top sheet is empty: nothing to record.)
  const bool cancelled = nameRefused_ || std::any_of(stepBoxes_.begin(), stepBoxes_.end(), [](const std::string& b) {
    return (b.size() > 7 && b.compare(b.size() - 7, 7, "\tCancel") == 0) ||
           b.find("保存する見積データが入力されていません") != std::string::npos;
  });
  FollowTaxRule(fileRule, ExpenseRoundingOf(workBase + ".INI"),
                firstCheck || reopened ||
                    (estimateChanged && !newAsked_ && !discarded && EstimateLoaded(estimateShown_, estimate, savedAs_)),
                (newAsked_ && estimate.empty() && (!estimateShown_.empty() || !cancelled)) ||
                    // (A conversion kept from the estimate there: the untitled
                    // estimate with the installation's settings.)
                    (olderLeftUntitled_ && estimate.empty()) ||
                    // (A start on the untitled estimate, the file named gone: the
                    // installation's settings, its work files' left from before.)
                    (firstCheck && estimate.empty()));
  // The rule changed on this estimate (the options dialog): the sheets of
  // the files with a tax row keep the tax of the rule before until they are
  // worked out again. Breakdowns copied in from a reference come as the
  // reference worked them out.
  if (!newSet && !(tax_ == taxBefore)) {
    NoteEarlierTaxes(sigs);
    NoteEarlierTaxes(sheetsBefore_);
  }
  // An estimate opened in the current settings: its sheets hold the taxes
  // its file's rule worked out (a start shows them as stored, an open works
  // out the top sheet only).
  if (openedUnderOtherRule) NoteEarlierTaxes(sigs);
  if (referenceCopy_) {
    std::set<std::string> copied;
    for (const auto& [sig, all] : appended)
      if (all) copied.insert(sig);
    NoteEarlierTaxes(copied);
  }
  if (newSet || barChanged) screenTaxEarlier_.clear();
  CheckShownSheet(shown, Cols(level), level);
  CheckFileSheets(files, changed);
  // A recalculation of all levels that ran: the estimator gave it on a named
  // estimate with rows, and answered no question No (nor was told to save
  // first).
  // A sheet whose rows hold nothing (a breakdown just entered, its rows
  // blank) gives the command nothing to start from: it does nothing.
  const auto holds = [](const ShownSheet& s) {
    for (int r = 1; r <= s.imax && r < int(s.rows.size()); ++r) {
      const ShownRow& row = s.rows[size_t(r)];
      if (row.breakdown || row.memo || !Trim(row.kind).empty()) return true;
      for (size_t c = 1; c < row.cells.size(); ++c)
        if (!Trim(row.cells[c]).empty()) return true;
    }
    return false;
  };
  // (A recording refused at the level's most records stops it before it
  // starts: the sheet stays as it is on screen, unrecorded.)
  const bool recordRefused = BoxSeen(kRecordLimitText);
  const bool recalcRan = recalcAsked_ && !declined_ && !recordRefused && !estimate.empty() &&
                         !BoxSeen("ﾌｧｲﾙを保存後に実行して下さい") && shownBefore_.imax > 0 && UsedRowsShown() > 0 &&
                         holds(shownBefore_);
  if (recalcRan) {
    if (recalcWithTotalsOff_) staleSheets_.insert(sigs.begin(), sigs.end());
    // Run through with the totals on, told nothing but its own question:
    // every sheet is this edition's working out now, on screen and in the
    // files, and is held to it alone from the next step on.
    if (!recalcWithTotalsOff_ && std::all_of(stepBoxes_.begin(), stepBoxes_.end(), [](const std::string& b) {
          return b.rfind("記録後に全階層の再計算", 0) == 0;
        }))
      editionLag_ = false;
    CheckCarries(files, nullptr);
  } else {
    // Breakdowns copied in from a reference come with their parent rows as
    // the reference holds them; they were not written here.
    std::set<std::string> written = changed;
    if (referenceCopy_)
      for (const auto& [sig, all] : appended)
        if (all) written.erase(sig);
    // A breakdown reached again through a link brought back (an undo of a
    // row delete restores the row and its link, the breakdown's records lie
    // in the file as they were): new to the estimator, not written. Its
    // parent row keeps what it holds, a price typed over the carried one
    // included.
    // (A sheet of the same content written elsewhere is held to it still.)
    if (!newSet) {
      std::set<std::string> kept, rewritten;
      for (int l = 2; l < int(files.sheets.size()); ++l)
        for (const FileSheet& sh : files.sheets[size_t(l)])
          (SheetRecordsKept(sh, bytesBefore_) ? kept : rewritten).insert(SheetSignature(sh));
      for (const std::string& sig : kept)
        if (!rewritten.count(sig)) written.erase(sig);
    }
    CheckCarries(files, &written);
  }
  // A settings file that holds another rule than the program works with
  // (left from an earlier estimate by the file commands): the sheets the
  // program works out now will be read under that file's rule once the
  // estimate is opened again.
  settingsFileDiffers_ = !(fileRule == tax_);
  if (settingsFileDiffers_) {
    CheckCount("settings-file-skipped");
    NoteEarlierTaxes(sigs);
  }
  if (!Off("limit")) CheckLimit(bytes, newSet);
  sheetsBefore_ = std::move(sigs);
  sheetsKnown_ = true;
  bytesBefore_ = bytes;
  recordsBefore_.assign(files.sheets.size() + 1, 0);
  for (const auto& [ext, b] : bytes) {
    const int l = std::atoi(ext.c_str() + 2);
    if (l >= 0 && l < int(recordsBefore_.size())) recordsBefore_[size_t(l)] = int(b.size() / size_t(form_.length));
  }

  // What the action meant to do.
  CheckIntent(shown, files);
  {
    std::optional<FileSheet> firstVisit;
    CheckViewed(shown, PathSheet(files, firstVisit));
  }
  CheckNew(shown);
  CheckPrinted();
  CheckClassified();
  CheckCompound();

  // After a move, a save, a recalculation or an open: the sheet the level
  // bar names, as the files hold it. A move reads the sheet whatever was
  // answered; the others not after a No or Cancel (edits given up stay on
  // screen until the sheet is read again).
  const bool screenChanged = !firstCheck && !SameSheetShown(shown, shownBefore_);
  givenUp_ = EditsGivenUp(givenUp_, {barChanged, recalcRan, openAsked_, fileChosen_, declined_,
                                     screenChanged && !barChanged, recordRefused});
  // A save that packed the estimate recorded the sheet first.
  const bool savePacked = saveAsked_ && !estimate.empty() && estimate == estimateBefore_ && !(StampOf(estimate) == packedBefore_);
  const bool compare =
      barChanged || reopened || (paperAsked_ && dataKey_ != viewFiles_) ||
      ((savePacked || recalcRan) && !declined_ && !givenUp_);
  if (std::getenv("KORVANE_SOAK_WHY"))
    std::fprintf(stderr,
                 "  check: bar «%s» before «%s», save %d recalc %d open %d reopened %d declined %d givenUp %d compare %d\n",
                 bar.c_str(), barBefore_.c_str(), int(savePacked), int(recalcRan), int(openAsked_), int(reopened),
                 int(declined_), int(givenUp_), int(compare));
  if (compare || firstCheck || bar != barBefore_) CheckLevelBar(files, shown, compare);
  {
    std::optional<FileSheet> firstVisit;
    const FileSheet* sheet = PathSheet(files, firstVisit);
    cleanBefore_ = sheet && SheetDiff(shown, *sheet, Cols(level), !totalsOn_, memoMax_, TotalsMayDiffer(*sheet)).empty();
    breakdownsNow_.assign(size_t(std::max(shown.imax, 0)) + 1, std::nullopt);
    if (cleanBefore_ && level + 1 < int(files.sheets.size()))
      for (int r = 1; r <= shown.imax && r <= int(sheet->children.size()); ++r)
        if (const int child = sheet->children[size_t(r - 1)];
            child >= 0 && child < int(files.sheets[size_t(level + 1)].size()))
          breakdownsNow_[size_t(r)] = files.sheets[size_t(level + 1)][size_t(child)];
  }
  if (!Off("untouched")) CheckUntouched(shown, files, moved);
  if (!Off("refusal")) CheckHandedFiles(files);
  if (!Off("rules")) CheckRules(files);
  if (!Off("objects")) CheckObjects(shown, files, workBase, bar, (savePacked || reopened) && !declined_);
  // (A save under another name reads nothing: the undo copy stays. An open
  // of the very file a save on the way named is a reopen.)
  UndoModel(shown, moved || firstCheck || reopened ||
                       (openAsked_ && EstimateLoaded(estimateShown_, estimate, savedAs_)) ||
                       (newAsked_ && !declined_ && estimate.empty()));
  breakdownsBefore_ = std::move(breakdownsNow_);
  barBefore_ = bar;
  estimateShown_ = estimate;
  shownBefore_ = shown;
  levelBefore_ = level;

  CheckOptions(fileRule);
  if (saveAsked_) CheckSaved(files, workBase);
  if (reopened) reopenDue_ = true;
  if (reopenDue_) {
    reopenDue_ = false;
    CheckReopened(files);
  }
  CheckForeignFiles();
}

// A display command changes no file and no cell: only how the sheet is
// shown (with the automatic totals off a repaint may show a total's stored
// value for its mask).
void Session::CheckViewed(const ShownSheet& after, const FileSheet* held) {
  if (!viewAsked_ || entryOpenAtStart_) return;
  CheckCount("viewed");
  // A paper of other rows per page records the sheet and numbers the pages
  // anew: the files then hold the sheet as it is shown (the level bar's
  // check).
  if (paperAsked_) return;
  if (dataKey_ != viewFiles_) Violation("viewed", "a display command changed the level files");
  const LevelColumns& cols = Cols(ShownLevel());
  if (after.imax != shownBefore_.imax) return;
  // A sheet on screen showing a tax of an earlier rule (read, not worked out
  // again) may have been recorded since: the recording works its totals out
  // under the rule in force without painting them, and a repaint shows them
  // as the files hold them.
  const bool earlierTaxShown = totalsOn_ && !screenTaxEarlier_.empty() && held != nullptr;
  auto same = [&](const ShownRow& a, const ShownRow& b, const std::string& where, const std::string* rec) {
    if (a.memo != b.memo || a.kind != b.kind || a.breakdown != b.breakdown)
      Violation("viewed", "a display command changed the kind of " + where);
    if (a.memo) {
      if (Plain(a.cells.size() > 1 ? a.cells[1] : "") != Plain(b.cells.size() > 1 ? b.cells[1] : ""))
        Violation("viewed", "a display command changed the memo of " + where);
      return;
    }
    for (int c = 1; c < int(a.cells.size()) && c < int(b.cells.size()) && c <= int(cols.size()); ++c) {
      const ColumnDef& d = cols[size_t(c - 1)];
      if (!totalsOn_ && !Trim(d.totalDef).empty() && (IsMaskedKind(a.kind) || where == "the closing line")) continue;
      // With them off the computed cells on screen may be older than the
      // sheet held: a recording works the formulas and row definitions out
      // whatever the automatic totals say and reads the sheet back without
      // painting it. A repaint shows them as held. Not on the closing line:
      // no calculation writes its columns without a total definition, they
      // hold the text typed there (cut to the column's bytes, not fitted as
      // a number) and every paint shows it as stored.
      if (!totalsOn_ && a.kind != "Q" && where != "the closing line" &&
          (!d.rowDef.empty() || d.type.rfind("A", 0) == 0)) {
        if (!CellCanShow(a.cells[size_t(c)], d, false))
          Violation("viewed", "a display command shows " + where + " column " + d.heading + " as " +
                                  Show(a.cells[size_t(c)]) + ", which the column cannot hold");
        continue;
      }
      if (Plain(a.cells[size_t(c)]) == Plain(b.cells[size_t(c)])) continue;
      if (earlierTaxShown && rec && (IsMaskedKind(a.kind) || where == "the closing line") &&
          !Trim(d.totalDef).empty() && SameCell(a.cells[size_t(c)], Utf8Field(*rec, cols, c)))
        continue;
      Violation("viewed", "a display command changed " + where + " column " + d.heading + " from " +
                              Show(b.cells[size_t(c)]) + " to " + Show(a.cells[size_t(c)]));
    }
  };
  if (ShownLevel() != levelBefore_) return;
  for (int r = 1; r <= after.imax; ++r)
    same(after.rows[size_t(r)], shownBefore_.rows[size_t(r)], "row " + std::to_string(r),
         held && r <= int(held->rows.size()) ? &held->rows[size_t(r - 1)] : nullptr);
  same(after.totals, shownBefore_.totals, "the closing line", held ? &held->closing : nullptr);
}

// 新規作成 that was not declined: an untitled estimate with an empty sheet
// on level 1.
void Session::CheckNew(const ShownSheet& after) {
  if (!newAsked_ || declined_ || !CurrentEstimatePath().empty()) return;
  CheckCount("new");
  if (ShownLevel() != 1) Violation("new", "a new estimate opened on level " + std::to_string(ShownLevel()));
  for (int r = 1; r <= after.imax; ++r) {
    const ShownRow& x = after.rows[size_t(r)];
    bool blank = !x.memo && !x.breakdown && x.kind == " ";
    for (int c = 1; c < int(x.cells.size()); ++c) blank = blank && Plain(x.cells[size_t(c)]).empty();
    if (!blank) Violation("new", "a new estimate shows row " + std::to_string(r));
  }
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
