#include "sheet/clipboard.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/column_letter.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/ui.h"
#include "sheet/cell_commit.h"
#include "sheet/cell_entry_rule.h"
#include "sheet/cell_text_store.h"
#include "sheet/column_links.h"
#include "sheet/last_used_row.h"
#include "sheet/sheet_fields.h"
#include "sheet/sheet_painting.h"
#include "sheet/undo_clear.h"
#include "state/calc_services.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// Memo-type rows keep one text from byte 20 across the column fields; "G"
// is a sheet's closing record.
constexpr std::string_view kPassedOverKinds = "123HD\xD2G";

// What becomes of a prepared cell: written as pasted; a cell of a numeric
// column left blank because its formula failed or its number did not fit;
// or left as it was because the column cannot hold its text whole (a text,
// a formula or a code wider than the column, a line a two-line cell has no
// room for) or because it holds a character that has no Shift-JIS form.
constexpr char kWritten = 0, kFormulaFailed = 1, kTooWide = 2, kTooLong = 3, kUnstorable = 4;

// Stands in the clipboard's bytes for a character that has no Shift-JIS form
// (the text's own control character of this code is a blank by then).
constexpr char kUnstorableMark = '\x1A';

// A fitted number that did not fit its column: a run of "+" or of "-".
bool IsOverflowMark(std::string_view fitted) {
  return !fitted.empty() && (fitted.find_first_not_of('+') == std::string_view::npos ||
                             fitted.find_first_not_of('-') == std::string_view::npos);
}

char TypeOf(const ProgramState& st, int level, int col) {
  const std::string& type = st.ColType[level][col];
  return type.empty() ? ' ' : type.front();
}

// The first byte at or after `i` of the n bytes at `s` that is a control
// character (below 0x20) or DEL; n when there is none. Eight bytes are
// looked at together: in each word the lowest byte a test marks is one it
// is true of (a borrow only ever runs upwards from such a byte).
size_t NextControl(const char* s, size_t i, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, s + i, 8);
      const std::uint64_t del = x ^ (0x7F * kOnes);
      const std::uint64_t marked = ((x - 0x20 * kOnes) & ~x & kHigh) | ((del - kOnes) & ~del & kHigh);
      if (marked != 0) return i + static_cast<size_t>(std::countr_zero(marked)) / 8;
    }
  }
  for (; i < n; ++i) {
    const unsigned char u = static_cast<unsigned char>(s[i]);
    if (u < 0x20 || u == 0x7F) return i;
  }
  return n;
}

// A cell's line breaks as typing has them: each LF not already behind a CR
// becomes CR LF.
void LineBreaksToCrLf(std::string_view cell, std::string& out) {
  out.clear();
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\n' && (i == 0 || cell[i - 1] != '\r')) out += '\r';
    out += cell[i];
  }
}

// The clipboard's display text in Shift-JIS bytes, each character that has no
// Shift-JIS form (and each malformed one) as kUnstorableMark: the cell that
// holds it is then left as it was, where a "?" would silently take its place.
std::string ClipboardBytes(std::string_view text) {
  std::string bytes = ToSjis(text);
  std::replace(bytes.begin(), bytes.end(), kUnstorableMark, ' ');
  // Every "?" of the bytes is one of the text (no Shift-JIS trail byte is a
  // "?"): then every character had its form.
  if (std::count(bytes.begin(), bytes.end(), kSjisDefaultChar) == std::count(text.begin(), text.end(), '?'))
    return bytes;
  bytes.clear();
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      bytes += text[i] == kUnstorableMark ? ' ' : text[i];
      ++i;
      continue;
    }
    const size_t n = std::min<size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2, text.size() - i);
    const std::string sjis = ToSjis(text.substr(i, n));
    if (sjis.size() == 1 && sjis[0] == kSjisDefaultChar) bytes += kUnstorableMark;
    else bytes += sjis;
    i += n;
  }
  return bytes;
}

// The cell as ClipboardPut writes it: line 1, and LF and line 2 when the
// field holds two lines.
std::string PutCell(std::string_view field) {
  const DanLines d = Text2DanSplit(field, kDanSplit);
  return d.position == 0 ? d.line1 : d.line1 + "\n" + d.line2;
}

