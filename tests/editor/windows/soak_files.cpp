// The soak's own reading of what the program wrote: Shift-JIS texts, number
// texts, the layout file, the level files and their chains, the packed
// estimate. Nothing here calls the program's code: a fault of its readers
// must not hide the same fault of its writers.
#include <iconv.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "editor/windows/soak_support.h"

namespace kv::soak {

namespace {

// Converts with iconv between the two named encodings. If that pair cannot be opened, the input
// comes back unchanged, so a missing converter shows up as raw bytes rather than as an empty text.
std::string Convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  // Four output bytes per input byte, plus a margin, covers both directions used here: a CP932
  // character of one or two bytes becomes at most three UTF-8 bytes, and each skipped byte adds a
  // single "?".
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    // A call that does not return -1 has converted all that remained, so the loop ends. On E2BIG
    // the rest stays unconverted and the result is cut short there.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;
    // A byte that is no character: shown as "?" and passed over.
    if (dstLeft > 0) {
      *dst++ = '?';
      --dstLeft;
    }
    // Only one byte is skipped, so after a bad trail byte the next try starts at that byte. An
    // incomplete sequence at the end (EINVAL) takes the same path and gives one "?" per leftover
    // byte.
    ++src;
    --srcLeft;
  }
  iconv_close(cd);
  // dstLeft is the unused tail of the buffer, so this keeps exactly the bytes written.
  out.resize(out.size() - dstLeft);
  return out;
}


// Every tab starts a new field, so n tabs give n+1 fields with empty ones kept. For example,
// "a\t\tb" gives "a", "" and "b", and an empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t b = 0;
  for (;;) {
    size_t e = line.find('\t', b);
    out.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return out;
}

}  // namespace

// ok only reports whether the file opened. An empty file reads as ok with no bytes, and a file
// that does not open gives an empty string.
std::string ReadBytes(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = static_cast<bool>(in);
  // In blocks through the stream buffer: this code runs without the
  // optimiser, and a copy character by character was a fifth of a run.
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

// CP932 is taken as the Shift-JIS of the program's files; bytes it cannot map come out as "?"
// through Convert.
std::string SjisToUtf8(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932"); }
std::string Utf8ToSjis(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }

// Only ASCII spaces are cut, so tabs, CR and full-width blanks stay. A text of nothing but spaces
// gives an empty string.
std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Reads a number into units of 1/10000, with commas dropped wherever they stand. For example,
// "-1,234.5" gives whole 1234 and fraction 5, padded to 5000, so units is -12345000. An empty or
// all-blank text gives a default Num, not a failure.
std::optional<Num> ParseNum(std::string_view text) {
  std::string t = Trim(text);
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  Num n;
  if (t.empty()) return n;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '-') {
    negative = true;
    ++i;
  }
  __int128 whole = 0;
  int digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    // The check comes before each digit is added, so 31 whole digits pass and a 32nd fails. This
    // keeps whole*10000 far inside __int128.
    if (digits > 30) return std::nullopt;
    whole = whole * 10 + (t[i] - '0');
  }
  __int128 frac = 0;
  int fracDigits = 0;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      // Places past the fourth are accepted only as zeros: "1.50000" reads, while "1.00001" fails.
      if (fracDigits < 4) {
        frac = frac * 10 + (t[i] - '0');
        ++fracDigits;
      } else if (t[i] != '0') {
        return std::nullopt;  // finer than any column
      }
      // Fraction digits count too, so "-" or "." alone fails at the check below, while "5." and
      // "-.5" read.
      ++digits;
    }
  }
  // Any character left over fails the whole text, such as a plus sign, a second minus or an inner
  // space.
  if (i != t.size() || digits == 0) return std::nullopt;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  n.units = whole * 10000 + frac;
  if (negative) n.units = -n.units;
  return n;
}

// True for a run of two or more characters that are all "+" or all "-": "++" and "---" are marks,
// while "-" alone and "+-" are not.
bool IsOverflowMark(std::string_view text) {
  const std::string t = Trim(text);
  if (t.size() < 2) return false;
  return t.find_first_not_of('+') == std::string::npos || t.find_first_not_of('-') == std::string::npos;
}

