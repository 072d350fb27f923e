/*
 * Loads the equipment definition file into the ProgramState tables, and supplies the character
 * tests and unit factors the equipment steps use. SbLoadDefinitions reads the whole file, drops
 * blank lines and ';' comments, and keeps at most 200 lines. It then walks those lines as keys
 * followed by their values: SIKI, ZOKU, AUTO and KEIHI take one value line, SZATU and SKEIHI five.
 * Each entry's column letters are checked before it is appended to its table. Rejected entries and
 * lines past the limit are named together in one warning, and BuildColumnSet then gathers the
 * columns the loaded entries name.
 */
#include "calc/equipment/equipment_definitions.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "calc/strip_spaces.h"
#include "core/column_letter.h"
#include "core/ini_file.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"

namespace kv {
namespace {

// Each line kept past this limit is not stored; its file line number goes to the warning.
constexpr int kMaxDefinitionLines = 200;
// The most "[#" references a SIKI rule body may hold.
constexpr int kMaxRuleReferences = 10;

// A definition line and the line of the file it came from.
struct DefLine {
  std::string text;
  int fileLine = 0;
};

// Removes only half-width blanks; full-width ones are left for StripSpaces.
std::string TrimHalfBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Upper-cases ASCII only, so the keys match in any case and bytes outside a–z are untouched.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The letter at 1-based position `pos` is a column letter.
bool LetterAt(const std::string& line, size_t pos) {
  // Position 0 and positions past the end give false.
  return pos >= 1 && pos <= line.size() && IsAsciiLetter(std::string_view(line).substr(pos - 1, 1));
}

// Every "[[" (or, with `hashToo`, "[#") of the line is followed by a letter;
// the number of "[#" in `hashes`.
bool ReferencesAreLetters(const std::string& line, int* hashes = nullptr) {
  int count = 0;
  for (size_t p = 0; p + 1 < line.size(); ++p) {
    if (line[p] != '[' || (line[p + 1] != '[' && line[p + 1] != '#')) continue;
    if (line[p + 1] == '#') ++count;
    // For a pair at 0-based `p`, the letter must sit at 0-based p + 2, which is 1-based p + 3.
    if (!LetterAt(line, p + 3)) return false;
    // Skips the pair's second byte, so it is not read again as an opening.
    ++p;
  }
  if (hashes) *hashes = count;
  return true;
}

bool SikiRuleValid(const std::string& rule) {
  if (!LetterAt(rule, 3)) return false;
  const size_t arrow = rule.find("=>");
  // `arrow` must be at least 5 so that the body between index 5 and the arrow has a non-negative
  // length.
  if (arrow == std::string::npos || arrow + 1 < 6) return false;
  // The result letter sits four characters after the arrow's '='. For example, an arrow at index 9
  // needs a letter at index 13.
  if (!LetterAt(rule, arrow + 1 + 4)) return false;
  int hashes = 0;
  if (!ReferencesAreLetters(rule.substr(5, arrow - 5), &hashes)) return false;
  return hashes <= kMaxRuleReferences;
}

bool FiveLinesValid(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
    // Checks only the first "[[" of each line; a line without one passes.
    const size_t p = l.find("[[");
    return p == std::string::npos || LetterAt(l, p + 3);
  });
}

void AddColumn(ProgramState& st, int col) {
  // Columns outside 1..52 are dropped, including the 0 that ParseDoubleBracketNumber gives for a
  // line without "[[".
  if (col < 1 || col > 52) return;
  const auto begin = st.SbColumnTable.begin() + 1;
  const auto end = begin + st.SbColumnCount;
  // The table is 1-based: only entries 1..SbColumnCount are searched, so a column is listed once.
  if (std::find(begin, end, col) != end) return;
  st.SbColumnTable[static_cast<size_t>(++st.SbColumnCount)] = col;
}