std::string PutText(const ProgramState& st) {
  const int level = st.CurrentLevel;
  std::string s;
  for (int r = st.SelTop; r <= st.SelBottom; ++r) {
    const std::string& rec = st.SheetRows[static_cast<size_t>(std::clamp(r, 0, kMaxSheetRows + 1))];
    for (int c = st.SelLeft; c <= st.SelRight; ++c) {
      s += PutCell(FieldBytes(st, rec, c, level));
      if (c != st.SelRight) s += '\t';
    }
    s += kCrLf;
  }
  return s;
}

void PutError(ProgramState& st, const char* what, int number) {
  WarnMsgBox(st, std::string(what) + "\n(ClipboardPutErr ｴﾗｰNo" + StrNum(number) + ")");
}

// Runs one step of the put; an error is reported and the put goes on.
template <typename Step>
bool PutStep(ProgramState& st, Step step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc& e) {
    PutError(st, e.what(), 7);
  } catch (const std::exception& e) {
    PutError(st, e.what(), 5);
  }
  return false;
}

// One paste: the text checked and its lines found, then each line's cells
// written. Every cell goes through buffers used again from line to line.
class Paste {
 public:
  Paste(ProgramState& st, GridModel& grid)
      : st_(st), grid_(grid), level_(st.CurrentLevel), imax_(SheetRowLimit(st)), row_(st.CurrentRow),
        col_(st.CurrentCol), cols_(std::min(st.ColCount[static_cast<size_t>(st.CurrentLevel)], kMaxColumns)) {}

  // Reads the text in one walk: control characters other than Tab, CR, LF
  // and the mark of an unstorable character blanked in place (no Shift-JIS
  // trail byte lies below 0x40, so this never touches half a character),
  // the lines found (ended by CR LF, or by each LF in a text without any
  // CR; the last one need not be ended) and
  // their cells, split at each Tab (a Tab at the end of a line opens no
  // cell). False when the text does not fit (the message has been shown): a
  // line with cells that would land below the sheet's last row refuses the
  // paste wherever it starts; empty lines there are passed over. Nothing is
  // changed before the whole text is known to fit.
  bool Read(std::string& t) {
    const bool crLf = t.find('\r') != std::string::npos;
    char* const s = t.data();
    const size_t n = t.size();
    lines_.reserve(static_cast<size_t>(std::max(imax_ - row_ + 1, 0)));
    size_t i = 0;
    while (i < n) {
      Line line{std::string_view(s + i, n - i), false};
      int tabs = 0;
      size_t next = n;
      for (const size_t start = i; (i = NextControl(s, i, n)) < n; ++i) {
        const unsigned char u = static_cast<unsigned char>(s[i]);
        if (u == '\t') {
          ++tabs;
        } else if (u == '\n') {
          if (!crLf) {
            line.text = std::string_view(s + start, i - start);
            next = i + 1;
            break;
          }
          line.lineFeed = true;
        } else if (u == '\r') {
          if (i + 1 < n && s[i + 1] == '\n') {
            line.text = std::string_view(s + start, i - start);
            next = i + 2;
            break;
          }
        } else if (u != static_cast<unsigned char>(kUnstorableMark)) {
          s[i] = ' ';
        }
      }
      i = next;
      if (row_ + static_cast<int>(lines_.size()) > imax_) {
        if (line.text.empty()) continue;
        return Refused();
      }
      lines_.push_back(line);
      if (line.text.empty()) continue;
      width_ = std::max(width_, tabs + (line.text.back() == '\t' ? 0 : 1));
      if (col_ + width_ - 1 > cols_) return Refused();
    }
    return true;
  }

  void Write() {
    LookUpColumns();
    const int oldUsed = st_.UsedRows;
    int last = std::min(row_ + static_cast<int>(lines_.size()), imax_);
    const int selBottom = std::min(st_.SelBottom, imax_);
    if (lines_.size() == 1 && st_.SelTop < selBottom) {
      // One line over a selection of rows: every selected row takes it.
      Prepared(lines_.front());
      const int rows = selBottom - st_.SelTop;
      for (int r = row_; r <= std::min(row_ + rows, imax_); ++r) WriteRow(r);
      last = row_ + rows + 1;
    } else {
      for (size_t i = 0; i < lines_.size(); ++i) {
        const int r = row_ + static_cast<int>(i);
        if (r > imax_) break;
        Prepared(lines_[i]);
        WriteRow(r);
      }
    }
    Finish(oldUsed, last);
    const std::string told = PasteFailedMessage(failedCells_, tooWideCells_, tooLongCells_, unstorableCells_);
    if (!told.empty()) WarnMsgBox(st_, told);
  }

