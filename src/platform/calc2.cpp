/*
 * Evaluates one statement by recursive descent over ExactDecimal, with precedence from Expression
 * through Term and Factor to Primary. The parser only reads the variables; each failure is thrown
 * as Failure or MarkRead and turned into 0 by Calc2. Calc2 formats the value, checks that it fits
 * the caller's buffer, and only then stores an assignment, so a failed call changes nothing but
 * markRead. Names of the form "[[X" live in fixed column slots, other names in the values map, and
 * overflow marks in the slot state or the marks map.
 */
#include "platform/calc2.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kv {
namespace {

// Deeper nesting of parentheses is refused rather than followed.
constexpr int kMaxNesting = 200;
// Quotients are carried to this many decimals, halves to the even digit.
constexpr int kDivisionDecimals = 20;
constexpr int kAnswerDecimals = 6;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// '[' counts as a name character, so "[[C" is scanned as one name; bytes 0xA1 to 0xDF are taken as
// name characters too.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xA1 && c <= 0xDF) || c == '#' || c == '@' ||
         c == '[';
}
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c); }

// A failed evaluation; nothing is stored.
struct Failure {};
// One that named a column variable holding the overflow mark of this sign.
struct MarkRead {
  int sign;
};

// The value of a plain number text ("-" and digits with at most one ".").
std::optional<ExactDecimal> PlainValue(std::string_view number) {
  // Only one leading "-" is taken here; ExactDecimal::Parse reads the rest.
  const bool negative = !number.empty() && number.front() == '-';
  if (negative) number.remove_prefix(1);
  std::optional<ExactDecimal> value = ExactDecimal::Parse(number);
  if (value && negative) value = -*value;
  return value;
}

// The value of a column variable; Failure when it was never set.
ExactDecimal SlotValue(const Calc2ColumnSlot& slot) {
  switch (slot.state) {
    case Calc2ColumnSlot::State::Value:
      return slot.value;
    case Calc2ColumnSlot::State::Text:
      // A text slot is parsed again at each read; the parser sees the variables as const, so the
      // slot keeps its text.
      if (std::optional<ExactDecimal> v = PlainValue(std::string_view(slot.text.data(), slot.length))) return *v;
      throw Failure{};
    case Calc2ColumnSlot::State::Mark:
      // The sign comes from the mark character in text[0]: '-' gives -1, any other gives 1.
      throw MarkRead{slot.text[0] == '-' ? -1 : 1};
    case Calc2ColumnSlot::State::Unset:
      break;
  }
  throw Failure{};
}

void Store(Calc2Variables& vars, std::string_view name, const ExactDecimal& value) {
  // Assigning a name drops its mark, so the stored value is no longer hidden behind it.
  if (!vars.marks.empty())
    if (const auto marked = vars.marks.find(name); marked != vars.marks.end()) vars.marks.erase(marked);
  // A column slot becomes Value, whatever state it held before.
  if (const int col = Calc2ColumnOf(name); col != 0) {
    Calc2ColumnSlot& slot = vars.columns[static_cast<size_t>(col)];
    slot.state = Calc2ColumnSlot::State::Value;
    slot.value = value;
  } else if (auto found = vars.values.find(name); found != vars.values.end()) {
    found->second = value;
  } else {
    vars.values.emplace(std::string(name), value);
  }
}

class Parser {
 public:
  Parser(const Calc2Variables& vars, std::string_view text) : vars_(vars), text_(text) {}

