// Builds the level work files of an estimate of several levels from its
// input and holds the check of which rows own each breakdown to a plain
// recount.
//
// The input describes a tree, not bytes: the number of levels, the rows of
// the top sheet, for each row whether it has a breakdown of a few rows (and
// whether that sheet was once written longer, leaving its old tail behind
// past its closing record, stale links and all, or was emptied and left
// whole), the order in which the records of each deeper level lie in their
// file, and then a few damages: a row naming the breakdown of another, a
// next link naming the record itself, an earlier record, another chain or a
// record past the end, an own number moved, a number field that is no
// number, a closing mark added or taken away, a file cut short or missing.
//
// The recount walks the files from the top sheet with a walk of its own and
// sorts every record: a sure row (a record of a sheet that reads whole,
// hanging from a sure row), a row of a damaged sheet (a loop, a record
// whose numbers are bad, a record two next links name, a first record a
// next link names, a cut file) or of a sheet hanging below one, or no row.
// For every first record F of every level below the top it counts the rows
// of the level above naming F as their breakdown. Two sure rows: the check
// must say SharedRecord at F. At most one row of any sort: it must say
// nothing. In between the answer turns on damage elsewhere: the check may
// tell the sharing, and when it does not, every damaged sheet those rows
// belong to or hang from must be refused by the checked reader, so that the
// damage is told when it is read. (A closing record is no row, and never
// has a breakdown; one that names a breakdown all the same, and what hangs
// below it, may be counted or not: either answer stands.)
//
// The check runs on the files held in memory for every first record; over
// the files on disk (BreakdownOwnersRead, as the editor reads them) for
// every record a record of the level above names, where it must answer as
// in memory; and as the editor goes down from every record of the level
// above that names a breakdown (LevelChainCheck): refused with exactly one
// message when the chain reader or the recount finds damage, the message
// naming the file below and F when the sharing alone refuses it; read in
// silence otherwise. It aborts on any disagreement, and the sanitizers and
// the timeout catch reads outside a file and walks that never end.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../../bench/quiet_ui.h"
#include "fuzz_program_folder.h"
#include "core/level_links.h"
#include "state/program_state.h"
#include "storage/level_chain.h"
#include "storage/level_read.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kNone = -99;
constexpr int kBad = INT_MIN;  // a field that holds no number
constexpr int kMaxRecordsPerLevel = 40;

// A record as the input builds it; written as bytes by Bytes().
struct Rec {
  int own = 0, next = kNone, child = kNone;
  char kind = ' ';
  bool firstOfSheet = false;
};

struct LevelFile {
  std::vector<Rec> recs;  // record n at [n - 1]
  bool absent = false;
  int cutBytes = 0;  // bytes of a record cut short after the whole ones
  int count() const { return static_cast<int>(recs.size()); }
};

struct Estimate {
  int levels = 0;
  bool hex = false;
  int length = 256;
  int style = 0;                         // which of the forms of "none" and of a bad field are written
  std::vector<LevelFile> files;          // by level, [0] unused
  std::vector<std::vector<int>> firsts;  // by level: the first records of the sheets built there
};

// ---------------------------------------------------------------- building

// A sheet: its logical records in chain order, the closing record last.
struct Sheet {
  std::vector<int> ids;
};

struct Logical {
  char kind = ' ';
  int next = -1;        // logical id, -1: none
  int childSheet = -1;  // sheet of the level below, -1: none
  int copyOf = -1;      // a record left behind: the row whose stale breakdown link it keeps
};

