/*
 * Runs a text search for the search window in three steps: the conditions are written to the
 * condition file, StringSearch2 searches the work set, and the result file is read back hit by hit
 * into KensakuHits while the window's hooks show the count and add rows. The conditions come
 * either from the box's text in one column or, when KensakuCond entry 0 names a column, from up to
 * five compound entries. RunStringSearch ties the steps together and reduces what each step
 * returns to one KensakuOutcome, which KensakuEndShow turns into the closing message. The
 * Shift-JIS checks refuse a text before anything is written, because a character the condition
 * file cannot hold would be searched as a different one.
 */
#include "classify/kensaku_search.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/column_letter.h"
#include "core/ini_file.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/ui.h"
#include "sheet/sheet_fields.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "storage/level_files.h"
#include "storage/level_read.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kSection = "検索条件";
// The line that closes each hit's record in the result file; every line between the path line and
// this one belongs to the record.
constexpr std::string_view kLineEnd = "LineEnd----";
constexpr std::string_view kCrLf = "\r\n";
constexpr int kConditionEntries = 5;  // entries 0..4 of KensakuCond

// " 12": a count as the labels show it.
std::string StrForm(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

// Files of the program folder are found without regard to letter case, so a name cased differently
// on disk still resolves.
stdfs::path ProgramFile(const ProgramState& st, std::string_view name) {
  return fs::ResolveNoCase(stdfs::path(st.AppPath) / std::string(name));
}

// s and w of a column at a level: 0-based byte offset and byte width; -1, 0
// for a column the tables do not hold.
struct FieldPos {
  int s = -1;
  int w = 0;
};
// ColStart is 1-based and the condition file wants 0-based offsets, so a column starting at byte
// 11 with width 4 gives {10, 4}. A level or column outside the tables gives {-1, 0}, which callers
// write as it stands or replace.
FieldPos ColumnField(const ProgramState& st, int column, int level) {
  if (level < 1 || level > kMaxLevels || column < 0 || column > kMaxColumns) return {};
  return {st.ColStart[size_t(level)][size_t(column)] - 1, st.ColWidth[size_t(level)][size_t(column)]};
}

// One condition value as "start,width,text,blanks,kind", for example "10,4,ABC,1,1" for the box's
// text in that column.
std::string ConditionLine(FieldPos f, std::string_view text, std::string_view blank, std::string_view kind) {
  return std::to_string(f.s) + "," + std::to_string(f.w) + "," + std::string(text) + "," + std::string(blank) + "," +
         std::string(kind);
}

// The integer of a column number as the dialog stores it (" 5").
int ColumnNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Digits are read until the first non-digit, so " 5" gives 5, "12a" gives 12 and "" gives 0.
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // The cap keeps a long run of digits from overflowing int.
    value = std::min(value * 10 + (c - '0'), 100000);
  }
  return value;
}

// ---- The number line ----

// The leading number of a field (leading blanks skipped; no digits: 0),
// rounded to an integer with halves to even, held within 16 bits.
int FieldValue(std::string_view f) {
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool negative = false;
  if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
  long long whole = 0;
  // The whole part stops growing at 1000000, well past the 16-bit clamp below, so an overlong
  // digit run cannot overflow.
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) whole = std::min(whole * 10 + (f[i] - '0'), 1000000LL);
  if (i < f.size() && f[i] == '.') {
    ++i;
    // The fraction compared with one half: above, exactly, or below.
    int firstDigit = -1;
    bool moreAfter = false;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
      if (firstDigit < 0) firstDigit = f[i] - '0';
      else if (f[i] != '0') moreAfter = true;
    }
    // Halves go to the even neighbour: "2.5" stays 2, "3.5" becomes 4, "2.51" becomes 3 and "2.49"
    // stays 2. The sign is applied afterwards, so "-3.5" gives -4.
    if (firstDigit > 5 || (firstDigit == 5 && (moreAfter || whole % 2 == 1))) ++whole;
  }
  const long long value = negative ? -whole : whole;
  // "70000" gives 32767 and "-40000" gives -32768.
  return static_cast<int>(std::clamp(value, -32768LL, 32767LL));
}

