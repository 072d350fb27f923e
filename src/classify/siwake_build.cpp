#include "classify/siwake_build.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "calc/calc_cells.h"
#include "classify/siwake_master.h"
#include "core/level_links.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/file_set_replace.h"
#include "platform/fs.h"
#include "platform/index_db.h"
#include "state/column_numbers.h"
#include "sheet/cell_commit.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "storage/level_files.h"
#include "storage/level_pieces.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr char kMemoKind = '\xD2';  // ﾒ
constexpr char kSpecialMemoKind = 'Q';
constexpr char kClosingKind = 'G';

int Msg(ProgramState& st, const std::string& text, int style, std::string_view title) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(text, style, title);
  FloatWindowsTopMostSet(st, true);
  return answer;
}

stdfs::path IndexDbPath(const ProgramState& st) { return stdfs::path(st.AppPath) / kIndexDbName; }

void IndexDbFailShow(ProgramState& st, const std::string& reason) {
  Msg(st, "インデックスファイル [ " + IndexDbPath(st).string() + " ] を作成できません。\r" + reason,
      vbOKOnly | vbExclamation, kSiwakeTitle);
}

// " 9800": the number with its sign position, as Str$ gives it.
std::string StrDollar(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

bool Hex(const ProgramState& st) { return IsHexBase(st.H_Link); }

// The bytes in the field of a record, cut or padded with blanks to its width.
void Place(std::span<char> rec, int start, int width, std::string_view bytes) {
  if (start < 1 || width < 1 || size_t(start - 1) >= rec.size()) return;
  const size_t w = std::min(size_t(width), rec.size() - size_t(start - 1));
  const size_t n = std::min(bytes.size(), w);
  std::memcpy(rec.data() + (start - 1), bytes.data(), n);
  std::memset(rec.data() + (start - 1) + n, ' ', w - n);
}

void PlaceLinks(std::span<char> rec, int own, int next, int child, bool hex) {
  Place(rec, 4, 4, StoredNumberField(own, hex));
  Place(rec, 8, 4, StoredNumberField(next, hex));
  Place(rec, 12, 4, StoredNumberField(child, hex));
}

void Report(const SiwakeProgress& progress, int label, std::string_view rec) {
  if (progress.Show) progress.Show(label, MidAnsi(rec, 1, 40));
}

bool Stop(const SiwakeProgress& progress) { return progress.StopAsked && progress.StopAsked(); }

struct Columns {
  int codeStart, codeWidth, nameStart, nameWidth;
};

// The bytes of a field, padded with blanks to its width where the record
// ends inside it (into `padded`).
std::string_view Field(std::string_view rec, int start, int width, std::string& padded) {
  if (start >= 1 && width >= 1 && size_t(start - 1) + size_t(width) <= rec.size())
    return rec.substr(size_t(start - 1), size_t(width));
  padded = start >= 1 && width >= 1 && size_t(start - 1) < rec.size() ? std::string(rec.substr(size_t(start - 1)))
                                                                       : std::string();
  padded.resize(size_t(std::max(width, 0)), ' ');
  return padded;
}

// The level work files of one estimate as the walk needs them, each read
// once, in pieces: the links of every record, and of each record its first
// bytes (its kind, its stored numbers and the text the progress shows), its
// code, its name and its first column (the row as the user knows it), one
// after another.
class WalkFiles {
 public:
  static constexpr size_t kHeadBytes = 40;

  struct Image {
    bool tried = false;
    bool present = false;
    LevelLinks links;
    LevelFileProblem problem;  // BadLength: the file holds no whole number of records
    size_t width = 0;          // bytes kept a record
    std::string kept;
  };

  WalkFiles(const ProgramState& st, std::string base, Columns cols)
      : st_(st),
        base_(std::move(base)),
        cols_(cols),
        head_(std::min(kHeadBytes, size_t(std::max(st.DataLen, 0)))),
        fixed_(head_ + size_t(std::max(cols.codeWidth, 0)) + size_t(std::max(cols.nameWidth, 0))) {}

  stdfs::path Path(int level) const { return LevelFilePath(st_, base_, level); }

  // The image of a level file; null when the file is not there or cannot be
  // read.
  Image* Get(int level) {
    if (level < 1 || level > kMaxLevels) return nullptr;
    Image& image = images_[size_t(level)];
    if (image.tried) return image.present ? &image : nullptr;
    image.tried = true;
    const size_t len = size_t(std::max(st_.DataLen, 0));
    const bool hasFirst = IsColumnOf(st_, level, 1);
    const int firstStart = hasFirst ? st_.ColStart[size_t(level)][1] : 1;
    const int firstWidth = hasFirst ? st_.ColWidth[size_t(level)][1] : 0;
    image.width = fixed_ + size_t(std::max(firstWidth, 0));
    std::string code, name, first;
    const LevelPiecesRead read = ReadLevelPieces(
        Path(level), st_.DataLen,
        [&](int count) {
          image.links.Reset(count, Hex(st_));
          image.kept.reserve(size_t(count) * image.width);
        },
        [&](int at1, std::string_view records) {
          image.links.AddMany(at1, records.data(), records.size() / len, len);
          for (size_t at = 0; at < records.size(); at += len) {
            const std::string_view rec = records.substr(at, len);
            image.kept += rec.substr(0, head_);
            image.kept += Field(rec, cols_.codeStart, cols_.codeWidth, code);
            image.kept += Field(rec, cols_.nameStart, cols_.nameWidth, name);
            image.kept += Field(rec, firstStart, firstWidth, first);
          }
        });
    image.present = read.end == LevelPiecesEnd::Read || read.end == LevelPiecesEnd::Cut;
    image.problem = read.problem;
    return image.present ? &image : nullptr;
  }

  // The records of a sheet as the level reader reads them: the top level in
  // file order, each checked; a deeper one the chain from `first` (none
  // below 1) by the checked walk. Nothing when a fault is found.
  static LevelFileProblem Sheet(const Image& image, bool topLevel, int first, std::vector<int>& chain) {
    chain.clear();
    if (!topLevel && first < 1) return {};
    if (image.problem) return image.problem;
    if (!topLevel) return image.links.Walk(first, INT_MAX, chain);
    for (int n = 1; n <= image.links.Count(); ++n) {
      if (LevelFileProblem p = image.links.Check(n)) return p;
      chain.push_back(n);
    }
    return {};
  }

  // What was kept of record n (1 .. the image's records).
  std::string_view Head(const Image& image, int n) const { return Kept(image, n).substr(0, head_); }
  std::string_view Code(const Image& image, int n) const {
    return Kept(image, n).substr(head_, size_t(std::max(cols_.codeWidth, 0)));
  }
  std::string_view Name(const Image& image, int n) const {
    return Kept(image, n).substr(head_ + size_t(std::max(cols_.codeWidth, 0)),
                                 size_t(std::max(cols_.nameWidth, 0)));
  }
  // The first line of the first column, as display text.
  std::string RowName(const Image& image, int n) const {
    std::string_view first = TrimBlanks(Kept(image, n).substr(fixed_));
    return FromSjis(first.substr(0, first.find_first_of("\r\n")));
  }

 private:
  std::string_view Kept(const Image& image, int n) const {
    return std::string_view(image.kept).substr(size_t(n - 1) * image.width, image.width);
  }

  const ProgramState& st_;
  std::string base_;
  Columns cols_;
  size_t head_;
  size_t fixed_;  // bytes kept a record before the first column
  std::array<Image, kMaxLevels + 1> images_{};
};

// The total rows by order: "#" 小計, "$" 中計, "%" 大計, then ｱ ｲ ｳ. Each
// totals the rows since the last total of its order or a higher one.
constexpr std::string_view kTotalKinds = "#$%\xB1\xB2\xB3";

// True when the rows of `kind` (and print mark `mark`) are summed by the
// total rows below them: item rows (but non-print ones), the equipment
// edition's rows, tax and expense rows.
bool SummedByTotals(char kind, char mark) {
  switch (kind) {
    case ' ':
    case 'Z':
    case 'S':
      return mark != 'U';
    case '\xBC':  // ｼ
    case '\xB9':  // ｹ
    case 'K':      // older tax or expense
    case '}':      // older expense
      return true;
    default:
      return false;
  }
}

class IndexWalk {
 public:
  IndexWalk(ProgramState& st, const std::string& base, Columns cols, IndexDbWriter& table,
            const SiwakeProgress& progress, SiwakeFindings* found)
      : st_(st), files_(st, base, cols), table_(table), progress_(progress), found_(found) {}

  // The sheet of `level` from `record` (the breakdown of record `holder` of
  // the level above, named `sheet`) and below it. A first record named as
  // their breakdown by two records walked is damage of the level below.
  bool Walk(int level, int& record, int holder = 0, const std::string& sheet = {}) {
    const WalkFiles::Image* image = files_.Get(level);
    if (image == nullptr) {
      // The sheet a breakdown link names is in a file that is not there.
      LevelFileFaultShow(st_, files_.Path(level), {LevelFault::LinkPastEnd, record});
      return false;
    }
    std::vector<int> chain;
    if (LevelFileProblem p = WalkFiles::Sheet(*image, level == 1, record, chain)) {
      LevelFileFaultShow(st_, files_.Path(level), BreakdownProblem(p, holder));
      return false;
    }
    // `record` ends as the next link of the last record read.
    std::string_view rec;
    const auto end = [&](bool ok) {
      if (!rec.empty()) record = BaseStrToNum(rec.substr(7, 4), Hex(st_));
      return ok;
    };
    // By total order: whether a row it totals so far reaches the file.
    std::array<bool, kTotalKinds.size()> reached{};
    int row = 0;
    for (const int n : chain) {
      rec = files_.Head(*image, n);
      const int child = level < st_.LevelCount ? image->links.Child(n) : kNoRecord;  // the last level has none
      if (LevelFileProblem p = breakdowns_[size_t(level)].Enter(child)) {
        p.levelShift = 1;
        LevelFileFaultShow(st_, files_.Path(level), p);
        return end(false);
      }
      if (rec.size() >= 3 && rec[2] == kClosingKind) continue;
      ++row;
      const std::string_view code = files_.Code(*image, n);
      const bool coded = !TrimBlanks(code).empty();
      const auto place = [&] {
        return SiwakeRowFound{level, sheet, row, files_.RowName(*image, n), FromSjis(TrimBlanks(code))};
      };
      if (coded) {
        IndexRow indexRow{std::string(rec.substr(3, 4)), std::string(rec.substr(7, 4)),
                          std::string(rec.substr(11, 4)), StrDollar(level), std::string(code),
                          std::string(files_.Name(*image, n))};
        if (!table_.Append(indexRow)) {
          IndexDbFailShow(st_, table_.Error());
          return end(false);
        }
        ++indexed_;
        std::string listed;
        if (found_ != nullptr && found_->master >= 1 && !SiwakeItemFind(st_, found_->master, code, listed))
          found_->unknown.push_back(place());
      }
      Report(progress_, 0, rec);
      if (Stop(progress_)) return end(false);
      const size_t before = indexed_;
      if (!coded && child > 0) {
        int first = child;
        if (!Walk(level + 1, first, n, found_ != nullptr ? files_.RowName(*image, n) : std::string()))
          return end(false);
      }
      // What a total row adds up: it counts twice when it is coded and one
      // of the rows it totals reaches the file as well.
      const bool reaches = coded || indexed_ > before;
      const char kind = rec.size() >= 3 ? rec[2] : ' ';
      if (const size_t order = kTotalKinds.find(kind); order != std::string_view::npos) {
        if (coded && reached[order] && found_ != nullptr) found_->twice.push_back(place());
        for (size_t o = 0; o < reached.size(); ++o) reached[o] = o <= order ? false : reached[o] || coded;
      } else if (reaches && SummedByTotals(kind, rec.size() >= 2 ? rec[1] : ' ')) {
        reached.fill(true);
      }
    }
    return end(true);
  }

 private:
  ProgramState& st_;
  WalkFiles files_;
  IndexDbWriter& table_;
  const SiwakeProgress& progress_;
  SiwakeFindings* found_;
  size_t indexed_ = 0;  // index rows added so far
  // By level: the first records the records walked there name in the level below.
  std::array<BreakdownsEntered, kMaxLevels + 1> breakdowns_{};
};

// The records the index rows name, read out of the level files in pieces, a
// file once, each into its place in the new level 2 (`slots[i]` the record
// of level 2 that index row i becomes; `len` bytes a record). `filled` tells
// which places got their record: none of a file that could not be read.
void ReadIndexedRecords(const ProgramState& st, const std::string& base, const std::vector<IndexRow>& rows,
                        const std::vector<size_t>& slots, std::string& level2, std::vector<bool>& filled) {
  const size_t len = size_t(std::max(st.DataLen, 1));
  std::array<std::vector<std::pair<int, size_t>>, kMaxLevels + 1> wanted;  // record, place
  for (size_t i = 0; i < rows.size(); ++i) {
    const int level = BaseStrToNum(rows[i].level, false);
    const int n = BaseStrToNum(rows[i].record, Hex(st));
    if (level >= 1 && level <= kMaxLevels && n >= 1) wanted[size_t(level)].emplace_back(n, slots[i]);
  }
  filled.assign(level2.size() / len, false);
  for (int level = 1; level <= kMaxLevels; ++level) {
    std::vector<std::pair<int, size_t>>& places = wanted[size_t(level)];
    if (places.empty()) continue;
    std::sort(places.begin(), places.end());
    auto next = places.begin();
    const LevelPiecesRead read =
        ReadLevelPieces(LevelFilePath(st, base, level), st.DataLen, {}, [&](int first, std::string_view records) {
          const int last = first + static_cast<int>(records.size() / len) - 1;
          for (; next != places.end() && next->first <= last; ++next) {
            level2.replace(next->second * len, len, records.substr(size_t(next->first - first) * len, len));
            filled[next->second] = true;
          }
        });
    // A file that could not be read gives none of them, as if missing.
    if (read.end == LevelPiecesEnd::CannotRead)
      for (const auto& place : places) filled[place.second] = false;
  }
}

// How many rows and codes a message names before "ほか N 件".
constexpr size_t kNamedAtMost = 10;

std::string MasterFileName(const ProgramState& st, int master) {
  const std::string& file = master >= 0 && master < kCodeTableCount ? st.CodeTableFiles[size_t(master)] : "";
  return file.empty() ? "仕訳" + std::to_string(master) : file;
}

// "第2階層「事務所棟」の 3 行目 土工事: K020" and what `note` adds.
std::string RowLine(const SiwakeRowFound& r, const std::string& note = {}) {
  return "\n第" + std::to_string(r.level) + "階層" + (r.level > 1 ? "「" + r.sheet + "」" : std::string()) + "の " +
         std::to_string(r.row) + " 行目" + (r.name.empty() ? std::string() : " " + r.name) + ": " + r.code + note;
}

std::string MoreLine(size_t count) {
  return count > kNamedAtMost ? "\nほか " + std::to_string(count - kNamedAtMost) + " 件" : std::string();
}

std::string UnknownText(const ProgramState& st, const SiwakeFindings& found) {
  const std::string master = MasterFileName(st, found.master);
  std::vector<std::string> codes;
  for (const SiwakeRowFound& r : found.unknown)
    if (std::find(codes.begin(), codes.end(), r.code) == codes.end()) codes.push_back(r.code);
  std::string text = "仕訳マスタ " + master + " に無いコードが付いた行があります。\nコード:";
  for (size_t i = 0; i < codes.size() && i < kNamedAtMost; ++i) text += " 「" + codes[i] + "」";
  if (codes.size() > kNamedAtMost) text += " ほか " + std::to_string(codes.size() - kNamedAtMost) + " 件";
  text +=
      "\nこれらのコードの行は、名称の無い「コード:」の行にまとめました。名称を付けるには、仕訳マスタにコードを"
      "加えてから作り直してください。\n";
  const int other = found.master == 1 ? 2 : 1;
  for (size_t i = 0; i < found.unknown.size() && i < kNamedAtMost; ++i) {
    const SiwakeRowFound& r = found.unknown[i];
    std::string name;
    // A code of the other master put in this column.
    const bool elsewhere = SiwakeItemFind(st, other, ToSjis(r.code), name);
    text += RowLine(r, elsewhere ? "（" + MasterFileName(st, other) + " のコード）" : std::string());
  }
  return text + MoreLine(found.unknown.size());
}

std::string TwiceText(const SiwakeFindings& found) {
  std::string text =
      "次の計算行にはコードが付いていて、普通の行として仕訳ファイルに写り、金額がそのまま数えられました。"
      "計算行が合計する行にも仕訳ファイルに入る行があるため、その金額は仕訳ファイルで二重に数えられています。"
      "\n計算行のコードを消すか、合計される行のコードを見直してから作り直してください。\n";
  for (size_t i = 0; i < found.twice.size() && i < kNamedAtMost; ++i) text += RowLine(found.twice[i]);
  return text + MoreLine(found.twice.size());
}

}  // namespace

