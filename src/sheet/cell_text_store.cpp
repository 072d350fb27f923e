#include "sheet/cell_text_store.h"

#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "state/program_state.h"

namespace kv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Splits the byte form after at most n bytes without splitting a double-byte
// character: the head, and the rest.
void SplitAt(std::string bytes, int n, std::string& head, std::string& rest) {
  head = LeftByBytesAnsi(bytes, n);
  rest = bytes.substr(head.size());
}

}  // namespace

std::string TwoLineLayout(std::string_view bytes, int width) {
  const int h = WColumnLineWidth(width);
  // Two lines that already fit their lines (a first line of at most h bytes,
  // a second of at most h short of its trailing blanks, no third) stand as
  // they are: the layout below keeps them so. Most pasted two-line cells
  // come so, copied from a field of the same width.
  if (const size_t crlf = bytes.find(kCrLf); crlf != std::string_view::npos && crlf > 0 && crlf <= size_t(h)) {
    const std::string_view line2 = bytes.substr(crlf + kCrLf.size());
    const size_t last = line2.find_last_not_of(' ');
    if (line2.find('\n') == std::string_view::npos && last != std::string_view::npos && last < size_t(h))
      return std::string(bytes.substr(0, crlf + kCrLf.size() + last + 1));
  }
  const DanLines split = Text2DanSplit(bytes, kDanSplit);
  const bool hadCrLf = split.position > 0;
  std::string line1 = split.line1;
  std::string line2 = split.line2;

  if (!(line1 + line2).empty()) {
    if (!line2.empty()) {
      // Line 1's overflow goes in front of line 2.
      std::string overflow;
      SplitAt(line1, h, line1, overflow);
      line2 = LeftByBytesAnsi(overflow + line2, h);
    } else {
      // One line (a CR LF with nothing after it counts as none): the first h
      // bytes, blank-padded, and the rest as line 2.
      std::string rest;
      SplitAt(line1, h, line1, rest);
      line1 = FitBytes(line1, h);
      line2 = rest;
    }
  }
  if (line2.compare(0, kCrLf.size(), kCrLf) == 0) line2.erase(0, kCrLf.size());

  if (!IsBlank(line2) && hadCrLf) {
    line2 = LeftByBytesAnsi(line2, h);
    return line1.empty() ? line2 : line1 + std::string(kCrLf) + line2;
  }
  // One long line broken after h bytes.
  if (!IsBlank(line2)) return FitBytes(line1, h) + std::string(kCrLf) + FitBytes(line2, h);
  return line1;
}

void CellTextStore(ProgramState& st, std::string& text, int col, int row, int level) {
  if (text.empty()) return;
  if (row < 0 || row > kMaxSheetRows + 1 || level < 1 || level > 8 || col < 1 || col > kMaxColumns)
    return;
  const int w = st.ColWidth[level][col];
  std::string& rec = st.SheetRows[static_cast<size_t>(row)];
  FieldStore(rec, st.ColStart[level][col], w, TwoLineLayout(ToSjis(text), w), st.DataLen);
  text = RTrimBlanks(FieldText(st, rec, col, level));
}

std::string TypedTextLayout(const ProgramState& st, std::string_view bytes, int col, int level) {
  if (!bytes.empty() && IsWTypeColumn(st, col, level)) return TwoLineLayout(bytes, st.ColWidth[level][col]);
  return Text2DanSplit(bytes, kDanJoin).line1;
}

bool TextHeldWhole(std::string_view text, std::string_view field) {
  // Most often the field begins with the text as it is, blanks after it.
  const std::string_view held = text.substr(0, text.find_last_not_of(' ') + 1);
  if (field.substr(0, held.size()) == held && field.find_first_not_of(' ', held.size()) == std::string_view::npos)
    return true;
  const auto next = [](std::string_view s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\r' || s[i] == '\n')) ++i;
    return i < s.size();
  };
  size_t i = 0, j = 0;
  while (true) {
    const bool inText = next(text, i), inField = next(field, j);
    if (!inText || !inField) return !inText && !inField;
    if (text[i++] != field[j++]) return false;
  }
}

}  // namespace kv
