#pragma once
// The random estimator's own reading of the quantity formula language
// (soak_formula.cpp), and the formulas it writes (soak_formula_gen.cpp).
//
// A formula is read by the rules of the language: statements split at ":",
// the first rounding mark of each kind taken out, assignments into the
// program-wide variable table, one power and one logarithm a statement, the
// parentheses from the innermost out with the signs they meet merged, the
// flat tokens (a blank belongs to the token it stands in), products and
// quotients left to right, and the sum brought to four decimals. The
// arithmetic is exact decimal arithmetic of the estimator's own; where the
// rules leave a step to floating point (a quotient of 1 and more that does
// not end within 14 decimals, a power with a fractional exponent or of more
// than 15 digits, a logarithm), the value carries a bound, and an answer
// that depends on which side of an edge it falls is "cannot tell".
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/windows/soak_support.h"

namespace kv::soak {

// What a reference reads: the cell as the record holds it, no column of
// that letter, nothing (0), or what the estimator does not know.
struct RefRead {
  enum class Kind { Text, Number, NoColumn, Zero, Unknown };
  Kind kind = Kind::Unknown;
  std::string text;  // Text: the cell (UTF-8, numbers without separators; an overflow mark stays a mark)
  Num value;         // Number
  static RefRead Of(std::string t) { return {Kind::Text, std::move(t), {}}; }
  // A number cell as a sheet or a record shows it ("1,234.50", blanks, an
  // overflow mark): its number or its mark; unknown for any other text.
  static RefRead OfShown(const std::string& shown);
};

// What the estimator knows of the program-wide variable table: the names
// surely in it (a formula that entered them was seen evaluated), the names
// some evaluation may have entered (every name the written formulas assign,
// every name of a text typed, entered or pasted), and whether it surely
// holds its 250 names.
struct VariableKnowledge {
  std::set<std::string> inTable;
  std::set<std::string> maybe;
  bool full = false;
};

struct FormulaWorld {
  // "[[", "[$", "[#" (the kind's character) and the letter after it; null:
  // every reference is unknown.
  std::function<RefRead(char kind, char32_t letter)> ref;
  const VariableKnowledge* vars = nullptr;  // null: an empty table
};

struct FormulaAnswer {
  enum class Kind { Value, Empty, Error, Unknown };
  Kind kind = Kind::Unknown;
  Num value;          // Value: four decimals at most (a whole number after a mark)
  std::string text;   // Value: the result text ("7", "-2.5", ".5", "0")
  std::string error;  // Error: the result text; empty where the rules name no text (any error text)
  int range = 0;      // Error: the sign of a value beyond the calculable range, else 0
  std::string why;    // Unknown: why the estimator cannot tell
  std::vector<std::string> entered;  // names the evaluation entered into the table, in order
  bool filled = false;               // it ended on the table's 250 names
};

FormulaAnswer EvaluateFormula(const std::string& utf8, const FormulaWorld& world = {});

// A reference's column letter as a column: "A".."Z" 1..26, "a".."z" 27..52;
// 0 for any other character.
int LetterColumn(char32_t letter);

// The names a text's statements would assign (the text before the first "="
// of each statement, the rounding marks taken out), whatever else they do.
std::vector<std::string> AssignedNames(const std::string& utf8);

// The evaluator's message for a value beyond the calculable range, and the
// one a numeric column gives for a value it cannot hold.
extern const char* const kFormulaErrorText;
extern const char* const kTooManyDigitsText;
// Whether a message box text is one of the evaluator's error texts.
bool IsEvaluatorMessage(const std::string& text);

// Where a generated formula goes, and what it may read there.
struct FormulaSite {
  enum class Where { Cell, FormulaColumn, CalcBox };
  Where where = Where::Cell;
  std::vector<char> rowLetters;     // "[[" letters worth reading
  std::vector<char> parentLetters;  // "[$" letters (empty: none)
  std::vector<char> totalLetters;   // "[#" letters (empty: none)
  std::vector<char> noColumn;       // letters naming no column of the level
  size_t width = 0;                 // bytes the cell keeps (a formula column); 0: any
  const VariableKnowledge* vars = nullptr;
};

// A formula written for the site: numbers of every sign, size and number
// of decimals, each operator, nested parentheses, the rounding marks before,
// inside and after, a power and a logarithm, statements with variables
// assigned before they are read, references, and now and then a text the
// evaluator refuses. `rand(n)` gives 0..n-1.
std::string GenerateFormula(const std::function<int(int)>& rand, const FormulaSite& site);
// A sum of about as many tokens as the evaluator holds (250, or 248 with a
// product in it), a few more or fewer.
std::string LongFormula(const std::function<int(int)>& rand);
// 250 assignments of names nothing else uses: with any name in the table
// before it, one of them is the 251st.
std::string FillingFormula();
// The names the written formulas assign (never read before they are
// assigned in the same formula).
const std::vector<std::string>& GeneratedNames();

}  // namespace kv::soak
