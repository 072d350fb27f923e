// The random estimator's reading of an estimate by its own layout and
// record form, and two readings held to each other by the columns' headings
// (soak_layout.h). Like soak_files.cpp it calls nothing of the program.
#include "editor/windows/soak_layout.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "editor/windows/soak_session.h"

namespace kv::soak {

namespace {

const LevelColumns& LevelOf(const std::vector<LevelColumns>& layout, int level) {
  static const LevelColumns none;
  // Levels below 1 or past the layout get an empty column list, because index 0 is unused; the
  // static object keeps the returned reference valid after the call.
  return level >= 1 && level < int(layout.size()) ? layout[size_t(level)] : none;
}

// Gives the 1-based position of the first column with this heading, or 0 when there is none, so
// callers can test it directly in an if.
int ColumnByHeading(const LevelColumns& cols, const std::string& heading) {
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].heading == heading) return int(i) + 1;
  return 0;
}

bool IsMemoRecord(const std::string& rec) {
  // The kind is byte 2 of the record; a kind of Q is laid out in columns like other rows, even
  // though IsMemoKind accepts it.
  const std::string kind = SjisToUtf8(rec.substr(2, 1));
  return IsMemoKind(kind) && kind != "Q";
}

// Two sets of sheets walked side by side.
struct Walk {
  // `from` is the reading held to be right and `to` the one checked; both are references, so the
  // readings must outlive the Walk.
  const OwnReading& from;
  const OwnReading& to;
  bool totalsMayDiffer;

  // Gives "" when the two records agree, otherwise the first difference, prefixed by `where`.
  std::string Record(const std::string& a, const std::string& b, int level, const std::string& where, bool closing) const {
    const LevelColumns& ca = LevelOf(from.layout, level);
    const LevelColumns& cb = LevelOf(to.layout, level);
    // Fields start at byte 20 (offset 19), so a shorter record has nothing to compare and is
    // reported by its size.
    if (a.size() < 20 || b.size() < 20) return where + ": a record of " + std::to_string(b.size()) + " bytes";
    const std::string kind = SjisToUtf8(a.substr(2, 1));
    // Byte 2 must always match; byte 1 is held to match only on rows, not on closing records.
    if (a[2] != b[2] || (!closing && a[1] != b[1]))
      return where + ": kind " + Show(SjisToUtf8(b.substr(1, 2))) + " where the file holds " +
             Show(SjisToUtf8(a.substr(1, 2)));
    // A memo row's text, from offset 19, is compared as a whole after Plain, not field by field.
    if (!closing && IsMemoRecord(a)) {
      const std::string x = Plain(SjisToUtf8(a.substr(19))), y = Plain(SjisToUtf8(b.substr(19)));
      return x == y ? "" : where + ": the memo " + Show(y) + " where the file holds " + Show(x);
    }
    // With totalsMayDiffer, a column that has a total definition is skipped on closing records and
    // on masked kinds.
    const auto left = [&](const ColumnDef& d) {
      return totalsMayDiffer && !Trim(d.totalDef).empty() && (closing || IsMaskedKind(kind));
    };
    // First pass: each column of `from`, matched by heading in `to`; positions may differ between
    // the two layouts.
    for (int c = 1; c <= int(ca.size()); ++c) {
      const ColumnDef& d = ca[size_t(c - 1)];
      if (left(d)) continue;
      const std::string x = SjisToUtf8(Field(a, ca, c));
      const int other = ColumnByHeading(cb, d.heading);
      // A column `to` lacks counts only if `from` holds something in it.
      if (other == 0) {
        if (!Plain(x).empty())
          return where + " column " + d.heading + ": the file holds " + Show(Trim(x)) + ", the layout read has no such column";
        continue;
      }
      const std::string y = SjisToUtf8(Field(b, cb, other));
      if (!SameCell(y, x))
        return where + " column " + d.heading + ": " + Show(Trim(y)) + " where the file holds " + Show(Trim(x));
    }
    // Second pass: columns only `to` has must be blank, unless they are skipped as totals.
    for (int c = 1; c <= int(cb.size()); ++c) {
      const ColumnDef& d = cb[size_t(c - 1)];
      if (ColumnByHeading(ca, d.heading) != 0 || left(d)) continue;
      const std::string y = SjisToUtf8(Field(b, cb, c));
      if (!Plain(y).empty()) return where + " column " + d.heading + ": " + Show(Trim(y)) + " in a column the file lacks";
    }
    return {};
  }