// Writes units back as text with no commas and with trailing fraction zeros dropped. For example,
// 12345000 gives "1234.5", -5000 gives "-0.5" and 0 gives "0".
std::string NumText(const Num& n) {
  __int128 u = n.units < 0 ? -n.units : n.units;
  std::string whole;
  __int128 w = u / 10000;
  do {
    whole.insert(whole.begin(), char('0' + int(w % 10)));
    w /= 10;
  } while (w != 0);
  std::string frac;
  for (__int128 f = u % 10000, k = 0; k < 4; ++k, f /= 10) frac.insert(frac.begin(), char('0' + int(f % 10)));
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return (n.units < 0 ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
}

// v8 holds eight decimal places. It is cut toward zero to the given number of places and then
// brought to four-place units. For example, 123456789 with 2 places gives step 10^6, cut 123000000
// and units 12300, which is 1.23.
Num CutTo(__int128 v8, int decimals) {
  __int128 step = 1;
  for (int k = decimals; k < 8; ++k) step *= 10;
  const __int128 cut = v8 / step * step;  // toward zero
  Num n;
  n.units = cut / 10000;
  return n;
}

// Counts the characters of the number printed with the given decimals: a sign, at least one whole
// digit, and the point with its places. For example, -1234.5 at 2 places gives 1+4+3 = 8, as in
// "-1234.50". Commas are not counted.
int TextLength(const Num& n, int decimals) {
  __int128 u = n.units < 0 ? -n.units : n.units;
  int whole = 1;
  for (__int128 w = u / 10000; w >= 10; w /= 10) ++whole;
  return (n.units < 0 ? 1 : 0) + whole + (decimals > 0 ? decimals + 1 : 0);
}

// Works on UTF-8 text. The loop's own ++i adds to the i += 2, so the three bytes of the full-width
// blank are passed over together.
std::string Plain(std::string_view t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == ' ' || c == '\r' || c == '\n' || c == ',' || c == '\t') continue;
    if (t.compare(i, 3, "\xE3\x80\x80") == 0) {  // a full-width blank
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

// Takes at most n bytes without splitting a two-byte character. Bytes in 0x81–0x9F and 0xE0–0xFC
// start a pair. For example, n = 3 over two two-byte characters gives the first 2 bytes, and the
// min guards a lead byte that is the last byte of t.
std::string_view SjisHead(std::string_view t, size_t n) {
  size_t i = 0;
  while (i < n && i < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const size_t len = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
    if (i + len > n) break;
    i += len;
  }
  return t.substr(0, std::min(i, t.size()));
}

std::string Show(std::string_view t) { return "«" + std::string(t) + "»"; }

// Types starting with a digit 0–4 or with 'A' count as numeric.
bool ColumnDef::Numeric() const {
  if (type.empty()) return false;
  const char c = type[0];
  return (c >= '0' && c <= '4') || c == 'A';
}

std::vector<LevelColumns> ReadLayout(const fs::path& file, std::string& why) {
  bool ok = false;
  const std::string bytes = ReadBytes(file, ok);
  if (!ok) {
    why = "the layout file does not read";
    return {};
  }
  return ReadLayoutText(bytes, why);
}

// levels[0] is an empty placeholder, so a level's index is its number, and each "DM=" line opens
// the next level. Lines before the first "DM=" are passed over, as are empty lines. Only fields 0,
// 1 and 3–6 are used.
std::vector<LevelColumns> ReadLayoutText(const std::string& bytes, std::string& why) {
  std::vector<LevelColumns> levels(1);
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("DM=", 0) == 0) {
      levels.emplace_back();
      continue;
    }
    if (levels.size() < 2 || line.empty()) continue;
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 8) {
      // One short line throws away every level read so far.
      why = "a column line of fewer than 8 fields";
      return {};
    }
    ColumnDef c;
    c.heading = Trim(SjisToUtf8(f[0]));
    c.type = Trim(f[1]);
    c.width = std::atoi(f[3].c_str());
    c.rowDef = Trim(f[4]);
    c.totalDef = Trim(f[5]);
    c.carryDef = Trim(f[6]);
    // The decimals are a lone digit 0–4 after an optional S, A, Q or I. For example, "A2" gives 2,
    // "3" gives 3, while "S" and "12" give 0.
    const bool codeAfterFirst = !c.type.empty() && std::string("SAQI").find(c.type[0]) != std::string::npos;
    const std::string d = codeAfterFirst ? c.type.substr(1) : c.type;
    c.decimals = (d.size() == 1 && d[0] >= '0' && d[0] <= '4') ? d[0] - '0' : 0;
    LevelColumns& cols = levels.back();
    // Starts are 1-based byte positions, so the first column takes byte 20 and each later one
    // follows the one before. For example, widths 10 and 6 give starts 20, 30 and 36.
    c.start = cols.empty() ? 20 : cols.back().start + cols.back().width;
    cols.push_back(c);
  }
  // why is set here, yet the placeholder level is still returned.
  if (levels.size() < 2) why = "no level in the layout file";
  return levels;
}

