#include "calc/equipment/equipment_aggregation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "calc/calc_cells.h"
#include "calc/calc_expression.h"
#include "calc/equipment/equipment_cells.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/equipment/equipment_row_defs.h"
#include "calc/equipment/equipment_sums.h"
#include "calc/row_calc.h"
#include "calc/row_def_readers.h"
#include "calc/zoku_unit_round.h"
#include "core/column_letter.h"
#include "core/number_text.h"
#include "sheet/last_used_row.h"
#include "state/column_numbers.h"
#include "state/program_state.h"

namespace kv {
namespace {

constexpr int kMaxDepth = 10;
constexpr int kMaxBody = 10;  // the group sums a rule body reads

// One run of the rules over the sheet.
class RuleRun {
 public:
  RuleRun(ProgramState& st, bool paint)
      : st_(st),
        paint_(paint),
        last_(std::clamp(st.UsedRows, 0, kMaxSheetRows)),
        done_(static_cast<size_t>(last_) + 2, 0),
        ruleTexts_(static_cast<size_t>(last_) + 2),
        groupCodes_(static_cast<size_t>(last_) + 2, 0) {}

  // Every rule row of the rule; the row that failed in `failedRow`.
  bool Apply(const SikiRule& rule, int& failedRow) {
    std::fill(done_.begin(), done_.end(), 0);
    for (auto& sum : sums_) sum.reset();
    ruleCol_ = rule.ruleCol;
    for (int i = 1; i <= last_; ++i) ReadRuleText(i);
    for (int e = 1; e <= last_; ++e) {
      SbMsgSetDetail(st_, e);
      const std::string& t = ruleTexts_[static_cast<size_t>(e)];
      if (t.empty() || t.front() != '*' || rule.bodyCount == 0 || !IsItemRow(st_.SheetRows[static_cast<size_t>(e)]))
        continue;
      depth_ = 0;
      std::vector<std::string> values;
      if (!SikiRuleEval(e, rule, GroupCode(e), values)) {
        failedRow = e;
        return false;
      }
    }
    return true;
  }

 private:
  // The rule column of every row is read once per rule and again only after
  // the row itself is written (only the row being completed is written),
  // with its group code.
  void ReadRuleText(int row) {
    std::string buffer;
    const size_t i = static_cast<size_t>(row);
    const std::string& t = ruleTexts_[i] = EquipCellStrippedView(st_, row, ruleCol_, buffer);
    groupCodes_[i] = 0;
    ForEachCode(t, [&](std::uint16_t code, size_t place) {
      if (place == 1) groupCodes_[i] = code;
      return place >= 1;
    });
  }

  // Calls `f(code, place)` for each character of the text in turn, until it
  // returns true: a single-byte character as its byte, a double-byte
  // Shift-JIS character as its lead and trail byte together (so that the
  // trail byte of a Japanese remark never passes for a code), with its
  // place, 0 the first.
  template <typename F>
  static void ForEachCode(const std::string& t, F f) {
    size_t place = 0;
    for (size_t p = 0; p < t.size(); ++p, ++place) {
      const auto lead = static_cast<unsigned char>(t[p]);
      std::uint16_t code = lead;
      if (IsSjisLead(lead) && p + 1 < t.size())
        code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(t[++p]));
      if (f(code, place)) return;
    }
  }

  static bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

  // Whether row i's rule text holds `code` anywhere (fromThird false) or as
  // its third character or a later one. The texts are a few bytes: read
  // again here rather than kept as sets, which would hold more memory than
  // the rows the run reads.
  bool Holds(int i, std::uint16_t code, bool fromThird) const {
    bool held = false;
    ForEachCode(ruleTexts_[static_cast<size_t>(i)], [&](std::uint16_t c, size_t place) {
      held = c == code && (!fromThird || place >= 2);
      return held;
    });
    return held;
  }

  // A rule row's group code: the character after its "*" (0: none).
  std::uint16_t GroupCode(int row) const { return groupCodes_[static_cast<size_t>(row)]; }

  // The texts of the body columns of a row into `v` (its room kept).
  void BodyValues(int row, const SikiRule& rule, std::vector<std::string>& v) {
    v.resize(static_cast<size_t>(rule.bodyCount));
    for (int k = 0; k < rule.bodyCount; ++k)
      v[size_t(k)] = EquipCellStrippedView(st_, row, rule.bodyCols[size_t(k)], buffer_);
  }

