#include "storage/layout_convert.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "core/column_letter.h"
#include "core/number_text.h"
#include "core/settings_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "state/layout_file.h"
#include "state/sheet_state.h"
#include "storage/row_record.h"

namespace kv {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A number as its digits: sign, whole digits without leading zeros, a point
// and the decimals without trailing zeros ("0" for zero); nullopt for a text
// that is not a plain number (blanks around it, a sign, digits and one point).
std::optional<std::string> CanonicalNumber(std::string_view text) {
  text = kv::TrimBlanks(text);
  if (text.empty()) return std::string("0");
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string whole, fraction;
  bool point = false, digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      (point ? fraction : whole).push_back(c);
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole.empty() && fraction.empty()) return std::string("0");
  return (negative ? "-" : "") + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

int FractionDigits(const std::string& canonical) {
  const size_t point = canonical.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(canonical.size() - point - 1);
}

std::string_view RightTrimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsWideTextType(std::string_view type) { return !type.empty() && type.front() == 'W'; }

// The value of a column of the file in the current column: `out` holds
// exactly `to.width` bytes. What it cannot hold whole is said by the result
// (`out` then holds what a cut keeps, for records no sheet reaches).
enum class ValueFit { Whole, TooWide, Decimals, NotANumber };

ValueFit MoveValue(std::string_view field, const FormColumn& from, const FormColumn& to, std::string_view zero,
                   std::string& out) {
  const int width = std::max(to.width, 0);
  const std::string_view value = RightTrimmed(field);
  out.assign(static_cast<size_t>(width), ' ');
  if (value.empty()) return ValueFit::Whole;
  const bool fromNumber = IsNumericColumnType(from.type);
  const bool toNumber = IsNumericColumnType(to.type);
  if (toNumber) {
    const NumColumn target = NumColumnFor(width, to.type, zero);
    if (fromNumber && from.width == width) {
      const NumColumn source = NumColumnFor(from.width, from.type, zero);
      if (source.decimals == target.decimals && source.wholeNumber == target.wholeNumber) {
        out = FitBytes(field, width);  // the stored form of this very column
        return ValueFit::Whole;
      }
    }
    const std::string_view text = kv::TrimBlanks(value);
    if (IsOverflowMarkText(text)) {
      // The mark of a value beyond its column stays that mark.
      out.assign(static_cast<size_t>(width), text.front());
      return ValueFit::Whole;
    }
    const std::optional<std::string> number = CanonicalNumber(text);
    if (!number) return ValueFit::NotANumber;
    NumFitColumnTo(text, target, out);
    if (IsOverflowMarkText(out) || static_cast<int>(out.size()) != width) {
      out.assign(static_cast<size_t>(width), ' ');
      return ValueFit::TooWide;
    }
    if (CanonicalNumber(out) != number)
      return FractionDigits(*number) > target.decimals ? ValueFit::Decimals : ValueFit::TooWide;
    return ValueFit::Whole;
  }
  // A text column: a number moves as its digits, a text as it is stored (in
  // a column of the same kind and width, byte for byte).
  if (!fromNumber && from.width == width && from.type == to.type) {
    out = FitBytes(field, width);
    return ValueFit::Whole;
  }
  const std::string_view text = fromNumber ? kv::TrimBlanks(value) : value;
  out = FitBytes(text, width);
  if (static_cast<int>(text.size()) > width) return ValueFit::TooWide;
  const size_t brk = text.find(kLineBreak);
  if (!IsWideTextType(to.type)) return brk == std::string_view::npos ? ValueFit::Whole : ValueFit::TooWide;
  // A two-line text: each line within the line width of the column.
  const int line = WColumnLineWidth(width);
  const std::string_view first = text.substr(0, brk);
  const std::string_view second =
      brk == std::string_view::npos ? std::string_view() : text.substr(brk + kLineBreak.size());
  if (static_cast<int>(first.size()) > line || static_cast<int>(second.size()) > line ||
      second.find(kLineBreak) != std::string_view::npos)
    return ValueFit::TooWide;
  return ValueFit::Whole;
}

// The bytes of a memo row's text a form shows: from byte 20 as far as the
// memo length and the record reach.
int MemoLimit(const RecordForm& form) {
  const int room = std::max(form.recordLength - (kColumnDataPos - 1), 0);
  return form.memoLength > 0 ? std::min(form.memoLength, room) : room;
}

// The columns of a level in one form; a level the form's layout does not
// describe has the columns of the other form (its records were written with
// those the editor had).
const std::vector<FormColumn>& LevelColumns(const RecordForm& form, const RecordForm& other, int level) {
  static const std::vector<FormColumn> kNone;
  if (form.levels[static_cast<size_t>(level)]) return *form.levels[static_cast<size_t>(level)];
  if (other.levels[static_cast<size_t>(level)]) return *other.levels[static_cast<size_t>(level)];
  return kNone;
}

// For each current column (index from 0) the file's column of the same
// heading, the n-th of a heading taking the n-th; -1 for none.
std::vector<int> HeadingMap(const std::vector<FormColumn>& from, const std::vector<FormColumn>& to) {
  std::vector<int> map(to.size(), -1);
  std::vector<bool> taken(from.size(), false);
  for (size_t c = 0; c < to.size(); ++c) {
    for (size_t s = 0; s < from.size(); ++s) {
      if (taken[s] || from[s].heading != to[c].heading) continue;
      taken[s] = true;
      map[c] = static_cast<int>(s);
      break;
    }
  }
  return map;
}

// One level while it is planned.
struct PlannedLevel {
  std::string_view bytes;
  int count = 0;
  LevelLinks links;
  std::vector<char> reached;  // by record number: a record of a sheet of the estimate
  BreakdownsEntered entered;  // first records the level above names as breakdowns
  bool present = false;
};

class Planner {
 public:
  Planner(const RecordForm& from, const RecordForm& to, int levelCount, const LevelFileBytes& files)
      : from_(from), to_(to), levelCount_(std::clamp(levelCount, 0, 8)), files_(files) {}

