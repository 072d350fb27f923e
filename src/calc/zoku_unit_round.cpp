/*
 * Rounds a value about to be stored in a numeric column up to the factor of a unit text held in
 * the same row. ZokuUnitRoundAt checks the ZOKU column pairs in order, and the first pair whose
 * value column is the column and whose unit passes UnitRoundApplies decides the result.
 * UnitRounded strips spaces and passes the unit's factor to UnitRoundedBy. UnitRoundedBy first
 * tries the exact whole-number path UnitRoundedWhole, then falls back on the general RoundUpToUnit
 * and cuts the decimals from its result.
 */
#include "calc/zoku_unit_round.h"

#include <algorithm>
#include <optional>

#include "calc/calc_cells.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/rounding.h"
#include "calc/strip_spaces.h"
#include "core/number_text.h"
#include "state/column_numbers.h"
#include "state/program_state.h"

namespace kv {
namespace {

std::string Stripped(std::string_view s) {
  std::string out(s);
  StripSpaces(out);
  return out;
}

}  // namespace

bool UnitRoundApplies(std::string_view unit, std::string_view value) {
  const std::string u = Stripped(unit);
  return !u.empty() && UnitLetterFactor(u) != 1 && !Stripped(value).empty() && !IsOverflowMarkText(value);
}

std::string UnitRounded(std::string_view unit, std::string_view value) {
  return UnitRoundedBy(UnitLetterFactor(Stripped(unit)), Stripped(value));
}

std::string UnitRoundedBy(std::int64_t factor, std::string v) {
  // The value is rounded up as it is, its fraction included (200.5 to a
  // unit of 100 is 300); the rounded value is a whole multiple of the unit.
  if (const std::optional<std::int64_t> whole = UnitRoundedWhole(factor, v)) return std::to_string(*whole);
  // `digits` is the index just past an optional minus sign, so "-.5" becomes "-0.5" before the
  // general rounding reads it.
  const size_t digits = !v.empty() && v.front() == '-' ? 1 : 0;
  if (v.size() > digits && v[digits] == '.') v.insert(v.begin() + static_cast<std::ptrdiff_t>(digits), '0');  // ".5" is 0.5
  std::string rounded = RoundUpToUnit(v, factor);
  // The general rounding may return a fractional part; everything from the point on is cut,
  // leaving the whole multiple.
  if (const size_t dot = rounded.find('.'); dot != std::string::npos) rounded.erase(dot);
  return rounded;
}

std::optional<std::int64_t> UnitRoundedWhole(std::int64_t factor, std::string_view v) {
  // As the general rounding does it: the magnitude, one more when a
  // fraction digit is not 0, up to the next multiple; negative again after.
  const bool negative = !v.empty() && v.front() == '-';
  if (negative) v.remove_prefix(1);
  const size_t dot = std::min(v.find('.'), v.size());
  // This refuses a value with no whole digits ("", "-", ".5"), more than 14 whole digits, or a
  // factor below 1 (the division below needs one). Such values take the general way instead.
  if (dot == 0 || dot > 14 || factor < 1) return std::nullopt;
  std::int64_t whole = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (v[i] < '0' || v[i] > '9') return std::nullopt;
    whole = whole * 10 + (v[i] - '0');
  }
  bool fraction = false;
  for (size_t i = dot + 1; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return std::nullopt;
    fraction = fraction || v[i] != '0';
  }
  const std::int64_t j = whole + (fraction ? 1 : 0);
  // For "200.5" and factor 100: whole 200, a fraction digit is set, so j is 201; 201/100 is 2,
  // plus 1 for the remainder, times 100 gives 300. For "-200": j is 200 and the division is exact,
  // so the result is -200; negatives round away from zero.
  const std::int64_t rounded = (j / factor + (j % factor != 0 ? 1 : 0)) * factor;
  return negative ? -rounded : rounded;
}

std::string ZokuUnitRound(const ProgramState& st, std::string_view rec, std::string value, int col) {
  return ZokuUnitRoundAt(st, rec, std::move(value), col, st.CurrentLevel);
}

std::string ZokuUnitRoundAt(const ProgramState& st, std::string_view rec, std::string value, int col, int level) {
  // A column outside the level's columns, or one that is not numeric, returns the value untouched.
  if (!IsColumnOf(st, level, col) || !IsNumericColumn(st, level, col)) return value;
  // The pairs are 1-based and capped at both ZokuCount and kMaxEquipEntries. Once a pair applies,
  // later pairs for the same column are never consulted.
  for (int z = 1; z <= st.ZokuCount && z <= kMaxEquipEntries; ++z) {
    if (st.ZokuValueCols[static_cast<size_t>(z)] != col) continue;
    const std::string_view unit = CellBytes(st, rec, level, st.ZokuUnitCols[static_cast<size_t>(z)]);
    if (UnitRoundApplies(unit, value)) return UnitRounded(unit, value);
  }
  return value;
}

}  // namespace kv