  std::string SumName(const SikiRule& rule, int k) const {
    return std::string("T") + static_cast<char>('A' + depth_) + ColNumToLetter(rule.bodyCols[size_t(k)]);
  }

  // The group sum of body column k at the current depth, kept for the rule.
  EquipSum& Sum(const SikiRule& rule, int k) {
    std::optional<EquipSum>& sum = sums_[static_cast<size_t>(depth_ * kMaxBody + k)];
    if (!sum) sum.emplace(SumName(rule, k));
    return *sum;
  }

  // The group sums of the current depth with what they hold back added.
  void FlushSums(const SikiRule& rule) {
    for (int k = 0; k < rule.bodyCount; ++k)
      if (std::optional<EquipSum>& sum = sums_[static_cast<size_t>(depth_ * kMaxBody + k)]) sum->Flush(st_);
  }

  // One rule row: row r of group `code` gets the rule's result from its
  // group's sums, the rule rows among its members computed first, one level
  // deeper; `values` receives its body columns' texts. False when nested too
  // deep (which includes a group containing itself). A rule row is a member
  // of the groups of its further codes (its third character on) only: not
  // of its own, so that its result never feeds its own sum, and a second
  // calculation of the sheet gives what the first gave.
  bool SikiRuleEval(int r, const SikiRule& rule, std::uint16_t code, std::vector<std::string>& values) {
    if (depth_ > kMaxDepth) return false;
    std::string ignored;
    for (int k = 0; k < rule.bodyCount; ++k) CalcExpression(st_, SumName(rule, k) + "=0", ignored);

    std::vector<std::string> taken;
    for (int i = 1; i <= last_ && code != 0; ++i) {
      const std::string& t = ruleTexts_[static_cast<size_t>(i)];
      const bool ruleRow = !t.empty() && t.front() == '*';
      if (ruleRow && Holds(i, code, true)) {
        if (done_[static_cast<size_t>(i)]) {
          BodyValues(i, rule, taken);
        } else {
          // The deeper rule row evaluates definitions, which may set any variable.
          FlushSums(rule);
          ++depth_;
          const bool ok = SikiRuleEval(i, rule, GroupCode(i), taken);
          --depth_;
          if (!ok) return false;
        }
      } else if (!ruleRow && Holds(i, code, false)) {
        BodyValues(i, rule, taken);
      } else {
        continue;
      }
      for (int k = 0; k < rule.bodyCount && k < static_cast<int>(taken.size()); ++k) {
        if (const EquipAmount* amount = EquipRowNumber(i, taken[size_t(k)])) Sum(rule, k).Add(st_, *amount);
      }
    }
    FlushSums(rule);

    if (done_[static_cast<size_t>(r)]) {
      BodyValues(r, rule, values);
      return true;
    }
    EquipWriteAutoValues(st_, r, paint_, false);

    // A group sum that took in an overflow mark, or a text of the row
    // holding one, gives the mark: no number can be told.
    std::string result;
    int mark = 0;
    const std::string expression = Expression(r, rule, mark);
    const bool ok = mark == 0 && CalcExpression(st_, expression, result);
    if (mark == 0 && !ok) mark = st_.Calc2Vars.markRead;
    if (!ok || result.empty()) {
      result.clear();
    } else {
      for (int z = 1; z <= st_.ZokuCount; ++z) {
        if (st_.ZokuValueCols[static_cast<size_t>(z)] != rule.resultCol) continue;
        const std::string unit = EquipCellStripped(st_, r, st_.ZokuUnitCols[static_cast<size_t>(z)]);
        if (UnitRoundApplies(unit, result)) result = UnitRounded(unit, result);
      }
    }
    if (mark != 0)
      EquipWriteMark(st_, r, rule.resultCol, mark, paint_);
    else
      EquipWriteCell(st_, r, rule.resultCol, result, paint_);
    EquipRowRecalc(st_, r, rule.resultCol, paint_);
    ReadRuleText(r);
    BodyValues(r, rule, values);
    done_[static_cast<size_t>(r)] = 1;
    return true;
  }

