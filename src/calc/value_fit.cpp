#include "calc/value_fit.h"

#include <cstdint>

namespace kv {
namespace {

constexpr int kMaxWholeWidth = 14;  // its largest value x 10^4 within 64 bits
constexpr int kMaxSignificant = 15;  // beyond: rounded by the general fitting

std::uint64_t Pow10(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

int DigitCount(std::uint64_t n) {
  int count = 0;
  for (; n != 0; n /= 10) ++count;
  return count;
}

// The digits the value's shortest text shows after the point (".5" one,
// ".0005" four).
int FractionDigits(std::uint64_t fraction) {
  if (fraction == 0) return 0;
  int digits = 4;
  for (; fraction % 10 == 0; fraction /= 10) --digits;
  return digits;
}

}  // namespace

void FitValueToColumn(std::string& out, Currency value, const NumColumn& col) {
  const int width = col.width;
  if (col.decimals != 0 || width < 1 || width > kMaxWholeWidth) return NumFitValue(out, value, col);
  const std::int64_t raw = value.Raw();
  const size_t w = static_cast<size_t>(width);
  if (raw == 0) {
    out.assign(w, ' ');
    return;
  }
  const bool negative = raw < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  const std::uint64_t scale = static_cast<std::uint64_t>(Currency::kScale);
  std::uint64_t whole = magnitude / scale;
  if (DigitCount(whole) + FractionDigits(magnitude % scale) > kMaxSignificant) return NumFitValue(out, value, col);
  // Beyond the column's limits (all nines over its width; one byte less
  // when negative, for the sign): its overflow mark.
  const std::uint64_t limit = Pow10(negative ? width - 1 : width) - 1;
  if (magnitude > limit * scale) {
    out.assign(w, negative ? '-' : '+');
    return;
  }
  // Cut toward zero: below 1 shows blanks, above -1 "0".
  if (whole == 0) {
    out.assign(w, ' ');
    if (negative) out.back() = '0';
    return;
  }
  char digits[24];
  char* p = digits + sizeof digits;
  for (; whole != 0; whole /= 10) *--p = static_cast<char>('0' + whole % 10);
  if (negative) *--p = '-';
  const size_t n = static_cast<size_t>(digits + sizeof digits - p);
  if (n > w) {
    out.assign(w, negative ? '-' : '+');
    return;
  }
  out.assign(w - n, ' ');
  out.append(p, n);
}

}  // namespace kv