  bool Run(LayoutPlan& plan, LayoutPlanFault& fault) {
    plan = {};
    if (!Read() || !Walk()) {
      fault = fault_;
      return false;
    }
    for (int L = 1; L <= levelCount_; ++L)
      if (levels_[static_cast<size_t>(L)].present) plan.levels.push_back({L, Convert(L)});
    for (auto& [key, loss] : losses_) plan.losses.push_back(loss);
    return true;
  }

 private:
  const RecordForm& from_;
  const RecordForm& to_;
  const int levelCount_;
  const LevelFileBytes& files_;
  std::array<PlannedLevel, 9> levels_;
  LayoutPlanFault fault_;
  // Losses by level, order of listing (current column, then the file's
  // columns the current layout lacks, then the level's own) and kind.
  std::map<std::tuple<int, int, int>, LayoutLoss> losses_;

  bool Fail(int level, LevelFileProblem problem) {
    fault_.level = std::clamp(level + problem.levelShift, 1, 8);
    problem.levelShift = 0;
    fault_.problem = problem;
    return false;
  }

  std::string_view Record(int level, int n) const {
    const PlannedLevel& lv = levels_[static_cast<size_t>(level)];
    const size_t length = static_cast<size_t>(from_.recordLength);
    return lv.bytes.substr(static_cast<size_t>(n - 1) * length, length);
  }

  bool Read() {
    for (int L = 1; L <= levelCount_; ++L) {
      const std::optional<std::string>& file = files_[static_cast<size_t>(L)];
      if (!file) continue;
      PlannedLevel& lv = levels_[static_cast<size_t>(L)];
      lv.present = true;
      lv.bytes = *file;
      if (LevelFileProblem p = lv.links.Read(lv.bytes, from_.recordLength, from_.hex); p) {
        if (p.fault == LevelFault::BadLength)
          p = CutFileProblem(static_cast<std::int64_t>(lv.bytes.size()), from_.recordLength);
        return Fail(L, p);
      }
      lv.count = lv.links.Count();
      lv.reached.assign(static_cast<size_t>(lv.count) + 1, 0);
    }
    return true;
  }

