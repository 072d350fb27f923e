#include "core/level_links.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/stored_number.h"

namespace kv {
namespace {

// Positions (1-based) of the stored numbers of a row record.
constexpr size_t kOwnAt = 4;
constexpr size_t kNextAt = 8;
constexpr size_t kChildAt = 12;

std::string_view Field(std::string_view rec, size_t pos) {
  if (rec.size() < pos - 1 + kStoredNumberWidth) return {};
  return rec.substr(pos - 1, kStoredNumberWidth);
}

}  // namespace

std::string LevelFaultText(LevelFault fault) {
  switch (fault) {
    case LevelFault::None: return "";
    case LevelFault::BadLength: return "ファイルの長さがレコード長の倍数ではありません";
    case LevelFault::BadNumber: return "レコード番号の欄が正しくありません";
    case LevelFault::OwnNumberMismatch: return "レコード番号が記録位置と一致しません";
    case LevelFault::LinkPastEnd: return "リンク先のレコードがファイルにありません";
    case LevelFault::LinkLoop: return "レコードのリンクが循環しています";
    case LevelFault::SharedRecord: return "一つのレコードが二つのシートからつながっています";
    case LevelFault::ChainTooLong: return "シートのレコードが一つのシートに入る数を超えています";
  }
  return "";
}

LevelFileProblem BreakdownProblem(const LevelFileProblem& walked, int holder) {
  if (walked.fault != LevelFault::LinkPastEnd || walked.record != 0 || walked.levelShift != 0 || holder < 1)
    return walked;
  return {LevelFault::LinkPastEnd, holder, 0, -1};
}

void BreakdownsEntered::Clear() {
  if (++round_ != 0) return;
  std::fill(marks_.begin(), marks_.end(), 0);  // the rounds went all the way round
  round_ = 1;
}

void BreakdownsEntered::Grow(int first) {
  // Room for the record and for some after it: the firsts a walk enters
  // grow as it goes.
  marks_.resize(std::max(static_cast<size_t>(first) + 1, marks_.size() * 2), 0);
}

LevelFileProblem CutFileProblem(std::int64_t length, int recordLength) {
  if (recordLength <= 0 || length < 0) return {LevelFault::BadLength, 0};
  const std::int64_t whole = length / recordLength;
  return {LevelFault::BadLength, whole >= INT_MAX ? 0 : static_cast<int>(whole) + 1};
}

namespace {

// What a character of a stored number is: its digit value (0-15) in the
// base, a blank, or anything else.
constexpr std::uint8_t kLinkBlank = 16;
constexpr std::uint8_t kLinkOther = 17;

struct LinkCharKinds {
  std::array<std::uint8_t, 256> decimal{}, hex{};
};

constexpr LinkCharKinds MakeLinkCharKinds() {
  LinkCharKinds k;
  for (unsigned c = 0; c < 256; ++c) {
    std::uint8_t d = kLinkOther, h = kLinkOther;
    if (c == ' ') d = h = kLinkBlank;
    if (c >= '0' && c <= '9') d = h = static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') h = static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') h = static_cast<std::uint8_t>(c - 'a' + 10);
    k.decimal[c] = d;
    k.hex[c] = h;
  }
  return k;
}

constexpr LinkCharKinds kLinkCharKinds = MakeLinkCharKinds();

// The digit positions (bit i: character i) of a well-formed 4-character
// field: one unbroken run, blanks only before and after it.
constexpr unsigned kDigitRuns = 1u << 0b0001 | 1u << 0b0010 | 1u << 0b0100 | 1u << 0b1000 | 1u << 0b0011 |
                                1u << 0b0110 | 1u << 0b1100 | 1u << 0b0111 | 1u << 0b1110 | 1u << 0b1111;

// Bytes of a word (0x80 in each) that are zero.
constexpr std::uint32_t ZeroBytes(std::uint32_t w) {
  return ~(((w & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | w | 0x7F7F7F7Fu);
}

// Bytes of a word whose value is at most `most` (below 16): high nibble 0,
// low nibble not above it. A byte of 0xF0 or more may carry into the next
// in the sum; the callers' fields hold no such byte where they use the
// answer (a field with one is refused anyway).
constexpr std::uint32_t BytesAtMost(std::uint32_t w, std::uint32_t most) {
  return ZeroBytes((w | (w + (15 - most) * 0x01010101u)) & 0xF0F0F0F0u);
}

// The usual field, digits after leading blanks ("   7", "1234", " 7D0"),
// read with its four characters in one word: true with the number in
// `value` (kNoRecord for 0 and all blanks); false for any other form, which
// the classification below reads.
[[gnu::always_inline]] inline bool LeadingBlanksAndDigits(const char* p, bool hex, int& value) {
  if constexpr (std::endian::native != std::endian::little) return false;
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  const std::uint32_t nonBlank = v ^ 0x20202020u;  // 0 in each blank byte
  if (nonBlank == 0) {
    value = kNoRecord;
    return true;
  }
  // Leading blanks, then only digits: their bytes are those of the number.
  const unsigned lead = static_cast<unsigned>(std::countr_zero(nonBlank)) / 8;
  const std::uint32_t numberBytes = 0x80808080u << (8 * lead);
  const std::uint32_t decimal = v ^ 0x30303030u;  // '0'-'9': 0-9
  const std::uint32_t digits = BytesAtMost(decimal, 9);
  std::uint32_t nibbles = decimal;
  if (hex) {
    const std::uint32_t folded = (v | 0x20202020u) ^ 0x60606060u;  // 'a'-'f', 'A'-'F': 1-6
    const std::uint32_t letters = BytesAtMost(folded, 6) & ~ZeroBytes(folded) & ~digits;
    if (((digits | letters) & numberBytes) != numberBytes) return false;
    if (v == 0x46464646u || v == 0x45454545u) {  // "FFFF", "EEEE": none
      value = kNoRecord;
      return true;
    }
    nibbles = (v & 0x0F0F0F0Fu) + (letters >> 7) * 9;  // a letter's low nibble is its value less 9
  } else if ((digits & numberBytes) != numberBytes) {
    return false;
  }
  // The blanks' bytes made 0 (leading zeros), then pairs and the whole: the
  // first character is the lowest byte.
  const std::uint32_t x = nibbles & (numberBytes >> 7) * 0xFFu;
  const unsigned base = hex ? 16 : 10;
  const std::uint32_t pairs = (x * base + (x >> 8)) & 0x00FF00FFu;
  const int n = static_cast<int>((pairs & 0xFFu) * base * base + (pairs >> 16));
  value = n == 0 ? kNoRecord : n;
  return true;
}

// The forms of a 4-character field other than the usual ones (StoredLinkValue4).
[[gnu::noinline]] int StoredLinkValueOther(const char* p, bool hex);

// StoredLinkValue of a field of the stored width, as a record holds it: the
// four characters classified at once, without trimming or comparing texts.
// It reads every record of a file three times over, so it stays short and
// is read in place; the rarer forms are read out of line.
[[gnu::always_inline]] inline int StoredLinkValue4(const char* p, bool hex) {
  if (int value; LeadingBlanksAndDigits(p, hex, value)) return value;
  if (std::memcmp(p, " -99", 4) == 0) return kNoRecord;  // "none" as decimal records store it
  return StoredLinkValueOther(p, hex);
}

int StoredLinkValueOther(const char* p, bool hex) {
  if (std::memcmp(p, "-99 ", 4) == 0) return kNoRecord;
  if (hex && (std::memcmp(p, "FFFF", 4) == 0 || std::memcmp(p, "EEEE", 4) == 0)) return kNoRecord;
  const std::uint8_t* kinds = hex ? kLinkCharKinds.hex.data() : kLinkCharKinds.decimal.data();
  const unsigned base = hex ? 16 : 10;
  unsigned value = 0, digits = 0, blanks = 0;
  for (unsigned i = 0; i < 4; ++i) {
    const unsigned k = kinds[static_cast<unsigned char>(p[i])];
    const bool digit = k < kLinkBlank;
    digits |= static_cast<unsigned>(digit) << i;
    blanks |= static_cast<unsigned>(k == kLinkBlank) << i;
    value = digit ? value * base + k : value;
  }
  if ((digits | blanks) != 0b1111) return kBadStoredLink;  // a sign, a point, a letter, ...
  if (digits == 0) return kNoRecord;                       // blank
  if (((kDigitRuns >> digits) & 1u) == 0) return kBadStoredLink;  // a blank between digits
  return value == 0 ? kNoRecord : static_cast<int>(value);
}

}  // namespace

int StoredLinkValue(std::string_view field, bool hex) {
  if (field.size() == static_cast<size_t>(kStoredNumberWidth)) return StoredLinkValue4(field.data(), hex);
  // Any other width: one pass over the digits, no copies.
  size_t a = 0, b = field.size();
  while (a < b && field[a] == ' ') ++a;
  while (b > a && field[b - 1] == ' ') --b;
  if (a == b) return kNoRecord;
  const std::string_view t = field.substr(a, b - a);
  if (t[0] == '-') {
    if (t == "-99") return kNoRecord;
    return kBadStoredLink;
  }
  const unsigned long long base = hex ? 16 : 10;
  unsigned long long value = 0;
  for (char c : t) {
    unsigned d = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (d > 9) {
      if (!hex) return kBadStoredLink;
      d = (static_cast<unsigned>(static_cast<unsigned char>(c)) | 0x20u) - 'a';  // A-F or a-f
      if (d > 5) return kBadStoredLink;
      d += 10;
    }
    if (value <= INT_MAX) value = value * base + d;
  }
  if (hex && (t == "FFFF" || t == "EEEE")) return kNoRecord;
  if (value == 0) return kNoRecord;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

#if defined(__SSE2__)
// The three stored numbers of a record (bytes 4-15) read together in their
// usual forms: each field blanks then digits of the base (hexadecimal
// letters of either case), all blank, or " -99". `rec` holds at least the
// 16 bytes from byte 4 on. Lanes 0-2 of `numbers`: the own number, the next
// link and the child link, kNoRecord for "none". False for any other form of
// any of the three, which the reading field by field takes, and for a
// hexadecimal field of 0xEEEE or more (the "none" forms "EEEE" and "FFFF"
// are told from numbers there). The usual form read with its blanks as
// zeros: a field is well formed when its blanks all come before its digits.
template <bool Hex>
[[gnu::always_inline]] inline bool UsualNumbers(const char* rec, __m128i& numbers) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rec + kOwnAt - 1));
  const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  __m128i value = _mm_and_si128(isDigit, d);
  __m128i valid = isDigit;
  if constexpr (Hex) {
    const __m128i l = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));  // 'a'-'f', 'A'-'F': 0-5
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(5)), l);
    value = _mm_or_si128(value, _mm_and_si128(isLetter, _mm_add_epi8(l, _mm_set1_epi8(10))));
    valid = _mm_or_si128(valid, isLetter);
  }
  // " -99" in a field: all four of its characters (one 32-bit lane) match.
  const __m128i noneLanes =
      _mm_cmpeq_epi32(_mm_cmpeq_epi8(x, _mm_set1_epi32(0x39392D20)), _mm_set1_epi32(-1));
  // Bit i of each mask: character i of bytes 4-15 (four bits a field).
  const unsigned whole = static_cast<unsigned>(_mm_movemask_epi8(noneLanes));
  const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')))) | whole;
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(valid)) | whole;
  // Every character a blank or a digit, and no blank after a digit (a
  // blank whose character before it in its field is no blank).
  if (((blank | digits) & 0xFFFu) != 0xFFFu || (blank & ~(blank << 1) & 0xEEEu) != 0) return false;
  // Pairs of characters, then the pairs of each field: the first character
  // is the highest digit.
  constexpr short kBase = Hex ? 16 : 10;
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairWeights = _mm_setr_epi16(kBase, 1, kBase, 1, kBase, 1, kBase, 1);
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(value, zero), pairWeights);
  const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(value, zero), pairWeights);
  const __m128i fields = _mm_madd_epi16(_mm_packs_epi32(lo, hi), _mm_set1_epi32(1 << 16 | kBase * kBase));
  if constexpr (Hex) {
    const __m128i high = _mm_cmpgt_epi32(fields, _mm_set1_epi32(0xEEEE - 1));
    if ((_mm_movemask_epi8(high) & 0xFFF) != 0) [[unlikely]] return false;
  }
  // "None": " -99", or a field that reads as 0 (blank, or zeros).
  const __m128i noRecord = _mm_or_si128(noneLanes, _mm_cmpeq_epi32(fields, zero));
  numbers = _mm_or_si128(_mm_andnot_si128(noRecord, fields), _mm_and_si128(noRecord, _mm_set1_epi32(kNoRecord)));
  return true;
}

