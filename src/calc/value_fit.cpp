#include "calc/value_fit.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kv {
namespace {

constexpr int kMaxWholeWidth = 14;  // its largest value x 10^4 within 64 bits
constexpr int kMaxSignificant = 15;  // beyond: rounded by the general fitting

// The largest whole magnitude of n digits, x 10^4 (the value's raw form).
constexpr auto kLimits = [] {
  std::array<std::uint64_t, kMaxWholeWidth + 1> all{};
  std::uint64_t nines = 0;
  for (size_t n = 0; n < all.size(); ++n, nines = nines * 10 + 9) all[n] = nines * 10000;
  return all;
}();

// The digits the value's shortest text shows after the point (".5" one,
// ".0005" four).
int FractionDigits(std::uint64_t fraction) {
  if (fraction == 0) return 0;
  int digits = 4;
  for (; fraction % 10 == 0; fraction /= 10) --digits;
  return digits;
}

// Writes the last `n` (1 .. 16) bytes of the 16 at `from` to `to`: two
// overlapping word copies instead of a copy of a length known only now.
[[gnu::always_inline]] inline void CopyTail(char* to, const char* from, size_t n) {
  from += 16 - n;
  if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// The digits of `whole` (above 0) written leftward before `end`, two at a
// time; the first written digit's place.
template <typename Whole>
char* WholeDigits(char* end, Whole whole) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = end;
  for (; whole >= 100; whole /= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (whole % 100), 2);
  }
  if (whole >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * whole, 2);
  } else {
    *--p = static_cast<char>('0' + whole);
  }
  return p;
}

}  // namespace

bool FitValueInPlace(char* field, Currency value, const NumColumn& col, Currency* shown) {
  const int width = col.width;
  if (col.decimals != 0 || width < 1 || width > kMaxWholeWidth) return false;
  const std::int64_t raw = value.Raw();
  const size_t w = static_cast<size_t>(width);
  const bool negative = raw < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  // Beyond the column's limits (all nines over its width; one byte less
  // when negative, for the sign): its overflow mark.
  if (magnitude > kLimits[negative ? w - 1 : w]) {
    std::memset(field, negative ? '-' : '+', w);
    if (shown != nullptr) *shown = Currency::FromRaw(0);
    return true;
  }
  // Right-aligned in blanks, cut toward zero: below 1 shows blanks, above
  // -1 "0". Made at the end of a buffer of its own, so that a value taking
  // the general way leaves the field as it was.
  char buffer[16];
  std::memset(buffer, ' ', sizeof buffer);
  char* const end = buffer + sizeof buffer;
  const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(Currency::kScale);
  if (whole == 0) {
    if (negative) end[-1] = '0';
    CopyTail(field, buffer, w);
    if (shown != nullptr) *shown = Currency::FromRaw(0);
    return true;
  }
  // Most amounts fit in 32 bits, whose divisions by 100 cost less.
  char* p = whole <= UINT32_MAX ? WholeDigits(end, static_cast<std::uint32_t>(whole)) : WholeDigits(end, whole);
  // More than 15 significant digits take the general way (rounded there).
  const int digits = static_cast<int>(end - p);
  if (digits + FractionDigits(magnitude % static_cast<std::uint64_t>(Currency::kScale)) > kMaxSignificant)
    return false;
  if (negative) *--p = '-';
  CopyTail(field, buffer, w);
  if (shown != nullptr) {
    const auto raw = static_cast<std::int64_t>(whole * static_cast<std::uint64_t>(Currency::kScale));
    *shown = Currency::FromRaw(negative ? -raw : raw);
  }
  return true;
}

void FitValueToColumn(std::string& out, Currency value, const NumColumn& col) {
  if (col.decimals == 0 && col.width >= 1 && col.width <= kMaxWholeWidth) {
    out.resize(static_cast<size_t>(col.width));
    if (FitValueInPlace(out.data(), value, col)) return;
  }
  NumFitValue(out, value, col);
}

}  // namespace kv