Estimate Build(FuzzedDataProvider& in) {
  Estimate e;
  const auto flags = in.ConsumeIntegral<std::uint8_t>();
  e.hex = (flags & 1) != 0;
  e.length = (flags & 2) ? 512 : 256;
  e.levels = in.ConsumeIntegralInRange(2, (flags & 4) ? 8 : 4);
  e.style = in.ConsumeIntegral<std::uint8_t>();

  std::vector<std::vector<Logical>> recs(static_cast<size_t>(e.levels) + 1);
  std::vector<std::vector<Sheet>> sheets(static_cast<size_t>(e.levels) + 1);
  const auto newSheet = [&](int level, int rows) {
    auto& r = recs[static_cast<size_t>(level)];
    Sheet s;
    for (int i = 0; i <= rows; ++i) {
      s.ids.push_back(static_cast<int>(r.size()));
      r.push_back({i == rows ? 'G' : ' '});
    }
    for (size_t i = 0; i + 1 < s.ids.size(); ++i) r[static_cast<size_t>(s.ids[i])].next = s.ids[i + 1];
    sheets[static_cast<size_t>(level)].push_back(s);
    return static_cast<int>(sheets[static_cast<size_t>(level)].size()) - 1;
  };

  newSheet(1, in.ConsumeIntegralInRange(0, 6));
  for (int k = 2; k <= e.levels; ++k) {
    auto& above = recs[static_cast<size_t>(k - 1)];
    auto& here = recs[static_cast<size_t>(k)];
    const size_t sheetsAbove = sheets[static_cast<size_t>(k - 1)].size();
    for (size_t s = 0; s < sheetsAbove; ++s) {
      const Sheet parent = sheets[static_cast<size_t>(k - 1)][s];
      for (size_t i = 0; i + 1 < parent.ids.size(); ++i) {
        if (here.size() >= kMaxRecordsPerLevel) break;
        const int choice = in.ConsumeIntegralInRange(0, 5);
        if (choice <= 1) continue;  // no breakdown
        const int rows = in.ConsumeIntegralInRange(1, 4);
        const int sheet = newSheet(k, rows);
        above[static_cast<size_t>(parent.ids[i])].childSheet = sheet;
        if (choice == 4) {
          // Written once longer: the old tail stays past the closing
          // record, each a row as it was (a stale copy of a row of the
          // sheet), chained as before, its old closing record last.
          const std::vector<int> live = sheets[static_cast<size_t>(k)][static_cast<size_t>(sheet)].ids;
          const int tail = in.ConsumeIntegralInRange(1, 3);
          int prev = -1;
          for (int t = 0; t < tail; ++t) {
            const bool closing = t == tail - 1 && in.ConsumeBool();
            Logical l{closing ? 'G' : ' '};
            if (!closing)
              l.copyOf = live[static_cast<size_t>(in.ConsumeIntegralInRange<size_t>(0, live.size() - 2))];
            here.push_back(l);
            if (prev >= 0) here[static_cast<size_t>(prev)].next = static_cast<int>(here.size()) - 1;
            prev = static_cast<int>(here.size()) - 1;
          }
        } else if (choice == 5 && here.size() < kMaxRecordsPerLevel) {
          // A sheet emptied since: its records stay, named by no row.
          newSheet(k, in.ConsumeIntegralInRange(1, 3));
        }
      }
    }
  }

  // Where each record lies: the top sheet in file order, a deeper level in
  // an order the input shuffles.
  e.files.resize(static_cast<size_t>(e.levels) + 1);
  std::vector<std::vector<int>> pos(static_cast<size_t>(e.levels) + 1);
  for (int k = 1; k <= e.levels; ++k) {
    const size_t n = recs[static_cast<size_t>(k)].size();
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    if (k > 1)
      for (size_t i = n; i > 1; --i) std::swap(order[i - 1], order[in.ConsumeIntegralInRange<size_t>(0, i - 1)]);
    pos[static_cast<size_t>(k)].assign(n, 0);
    for (size_t i = 0; i < n; ++i) pos[static_cast<size_t>(k)][static_cast<size_t>(order[i])] = static_cast<int>(i) + 1;
  }
  const auto firstOf = [&](int level, int sheet) {
    return pos[static_cast<size_t>(level)][static_cast<size_t>(
        sheets[static_cast<size_t>(level)][static_cast<size_t>(sheet)].ids.front())];
  };
  e.firsts.resize(static_cast<size_t>(e.levels) + 2);
  for (int k = 1; k <= e.levels; ++k) {
    const auto& lr = recs[static_cast<size_t>(k)];
    auto& out = e.files[static_cast<size_t>(k)].recs;
    out.resize(lr.size());
    for (size_t id = 0; id < lr.size(); ++id) {
      Rec& r = out[static_cast<size_t>(pos[static_cast<size_t>(k)][id]) - 1];
      r.own = pos[static_cast<size_t>(k)][id];
      r.kind = lr[id].kind;
      r.next = lr[id].next >= 0 ? pos[static_cast<size_t>(k)][static_cast<size_t>(lr[id].next)] : kNone;
      const int sheet = lr[id].copyOf >= 0 ? lr[static_cast<size_t>(lr[id].copyOf)].childSheet : lr[id].childSheet;
      r.child = sheet >= 0 ? firstOf(k + 1, sheet) : kNone;
    }
    if (k > 1)
      for (size_t s = 0; s < sheets[static_cast<size_t>(k)].size(); ++s) {
        const int f = firstOf(k, static_cast<int>(s));
        out[static_cast<size_t>(f) - 1].firstOfSheet = true;
        e.firsts[static_cast<size_t>(k)].push_back(f);
      }
  }

  // Damage.
  const int damages = in.ConsumeIntegralInRange(0, 4);
  for (int d = 0; d < damages; ++d) {
    const int k = in.ConsumeIntegralInRange(1, e.levels);
    LevelFile& f = e.files[static_cast<size_t>(k)];
    const int op = in.ConsumeIntegralInRange(0, 15);
    if (op == 14) {
      f.cutBytes = in.ConsumeIntegralInRange(1, e.length - 1);
      continue;
    }
    if (op == 15) {
      f.absent = true;
      continue;
    }
    if (f.recs.empty()) continue;
    const int count = f.count();
    const size_t at = in.ConsumeIntegralInRange<size_t>(0, f.recs.size() - 1);
    Rec& r = f.recs[at];
    const int n = static_cast<int>(at) + 1;
    const int below = k < e.levels ? e.files[static_cast<size_t>(k + 1)].count() : 0;
    const auto& belowFirsts = e.firsts[static_cast<size_t>(k + 1)];
    switch (op) {
      case 0:
      case 1:
      case 2:  // the breakdown of another row, or a sheet emptied
        if (!belowFirsts.empty()) r.child = belowFirsts[in.ConsumeIntegralInRange<size_t>(0, belowFirsts.size() - 1)];
        break;
      case 3:
      case 4: {  // the breakdown link of another record of the level, whatever it is
        const Rec& other = f.recs[in.ConsumeIntegralInRange<size_t>(0, f.recs.size() - 1)];
        r.child = other.child;
        break;
      }
      case 5: {  // any breakdown link: none, a record anywhere in the level below, past its end
        const int c = in.ConsumeIntegralInRange(0, below + 2);
        r.child = c == 0 ? kNone : c;
        break;
      }
      case 6: r.next = n; break;                                     // a self-link
      case 7: r.next = in.ConsumeIntegralInRange(1, count); break;  // a loop, a chain run into another
      case 8: r.next = count + in.ConsumeIntegralInRange(1, 3); break;
      case 9: r.own = in.ConsumeIntegralInRange(1, count + 1); break;
      case 10: r.own = kBad; break;
      case 11: r.next = kBad; break;
      case 12: r.child = kBad; break;
      case 13: r.kind = r.kind == 'G' ? ' ' : 'G'; break;
      default: break;
    }
  }
  return e;
}