template <bool Hex>
[[gnu::always_inline]] inline bool UsualRecordNumbers(const char* rec, int& own, int& next, int& child) {
  __m128i numbers;
  if (!UsualNumbers<Hex>(rec, numbers)) return false;
  own = _mm_cvtsi128_si32(numbers);
  next = _mm_cvtsi128_si32(_mm_shuffle_epi32(numbers, 0x55));
  child = _mm_cvtsi128_si32(_mm_shuffle_epi32(numbers, 0xAA));
  return true;
}

[[gnu::always_inline]] inline bool UsualRecordNumbers(const char* rec, bool hex, int& own, int& next, int& child) {
  return hex ? UsualRecordNumbers<true>(rec, own, next, child) : UsualRecordNumbers<false>(rec, own, next, child);
}
#endif

// The three stored numbers of a record, each read once (kBadStoredLink: not
// a record number).
struct RecordNumbers {
  int own, next, child;
  RecordNumbers(int ownNumber, int nextLink, int childLink) : own(ownNumber), next(nextLink), child(childLink) {}
  RecordNumbers(std::string_view rec, bool hex) {
#if defined(__SSE2__)
    if (rec.size() >= kOwnAt - 1 + 16 && UsualRecordNumbers(rec.data(), hex, own, next, child)) return;
#endif
    if (rec.size() >= kChildAt - 1 + kStoredNumberWidth) {  // every record: the three fields read in place
      const char* p = rec.data();
      own = StoredLinkValue4(p + kOwnAt - 1, hex);
      next = StoredLinkValue4(p + kNextAt - 1, hex);
      child = StoredLinkValue4(p + kChildAt - 1, hex);
    } else {
      own = StoredLinkValue(Field(rec, kOwnAt), hex);
      next = StoredLinkValue(Field(rec, kNextAt), hex);
      child = StoredLinkValue(Field(rec, kChildAt), hex);
    }
  }
  // A next link naming the record itself ends a closing record's chain and
  // is a loop on any other record.
  LevelFault Fault(int n, int count, bool closing) const {
    if (own == kBadStoredLink || next == kBadStoredLink || child == kBadStoredLink) return LevelFault::BadNumber;
    if (own != n) return LevelFault::OwnNumberMismatch;
    if (next != kNoRecord && next > count) return LevelFault::LinkPastEnd;
    if (next == n && !closing) return LevelFault::LinkLoop;
    return LevelFault::None;
  }
  int Next(int n) const { return next >= 1 && next != n ? next : kNoRecord; }
};