void BuildColumnSet(ProgramState& st) {
  st.SbColumnCount = 0;
  for (int i = 1; i <= st.SikiCount; ++i) AddColumn(st, ColLetterToNum(std::string_view(st.SikiRules[i]).substr(2, 1)));
  for (int i = 1; i <= st.ZokuCount; ++i) AddColumn(st, st.ZokuUnitCols[static_cast<size_t>(i)]);
  for (int i = 1; i <= st.SzatuCount; ++i) AddColumn(st, ParseDoubleBracketNumber(st.SzatuFormulaLines[i]));
}

// The first 20 line numbers, then how many more there are: a large broken
// file gives a warning of a few lines, not one number for each line.
std::string LineList(const std::vector<int>& lines) {
  constexpr size_t kNamed = 20;
  std::string s;
  // With 25 lines this names the first 20 and then the count of the remaining 5.
  for (size_t i = 0; i < lines.size() && i < kNamed; ++i) s += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  if (lines.size() > kNamed) s += " ほか " + std::to_string(lines.size() - kNamed) + " 行";
  return s;
}

}  // namespace

void SbClearDefinitions(ProgramState& st) {
  // Resets only the counts. Loading appends after the current counts, so clearing first gives a
  // fresh set.
  st.SikiCount = st.ZokuCount = st.AutoCount = st.KeihiCount = st.SzatuCount = st.SkeihiCount = 0;
  st.SbColumnCount = 0;
}

void SbLoadDefinitions(ProgramState& st, const std::string& path) {
  std::error_code ec;
  std::optional<std::string> bytes = fs::ReadFileBytes(path, ec);
  // An unreadable file leaves every table and count as it was.
  if (!bytes) {
    WarnMsgBox(st, "設備定義ファイル VEZ_SIKI.DAT を読み込めません。");
    return;
  }

  std::vector<DefLine> lines;
  std::vector<int> leftOut;
  int fileLine = 0;
  for (size_t at = 0; at < bytes->size();) {
    size_t end = bytes->find('\n', at);
    if (end == std::string::npos) end = bytes->size();
    std::string line = bytes->substr(at, end - at);
    at = end + 1;
    // Counts every physical line, skipped ones too, so the warning names real line numbers.
    ++fileLine;
    // Removes the '\r' of CRLF endings; plain LF lines pass unchanged.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimHalfBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (const size_t semi = line.find(';'); semi != std::string::npos) line.erase(semi);
    StripSpaces(line);
    if (static_cast<int>(lines.size()) == kMaxDefinitionLines) {
      leftOut.push_back(fileLine);
      continue;
    }
    lines.push_back({line, fileLine});
  }

  const int count = static_cast<int>(lines.size());
  auto valueLines = [&](int j, int n, std::vector<std::string>& out) {
    out.clear();
    for (int k = 1; k <= n; ++k) {
      // Returns false when the file ends before `n` value lines; the entry is then reported at its
      // key line.
      if (j + k >= count) return false;
      out.push_back(TrimHalfBlanks(lines[static_cast<size_t>(j + k)].text));
    }
    return true;
  };
  std::vector<std::string> v;
  for (int j = 0; j < count;) {
    const std::string key = Upper(lines[static_cast<size_t>(j)].text);
    const int keyLine = lines[static_cast<size_t>(j)].fileLine;
    const int n = key == "SIKI" || key == "ZOKU" || key == "AUTO" || key == "KEIHI" ? 1
                  : key == "SZATU" || key == "SKEIHI"                          ? 5
                                                                               : 0;
    // A line that is no key is stepped over one line at a time.
    if (n == 0) {
      ++j;
      continue;
    }
    const bool present = valueLines(j, n, v);
    // Advances before the checks, so a rejected entry still consumes its value lines and they are
    // never read as keys.
    j += n + 1;
    bool ok = present;
    int* target = nullptr;
    if (key == "SIKI") {
      ok = ok && SikiRuleValid(v[0]);
      target = &st.SikiCount;
    } else if (key == "ZOKU") {
      ok = ok && LetterAt(v[0], 3) && LetterAt(v[0], 8);
      target = &st.ZokuCount;
    } else if (key == "AUTO") {
      ok = ok && LetterAt(v[0], 3);
      target = &st.AutoCount;
    } else if (key == "KEIHI") {
      ok = ok && LetterAt(v[0], 3) && LetterAt(v[0], 8) && LetterAt(v[0], 13);
      target = &st.KeihiCount;
    } else {
      ok = ok && FiveLinesValid(v);
      target = key == "SZATU" ? &st.SzatuCount : &st.SkeihiCount;
    }
    // A full table (kMaxEquipEntries) rejects the entry the same way as a failed check.
    if (!ok || *target >= kMaxEquipEntries) {
      leftOut.push_back(keyLine);
      continue;
    }
    // Entries are 1-based: the first SIKI entry goes to SikiRules[1].
    const size_t e = static_cast<size_t>(++*target);
    if (key == "SIKI") {
      st.SikiRules[e] = v[0];
    } else if (key == "ZOKU") {
      // The ZOKU unit column is the letter at character 3 and the value column the letter at
      // character 8.
      st.ZokuUnitCols[e] = ColLetterToNum(std::string_view(v[0]).substr(2, 1));
      st.ZokuValueCols[e] = ColLetterToNum(std::string_view(v[0]).substr(7, 1));
    } else if (key == "AUTO") {
      st.AutoLines[e] = v[0];
    } else if (key == "KEIHI") {
      st.KeihiLines[e] = v[0];
    } else if (key == "SZATU") {
      st.SzatuFormulaLines[e] = v[0], st.SzatuMarkLines[e] = v[1], st.SzatuAmountLines[e] = v[2];
      st.SzatuRateLines[e] = v[3], st.SzatuResultLines[e] = v[4];
    } else {
      st.SkeihiFormulaLines[e] = v[0], st.SkeihiMarkLines[e] = v[1], st.SkeihiAmountLines[e] = v[2];
      st.SkeihiRateLines[e] = v[3], st.SkeihiResultLines[e] = v[4];
    }
  }
  BuildColumnSet(st);
  if (!leftOut.empty()) {
    // Lines past the limit are recorded while reading and rejected keys only afterwards, so
    // sorting puts the list back into file order.
    std::sort(leftOut.begin(), leftOut.end());
    WarnMsgBox(st, "設備定義ファイル VEZ_SIKI.DAT の次の行は読み込めません。\r行: " + LineList(leftOut));
  }
}

