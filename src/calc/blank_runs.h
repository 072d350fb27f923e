#pragma once
// The runs of blanks at either end of a stored cell: numbers stand right in
// their columns and texts left, so most cells the calculation reads begin or
// end with blanks. Passed over eight bytes at a time, the first other byte
// of a word found by its bit position.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kv {

namespace blank_runs {
inline constexpr std::uint64_t kBlankWord = 0x2020202020202020ULL;
inline constexpr bool kWordsByBytes = std::endian::native == std::endian::little;
}  // namespace blank_runs

// The number of blanks " " the text begins with.
inline size_t LeadingBlanks(std::string_view s) {
  using namespace blank_runs;
  size_t i = 0;
  if constexpr (kWordsByBytes) {
    if (s.size() >= sizeof(std::uint64_t)) {
      // The first byte of the text is the word's lowest. The last word is
      // read where it ends with the text: the bytes it shares with the
      // words before are blanks.
      for (std::uint64_t word = 0;; i += sizeof word) {
        if (i + sizeof word > s.size()) i = s.size() - sizeof word;
        std::memcpy(&word, s.data() + i, sizeof word);
        if (word != kBlankWord) return i + static_cast<size_t>(std::countr_zero(word ^ kBlankWord)) / 8;
        if (i + sizeof word == s.size()) return s.size();
      }
    }
  }
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// The number of blanks " " the text ends with.
inline size_t TrailingBlanks(std::string_view s) {
  using namespace blank_runs;
  size_t end = s.size();
  if constexpr (kWordsByBytes) {
    if (s.size() >= sizeof(std::uint64_t)) {
      // The last byte of the text is the word's highest; the first word is
      // read where the text begins, as above.
      for (std::uint64_t word = 0;; end -= sizeof word) {
        if (end < sizeof word) end = sizeof word;
        std::memcpy(&word, s.data() + end - sizeof word, sizeof word);
        if (word != kBlankWord) return s.size() - end + static_cast<size_t>(std::countl_zero(word ^ kBlankWord)) / 8;
        if (end == sizeof word) return s.size();
      }
    }
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.size() - end;
}

}  // namespace kv
