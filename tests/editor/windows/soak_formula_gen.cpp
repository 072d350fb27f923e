// The formulas the random estimator writes (see soak_formula.h): built
// piece by piece from numbers of every sign, size and number of decimals,
// operators, groups, references, the rounding marks, a power, a logarithm
// and statements with variables; now and then a text the evaluator refuses.
#include <algorithm>

#include "editor/windows/soak_formula.h"

namespace kv::soak {

namespace {

// Names the formulas assign before they read them, and names no formula
// ever assigns (read, they are undefined).
const std::vector<std::string> kAssigned = {"A", "B", "X", "KA", "ｶ", "Z2", "ab", "Yy", "Q "};
const std::vector<std::string> kNeverAssigned = {"Q", "abc", "ZZ", "ｿ", "Q1", "qq"};

class Writer {
 public:
  Writer(const std::function<int(int)>& rand, const FormulaSite& site) : rand_(rand), site_(site) {}

  std::string Formula() {
    if (Chance(11)) return Refused();
    if (Chance(35)) return Statements();
    std::string f = Expression(0);
    return Marked(f);
  }

 private:
  int R(int n) { return n <= 1 ? 0 : rand_(n); }
  bool Chance(int percent) { return R(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[size_t(R(int(v.size())))];
  }
  std::string Digits(int n, bool leadingNonZero) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + (i == 0 && leadingNonZero ? 1 + R(9) : R(10)));
    return s;
  }

  // A number: sizes from nothing to the range's end, decimals from none to
  // eight, written as a user writes them (".5", "2.50", "007").
  std::string Number(bool factor = false) {
    // A factor of a product is mostly of a modest size: a product of two
    // large numbers has more digits than floating point keeps, and its
    // fourth decimal cannot be told.
    const int r = factor && Chance(92) ? R(82) : R(100);
    std::string whole, fraction;
    if (r < 4) {
      whole = "0";
      if (Chance(50)) fraction = std::string(size_t(1 + R(3)), '0');
    } else if (r < 9) {
      // Below 0.0001: counted as 0 in a sum.
      whole = "0";
      fraction = "0000" + Digits(1 + R(2), true);
    } else if (r < 15) {
      // A tie at the fourth decimal.
      whole = std::to_string(R(20));
      fraction = Digits(4, false) + "5";
    } else if (r < 48) {
      whole = std::to_string(1 + R(9));
      fraction = Digits(R(4), false);
    } else if (r < 82) {
      whole = Digits(2 + R(4), true);
      // (A factor's digits add up in the product: two of at most seven
      // digits make one that floating point holds whole.)
      fraction = Digits(R(factor ? 3 : 5), false);
    } else if (r < 94) {
      whole = Digits(6 + R(5), true);
      fraction = Digits(R(3), false);
    } else if (r < 97) {
      // Near the end of the calculable range (922,337,203,685,477.5807).
      whole = Chance(50) ? "9223372036854" + Digits(2, false) : Digits(12 + R(4), true);
      fraction = Digits(R(5), false);
    } else {
      whole = std::to_string(R(100));
      fraction = Digits(5 + R(4), false);
    }
    std::string n = whole;
    if (!fraction.empty()) n += "." + fraction;
    if (whole == "0" && !fraction.empty() && Chance(40)) n = "." + fraction;
    if (Chance(3)) n = "0" + n;
    if (!fraction.empty() && Chance(5)) n += "0";
    return n;
  }

  // Divisors that leave the quotient's digits interesting: halves of halves
  // (a tie at the fourth decimal), thirds and sevenths (no end), 0.
  std::string Divisor() {
    static const std::vector<std::string> d = {"2", "4", "8", "16", "32", "160", "3", "7", "9", "11", "0", "0.5",
                                               "1.5", "-3", "1000", "12", "0.04", "6.25"};
    return Chance(55) ? Pick(d) : Number();
  }

  std::string Variable() { return assigned_.empty() ? Number() : Pick(assigned_); }

  std::string Reference() {
    const int r = R(100);
    if (r < 45 && !site_.rowLetters.empty()) return std::string("[[") + Pick(site_.rowLetters);
    if (r < 67 && !site_.parentLetters.empty()) return std::string("[$") + Pick(site_.parentLetters);
    if (r < 87 && !site_.totalLetters.empty()) return std::string("[#") + Pick(site_.totalLetters);
    if (r < 92) return "[u";
    return site_.rowLetters.empty() ? Number() : std::string("[[") + Pick(site_.rowLetters);
  }

  std::string Signed(const std::string& operand) {
    const int r = R(100);
    if (r < 14) return "-" + operand;
    if (r < 17) return "+" + operand;
    if (r < 19) return "--" + operand;
    if (r < 20) return "-+" + operand;
    return operand;
  }