  // The body with "[#X" as the group sum of X, "[[X" as the row's own text
  // of X and "[" with any other character dropped. `mark` receives the sign
  // of the first overflow mark a sum or a text read holds (else it stays).
  std::string Expression(int r, const SikiRule& rule, int& mark) {
    const std::string& body = rule.body;
    std::string out;
    for (size_t p = 0; p < body.size(); ++p) {
      if (body[p] != '[') {
        out += body[p];
        continue;
      }
      const char kind = p + 1 < body.size() ? body[p + 1] : '\0';
      const std::string letter = p + 2 < body.size() ? body.substr(p + 2, 1) : std::string();
      if (kind == '#' && !letter.empty()) {
        std::string sum;
        if (!CalcExpression(st_, std::string("T") + static_cast<char>('A' + depth_) + letter, sum) && mark == 0)
          mark = st_.Calc2Vars.markRead;
        out += sum;
        p += 2;
      } else if (kind == '[' && !letter.empty()) {
        const std::string text = EquipCellStripped(st_, r, ColLetterToNum(letter));
        if (mark == 0) mark = EquipMarkSign(text);
        out += text;
        p += 2;
      } else {
        p += 1;
      }
    }
    return out;
  }

  ProgramState& st_;
  const bool paint_;
  const int last_;
  std::vector<char> done_;
  std::vector<std::string> ruleTexts_;  // the rule column of each row, stripped
  // The group code of each rule text, its second character (ForEachCode).
  std::vector<std::uint16_t> groupCodes_;
  std::string buffer_;  // a stripped cell's copy, when it is not read in place
  int ruleCol_ = 0;
  int depth_ = 0;
  // The group sums by depth and body column of the rule being applied.
  std::array<std::optional<EquipSum>, (kMaxDepth + 1) * kMaxBody> sums_;
};

// The texts of the rounded values fitted to their columns, each fitted once
// in a run: rounded values repeat.
class FittedValues {
 public:
  FittedValues(const ProgramState& st, int level) : st_(st), level_(level) {}

  // The fitted text of `value`, without spaces, rounded up to `factor`
  // (`UnitRoundedBy`) for column `col` of the level.
  const std::string& Of(int col, std::int64_t factor, std::string_view value) {
    const size_t c = static_cast<size_t>(col);
    if (const std::optional<std::int64_t> whole = UnitRoundedWhole(factor, value)) {
      auto found = wholes_[c].find(*whole);
      if (found == wholes_[c].end())
        found = wholes_[c].emplace(*whole, FitToColumn(st_, level_, col, std::to_string(*whole))).first;
      return found->second;
    }
    other_ = FitToColumn(st_, level_, col, UnitRoundedBy(factor, std::string(value)));
    return other_;
  }

 private:
  const ProgramState& st_;
  const int level_;
  std::array<std::unordered_map<std::int64_t, std::string>, kMaxColumns + 1> wholes_;
  std::string other_;
};

// The unit factors of one row's unit columns, each read once until the row
// is written: the unit pairs often share their unit column.
class RowUnitFactors {
 public:
  std::int64_t Of(const ProgramState& st, int r, int col) {
    if (r != row_ || col != col_) {
      row_ = r;
      col_ = col;
      factor_ = EquipCellUnitFactor(st, r, col);
    }
    return factor_;
  }
  // The row was written: its units are read again.
  void Forget() { row_ = 0; }

 private:
  int row_ = 0, col_ = 0;
  std::int64_t factor_ = 1;
};

// The unit pair z of row r when the unit rounding rounds it: its unit has a
// factor other than 1 and its value column is numeric and holds a value
// (without spaces, in place or in `buffer`).
bool PairToRound(const ProgramState& st, int r, int z, RowUnitFactors& units, std::string& buffer,
                 std::int64_t& factor, std::string_view& value) {
  const int valueCol = st.ZokuValueCols[static_cast<size_t>(z)];
  factor = units.Of(st, r, st.ZokuUnitCols[static_cast<size_t>(z)]);
  if (factor == 1) return false;  // no unit to round to: the value is not read
  value = EquipCellStrippedView(st, r, valueCol, buffer);
  return !value.empty() && !IsOverflowMarkText(value) && IsNumericColumn(st, st.CurrentLevel, valueCol);
}

// Whether the unit rounding recalculates row r, read before the run (a row
// is written only by its own rounding): an item row with a pair to round.
bool RoundingRecalculates(const ProgramState& st, int r, RowUnitFactors& units, std::string& buffer) {
  if (!IsItemRow(st.SheetRows[static_cast<size_t>(r)])) return false;
  std::int64_t factor = 1;
  std::string_view value;
  for (int z = 1; z <= st.ZokuCount; ++z)
    if (PairToRound(st, r, z, units, buffer, factor, value)) return true;
  return false;
}

}  // namespace