  std::string Sheet(int level, int ia, int ib, const std::string& where) const {
    const FileSheet& a = from.files.sheets[size_t(level)][size_t(ia)];
    const FileSheet& b = to.files.sheets[size_t(level)][size_t(ib)];
    if (a.rows.size() != b.rows.size())
      return where + ": " + std::to_string(b.rows.size()) + " rows where the file holds " + std::to_string(a.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r) {
      const std::string at = where + " row " + std::to_string(r + 1);
      if (std::string d = Record(a.rows[r], b.rows[r], level, at, false); !d.empty()) return d;
      // A children list shorter than the rows means those rows have no breakdown (-1).
      const int ka = r < a.children.size() ? a.children[r] : -1;
      const int kb = r < b.children.size() ? b.children[r] : -1;
      if ((ka >= 0) != (kb >= 0))
        return at + (kb >= 0 ? ": a breakdown the file does not hold" : ": its breakdown is not there");
      // Breakdowns are walked depth first, right after their row, so the first difference is the
      // one earliest in that order.
      if (ka >= 0)
        if (std::string d = Sheet(level + 1, ka, kb, at + " /"); !d.empty()) return d;
    }
    // The closing record is compared last, with closing set, so its byte 1 and memo handling
    // differ from rows.
    return Record(a.closing, b.closing, level, where + " closing record", true);
  }
};

}  // namespace

OwnReading ReadOwn(const std::map<std::string, std::string>& byExt) {
  OwnReading r;
  const auto layout = byExt.find(".Y$");
  if (layout == byExt.end()) {
    r.why = "no layout file";
    return r;
  }
  r.layout = ReadLayoutText(layout->second, r.why);
  // An empty layout leaves whatever ReadLayoutText wrote into why.
  if (r.layout.empty()) return r;
  r.form = RecordFormOfSet(byExt);
  if (const auto ini = byExt.find(".INI"); ini != byExt.end()) r.tax = TaxRuleIn(ini->second);
  // The level count is the layout size minus 1, since index 0 is unused.
  r.files = ReadEstimateFiles("", int(r.layout.size()) - 1, r.form, &byExt);
  if (!r.files.faults.empty()) r.why = r.files.faults.front();
  return r;
}

OwnReading ReadOwnPacked(const fs::path& packed) {
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  if (!ReadArchive(packed, entries, why)) {
    OwnReading r;
    r.why = why;
    return r;
  }
  // Entries are keyed by extension alone; when two entries share one, the later in name order
  // overwrites the earlier.
  for (auto& [name, bytes] : entries) byExt[fs::path(name).extension().string()] = std::move(bytes);
  return ReadOwn(byExt);
}

OwnReading ReadOwnWork(const std::string& workBase) {
  std::map<std::string, std::string> byExt;
  // A file that cannot be read is simply left out; ReadOwn then reports a missing .Y$.
  for (const char* ext : {".Y$", ".INI", ".Y1", ".Y2", ".Y3", ".Y4", ".Y5", ".Y6", ".Y7", ".Y8"}) {
    bool ok = false;
    std::string bytes = ReadBytes(workBase + ext, ok);
    if (ok) byExt[ext] = std::move(bytes);
  }
  return ReadOwn(byExt);
}

std::string ByHeadingDiff(const OwnReading& from, const OwnReading& to, bool totalsMayDiffer) {
  // An unreadable `from` yields no difference, while an unreadable `to` is itself the difference.
  if (!from.why.empty()) return {};
  if (!to.why.empty()) return "not read whole: " + to.why;
  if (from.files.sheets.size() < 2 || from.files.sheets[1].empty()) return {};
  if (to.files.sheets.size() < 2 || to.files.sheets[1].empty()) return "it has no top sheet";
  return Walk{from, to, totalsMayDiffer}.Sheet(1, 0, 0, "level 1");
}

