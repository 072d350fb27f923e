// The random estimator's own evaluation of the quantity formula language,
// rule by rule (see soak_formula.h), in exact decimals of its own. Nothing
// here calls the program's code.
#include "editor/windows/soak_formula.h"

#include <array>
#include <cmath>
#include <map>

namespace kv::soak {

const char* const kFormulaErrorText = "Err 数式等のエラーです!";
const char* const kTooManyDigitsText = "入力した数値の桁数が多すぎます!";

namespace {

// The evaluator's texts, as a user reads them.
const char* const kParenCount = "Err()の数が違います";
const char* const kCloseFirst = "Err) ﾊ ﾀﾞﾒ";
const char* const kOperatorFirst = "Err初ﾒﾉ*/ﾊ ﾀﾞﾒ";
const char* const kUndefined = "Err 未定義ﾃﾞｽ";
const char* const kBadName = "Err変数定義間違ｲ";
const char* const kTooManyNames = "Err変数定義ﾊ250個ﾏﾃﾞ";
const char* const kSetup = "Err 式の設定ｴﾗｰ";
const char* const kOnePower = "＾記号は式の中で１ｹの仕様です";
const char* const kOneLog = "LOG記号は式の中で１ｹの仕様です";
const char* const kAssignFirst = "Err ???";

constexpr int kTableNames = 250;
// Names some evaluation may have entered beyond those the estimator knows of
// (texts mangled on their way into a cell).
constexpr size_t kUnseenNames = 10;

using U128 = unsigned __int128;

U128 P10(int n) {
  static const auto table = [] {
    std::array<U128, 39> t{};
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table[size_t(n)];
}

int DigitCount(U128 v) {
  int n = 0;
  for (; v != 0; v /= 10) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out += cp;
    i += size_t(n);
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A formula as the program reads it: the full-width digits, point, signs,
// operators, parentheses, "＾" and blank as their half-width forms (what
// the input method types computes as it reads; the program's own choice,
// which the rules do not speak of). Cells a formula reads are not folded.
std::u32string Folded(std::u32string s) {
  for (char32_t& c : s) {
    if (c >= 0xFF10 && c <= 0xFF19) c = U'0' + (c - 0xFF10);
    switch (c) {
      case 0x3000: c = U' '; break;
      case 0xFF0E: c = U'.'; break;
      case 0xFF0B: c = U'+'; break;
      case 0xFF0D:
      case 0x2212: c = U'-'; break;
      case 0xFF0A: c = U'*'; break;
      case 0xFF0F: c = U'/'; break;
      case 0xFF08: c = U'('; break;
      case 0xFF09: c = U')'; break;
      case 0xFF3E: c = U'^'; break;
      default: break;
    }
  }
  return s;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsSign(char32_t c) { return c == U'+' || c == U'-'; }
// What a number's reading passes over: a blank, and the tab and line
// break a pasted text may hold.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }
bool IsKana(char32_t c) { return c >= 0xFF71 && c <= 0xFF9D; }  // "ｱ" .. "ﾝ"
bool IsLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
// What may open a plain base or a named exponent: a digit, a katakana
// letter, or a character from "A" to "z" (the codes between them too).
bool OpensOperand(char32_t c) { return IsDigit(c) || IsKana(c) || (c >= U'A' && c <= U'z'); }
// What a plain base or exponent is made of.
bool InOperand(char32_t c) { return IsDigit(c) || c == U'.' || IsLetter(c) || IsKana(c); }
// The stand-in of an approximate number written into a statement.
constexpr char32_t kApproxBase = 0xE000;
bool IsApprox(char32_t c) { return c >= kApproxBase && c < kApproxBase + 0x1000; }

std::u32string Trimmed(const std::u32string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == U' ') ++b;
  while (e > b && s[e - 1] == U' ') --e;
  return s.substr(b, e - b);
}

size_t FindLog(const std::u32string& s) {
  for (size_t i = 0; i + 4 <= s.size(); ++i)
    if ((s[i] == U'L' || s[i] == U'l') && (s[i + 1] == U'O' || s[i + 1] == U'o') &&
        (s[i + 2] == U'G' || s[i + 2] == U'g') && s[i + 3] == U'(')
      return i;
  return std::u32string::npos;
}

size_t MatchForward(const std::u32string& s, size_t open) {
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == U'(') ++depth;
    if (s[i] == U')' && --depth == 0) return i;
  }
  return std::u32string::npos;
}

size_t MatchBackward(const std::u32string& s, size_t close) {
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (s[i] == U')') ++depth;
    if (s[i] == U'(' && --depth == 0) return i;
  }
  return std::u32string::npos;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// What ends an evaluation at once: its answer.
struct Halt {
  FormulaAnswer answer;
};

[[noreturn]] void Fail(const std::string& text, int range = 0) {
  FormulaAnswer a;
  a.kind = FormulaAnswer::Kind::Error;
  a.error = text;
  a.range = range;
  throw Halt{a};
}
// An error where the rules name no text (the implementer's choice).
[[noreturn]] void FailSomehow() { Fail(""); }
[[noreturn]] void CannotTell(const std::string& why) {
  FormulaAnswer a;
  a.why = why;
  throw Halt{a};
}

// An exact decimal, ±coef x 10^-scale, and a bound on how far the value the
// rules mean may lie from it (0: exactly this).
struct Dec {
  bool neg = false;
  U128 coef = 0;
  int scale = 0;
  long double err = 0;
  bool IsZero() const { return coef == 0; }
};

long double Magnitude(const Dec& d) { return static_cast<long double>(d.coef) / std::pow(10.0L, d.scale); }

Dec FromNum(const Num& n) {
  Dec d;
  d.neg = n.units < 0;
  d.coef = static_cast<U128>(d.neg ? -n.units : n.units);
  d.scale = 4;
  return d;
}

Dec Tidy(Dec d) {
  while (d.scale > 0 && d.coef % 10 == 0) {
    d.coef /= 10;
    --d.scale;
  }
  if (d.coef == 0) d.neg = false;
  return d;
}

// One decimal fewer, a half to the even digit; the change goes to the bound.
Dec DropDecimal(Dec d) {
  const U128 r = d.coef % 10;
  d.coef /= 10;
  if (r > 5 || (r == 5 && d.coef % 2 != 0)) ++d.coef;
  --d.scale;
  d.err += 0.5L * std::pow(10.0L, -d.scale);
  return d;
}

// Both on one scale: the larger, or as near as 38 digits allow.
void Align(Dec& a, Dec& b) {
  while (a.scale != b.scale) {
    Dec& lo = a.scale < b.scale ? a : b;
    Dec& hi = a.scale < b.scale ? b : a;
    const int d = hi.scale - lo.scale;
    if (DigitCount(lo.coef) + d <= 38) {
      lo.coef *= P10(d);
      lo.scale = hi.scale;
    } else {
      hi = DropDecimal(hi);
    }
  }
}

Dec Add(Dec a, Dec b) {
  Align(a, b);
  for (;;) {
    Dec r;
    r.scale = a.scale;
    r.err = a.err + b.err;
    if (a.neg == b.neg) {
      r.neg = a.neg;
      r.coef = a.coef + b.coef;
      if (r.coef >= a.coef && DigitCount(r.coef) <= 38) return Tidy(r);
    } else {
      const bool aBig = a.coef >= b.coef;
      r.neg = aBig ? a.neg : b.neg;
      r.coef = aBig ? a.coef - b.coef : b.coef - a.coef;
      return Tidy(r);
    }
    if (a.scale == 0) CannotTell("a sum beyond 38 digits");
    a = DropDecimal(a);
    b = DropDecimal(b);
  }
}

Dec Negated(Dec d) {
  if (d.coef != 0) d.neg = !d.neg;
  return d;
}

int CompareMagnitude(const Dec& x, const Dec& y) {
  Dec a = x, b = y;
  a.err = b.err = 0;
  Align(a, b);
  return a.coef < b.coef ? -1 : a.coef > b.coef ? 1 : 0;
}

// A result the rules write in the shortest decimal form of a binary value:
// the same digits where it has no more than 15 significant ones, else
// within a bound of them.
Dec Floating(Dec d) {
  d = Tidy(d);
  if (DigitCount(d.coef) > 15) d.err += Magnitude(d) * 2.3e-16L;
  return d;
}

Dec Multiply(Dec a, Dec b) {
  U128 p = 0;
  while (__builtin_mul_overflow(a.coef, b.coef, &p) || DigitCount(p) > 38) {
    if (a.scale == 0 && b.scale == 0) CannotTell("a product beyond 38 digits");
    Dec& more = a.scale >= b.scale ? a : b;
    more = DropDecimal(more);
  }
  Dec r;
  r.neg = (a.neg != b.neg) && p != 0;
  r.coef = p;
  r.scale = a.scale + b.scale;
  r.err = Magnitude(a) * b.err + Magnitude(b) * a.err + a.err * b.err;
  r = Floating(r);
  // Beyond 20 decimals the digits are more than either way of writing keeps.
  if (r.scale > 20) r.err += 1e-20L;
  return r;
}

// floor(|a| / |b| x 10^14), and whether anything was left over.
U128 CutQuotient(const Dec& a, const Dec& b, bool& rest) {
  const int e = 14 + b.scale - a.scale;
  if (e < 0) {
    if (DigitCount(b.coef) - e > 38) {  // the divisor exceeds every dividend
      rest = a.coef != 0;
      return 0;
    }
    const U128 d = b.coef * P10(-e);
    rest = a.coef % d != 0;
    return a.coef / d;
  }
  U128 q = a.coef / b.coef, r = a.coef % b.coef;
  constexpr U128 kMax = ~U128(0);
  for (int i = 0; i < e; ++i) {
    if (q > kMax / 10 || r > kMax / 10) CannotTell("a quotient beyond 38 digits");
    r *= 10;
    q = q * 10 + r / b.coef;
    r %= b.coef;
  }
  if (DigitCount(q) > 38) CannotTell("a quotient beyond 38 digits");
  rest = r != 0;
  return q;
}

// A quotient: "0" for a zero divisor; below 1 in magnitude 14 decimals,
// cut; from 1 up the shortest decimal form of a binary value.
Dec Divide(const Dec& a, const Dec& b) {
  if (b.IsZero() && b.err == 0) return Dec{};
  if (b.err > 0 && Magnitude(b) <= b.err) CannotTell("a divisor that may be 0");
  bool rest = false;
  Dec q;
  q.coef = CutQuotient(a, b, rest);
  q.scale = 14;
  q.neg = (a.neg != b.neg) && q.coef != 0;
  const bool belowOne = q.coef < P10(14);
  if (a.err > 0 || b.err > 0) {
    q.err = (a.err + Magnitude(q) * b.err) / (Magnitude(b) - b.err) + 1e-14L;
    return Tidy(q);
  }
  if (belowOne) return Tidy(q);
  q = Tidy(q);
  if (rest || DigitCount(q.coef) > 15) q.err += 1e-14L + Magnitude(q) * 2.3e-16L;
  return q;
}

// The number a text begins with: sign, digits, one point, digits, an
// exponent; blanks between them skipped; 0 without one.
Dec ReadNumber(const std::u32string& s) {
  size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && IsBlank(s[i])) ++i;
  };
  skip();
  bool neg = false;
  if (i < s.size() && IsSign(s[i])) neg = s[i++] == U'-';
  std::string whole, fraction;
  bool point = false;
  for (;; ++i) {
    skip();
    if (i >= s.size()) break;
    if (IsDigit(s[i]))
      (point ? fraction : whole) += char(s[i]);
    else if (s[i] == U'.' && !point)
      point = true;
    else
      break;
  }
  if (whole.empty() && fraction.empty()) return Dec{};
  long exponent = 0;
  if (i < s.size() && (s[i] == U'E' || s[i] == U'e')) {
    size_t j = i + 1;
    while (j < s.size() && IsBlank(s[j])) ++j;
    bool minus = false;
    if (j < s.size() && IsSign(s[j])) minus = s[j++] == U'-';
    for (; j < s.size(); ++j) {
      if (IsBlank(s[j])) continue;
      if (!IsDigit(s[j])) break;
      exponent = std::min(exponent * 10 + long(s[j] - U'0'), 10000L);
    }
    if (minus) exponent = -exponent;
  }
  // value = digits x 10^-scale
  std::string digits = whole + fraction;
  long scale = long(fraction.size()) - exponent;
  if (scale < 0) {
    digits.append(size_t(-scale), '0');
    scale = 0;
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return Dec{};
  while (scale > 0 && digits.back() == '0') {
    digits.pop_back();
    --scale;
  }
  if (digits.size() > 38) CannotTell("a number of more than 38 digits");
  if (scale > 30) CannotTell("a number of more than 30 decimals");
  Dec d;
  d.neg = neg;
  for (char c : digits) d.coef = d.coef * 10 + U128(c - '0');
  d.scale = int(scale);
  return d;
}

// A shortest text of four decimals at most: "1234.5", ".5", "-.25", "0".
std::string ShortText(const Num& n) {
  if (n.units == 0) return "0";
  const bool neg = n.units < 0;
  const __int128 m = neg ? -n.units : n.units;
  std::string whole;
  for (__int128 w = m / 10000; w != 0; w /= 10) whole.insert(whole.begin(), char('0' + int(w % 10)));
  std::string frac;
  for (__int128 f = m % 10000, k = 0; k < 4; ++k, f /= 10) frac.insert(frac.begin(), char('0' + int(f % 10)));
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return (neg ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
}

// The decimal digits of a value with all its decimals ("6.25", "0.5").
std::string DecText(const Dec& d) {
  std::string digits;
  for (U128 c = d.coef; c != 0; c /= 10) digits.insert(digits.begin(), char('0' + int(c % 10)));
  if (digits.size() <= size_t(d.scale)) digits.insert(0, size_t(d.scale) + 1 - digits.size(), '0');
  if (d.scale > 0) digits.insert(digits.size() - size_t(d.scale), ".");
  return digits;
}

__int128 FloorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

constexpr __int128 kCurrencyMax = (__int128(1) << 63) - 1;  // x 10^-4

// A sum brought to four decimals, a tie to the even digit, within the fixed
// point's range; "cannot tell" where its bound reaches a tie or the range's end.
Num ToFour(const Dec& sum) {
  const Dec& d = sum;
  // Beyond the range wherever in its bound it lies, or maybe.
  const long double limit = static_cast<long double>(kCurrencyMax) / 10000.0L;
  if (d.err > 0 && Magnitude(d) - d.err > limit + 0.0001L) Fail(kFormulaErrorText, d.neg ? -1 : 1);
  if (d.err > 0 && Magnitude(d) + d.err + 0.0001L > limit) CannotTell("a sum at the end of the calculable range");
  // The distance to the nearest tie of the fourth decimal.
  long double tie = 0.00005L;
  if (d.scale > 4) {
    const U128 unit = P10(d.scale - 4), half = unit / 2;
    const U128 r = d.coef % unit;
    tie = static_cast<long double>(r > half ? r - half : half - r) / std::pow(10.0L, d.scale);
  }
  if (d.err > 0 && tie <= d.err) CannotTell("a sum at a rounding edge within the floating point's reach");
  U128 q = d.coef;
  if (d.scale > 4) {
    const U128 unit = P10(d.scale - 4);
    const U128 r = q % unit;
    q /= unit;
    if (r * 2 > unit || (r * 2 == unit && q % 2 != 0)) ++q;
  } else {
    if (DigitCount(q) + 4 - d.scale > 38) Fail(kFormulaErrorText, d.neg ? -1 : 1);
    q *= P10(4 - d.scale);
  }
  if (q > U128(kCurrencyMax) + (d.neg ? 1 : 0)) Fail(kFormulaErrorText, d.neg ? -1 : 1);
  Num n;
  n.units = d.neg ? -__int128(q) : __int128(q);
  return n;
}

// "+x", "-x"; a zero group is "+0", so that a group written after an
// operand adds to it as any other ("2(5-5)" is 2, where a bare "0" would
// make it 20).
std::u32string SignedText(const Num& n) {
  if (n.units == 0) return U"+0";
  const std::string t = ShortText(n);
  return Decode(n.units > 0 ? "+" + t : t);
}

// ---------------------------------------------------------------------------
// The evaluation
// ---------------------------------------------------------------------------

struct Token {
  bool op = false;
  char32_t opChar = 0;
  char32_t sign = 0;
  std::u32string body;
};

struct Marks {
  bool up = false, down = false, half = false;
};

class Reader {
 public:
  explicit Reader(const FormulaWorld& w) : w_(w) {}

  FormulaAnswer Run(const std::string& utf8) {
    FormulaAnswer a;
    try {
      const std::u32string all = Folded(Decode(utf8));
      size_t start = 0;
      for (;;) {
        const size_t colon = all.find(U':', start);
        a = Statement(all.substr(start, colon == std::u32string::npos ? std::u32string::npos : colon - start));
        if (colon == std::u32string::npos) break;
        start = colon + 1;
      }
      if (limitUncertain_) CannotTell("the variable table may have filled up");
    } catch (const Halt& h) {
      a = h.answer;
      const bool tooMany = a.kind == FormulaAnswer::Kind::Error && a.error == kTooManyNames;
      if (limitUncertain_ && !tooMany && a.kind != FormulaAnswer::Kind::Unknown) {
        a = FormulaAnswer{};
        a.why = "the variable table may have filled up";
      }
      a.filled = tooMany;
    }
    a.entered = entered_;
    return a;
  }

 private:
  FormulaAnswer Statement(const std::u32string& written) {
    const std::u32string trimmed = Trimmed(written);
    if (trimmed.empty()) Halt0();
    std::u32string s = trimmed;
    Marks m;
    m.up = RemoveFirst(s, U'@');
    m.down = RemoveFirst(s, U'!');
    m.half = RemoveFirst(s, U'~');
    const size_t eq = s.find(U'=');
    FormulaAnswer a;
    if (eq == std::u32string::npos) {
      const Num v = Marked(Expression(s), m);
      a.kind = FormulaAnswer::Kind::Value;
      a.value = v;
      a.text = ShortText(v);
      return a;
    }
    if (s[0] == U'=') Fail(kAssignFirst + Encode(s) + "|" + Encode(trimmed));
    if (s[0] == U'+' || s[0] == U'-' || s[0] == U'/' || s[0] == U'*' || s[0] == U'.' || s[0] == U' ') Fail(kBadName);
    const std::u32string name = s.substr(0, eq);
    Enter(name);
    pending_ = name;
    const Num v = Marked(Expression(s.substr(eq + 1)), m);
    pending_.clear();
    local_[name] = v;
    a.kind = FormulaAnswer::Kind::Empty;
    return a;
  }

  [[noreturn]] static void Halt0() {
    FormulaAnswer a;
    a.kind = FormulaAnswer::Kind::Value;
    a.text = "0";
    throw Halt{a};
  }

  static bool RemoveFirst(std::u32string& s, char32_t mark) {
    const size_t at = s.find(mark);
    if (at == std::u32string::npos) return false;
    s.erase(at, 1);
    return true;
  }

  // The one mark that applies: "@" up, "!" down (a value that is not
  // whole), "~" the value plus one half, down.
  static Num Marked(const Num& v, const Marks& m) {
    const __int128 u = v.units, whole = FloorDiv(u, 10000) * 10000;
    Num r = v;
    if (m.up) {
      if (whole != u) r.units = whole + 10000;
    } else if (m.down) {
      r.units = whole;
    } else if (m.half) {
      r.units = FloorDiv(u + 5000, 10000) * 10000;
    }
    return r;
  }

  // A name entered into the table (before its expression is evaluated).
  void Enter(const std::u32string& name) {
    const std::string u = Encode(name);
    if (local_.count(name)) return;
    const VariableKnowledge* k = w_.vars;
    fresh_ = !(k && (k->inTable.count(u) || k->maybe.count(u)));
    if (k && k->inTable.count(u)) {
      entered_.push_back(u);
      return;
    }
    if (k && k->full) {
      if (!fresh_) CannotTell("a name that may be in the full table");
      Fail(kTooManyNames);
    }
    ++possiblyNew_;
    if (fresh_) ++certainlyNew_;
    const size_t surely = k ? k->inTable.size() : 0;
    const size_t most = k ? surely + k->maybe.size() + kUnseenNames : 0;
    if (surely + size_t(certainlyNew_) > size_t(kTableNames)) Fail(kTooManyNames);
    if (most + size_t(possiblyNew_) > size_t(kTableNames)) limitUncertain_ = true;
    entered_.push_back(u);
  }

  Num Expression(std::u32string s) {
    s = Power(std::move(s));
    s = Log(std::move(s));
    return ParensAndFlat(s);
  }

  // A base or an exponent: a group (its logarithm, its parentheses and
  // arithmetic) or a plain operand.
  Num Operand(std::u32string s) { return ParensAndFlat(Log(std::move(s))); }

  std::u32string Power(std::u32string s) {
    const size_t p = s.find(U'^');
    if (p == std::u32string::npos) return s;
    if (p == 0) Fail(kFormulaErrorText);
    size_t baseStart = 0;
    const char32_t before = s[p - 1];
    if (before == U')') {
      baseStart = MatchBackward(s, p - 1);
      if (baseStart == std::u32string::npos) Fail(kSetup);
    } else if (OpensOperand(before)) {
      size_t i = p - 1;
      while (i >= 1 && InOperand(s[i])) --i;
      baseStart = i >= 1 ? i + 1 : (s[0] == U'(' ? 1 : 0);
      if (baseStart >= p) CannotTell("a power with an empty base");
    } else {
      FailSomehow();  // nothing usable before "^"
    }
    const size_t q = p + 1;
    if (q >= s.size()) FailSomehow();  // nothing after it
    size_t expEnd = q;
    const char32_t after = s[q];
    if (after == U'(') {
      const size_t close = MatchForward(s, q);
      if (close == std::u32string::npos) Fail(kSetup);
      expEnd = close + 1;
      if (s.substr(q, expEnd - q).find(U'^') != std::u32string::npos) CannotTell("a second power inside the exponent");
    } else if (IsDigit(after) || IsSign(after) || after == U'.') {
      size_t k = IsSign(after) ? q + 1 : q;
      const size_t run = k;
      while (k < s.size() && (IsDigit(s[k]) || s[k] == U'.')) ++k;
      if (k == run) CannotTell("a sign without digits after the power");
      expEnd = k;
    } else if (OpensOperand(after)) {
      size_t k = q;
      while (k < s.size() && InOperand(s[k])) ++k;
      if (k == q) CannotTell("a power with an empty exponent");
      expEnd = k;
    } else {
      FailSomehow();  // nothing usable after "^"
    }
    const Num base = Operand(s.substr(baseStart, p - baseStart));
    const Num exponent = Operand(s.substr(q, expEnd - q));
    const std::u32string text = PowerText(Raise(FromNum(base), exponent));
    s = s.substr(0, baseStart) + text + s.substr(expEnd);
    if (s.find(U'^') != std::u32string::npos) Fail(kOnePower);
    return s;
  }

  static Dec Raise(const Dec& base, const Num& exponent) {
    if (exponent.units % 10000 == 0) {
      // A whole exponent: the power exactly, written as a binary value
      // would be where it has more than 15 digits.
      const __int128 n = exponent.units / 10000;
      const __int128 m = n < 0 ? -n : n;
      const Dec b = Tidy(base);
      Dec r;
      r.coef = 1;
      if (b.IsZero()) {
        if (n < 0) Fail(kFormulaErrorText);
        return n == 0 ? r : Dec{};
      }
      if (b.coef == 1 && b.scale == 0) {
        r.neg = b.neg && m % 2 != 0;
        return r;
      }
      if (m > 128) CannotTell("a power of a large exponent");
      for (__int128 i = 0; i < m; ++i) {
        if (__builtin_mul_overflow(r.coef, b.coef, &r.coef) || DigitCount(r.coef) > 38)
          CannotTell("a power beyond 38 digits");
        r.scale += b.scale;
        r.neg = r.neg != b.neg;
        if (r.scale > 60) CannotTell("a power of more than 60 decimals");
      }
      r = Tidy(r);
      if (n >= 0) return Floating(r);
      if (r.IsZero()) Fail(kFormulaErrorText);
      if (r.scale > 38) CannotTell("a power of more than 38 decimals");
      Dec one;
      one.coef = 1;
      return Divide(one, r);
    }
    if (base.neg && !base.IsZero()) Fail(kFormulaErrorText);
    const long double b = Magnitude(base), e = static_cast<long double>(exponent.units) / 10000.0L;
    if (b == 0) {
      if (e < 0) Fail(kFormulaErrorText);
      return Dec{};
    }
    const long double p = std::pow(b, e);
    if (!std::isfinite(p) || p >= 1e30L) CannotTell("a power beyond the estimator's reach");
    // Eighteen significant digits; the rules' value lies within the bound.
    Dec d;
    long double scaled = p;
    while (scaled < 1e17L && d.scale < 30) {
      scaled *= 10;
      ++d.scale;
    }
    d.coef = static_cast<U128>(std::roundl(scaled));
    d.err = p * 1e-14L + 1e-14L;
    return Tidy(d);
  }

  // The power's text: "+" before a value not below zero; from 1 up its
  // decimal form, below 1 "0." and 14 decimals, cut. A value the estimator
  // holds only within a bound stands in the text as a stand-in character
  // of its own.
  std::u32string PowerText(Dec p) {
    const std::u32string sign = p.neg ? U"-" : U"+";
    if (p.err > 0) {
      p.neg = false;
      approx_.push_back(p);
      return sign + std::u32string(1, kApproxBase + char32_t(approx_.size() - 1));
    }
    p.neg = false;
    const bool belowOne = p.scale > 38 || p.coef < P10(p.scale);
    if (!belowOne) return sign + Decode(DecText(p));
    for (; p.scale > 14; --p.scale) p.coef /= 10;
    for (; p.scale < 14; ++p.scale) p.coef *= 10;
    return sign + Decode(DecText(p));  // "0.xxxxxxxxxxxxxx"
  }

  std::u32string Log(std::u32string s) {
    const size_t at = FindLog(s);
    if (at == std::u32string::npos) return s;
    const size_t open = at + 3;
    const size_t close = MatchForward(s, open);
    if (close == std::u32string::npos) Fail(kSetup);
    const Num v = ParensAndFlat(s.substr(open, close - open + 1));
    if (v.units == 0) Halt0();
    if (v.units < 0) Fail(kFormulaErrorText);
    const long double l = std::log10(static_cast<long double>(v.units) / 10000.0L) * 10000.0L;
    const long double down = std::floor(l);
    if (std::fabs(l - down - 0.5L) < 1e-7L) CannotTell("a logarithm at a rounding edge");
    Num n;
    n.units = static_cast<__int128>(std::llround(l));
    s = s.substr(0, at) + Decode(ShortText(n)) + s.substr(close + 1);
    if (FindLog(s) != std::u32string::npos) Fail(kOneLog);
    return s;
  }

  Num ParensAndFlat(std::u32string s) {
    size_t opens = 0, closes = 0;
    for (char32_t c : s) {
      opens += c == U'(';
      closes += c == U')';
    }
    if (opens == 0 && closes == 0) return Flat(s);
    if (opens != closes) Fail(kParenCount);
    while (s.find_first_of(U"()") != std::u32string::npos) {
      if (s[0] == U')') Fail(kCloseFirst);
      const size_t c = s.find(U')');
      const size_t o = s.rfind(U'(', c);
      if (o == std::u32string::npos) Fail(kFormulaErrorText);  // a ")" that closes nothing
      std::u32string value = SignedText(Flat(s.substr(o + 1, c - o - 1)));
      std::u32string front = s.substr(0, o);
      if (!front.empty() && IsSign(front.back())) {
        front.back() = front.back() == value[0] ? U'+' : U'-';
        value.erase(0, 1);
      }
      s = front + value + s.substr(c + 1);
    }
    return Flat(s);
  }

  Num Flat(const std::u32string& s) {
    std::vector<Token> t(1);
    bool products = false;
    char32_t prev = U'~';
    for (size_t i = 0; i < s.size(); ++i) {
      const char32_t c = s[i];
      if (c == U'*' || c == U'/') {
        if (i == 0) Fail(kOperatorFirst);
        t.push_back({true, c, 0, {}});
        products = true;
      } else if (IsSign(c)) {
        if (IsSign(prev))
          t.back().sign = t.back().sign == c ? U'+' : U'-';
        else
          t.push_back({false, 0, c, {}});
      } else if (prev == U'*' || prev == U'/') {
        t.push_back({false, 0, 0, std::u32string(1, c)});
      } else {
        t.back().body += c;
      }
      prev = c;
      if (t.size() > 250) Fail(kFormulaErrorText);
    }
    if (products && t.size() > 248) Fail(kFormulaErrorText);
    // An operator needs an operand on either side: the rules say nothing of
    // one without.
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].op && (i + 1 >= t.size() || t[i + 1].op)) FailSomehow();
    std::vector<Dec> v(t.size());
    for (size_t i = 0; i < t.size(); ++i)
      if (!t[i].op) v[i] = OperandValue(t[i]);
    // Products and quotients from the left, then the sum of what is left.
    Dec sum;
    for (size_t i = 0; i < t.size();) {
      Dec term = v[i++];
      while (i < t.size() && t[i].op) {
        term = t[i].opChar == U'*' ? Multiply(term, v[i + 1]) : Divide(term, v[i + 1]);
        i += 2;
      }
      // An operand below 0.0001 in magnitude counts as 0.
      Dec smallest;
      smallest.coef = 1;
      smallest.scale = 4;
      if (term.err > 0 && std::fabs(Magnitude(term) - 0.0001L) <= term.err)
        CannotTell("an operand at 0.0001 within the floating point's reach");
      if (CompareMagnitude(term, smallest) >= 0) sum = Add(sum, term);
    }
    return ToFour(sum);
  }