  std::string Operand(int depth, bool factor = false) {
    const int r = R(100);
    if (r < 42) return Signed(Number(factor));
    if (r < 53) return Signed(Variable());
    if (r < 65) return Signed(Reference());
    if (r < 80 && depth < 3) {
      std::string g = "(" + Expression(depth + 1) + ")";
      // A group written after a number adds to it.
      if (Chance(5)) return Number() + g;
      return Signed(g);
    }
    if (r < 87 && !logUsed_) {
      logUsed_ = true;
      static const std::vector<std::string> spellings = {"LOG(", "LOG(", "log(", "Log("};
      const std::string inside = Chance(50) ? Number() : Expression(depth + 1);
      return (Chance(15) ? "-" : "") + Pick(spellings) + inside + ")";
    }
    if (r < 95 && !powerUsed_) {
      powerUsed_ = true;
      return Power(depth);
    }
    return Signed(Number());
  }

  std::string Power(int depth) {
    std::string base;
    const int b = R(100);
    if (b < 45) {
      base = std::to_string(R(13)) + (Chance(30) ? "." + Digits(1 + R(2), false) : "");
    } else if (b < 70 && depth < 3) {
      base = "(" + Expression(depth + 1) + ")";
    } else if (b < 80 && !assigned_.empty()) {
      base = Pick(assigned_);
    } else if (b < 88) {
      base = "(" + Reference() + ")";
    } else {
      base = "(-" + std::to_string(1 + R(9)) + ")";
    }
    std::string exponent;
    const int e = R(100);
    if (e < 55) {
      exponent = std::to_string(R(5));
    } else if (e < 70) {
      exponent = "-" + std::to_string(1 + R(2));
    } else if (e < 80) {
      static const std::vector<std::string> halves = {".5", "0.5", "1.5", "2.5", ".25"};
      exponent = Pick(halves);
    } else if (e < 92) {
      exponent = "(" + std::to_string(R(4)) + (Chance(50) ? "-1" : "+1") + ")";
    } else {
      exponent = assigned_.empty() ? "2" : Pick(assigned_);
    }
    return base + "^" + exponent;
  }

  std::string Operator() {
    const int r = R(100);
    return r < 30 ? "+" : r < 52 ? "-" : r < 82 ? "*" : "/";
  }

  std::string Expression(int depth) {
    const int terms = 1 + R(depth == 0 ? 4 : 3);
    std::vector<std::string> ops;
    for (int i = 1; i < terms; ++i) ops.push_back(Operator());
    const auto product = [&](size_t i) { return i < ops.size() && (ops[i] == "*" || ops[i] == "/"); };
    // The operands on either side of "*" and "/" are factors.
    std::string e = Operand(depth, product(0));
    for (size_t i = 0; i < ops.size(); ++i) {
      const bool factor = product(i) || product(i + 1);
      e += ops[i] + (ops[i] == "/" && Chance(60) ? Divisor() : Operand(depth, factor));
    }
    // Now and then a small quotient times a number of twelve or fourteen
    // digits in one term: its fourteenth decimal shows in the cents (the
    // units) of a value a column holds.
    if (Chance(8)) {
      static const std::vector<std::string> divisors = {"11000", "13000", "30000", "70000", "90000"};
      e += std::string(Chance(50) ? "+" : "-") + std::to_string(1 + R(9)) + "/" + Pick(divisors) + "*" +
           Digits(Chance(60) ? 12 : 14, true);
    }
    // Now and then a tie at the fourth decimal brought to four decimals in
    // a group, then scaled up: which way it went shows in the units.
    if (Chance(4)) {
      e += std::string(Chance(50) ? "+" : "-") + "(" + std::to_string(R(20)) + "." + Digits(3, false) +
           std::to_string(2 * R(5) + R(2)) + "5)*" + (Chance(50) ? "10000" : "100000");
    }
    // Now and then a blank inside a number token: it belongs to the token.
    if (Chance(3)) {
      const size_t at = e.find_first_of("0123456789");
      if (at != std::string::npos && at + 1 < e.size()) e.insert(at + 1, " ");
    }
    return e;
  }

  // The rounding marks: none mostly; one before, after or inside; now and
  // then two kinds, or the same kind twice (the second stays in the text).
  std::string Marked(std::string s) {
    static const std::vector<std::string> marks = {"@", "!", "~"};
    const int r = R(100);
    if (r < 58) return s;
    const int n = r < 88 ? 1 : 2;
    for (int k = 0; k < n; ++k) {
      const std::string m = Pick(marks);
      const int where = R(10);
      if (where < 5) {
        s = m + s;
      } else if (where < 8) {
        s += m;
      } else {
        // Between two characters, a number's digits too (not inside the
        // bytes of one character).
        size_t at = size_t(R(int(s.size()) + 1));
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
        s.insert(at, m);
      }
    }
    return s;
  }