bool SameColumns(const std::vector<LevelColumns>& a, const std::vector<LevelColumns>& b) {
  if (a.size() != b.size()) return false;
  // Level 0 is unused and is skipped.
  for (size_t l = 1; l < a.size(); ++l) {
    if (a[l].size() != b[l].size()) return false;
    for (size_t c = 0; c < a[l].size(); ++c)
      if (a[l][c].heading != b[l][c].heading || a[l][c].type != b[l][c].type || a[l][c].width != b[l][c].width)
        return false;
  }
  return true;
}

FileSheet SheetByHeading(const FileSheet& sheet, const LevelColumns& own, const LevelColumns& shown,
                         LevelColumns& wide) {
  wide = shown;
  // Fields start at 1-based byte 20, after the 19-byte header. For example, widths 62 and 42 give
  // starts 20, 82 and 124.
  int start = 20;
  for (ColumnDef& d : wide) {
    if (const int c = ColumnByHeading(own, d.heading)) d.width = std::max(d.width, own[size_t(c - 1)].width);
    d.start = start;
    start += d.width;
  }
  // The row length covers the last field's end or the closing record, whichever is longer.
  const size_t length = std::max(size_t(start - 1), sheet.closing.size());
  const auto laid = [&](const std::string& rec, bool closing) {
    std::string out(length, ' ');
    out.replace(0, std::min<size_t>(19, rec.size()), rec.substr(0, 19));
    if (rec.size() <= 19) return out;
    if (!closing && IsMemoRecord(rec)) {
      // The memo text is copied whole, which can make the row longer than `length`.
      out.replace(19, rec.size() - 19, rec.substr(19));
      return out;
    }
    for (const ColumnDef& d : wide)
      if (const int c = ColumnByHeading(own, d.heading)) {
        const std::string field = Field(rec, own, c);
        // The widening above leaves room for `own`'s field at the shown column's start; columns
        // `own` lacks stay blank.
        out.replace(size_t(d.start - 1), field.size(), field);
      }
    return out;
  };
  FileSheet out = sheet;
  for (std::string& row : out.rows) row = laid(row, false);
  out.closing = laid(sheet.closing, true);
  return out;
}

std::map<std::string, std::string> InForm(const std::map<std::string, std::string>& byExt, const RecordForm& from,
                                          const RecordForm& to) {
  // A field ReadLink cannot read (negative) is kept as it is, 0 becomes " -99", and any other
  // value is written 4 wide in `to`'s base, for example 255 as " 255" or "  FF".
  const auto number = [&](std::string_view field) -> std::string {
    const int v = ReadLink(field, from.hex);
    if (v < 0) return std::string(field);
    if (v == 0) return " -99";
    char text[16];
    std::snprintf(text, sizeof text, to.hex ? "%4X" : "%4d", v);
    return text;
  };
  std::map<std::string, std::string> out = byExt;
  for (auto& [ext, bytes] : out) {
    // Only the level files .Y1 to .Y8 hold records.
    if (ext.size() == 3 && ext[1] == 'Y' && ext[2] >= '1' && ext[2] <= '8') {
      std::string written;
      // Trailing bytes short of a whole record are dropped.
      for (size_t at = 0; at + size_t(from.length) <= bytes.size(); at += size_t(from.length)) {
        std::string rec = bytes.substr(at, size_t(from.length));
        // The three 4-byte links sit at offsets 3, 7 and 11.
        for (size_t link : {3, 7, 11}) rec.replace(link, 4, number(std::string_view(rec).substr(link, 4)));
        rec.resize(size_t(to.length), ' ');
        written += rec;
      }
      bytes = std::move(written);
    } else if (ext == ".INI") {
      std::istringstream in(bytes);
      std::string line, written;
      while (std::getline(in, line)) {
        // getline keeps a line's \r, so a rewritten line needs its \r added back to keep CRLF
        // endings.
        if (line.rfind("DataLen=", 0) == 0) line = "DataLen=" + std::to_string(to.length) + "\r";
        if (line.rfind("H_Link=", 0) == 0) line = std::string("H_Link=") + (to.hex ? "16" : "10") + "\r";
        written += line + "\n";
      }
      bytes = std::move(written);
    }
  }
  return out;
}

}  // namespace kv::soak