  Dec OperandValue(const Token& t) {
    const std::u32string& body = t.body;
    if (body.empty()) return Dec{};  // the leading empty token, or a sign alone
    Dec d;
    if (IsDigit(body[0]) || body[0] == U'.') {
      d = ReadNumber(body);
    } else if (IsApprox(body[0])) {
      size_t k = 1;
      while (k < body.size() && IsBlank(body[k])) ++k;
      if (k < body.size() && (IsDigit(body[k]) || body[k] == U'.' || body[k] == U'E' || body[k] == U'e'))
        CannotTell("digits written after an approximate power");
      d = approx_[size_t(body[0] - kApproxBase)];
    } else if (body[0] == U'[') {
      d = Reference(body);
    } else {
      d = Variable(body);
    }
    return t.sign == U'-' ? Negated(d) : d;
  }

  Dec Reference(const std::u32string& body) {
    const char32_t kind = body.size() > 1 ? body[1] : 0;
    if (kind == U'u') return Dec{};
    if (kind != U'[' && kind != U'$' && kind != U'#') CannotTell("a reference of another kind");
    if (!w_.ref) CannotTell("references read nothing known here");
    const RefRead r = w_.ref(char(kind), body.size() > 2 ? body[2] : 0);
    switch (r.kind) {
      case RefRead::Kind::NoColumn: Fail(kFormulaErrorText);
      case RefRead::Kind::Zero: return Dec{};
      case RefRead::Kind::Number: return Tidy(FromNum(r.value));
      case RefRead::Kind::Unknown: CannotTell("a reference to a cell the estimator does not know");
      case RefRead::Kind::Text: break;
    }
    // A cell holding the overflow mark holds no number: whatever is computed
    // from it is beyond the range too.
    if (IsOverflowMark(r.text)) Fail(kFormulaErrorText, Trim(r.text).front() == '-' ? -1 : 1);
    return ReadNumber(Decode(r.text));
  }

