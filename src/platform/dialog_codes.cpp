/*
 * Turns message-box style bits and the system's "description|pattern" file filters into what a
 * dialog shows. MsgBoxLayoutFor reads the button set, the default button and the icon from
 * separate masked parts of one style value. MsgBoxButtonText gives each answer's label.
 * NameFiltersFromFilter pairs the filter's pieces and builds each name filter with the helpers
 * Trim and Split.
 */
#include "platform/dialog_codes.h"

#include "platform/ui.h"

namespace kv {

namespace {

// Strips only spaces and tabs from both ends; a text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Breaks on any one of `separators`, trims each piece and drops the empty ones: "*.txt; *.md" with
// "; \t" gives {"*.txt", "*.md"}.
std::vector<std::string_view> Split(std::string_view s, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find_first_of(separators, start);
    std::string_view part = Trim(s.substr(start, at == std::string_view::npos ? at : at - start));
    if (!part.empty()) parts.push_back(part);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

MsgBoxLayout MsgBoxLayoutFor(int style) {
  MsgBoxLayout l;
  switch (style & kMsgButtonsMask) {
    case vbOKCancel: l.buttons = {vbOK, vbCancel}; l.escapeAnswer = vbCancel; break;
    // No escape answer is set here, so Esc is refused on this box.
    case vbAbortRetryIgnore: l.buttons = {vbAbort, vbRetry, vbIgnore}; break;
    case vbYesNoCancel: l.buttons = {vbYes, vbNo, vbCancel}; l.escapeAnswer = vbCancel; break;
    case vbYesNo: l.buttons = {vbYes, vbNo}; l.escapeAnswer = vbNo; break;
    case vbRetryCancel: l.buttons = {vbRetry, vbCancel}; l.escapeAnswer = vbCancel; break;
    default: l.buttons = {vbOK}; l.escapeAnswer = vbOK; break;
  }
  // The default bits are counted in steps of vbDefaultButton2, so vbDefaultButton2 gives index 1;
  // an index past the last button falls back to 0.
  size_t def = static_cast<size_t>((style & kMsgDefaultMask) / vbDefaultButton2);
  l.defaultIndex = def < l.buttons.size() ? def : 0;
  switch (style & kMsgIconMask) {
    case vbCritical: l.icon = MsgBoxIcon::Critical; break;
    case vbQuestion: l.icon = MsgBoxIcon::Question; break;
    case vbExclamation: l.icon = MsgBoxIcon::Exclamation; break;
    case vbInformation: l.icon = MsgBoxIcon::Information; break;
    default: l.icon = MsgBoxIcon::None; break;
  }
  return l;
}

std::string MsgBoxButtonText(int answer) {
  switch (answer) {
    case vbOK: return "OK";
    case vbCancel: return "キャンセル";
    case vbAbort: return "中止";
    case vbRetry: return "再試行";
    case vbIgnore: return "無視";
    case vbYes: return "はい";
    case vbNo: return "いいえ";
  }
  // Unknown answers get an empty text.
  return "";
}

// Unlike Split, this keeps empty pieces so that descriptions and patterns stay paired: "A||B|*.b"
// gives {"A", "", "B", "*.b"}, and the pair A is skipped for having no pattern.
std::vector<std::string> NameFiltersFromFilter(std::string_view filter) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= filter.size()) {
    size_t at = filter.find('|', start);
    parts.push_back(filter.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  std::vector<std::string> out;
  // An odd last piece has no pattern and is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string_view desc = Trim(parts[i]);
    std::vector<std::string_view> patterns = Split(parts[i + 1], "; \t");
    if (patterns.empty()) continue;
    std::string joined;
    for (std::string_view p : patterns) {
      if (!joined.empty()) joined += ' ';
      joined += p;
    }
    // "Text (*.YZH)" already names its pattern: keep it as the user knows it.
    size_t open = desc.rfind('(');
    // Compares the patterns inside the last parentheses with the real ones: "Text (*.txt)" over
    // "*.txt" is kept, while "Text" becomes "Text (*.txt)".
    if (!desc.empty() && desc.back() == ')' && open != std::string_view::npos &&
        Split(desc.substr(open + 1, desc.size() - open - 2), "; \t") == patterns) {
      out.emplace_back(desc);
    } else if (desc.empty()) {
      out.push_back(joined);
    } else {
      out.push_back(std::string(desc) + " (" + joined + ")");
    }
  }
  return out;
}

}  // namespace kv