// 0 means no link: an empty field, "-99", or in hex "FFFF" or "EEEE". Any other character, such as
// lowercase hex, a sign or an inner blank, gives -1. For example, hex "001A" reads as 26, and
// decimal "0012" reads as 12.
int ReadLink(std::string_view field, bool hex) {
  const std::string t = Trim(field);
  if (t.empty() || t == "-99") return 0;
  if (hex && (t == "FFFF" || t == "EEEE")) return 0;
  int v = 0;
  for (char ch : t) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (hex && ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      return -1;
    v = v * (hex ? 16 : 10) + d;
  }
  return v;
}

// c is 1-based, like start. A column out of range or starting past the record gives an empty text,
// and a field running past the end is clipped by substr.
std::string Field(const std::string& rec, const LevelColumns& cols, int c) {
  if (c < 1 || c > static_cast<int>(cols.size())) return {};
  const ColumnDef& d = cols[size_t(c - 1)];
  if (d.start < 1 || size_t(d.start - 1) >= rec.size()) return {};
  return rec.substr(size_t(d.start - 1), size_t(d.width));
}

// Only "512" changes the length, and any H_Link value other than "16" means decimal links. Absent
// keys leave RecordForm's own defaults.
RecordForm RecordFormIn(const std::string& iniBytes) {
  RecordForm form;
  const std::string length = IniValueIn(iniBytes, "Boot", "DataLen");
  if (length == "512") form.length = 512;
  const std::string base = IniValueIn(iniBytes, "Boot", "H_Link");
  if (!base.empty()) form.hex = base == "16";
  return form;
}

// A missing ".INI" entry gives the same defaults as an empty settings file.
RecordForm RecordFormOfSet(const std::map<std::string, std::string>& byExt) {
  const auto ini = byExt.find(".INI");
  return RecordFormIn(ini == byExt.end() ? std::string() : ini->second);
}

RecordForm RecordFormOf(const fs::path& iniFile) {
  bool ok = false;
  return RecordFormIn(ReadBytes(iniFile, ok));
}