  Dec Variable(const std::u32string& name) {
    if (auto it = local_.find(name); it != local_.end()) return FromNum(it->second);
    // A new name read in its own expression reads as 0.
    if (name == pending_ && fresh_) return Dec{};
    const std::string u = Encode(name);
    const VariableKnowledge* k = w_.vars;
    if (k && (k->inTable.count(u) || k->maybe.count(u))) CannotTell("a variable another formula may have set");
    Fail(u + kUndefined);
  }

  const FormulaWorld& w_;
  std::map<std::u32string, Num> local_;  // the names this formula assigned, and their values
  std::u32string pending_;               // the name being assigned
  bool fresh_ = false;                   // it was in no table before
  std::vector<Dec> approx_;
  std::vector<std::string> entered_;
  int possiblyNew_ = 0, certainlyNew_ = 0;
  bool limitUncertain_ = false;
};

}  // namespace

FormulaAnswer EvaluateFormula(const std::string& utf8, const FormulaWorld& world) {
  return Reader(world).Run(utf8);
}

RefRead RefRead::OfShown(const std::string& shown) {
  if (IsOverflowMark(shown)) return Of(Trim(shown));
  const std::optional<Num> n = ParseNum(shown);
  if (!n) return {};
  RefRead r;
  r.kind = Kind::Number;
  r.value = *n;
  return r;
}