// ---------------------------------------------------------------- bytes

std::string Field(int value, bool hex, int form) {
  char buf[8];
  if (value == kNone) {
    static const char* const kDecimal[] = {" -99", "    ", "   0"};
    static const char* const kHex[] = {" -99", "    ", "FFFF", "EEEE", "   0"};
    return hex ? kHex[form % 5] : kDecimal[form % 3];
  }
  if (value == kBad) {
    static const char* const kForms[] = {"  x7", "  -5", " 1 2", "+  3"};
    return kForms[form % 4];
  }
  std::snprintf(buf, sizeof buf, hex ? "%4X" : "%4d", value);
  return buf;
}

std::string Bytes(const Estimate& e, int level) {
  const LevelFile& f = e.files[static_cast<size_t>(level)];
  std::string out;
  for (size_t i = 0; i < f.recs.size(); ++i) {
    const Rec& r = f.recs[i];
    std::string rec(static_cast<size_t>(e.length), ' ');
    rec[0] = r.firstOfSheet ? '@' : ' ';
    rec[2] = r.kind;
    const int form = e.style + static_cast<int>(i);
    rec.replace(3, 4, Field(r.own, e.hex, form));
    rec.replace(7, 4, Field(r.next, e.hex, form + 1));
    rec.replace(11, 4, Field(r.child, e.hex, form + 2));
    const std::string name = "L" + std::to_string(level) + "R" + std::to_string(i + 1);
    rec.replace(19, name.size(), name);
    out += rec;
  }
  out.append(static_cast<size_t>(f.cutBytes), 'x');
  return out;
}