constexpr size_t kClosingMarkAt = 3;  // "G": the sheet's closing record
bool IsClosingRecord(std::string_view rec) { return rec.size() >= kClosingMarkAt && rec[kClosingMarkAt - 1] == 'G'; }

}  // namespace

LevelFileProblem CheckRecordNumbers(std::string_view rec, int n, int count, bool hex) {
  const LevelFault fault = RecordNumbers(rec, hex).Fault(n, count, IsClosingRecord(rec));
  return {fault, fault == LevelFault::None ? 0 : n};
}

void LevelLinks::Reset(int count, bool hex) {
  hex_ = hex;
  links_.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, Links{});
  counted_ = false;  // filled next: counted at the first walk
  walk_ = 0;
}

void LevelLinks::Count(int target, int delta) {
  if (!counted_ || target < 1 || target > Count()) return;
  std::uint16_t& into = links_[static_cast<size_t>(target)].into;
  if (delta > 0 && into < UINT16_MAX) ++into;
  if (delta < 0 && into > 0 && into < UINT16_MAX) --into;
}

void LevelLinks::CountAll() const {
  if (counted_) return;
  // Uncounted only after Reset, which left every count at 0, and Add leaves
  // the counts of an uncounted table alone: one pass over the next links.
  const int count = Count();
  for (const Links& l : links_)
    if (l.next >= 1 && l.next <= count) {
      std::uint16_t& into = links_[static_cast<size_t>(l.next)].into;
      if (into < UINT16_MAX) ++into;
    }
  counted_ = true;
}

