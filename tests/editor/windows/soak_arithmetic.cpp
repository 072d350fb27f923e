// The random estimator's own arithmetic, worked out exactly in integers: the
// quantity formulas (numbers, + - * /, parentheses, column references and
// the rounding marks "@", "!", "~"), the consumption tax of a sum by the
// estimate's rounding rule, and the rounding of the Ｙ calculation. Nothing
// here calls the program's code: the checks hold the program's roundings to
// these.
#include <functional>

#include "editor/windows/soak_support.h"

namespace kv::soak {

namespace {

constexpr __int128 kScale = 100000000;  // values are held as v x 10^8
constexpr __int128 kFour = 10000;       // 10^-4 at that scale

__int128 FloorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

// v (x 10^8) brought to four decimals, a tie to the even last digit: the
// fixed point every sum of a formula is brought to. `cut`: v was cut from a
// longer value (toward zero), so that a tie at the cut lies beyond the tie.
__int128 RoundToFour(__int128 v, bool cut) {
  const bool negative = v < 0;
  const __int128 m = negative ? -v : v;
  __int128 q = m / kFour;
  const __int128 r = m % kFour;
  if (r > kFour / 2 || (r == kFour / 2 && (cut || q % 2 != 0))) ++q;
  return (negative ? -q : q) * kFour;
}

// A formula without its rounding marks. A quotient finer than 10^-8 is cut
// and marks the value inexact; so does a product finer than that.
struct Eval {
  const std::function<std::optional<Num>(char)>& ref;
  const std::string& s;
  size_t i = 0;
  bool ok = true;
  bool inexact = false;
  bool refFailed = false;

  __int128 Primary() {
    if (i >= s.size()) {
      ok = false;
      return 0;
    }
    if (s[i] == '(') {
      ++i;
      const __int128 v = Sum();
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
      const std::optional<Num> v = ref ? ref(letter) : std::nullopt;
      if (!v) {
        ok = false;
        refFailed = true;
        return 0;
      }
      return v->units * kFour;
    }
    const size_t b = i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
    const std::optional<Num> n = ParseNum(s.substr(b, i - b));
    if (b == i || !n) {
      ok = false;
      return 0;
    }
    return n->units * kFour;
  }
  __int128 Product() {
    __int128 v = Primary();
    for (;;) {
      if (i >= s.size() || (s[i] != '*' && s[i] != '/')) return v;
      const char op = s[i++];
      const __int128 w = Primary();
      if (!ok) return 0;
      if (op == '*') {
        if ((v * w) % kScale != 0) inexact = true;
        v = v * w / kScale;
      } else {
        if (w == 0) {
          ok = false;
          return 0;
        }
        if ((v * kScale) % w != 0) inexact = true;
        v = v * kScale / w;
      }
    }
  }
  // A sum of products (a whole formula, or the inside of a group): a
  // product below 0.0001 in magnitude counts as 0, and the sum is brought
  // to four decimals.
  __int128 Sum() {
    const auto term = [](__int128 p) { return p > -kFour && p < kFour ? 0 : p; };
    __int128 v = term(Product());
    for (;;) {
      if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return RoundToFour(v, inexact);
      const char op = s[i++];
      const __int128 w = term(Product());
      v = op == '+' ? v + w : v - w;
    }
  }
};

}  // namespace

Arithmetic Evaluate(const std::string& text, const std::function<std::optional<Num>(char)>& ref) {
  // A blank inside a formula belongs to the token it stands in (a name,
  // mostly): only blanks around the whole are passed over.
  std::string s = Trim(text);
  // The rounding marks: the first of each kind is taken out wherever it
  // stands; one applies, "@" before "!" before "~".
  const auto take = [&s](char mark) {
    const size_t at = s.find(mark);
    if (at == std::string::npos) return false;
    s.erase(at, 1);
    return true;
  };
  const bool up = take('@'), down = take('!'), half = take('~');
  Eval e{ref, s};
  Arithmetic a;
  a.v8 = e.Sum();
  a.ok = e.ok && e.i == s.size();
  a.inexact = e.inexact;
  a.refFailed = e.refFailed;
  if (!a.ok || !(up || down || half)) return a;
  // "@" up to the next whole number (toward plus infinity), "!" down
  // (toward minus infinity), each on a value that is not whole; "~" the
  // value plus one half, down.
  const __int128 whole = FloorDiv(a.v8, kScale), frac = a.v8 - whole * kScale;
  if (up)
    a.v8 = (frac != 0 ? whole + 1 : whole) * kScale;
  else if (down)
    a.v8 = whole * kScale;
  else
    a.v8 = FloorDiv(a.v8 + kScale / 2, kScale) * kScale;
  // A value cut on the way tells the whole number only away from the edge
  // it is rounded at.
  if (a.inexact) {
    const __int128 edge = half ? (frac > kScale / 2 ? frac - kScale / 2 : kScale / 2 - frac)
                               : (frac < kScale / 2 ? frac : kScale - frac);
    a.inexact = edge < kScale / 1000;
  }
  return a;
}

std::optional<Num> TaxRule::Apply(const Num& sum) const {
  if (!known || method < 0 || method > 2 || keta < 0 || keta > 7) return std::nullopt;
  // The rate as the fixed point holds it: a percentage of two decimals at most.
  if (percent.units % 100 != 0) return std::nullopt;
  // The sum times the rate, a fixed-point product of four decimals.
  const __int128 v8 = RoundToFour(sum.units * (percent.units / 100), false);
  const bool negative = v8 < 0;
  const __int128 m = negative ? -v8 : v8;
  const __int128 whole = m / kScale, frac = m % kScale;
  __int128 unit = 1;
  for (int k = 0; k < keta; ++k) unit *= 10;
  // Each method works on the magnitude and keeps the sign.
  __int128 r = 0;
  if (method == 1) {
    r = whole / unit * unit;
  } else if (method == 2) {
    // A half and more rounds up; at a unit of 10 and more the whole part
    // alone decides.
    if (unit == 1)
      r = frac >= kScale / 2 ? whole + 1 : whole;
    else
      r = (whole / unit + (whole % unit * 2 >= unit ? 1 : 0)) * unit;
  } else {
    const __int128 j = whole + (frac != 0 ? 1 : 0);
    r = (j + unit - 1) / unit * unit;
  }
  Num n;
  n.units = (negative ? -r : r) * kFour;
  return n;
}

Num YRounded(const Num& value, long long unit) {
  // The whole part, to a multiple of 10 x unit, a half upward.
  const __int128 step = __int128(unit) * 10 * kFour;
  const __int128 whole = value.units / kFour * kFour;
  Num n;
  n.units = FloorDiv(whole + step / 2, step) * step;
  return n;
}

}  // namespace kv::soak
