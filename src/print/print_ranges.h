#pragma once
// The ranges of the numbers the print dialogs store and the print program
// reads: one table for both, so that the dialogs store nothing the print
// refuses and the print refuses nothing the dialogs let through.
//
// A print form's four numbers follow from its page format's characters per
// line (桁) and print lines (行) of MTMPRNW.INI and the form's leftmost
// spacing (最左スペーシング), as the print detail dialog limits them; the
// margins' limits from the columns and rows chosen. Every row takes two
// print lines, and a page kPageExtraLines more. The arithmetic is done in 64
// bits: a damaged count (2000000000 rows) never wraps.
namespace kv {

// Lines of a page outside its rows: title, captions, totals line, a blank
// line and the footer.
inline constexpr int kPageExtraLines = 5;

// The line widths of the print set-up dialog's sliders, thin to thick.
inline constexpr int kLineWidthMin = 0;
inline constexpr int kLineWidthMax = 10;

// lo..hi, both included.
struct NumberRange {
  long long lo = 0;
  long long hi = 0;
  constexpr bool Holds(long long v) const { return v >= lo && v <= hi; }
};

inline constexpr NumberRange kLineWidthRange{kLineWidthMin, kLineWidthMax};

class PrintDetailLimits {
 public:
  static constexpr int kMinColumns = 40;
  static constexpr int kMinRows = 1;
  // The most a box of the detail dialog holds (four digits).
  static constexpr int kMaxBoxValue = 9999;

  // 桁 and 行 of a page format: room for the fewest columns and one row,
  // no more than a box holds.
  static constexpr NumberRange kPageColumns{kMinColumns, kMaxBoxValue};
  static constexpr NumberRange kPageLines{kPageExtraLines + 2 * kMinRows, kMaxBoxValue};
  // 最左スペーシング: room left for the fewest columns.
  static constexpr NumberRange LeftSpacing(long long pageColumns) { return {0, pageColumns - kMinColumns}; }

  // 桁, 行 and the leftmost spacing; a missing 桁 or 行 (-1) gives negative
  // limits, under which no entry is accepted.
  constexpr PrintDetailLimits(long long pageColumns, long long pageLines, long long leftSpacing)
      : maxColumns_(pageColumns - leftSpacing), maxLines_(pageLines - kPageExtraLines) {}

  // No limit is more than a box holds.
  constexpr long long MaxColumns() const { return BoxHeld(maxColumns_); }
  constexpr long long MaxLines() const { return maxLines_; }
  // The most rows: half the lines, the quotient taken towards zero.
  constexpr long long MaxRows() const { return BoxHeld(maxLines_ / 2); }
  // The margins are counted in half characters and half lines. A count
  // outside its range (a stored one, refused on both sides) gives the limit
  // of the nearest count in range: never a negative limit shown beside the
  // margin, nor a margin box lowered below nothing.
  constexpr long long MaxLeftMargin(long long columns) const {
    return BoxHeld((maxColumns_ - Nearest(columns, Columns())) * 2);
  }
  constexpr long long MaxTopMargin(long long rows) const { return BoxHeld((maxLines_ - Nearest(rows, Rows()) * 2) * 2); }

  constexpr NumberRange Columns() const { return {kMinColumns, MaxColumns()}; }
  constexpr NumberRange Rows() const { return {kMinRows, MaxRows()}; }
  constexpr NumberRange LeftMargin(long long columns) const { return {0, MaxLeftMargin(columns)}; }
  constexpr NumberRange TopMargin(long long rows) const { return {0, MaxTopMargin(rows)}; }

  constexpr bool ColumnsAccepted(long long v) const { return Columns().Holds(v); }
  constexpr bool RowsAccepted(long long v) const { return Rows().Holds(v); }

 private:
  static constexpr long long BoxHeld(long long v) { return v < kMaxBoxValue ? v : kMaxBoxValue; }
  // v, or the end of r nearest to it; an empty range (its page format
  // missing) leaves v as it is.
  static constexpr long long Nearest(long long v, NumberRange r) {
    if (r.lo > r.hi) return v;
    return v < r.lo ? r.lo : v > r.hi ? r.hi : v;
  }

  long long maxColumns_;
  long long maxLines_;
};

}  // namespace kv