std::string SiwakeFindingsText(const ProgramState& st, const SiwakeFindings& found) {
  std::string text;
  if (!found.unknown.empty()) text += UnknownText(st, found);
  if (!found.twice.empty()) text += (text.empty() ? "" : "\n\n") + TwiceText(found);
  return text;
}

int SiwakeRowLimit(const ProgramState& st) { return Hex(st) ? 30000 : 9800; }

bool CreateIndexDb(ProgramState& st, int codeWidth, int nameWidth) {
  std::string error;
  if (IndexDbCreate(IndexDbPath(st), codeWidth, nameWidth, error)) return true;
  st.ui.Beep();
  IndexDbFailShow(st, error);
  return false;
}

bool AddIndexRecords(ProgramState& st, const std::string& sourceBase, int level, int& record, int codeStart,
                     int codeWidth, int nameStart, int nameWidth, IndexDbWriter& table,
                     const SiwakeProgress& progress, SiwakeFindings* found) {
  IndexWalk walk(st, sourceBase, {codeStart, codeWidth, nameStart, nameWidth}, table, progress, found);
  return walk.Walk(level, record);
}

bool BuildSiwakeIndex(ProgramState& st, const std::string& sourceBase, int codeStart, int codeWidth, int nameStart,
                      int nameWidth, const SiwakeProgress& progress, SiwakeFindings* found) {
  IndexDbWriter table(IndexDbPath(st));
  if (!table.ok()) {
    IndexDbFailShow(st, table.Error());
    return false;
  }
  if (!table.HasField("CODE")) {
    Msg(st, "ｷｰﾌｨｰﾙﾄﾞ名: CODEが見つかりません？", vbOKOnly | vbQuestion, kSiwakeTitle);
    return false;
  }
  int record = 1;
  if (!AddIndexRecords(st, sourceBase, 1, record, codeStart, codeWidth, nameStart, nameWidth, table, progress,
                       found))
    return false;
  if (!table.Commit()) {
    IndexDbFailShow(st, table.Error());
    return false;
  }
  return true;
}