// In place in both callers: it runs once a record of every level file read.
[[gnu::always_inline]] inline void LevelLinks::Set(Links& l, int n, int records, std::string_view rec) const {
  const RecordNumbers numbers(rec, hex_);
  const bool closing = IsClosingRecord(rec);
  l.fault = static_cast<std::uint8_t>(numbers.Fault(n, records, closing));
  l.closing = closing;
  l.next = numbers.Next(n);
  l.child = numbers.child >= 1 ? numbers.child : kNoRecord;
}

// Set for a record whose stored numbers are in their usual forms, read
// together in the filling loop itself; the rest go through Set.
[[gnu::always_inline]] inline void LevelLinks::SetUsual(Links& l, int n, int records, int own, int next, int child,
                                                        bool closing) {
  const RecordNumbers numbers(own, next, child);
  l.fault = static_cast<std::uint8_t>(numbers.Fault(n, records, closing));
  l.closing = closing;
  l.next = numbers.Next(n);
  l.child = child >= 1 ? child : kNoRecord;
}

[[gnu::noinline]] void LevelLinks::SetOther(Links& l, int n, int records, std::string_view rec) const {
  Set(l, n, records, rec);
}

void LevelLinks::Add(int n, std::string_view rec) {
  if (n < 1 || n > Count()) return;
  Links& l = links_[static_cast<size_t>(n)];
  Count(l.next, -1);
  Set(l, n, Count(), rec);
  Count(l.next, +1);
}