  // A sheet of `level` of `records` (its closing record counted when it
  // has one) is one more that the current sheet size may not hold.
  void SheetLength(int level, int rows) {
    const int limit = std::clamp(to_.sheetRows > 0 ? to_.sheetRows : 200, 1, kMaxSheetRows);
    if (rows <= limit) return;
    LayoutLoss& loss = Loss(level, 3 * kMaxColumns + 1, LayoutLossKind::LongSheet);
    loss.limit = limit;
    ++loss.count;
  }

  // The breakdown links of the rows `rows` of a sheet of `level`, entered
  // into the level below; `out` receives (first record, holder).
  bool Breakdowns(int level, const std::vector<int>& rows, std::vector<std::pair<int, int>>& out) {
    if (level >= levelCount_) return true;  // the rows of the last level have no breakdown
    PlannedLevel& below = levels_[static_cast<size_t>(level + 1)];
    for (int n : rows) {
      const int child = levels_[static_cast<size_t>(level)].links.Child(n);
      if (child < 1) continue;
      if (LevelFileProblem p = below.entered.Enter(child)) return Fail(level + 1, p);
      out.emplace_back(child, n);
    }
    return true;
  }

  // Rows of a sheet: its records without a closing record at its end.
  std::vector<int> RowsOf(int level, const std::vector<int>& chain) const {
    std::vector<int> rows = chain;
    if (!rows.empty() && RecordByte(Record(level, rows.back()), kKindPos) == kClosingKind) rows.pop_back();
    return rows;
  }

  bool Walk() {
    PlannedLevel& top = levels_[1];
    if (!top.present) return true;
    std::vector<int> chain;
    for (int n = 1; n <= top.count; ++n) {
      if (LevelFileProblem p = CheckRecordNumbers(Record(1, n), n, top.count, from_.hex)) return Fail(1, p);
      chain.push_back(n);
      top.reached[static_cast<size_t>(n)] = 1;
    }
    std::vector<int> rows = RowsOf(1, chain);
    if (static_cast<int>(rows.size()) > kMaxSheetRows)
      return Fail(1, {LevelFault::ChainTooLong, 1, static_cast<int>(rows.size())});
    SheetLength(1, static_cast<int>(rows.size()));
    std::vector<std::pair<int, int>> next;
    if (!Breakdowns(1, rows, next)) return false;
    for (int L = 2; L <= levelCount_ && !next.empty(); ++L) {
      std::vector<std::pair<int, int>> sheets;
      sheets.swap(next);
      PlannedLevel& lv = levels_[static_cast<size_t>(L)];
      for (const auto& [first, holder] : sheets) {
        if (!lv.present || first > lv.count) return Fail(L - 1, {LevelFault::LinkPastEnd, holder});
        if (LevelFileProblem p = lv.links.Walk(first, kMaxSheetRows + 1, chain, true))
          return Fail(L, BreakdownProblem(p, holder));
        for (int n : chain) lv.reached[static_cast<size_t>(n)] = 1;
        rows = RowsOf(L, chain);
        SheetLength(L, static_cast<int>(rows.size()));
        if (!Breakdowns(L, rows, next)) return false;
      }
    }
    return true;
  }

  LayoutLoss& Loss(int level, int order, LayoutLossKind kind) {
    LayoutLoss& loss = losses_[{level, order, static_cast<int>(kind)}];
    loss.level = level;
    loss.kind = kind;
    return loss;
  }

  void ColumnLoss(int level, int order, LayoutLossKind kind, const FormColumn& column, int number, int limit) {
    LayoutLoss& loss = Loss(level, order, kind);
    loss.heading = column.heading;
    loss.column = number;
    loss.limit = limit;
    ++loss.count;
  }

  // A stored number of bytes 4-15 in the current base; none for a number a
  // record no sheet reaches cannot give.
  bool MoveNumber(int pos, int value, bool counted, std::string& out, int level) {
    try {
      out.replace(static_cast<size_t>(pos - 1), kStoredNumberWidth, StoredNumberField(value, to_.hex));
      return true;
    } catch (const std::out_of_range&) {
      out.replace(static_cast<size_t>(pos - 1), kStoredNumberWidth, kNoneField);
      if (counted) ++Loss(level, 3 * kMaxColumns + 2, LayoutLossKind::RecordNumbers).count;
      return false;
    }
  }