// Fields are split at commas: each comma ends one field, and the text after the last comma is the
// final field. Fields past kHitNumberCount are parsed but dropped, and entries the line lacks stay
// 0 from the fill.
void NumberLine(std::string_view line, std::array<int, kHitNumberCount>& nums) {
  nums.fill(0);
  int k = 0;
  size_t fieldStart = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ',') continue;
    const int value = FieldValue(line.substr(fieldStart, i - fieldStart));
    if (k < kHitNumberCount) nums[size_t(k)] = value;
    // A nonzero entry 1 resets entry 0 to 0, whatever entry 0 held: "7,3,1" gives 0,3,1, while
    // "7,0,1" keeps the 7.
    if (k == 1 && value != 0) nums[0] = 0;
    ++k;
    fieldStart = i + 1;
  }
  // With "1,2", entry 0 is set at the comma and entry 1 here.
  if (k < kHitNumberCount) nums[size_t(k)] = FieldValue(line.substr(fieldStart));
}

// The path line as kept: display text cut or padded to 256 characters.
std::string PathText(std::string_view sjis) {
  // Characters are counted by their UTF-8 lead bytes after conversion, so the cut never splits a
  // character. A 300-character path keeps its first 256; a 10-character path gains 246 blanks.
  std::string text = FromSjis(sjis);
  size_t at = 0;
  int chars = 0;
  while (at < text.size() && chars < kHitPathChars) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    at += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    ++chars;
  }
  text.resize(std::min(at, text.size()));
  text.append(size_t(kHitPathChars - chars), ' ');
  return text;
}

// The lines of the result file, each ended by CR LF (a last line may lack it).
class Lines {
 public:
  // Holds views into the caller's bytes, which must outlive it; nothing is copied.
  explicit Lines(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find(kCrLf);
    line = rest_.substr(0, end);
    // A last line without CR LF is taken whole. A file ending in CR LF leaves nothing behind, so
    // no empty line is reported after it.
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + kCrLf.size());
    return true;
  }

 private:
  std::string_view rest_;
};

std::string RefusedCharText(const std::string& c) { return "検索できない文字が含まれています: 「" + c + "」"; }

// The floating windows lose their top-most place while the box is up, so they cannot cover it, and
// get it back afterwards.
int Msg(ProgramState& st, const std::string& text, int style) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(text, style, kSearchTitle);
  FloatWindowsTopMostSet(st, true);
  return answer;
}

}  // namespace

// HitPaths are left as they were; only the numbers and the count start over.
void KensakuHits::NewSearch() {
  HitCount = 0;
  for (auto& nums : HitNums) nums.fill(0);
}

void KensakuHits::BlankPaths() {
  for (auto& p : HitPaths) p.assign(kHitPathChars, ' ');
}

// Each hit in the bytes is a number line, a path line, and one or more record lines closed by
// kLineEnd; the record lines go to the Hit hook joined again by CR LF. Hits are stored from index
// 1. On return, HitCount equals the number of complete hits read.
KensakuReadResult ReadKensakuResult(std::string_view bytes, KensakuHits& hits, const KensakuReadHooks& hooks) {
  KensakuReadResult result;
  Lines lines(bytes);
  int count = 0;
  auto finish = [&](KensakuReadEnd end) {
    hits.HitCount = count;
    if (hooks.ShowCount) hooks.ShowCount(StrForm(count));
    result.count = count;
    result.end = end;
    return result;
  };
  while (!lines.AtEnd()) {
    // The cap is tested only before another hit is begun. A file of exactly kMaxSearchHits hits
    // therefore ends Complete, and only a file with more ends Capped.
    if (count >= kMaxSearchHits) return finish(KensakuReadEnd::Capped);
    std::string_view numberLine, pathLine, line;
    lines.Next(numberLine);
    const int hit = count + 1;
    // During the read only odd hit numbers (1, 3, 5 ...) update the label, and they do so before
    // the hit is parsed; finish shows the true final count.
    if (hit % 2 == 1 && hooks.ShowCount) hooks.ShowCount(StrForm(hit));
    std::array<int, kHitNumberCount> nums{};
    NumberLine(numberLine, nums);
    // A hit that lacks its path line or its first record line, or whose closing line never comes,
    // is not counted; the hits before it stay.
    if (!lines.Next(pathLine) || !lines.Next(line)) return finish(KensakuReadEnd::Truncated);
    std::string record(line);
    for (;;) {
      if (!lines.Next(line)) return finish(KensakuReadEnd::Truncated);
      if (line == kLineEnd) break;
      record += kCrLf;
      record += line;
    }
    count = hit;
    hits.HitNums[size_t(count)] = nums;
    hits.HitPaths[size_t(count)] = PathText(pathLine);
    hits.HitCount = count;
    // The hit is stored before the hook runs, so a stop keeps it in the count.
    if (hooks.Hit && !hooks.Hit(count, record)) return finish(KensakuReadEnd::Stopped);
  }
  return finish(KensakuReadEnd::Complete);
}