void LevelLinks::AddMany(int first, const char* bytes, size_t count, size_t length) {
  // Records ahead are fetched early: one cache line a record, which the
  // processor does not foresee across pages.
  constexpr size_t kAhead = 16;
  if (counted_ || first < 1 || first > Count()) {  // records that change a walked table keep its counts
    for (size_t k = 0; k < count; ++k, bytes += length) {
      if (k + kAhead < count) __builtin_prefetch(bytes + kAhead * length);
      Add(first + static_cast<int>(k), std::string_view(bytes, length));
    }
    return;
  }
  // A table being filled: nothing counted yet, each record's links set.
  count = std::min(count, static_cast<size_t>(Count() - first) + 1);
  const int records = Count();
  Links* l = &links_[static_cast<size_t>(first)];
  // The loop made for the base of the file's stored numbers.
  const auto fill = [&](auto hexBase) {
    for (size_t k = 0; k < count; ++k, bytes += length, ++l) {
      if (k + kAhead < count) __builtin_prefetch(bytes + kAhead * length);
      const int n = first + static_cast<int>(k);
#if defined(__SSE2__)
      int own, next, child;
      if (length >= kOwnAt - 1 + 16 && UsualRecordNumbers<decltype(hexBase)::value>(bytes, own, next, child)) {
        SetUsual(*l, n, records, own, next, child, bytes[kClosingMarkAt - 1] == 'G');
        continue;
      }
#endif
      SetOther(*l, n, records, std::string_view(bytes, length));
    }
  };
  if (hex_)
    fill(std::true_type{});
  else
    fill(std::false_type{});
}

LevelFileProblem LevelLinks::Read(std::string_view bytes, int recordLength, bool hex) {
  if (recordLength <= 0 || bytes.size() % static_cast<size_t>(recordLength) != 0) {
    Reset(0, hex);
    return CutFileProblem(static_cast<std::int64_t>(bytes.size()), recordLength);
  }
  const size_t len = static_cast<size_t>(recordLength);
  const size_t count = bytes.size() / len;
  Reset(count > INT_MAX ? INT_MAX : static_cast<int>(count), hex);
  AddMany(1, bytes.data(), static_cast<size_t>(Count()), len);
  return {};
}