  void MoveNumbers(std::string_view rec, int n, bool counted, std::string& out, int level) {
    if (from_.hex == to_.hex) {
      out.replace(static_cast<size_t>(kOwnPos - 1), 3 * kStoredNumberWidth,
                  rec.substr(static_cast<size_t>(kOwnPos - 1), 3 * kStoredNumberWidth));
      return;
    }
    // A record that cannot be given its number counts once.
    bool whole = MoveNumber(kOwnPos, n, counted, out, level);
    for (int pos : {kNextPos, kChildPos}) {
      int value = StoredLinkValue(LinkField(rec, pos), from_.hex);
      if (value == kBadStoredLink || value < 1) value = kNoRecord;
      whole = MoveNumber(pos, value, counted && whole, out, level) && whole;
    }
  }

  std::string Convert(int level) {
    const PlannedLevel& lv = levels_[static_cast<size_t>(level)];
    const std::vector<FormColumn>& source = LevelColumns(from_, to_, level);
    const std::vector<FormColumn>& target = LevelColumns(to_, from_, level);
    const std::vector<int> map = HeadingMap(source, target);
    std::vector<bool> mapped(source.size(), false);
    for (int s : map)
      if (s >= 0) mapped[static_cast<size_t>(s)] = true;
    const size_t length = static_cast<size_t>(to_.recordLength);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(lv.count) * length);
    std::string out, value;
    for (int n = 1; n <= lv.count; ++n) {
      const std::string_view rec = Record(level, n);
      const bool counted = lv.reached[static_cast<size_t>(n)] != 0;
      out.assign(length, ' ');
      out.replace(0, kOwnPos - 1, rec.substr(0, kOwnPos - 1));
      MoveNumbers(rec, n, counted, out, level);
      out.replace(static_cast<size_t>(kObjectPos - 1), kObjectWidth,
                  rec.substr(static_cast<size_t>(kObjectPos - 1), kObjectWidth));
      if (IsMemoTextRow(rec)) {
        const std::string_view text = rec.substr(static_cast<size_t>(kColumnDataPos - 1));
        const int textLength = static_cast<int>(RightTrimmed(text).size());
        out.replace(static_cast<size_t>(kColumnDataPos - 1), std::string::npos,
                    FitBytes(text, static_cast<int>(length) - (kColumnDataPos - 1)));
        if (counted && std::min(textLength, MemoLimit(to_)) < std::min(textLength, MemoLimit(from_))) {
          LayoutLoss& loss = Loss(level, 3 * kMaxColumns, LayoutLossKind::MemoTooLong);
          loss.limit = MemoLimit(to_);
          ++loss.count;
        }
      } else {
        const bool closing = RecordByte(rec, kKindPos) == kClosingKind;
        for (size_t c = 0; c < target.size(); ++c) {
          const FormColumn& to = target[c];
          if (map[c] < 0 || to.start < kColumnDataPos) continue;
          const FormColumn& from = source[static_cast<size_t>(map[c])];
          const ValueFit fit = MoveValue(FieldBytes(rec, from.start, from.width), from, to, to_.zero, value);
          PutField(out, to, value);
          if (!counted || fit == ValueFit::Whole) continue;
          const int number = static_cast<int>(c) + 1;
          if (fit == ValueFit::TooWide) ColumnLoss(level, number, LayoutLossKind::TooWide, to, number, to.width);
          if (fit == ValueFit::NotANumber) ColumnLoss(level, number, LayoutLossKind::NotANumber, to, number, 0);
          if (fit == ValueFit::Decimals)
            ColumnLoss(level, number, LayoutLossKind::Decimals, to, number,
                       NumColumnFor(to.width, to.type, to_.zero).decimals);
        }
        // The totals and default texts of a closing record follow its rows.
        if (counted && !closing) {
          for (size_t s = 0; s < source.size(); ++s) {
            if (mapped[s] || IsBlank(FieldBytes(rec, source[s].start, source[s].width))) continue;
            const int number = static_cast<int>(s) + 1;
            ColumnLoss(level, kMaxColumns + number, LayoutLossKind::Dropped, source[s], number, 0);
          }
        }
      }
      bytes += out;
    }
    return bytes;
  }

