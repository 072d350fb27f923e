// The random estimator's own arithmetic, worked out exactly in integers: the
// consumption tax of a sum by the estimate's rounding rule, and the rounding
// of the Ｙ calculation (the quantity formulas are soak_formula.cpp's).
// Nothing here calls the program's code: the checks hold the program's
// roundings to these.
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
// fixed point of a product of the tax. `cut`: v was cut from a longer value
// (toward zero), so that a tie at the cut lies beyond the tie.
__int128 RoundToFour(__int128 v, bool cut) {
  const bool negative = v < 0;
  const __int128 m = negative ? -v : v;
  __int128 q = m / kFour;
  const __int128 r = m % kFour;
  if (r > kFour / 2 || (r == kFour / 2 && (cut || q % 2 != 0))) ++q;
  return (negative ? -q : q) * kFour;
}

}  // namespace

std::optional<Num> TaxRule::Apply(const Num& sum) const {
  if (!known || method < 0 || method > 2 || keta < 0 || keta > 7) return std::nullopt;
  // The rate as the fixed point holds it: a percentage of two decimals at most.
  if (percent.units % 100 != 0) return std::nullopt;
  // The sum times the rate, a fixed-point product of four decimals.
  return RoundedByMethod(RoundToFour(sum.units * (percent.units / 100), false), method, keta);
}

Num RoundedByMethod(__int128 v8, int method, int keta) {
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
