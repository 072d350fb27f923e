#include "storage/string_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/ini_parse.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "storage/level_pieces.h"
#include "storage/row_record.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kFullBlank = "\xE3\x80\x80";  // "　" in display text
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLineEnd = "LineEnd----";

// ---- The condition file ----

const std::string& SectionName() {
  static const std::string name = ToSjis("検索条件");
  return name;
}
const std::string& TitleKey() {
  static const std::string name = ToSjis("検索タイトル");
  return name;
}
const std::string& CountKey() {
  static const std::string name = ToSjis("検索条件件数");
  return name;
}

// A decimal number with an optional sign and surrounding blanks; nullopt for
// anything else.
std::optional<int> Number(std::string_view text) {
  text = IniTrim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> Flag(std::string_view text) {
  text = IniTrim(text);
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

// A field of the record: 0 <= start, 1 <= width, start + width <= dataLen.
bool FieldFits(int start, int width, int dataLen) {
  return start >= 0 && width >= 1 && static_cast<long long>(start) + width <= dataLen;
}

// "s,w,text,blank,kind": s and w from the left, blank and kind from the
// right, the text everything between (it may hold commas).
std::optional<SearchCondition> ConditionLine(std::string_view line, int dataLen) {
  const size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return std::nullopt;
  const size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string_view::npos) return std::nullopt;
  const size_t c4 = line.rfind(',');
  if (c4 == std::string_view::npos || c4 <= c2) return std::nullopt;
  const size_t c3 = line.rfind(',', c4 - 1);
  if (c3 == std::string_view::npos || c3 <= c2) return std::nullopt;
  const std::optional<int> s = Number(line.substr(0, c1));
  const std::optional<int> w = Number(line.substr(c1 + 1, c2 - c1 - 1));
  const std::optional<bool> blank = Flag(line.substr(c3 + 1, c4 - c3 - 1));
  const std::optional<bool> kind = Flag(line.substr(c4 + 1));
  if (!s || !w || !blank || !kind || !FieldFits(*s, *w, dataLen)) return std::nullopt;
  SearchCondition c;
  c.start = *s;
  c.width = *w;
  c.text = std::string(line.substr(c2 + 1, c3 - c2 - 1));
  c.keepBlanks = *blank;
  c.simple = *kind;
  return c;
}

// ---- Matching ----

bool AllBlankBytes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// Display text with blanks and line breaks handled as the condition says:
// kept, a line break read as one blank; or every blank and line break taken out.
std::string CompareForm(std::string_view text, bool keepBlanks) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (keepBlanks) out.push_back(' ');
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    } else if (!keepBlanks && (c == ' ' || StartsWith(text.substr(i), kFullBlank))) {
      i += c == ' ' ? 1 : kFullBlank.size();
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// Half-width and full-width blanks taken off both ends.
std::string_view TrimBlanks(std::string_view text) {
  for (;;) {
    if (StartsWith(text, " ")) text.remove_prefix(1);
    else if (StartsWith(text, kFullBlank)) text.remove_prefix(kFullBlank.size());
    else break;
  }
  for (;;) {
    if (EndsWith(text, " ")) text.remove_suffix(1);
    else if (EndsWith(text, kFullBlank)) text.remove_suffix(kFullBlank.size());
    else break;
  }
  return text;
}

// Every Shift-JIS form of one character (display text): the code page gives
// some characters a second or third code (NEC row 13, the NEC-selected IBM
// extensions and the IBM extensions). Empty when the character does not come
// back from its own form: the caller then makes no test of the bytes.
std::vector<std::string> SjisFormsOf(const std::string& c) {
  const std::string canonical = ToSjis(c);
  if (FromSjis(canonical) != c) return {};
  std::vector<std::string> forms{canonical};
  static constexpr std::pair<int, int> kSecondCodes[] = {{0x8740, 0x879C}, {0xED40, 0xEEFC}, {0xFA40, 0xFC4B}};
  for (const auto& [from, to] : kSecondCodes)
    for (int code = from; code <= to; ++code) {
      const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      const std::string_view form(bytes, 2);
      if (form != canonical && FromSjis(form) == c) forms.emplace_back(form);
    }
  return forms;
}

size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

}  // namespace

