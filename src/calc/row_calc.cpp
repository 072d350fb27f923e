#include "calc/row_calc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "state/column_numbers.h"
#include "state/program_state.h"
#include "core/settings_text.h"
#include "calc/calc_cells.h"
#include "calc/blank_runs.h"
#include "calc/calc_expression.h"
#include "calc/formula_evaluate.h"
#include "calc/value_fit.h"
#include "calc/zoku_unit_round.h"
#include "core/column_letter.h"
#include "core/number_text.h"
#include "platform/calc2.h"
#include "sheet/sheet_fields.h"
#include "storage/row_record.h"

namespace kv {
namespace {

constexpr int kCustomerSourceCol = 8;
constexpr int kCustomerSwitchCol = 10;
constexpr int kCustomerFirstCol = 11;
constexpr int kCustomerSecondCol = 12;

char TypeOf(const ProgramState& st, int level, int col) {
  const std::string& type = st.ColType[level][col];
  return type.empty() ? ' ' : type.front();
}

// "[[" and the column's letter: the name of its variable and the reference
// a definition reading the column contains. Built once; a column without a
// letter gives "[[" alone.
const std::string& ColumnReference(int col) {
  static const std::array<std::string, kMaxColumns + 1> names = [] {
    std::array<std::string, kMaxColumns + 1> all;
    for (int c = 0; c <= kMaxColumns; ++c) all[static_cast<size_t>(c)] = "[[" + ColNumToLetter(c);
    return all;
  }();
  return names[col >= 1 && col <= kMaxColumns ? static_cast<size_t>(col) : 0];
}

// Sets the library's variable "[[X" to a cell's text; a blank cell gives
// "0", and an overflow mark stays a mark: a rate reading it gives no number
// but the mark.
void SetColumnVariable(ProgramState& st, int col, std::string_view text) {
  const std::string& name = ColumnReference(col);
  if (IsOverflowMark(text) && Calc2SetMark(st.Calc2Vars, name, text.front())) return;
  const std::string_view value = text.empty() || IsOverflowMark(text) ? std::string_view("0") : text;
  // Every numeric cell of every calculated row comes here: a stored number
  // goes straight into the variable; anything else is sent as the statement.
  if (Calc2SetNumber(st.Calc2Vars, name, value)) return;
  std::string result;
  CalcExpression(st, name + "=" + std::string(value), result);
}

// Whether a row definition is the ratio's ("RATIO" in any case). Every row
// asks for each definition, and most hold no "R" in either case: the text is
// compared only where one stands.
bool IsRatioDefinition(std::string_view def) {
  constexpr std::string_view kRatio = "RATIO";
  for (size_t at = 0; at + kRatio.size() <= def.size(); ++at)
    if ((def[at] == 'R' || def[at] == 'r') && EqualsNoCase(def.substr(at, kRatio.size()), kRatio)) return true;
  return false;
}

// The customer variant's columns 11 and 12 for a result of column 8.
struct CustomerSplit {
  int target = 0;  // column that receives the value
  int other = 0;   // column blanked
};

CustomerSplit CustomerSplitOf(const ProgramState& st, std::string_view rec, int level) {
  const bool first = CellTrimmed(st, rec, level, kCustomerSwitchCol) == "1";
  return first ? CustomerSplit{kCustomerFirstCol, kCustomerSecondCol} : CustomerSplit{kCustomerSecondCol, kCustomerFirstCol};
}

// NumFitColumn of a formula's answer: the quantity formulas give the same
// few answers over and over ("2.5", "10"), each fitted to the same column,
// so the last fitting of each answer and column is kept (a table of fixed
// size by a hash of both; a place another takes is fitted again).
std::string_view FittedAnswer(std::string_view answer, const NumColumn& col) {
  struct Kept {
    NumColumn col;
    std::uint8_t answerLength = 0;  // 0: empty place
    std::uint8_t fittedLength = 0;
    std::array<char, 24> answer;
    std::array<char, 32> fitted;
  };
  thread_local std::array<Kept, 512> kept{};
  thread_local std::string fitted;
  const auto same = [&](const Kept& k) {
    return k.answerLength == answer.size() && k.col.width == col.width && k.col.decimals == col.decimals &&
           k.col.wholeNumber == col.wholeNumber && k.col.zero == col.zero &&
           std::string_view(k.answer.data(), k.answerLength) == answer;
  };
  std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(col.width * 31 + col.decimals);
  for (char ch : answer) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
  Kept& k = kept[hash % kept.size()];
  if (same(k)) return std::string_view(k.fitted.data(), k.fittedLength);
  fitted.assign(answer);
  NumFitColumn(fitted, col);
  if (!answer.empty() && answer.size() <= k.answer.size() && fitted.size() <= k.fitted.size()) {
    k.col = col;
    k.answerLength = static_cast<std::uint8_t>(answer.copy(k.answer.data(), answer.size()));
    k.fittedLength = static_cast<std::uint8_t>(fitted.copy(k.fitted.data(), fitted.size()));
  }
  return fitted;
}

struct Propagation {
  ProgramState& st;
  const LevelContext& ctx;
  int gridRow;
  std::string& rec;
  GridModel* grid;  // null: nothing painted
  bool numbersRepainted;  // the caller repaints the numeric cells afterwards
  // Numeric columns with a row definition, in column order (kept in place:
  // every row of a recalculation builds this list).
  std::array<int, kMaxColumns> computed;
  size_t computedCount;
  std::array<bool, kMaxColumns + 1> onChain{};
};

// Whether a cell is painted here: not when the caller's repaint from the
// stored record would paint over it anyway.
bool Painted(const Propagation& p, int col) {
  return p.grid != nullptr && !(p.numbersRepainted && IsNumericColumn(p.st, p.ctx.level, col));
}

void PaintShown(Propagation& p, int col, const std::string& shown) {
  if (Painted(p, col)) PaintCell(p.grid, col, p.gridRow, shown);
}

// Paints `shown` in the column (and, in the customer variant, in the
// column 8's result goes to).
void PaintAs(Propagation& p, int col, const std::string& shown) {
  const bool customer = p.st.CustomerVariant && col == kCustomerSourceCol;
  if (!Painted(p, col) && !customer) return;
  if (p.grid == nullptr) return;
  const int level = p.ctx.level;
  PaintShown(p, col, shown);
  if (customer) {
    const CustomerSplit split = CustomerSplitOf(p.st, p.rec, level);
    for (int c : {kCustomerFirstCol, kCustomerSecondCol})
      if (IsColumnOf(p.st, level, c)) PaintShown(p, c, std::string(20, ' '));
    if (IsColumnOf(p.st, level, split.target)) PaintShown(p, split.target, shown);
  }
}

// Paints a computed value in the form the propagation shows it.
void Paint(Propagation& p, int col, const std::string& result) {
  if (p.grid == nullptr) return;
  std::string shown = result;
  if (result == "0") {
    shown = " ";
  } else if (p.st.SystemKind == 1) {
    NumCommaFormat(p.st, p.ctx.level, shown, col);
  } else {
    TotalFitColumn(p.st, p.ctx.level, shown, col);
  }
  PaintAs(p, col, shown);
}

void Store(Propagation& p, int col, const std::string& fitted) {
  const int level = p.ctx.level;
  StoreCell(p.st, p.rec, level, col, fitted);
  if (p.st.CustomerVariant && col == kCustomerSourceCol) {
    const CustomerSplit split = CustomerSplitOf(p.st, p.rec, level);
    StoreCell(p.st, p.rec, level, split.other, "");
    StoreRefitted(p.st, p.rec, level, split.target, fitted);
  }
}

void ColumnFormulaPropagate(Propagation& p, int changedCol) {
  const int level = p.ctx.level;
  const std::string& key = ColumnReference(changedCol);
  for (size_t i = 0; i < p.computedCount; ++i) {
    const int col = p.computed[i];
    if (p.onChain[static_cast<size_t>(col)]) continue;
    const std::string& def = p.st.ColFormula[level][col];
    if (def.find(key) == std::string::npos) continue;

    std::string result = RowDefinitionAnswer(p.st, p.ctx, p.rec, def);
    std::string fitted;
    if (!IsFormulaError(result)) {
      if (p.st.SystemKind == 1) result = ZokuUnitRoundAt(p.st, p.rec, result, col, level);
      Paint(p, col, result);
      fitted = FitToColumn(p.st, level, col, result);
    } else if (p.st.FormulaRangeSign != 0) {
      // Beyond the calculable range: the overflow mark, shown as it is; the
      // columns reading this one take the mark in turn.
      fitted = FitAnswer(p.st, p.rec, level, col, std::move(result));
      PaintAs(p, col, fitted);
    } else {
      PaintShown(p, col, "");
      StoreCell(p.st, p.rec, level, col, "");
      continue;
    }
    Store(p, col, fitted);
    SetColumnVariable(p.st, col, TrimBlanks(fitted));

    p.onChain[static_cast<size_t>(col)] = true;
    ColumnFormulaPropagate(p, col);
    p.onChain[static_cast<size_t>(col)] = false;
  }
}

}  // namespace

void RowCalc(ProgramState& st, const LevelContext& ctx, std::string& rec) { RowCalcNotingAnswer(st, ctx, rec, 0); }

RowCalcPlan RowCalcPlanOf(const ProgramState& st, int level) {
  RowCalcPlan plan;
  const int count = CalcColumns(st, level);
  for (int c = 1; c <= count; ++c) {
    const char type = TypeOf(st, level, c);
    if (type == 'S' || type == 'A')
      plan.textColumns.push_back({c, type, NumColumnOf(st, level, c), st.ColStart[level][c], st.ColWidth[level][c]});
  }
  for (char letter : st.RowFormulaOrder[level]) {
    const int c = ColLetterToNum(std::string_view(&letter, 1));
    if (!IsColumnOf(st, level, c)) continue;
    const std::string& def = st.ColFormula[level][c];
    if (def.empty() || IsRatioDefinition(def)) continue;
    RowCalcPlan::Definition d{c, &def, ProductSumFormOf(def), NumColumnOf(st, level, c)};
    if (d.form) d.cells = TwoCellPlacesOf(st, level, *d.form);
    // StoreCell's plain copy over the column, decided once: a column that
    // starts in the record, of the fitted value's width, in a record of the
    // full length.
    const int start = st.ColStart[level][c];
    const int width = d.number.width;
    if (d.form && d.number.decimals == 0 && start >= 1 && width >= 1 && width == st.ColWidth[level][c]) {
      d.fieldStart = static_cast<size_t>(start) - 1;
      d.recordSize = std::max(d.fieldStart + static_cast<size_t>(width), static_cast<size_t>(std::max(st.DataLen, 0)));
    }
    if (plan.knownColumn == 0 && d.recordSize != 0 && d.number.width <= 16 && st.ColTotalKind[level][c] == "SUM")
      plan.knownColumn = c;
    plan.definitions.push_back(std::move(d));
  }
  return plan;
}

namespace {

// The columns of the level a formula reads through "[[" references (bit c
// for column c).
std::uint64_t ColumnsRead(const ProgramState& st, int level, std::string_view formula) {
  std::uint64_t read = 0;
  for (size_t at = formula.find("[["); at != std::string_view::npos && at + 2 < formula.size();
       at = formula.find("[[", at + 2)) {
    const int col = ColLetterToNum(formula.substr(at + 2, 1));
    if (col >= 1 && col < 64 && IsColumnOf(st, level, col)) read |= std::uint64_t{1} << col;
  }
  return read;
}

// `cols` and the columns whose row definitions read them, directly or
// through other definitions: the order evaluates a definition after those
// it reads, so one pass over it finds them all.
std::uint64_t WithDefinitionsReading(const ProgramState& st, int level, std::uint64_t cols) {
  for (char letter : st.RowFormulaOrder[level]) {
    const int c = ColLetterToNum(std::string_view(&letter, 1));
    if (c < 1 || c >= 64 || !IsColumnOf(st, level, c)) continue;
    if ((ColumnsRead(st, level, st.ColFormula[level][c]) & cols) != 0) cols |= std::uint64_t{1} << c;
  }
  return cols;
}

}  // namespace

std::string_view RowReadByFormula(const ProgramState& st, int level, std::string_view rec, std::string_view formula,
                                  std::uint64_t answers, std::string& copy) {
  const std::uint64_t read = ColumnsRead(st, level, formula);
  if ((read & answers) == 0) {
    // Only a column a definition works out may be worked out from the answer.
    bool definitionRead = false;
    for (int c = 1; c < 64 && !definitionRead; ++c)
      definitionRead = ((read >> c) & 1) != 0 && !st.ColFormula[level][c].empty();
    if (!definitionRead) return rec;
  }
  const std::uint64_t blank = read & WithDefinitionsReading(st, level, answers);
  if (blank == 0) return rec;
  copy.assign(rec);
  for (int c = 1; c < 64; ++c)
    if (((blank >> c) & 1) != 0) StoreCell(st, copy, level, c, "");
  return copy;
}

namespace {

// The "A" columns that take the answer of the "S" column at `at` of the
// plan's text columns: those after it up to the next "S" column holding a
// formula.
std::uint64_t AnswerColumnsOf(const RowCalcPlan& plan, size_t at, std::string_view rec) {
  std::uint64_t answers = 0;
  for (size_t i = at + 1; i < plan.textColumns.size(); ++i) {
    const RowCalcPlan::TextColumn& column = plan.textColumns[i];
    if (column.type == 'S') {
      if (!TrimBlanks(FieldBytes(rec, column.start, column.width)).empty()) break;
    } else if (column.col < 64) {
      answers |= std::uint64_t{1} << column.col;
    }
  }
  return answers;
}

}  // namespace

bool RowCalcNotingAnswer(ProgramState& st, const LevelContext& ctx, std::string& rec, int formulaCol,
                         std::uint64_t overwrittenAnswers) {
  if (RecordByte(rec, kKindPos) != kKindItem) return false;
  return RowCalcNotingAnswer(st, ctx, rec, RowCalcPlanOf(st, ctx.level), formulaCol, overwrittenAnswers);
}

bool RowCalcNotingAnswer(ProgramState& st, const LevelContext& ctx, std::string& rec, const RowCalcPlan& plan,
                         int formulaCol, std::uint64_t overwrittenAnswers, bool* formulaBlank, KnownCell* known) {
  if (formulaBlank != nullptr) *formulaBlank = false;
  if (known != nullptr) known->col = 0;
  if (RecordByte(rec, kKindPos) != kKindItem) return false;
  const int level = ctx.level;

  // Formula texts into their answer columns.
  // FitAnswer reads the range of the last evaluation: none runs between an
  // "S" column's and the "A" columns that take its result.
  std::string carried;
  bool carriedError = false;
  bool carriedPlain = false;  // from formulaCol: a number read from nothing but its text
  bool noted = false;
  std::string readCopy;
  for (size_t at = 0; at < plan.textColumns.size(); ++at) {
    const RowCalcPlan::TextColumn& column = plan.textColumns[at];
    const int c = column.col;
    if (column.type == 'S') {
      // CellTrimmed, over the place the plan looked up.
      std::string_view text = FieldBytes(rec, column.start, column.width);
      text.remove_prefix(LeadingBlanks(text));
      text.remove_suffix(TrailingBlanks(text));
      if (text.empty()) {
        if (formulaBlank != nullptr && c == st.FormulaColumn[level]) *formulaBlank = true;
        continue;
      }
      bool readNothing = false;
      const std::string_view read =
          text.find("[[") == std::string_view::npos
              ? std::string_view(rec)
              : RowReadByFormula(st, level, rec, text, AnswerColumnsOf(plan, at, rec), readCopy);
      carried = FormulaEvaluate(st, ctx, read, text, nullptr, &readNothing);
      carriedError = IsFormulaError(carried);
      carriedPlain = c == formulaCol && !carriedError && readNothing && !carried.empty() &&
                     TrimBlanks(carried).size() == carried.size() && !IsOverflowMark(carried);
    } else if (!carried.empty() && !TrimBlanks(carried).empty()) {
      // An answer a definition overwrites unread leaves nothing behind.
      if (c < 64 && ((overwrittenAnswers >> c) & 1) != 0 && !carriedError) continue;
      if (carriedError) {
        StoreCell(st, rec, level, c, FitAnswer(st, rec, level, c, carried));
      } else {
        StoreCell(st, rec, level, c, FittedAnswer(carried, column.number));
      }
      if (c == formulaCol + 1) noted = carriedPlain;
    }
  }

  // Row definitions in their order.
  for (const RowCalcPlan::Definition& d : plan.definitions) {
    const int c = d.col;
    if (st.SystemKind != 1 && d.form) {
      // A product or sum of the row's cells: its value fitted as is.
      if (const std::optional<Currency> value = ProductSumFormValue(st, ctx, rec, *d.form, d.cells)) {
        if (d.recordSize != 0 && rec.size() >= d.recordSize) {
          if (known != nullptr && c == plan.knownColumn) {
            if (FitValueInPlace(rec.data() + d.fieldStart, *value, d.number, &known->value)) {
              known->col = c;
              known->width = static_cast<size_t>(d.number.width);
              const size_t end = d.fieldStart + known->width;
              // A cell within the record's first 16 bytes, or one that took
              // the overflow mark (the sums read it as a mark, not as its
              // value): read as it is.
              const char last = rec[end - 1];
              if (end >= known->tail.size() && last != '+' && last != '-')
                std::memcpy(known->tail.data(), rec.data() + end - known->tail.size(), known->tail.size());
              else
                known->col = 0;
              continue;
            }
          } else if (FitValueInPlace(rec.data() + d.fieldStart, *value, d.number)) {
            continue;
          }
        }
        std::string fitted;
        FitValueToColumn(fitted, *value, d.number);
        StoreCell(st, rec, level, c, fitted);
        continue;
      }
    }
    std::string result = RowDefinitionAnswer(st, ctx, rec, *d.text);
    if (st.SystemKind == 1 && !IsFormulaError(result)) result = ZokuUnitRoundAt(st, rec, result, c, level);
    StoreCell(st, rec, level, c, FitAnswer(st, rec, level, c, std::move(result)));
  }
  return noted;
}

bool KnownCell::Holds(std::string_view cell) const {
  if (cell.size() != width || width > tail.size()) return false;
  const char* const written = tail.data() + tail.size() - width;
  if (width < 8) return cell == std::string_view(written, width);
  // Two overlapping words of the cell.
  std::uint64_t a, b, x, y;
  std::memcpy(&a, cell.data(), 8);
  std::memcpy(&b, cell.data() + width - 8, 8);
  std::memcpy(&x, written, 8);
  std::memcpy(&y, written + width - 8, 8);
  return a == x && b == y;
}

bool RowDefinitionWrites(const ProgramState& st, int level, int col) {
  for (char letter : st.RowFormulaOrder[level]) {
    const int c = ColLetterToNum(std::string_view(&letter, 1));
    if (c != col || !IsColumnOf(st, level, c)) continue;
    const std::string& def = st.ColFormula[level][c];
    if (!def.empty() && !IsRatioDefinition(def)) return true;
  }
  return false;
}

void RowFormulaCalc(ProgramState& st, const LevelContext& ctx, int gridRow, std::string& rec, int changedCol,
                    bool paint, bool numbersRepainted) {
  const int level = ctx.level;
  Propagation p{st, ctx, gridRow, rec, paint ? PaintGrid(st, level) : nullptr, numbersRepainted, {}, 0, {}};
  const int count = CalcColumns(st, level);
  RowVariablesSet(st, level, rec);
  for (int c = 1; c <= count; ++c)
    if (IsNumericColumn(st, level, c) && !st.ColFormula[level][c].empty()) p.computed[p.computedCount++] = c;
  if (changedCol >= 0 && changedCol <= kMaxColumns) p.onChain[static_cast<size_t>(changedCol)] = true;
  ColumnFormulaPropagate(p, changedCol);
}

void RowVariablesSet(ProgramState& st, int level, std::string_view rec) {
  // Every recomputed row comes here: the numeric columns found as it goes,
  // not listed first.
  const int count = CalcColumns(st, level);
  for (int c = 1; c <= count; ++c)
    if (IsNumericColumn(st, level, c)) SetColumnVariable(st, c, CellTrimmed(st, rec, level, c));
}

std::vector<int> NumericColumns(const ProgramState& st, int level) {
  std::vector<int> columns;
  const int count = CalcColumns(st, level);
  for (int c = 1; c <= count; ++c)
    if (IsNumericColumn(st, level, c)) columns.push_back(c);
  return columns;
}

void RowVariablesSet(ProgramState& st, int level, std::string_view rec, const std::vector<int>& numericColumns) {
  for (int c : numericColumns) SetColumnVariable(st, c, CellTrimmed(st, rec, level, c));
}

bool RowVariablesPlain(const ProgramState& st, int level, std::string_view rec, const std::vector<int>& numericColumns) {
  for (int c : numericColumns) {
    const std::string_view text = CellTrimmed(st, rec, level, c);
    if (!text.empty() && !IsOverflowMark(text) && !(Calc2ColumnOf(ColumnReference(c)) != 0 && Calc2IsPlainNumber(text)))
      return false;
  }
  return true;
}

// A row definition RowCalc evaluates and the columns it reads.
struct EvaluatedDefinition {
  int col;
  std::uint64_t reads;
};

// The definitions RowCalc evaluates, in its order; empty when one of them is
// not pure (PureFormulaColumns).
std::optional<std::vector<EvaluatedDefinition>> EvaluatedDefinitions(const ProgramState& st, int level) {
  std::vector<EvaluatedDefinition> order;
  for (char letter : st.RowFormulaOrder[level]) {
    const int c = ColLetterToNum(std::string_view(&letter, 1));
    if (!IsColumnOf(st, level, c)) continue;
    const std::string& def = st.ColFormula[level][c];
    if (def.empty() || IsRatioDefinition(def)) continue;
    const std::optional<std::uint64_t> reads = PureFormulaColumns(def);
    if (!reads) return std::nullopt;
    order.push_back({c, *reads});
  }
  return order;
}

std::uint64_t AnswersOverwrittenUnread(const ProgramState& st, int level) {
  if (st.SystemKind == 1) return 0;  // its rounding reads the row as it stands
  const std::optional<std::vector<EvaluatedDefinition>> order = EvaluatedDefinitions(st, level);
  if (!order) return 0;
  // A formula text right of an answer column reads the answer stored there.
  int lastText = 0;
  for (int c = 1; c <= CalcColumns(st, level); ++c)
    if (TypeOf(st, level, c) == 'S') lastText = c;
  std::uint64_t readSoFar = 0, written = 0, unread = 0;
  for (const EvaluatedDefinition& d : *order) {
    readSoFar |= d.reads;
    const std::uint64_t bit = std::uint64_t{1} << d.col;
    if (!(written & bit) && !(readSoFar & bit) && d.col > lastText && TypeOf(st, level, d.col) == 'A') unread |= bit;
    written |= bit;
  }
  return unread;
}

bool RowRecalcSettled(const ProgramState& st, int level, int changedCol) {
  if (st.CustomerVariant || st.SystemKind == 1) return false;
  const int count = CalcColumns(st, level);
  const std::optional<std::vector<EvaluatedDefinition>> evaluatedOrder = EvaluatedDefinitions(st, level);
  if (!evaluatedOrder) return false;
  const std::vector<EvaluatedDefinition>& order = *evaluatedOrder;
  // No definition reads a column written at or after it.
  std::uint64_t writtenLater = 0;
  std::uint64_t evaluated = 0;
  for (size_t i = order.size(); i-- > 0;) {
    writtenLater |= std::uint64_t{1} << order[i].col;
    if (order[i].reads & writtenLater) return false;
    evaluated |= std::uint64_t{1} << order[i].col;
  }
  // The definitions the propagation reaches, found by its own test.
  std::array<bool, kMaxColumns + 1> reached{};
  if (changedCol < 0 || changedCol > kMaxColumns) return false;
  reached[static_cast<size_t>(changedCol)] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (int c = 1; c <= count; ++c) {
      if (reached[static_cast<size_t>(c)] || !IsNumericColumn(st, level, c)) continue;
      const std::string& def = st.ColFormula[level][c];
      if (def.empty()) continue;
      bool reads = false;
      for (int x = 0; x <= kMaxColumns && !reads; ++x)
        reads = reached[static_cast<size_t>(x)] && def.find(ColumnReference(x)) != std::string::npos;
      if (!reads) continue;
      if (!(evaluated & (std::uint64_t{1} << c))) return false;
      reached[static_cast<size_t>(c)] = true;
      grew = true;
    }
  }
  return true;
}

void RatioCellCalc(ProgramState& st, int row, int level, int ratioCol, int refCol, FixedSum total) {
  if (row < 0 || row > kMaxSheetRows + 1) return;
  std::string& rec = st.SheetRows[static_cast<size_t>(row)];
  const FixedSum ratio = FixedSum::Percent(CellValue(st, rec, level, refCol), total);
  StoreCell(st, rec, level, ratioCol, RefitToColumn(st, level, ratioCol, ratio.ToText()));
}

bool IsItemRow(std::string_view rec) {
  // Every walk over the rows asks this of each row: a switch, not a search.
  switch (RecordByte(rec, kKindPos)) {
    case '#':
    case '$':
    case '%':
    case '\xB1':  // ｱ
    case '\xB2':  // ｲ
    case '\xB3':  // ｳ
    case 'S':
    case '\xD2':  // ﾒ
    case 'Q':
      return false;
    default:
      return RecordByte(rec, kPrintMarkPos) != 'U';
  }
}

}  // namespace kv