KensakuReadResult ZGetKensakuResult(const ProgramState& st, KensakuHits& hits, const KensakuReadHooks& hooks) {
  std::error_code ec;
  const std::optional<std::string> bytes = fs::ReadFileBytes(ProgramFile(st, kSearchResultFile), ec);
  if (!bytes) {
    // Reading no bytes still sets HitCount to 0 and shows " 0" on the label before the end is
    // marked Missing.
    KensakuReadResult r = ReadKensakuResult({}, hits, hooks);
    r.end = KensakuReadEnd::Missing;
    return r;
  }
  return ReadKensakuResult(*bytes, hits, hooks);
}

KensakuColumn CursorSearchColumn(const ProgramState& st) {
  // A reference search is recognised by the window's caption; it then uses the reference window's
  // selection and level.
  const bool ref = st.SearchTitle == kRefSearchCaption;
  return {ref ? st.RefSelStart : st.CurrentCol, ref ? st.RefCurrentLevel : st.CurrentLevel};
}

bool ZMakeKensakuINI(ProgramState& st, const std::string& text, int level) {
  return ZMakeKensakuINI(st, text, level, CursorSearchColumn(st));
}

bool ZMakeKensakuINI(ProgramState& st, const std::string& text, int level, const KensakuColumn& column) {
  // The condition file is written anew for every search and read by it at
  // once: all its keys go in with one write, without waiting for the disk (a
  // crash of the machine can leave the old file, none or one cut short; the
  // next search gives its keys their values again).
  std::vector<std::pair<std::string, std::string>> keys;
  // The heading column; "0,0" when it names no field.
  FieldPos title = ColumnField(st, st.CaptionColmun1, level);
  if (title.s < 0 || title.w < 1) title = {0, 0};
  keys.emplace_back("検索タイトル", std::to_string(title.s) + "," + std::to_string(title.w));
  auto& cond = st.KensakuCond;
  // An empty first entry means a simple search: one condition, holding the box's text squeezed to
  // the column's byte width, with blanks "1" and kind "1".
  if (cond[0].ColumnNo.empty()) {
    const FieldPos f = ColumnField(st, column.column, level);
    keys.emplace_back("検索条件件数", "1");
    keys.emplace_back("1", ConditionLine(f, SqueezeFitChars(Utf8{text}, f.w), "1", "1"));
  } else {
    int n = 0;
    while (n < kConditionEntries && !cond[size_t(n)].ColumnNo.empty()) ++n;
    // Only the entries before the first one without a column count, up to five. With entries 0, 1
    // and 3 filled and entry 2 empty, the count is 2.
    keys.emplace_back("検索条件件数", std::to_string(n));
    for (int i = 1; i <= n; ++i) {
      KensakuCondEntry& e = cond[size_t(i - 1)];
      // An empty blanks flag is stored back into KensakuCond as "0", so the state also holds the
      // value that was written.
      if (e.WithBlanks.empty()) e.WithBlanks = "0";
      const FieldPos f = ColumnField(st, ColumnNumber(e.ColumnNo), level);
      keys.emplace_back(std::to_string(i), ConditionLine(f, e.Pattern, e.WithBlanks, "0"));
    }
  }
  // The return reports whether the single write of all keys succeeded.
  return IniPutStrings(kSection, keys, ProgramFile(st, kSearchConditionFile), fs::Flush::Unflushed);
}