// The sheets are indexed by level, with index 0 unused, and one slot more than maxLevel so that a
// link on the deepest level can be reported. Records are used as follows: byte 2 is the kind ('G'
// closes a sheet), bytes 3–6 are the record's own number, 7–10 the next record in its chain, and
// 11–14 the first record of its breakdown. Faults are collected rather than stopping the read,
// except a missing level 1.
EstimateFiles ReadEstimateFiles(const std::string& workBase, int maxLevel, const RecordForm& form,
                                const std::map<std::string, std::string>* bytesByExt) {
  const bool hex = form.hex;
  const size_t recLen = size_t(form.length);
  EstimateFiles out;
  out.sheets.resize(size_t(maxLevel) + 2);
  auto fault = [&out](int level, const std::string& what) {
    out.faults.push_back("level " + std::to_string(level) + ": " + what);
  };
  auto load = [&](int level, std::vector<std::string>& recs) -> bool {
    const std::string ext = ".Y" + std::to_string(level);
    std::string bytes;
    if (bytesByExt) {
      auto it = bytesByExt->find(ext);
      if (it == bytesByExt->end()) return false;
      bytes = it->second;
    } else {
      bool ok = false;
      bytes = ReadBytes(workBase + ext, ok);
      if (!ok) return false;
    }
    // A tail shorter than a record is reported and then dropped by the loop below.
    if (bytes.size() % recLen != 0) fault(level, "a file of " + std::to_string(bytes.size()) + " bytes");
    for (size_t i = 0; i + recLen <= bytes.size(); i += recLen) recs.push_back(bytes.substr(i, recLen));
    return true;
  };
  auto ownCheck = [&](int level, const std::vector<std::string>& recs, int no) {
    const int own = ReadLink(std::string_view(recs[size_t(no - 1)]).substr(3, 4), hex);
    if (own != no) fault(level, "record " + std::to_string(no) + " names itself " + std::to_string(own));
  };

  // Level 1: the sheet in record order, the closing record last.
  std::vector<std::string> recs;
  if (!load(1, recs)) {
    fault(1, "no level file");
    return out;
  }
  out.levels = 1;
  FileSheet top;
  top.level = 1;
  // Level 1 is read in file order, not by links. A closing record found early stops the read, so
  // the records after it are reported but not kept.
  for (size_t i = 0; i < recs.size(); ++i) {
    const int no = int(i) + 1;
    ownCheck(1, recs, no);
    if (recs[i][2] == 'G') {
      if (i + 1 != recs.size()) fault(1, "a closing record before the end (record " + std::to_string(no) + ")");
      top.closing = recs[i];
      top.closingNo = no;
      break;
    }
    top.recNos.push_back(no);
    top.rows.push_back(recs[i]);
  }
  if (top.closing.empty()) fault(1, "no closing record");
  out.sheets[1].push_back(std::move(top));

  for (int level = 2; level <= maxLevel + 1; ++level) {
    // The breakdowns the sheets of the level above name.
    bool any = false;
    for (FileSheet& s : out.sheets[size_t(level - 1)]) {
      // children holds -1 for each row until a closed chain below it is read.
      s.children.assign(s.rows.size(), -1);
      for (const std::string& r : s.rows)
        if (ReadLink(std::string_view(r).substr(11, 4), hex) != 0) any = true;
    }
    if (!any) break;
    if (level > maxLevel) {
      fault(level - 1, "a breakdown link on the deepest level");
      break;
    }
    recs.clear();
    if (!load(level, recs)) {
      fault(level, "breakdowns named but no level file");
      break;
    }
    out.levels = level;
    // reached is shared by the whole level. A chain that loops, or two rows naming the same chain,
    // is a fault, and the later row keeps -1.
    std::set<int> reached;
    for (FileSheet& parent : out.sheets[size_t(level - 1)]) {
      for (size_t r = 0; r < parent.rows.size(); ++r) {
        const int first = ReadLink(std::string_view(parent.rows[r]).substr(11, 4), hex);
        if (first == 0) continue;
        if (first < 0) {
          fault(level - 1, "record " + std::to_string(parent.recNos[r]) + ": a breakdown link that is no number");
          continue;
        }
        FileSheet s;
        s.level = level;
        int cur = first;
        bool closed = false;
        // At most 1002 steps. The chain also stops at a number out of range, a record reached
        // before, a closing record, or a next link that is 0, invalid or itself.
        for (int guard = 0; guard <= 1001; ++guard) {
          if (cur < 1 || cur > int(recs.size())) {
            fault(level, "a link past the end (" + std::to_string(cur) + ")");
            break;
          }
          if (!reached.insert(cur).second) {
            fault(level, "record " + std::to_string(cur) + " reached twice");
            break;
          }
          ownCheck(level, recs, cur);
          const std::string& rec = recs[size_t(cur - 1)];
          if (rec[2] == 'G') {
            s.closing = rec;
            s.closingNo = cur;
            closed = true;
            break;
          }
          s.recNos.push_back(cur);
          s.rows.push_back(rec);
          const int next = ReadLink(std::string_view(rec).substr(7, 4), hex);
          if (next <= 0 || next == cur) {
            fault(level, "record " + std::to_string(cur) + ": the chain ends without a closing record");
            break;
          }
          cur = next;
        }
        if (!closed && s.rows.size() > 1000) fault(level, "a chain longer than a sheet");
        // An unclosed chain is not kept, so its rows appear in no sheet.
        if (!closed) continue;
        // children indexes the next level's list, which is filled in parent order and then row
        // order.
        parent.children[r] = int(out.sheets[size_t(level)].size());
        out.sheets[size_t(level)].push_back(std::move(s));
      }
    }
  }
  return out;
}

// Tells whether every record of a sheet, its closing one included, sits unchanged at its own
// number's place in an earlier copy of its level file. A sheet without a closing record, or a copy
// without that level, gives false.
bool SheetRecordsKept(const FileSheet& sh, const std::map<std::string, std::string>& before) {
  const auto found = before.find(".Y" + std::to_string(sh.level));
  if (found == before.end() || sh.closingNo < 1) return false;
  const std::string& file = found->second;
  // (Records of the length the sheet was read with.)
  const size_t length = sh.closing.size();
  const auto kept = [&file, length](int no, const std::string& rec) {
    const size_t at = size_t(no - 1) * length;
    if (length < 20 || rec.size() != length || at + length > file.size()) return false;
    // The page numbers (bytes 16-19) are rewritten by the numbering alone.
    return file.compare(at, 15, rec, 0, 15) == 0 && file.compare(at + 19, length - 19, rec, 19) == 0;
  };
  for (size_t i = 0; i < sh.rows.size(); ++i)
    if (i >= sh.recNos.size() || !kept(sh.recNos[i], sh.rows[i])) return false;
  return kept(sh.closingNo, sh.closing);
}