// ---------------------------------------------------------------- recount

// What a record is, the stronger sort winning where it is reached twice.
enum Status : std::uint8_t {
  kNoRow,
  kBelowClosing,  // hangs below a closing record's breakdown link: either answer stands
  kPastDamage,    // of a damaged sheet or hanging below one
  kSureRow,
};

// A damaged sheet: the sheet of `level` that begins at `first` (0: the file
// as a whole, the top sheet at level 1).
using Damaged = std::pair<int, int>;

struct Recount {
  std::vector<std::vector<Status>> status;  // by level, by record
  std::vector<std::vector<Damaged>> cause;  // of a record past damage
};

bool Clean(const Rec& r, int n, int count) {
  if (r.own == kBad || r.next == kBad || r.child == kBad) return false;
  if (r.own != n) return false;
  if (r.next != kNone && r.next > count) return false;
  return !(r.next == n && r.kind != 'G');
}

Recount Count(const Estimate& e) {
  Recount rc;
  rc.status.resize(static_cast<size_t>(e.levels) + 1);
  rc.cause.resize(static_cast<size_t>(e.levels) + 1);
  const auto mark = [&](int level, int n, Status s, Damaged why) {
    Status& st = rc.status[static_cast<size_t>(level)][static_cast<size_t>(n)];
    if (s <= st) return;
    st = s;
    rc.cause[static_cast<size_t>(level)][static_cast<size_t>(n)] = why;
  };
  for (int k = 1; k <= e.levels; ++k) {
    const LevelFile& f = e.files[static_cast<size_t>(k)];
    const int count = f.count();
    rc.status[static_cast<size_t>(k)].assign(static_cast<size_t>(count) + 1, kNoRow);
    rc.cause[static_cast<size_t>(k)].assign(static_cast<size_t>(count) + 1, {0, 0});
    if (f.absent) continue;
    if (k == 1) {
      // The top sheet: every record of the file, in order; one damaged
      // record or a cut file and the sheet is refused.
      bool damaged = f.cutBytes != 0;
      for (int n = 1; n <= count; ++n) damaged = damaged || !Clean(f.recs[static_cast<size_t>(n) - 1], n, count);
      for (int n = 1; n <= count; ++n) mark(1, n, damaged ? kPastDamage : kSureRow, {1, 0});
      continue;
    }
    // A record belongs to one sheet: the next links naming each record.
    std::vector<int> into(static_cast<size_t>(count) + 1, 0);
    for (int q = 1; q <= count; ++q) {
      const int next = f.recs[static_cast<size_t>(q) - 1].next;
      if (next >= 1 && next <= count && next != q) ++into[static_cast<size_t>(next)];
    }
    const LevelFile& up = e.files[static_cast<size_t>(k - 1)];
    std::vector<int> passed;
    std::vector<char> seen(static_cast<size_t>(count) + 1);
    for (int p = 1; p <= up.count(); ++p) {
      Status s = rc.status[static_cast<size_t>(k - 1)][static_cast<size_t>(p)];
      const Rec& parent = up.recs[static_cast<size_t>(p) - 1];
      const int c = parent.child;
      if (s == kNoRow || c < 1 || c > count) continue;
      if (parent.kind == 'G' && s == kSureRow) s = kBelowClosing;
      // The sheet's chain from its first record to its end, and whether it
      // reads whole: no loop, no record whose numbers are bad, none that
      // another next link names too, no first record another names.
      bool damaged = f.cutBytes != 0;
      passed.clear();
      std::fill(seen.begin(), seen.end(), 0);
      for (int r = c; r >= 1 && r <= count;) {
        if (seen[static_cast<size_t>(r)]) {
          damaged = true;  // a loop: every record of it is reached
          break;
        }
        seen[static_cast<size_t>(r)] = 1;
        passed.push_back(r);
        const Rec& rec = f.recs[static_cast<size_t>(r) - 1];
        if (!Clean(rec, r, count) || into[static_cast<size_t>(r)] > (r == c ? 0 : 1)) damaged = true;
        if (rec.next == kNone || rec.next == kBad || rec.next == r) break;
        r = rec.next;
      }
      Damaged why = rc.cause[static_cast<size_t>(k - 1)][static_cast<size_t>(p)];
      if (s != kPastDamage && damaged) {
        s = kPastDamage;
        why = {k, f.cutBytes != 0 ? 0 : c};
      }
      for (int r : passed) mark(k, r, s, why);
    }
  }
  return rc;
}