  static void PutField(std::string& rec, const FormColumn& to, const std::string& value) {
    const size_t at = static_cast<size_t>(to.start - 1);
    if (at >= rec.size()) return;
    rec.replace(at, std::min(value.size(), rec.size() - at), value, 0, std::min(value.size(), rec.size() - at));
  }
};

}  // namespace

RecordForm RecordFormOf(const LayoutSummary& layout) {
  RecordForm form;
  for (int L = 1; L <= std::min(layout.levels, 8); ++L) {
    std::vector<FormColumn> columns;
    int start = kColumnDataPos;
    for (int c = 1; c <= std::min(layout.counts[static_cast<size_t>(L)], kMaxColumns); ++c) {
      FormColumn column;
      column.heading = std::string(kv::TrimBlanks(std::string_view(layout.headings[L][c])));
      column.type = std::string(kv::TrimBlanks(std::string_view(layout.types[L][c])));
      column.width = std::max(0, WholeNumberValue(layout.widths[L][c]));
      column.start = start;
      start += column.width;
      columns.push_back(std::move(column));
    }
    form.levels[static_cast<size_t>(L)] = std::move(columns);
  }
  return form;
}

bool PlanLayoutConversion(const RecordForm& from, const RecordForm& to, int levelCount, const LevelFileBytes& files,
                          LayoutPlan& plan, LayoutPlanFault& fault) {
  return Planner(from, to, levelCount, files).Run(plan, fault);
}

std::vector<std::string> LayoutLossLines(const std::vector<LayoutLoss>& losses) {
  // The losses of one heading and kind, level by level.
  struct Line {
    const LayoutLoss* first;
    std::string levels;
  };
  std::vector<Line> lines;
  for (const LayoutLoss& loss : losses) {
    const std::string unit = loss.kind == LayoutLossKind::LongSheet       ? " 枚"
                             : loss.kind == LayoutLossKind::RecordNumbers ? " 件"
                                                                          : " 行";
    const std::string part = std::to_string(loss.level) + "階層目 " + std::to_string(loss.count) + unit;
    auto same = [&](const Line& l) {
      return l.first->kind == loss.kind && l.first->heading == loss.heading && l.first->limit == loss.limit &&
             (!loss.heading.empty() || l.first->column == loss.column);
    };
    if (auto it = std::find_if(lines.begin(), lines.end(), same); it != lines.end())
      it->levels += "、" + part;
    else
      lines.push_back({&loss, part});
  }
  std::vector<std::string> texts;
  for (const Line& line : lines) {
    const LayoutLoss& loss = *line.first;
    const std::string heading = FromSjis(loss.heading);
    const std::string column = (heading.empty() ? std::to_string(loss.column) + "列目" : heading) + "：" + line.levels;
    const std::string limit = std::to_string(loss.limit);
    switch (loss.kind) {
      case LayoutLossKind::Dropped:
        texts.push_back(column + "に値があります（現在の形式にこの列はありません）");
        break;
      case LayoutLossKind::TooWide:
        texts.push_back(column + "の値が列の幅 " + limit + " バイトに入りきりません");
        break;
      case LayoutLossKind::Decimals:
        texts.push_back(column + "の値が小数 " + limit + " 桁に入りきりません");
        break;
      case LayoutLossKind::NotANumber:
        texts.push_back(column + "の値が数値ではありません（現在の形式では数値の列です）");
        break;
      case LayoutLossKind::MemoTooLong:
        texts.push_back("メモ行：" + line.levels + "の文字がメモ行の " + limit + " バイトに入りきりません");
        break;
      case LayoutLossKind::LongSheet:
        texts.push_back("シート：" + line.levels + "が " + limit + " 行を超えます（現在の設定では１シート " + limit +
                        " 行まで）");
        break;
      case LayoutLossKind::RecordNumbers:
        texts.push_back("レコード番号：" + line.levels + "が現在の設定の形式（4 桁）に入りきりません");
        break;
    }
  }
  return texts;
}

}  // namespace kv