KensakuOutcome RunStringSearch(ProgramState& st, const std::string& text, int level, const std::string& target,
                               KensakuHits& hits, const KensakuReadHooks& hooks) {
  return RunStringSearch(st, text, CursorSearchColumn(st), level, target, hits, hooks);
}

KensakuOutcome RunStringSearch(ProgramState& st, const std::string& text, const KensakuColumn& column, int level,
                               const std::string& target, KensakuHits& hits, const KensakuReadHooks& hooks) {
  // The tables are cleared first, so every failure below returns with no hits listed.
  hits.NewSearch();
  KensakuOutcome out;
  // A character Shift-JIS cannot hold would be written as "?" and searched
  // for as such: the window refuses it first, and nothing is searched here.
  std::string outside = st.KensakuCond[0].ColumnNo.empty() ? FirstCharOutsideSjis(text) : "";
  // Compound entries are checked in order, stopping at the first entry without a column or at the
  // first refused character.
  for (int i = 0; i < kConditionEntries && outside.empty() && !st.KensakuCond[size_t(i)].ColumnNo.empty(); ++i)
    outside = FirstCharOutsideSjis(st.KensakuCond[size_t(i)].Pattern);
  if (!outside.empty()) {
    out.status = KensakuStatus::Failed;
    out.reason = RefusedCharText(outside);
    return out;
  }
  // Only a simple search names its column; KensakuEndShow uses that name when nothing is found.
  if (st.KensakuCond[0].ColumnNo.empty()) out.column = SearchColumnCaption(st, column.captionLevel, column.column);
  if (!ZMakeKensakuINI(st, text, level, column)) {
    out.status = KensakuStatus::Failed;
    out.reason = "検索条件ファイル [ " + std::string(kSearchConditionFile) + " ] を書き込めません。";
    return out;
  }
  std::vector<std::string> ext;
  // One extension per level, for levels 1 to LevelCount held within 1..kMaxLevels, so at least one
  // extension is always passed.
  for (int l = 1; l <= std::clamp(st.LevelCount, 1, kMaxLevels); ++l) ext.push_back(st.LevelExt[size_t(l)]);
  // The reference's level files are read in the form they were written in.
  const bool reference = !target.empty() && target == st.RefWorkFileBase;
  // An empty target is never taken as the reference.
  const StringSearchResult r = StringSearch2(target, st.AppPath, reference ? st.RefDataLen : st.DataLen,
                                             reference ? st.RefHLink : st.H_Link, ext, SheetRowLimit(st));
  // These statuses end the search as Failed with StringSearch2's reason, and the result file is
  // not read. The other statuses, Damaged and TooMany among them, go on to read it.
  switch (r.status) {
    case StringSearchStatus::BadConditions:
    case StringSearchStatus::CannotRead:
    case StringSearchStatus::CannotWrite:
      out.status = KensakuStatus::Failed;
      out.reason = r.reason;
      return out;
    default: break;
  }
  const KensakuReadResult read = ZGetKensakuResult(st, hits, hooks);
  out.hits = hits.HitCount;
  // The first matching case wins, in this order: a stop, an unreadable result file, a damaged
  // level file, a result file cut short, then too many hits. Anything else stays Done.
  if (read.end == KensakuReadEnd::Stopped) {
    out.status = KensakuStatus::Stopped;
  } else if (read.end == KensakuReadEnd::Missing) {
    out.status = KensakuStatus::Failed;
    out.reason = "検索結果ファイル [ " + std::string(kSearchResultFile) + " ] を読めません。";
  } else if (r.status == StringSearchStatus::Damaged) {
    out.status = KensakuStatus::Damaged;
    out.file = r.file;
    out.problem = r.problem;
  } else if (read.end == KensakuReadEnd::Truncated) {
    out.status = KensakuStatus::Incomplete;
  } else if (r.status == StringSearchStatus::TooMany || read.end == KensakuReadEnd::Capped) {
    out.status = KensakuStatus::TooMany;
  }
  return out;
}