 private:
  // A line of the text (which outlives the paste), and whether a cell of
  // it holds a line feed.
  struct Line {
    std::string_view text;
    bool lineFeed = false;
  };
  // What the paste reads of a column it writes, looked up once.
  struct Column {
    bool writable = false;  // a column of the level without a row definition
    bool numeric = false;
    bool linked = false;  // ABLinkUpdate changes something
    char type = ' ';
    int start = 0;
    int width = 0;
    int lineWidth = 0;  // of a line of a two-line ("W") field
    NumColumn number;
  };

  bool Refused() {
    WarnMsgBox(st_, kPasteRangeMessage);
    st_.ui.SetBusyPointer(false);
    return false;
  }

  void LookUpColumns() {
    columns_.assign(static_cast<size_t>(width_), Column());
    for (int j = 1; j <= width_; ++j) {
      const int c = col_ + j - 1;
      Column& col = columns_[static_cast<size_t>(j - 1)];
      col.writable = IsLevelColumn(st_, level_, c) && st_.ColFormula[level_][c].empty();
      col.numeric = IsNumericColumn(st_, level_, c);
      col.type = TypeOf(st_, level_, c);
      if (!col.writable) continue;
      col.linked = ABLinkUpdateApplies(st_, c);
      col.start = st_.ColStart[level_][c];
      col.width = st_.ColWidth[level_][c];
      col.lineWidth = WColumnLineWidth(col.width);
      if (col.numeric) col.number = NumColumnOf(st_, level_, c);
    }
    buffers_.resize(static_cast<size_t>(width_));
    prepared_.resize(static_cast<size_t>(width_));
    failed_.resize(static_cast<size_t>(width_));
    // As many as a line has cells, made once: a cell that had to change is
    // a view of its string here, which must not move while the line is
    // written.
    cells_.resize(static_cast<size_t>(width_));
    changed_.resize(static_cast<size_t>(width_));
  }

  // The cells of a line into cells_ (their count into count_), each a piece
  // of the text unless it had to change: the line breaks inside a cell made
  // CR LF, as typing makes them.
  void ReadCells(const Line& line) {
    const std::string_view x = line.text;
    count_ = 0;
    size_t pos = 0;
    while (pos < x.size()) {
      const size_t tab = x.find('\t', pos);
      const bool last = tab == std::string_view::npos;
      const std::string_view text = x.substr(pos, last ? std::string_view::npos : tab - pos);
      pos = last ? x.size() : tab + 1;
      if (static_cast<size_t>(count_) == cells_.size()) break;  // never: Read counted them
      std::string_view& cell = cells_[static_cast<size_t>(count_)];
      std::string& changed = changed_[static_cast<size_t>(count_)];
      ++count_;
      if (line.lineFeed && text.find('\n') != std::string_view::npos) {
        LineBreaksToCrLf(text, changed);
        cell = changed;
      } else {
        cell = text;
      }
    }
  }