bool ReadSearchConditions(std::string_view iniBytes, int dataLen, SearchConditionSet& out, std::string& reason) {
  out = {};
  const IniDocument ini{std::string(iniBytes)};
  const std::string file(kSearchConditionFile);
  const std::optional<std::string_view> title = ini.Find(SectionName(), TitleKey());
  const std::optional<std::string_view> count = ini.Find(SectionName(), CountKey());
  if (!title || !count) {
    reason = "検索条件ファイル [ " + file + " ] に検索条件がありません。";
    return false;
  }
  const size_t comma = title->find(',');
  const std::optional<int> ts = Number(title->substr(0, comma));
  const std::optional<int> tw =
      comma == std::string_view::npos ? std::nullopt : Number(title->substr(comma + 1));
  if (!ts || !tw || (!(*ts == 0 && *tw == 0) && !FieldFits(*ts, *tw, dataLen))) {
    reason = "検索条件ファイル [ " + file + " ] の検索タイトルが正しくありません。";
    return false;
  }
  out.titleStart = *ts;
  out.titleWidth = *tw;
  const std::optional<int> n = Number(*count);
  if (!n || *n < 1) {
    reason = "検索条件ファイル [ " + file + " ] の検索条件件数が正しくありません。";
    return false;
  }
  for (int i = 1; i <= *n; ++i) {
    const std::optional<std::string_view> line = ini.Find(SectionName(), std::to_string(i));
    std::optional<SearchCondition> c = line ? ConditionLine(*line, dataLen) : std::nullopt;
    if (!c) {
      reason = "検索条件ファイル [ " + file + " ] の検索条件 " + std::to_string(i) + " が正しくありません。";
      out.conditions.clear();
      return false;
    }
    out.conditions.push_back(std::move(*c));
  }
  return true;
}