int LetterColumn(char32_t letter) {
  if (letter >= U'A' && letter <= U'Z') return int(letter - U'A') + 1;
  if (letter >= U'a' && letter <= U'z') return int(letter - U'a') + 27;
  return 0;
}

std::vector<std::string> AssignedNames(const std::string& utf8) {
  std::vector<std::string> names;
  const std::u32string all = Folded(Decode(utf8));
  size_t start = 0;
  for (;;) {
    const size_t colon = all.find(U':', start);
    std::u32string s = Trimmed(all.substr(start, colon == std::u32string::npos ? std::u32string::npos : colon - start));
    for (char32_t m : {U'@', U'!', U'~'})
      if (const size_t at = s.find(m); at != std::u32string::npos) s.erase(at, 1);
    if (const size_t eq = s.find(U'='); eq != std::u32string::npos && eq > 0) names.push_back(Encode(s.substr(0, eq)));
    if (colon == std::u32string::npos) break;
    start = colon + 1;
  }
  return names;
}

bool IsEvaluatorMessage(const std::string& text) {
  for (const char* t : {kParenCount, kCloseFirst, kOperatorFirst, kBadName, kTooManyNames, kSetup, kOnePower, kOneLog,
                        kFormulaErrorText, kAssignFirst})
    if (text.rfind(t, 0) == 0) return true;
  return text.find(kUndefined) != std::string::npos;
}

}  // namespace kv::soak
