/*
 * Checks typed text against Shift JIS storage. A non-ASCII character is unstorable when converting
 * it alone yields only the default replacement character, and the first such character can be
 * shown in a warning box. WithCrLf turns bare LFs into CR LF.
 */
#include "editor/typed_text.h"

#include <algorithm>

#include "platform/codepage.h"
#include "state/warn_msg_box.h"

namespace kv {

namespace {

size_t Utf8Length(unsigned char c) {
  // The length comes from the lead byte alone. A stray continuation byte (0x80-0xBF) counts as
  // one.
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string UnstorableChar(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // A sequence cut short at the end of the text is tested as it is.
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    // ASCII is always storable and is skipped.
    if (static_cast<unsigned char>(ch[0]) < 0x80) continue;
    const std::string sjis = ToSjis(ch);
    if (sjis.size() == 1 && sjis[0] == kSjisDefaultChar) return std::string(ch);
  }
  return {};
}

std::string UnstorableCharMessage(std::string_view ch) {
  return "保存できない文字が含まれています: 「" + std::string(ch) + "」";
}

void WarnUnstorableChar(ProgramState& st, std::string_view ch) { WarnMsgBox(st, UnstorableCharMessage(ch)); }

bool TypedTextStorable(ProgramState& st, std::string_view text) {
  const std::string bad = UnstorableChar(text);
  if (bad.empty()) return true;
  WarnUnstorableChar(st, bad);
  return false;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a bare LF gets a CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace kv