// ---------------------------------------------------------------- the run

class CountingUi : public kv::bench::QuietUi {
 public:
  int MsgBox(std::string_view text, int, std::string_view) override {
    ++shown;
    last.assign(text);
    return kv::vbOK;
  }
  int shown = 0;
  std::string last;
};

struct Fixture {
  CountingUi ui;
  kv::ProgramState st{ui};

  Fixture() {
    kv::fuzz::UseTemporaryProgramFolder(st, "kvowners-fuzz");
    st.Imax = 200;
    for (int l = 1; l <= 8; ++l) st.LevelExt[l] = ".Y" + std::to_string(l);
  }
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "breakdown_owners_fuzz: %s\n", what);
  std::abort();
}

bool Same(const kv::LevelFileProblem& a, const kv::LevelFileProblem& b) {
  return a.fault == b.fault && a.record == b.record && a.rows == b.rows && a.levelShift == b.levelShift;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fx;
  FuzzedDataProvider in(data, size);
  const Estimate e = Build(in);
  kv::ProgramState& st = fx.st;
  st.DataLen = e.length;
  st.H_Link = e.hex ? "16" : "10";
  st.LevelCount = e.levels;

  std::vector<std::string> bytes(static_cast<size_t>(e.levels) + 1);
  std::vector<kv::MemoryRecords> memory;
  memory.reserve(static_cast<size_t>(e.levels) + 1);
  memory.emplace_back(std::string_view(), e.length);
  for (int k = 1; k <= 8; ++k) {
    const std::string path = st.WorkFileBase + st.LevelExt[k];
    if (k > e.levels || e.files[static_cast<size_t>(k)].absent) {
      std::error_code ec;
      stdfs::remove(path, ec);
      if (k <= e.levels) memory.emplace_back(std::string_view(), e.length);
      continue;
    }
    bytes[static_cast<size_t>(k)] = Bytes(e, k);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes[static_cast<size_t>(k)];
    memory.emplace_back(bytes[static_cast<size_t>(k)], e.length);
  }
  const kv::LevelSourceOf inMemory = [&](int k) -> const kv::RecordSource* {
    if (k < 1 || k > e.levels || e.files[static_cast<size_t>(k)].absent) return nullptr;
    return &memory[static_cast<size_t>(k)];
  };

  const Recount rc = Count(e);
  // Whether the checked reader refuses a damaged sheet, asked once each.
  std::map<Damaged, bool> refused;
  const auto isRefused = [&](Damaged d) {
    auto it = refused.find(d);
    if (it != refused.end()) return it->second;
    const kv::RecordSource* src = inMemory(d.first);
    kv::SheetChain chain;
    const bool top = d.first == 1;
    // A file damaged as a whole refuses every sheet of it, its first among them.
    const int first = top || d.second < 1 ? 1 : d.second;
    const bool no = src == nullptr || !kv::ReadSheetChain(*src, top, first, e.hex, kMaxRecordsPerLevel * 4, chain);
    return refused[d] = !no;
  };

  for (int k = 2; k <= e.levels; ++k) {
    const LevelFile& up = e.files[static_cast<size_t>(k - 1)];
    const int count = e.files[static_cast<size_t>(k)].count();
    // The rows of the level above naming each record as their breakdown.
    std::vector<int> sure(static_cast<size_t>(count) + 4, 0), any(sure), named(sure);
    std::vector<std::vector<Damaged>> causes(sure.size());
    for (int p = 1; p <= up.count(); ++p) {
      const Rec& r = up.recs[static_cast<size_t>(p) - 1];
      if (r.child < 1 || r.child >= static_cast<int>(sure.size())) continue;
      const size_t c = static_cast<size_t>(r.child);
      ++named[c];
      const Status s = up.absent ? kNoRow : rc.status[static_cast<size_t>(k - 1)][static_cast<size_t>(p)];
      if (s == kNoRow) continue;
      ++any[c];
      if (r.kind == 'G' || s == kBelowClosing) continue;  // either answer stands
      if (s == kSureRow)
        ++sure[c];
      else
        causes[c].push_back(rc.cause[static_cast<size_t>(k - 1)][static_cast<size_t>(p)]);
    }

    for (int first = 1; first < static_cast<int>(sure.size()); ++first) {
      const size_t f = static_cast<size_t>(first);
      const kv::LevelFileProblem p = kv::BreakdownOwnersCheck(inMemory, k, first, e.hex);
      Check(!p || p.fault == kv::LevelFault::SharedRecord, "the check told other damage than a shared breakdown");
      Check(!p || (p.record == first && p.levelShift == 0 && p.rows == 0), "the check named another record");
      if (sure[f] >= 2) Check(bool(p), "two rows reached name one breakdown and the check let it pass");
      if (any[f] <= 1) Check(!p, "the check refused a breakdown at most one row names");
      if (!p && any[f] >= 2)
        for (const Damaged& d : causes[f]) Check(isRefused(d), "a row past damage names a breakdown, unrefused");

      if (named[f] == 0) continue;
      // The same check over the files on disk, as the editor asks it.
      const kv::LevelFileProblem onDisk = kv::BreakdownOwnersRead(st, st.WorkFileBase, k, first);
      Check(Same(onDisk, p), "the check over the files on disk differs from the check in memory");
    }

    // The editor going down from every record of the level above that names
    // a breakdown: refused, told once, when the chain reader or the check
    // finds damage; read in silence otherwise.
    if (up.absent) continue;
    for (int p = 1; p <= up.count(); ++p) {
      const Rec& r = up.recs[static_cast<size_t>(p) - 1];
      if (r.child == kNone) continue;
      st.ParentRows[k - 1] = bytes[static_cast<size_t>(k - 1)].substr(static_cast<size_t>(p - 1) * e.length,
                                                                      static_cast<size_t>(e.length));
      fx.ui.shown = 0;
      const bool read = kv::LevelChainCheck(st, k);
      Check(read == (fx.ui.shown == 0), "a refusal not told exactly once, or a read that told something");
      if (r.child == kBad || r.child >= static_cast<int>(sure.size())) {
        Check(!read, "a breakdown link that is no record read as a sheet");
        continue;
      }
      const size_t f = static_cast<size_t>(r.child);
      // What the chain reader finds, as the editor asks it.
      kv::SheetChain chain;
      kv::LevelFileProblem chainProblem;
      const kv::RecordSource* src = inMemory(k);
      if (src == nullptr) {
        chainProblem = {kv::LevelFault::LinkPastEnd, 0};
      } else {
        chainProblem = kv::ReadSheetChain(*src, false, r.child, e.hex, st.Imax + 2, chain);
        if (!chainProblem && k < e.levels) chainProblem = kv::SheetBreakdownsCheck(chain, e.hex);
      }
      if (chainProblem) {
        Check(!read, "a damaged chain read as a sheet");
        continue;
      }
      if (sure[f] >= 2) {
        Check(!read, "going down into a breakdown two rows name was not refused");
        const std::string file = "F.Y" + std::to_string(k);
        const std::string record = "(レコード " + std::to_string(r.child) + ")";
        Check(fx.ui.last.find(file) != std::string::npos && fx.ui.last.find(record) != std::string::npos,
              "the refusal of a shared breakdown does not name its file and record");
      }
      if (any[f] <= 1) Check(read, "going down into a breakdown one row names was refused");
    }
  }
  return 0;
}