bool ZokuRoundAllRows(ProgramState& st, bool paint) {
  const int last = LastUsedRow(st);
  const int level = st.CurrentLevel;
  const RowDefinitionReaders readers(st, level);
  const LevelContext ctx = EquipContext(st);
  FittedValues fitted(st, level);
  std::string buffer;
  RowUnitFactors units;
  // Every row recalculation sets all the row's column variables: only those
  // of the last one of the run are left. Before the last row recalculated,
  // the rows are recalculated without them (nothing painted; the customer
  // variant's split columns are the row recalculation's own).
  int lastRecalculated = 0;
  if (!paint && !st.CustomerVariant)
    for (int r = last; r >= 1 && lastRecalculated == 0; --r)
      if (RoundingRecalculates(st, r, units, buffer)) lastRecalculated = r;
  // After a value column that no definition reads, the row recalculation
  // only sets the row's column variables, and the next one sets them all
  // again: of those, only one left at the end of the run counts. It is made
  // there, its row unchanged since.
  int pendingRow = 0, pendingCol = 0;
  for (int r = 1; r <= last; ++r) {
    SbMsgSetDetail(st, r);
    if (!IsItemRow(st.SheetRows[static_cast<size_t>(r)])) continue;
    for (int z = 1; z <= st.ZokuCount; ++z) {
      std::int64_t factor = 1;
      std::string_view value;
      if (!PairToRound(st, r, z, units, buffer, factor, value)) continue;
      units.Forget();  // the row is written below
      const int valueCol = st.ZokuValueCols[static_cast<size_t>(z)];
      if (IsColumnOf(st, level, valueCol)) EquipWriteFitted(st, r, valueCol, fitted.Of(valueCol, factor, value), paint);
      if (readers.IsRead(valueCol)) {
        if (r < lastRecalculated) {
          RowDefinitionsAfter(st, ctx, st.SheetRows[static_cast<size_t>(r)], valueCol, readers);
        } else {
          EquipRowRecalc(st, r, valueCol, paint);
        }
        pendingRow = 0;
      } else {
        pendingRow = r;
        pendingCol = valueCol;
      }
    }
  }
  if (pendingRow != 0) EquipRowRecalc(st, pendingRow, pendingCol, paint);
  return true;
}

SikiRule SikiRuleParse(std::string_view rule) {
  SikiRule out;
  if (rule.size() >= 3) out.ruleCol = ColLetterToNum(rule.substr(2, 1));
  const size_t arrow = rule.find("=>");
  if (arrow == std::string_view::npos || arrow < 5) return out;
  out.body = std::string(rule.substr(5, arrow - 5));
  if (arrow + 4 < rule.size()) out.resultCol = ColLetterToNum(rule.substr(arrow + 4, 1));
  for (size_t p = out.body.find("[#"); p != std::string::npos && out.bodyCount < 10; p = out.body.find("[#", p + 2))
    if (p + 2 < out.body.size()) out.bodyCols[size_t(out.bodyCount++)] = ColLetterToNum(out.body.substr(p + 2, 1));
  return out;
}

bool SikiRulesApply(ProgramState& st, bool paint) {
  if (st.SikiCount == 0 || st.UsedRows == 0) return true;
  CalcInit(st);
  RuleRun run(st, paint);
  for (int s = 1; s <= st.SikiCount; ++s) {
    int failedRow = 0;
    if (!run.Apply(SikiRuleParse(st.SikiRules[static_cast<size_t>(s)]), failedRow)) {
      EquipCalcMessage(st, "[ " + NumberWithSign(failedRow) + "行目 ]に誤りがあるため計算不可能です。");
      return false;
    }
  }
  return true;
}

}  // namespace kv