LevelFileProblem LevelLinks::Check(int n) const {
  if (n < 1 || n > Count()) return {LevelFault::LinkPastEnd, n};
  return {static_cast<LevelFault>(links_[static_cast<size_t>(n)].fault), n};
}

void LevelLinks::Append(std::string_view rec) {
  links_.push_back(Links{});
  Add(Count(), rec);
}

LevelFileProblem LevelLinks::Walk(int first, int maxRecords, std::vector<int>& chain, bool longIsDamage) const {
  chain.clear();
  if (first < 1) return {};
  if (first > Count()) return {LevelFault::LinkPastEnd, 0};
  CountAll();
  if (++walk_ == 0) {
    for (const Links& l : links_) l.seen = 0;
    walk_ = 1;
  }
  // A record named by more next links than the one before it in the chain
  // (the first: by none) is told only once the chain is found whole and
  // without a loop, as the first such record in chain order.
  int shared = links_[static_cast<size_t>(first)].into != 0 ? first : kNoRecord;
  for (int n = first; n >= 1;) {
    if (static_cast<int>(chain.size()) >= maxRecords) {
      if (longIsDamage)
        return LongChain(first, n, static_cast<int>(chain.size()), chain.empty() ? kNoRecord : chain.back(), shared);
      break;
    }
    const Links& l = links_[static_cast<size_t>(n)];
    if (l.seen == walk_) return {LevelFault::LinkLoop, n};
    l.seen = walk_;
    if (l.fault != 0) return {static_cast<LevelFault>(l.fault), n};
    if (l.into > 1 && shared == kNoRecord) shared = n;
    chain.push_back(n);
    n = l.next;
  }
  if (shared != kNoRecord) return {LevelFault::SharedRecord, shared};
  return {};
}

LevelFileProblem LevelLinks::LongChain(int first, int n, int passed, int last, int shared) const {
  int records = passed;
  for (; n >= 1; n = links_[static_cast<size_t>(n)].next) {
    const Links& l = links_[static_cast<size_t>(n)];
    if (l.seen == walk_) return {LevelFault::LinkLoop, n};
    l.seen = walk_;
    if (l.fault != 0) return {static_cast<LevelFault>(l.fault), n};
    if (l.into > 1 && shared == kNoRecord) shared = n;
    ++records;
    last = n;
  }
  if (shared != kNoRecord) return {LevelFault::SharedRecord, shared};
  const int rows = records - (last >= 1 && links_[static_cast<size_t>(last)].closing ? 1 : 0);
  return {LevelFault::ChainTooLong, first, rows};
}

void LevelLinks::WalkEach(const std::vector<int>& firsts, int maxRecords, std::vector<std::vector<int>>& chains,
                          std::vector<LevelFileProblem>& problems, bool longIsDamage) const {
  // The next links of all the chains followed together, one record of each
  // in turn, only to have them fetched: nothing is checked or kept here. A
  // chain without a loop holds at most every record of the file once.
  // The records each passes are counted for its chain's room.
  std::vector<int> at;
  std::vector<int> passed(firsts.size(), 0);
  at.reserve(firsts.size());
  for (int first : firsts) at.push_back(first >= 1 && first <= Count() ? first : kNoRecord);
  const int steps = std::min(maxRecords, Count());
  for (int step = 0; step <= steps; ++step) {
    bool going = false;
    for (size_t i = 0; i < at.size(); ++i) {
      int& n = at[i];
      if (n < 1) continue;
      const Links& l = links_[static_cast<size_t>(n)];
      n = l.fault != 0 ? kNoRecord : l.next;
      ++passed[i];
      going = true;
    }
    if (!going) break;
  }
  chains.resize(firsts.size());
  problems.resize(firsts.size());
  for (size_t i = 0; i < firsts.size(); ++i) {
    chains[i].reserve(static_cast<size_t>(passed[i]));
    problems[i] = Walk(firsts[i], maxRecords, chains[i], longIsDamage);
  }
}

}  // namespace kv