SearchMatcher::SearchMatcher(const SearchCondition& c)
    : start_(static_cast<size_t>(std::max(c.start, 0))),
      width_(static_cast<size_t>(std::max(c.width, 0))),
      keepBlanks_(c.keepBlanks) {
  std::string_view text = c.text;
  if (std::all_of(text.begin(), text.end(), [](char ch) { return ch == '*'; })) {
    anchor_ = text.empty() ? Anchor::Anywhere : Anchor::Every;
    return;
  }
  const bool lead = StartsWith(text, "*");
  const bool trail = EndsWith(text, "*");
  if (lead) text.remove_prefix(1);
  if (trail) text.remove_suffix(1);
  anchor_ = lead == trail ? Anchor::Anywhere : lead ? Anchor::Ends : Anchor::Begins;
  needle_ = CompareForm(FromSjis(text), keepBlanks_);
  needleAscii_ = std::all_of(needle_.begin(), needle_.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  // A field can hold the text only when its bytes hold a form of the text's
  // first character (not a blank, which a line break may become, nor the
  // mark shown for broken bytes).
  if (!needle_.empty()) {
    const std::string first = needle_.substr(0, Utf8Length(static_cast<unsigned char>(needle_[0])));
    if (first != " " && first != kUtf8BrokenChar) firstForms_ = SjisFormsOf(first);
  }
}

bool SearchMatcher::Matches(std::string_view record) const {
  if (anchor_ == Anchor::Every) return true;
  const std::string_view bytes = start_ < record.size() ? record.substr(start_, width_) : std::string_view();
  // Bytes below 0x80 are the same characters in Shift-JIS and in display
  // text: such a field (a field of blanks among them) needs no conversion,
  // and none is copied when it holds nothing the condition takes out.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // A text with other characters is never found in a field without them.
  if (ascii && !needleAscii_) return false;
  const bool plain =
      ascii && bytes.find_first_of(keepBlanks_ ? std::string_view("\r\n") : std::string_view("\r\n ")) == std::string_view::npos;
  std::string_view field = bytes;
  if (!ascii && !firstForms_.empty() &&
      std::none_of(firstForms_.begin(), firstForms_.end(),
                   [&](const std::string& f) { return bytes.find(f) != std::string_view::npos; }))
    return false;
  if (!ascii) {
    scratch_ = CompareForm(FromSjis(bytes), keepBlanks_);
    field = scratch_;
  } else if (!plain) {
    scratch_ = CompareForm(bytes, keepBlanks_);
    field = scratch_;
  }
  switch (anchor_) {
    case Anchor::Anywhere: return field.find(needle_) != std::string_view::npos;
    case Anchor::Begins: return StartsWith(TrimBlanks(field), needle_);
    case Anchor::Ends: return EndsWith(TrimBlanks(field), needle_);
    case Anchor::Every: return true;
  }
  return false;
}

namespace {

// ---- The walk over the work set ----

// What one pass over a record tells the walk.
constexpr std::uint8_t kClosingRecord = 1;
constexpr std::uint8_t kHitRecord = 2;

struct LevelImage {
  bool loaded = false;
  stdfs::path path;
  LevelLinks links;
  std::vector<std::uint8_t> marks;  // by record number: kClosingRecord, kHitRecord
  KeptRecords hits;                 // every hit record, whole
  KeptRecords headings;             // the heading field of every row with a breakdown
};

// The walk stopped early: at the 1001st hit, or on a damaged or unreadable file.
struct WalkEnd {};

class SearchWalk {
 public:
  SearchWalk(std::string_view target, int dataLen, bool hex, const std::vector<std::string>& levelExt, int maxRows,
             const SearchConditionSet& conditions, StringSearchResult& result)
      : target_(target),
        len_(static_cast<size_t>(dataLen)),
        hex_(hex),
        ext_(levelExt),
        maxRecords_(std::max(maxRows, 1) + 1),
        set_(conditions),
        result_(result) {
    for (const SearchCondition& c : conditions.conditions) matchers_.emplace_back(c);
  }

  void Run() {
    try {
      Sheet(1, 1, 0);
    } catch (const WalkEnd&) {
    }
  }

  const std::string& Output() const { return out_; }

 private:
  int Levels() const { return std::min(static_cast<int>(ext_.size()), static_cast<int>(kMaxLevelsSearched)); }

  LevelImage& Image(int level) {
    LevelImage& image = images_[static_cast<size_t>(level)];
    if (image.loaded) return image;
    image.loaded = true;
    image.path = fs::ResolveNoCase(stdfs::path(target_ + ext_[static_cast<size_t>(level - 1)]));
    if (!Read(image, level)) {
      result_.status = StringSearchStatus::CannotRead;
      result_.file = image.path;
      result_.reason = "作業ファイル [ " + image.path.filename().string() + " ] を読めません。";
      throw WalkEnd{};
    }
    return image;
  }

  // One pass over the file in file order, piece by piece, takes in each
  // record's links and tests it against the conditions. The walk along the
  // chains then needs the links and marks only, and the bytes of the hits
  // and of the headings on their paths, which are kept. False when the file
  // cannot be read; a missing file holds no records.
  bool Read(LevelImage& image, int level) {
    const bool headings = Headings(level);
    const LevelPiecesRead read = ReadLevelPieces(
        image.path, static_cast<int>(len_),
        [&](int count) {
          image.links.Reset(count, hex_);
          image.marks.assign(static_cast<size_t>(count) + 1, 0);
        },
        [&](int first, std::string_view records) {
          const size_t count = records.size() / len_;
          image.links.AddMany(first, records.data(), count, len_);
          for (size_t k = 0; k < count; ++k) {
            const std::string_view rec = records.substr(k * len_, len_);
            Take(image, headings, first + static_cast<int>(k), rec, [&] { return rec; });
          }
        });
    switch (read.end) {
      case LevelPiecesEnd::Read: return true;
      case LevelPiecesEnd::Missing:
        image.links.Reset(0, hex_);
        image.marks.assign(1, 0);
        return true;
      case LevelPiecesEnd::CannotRead: return false;
      case LevelPiecesEnd::Cut: Damaged(image.path, read.problem);
    }
    return false;
  }

  bool Headings(int level) const { return set_.titleWidth > 0 && level < Levels(); }

  // What record n tells the walk: a closing record, a hit (its bytes kept
  // whole, as `whole` gives them), the heading of a row with a breakdown.
  template <typename Whole>
  void Take(LevelImage& image, bool headings, int n, std::string_view rec, Whole&& whole) {
    if (rec[kKindPos - 1] == kClosingKind) {
      image.marks[static_cast<size_t>(n)] = kClosingRecord;
      return;
    }
    if (Hit(rec)) {
      image.marks[static_cast<size_t>(n)] = kHitRecord;
      image.hits.Keep(n, whole());
    }
    if (headings && image.links.Child(n) != kNoRecord)
      image.headings.Keep(n, rec.substr(static_cast<size_t>(set_.titleStart), static_cast<size_t>(set_.titleWidth)));
  }

  [[noreturn]] void Damaged(const stdfs::path& file, const LevelFileProblem& p) {
    result_.status = StringSearchStatus::Damaged;
    result_.file = file;
    result_.problem = p;
    throw WalkEnd{};
  }

  // The chains of one level, walked all at once when the walk first enters
  // the level: one after another, each record with its breakdown link. The
  // walk down the tree then reads each sheet's records in order, where
  // walking each chain as it is reached would fetch every record's links
  // from anywhere in the level's table again after the levels below it were
  // walked (the tables of all the levels do not stay in the processor's
  // cache together; one level's does). Each chain is walked by the one
  // checked walk, as it would be when reached, so its records and damage are
  // the same; a chain the walk down never reaches is walked for nothing.
  struct LevelChains {
    bool walked = false;
    std::vector<int> records;   // the chains one after another
    std::vector<int> children;  // the breakdown link of each of `records`
    std::vector<size_t> from;   // chain i: [from[i], from[i + 1])
    std::vector<LevelFileProblem> problems;
    std::vector<std::uint32_t> byFirst;  // by first record: its chain + 1 (0: not walked)

    // Keeps the chain walked from `first` and its damage; the chain's index.
    size_t Add(int first, const LevelLinks& links, std::vector<int>& walked, LevelFileProblem problem) {
      // Records after one reached from two sheets belong to no sheet for sure.
      if (problem.fault == LevelFault::SharedRecord)
        walked.erase(std::find(walked.begin(), walked.end(), problem.record), walked.end());
      for (int n : walked) {
        records.push_back(n);
        children.push_back(links.Child(n));
      }
      from.push_back(records.size());
      problems.push_back(problem);
      if (first >= 1 && static_cast<size_t>(first) < byFirst.size())
        byFirst[static_cast<size_t>(first)] = static_cast<std::uint32_t>(problems.size());
      return problems.size() - 1;
    }
  };

  // The chains of `level` walked ahead (see LevelChains): the top level's
  // records in file order, each checked; a deeper level's, the chains from
  // the first records the rows of the level above name as their breakdown.
  LevelChains& Chains(int level) {
    LevelChains& c = chains_[static_cast<size_t>(level)];
    if (c.walked) return c;
    c.walked = true;
    const LevelImage& image = Image(level);
    const LevelLinks& links = image.links;
    c.byFirst.assign(static_cast<size_t>(links.Count()) + 1, 0);
    c.from.assign(1, 0);
    c.records.reserve(static_cast<size_t>(links.Count()));  // each record in one sheet at most, unless damaged
    c.children.reserve(static_cast<size_t>(links.Count()));
    std::vector<int>& walked = walked_;
    walked.clear();
    if (level == 1) {
      const int count = std::min(links.Count(), maxRecords_);
      LevelFileProblem problem;
      for (int n = 1; n <= count && !problem; ++n) {
        problem = links.Check(n);
        if (!problem) walked.push_back(n);
      }
      c.Add(1, links, walked, problem);
      return c;
    }
    const LevelChains& above = chains_[static_cast<size_t>(level - 1)];
    const LevelImage& aboveImage = Image(level - 1);
    for (size_t k = 0; k < above.records.size(); ++k) {
      const int child = above.children[k];
      if (child < 1 || child > links.Count() || c.byFirst[static_cast<size_t>(child)] != 0) continue;
      if (aboveImage.marks[static_cast<size_t>(above.records[k])] & kClosingRecord) continue;
      const LevelFileProblem problem = links.Walk(child, maxRecords_, walked);
      c.Add(child, links, walked, problem);
    }
    return c;
  }

  // The sheet from `first` of `level`: the index of its chain in
  // Chains(level). A first record past the end of the file is damage of the
  // row linking to it (`from`, of the level above).
  size_t Chain(int level, int first, int from) {
    if (level == 1) {
      Chains(1);
      return 0;
    }
    if (first > Image(level).links.Count())
      Damaged(Image(level - 1).path, {LevelFault::LinkPastEnd, from});
    LevelChains& c = Chains(level);
    const size_t at = static_cast<size_t>(first);
    if (at < c.byFirst.size() && c.byFirst[at] != 0) return c.byFirst[at] - 1;
    // Not walked ahead (no road the walk down takes): walked now.
    std::vector<int>& walked = walked_;
    const LevelFileProblem problem = Image(level).links.Walk(first, maxRecords_, walked);
    return c.Add(first, Image(level).links, walked, problem);
  }

  // A breakdown belongs to one row: a first record named as their breakdown
  // by two records of the sheets walked is damage of the level below, and
  // the walk ends where the second names it. At most a sheet's rows and its
  // closing record are taken, as the level reader reads them; on damage the
  // rows met before it are searched, then the walk ends.
  void Sheet(int level, int first, int from) {
    const size_t i = Chain(level, first, from);
    const LevelChains& c = chains_[static_cast<size_t>(level)];
    const size_t begin = c.from[i], end = c.from[i + 1];
    for (size_t k = begin; k < end; ++k) {
      const int n = c.records[k];
      const int row = static_cast<int>(k - begin) + 1;
      const LevelImage& image = Image(level);
      const int child = c.children[k];
      if (child != kNoRecord && level < Levels()) {  // the last level has none
        if (LevelFileProblem p = breakdowns_[static_cast<size_t>(level)].Enter(child)) {
          p.levelShift = 1;
          Damaged(image.path, p);
        }
      }
      const std::uint8_t mark = image.marks[static_cast<size_t>(n)];
      if (mark & kClosingRecord) continue;
      path_[static_cast<size_t>(level)] = {n, row};
      if (mark & kHitRecord) Write(level, image.hits.Find(n));
      if (child == kNoRecord || level >= Levels()) continue;
      Sheet(level + 1, child, n);
    }
    if (const LevelFileProblem& p = c.problems[i]) Damaged(Image(level).path, p);
  }

  bool Hit(std::string_view rec) const {
    return std::all_of(matchers_.begin(), matchers_.end(), [&](const SearchMatcher& m) { return m.Matches(rec); });
  }

  // The heading of the parent at `level` for the path line.
  std::string Heading(int level) {
    const Step& step = path_[static_cast<size_t>(level)];
    std::string heading;
    if (set_.titleWidth > 0) {
      const std::string_view bytes = Image(level).headings.Find(step.record);
      if (!AllBlankBytes(bytes)) heading = std::string(TrimBlanks(CompareForm(FromSjis(bytes), true)));
    }
    return heading.empty() ? RowText(step.row) : heading;
  }

  static std::string RowText(int row) { return std::to_string(row) + "行目"; }

  void Write(int level, std::string_view rec) {
    if (result_.hits >= kMaxSearchHits) {
      result_.status = StringSearchStatus::TooMany;
      throw WalkEnd{};
    }
    ++result_.hits;
    const int row = path_[static_cast<size_t>(level)].row;
    std::string numbers;
    std::string path;
    if (level == 1) {
      numbers = std::to_string(row) + ",0";
    } else {
      numbers = "0";
      for (int l = 1; l < level; ++l) {
        numbers += "," + std::to_string(path_[static_cast<size_t>(l)].record);
        path += Heading(l) + " > ";
      }
      numbers += "," + std::to_string(row);
    }
    path += RowText(row);
    out_ += numbers;
    out_ += kCrLf;
    out_ += ToSjis(path);
    out_ += kCrLf;
    out_ += rec;
    out_ += kCrLf;
    out_ += kLineEnd;
    out_ += kCrLf;
  }

  static constexpr int kMaxLevelsSearched = 8;
  struct Step {
    int record = 0;
    int row = 0;
  };

  std::string target_;
  size_t len_;
  bool hex_;
  const std::vector<std::string>& ext_;
  int maxRecords_;
  const SearchConditionSet& set_;
  std::vector<SearchMatcher> matchers_;
  StringSearchResult& result_;
  std::array<LevelImage, kMaxLevelsSearched + 1> images_{};
  // By level: the first records the records walked there name in the level below.
  std::array<BreakdownsEntered, kMaxLevelsSearched + 1> breakdowns_{};
  std::array<LevelChains, kMaxLevelsSearched + 1> chains_{};
  std::vector<int> walked_;  // the chain being walked, its room kept from chain to chain
  std::array<Step, kMaxLevelsSearched + 1> path_{};
  std::string out_;
};

}  // namespace

StringSearchResult StringSearch2(std::string_view target, const std::filesystem::path& folder, int dataLen,
                                 std::string_view hLink, const std::vector<std::string>& levelExt, int maxRows) {
  StringSearchResult result;
  const stdfs::path condFile = fs::ResolveNoCase(folder / std::string(kSearchConditionFile));
  std::error_code ec;
  const std::optional<std::string> ini = fs::ReadFileBytes(condFile, ec);
  SearchConditionSet conditions;
  if (!ini) {
    result.status = StringSearchStatus::BadConditions;
    result.reason = "検索条件ファイル [ " + std::string(kSearchConditionFile) + " ] を読めません。";
    return result;
  }
  if (dataLen < 1 || !ReadSearchConditions(*ini, dataLen, conditions, result.reason)) {
    result.status = StringSearchStatus::BadConditions;
    return result;
  }
  SearchWalk walk(target, dataLen, IsHexBase(hLink), levelExt, maxRows, conditions, result);
  walk.Run();
  if (result.status == StringSearchStatus::CannotRead) {
    result.hits = 0;
    return result;
  }
  const stdfs::path resultFile = fs::ResolveNoCase(folder / std::string(kSearchResultFile));
  if (!fs::WriteFileAtomic(resultFile, walk.Output(), ec, fs::Flush::Unflushed)) {
    result = {};
    result.status = StringSearchStatus::CannotWrite;
    result.reason = "検索結果ファイル [ " + std::string(kSearchResultFile) + " ] を書き込めません。\r" + ec.message();
  }
  return result;
}

}  // namespace kv
