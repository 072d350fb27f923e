#pragma once
// Our arithmetic library: an exact decimal evaluator of the statements the
// calculation sends (rates applied to amounts, the "[[X=value" variables of a
// row, the equipment edition's running sums), with a variable store that
// keeps its values until it is cleared.
//
// Grammar, on the byte form (half-width katakana are single bytes):
//   statement  = name "=" expression | expression
//   expression = term { ("+" | "-") term }
//   term       = factor { ("*" | "/") factor }
//   factor     = { "+" | "-" } ( number | name | "(" expression ")" )
//   number     = digits with at most one "." (".87" and "5." are numbers)
//   name       = a letter "A".."Z" / "a".."z", a half-width katakana byte,
//                "#", "@" or "[", then those and digits ("[[C", "A#", "MG1")
// Blanks between tokens are skipped.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/decimal.h"

namespace kv {

// One column variable: unset, a plain number text kept as it was set (read
// into a value only when an expression names it), a value, or the overflow
// mark of its cell ("+" or "-" in `text[0]`), which holds no number.
struct Calc2ColumnSlot {
  enum class State : unsigned char { Unset, Text, Value, Mark };
  State state = State::Unset;
  unsigned char length = 0;
  std::array<char, 31> text{};
  ExactDecimal value;
};

// Variables of the library, by exact name. Owned by the program state. The
// row calculation's column variables "[[A" .. "[[Z", "[[a" .. "[[z" live in
// slots by column (1 .. 52), every other name in the map.
struct Calc2Variables {
  std::map<std::string, ExactDecimal, std::less<>> values;
  std::array<Calc2ColumnSlot, 53> columns;
  // Other names holding the overflow mark ("+" or "-"), which hides any
  // value kept under the name until the name is assigned again.
  std::map<std::string, char, std::less<>> marks;
  // After an evaluation that failed on a column variable holding the
  // overflow mark: that mark's sign (1 "+", -1 "-"); else 0.
  int markRead = 0;
};

// The column (1 .. 52) of a column variable's name ("[[A" is 1, "[[a" 27);
// 0 for any other name.
int Calc2ColumnOf(std::string_view name);

// Evaluates `expression`. On success writes the value with exactly six
// decimals (halves to even, "1250.000000", "-12.500000", "0.500000") and a NUL
// into the start of `result`, stores it when the statement is an assignment,
// and answers 1. Answers 0 and leaves `result` and the variables as they were
// for an unknown name, an empty right-hand side, text left over, a division by
// zero, a value beyond the range, or an answer that does not fit `result`
// with its NUL. Never writes past `result`'s size (the caller's buffer).
int Calc2(Calc2Variables& vars, std::string_view expression, std::string& result);

// Stores a plain number text (an optional "-", then digits with at most one
// "." and at least one digit, 30 characters at most) as the variable `name`,
// exactly as the statement "name=number" would, without parsing a statement
// (a column variable keeps the text, read when an expression names it).
// Answers false, storing nothing, for any other text: the caller then sends
// the statement. The row calculation sets every numeric cell of every row
// this way.
bool Calc2SetNumber(Calc2Variables& vars, std::string_view name, std::string_view number);

// Whether Calc2SetNumber stores `number` as a column variable's value (the
// plain number texts above): such a value replaces the variable whatever it
// held, without reading any other.
bool Calc2IsPlainNumber(std::string_view number);

// Sets the variable `name` to the overflow mark `mark` ("+" or "-"): it
// holds no number, and an expression naming it fails, with the mark's sign
// in `markRead`, as whatever is computed from a value beyond the range lies
// beyond it too. False, storing nothing, for a mark of another character or
// a name that is none ("[[" alone).
bool Calc2SetMark(Calc2Variables& vars, std::string_view name, char mark);
// The mark `name` holds ("+" or "-"); 0 when it holds none.
char Calc2MarkOf(const Calc2Variables& vars, std::string_view name);

// Clears the variables. Answers 1.
int Calc2Init(Calc2Variables& vars);

}  // namespace kv