void KensakuEndShow(ProgramState& st, const KensakuOutcome& outcome) {
  const std::string done = "検索が終了しました";
  switch (outcome.status) {
    case KensakuStatus::Done:
      // Nothing found in the one column searched: which column, so that a
      // word elsewhere in the row is not taken to be missing.
      if (outcome.hits == 0 && !outcome.column.empty())
        Msg(st, done + "\r" + outcome.column + " 列に 見つかりませんでした。", vbOKOnly);
      else
        Msg(st, done, vbOKOnly);
      break;
    // Reached both when StringSearch2 reports TooMany and when the reader stopped at
    // kMaxSearchHits.
    case KensakuStatus::TooMany:
      Msg(st, done + "\r検索結果が 1000件を越えたため、最初の 1000件を表示しています。", vbOKOnly);
      break;
    case KensakuStatus::Incomplete:
      Msg(st, done + "\r検索結果ファイルが途中で切れていたため、読めた" + StrForm(outcome.hits) + "件を表示しています。",
          vbOKOnly | vbExclamation);
      break;
    case KensakuStatus::Failed: Msg(st, "検索できませんでした。\r" + outcome.reason, vbOKOnly | vbExclamation); break;
    case KensakuStatus::Damaged: LevelFileFaultShow(st, outcome.file, outcome.problem); break;
    case KensakuStatus::Stopped: break;
  }
}

std::string LoneWildcardRefusal(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  // Refuses only a lone asterisk, half- or full-width, with blanks around it; "*a" and "**" pass.
  if (t == "*" || t == "＊") return std::string(t) + "のみの入力はできません";
  return "";
}

// Full-width blanks are removed as whole UTF-8 sequences. An empty text gives true.
bool BlanksOnly(std::string_view text) {
  while (!text.empty()) {
    if (text.front() == ' ') text.remove_prefix(1);
    else if (text.starts_with("　")) text.remove_prefix(std::string_view("　").size());
    else return false;
  }
  return true;
}

std::string SearchBoxRefusal(std::string_view text) {
  // The empty check keeps an empty box from being refused, since BlanksOnly is true for "".
  if (!text.empty() && BlanksOnly(text)) return "検索文字を入力してください";
  return LoneWildcardRefusal(text);
}

std::string SearchColumnCaption(const ProgramState& st, int level, int column) {
  if (column < 1 || column > kMaxColumns) return "";
  // The level is held within 1..kMaxLevels rather than refused, but a column outside
  // 1..kMaxColumns gives "".
  const size_t l = size_t(std::clamp(level, 1, kMaxLevels));
  std::string caption(TrimBlanks(FromSjis(FieldBytes(st.LevelCaption[l], st.ColStart[l][size_t(column)],
                                                     st.ColWidth[l][size_t(column)]))));
  // A blank caption falls back to the column's letter.
  return caption.empty() ? ColNumToLetter(column) : caption;
}

std::string FirstCharOutsideSjis(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // The sequence length comes from the UTF-8 lead byte. A stray continuation byte counts as one
    // byte, and a sequence cut off by the end of the text is taken as what remains.
    const size_t len = std::min<size_t>(c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1,
                                        text.size() - at);
    const std::string_view ch = text.substr(at, len);
    // A character is refused when ToSjis turns it into the default character, unless it is that
    // character itself, which converts to itself.
    if (ch != std::string_view(&kSjisDefaultChar, 1) && ToSjis(ch) == std::string(1, kSjisDefaultChar))
      return std::string(ch);
    at += len;
  }
  return "";
}

bool SearchTextRefused(ProgramState& st, std::string_view text) {
  const std::string c = FirstCharOutsideSjis(text);
  if (c.empty()) return false;
  Msg(st, RefusedCharText(c), vbOKOnly | vbExclamation);
  return true;
}

}  // namespace kv
