#pragma once
// The usual form of a number as a numeric cell stores it, read at once:
// blanks, an optional "-", then digits with at most one point, running to
// the cell's last byte ("      1250.00", "    -3", "  .5", "   12."). The
// calculation reads two or three such cells of every row; read a character
// at a time, each run of blanks and digits ends at a place that differs from
// row to row, and the processor guesses wrong at most of them. Inline: it
// is a few dozen instructions, called for every such cell.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

struct CellDigits {
  bool negative = false;
  std::uint64_t digits = 0;  // the digits as one number, the point left out
  int scale = 0;             // the digits after the point
};

namespace cell_digits {
// Row k: 0xFF in the lanes below k.
alignas(16) inline constexpr auto kLanesBelow = [] {
  std::array<std::array<unsigned char, 16>, 17> rows{};
  for (size_t k = 0; k < rows.size(); ++k)
    for (size_t i = 0; i < 16; ++i) rows[k][i] = i < k ? 0xFF : 0;
  return rows;
}();
}  // namespace cell_digits

// The cell `cell`, a view of 1 to 16 bytes of `record`, read in one piece
// with the bytes of the record before it (not looked at): true with the
// number in `out` for the usual form, and for a blank cell (0). False for
// anything else, trailing blanks included, which the callers read character
// by character as before, and for a cell that ends within the record's
// first 16 bytes or does not lie inside it.
[[gnu::always_inline]] inline bool ReadUsualCellDigits(std::string_view record, std::string_view cell, CellDigits& out) {
#if defined(__SSE2__)
  const char* end = cell.data() + cell.size();
  const size_t width = cell.size();
  if (width < 1 || width > 16 || cell.data() < record.data() || end > record.data() + record.size() ||
      end - record.data() < 16)
    return false;
  auto lanesBelow = [](size_t k) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(cell_digits::kLanesBelow[k].data()));
  };
  const __m128i blanks = _mm_set1_epi8(' ');
  // Lane i: byte i of the 16 before `end`; the lanes before the cell read
  // as blanks.
  const __m128i outside = lanesBelow(16 - width);
  const __m128i x = _mm_or_si128(_mm_andnot_si128(outside, _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16))),
                                 _mm_and_si128(outside, blanks));
  const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  // Bit i of each mask: lane i.
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const auto blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blanks)));
  const auto point = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
  const auto minus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
  const unsigned body = ~blank & 0xFFFFu;
  const unsigned first = body & (0u - body);
  // Every lane a blank, a digit, a point or a minus; the rest one unbroken
  // run to the last lane, "-" only at its start, one point at most, a digit
  // at least; or all blanks.
  if ((digits | blank | point | minus) != 0xFFFFu || ((body + first) & 0xFFFFu) != 0 || (minus & ~first) != 0 ||
      (point & (point - 1)) != 0 || (digits == 0 && body != 0))
    return false;
  // The digits before the point move one lane on, into the point's place,
  // so that the lanes hold the digits as one number ending at lane 15.
  const int at = std::countr_zero(point | 0x10000u);  // 16: no point
  const __m128i values = _mm_and_si128(isDigit, d);
  const __m128i before = lanesBelow(at & 15);
  const __m128i v = _mm_or_si128(_mm_andnot_si128(before, values), _mm_slli_si128(_mm_and_si128(before, values), 1));
  // Pairs, fours and eights of lanes, lane 0 the highest digit.
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), tens),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), tens));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 0, 0, 0, 0));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  out.negative = minus != 0;
  out.digits = std::uint64_t{high} * 100000000u + low;
  out.scale = (15 - at) & ~((15 - at) >> 31);  // 0 without a point
  return true;
#else
  (void)record, (void)cell, (void)out;
  return false;
#endif
}

}  // namespace kv
