#pragma once
// The running sums of the level calculation: fixed-point values with four
// decimals, as money is kept (`Currency`), held in 128 bits so that no sum of
// a sheet leaves its range; a sum too large for its column is shown by the
// column's overflow mark when it is stored. A cell holding the overflow mark
// holds no number that could be added: a sum that takes one in is marked,
// and is written as the overflow mark itself, so that no total is ever
// smaller than its rows without showing it.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/currency.h"

namespace kv {

class FixedSum {
 public:
  constexpr FixedSum() = default;
  static FixedSum FromCurrency(Currency c) { return FixedSum(c.Raw()); }
  // The number at the start of a cell text (leading blanks, sign, digits,
  // point, digits, exponent), rounded to four decimals with halves to the
  // even digit; a text that is no number (blanks, letters) reads 0, and an
  // overflow mark ("++++", "----") reads as a marked value.
  static FixedSum Parse(std::string_view text);
  // Parse of a cell that lies inside `record`, the usual form of a number
  // (CellDigits) read at once: the 16 bytes of the record before the cell's
  // end may be read.
  static FixedSum ParseCell(std::string_view record, std::string_view cell);

  bool IsZero() const { return raw_ == 0 && !IsMarked(); }
  // True when an overflow mark was taken in.
  bool IsMarked() const { return (over_ | under_) != 0; }
  FixedSum& operator+=(FixedSum b) {
    raw_ += b.raw_;
    over_ += b.over_;
    under_ += b.under_;
    return *this;
  }
  // This sum less an earlier one: what was added since (exact; marked when a
  // mark was added since).
  FixedSum Less(FixedSum b) const { return FixedSum(raw_ - b.raw_, over_ - b.over_, under_ - b.under_); }
  // The product with a rate, rounded to four decimals, halves to even; a
  // marked value gives a marked product.
  FixedSum Times(Currency rate) const;
  // value x 100 / total to four decimals, halves to even; 0 when either is 0;
  // else marked when either is.
  static FixedSum Percent(FixedSum value, FixedSum total);

  // The number text with a sign position: " 1234.5", " .5", " 0", "-12".
  // A marked value gives the overflow mark "++" ("--" when every mark taken
  // in was one of a value too small), which a column takes at its width.
  std::string ToSignedText() const;
  // The same without the blank in front of a value from 0 up.
  std::string ToText() const;

 private:
  constexpr explicit FixedSum(__int128 raw, std::int32_t over = 0, std::int32_t under = 0)
      : raw_(raw), over_(over), under_(under) {}
  __int128 raw_ = 0;
  // The overflow marks taken in: of values too large ("+") and too small
  // ("-"), counted so that a running total since a point (Less) knows its own.
  std::int32_t over_ = 0;
  std::int32_t under_ = 0;
};

}  // namespace kv