  // The bytes of a line as they go into their columns (short of the field's
  // blanks), into prepared_: pieces of the text, or of buffers_ for numbers
  // and texts laid out (computed columns keep an empty slot); failed_ marks
  // the formulas that could not be evaluated, the numbers too large for
  // their columns, and the cells left as they were.
  void Prepared(const Line& line) {
    ReadCells(line);
    for (int j = 1; j <= width_; ++j) {
      const size_t i = static_cast<size_t>(j - 1);
      const int c = col_ + j - 1;
      const Column& col = columns_[i];
      std::string& buffer = buffers_[i];
      std::string_view& out = prepared_[i];
      out = {};
      failed_[i] = kWritten;
      if (!col.writable) continue;
      const std::string_view cell = j <= count_ ? cells_[i] : std::string_view();
      if (cell.find(kUnstorableMark) != std::string_view::npos) {
        failed_[i] = kUnstorable;
      } else if (col.numeric) {
        bool fails = false;
        const std::string_view trimmed = TrimBlanks(cell);
        if (!trimmed.empty() && trimmed.find(',') == std::string_view::npos && IsPlainNumber(trimmed)) {
          NumFitColumnTo(trimmed, col.number, buffer);  // a number as a whole, as NumberOf keeps it
        } else {
          NumberOf(trimmed, buffer, fails);
          NumFitColumn(buffer, col.number);
        }
        failed_[i] = fails ? kFormulaFailed : IsOverflowMark(buffer) ? kTooWide : kWritten;
        out = FitCut(buffer, col.width);
      } else if (const int bytes = static_cast<int>(WithoutTrailingBlanks(cell).size()); bytes > col.width) {
        // Typing would cut it: a formula cut is another formula, a text or a
        // code cut loses its end.
        failed_[i] = kTooLong;
      } else if (col.type == 'I' ||
                 (cell.find('\n') == std::string_view::npos && (col.type != 'W' || bytes <= col.lineWidth))) {
        // A code (looked up once written), or one line that fits a line of
        // the field: typing stores it as it is.
        out = FitCut(cell, col.width);
      } else {
        // Laid out as typing lays it out; a line with no room in the field
        // leaves the cell as it was.
        buffer.clear();
        AppendFitBytes(TypedTextLayout(st_, cell, c, level_), col.width, buffer);
        if (TextHeldWhole(cell, buffer)) out = FitCut(buffer, col.width);
        else failed_[i] = kTooLong;
      }
    }
  }

  // A numeric column's text, into `text`: a number as a whole as it is; any
  // other text (a formula such as "2*3") evaluated as a typed entry is, its
  // value, or nothing when it fails. Commas are removed first, as from a
  // typed entry.
  void NumberOf(std::string_view cell, std::string& text, bool& failed) {
    const std::string_view trimmed = TrimBlanks(cell);
    text.assign(trimmed);
    if (trimmed.find(',') != std::string_view::npos) text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    if (text.empty() || IsPlainNumber(text) || IsOverflowMarkText(text) || st_.calc == nullptr) return;
    std::string result = st_.calc->FormulaEvaluate(st_, {}, text);
    if (!st_.calc->IsFormulaError(result)) {
      text = std::move(result);
      return;
    }
    failed = true;
    text.clear();
  }

  // The text short of its trailing blanks.
  static std::string_view WithoutTrailingBlanks(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }

  // A sign, digits and at most one decimal point, at least one digit.
  static bool IsPlainNumber(std::string_view text) {
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        digit = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        return false;
      }
    }
    return digit;
  }

  // Writes the prepared cells into row r, but those typing refuses there,
  // which are passed over without a word, as typing passes them over.
  void WriteRow(int r) {
    std::string& rec = st_.SheetRows[static_cast<size_t>(r)];
    const char kind = RecordByte(rec, kKindPos);
    if (kind != ' ' && kPassedOverKinds.find(kind) != std::string_view::npos) return;
    // Whether typing refuses a cell depends on the row by its kind alone:
    // asked again when the kind changes.
    if (refusedKind_ != kind || refused_.size() != static_cast<size_t>(width_)) {
      refused_.resize(static_cast<size_t>(width_));
      for (int j = 1; j <= width_; ++j) refused_[static_cast<size_t>(j - 1)] = CellEntryRefused(st_, level_, r, col_ + j - 1);
      refusedKind_ = kind;
    }
    for (int j = 1; j <= width_; ++j) {
      const size_t i = static_cast<size_t>(j - 1);
      const int c = col_ + j - 1;
      if (!columns_[i].writable || refused_[i]) continue;
      switch (failed_[i]) {
        case kTooLong:
          ++tooLongCells_;
          continue;
        case kUnstorable:
          ++unstorableCells_;
          continue;
        case kFormulaFailed:
          ++failedCells_;
          break;
        case kTooWide:
          ++tooWideCells_;
          break;
        default:
          break;
      }
      WriteCell(rec, r, c, columns_[i], prepared_[i]);
    }
  }

  // Writes one cell into the record: its bytes as Prepared cut them, blanks
  // after them. Its grid cell (and those a link or a code fills) is painted
  // once, when the pasted rows are repainted at the end from their records.
  void WriteCell(std::string& rec, int r, int c, const Column& col, std::string_view x) {
    const int start = col.start;
    const int w = col.width;
    if (w >= 1 && start >= 1 && start - 1 + w <= static_cast<int>(rec.size())) {
      char* const field = rec.data() + start - 1;
      x.copy(field, x.size());
      std::fill(field + x.size(), field + w, ' ');
    } else {
      FieldStore(st_, rec, c, level_, x);
    }
    // A number is fitted once more from what the field holds: a fitted value
    // stays as it is, an overflow mark reads as no number and blanks.
    if (col.numeric && IsOverflowMark(x)) {
      std::string v(TrimBlanks(FieldBytes(st_, rec, c, level_)));
      NumFitColumn(v, col.number);
      FieldStore(st_, rec, c, level_, v);
    }
    if (col.linked) ABLinkUpdate(st_, grid_, c, r);
    if (col.type == 'I') CodeColumnLookUp(st_, rec, c, level_);
    if (st_.SystemKind == 1 && st_.calc != nullptr) st_.calc->ZokuPairUpdate(st_, rec, level_, c, r);
  }

  void Finish(int oldUsed, int last) {
    last = std::min(last, imax_);
    st_.UsedRows = LastUsedRow(st_);
    st_.SheetModified = true;
    if (st_.sheetEngine != nullptr) st_.sheetEngine->StatusPanelSet(st_, 2, StrNum(st_.UsedRows) + " 行");
    std::uint64_t computed = 0;  // definitions a pass over every pasted row computed
    for (int j = 1; j <= width_; ++j) {
      const int c = col_ + j - 1;
      if (!IsNumericColumn(st_, level_, c)) continue;
      RowsCalc(last, c, computed);
      for (int k = 1; k <= std::min(st_.ABLinkCount, 3); ++k) {
        const int dst = st_.ABLinkDst[static_cast<size_t>(k)];
        if (st_.ABLinkSrc[static_cast<size_t>(k)] == c && IsNumericColumn(st_, level_, dst)) RowsCalc(last, dst, computed);
      }
    }
    // A pasted formula gives its answer column and the amounts that read
    // it, as typing it does: the level recalculation evaluates it, and with
    // the automatic recalculation off each pasted row is computed here (else
    // the row kept the quantity pasted beside the formula until a recording
    // computed it, and the sheet showed another amount than it recorded).
    if (!st_.ReCalcFlag && st_.calc != nullptr && FormulaPasted())
      for (int r = std::max(row_, 1); r <= last; ++r) st_.calc->RowCalc(st_, st_.SheetRows[static_cast<size_t>(r)]);
    if (st_.ReCalcFlag && st_.calc != nullptr)
      st_.calc->LevelRecalcAndShow(st_, st_.SheetTotalRecord, row_ + 1, st_.UsedRows);
    for (int r = oldUsed + 1; r <= st_.UsedRows - 1; ++r) SetCellTextColor32(grid_, 0, r, 0);
    RowDisplay(st_, grid_, row_, last);
  }

  // Whether a formula text column is among the columns written.
  bool FormulaPasted() const {
    for (const Column& col : columns_)
      if (col.writable && col.type == 'S') return true;
    return false;
  }

  // The pasted rows' row definitions recomputed after column `c` changed,
  // nothing painted: the pasted rows are repainted from their records at the
  // end. When no row definition of the level names the column, that
  // computes nothing, and neither does it when the definitions it computes
  // answer from cells no recomputation writes and a pass over every pasted
  // row has computed them all since the paste wrote the cells (`computed`):
  // then only the last item row is run, which leaves the calculator's column
  // variables as the full run leaves them.
  void RowsCalc(int last, int c, std::uint64_t& computed) {
    const std::optional<std::uint64_t> reading =
        st_.calc != nullptr ? st_.calc->RowDefinitionsReading(st_, c) : std::nullopt;
    const bool again = reading && (*reading & ~computed) == 0;
    if (!again && ReadByRowDefinition(c)) {
      if (!reading) {
        RowsFormulaCalc(st_, grid_, row_, last, c, 0);
        return;
      }
      // Definitions that read the row's cells alone: every row but the last
      // item row computed without setting the variables first, which the
      // last one's full recomputation sets as the pass leaves them.
      const int lastItem = LastItemRow(last);
      for (int r = std::max(row_, 1); r < lastItem; ++r) {
        std::string& rec = st_.SheetRows[static_cast<size_t>(r)];
        if (RecordByte(rec, kKindPos) == ' ') st_.calc->RowDefinitionsCompute(st_, rec, *reading);
      }
      if (lastItem > 0) RowsFormulaCalc(st_, grid_, lastItem, lastItem, c, 0);
      computed |= *reading;
      return;
    }
    if (const int r = LastItemRow(last); r > 0) RowsFormulaCalc(st_, grid_, r, r, c, 0);
  }

  // The last item row of the pasted rows; 0 when there is none.
  int LastItemRow(int last) const {
    for (int r = std::min(last, imax_); r >= std::max(row_, 1); --r)
      if (RecordByte(st_.SheetRows[static_cast<size_t>(r)], kKindPos) == ' ') return r;
    return 0;
  }

  // True when a row definition of the level reads column `c` ("[[" and its
  // letter), as the recomputation tests it.
  bool ReadByRowDefinition(int c) const {
    const std::string key = "[[" + ColNumToLetter(c);
    for (const std::string& def : st_.ColFormula[level_])
      if (def.find(key) != std::string::npos) return true;
    return false;
  }

  ProgramState& st_;
  GridModel& grid_;
  const int level_;
  const int imax_;
  const int row_;
  const int col_;
  const int cols_;
  std::vector<Line> lines_;  // down to the sheet's last row
  int width_ = 0;
  int failedCells_ = 0;      // formulas that could not be evaluated, left blank
  int tooWideCells_ = 0;     // numbers larger than their columns hold, left blank
  int tooLongCells_ = 0;     // texts their columns cannot hold whole, left as they were
  int unstorableCells_ = 0;  // texts with a character Shift-JIS lacks, left as they were
  std::vector<Column> columns_;  // col_ .. col_ + width_ - 1
  std::vector<std::string_view> cells_;  // of the line being written
  std::vector<std::string> changed_;     // the cells that are not pieces of their line
  int count_ = 0;
  std::vector<std::string> buffers_;
  std::vector<std::string_view> prepared_;
  std::vector<char> failed_;
  std::vector<char> refused_;  // the columns typing refuses on rows of refusedKind_
  int refusedKind_ = -1;       // none yet
};

}  // namespace

