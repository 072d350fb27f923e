#include "calc/fixed_sum.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/blank_runs.h"
#include "core/cell_digits.h"
#include "core/number_scan.h"
#include "core/number_text.h"

namespace kv {
namespace {

constexpr __int128 kScale = 10000;
// Far beyond any column: a larger magnitude is held at this bound, which
// keeps the sums of a sheet and their percentages well inside 128 bits.
constexpr int kMaxWholeDigits = 20;
// The factor that takes a number of 0-4 decimals to the four of a sum.
constexpr std::int64_t kToScale[] = {10000, 1000, 100, 10, 1};

// n / d rounded to the nearest, halves to the even quotient (d > 0).
__int128 DivideHalfEven(__int128 n, __int128 d) {
  const bool negative = n < 0;
  if (negative) n = -n;
  __int128 q = n / d;
  const __int128 r = n % d;
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return negative ? -q : q;
}

constexpr __int128 Pow10(int n) {
  __int128 b = 1;
  for (int i = 0; i < n; ++i) b *= 10;
  return b;
}

constexpr __int128 Bound() { return Pow10(kMaxWholeDigits + 4); }

// The common cell: blanks, an optional sign, at most 20 digits, an optional
// "." and at most four digits, then the end or a character that cannot
// continue the number. False for anything else (read the long way).
bool ReadCellText(std::string_view text, __int128& raw) {
  size_t i = LeadingBlanks(text);  // cells are right-aligned
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  auto digitAt = [&text](size_t k) { return k < text.size() && static_cast<unsigned char>(text[k] - '0') <= 9; };
  // The whole part: its leading zeros passed over, then at most 20 digits.
  // The digits are read into 64 bits on the way (which holds up to 19 of
  // them; more, up to 20 whole and 4 decimals, are read again in 128).
  std::uint64_t value64 = 0;
  const size_t wholeStart = i;
  while (i < text.size() && text[i] == '0') ++i;
  const size_t significant = i;
  for (; digitAt(i); ++i) value64 = value64 * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const size_t wholeEnd = i;
  if (wholeEnd - significant > static_cast<size_t>(kMaxWholeDigits)) return false;
  bool any = wholeEnd > wholeStart;
  size_t fractionStart = i, fractionEnd = i;
  if (i < text.size() && text[i] == '.') {
    fractionStart = ++i;
    for (; digitAt(i); ++i) value64 = value64 * 10 + static_cast<std::uint64_t>(text[i] - '0');
    fractionEnd = i;
    if (fractionEnd - fractionStart > 4) return false;
    any = any || fractionEnd > fractionStart;
  }
  if (any && i < text.size() && (text[i] == 'E' || text[i] == 'e')) return false;
  const size_t digits = (wholeEnd - significant) + (fractionEnd - fractionStart);
  auto read128 = [&text, significant, wholeEnd, fractionStart, fractionEnd] {
    __int128 value = 0;
    for (size_t k = significant; k < wholeEnd; ++k) value = value * 10 + (text[k] - '0');
    for (size_t k = fractionStart; k < fractionEnd; ++k) value = value * 10 + (text[k] - '0');
    return value;
  };
  __int128 value = digits <= 19 ? static_cast<__int128>(value64) : read128();
  value *= kToScale[fractionEnd - fractionStart];
  raw = negative ? -value : value;
  return true;
}

}  // namespace

FixedSum FixedSum::Parse(std::string_view text) {
  const size_t first = LeadingBlanks(text);
  if (first < text.size() && (text[first] == '+' || text[first] == '-') && IsOverflowMarkText(text))
    return text[first] == '+' ? FixedSum(0, 1, 0) : FixedSum(0, 0, 1);
  if (__int128 raw = 0; ReadCellText(text, raw)) return FixedSum(raw);
  const ScannedNumber n = ScanNumber(text);
  if (n.IsZero()) return {};
  // value = digits x 10^exponent; raw = value x 10^4.
  const long shift = static_cast<long>(n.exponent) + 4;
  const long size = static_cast<long>(n.digits.size());
  if (size + shift > kMaxWholeDigits + 4) return FixedSum(n.negative ? -Bound() : Bound());
  __int128 raw = 0;
  if (shift >= 0) {
    for (char c : n.digits) raw = raw * 10 + (c - '0');
    for (long i = 0; i < shift; ++i) raw *= 10;
  } else {
    const long keep = size + shift;  // digits left of the fourth decimal
    if (keep < 0) return {};         // below half of the last decimal
    for (long i = 0; i < keep; ++i) raw = raw * 10 + (n.digits[static_cast<size_t>(i)] - '0');
    if (keep < size) {
      const char first = n.digits[static_cast<size_t>(keep)];
      const bool rest = keep + 1 < size;  // the digits hold no trailing zeros
      if (first > '5' || (first == '5' && (rest || (raw & 1) != 0))) ++raw;
    }
  }
  return FixedSum(n.negative ? -raw : raw);
}

FixedSum FixedSum::ParseCell(std::string_view record, std::string_view cell) {
  if (CellDigits n; ReadUsualCellDigits(record, cell, n) && n.scale <= 4) {
    const __int128 raw = static_cast<__int128>(n.digits) * kToScale[n.scale];
    return FixedSum(n.negative ? -raw : raw);
  }
  return Parse(cell);
}

FixedSum FixedSum::Times(Currency rate) const {
  const __int128 r = rate.Raw();
  if (IsMarked()) return r < 0 ? FixedSum(0, under_, over_) : FixedSum(0, over_, under_);
  const __int128 limit = Pow10(36);
  const __int128 a = raw_ < 0 ? -raw_ : raw_;
  const __int128 b = r < 0 ? -r : r;
  if (b != 0 && a > limit / b) return FixedSum((raw_ < 0) != (r < 0) ? -Bound() : Bound());
  return FixedSum(DivideHalfEven(raw_ * r, kScale));
}

FixedSum FixedSum::Percent(FixedSum value, FixedSum total) {
  if (value.IsZero()) return {};
  if (value.IsMarked() || total.IsMarked()) return FixedSum(0, 1, 0);  // no share can be told
  if (total.IsZero()) return {};
  __int128 n = value.raw_ * 100 * kScale;
  __int128 d = total.raw_;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return FixedSum(DivideHalfEven(n, d));
}

std::string FixedSum::ToText() const {
  if (IsMarked()) return over_ == 0 ? "--" : "++";
  if (raw_ == 0) return "0";
  const unsigned __int128 v = raw_ < 0 ? -static_cast<unsigned __int128>(raw_) : static_cast<unsigned __int128>(raw_);
  char buf[64];
  char* const end = buf + sizeof buf;
  char* p = end;
  unsigned fraction = static_cast<unsigned>(v % kScale);
  if (fraction != 0) {
    int digits = 4;
    for (; fraction % 10 == 0; fraction /= 10) --digits;
    for (; digits > 0; --digits, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    *--p = '.';
  }
  // The whole part in 64 bits once it fits (it always does but for sums
  // beyond 19 digits).
  unsigned __int128 whole = v / kScale;
  for (; whole > std::numeric_limits<std::uint64_t>::max(); whole /= 10) *--p = static_cast<char>('0' + int(whole % 10));
  for (auto w = static_cast<std::uint64_t>(whole); w != 0; w /= 10) *--p = static_cast<char>('0' + w % 10);
  if (raw_ < 0) *--p = '-';
  return std::string(p, static_cast<size_t>(end - p));
}

std::string FixedSum::ToSignedText() const { return raw_ < 0 || IsMarked() ? ToText() : " " + ToText(); }

}  // namespace kv