  std::string Assignment() {
    std::vector<std::string> names = site_.vars && site_.vars->full
                                         ? std::vector<std::string>(site_.vars->inTable.begin(), site_.vars->inTable.end())
                                         : kAssigned;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) {
                                 return std::find(kAssigned.begin(), kAssigned.end(), n) == kAssigned.end();
                               }),
                names.end());
    if (names.empty()) return "";
    const std::string name = Pick(names);
    powerUsed_ = logUsed_ = false;
    std::string value = Expression(1);
    std::string stmt = name + "=" + value;
    if (Chance(30)) stmt = Pick(std::vector<std::string>{"@", "!", "~"}) + stmt;
    if (Chance(10)) stmt += Pick(std::vector<std::string>{"@", "!", "~"});
    if (std::find(assigned_.begin(), assigned_.end(), name) == assigned_.end()) assigned_.push_back(name);
    return stmt;
  }

  // Statements: assignments, then what is read of them.
  std::string Statements() {
    std::string f;
    const int n = 1 + R(3);
    for (int i = 0; i < n; ++i) {
      const std::string a = Assignment();
      if (a.empty()) break;
      f += a + ":";
    }
    powerUsed_ = logUsed_ = false;
    const int r = R(100);
    if (r < 5 && site_.where != FormulaSite::Where::FormulaColumn) return f.empty() ? "A=1" : f.substr(0, f.size() - 1);
    if (r < 8) return f;            // an empty last statement: "0"
    if (r < 10) f += ":";           // an empty statement in between: "0"
    // The last statement reads what was assigned.
    const std::string read = assigned_.empty() ? "" : Pick(assigned_) + Operator();
    return f + Marked(read + Expression(0));
  }

  std::string Refused() {
    switch (R(13)) {
      case 0: {  // parentheses that do not pair
        std::string e = "(" + Expression(1) + ")" + Operator() + Number();
        return Chance(50) ? e.substr(1) : Number() + "*(" + Expression(1);
      }
      case 1: return ")" + Number() + "+(" + Number();
      case 2: return Chance(50) ? "*" + Number() : "(" + std::string(Chance(50) ? "/" : "*") + Number() + ")+1";
      case 3: {  // a name no formula defines
        const std::string n = Pick(kNeverAssigned);
        return Chance(70) ? Number() + Operator() + n : Number() + "* " + std::to_string(1 + R(9));
      }
      case 4: {  // an assignment that begins with a sign, an operator, a point or a blank
        static const std::vector<std::string> starts = {"+", "-", "/", "*", ".", "@ "};
        return Pick(starts) + Pick(kAssigned) + "=" + Number();
      }
      case 5: {  // a power or a logarithm whose group does not close
        const int k = R(3);
        if (k == 0) return Number() + "+" + Number() + ")^2";
        if (k == 1) return "2^(" + Number() + "+1";
        return "LOG(" + Number() + (Chance(50) ? "" : "+(1)");
      }
      case 6: return Chance(50) ? "2^2^2" : Number() + "^2+" + Number() + "^3";
      case 7: return "LOG(10)+log(" + Number() + ")";
      case 8: {  // beyond the calculable range
        const int k = R(3);
        if (k == 0) return "922337203685477" + std::string(Chance(50) ? "+1" : ".5808+.0001");
        if (k == 1) return "-99999999*99999999";
        return "999999999999999+" + Number();
      }
      case 9: return Chance(50) ? "LOG(-" + Number() + ")" : "LOG(2-5)";
      case 10: {  // a letter that names no column, a group that closes nothing, "^" first
        const int k = R(3);
        if (k == 0 && !site_.noColumn.empty()) return std::string("[[") + Pick(site_.noColumn) + "+1";
        if (k == 1) return "(2))+(3";
        return "^2";
      }
      case 11: return "=" + Number() + (Chance(50) ? "" : "+1");
      default: {  // nothing usable around "^", a power of 0 below zero, a root of a negative
        static const std::vector<std::string> texts = {"2*^3", "3^", "0^-1", "(-4)^.5", "2^*3"};
        return Pick(texts);
      }
    }
  }

  const std::function<int(int)>& rand_;
  const FormulaSite& site_;
  std::vector<std::string> assigned_;
  bool powerUsed_ = false, logUsed_ = false;
};

}  // namespace

std::string GenerateFormula(const std::function<int(int)>& rand, const FormulaSite& site) {
  std::string f;
  // A formula column keeps its width: mostly a formula that fits, now and
  // then one it cuts.
  for (int tries = 0; tries < 8; ++tries) {
    f = Writer(rand, site).Formula();
    if (site.width == 0 || Utf8ToSjis(f).size() <= site.width || rand(100) < 10) break;
  }
  return f;
}

std::string LongFormula(const std::function<int(int)>& rand) {
  // A head of one token ("1"), two (an empty one and "-1") or three (a
  // product), then "+1" tokens up to 244..255 in all.
  static const std::vector<std::pair<std::string, int>> heads = {{"1", 1}, {"-1", 2}, {"2*3", 3}, {"7/7", 3}};
  const auto& [head, count] = heads[size_t(rand(int(heads.size())))];
  const int tokens = 244 + rand(12);
  std::string f = head;
  for (int t = count; t < tokens; ++t) f += "+1";
  return f;
}

std::string FillingFormula() {
  std::string f;
  for (int i = 1; i <= 250; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "V%03d", i);
    f += std::string(i > 1 ? ":" : "") + name + "=" + std::to_string(i % 7);
  }
  return f;
}

const std::vector<std::string>& GeneratedNames() { return kAssigned; }

}  // namespace kv::soak