std::string PasteFailedMessage(int formulas, int tooWide, int tooLong, int unstorable) {
  // One blank on either side of the count (StrNum would put a second one
  // before it); each kind of cell on its own line.
  std::string text;
  const auto line = [&text](int count, const char* before, const char* after) {
    if (count <= 0) return;
    if (!text.empty()) text += "\n";
    text += before + std::to_string(count) + after;
  };
  line(formulas, "計算できない式が ", " セルありました。空白にしました。");
  line(tooWide, "桁数が多すぎる数値が ", " セルありました。空白にしました。");
  line(tooLong, "欄に入りきらない文字や式が ", " セルありました。元のままにしました。");
  line(unstorable, "保存できない文字を含むセルが ", " セルありました。元のままにしました。");
  return text;
}

void ClipboardPut(ProgramState& st) {
  std::string s;
  if (!PutStep(st, [&] { s = PutText(st); })) s.clear();
  if (!PutStep(st, [&] { st.ui.SetClipboardText(FromSjis(s)); }))
    PutStep(st, [&] { st.ui.SetClipboardText({}); });
}

void ClipboardPaste(ProgramState& st, GridModel& grid) {
  if (st.CurrentCol == 0 || st.CurrentRow == 0) return;
  std::string t = ClipboardBytes(st.ui.ClipboardText());
  if (t.empty()) return;
  UndoSave(st, grid);
  // Each row pasted into reads its breakdown for an equipment pair: a level
  // file damaged under several of them is told once.
  const LevelWarningsOnce once;
  Paste paste(st, grid);
  if (paste.Read(t)) paste.Write();
}

}  // namespace kv