// A file that does not read searches empty bytes, so the answer is empty, the same as an absent
// key.
std::string IniValue(const fs::path& file, const std::string& section, const std::string& key) {
  bool ok = false;
  return IniValueIn(ReadBytes(file, ok), section, key);
}

// The first matching key in the section wins. Keys and values are trimmed but the section name is
// compared as it stands, and an empty answer means either an absent key or an empty value.
std::string IniValueIn(const std::string& bytes, const std::string& section, const std::string& key) {
  // The program's settings files are Shift-JIS: names are compared in that
  // form.
  const std::string sjisSection = Utf8ToSjis(section), sjisKey = Utf8ToSjis(key);
  std::istringstream in(bytes);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // For example, "[Boot]" gives "Boot"; a line missing its "]" keeps everything after the "[".
      current = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if ((current == section || current == sjisSection) && eq != std::string::npos &&
        (Trim(line.substr(0, eq)) == key || Trim(line.substr(0, eq)) == sjisKey))
      return SjisToUtf8(Trim(line.substr(eq + 1)));
  }
  return {};
}

// Entries are keyed by base name with directories dropped, so a later entry with the same base
// name replaces an earlier one. On failure, entries keeps whatever was read so far.
bool ReadArchive(const fs::path& file, std::map<std::string, std::string>& entries, std::string& why) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) {
    why = "zip_open failed (" + std::to_string(err) + ")";
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t sb;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &sb) != 0) continue;
    std::string name = sb.name;
    if (!name.empty() && name.back() == '/') continue;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) {
      why = "an entry does not open: " + name;
      zip_close(z);
      return false;
    }
    std::string data(size_t(sb.size), '\0');
    const zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), sb.size);
    zip_fclose(f);
    if (got != zip_int64_t(sb.size)) {
      why = "an entry does not read whole: " + name;
      zip_close(z);
      return false;
    }
    const size_t slash = name.find_last_of('/');
    entries[slash == std::string::npos ? name : name.substr(slash + 1)] = std::move(data);
  }
  // zip_discard closes the archive without writing anything back to it.
  zip_discard(z);
  return true;
}

bool WriteArchive(const fs::path& file, const std::map<std::string, std::string>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, bytes] : entries) {
    // With freep 0, libzip neither copies nor frees these bytes; it reads them at zip_close, so
    // entries must outlive that call.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // A source that zip_file_add did not take is still the caller's to free.
      if (src) zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

// Keys are paths relative to root, and mtime is in nanoseconds of the file clock. An error on
// opening or advancing the walk ends it with what was gathered.
std::map<std::string, FileStamp> StampTree(const fs::path& root) {
  std::map<std::string, FileStamp> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    FileStamp s;
    s.size = it->file_size(ec);
    s.mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(it->last_write_time(ec).time_since_epoch()).count();
    out[fs::relative(it->path(), root).string()] = s;
  }
  return out;
}

std::map<std::string, FileStamp> ForeignStamps(const fs::path& prog) {
  std::map<std::string, FileStamp> out;
  for (const auto& [path, st] : StampTree(prog)) {
    const std::string top = path.substr(0, path.find('/'));
    // Only the contents of those folders are skipped; a top-level file with such a name is still
    // stamped.
    if (path.find('/') != std::string::npos && (top == "DATA" || top == "WORK" || top == "WORK2")) continue;
    if (path == "KVSSYS.INI" || path == "KENSAKU.INI" || path == "KRESULT.INI" || path == ".korvane.lock") continue;
    // The installation's current settings (masks, options), the printer's
    // settings and the copy the print program reads, the classification
    // build's index.
    if (path == "DAVIROV.INI" || path == "TheKorvane PDF.INI" || path == "KVSYSTEM.INI" || path == "SYSIDX.MDB" ||
        path == "Mp_Cover.Dat" || path == "MP_INFO.dat")
      continue;
    out[path] = st;
  }
  return out;
}

FileStamp StampOf(const fs::path& file) {
  FileStamp s;
  std::error_code ec;
  s.size = fs::file_size(file, ec);
  // A file whose size does not read gives a default stamp.
  if (ec) return {};
  s.mtime =
      std::chrono::duration_cast<std::chrono::nanoseconds>(fs::last_write_time(file, ec).time_since_epoch()).count();
  return s;
}

}  // namespace kv::soak