  // The statement's value; `assignTo` receives the name of an assignment.
  ExactDecimal Statement(std::string& assignTo) {
    SkipBlanks();
    const size_t start = pos_;
    // A name followed by '=' makes an assignment; otherwise the position rewinds, so "A+1" is read
    // again as an expression with A as an operand.
    if (pos_ < text_.size() && IsNameStart(Peek())) {
      std::string_view name = Name();
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == '=') {
        ++pos_;
        ExactDecimal value = Expression();
        End();
        // The name is given out only after End succeeds, so a failed statement leaves assignTo
        // untouched.
        assignTo = std::string(name);
        return value;
      }
      pos_ = start;
    }
    ExactDecimal value = Expression();
    End();
    return value;
  }

 private:
  unsigned char Peek() const { return static_cast<unsigned char>(text_[pos_]); }
  bool AtEnd() const { return pos_ >= text_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && text_[pos_] == ' ') ++pos_;
  }
  void End() {
    SkipBlanks();
    if (!AtEnd()) throw Failure{};  // text left over
  }

  std::string_view Name() {
    const size_t start = pos_;
    while (!AtEnd() && IsNameChar(Peek())) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  ExactDecimal Expression() {
    ExactDecimal value = Term();
    for (;;) {
      SkipBlanks();
      // The loop folds from the left: "8-3-2" is (8-3)-2 = 3.
      if (AtEnd() || (text_[pos_] != '+' && text_[pos_] != '-')) return value;
      const char op = text_[pos_++];
      ExactDecimal right = Term();
      value = op == '+' ? value + right : value - right;
    }
  }

  ExactDecimal Term() {
    ExactDecimal value = Factor();
    for (;;) {
      SkipBlanks();
      if (AtEnd() || (text_[pos_] != '*' && text_[pos_] != '/')) return value;
      const char op = text_[pos_++];
      ExactDecimal right = Factor();
      if (op == '*') {
        value = value * right;
      } else {
        // A zero divisor fails here, before Divide is called.
        if (right.IsZero()) throw Failure{};
        // 1/3 gives 0.33333333333333333333 (20 decimals), which the answer later shows as
        // 0.333333.
        value = ExactDecimal::Divide(value, right, kDivisionDecimals, DecimalRounding::kHalfEven);
      }
    }
  }

  ExactDecimal Factor() {
    bool negative = false;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) throw Failure{};
      if (text_[pos_] == '+' || text_[pos_] == '-') {
        // Runs of signs combine: "--5" is 5, "+-5" is -5, so "2--3" is 5.
        negative ^= text_[pos_] == '-';
        ++pos_;
        continue;
      }
      break;
    }
    ExactDecimal value = Primary();
    return negative ? -value : value;
  }

  ExactDecimal Primary() {
    // Factor has already refused the end of the text, so Peek stays in range.
    const unsigned char c = Peek();
    if (c == '(') {
      // Opening parentheses past 200 levels deep fail the statement.
      if (++depth_ > kMaxNesting) throw Failure{};
      ++pos_;
      ExactDecimal value = Expression();
      SkipBlanks();
      if (AtEnd() || text_[pos_] != ')') throw Failure{};
      ++pos_;
      --depth_;
      return value;
    }
    if (IsDigit(c) || c == '.') return Number();
    if (IsNameStart(c)) {
      const std::string_view name = Name();
      // A column name reads its slot, so marks and the map are not consulted for it; other names
      // check marks before values, so a mark hides a value stored under the same name.
      if (const int col = Calc2ColumnOf(name); col != 0) return SlotValue(vars_.columns[static_cast<size_t>(col)]);
      if (!vars_.marks.empty())
        if (const auto marked = vars_.marks.find(name); marked != vars_.marks.end())
          throw MarkRead{marked->second == '-' ? -1 : 1};
      auto found = vars_.values.find(name);
      if (found == vars_.values.end()) throw Failure{};
      return found->second;
    }
    throw Failure{};
  }

  ExactDecimal Number() {
    const size_t start = pos_;
    // Digits and at most one '.': in "1.2.3" the number is 1.2, and End then fails on ".3".
    bool point = false, digits = false;
    while (!AtEnd()) {
      const unsigned char c = Peek();
      if (IsDigit(c)) {
        digits = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
      ++pos_;
    }
    // A lone "." has no digit and fails.
    if (!digits) throw Failure{};
    std::optional<ExactDecimal> value = ExactDecimal::Parse(text_.substr(start, pos_ - start));
    if (!value) throw Failure{};
    return *value;
  }

  const Calc2Variables& vars_;
  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

int Calc2(Calc2Variables& vars, std::string_view expression, std::string& result) {
  std::string name;
  std::string answer;
  ExactDecimal value;
  // markRead is reset on each call, so it reports only this evaluation.
  vars.markRead = 0;
  try {
    Parser parser(vars, expression);
    value = parser.Statement(name);
    // Formatting runs inside the try, so an exception of the caught kinds thrown while formatting
    // also answers 0.
    answer = value.ToFixedText(kAnswerDecimals);
  } catch (const Failure&) {
    return 0;
  } catch (const MarkRead& mark) {
    vars.markRead = mark.sign;
    return 0;
  } catch (const DecimalOverflow&) {
    return 0;
  } catch (const std::domain_error&) {
    return 0;
  }
  // The string's size is the buffer: "0.500000" needs 9 characters with its NUL.
  if (answer.size() + 1 > result.size()) return 0;
  // Only the first characters are overwritten, so the buffer's size never changes.
  result.replace(0, answer.size(), answer);
  result[answer.size()] = '\0';
  // The value is stored last, after every check has passed.
  if (!name.empty()) Store(vars, name, value);
  return 1;
}

int Calc2ColumnOf(std::string_view name) {
  // "[[A" gives 1, "[[Z" 26, "[[a" 27 and "[[z" 52; slot 0 of the 53 is never used.
  if (name.size() != 3 || name[0] != '[' || name[1] != '[') return 0;
  const char c = name[2];
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 27;
  return 0;
}

bool Calc2IsPlainNumber(std::string_view number) {
  // 30 characters fit the slot's 31-byte text and its unsigned char length.
  constexpr size_t kMaxPlainLength = 30;  // far inside the range and the answer buffer
  if (number.size() > kMaxPlainLength) return false;
  if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  bool point = false, digits = false;
  for (char c : number) {
    if (IsDigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool Calc2SetNumber(Calc2Variables& vars, std::string_view name, std::string_view number) {
  if (!Calc2IsPlainNumber(number)) return false;
  if (const int col = Calc2ColumnOf(name); col != 0) {
    // Kept as text: most column variables are set for every row and never
    // read by an expression.
    Calc2ColumnSlot& slot = vars.columns[static_cast<size_t>(col)];
    slot.state = Calc2ColumnSlot::State::Text;
    // Only the length and the text change; a value the slot held before is left in place but no
    // longer read.
    slot.length = static_cast<unsigned char>(number.size());
    std::copy(number.begin(), number.end(), slot.text.begin());
    return true;
  }
  // The number read and signed as the statement's factor reads it.
  std::optional<ExactDecimal> value = PlainValue(number);
  if (!value) return false;
  Store(vars, name, *value);
  return true;
}

bool Calc2SetMark(Calc2Variables& vars, std::string_view name, char mark) {
  // An empty name and "[[" alone are refused; the sign must be '+' or '-'.
  if ((mark != '+' && mark != '-') || name.empty() || name == "[[") return false;
  if (const int col = Calc2ColumnOf(name); col != 0) {
    Calc2ColumnSlot& slot = vars.columns[static_cast<size_t>(col)];
    slot.state = Calc2ColumnSlot::State::Mark;
    slot.text[0] = mark;
  } else {
    // The values map is left untouched; the mark only hides any value stored there until Store
    // erases the mark.
    vars.marks.insert_or_assign(std::string(name), mark);
  }
  return true;
}

char Calc2MarkOf(const Calc2Variables& vars, std::string_view name) {
  if (const int col = Calc2ColumnOf(name); col != 0) {
    const Calc2ColumnSlot& slot = vars.columns[static_cast<size_t>(col)];
    // A slot not holding a mark answers '\0', even when it holds a number.
    return slot.state == Calc2ColumnSlot::State::Mark ? slot.text[0] : '\0';
  }
  const auto marked = vars.marks.find(name);
  return marked != vars.marks.end() ? marked->second : '\0';
}

int Calc2Init(Calc2Variables& vars) {
  vars.values.clear();
  // Each slot returns to its default, the Unset state.
  vars.columns.fill(Calc2ColumnSlot{});
  vars.marks.clear();
  vars.markRead = 0;
  return 1;
}

}  // namespace kv
