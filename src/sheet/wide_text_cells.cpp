/*
 * Lays out two-line cell texts and cuts Shift-JIS byte strings without splitting a double-byte
 * character. The display-text helpers convert to Shift-JIS (ToSjis) before measuring, so their
 * lengths and positions count Shift-JIS bytes, while the grid layout functions work on byte form
 * directly. Each overload taking a ProgramState takes its width from ColWidth[level][column] and
 * passes it to the width-only overload, which does the work.
 */
#include "sheet/wide_text_cells.h"

#include <algorithm>

#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "state/program_state.h"

namespace kv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Byte length of the character at byte index i (a lead byte at the very end
// counts as one byte).
size_t CharLen(std::string_view bytes, size_t i) {
  // The i + 1 < size test keeps a lead byte at the very end from reaching past the text; it then
  // counts as a one-byte character.
  return IsSjisLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

// Walks whole characters, summing their lengths. With "aあb" (1, 2, 1 bytes): n = 3 ends just after
// あ, giving pos = 1 and false; n = 2 lands inside あ, giving pos = 1 and true; n = 0 gives pos = 0
// and true.
bool CutPos(std::string_view bytes, int n, int& pos) {
  int total = 0;
  for (size_t i = 0; i < bytes.size();) {
    const int len = static_cast<int>(CharLen(bytes, i));
    if (total + len == n) {
      pos = n - len;
      return false;
    }
    if (total + len > n) {
      pos = total;
      return true;
    }
    total += len;
    i += static_cast<size_t>(len);
  }
  pos = static_cast<int>(bytes.size());
  return true;
}

// True when a double-byte character begins at byte p (1-based), so that it
// occupies bytes p and p + 1.
bool DbcsAt(std::string_view bytes, int p) {
  if (p < 1) return false;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = CharLen(bytes, i);
    // Only a byte where a character starts can match; a p on a trail byte is stepped over and the
    // answer is false.
    if (i + 1 == static_cast<size_t>(p)) return len == 2;
    if (i + 1 > static_cast<size_t>(p)) return false;
    i += len;
  }
  return false;
}

std::string RemoveFirstTwo(std::string_view bytes, char ch) {
  std::string out;
  out.reserve(bytes.size());
  int removed = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = CharLen(bytes, i);
    // A trail byte is appended together with its lead byte, so a byte equal to ch inside a
    // double-byte character is never removed.
    if (len == 1 && bytes[i] == ch && removed < 2)
      ++removed;
    else
      out.append(bytes.substr(i, len));
    i += len;
  }
  return out;
}

int Len(std::string_view bytes) { return static_cast<int>(bytes.size()); }

std::string Tail(std::string_view bytes, int from) {
  return from < Len(bytes) ? std::string(bytes.substr(static_cast<size_t>(from))) : std::string();
}

}  // namespace

bool DbcsCutPos(std::string_view text, int n, int& pos) { return CutPos(ToSjis(text), n, pos); }

std::string StrReplaceB(std::string_view text, char ch) {
  return FromSjis(RemoveFirstTwo(ToSjis(text), ch));
}

std::string WColumnTextFit(const ProgramState& st, std::string_view bytes, int level, int column) {
  if (!IsWColumn(st, column, level)) return std::string(bytes);
  return WColumnTextFit(bytes, st.ColWidth[level][column]);
}

std::string WColumnTextFit(std::string_view bytes, int width) {
  const int n = WColumnOneLineWidth(width);
  // Only the field's first width bytes are searched for a line break; without one, the whole text,
  // not just the field, is cut to n bytes.
  const std::string_view field = bytes.substr(0, static_cast<size_t>(std::max(width, 0)));
  const size_t lf = field.find('\n');
  if (lf == std::string_view::npos) return CutToBytes(bytes, n);
  // The first line without its line break (CR LF, or a lone LF).
  const size_t end = lf > 0 && field[lf - 1] == '\r' ? lf - 1 : lf;
  std::string line(field.substr(0, end));
  // A shorter first line is padded to n, e.g. "AB" with n = 5 gives "AB   "; a longer one comes
  // back uncut.
  if (Len(line) < n) line.resize(static_cast<size_t>(n), ' ');
  return line;
}

std::string CellTextSplit(const ProgramState& st, std::string_view bytes, int column, int level) {
  // A column or level out of range gives width 0 rather than indexing ColWidth.
  return CellTextSplit(bytes, column >= 0 && column <= kMaxColumns && level >= 0 && level <= 8
                                  ? st.ColWidth[level][column]
                                  : 0);
}

std::string CellTextSplit(std::string_view bytes, int colWidth) {
  const int w = WColumnLineWidth(colWidth);
  const std::string blanks(static_cast<size_t>(std::max(colWidth, 0)), ' ');
  const DanLines d = Text2DanSplit(bytes, kDanSplit);
  const std::string line1 = RTrimBlanks(d.line1);
  if (Len(line1) > w) {
    // Broken after w bytes, or before a double-byte character at the break.
    if (DbcsAt(line1, w) && w > 1)
      return line1.substr(0, static_cast<size_t>(w - 1)) + std::string(kCrLf) + Tail(line1, w - 1);
    const std::string head = LeftByBytesAnsi(line1, w);
    return head + std::string(kCrLf) + FitBytes(Tail(line1, Len(head)), w);
  }
  if (d.line2.empty()) return line1 + blanks;
  return line1 + std::string(kCrLf) + LeftByBytesAnsi(d.line2, w) + blanks;
}

}  // namespace kv