// Only the first character counts, in either case: "m" gives 10000, "J" gives 10. Any other
// letter, or an empty text, gives 1.
std::int64_t UnitLetterFactor(std::string_view unit) {
  if (unit.empty()) return 1;
  // The unit letters are ASCII: upper-cased without the locale.
  const char c = unit.front();
  switch (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) {
    case 'J': return 10;
    case 'H': return 100;
    case 'S': return 1000;
    case 'M': return 10000;
    case 'T': return 100000;
    case 'O': return 1000000;
    default: return 1;
  }
}

bool IsAsciiLetter(std::string_view ch) {
  if (ch.empty()) return false;
  const char c = ch.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsHalfKana(std::string_view ch) {
  if (ch.empty()) return false;
  const auto c = static_cast<unsigned char>(ch.front());
  // Tests only the first byte, against 0xB1..0xDD.
  return c >= 0xB1 && c <= 0xDD;
}

bool IsDigitOrMinus(std::string_view ch) {
  if (ch.empty()) return false;
  const char c = ch.front();
  return (c >= '0' && c <= '9') || c == '-';
}

bool IsEquipmentSiwakeFile(const std::string& workBase) {
  std::string value;
  IniGetString("VEZ_File", "FileType", value, workBase + ".INI");
  // Only an exact match of FileType in section VEZ_File of `<workBase>.INI` gives true.
  return value == "SetubiSiwakeFile";
}

int ParseDoubleBracketNumber(std::string_view line) {
  const size_t p = line.find("[[");
  if (p == std::string_view::npos) return 0;
  // Takes the letter right after the first "[[", so "x[[C" gives the column of "C". A line without
  // "[[", or with nothing after it, gives 0.
  return p + 2 < line.size() ? ColLetterToNum(line.substr(p + 2, 1)) : 0;
}

}  // namespace kv