bool MakeSiwakeFile(ProgramState& st, const std::string& targetBase, const std::string& sourceBase, int master,
                    const SiwakeProgress& progress) {
  const bool hex = Hex(st);
  IndexDbQuery query(IndexDbPath(st));
  if (!query.ok()) {
    IndexDbFailShow(st, query.Error());
    return false;
  }
  if (query.Count() == 0) {
    Msg(st, "選択された仕訳のコードが入力されている行がないため、仕訳ファイルを作成できません。", vbOKOnly,
        kSiwakeTitle);
    return false;
  }
  const int limit = SiwakeRowLimit(st);
  if (query.Count() > limit) {
    Msg(st, "仕訳ファイル２階層目のレコード件数が " + StrDollar(limit) + "を越えるため、仕訳ファイル作成が出来ません。",
        vbOKOnly, kSiwakeTitle);
    return false;
  }
  std::vector<IndexRow> rows;
  rows.reserve(size_t(query.Count()));
  for (IndexRow row; query.Next(row);) rows.push_back(row);

  // The groups: runs of one CODE text, each sheet at most Imax rows with its
  // heading. Counted before anything is written, so that nothing is left out.
  const int imax = std::max(st.Imax, 2);
  std::vector<size_t> groupStarts;
  for (size_t i = 0, inSheet = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i].code != rows[i - 1].code || inSheet + 1 >= size_t(imax)) {
      groupStarts.push_back(i);
      inSheet = 0;
    }
    ++inSheet;
  }
  const int groups = int(groupStarts.size());
  if (groups > st.Imax) {
    Msg(st, "仕訳ファイル１階層目の行数が " + StrDollar(st.Imax) + "を越えるため、仕訳ファイル作成が出来ません。",
        vbOKOnly, kSiwakeTitle);
    return false;
  }
  // Level 2: every index row, and a heading and a closing record per group.
  const int level2Records = int(rows.size()) + 2 * groups;
  try {
    StoredNumberField(level2Records, hex);
  } catch (const std::out_of_range&) {
    const int capacity = hex ? 0xFFFD : 9999;
    Msg(st, "仕訳ファイル２階層目のレコード件数が " + StrDollar(capacity) + "を越えるため、仕訳ファイル作成が出来ません。",
        vbOKOnly, kSiwakeTitle);
    return false;
  }

  const int dataLen = st.DataLen;
  const std::string blank(size_t(dataLen), ' ');
  const int nameCol = st.ToTalNameColmun;
  // A group is named by the code list: a code the list does not hold has
  // no name (the user is told of it after the build).
  const auto groupText = [&](const IndexRow& row) {
    std::string name;
    if (!SiwakeItemFind(st, master, row.code, name)) name.clear();
    return row.code + ":" + name;
  };
  const auto placeName = [&](std::string& rec, const IndexRow& row) {
    if (nameCol < 1) return;
    const int width = st.ColWidth[1][size_t(nameCol)];
    Place(rec, st.ColStart[1][size_t(nameCol)], width, CutToBytes(groupText(row), width));
  };
  const int formulaCol = (st.SystemKind == 2 || st.SystemKind == 4) ? st.FormulaColumn[2] : 0;
  const auto closing = [&](int level, int own) {
    std::string rec = st.TotalRecordDefaults[size_t(level)];
    rec.resize(size_t(dataLen), ' ');
    rec[2] = kClosingKind;
    Place(rec, 4, 4, StoredNumberField(own, hex));
    Place(rec, 8, 4, kNoneField);
    Place(rec, 12, 4, kNoneField);
    return rec;
  };

  // Each index row's place in level 2: after its group's heading.
  std::vector<size_t> slots(rows.size());
  for (size_t g = 0; g < groupStarts.size(); ++g) {
    const size_t to = g + 1 < groupStarts.size() ? groupStarts[g + 1] : rows.size();
    for (size_t i = groupStarts[g]; i < to; ++i) slots[i] = i + 2 * g + 1;
  }
  const size_t len = size_t(dataLen);
  std::string level1;
  std::string level2(size_t(level2Records) * len, ' ');
  std::vector<bool> filled;
  ReadIndexedRecords(st, sourceBase, rows, slots, level2, filled);
  level1.reserve(size_t(groups + 1) * len);
  int r = 1;
  try {
    for (int g = 1; g <= groups; ++g) {
      const size_t from = groupStarts[size_t(g - 1)];
      const size_t to = g < groups ? groupStarts[size_t(g)] : rows.size();
      // The group row of level 1.
      std::string groupRow = blank;
      PlaceLinks(groupRow, g, g + 1, r, hex);
      placeName(groupRow, rows[from]);
      for (int k = 1; k <= 3; ++k) {
        const int q = st.SiwakeSuu[size_t(k)];
        if (q >= 1) {
          std::string one = "1";
          NumFitColumn(st, 1, one, q);
          const int width = st.ColWidth[1][size_t(q)];
          if (int(one.size()) < width) one.insert(0, size_t(width) - one.size(), ' ');
          Place(groupRow, st.ColStart[1][size_t(q)], width, one);
        }
        const int u = st.SiwakeUni[size_t(k)];
        if (u >= 1) {
          const std::string unit = " " + ToAnsiBytes("式");
          const int start = st.ColStart[1][size_t(u)];
          if (start >= 1 && size_t(start - 1) < groupRow.size())
            groupRow.replace(size_t(start - 1), std::min(unit.size(), groupRow.size() - size_t(start - 1)), unit);
        }
      }
      Report(progress, 0, groupRow);
      level1 += groupRow;
      // Its sheet on level 2: the heading, the rows, the closing record.
      std::string heading = blank;
      PlaceLinks(heading, r, r + 1, kNoRecord, hex);
      placeName(heading, rows[from]);
      Report(progress, 1, heading);
      level2.replace(size_t(r - 1) * len, len, heading);
      ++r;
      if (Stop(progress)) return false;
      for (size_t i = from; i < to; ++i) {
        if (!filled[slots[i]]) {
          const int level = BaseStrToNum(rows[i].level, false);
          LevelFileFaultShow(st, LevelFilePath(st, sourceBase, level),
                             {LevelFault::LinkPastEnd, BaseStrToNum(rows[i].record, hex)});
          return false;
        }
        const std::span<char> rec(level2.data() + slots[i] * len, len);
        if (rec[2] != kSpecialMemoKind && rec[2] != kMemoKind) rec[2] = ' ';
        PlaceLinks(rec, r, r + 1, kNoRecord, hex);
        if (formulaCol >= 1)
          Place(rec, st.ColStart[2][size_t(formulaCol)], st.ColWidth[2][size_t(formulaCol)], "");
        Report(progress, 1, std::string_view(rec.data(), rec.size()));
        ++r;
        if (Stop(progress)) return false;
      }
      const std::string close = closing(2, r);
      Report(progress, 1, close);
      level2.replace(size_t(r - 1) * len, len, close);
      ++r;
    }
    level1 += closing(1, groups + 1);
  } catch (const std::out_of_range& e) {
    Msg(st, e.what(), vbOKOnly, "TheKorvane");
    return false;
  }
  std::error_code ec;
  const stdfs::path out1 = LevelFilePath(st, targetBase, 1);
  const stdfs::path out2 = LevelFilePath(st, targetBase, 2);
  // The two level files replace those of an earlier build together or not
  // at all: a level 1 whose groups name the breakdowns of another build's
  // level 2 would be read as damaged, or worse, as the wrong rows.
  fs::FileSetReplace replace(out1.parent_path(), out1.filename().string());
  const auto put = [&](const stdfs::path& out, const std::string& bytes) {
    if (replace.Temporary(out.filename().string(), bytes, ec).empty()) {
      LevelFileErrorShow(st, out, ec.message());
      return false;
    }
    return true;
  };
  if (!put(out1, level1) || !put(out2, level2)) return false;
  if (!replace.Commit(ec)) {
    LevelFileErrorShow(st, out1, ec.message());
    return false;
  }
  return true;
}

}  // namespace kv
