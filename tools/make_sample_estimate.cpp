// Build step of the program folder: a sample estimate, packed from a readable
// table.
//
//   make_sample_estimate <program-dir> <rows.tsv> <estimate.YZH> [<columns.tsv> | --equipment <base text>]
//
// The program folder must already hold its settings files and the base text
// set: the program's own start-up runs on a scratch copy of it, so that the
// estimate is laid out in the columns, record length and link base a new
// estimate gets and carries the untitled layout file and settings file. With
// a column table (as make_base_text reads one, base_text_write.h) the scratch
// copy's base text is made from it first, and the estimate carries that
// layout instead, the same on every level. With --equipment the scratch copy
// is set up as the equipment edition is: KVEDITION.INI [Edition] SystemKind=1
// and DAVIROV.INI [Boot] KVtext naming the program folder's base text file
// given (its set lays out the estimate, and the start-up reads the equipment
// definitions VEZ_SIKI.DAT). The rows become the level work files of the
// estimate, which the program's own pack code packs into <estimate.YZH> (and
// its object pack beside it).
//
// The table (UTF-8) has one row a line, fields separated by one Tab: a header
// line that names the columns (階層, 行種別, then column headings), then the
// rows in sheet order, each breakdown following the row it belongs to. Lines
// beginning with "#" and empty lines are skipped. "\n" in a text breaks a
// two-line ("W") cell; numbers may carry thousands separators.
//
// The values the calculation computes are written in the table and checked
// here, so that the stored estimate agrees with what a recalculation gives:
// a column whose row definition multiplies two columns ("[[D*[[F") holds
// their product cut to the column's decimals on every item row; a "SUM"
// column holds the running totals of the total rows (of the item rows and the
// equipment edition's "Z" and "S" rows, as the level calculation adds them);
// a row with a breakdown holds the breakdown's totals in the columns its carry
// definitions name. In the equipment edition a product is taken rounded as
// the row's unit code says, and each sheet is what the equipment
// recalculation leaves it (rule rows, rounded amounts, the "Z" and "S" rows
// and the totals as the table has them). So
// are the names a code lookup writes: a code in a classification code column
// ("I1", "I2") is one of its master's (the program folder's master files), and
// the name column to its right holds the master's name of the code, as typing
// the code would store it; without a code that column is empty.
// Anything else that would not be stored as written (a text too long for its
// column, a number that does not fit, a character without a Shift-JIS form)
// stops the build with a message naming the line; nothing is written then.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup_init.h"
#include "base_text_write.h"
#include "calc/calc_engine.h"
#include "calc/equipment/equipment_recalc.h"
#include "calc/zoku_unit_round.h"
#include "classify/siwake_master.h"
#include "core/column_letter.h"
#include "core/currency.h"
#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/record_file.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "sheet/cell_commit.h"
#include "sheet/cell_text_store.h"
#include "sheet/sheet_fields.h"
#include "state/column_numbers.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "storage/estimate_pack.h"
#include "storage/row_record.h"
#include "table_text.h"
#include "quiet_ui.h"

namespace {

namespace stdfs = std::filesystem;
using kv::tools::Failure;
using kv::tools::ReadTableLines;
using kv::tools::Stored;
using kv::tools::TableLine;

// The start-up runs without a user: any message it has is a fault of the
// program folder and stops the build.
class BuildUi : public kv::bench::QuietUi {
 public:
  int MsgBox(std::string_view text, int, std::string_view) override {
    throw Failure{"the start-up said: " + std::string(text)};
  }
  [[noreturn]] void EndProgram(int exitCode) override {
    throw Failure{"the start-up ended the program (" + std::to_string(exitCode) + ")"};
  }
};

// A scratch copy of the program folder's files, removed afterwards.
class ScratchFolder {
 public:
  explicit ScratchFolder(const stdfs::path& programDir) {
    std::string tmpl = (stdfs::temp_directory_path() / "kvsample-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw Failure{"cannot make a scratch folder"};
    path_ = tmpl;
    for (const auto& e : stdfs::directory_iterator(programDir))
      if (e.is_regular_file() && e.path().filename() != "korvane")
        stdfs::copy_file(e.path(), path_ / e.path().filename());
  }
  ~ScratchFolder() {
    std::error_code ec;
    stdfs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const stdfs::path& path() const { return path_; }

 private:
  stdfs::path path_;
};

struct Row {
  std::string where;  // file:line, for messages
  int level = 1;
  char kind = kv::kKindItem;  // byte 3, Shift-JIS
  std::vector<std::pair<std::string, std::string>> cells;  // heading, text as written
  std::vector<size_t> children;                            // rows of its breakdown
};

struct Table {
  std::vector<Row> rows;
  std::vector<size_t> top;  // the rows of the level-1 sheet
};

Table ReadTable(const stdfs::path& path, int levelCount) {
  Table t;
  std::vector<std::string> headings;
  std::array<std::optional<size_t>, 10> lastAt{};  // the last row read at each level
  for (TableLine& l : ReadTableLines(path)) {
    const std::string& where = l.where;
    std::vector<std::string>& f = l.fields;
    if (headings.empty()) {
      if (f.size() < 3 || f[0] != "階層" || f[1] != "行種別") throw Failure{where + ": header 階層, 行種別, headings expected"};
      headings.assign(f.begin() + 2, f.end());
      continue;
    }
    if (f.size() > headings.size() + 2) throw Failure{where + ": more fields than headings"};
    f.resize(headings.size() + 2);

    Row r;
    r.where = where;
    r.level = kv::WholeNumberValue(f[0]);
    if (r.level < 1 || r.level > levelCount || std::to_string(r.level) != f[0])
      throw Failure{where + ": level must be 1.." + std::to_string(levelCount)};
    const std::string kind = Stored(f[1], where);
    if (kind.size() > 1) throw Failure{where + ": the row kind is one character"};
    if (!kind.empty()) r.kind = kind[0];
    for (size_t i = 0; i < headings.size(); ++i)
      if (!f[i + 2].empty()) r.cells.emplace_back(headings[i], f[i + 2]);

    const size_t index = t.rows.size();
    if (r.level == 1) {
      t.top.push_back(index);
    } else {
      const std::optional<size_t> parent = lastAt[static_cast<size_t>(r.level - 1)];
      if (!parent) throw Failure{where + ": a row of level " + f[0] + " needs a row of the level above it"};
      t.rows[*parent].children.push_back(index);
    }
    lastAt[static_cast<size_t>(r.level)] = index;
    for (size_t l = static_cast<size_t>(r.level) + 1; l < lastAt.size(); ++l) lastAt[l].reset();
    t.rows.push_back(std::move(r));
  }
  if (headings.empty() || t.top.empty()) throw Failure{path.string() + ": no rows"};
  return t;
}

// Writes the sheets of the table into the level work files of a work set, and
// checks the values the calculation computes.
class SampleWriter {
 public:
  SampleWriter(kv::ProgramState& st, const Table& table) : st_(st), table_(table) {}

  void Write() {
    for (int L = 1; L <= st_.LevelCount; ++L) nextRecord_[static_cast<size_t>(L)] = 1;
    WriteSheet(1, table_.top);
    for (auto& [level, file] : files_) file->Close();
  }

 private:
  struct Sheet {
    int first = kv::kNoRecord;  // first record in the level's file
    std::string closing;        // the closing record
  };

  bool Hex() const { return st_.H_Link == "16"; }

  int ColumnOf(int level, const std::string& heading, const std::string& where) const {
    for (int c = 1; c <= st_.ColCount[level]; ++c) {
      const std::string caption = kv::MidAnsi(st_.LevelCaption[level], st_.ColStart[level][c], st_.ColWidth[level][c]);
      if (kv::TrimBlanks(caption) == heading) return c;
    }
    throw Failure{where + ": level " + std::to_string(level) + " has no column " + heading};
  }

  kv::Currency ValueAt(const std::string& rec, int level, int c) const {
    return kv::Currency::Parse(kv::MidAnsi(rec, st_.ColStart[level][c], st_.ColWidth[level][c])).value_or(kv::Currency());
  }

  // A cell's text into the record, as the editor stores it.
  void PutCell(std::string& rec, int level, int c, const std::string& text, const std::string& where) {
    const std::string& type = st_.ColType[level][c];
    if (kv::IsNumericColumnType(type)) {
      std::string plain;
      for (char ch : text)
        if (ch != ',') plain += ch;
      const std::optional<kv::Currency> value = kv::Currency::Parse(plain);
      std::string fitted = plain;
      kv::NumFitColumn(st_, level, fitted, c);
      if (!value || plain.find_first_not_of("0123456789.-") != std::string::npos ||
          kv::Currency::Parse(fitted) != value)
        throw Failure{where + ": " + text + " does not fit column " + std::to_string(c) + " as written"};
      kv::FieldStore(rec, st_.ColStart[level][c], st_.ColWidth[level][c], fitted, st_.DataLen);
      return;
    }
    std::string lines = text;
    for (size_t p; (p = lines.find("\\n")) != std::string::npos;) lines.replace(p, 2, "\r\n");
    const std::string bytes = Stored(lines, where);
    if (type == "W") {
      std::string stored = lines;
      st_.SheetRows[1] = rec;
      kv::CellTextStore(st_, stored, c, 1, level);
      rec = st_.SheetRows[1];
      if (stored != lines) throw Failure{where + ": " + text + " is too long for the lines of its column"};
      return;
    }
    if (static_cast<int>(bytes.size()) > st_.ColWidth[level][c])
      throw Failure{where + ": " + text + " is longer than its column (" + std::to_string(st_.ColWidth[level][c]) +
                    " bytes)"};
    kv::FieldStore(rec, st_.ColStart[level][c], st_.ColWidth[level][c], bytes, st_.DataLen);
  }

  std::string RowRecord(const Row& r) {
    std::string rec(static_cast<size_t>(st_.DataLen), ' ');
    rec[kv::kKindPos - 1] = r.kind;
    if (r.kind == '\xD2') {  // ﾒ: a memo row's text runs from the first column on
      for (const auto& [heading, text] : r.cells) {
        const std::string bytes = Stored(text, r.where);
        if (static_cast<int>(bytes.size()) > std::min(st_.MemoRowMax, st_.DataLen - kv::kColumnDataPos + 1))
          throw Failure{r.where + ": the memo text is too long"};
        rec.replace(kv::kColumnDataPos - 1, bytes.size(), bytes);
      }
      return rec;
    }
    for (const auto& [heading, text] : r.cells) PutCell(rec, r.level, ColumnOf(r.level, heading, r.where), text, r.where);
    CheckCodes(rec, r.level, r.where);
    return rec;
  }

  // Every code column's code is in its master, and the name column to its
  // right holds what the lookup stores for it (nothing without a code).
  void CheckCodes(const std::string& rec, int level, const std::string& where) const {
    for (int c = 1; c < st_.ColCount[level]; ++c) {
      const std::string& type = st_.ColType[level][c];
      if (type.size() != 2 || type[0] != 'I' || (type[1] != '1' && type[1] != '2')) continue;
      const int table = type[1] - '0';
      // The two cells as display text.
      const std::string code(kv::TrimBlanks(kv::MidAnsi(rec, st_.ColStart[level][c], st_.ColWidth[level][c])));
      const std::string name(kv::TrimBlanks(kv::MidAnsi(rec, st_.ColStart[level][c + 1], st_.ColWidth[level][c + 1])));
      std::string want;  // Shift-JIS, then display text as the two above
      if (!code.empty() && !kv::SiwakeItemFind(st_, table, kv::ToSjis(code), want))
        throw Failure{where + ": code " + code + " is not in master " + type.substr(1)};
      want = std::string(kv::TrimBlanks(kv::FromSjis(kv::CutToBytes(want, st_.ColWidth[level][c + 1]))));
      if (name != want)
        throw Failure{where + ": column " + std::to_string(c + 1) + " should hold " +
                      (want.empty() ? std::string("nothing") : want) + " (the name of its code)"};
    }
  }

  void Expect(const std::string& rec, int level, int c, kv::Currency want, const std::string& where,
              const std::string& what) const {
    std::string fitted = want.ToText();
    kv::NumFitColumn(st_, level, fitted, c);
    if (ValueAt(rec, level, c) != kv::Currency::Parse(fitted).value_or(kv::Currency()))
      throw Failure{where + ": column " + std::to_string(c) + " should hold " +
                    std::string(kv::TrimBlanks(fitted)) + " (" + what + ")"};
  }

  // A value about to be stored in column c of the row, rounded up as the
  // row's unit code says (the equipment edition; unchanged otherwise).
  kv::Currency UnitRounded(const std::string& rec, int level, int c, kv::Currency v) const {
    return kv::Currency::Parse(kv::ZokuUnitRoundAt(st_, rec, v.ToText(), c, level)).value_or(v);
  }

  // In the equipment edition: the sheet is what the equipment recalculation
  // of the program leaves it, every cell of its rows and the totals of its
  // "SUM" columns.
  void ExpectEquipmentRecalc(int level, const std::vector<std::string>& records, const std::vector<std::string>& wheres,
                             const std::string& closing) {
    if (st_.SystemKind != 1) return;
    for (std::string& row : st_.SheetRows) row.assign(static_cast<size_t>(st_.DataLen), ' ');
    for (size_t i = 0; i < records.size(); ++i) st_.SheetRows[i + 1] = records[i];
    st_.UsedRows = static_cast<int>(records.size());
    st_.CurrentLevel = level;
    st_.SheetTotalRecord = closing;
    // A message of the calculation has stopped the build already (BuildUi).
    if (!kv::RecalcEquipmentTotals(st_, false)) throw Failure{wheres.front() + ": the equipment calculation failed"};
    auto cell = [&](const std::string& rec, int c) {
      return std::string(kv::TrimBlanks(kv::MidAnsi(rec, st_.ColStart[level][c], st_.ColWidth[level][c])));
    };
    auto heading = [&](int c) { return cell(st_.LevelCaption[level], c); };
    for (size_t i = 0; i < records.size(); ++i) {
      for (int c = 1; c <= st_.ColCount[level]; ++c) {
        const std::string want = cell(st_.SheetRows[i + 1], c);
        if (cell(records[i], c) != want)
          throw Failure{wheres[i] + ": the equipment calculation gives " + heading(c) + " " + want +
                        " (the table has " + cell(records[i], c) + ")"};
      }
    }
    for (int c = 1; c <= st_.ColCount[level]; ++c) {
      if (st_.ColTotalKind[level][c] == "SUM" && ValueAt(st_.SheetTotalRecord, level, c) != ValueAt(closing, level, c))
        throw Failure{wheres.front() + ": the equipment calculation gives the sheet a total " + heading(c) + " of " +
                      cell(st_.SheetTotalRecord, c)};
    }
  }

  // The two columns a row definition "[[X*[[Y" multiplies; nullopt for any
  // other definition.
  static std::optional<std::pair<int, int>> Product(const std::string& def) {
    if (def.size() != 7 || def.compare(0, 2, "[[") != 0 || def[3] != '*' || def.compare(4, 2, "[[") != 0)
      return std::nullopt;
    const int a = kv::ColLetterToNum(def.substr(2, 1));
    const int b = kv::ColLetterToNum(def.substr(6, 1));
    if (a < 1 || b < 1) return std::nullopt;
    return std::make_pair(a, b);
  }

  Sheet WriteSheet(int level, const std::vector<size_t>& rowIndexes) {
    if (rowIndexes.size() > static_cast<size_t>(st_.Imax)) throw Failure{"a sheet has more rows than Imax"};
    std::vector<std::string> records;
    std::vector<std::string> wheres;
    for (size_t i : rowIndexes) {
      const Row& r = table_.rows[i];
      std::string rec = RowRecord(r);
      kv::SetLinkField(rec, kv::kChildPos, kv::kNoRecord, Hex());
      if (!r.children.empty()) {
        if (level == st_.LevelCount) throw Failure{r.where + ": no level below for its breakdown"};
        st_.ParentRows[static_cast<size_t>(level)] = rec;  // the context of the breakdown's calculation
        const Sheet child = WriteSheet(level + 1, r.children);
        kv::SetLinkField(rec, kv::kChildPos, child.first, Hex());
        // The breakdown's totals, carried into this row.
        for (int c = 1; c <= st_.ColCount[level + 1]; ++c) {
          const std::string& carry = st_.ColCarryDef[level + 1][c];
          // "->[$F": the column letter stands four characters after "->".
          const size_t arrow = carry.find("->");
          if (arrow == std::string::npos || arrow + 4 >= carry.size()) continue;
          const int target = kv::ColLetterToNum(carry.substr(arrow + 4, 1));
          if (target < 1 || target > st_.ColCount[level]) continue;
          Expect(rec, level, target, ValueAt(child.closing, level + 1, c), r.where, "the total of its breakdown");
        }
      }
      if (r.kind == kv::kKindItem) {
        for (int c = 1; c <= st_.ColCount[level]; ++c) {
          const auto product = Product(st_.ColFormula[level][c]);
          if (!product) continue;
          const kv::Currency value = ValueAt(rec, level, product->first) * ValueAt(rec, level, product->second);
          Expect(rec, level, c, UnitRounded(rec, level, c, value), r.where, "the product of its row definition");
        }
      }
      records.push_back(std::move(rec));
      wheres.push_back(r.where);
    }

    // The running totals of the "SUM" columns, as the calculation keeps them.
    std::string closing = st_.TotalRecordDefaults[level];
    closing.resize(static_cast<size_t>(st_.DataLen), ' ');
    for (int c = 1; c <= st_.ColCount[level]; ++c) {
      if (st_.ColTotalKind[level][c] != "SUM") continue;
      kv::Currency sum;
      std::array<kv::Currency, 7> totals{};  // T1 .. T6
      for (size_t i = 0; i < records.size(); ++i) {
        const char kind = records[i][kv::kKindPos - 1];
        // Total rows "#", "$", "%", "ｱ", "ｲ", "ｳ" take the running total of
        // their order and reset it and every lower one.
        const size_t at = std::string_view("#$%\xB1\xB2\xB3").find(kind);
        const int order = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
        if (kind == kv::kKindItem || kind == 'Z' || kind == 'S') {
          const kv::Currency v = ValueAt(records[i], level, c);
          sum += v;
          for (int k = 1; k <= 6; ++k) totals[k] += v;
        } else if (order > 0) {
          Expect(records[i], level, c, totals[static_cast<size_t>(order)], wheres[i], "its running total");
          for (int k = 1; k <= order; ++k) totals[static_cast<size_t>(k)] = kv::Currency();
        }
      }
      std::string fitted = sum.ToText();
      kv::NumFitColumn(st_, level, fitted, c);
      kv::FieldStore(closing, st_.ColStart[level][c], st_.ColWidth[level][c], fitted, st_.DataLen);
    }
    closing[kv::kKindPos - 1] = kv::kClosingKind;
    kv::SetLinkField(closing, kv::kChildPos, kv::kNoRecord, Hex());
    closing.replace(kv::kObjectPos - 1, kv::kObjectWidth, std::string(kv::kObjectWidth, ' '));
    ExpectEquipmentRecalc(level, records, wheres, closing);
    records.push_back(closing);

    // The chain: consecutive records at the end of the level's file.
    int& next = nextRecord_[static_cast<size_t>(level)];
    Sheet sheet{next, closing};
    kv::RecordFile& file = File(level);
    for (size_t i = 0; i < records.size(); ++i) {
      const int own = next++;
      std::string& rec = records[i];
      if (level > 1) rec[kv::kMarkPos - 1] = i == 0 ? kv::kMarkFirst : kv::kMarkNone;
      kv::SetLinkField(rec, kv::kOwnPos, own, Hex());
      kv::SetLinkField(rec, kv::kNextPos, i + 1 < records.size() ? own + 1 : kv::kNoRecord, Hex());
      file.PutRecordText(own, rec);
    }
    return sheet;
  }

  kv::RecordFile& File(int level) {
    auto it = files_.find(level);
    if (it == files_.end()) {
      const std::string path = st_.WorkFileBase + st_.LevelExt[level];
      std::error_code ec;
      stdfs::remove(path, ec);
      it = files_.emplace(level, std::make_unique<kv::RecordFile>(path, st_.DataLen)).first;
    }
    return *it->second;
  }

  kv::ProgramState& st_;
  const Table& table_;
  std::array<int, 10> nextRecord_{};
  std::map<int, std::unique_ptr<kv::RecordFile>> files_;
};

void Run(int argc, char** argv) {
  const bool equipment = argc == 6 && std::string_view(argv[4]) == "--equipment";
  if (argc != 4 && argc != 5 && !equipment)
    throw Failure{"usage: make_sample_estimate <program-dir> <rows.tsv> <estimate.YZH>"
                  " [<columns.tsv> | --equipment <base text>]"};
  const stdfs::path programDir = argv[1];
  const stdfs::path output = stdfs::absolute(argv[3]);

  ScratchFolder scratch(programDir);
  if (argc == 5) kv::tools::WriteBaseText(scratch.path(), {argv[4]});
  BuildUi ui;
  kv::ProgramState st(ui);
  kv::CalcEngine calc;
  if (equipment) {
    if (!kv::IniPutString("Edition", "SystemKind", "1", scratch.path() / "KVEDITION.INI") ||
        !kv::IniPutString("Boot", "KVtext", argv[5], scratch.path() / "DAVIROV.INI"))
      throw Failure{"cannot set up the equipment edition in the scratch folder"};
    st.calc = &calc;  // the start-up reads the equipment definitions through it
  }
  // The masters are loaded by the start-up, for the codes' names.
  kv::SiwakeMasters masters;
  st.classify = &masters;
  st.NoSplash = true;
  kv::StartupInit(st, scratch.path().string());

  const Table table = ReadTable(argv[2], st.LevelCount);

  // The work set of the estimate: its levels, the untitled layout and the
  // program's estimate settings, under the estimate's name.
  stdfs::create_directories(output.parent_path());
  st.CurrentFilePath = output.string();
  const std::string name = output.stem().string();
  const std::string untitled = st.WorkFileBase;
  st.WorkFileBase = st.AppPath + st.WorkFolderName + "/" + name;
  SampleWriter(st, table).Write();
  stdfs::copy_file(kv::LayoutFilePath(st, untitled), kv::LayoutFilePath(st, st.WorkFileBase),
                   stdfs::copy_options::overwrite_existing);
  stdfs::copy_file(st.AppPath + "/DAVIROV.INI", st.WorkFileBase + ".INI", stdfs::copy_options::overwrite_existing);

  if (kv::PackEstimateFile(st, st.CurrentFilePath, true) != kv::kEstimatePacked)
    throw Failure{"cannot pack " + output.string()};
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kv::tools::RunTool("make_sample_estimate", [&] { Run(argc, argv); });
  // A tree with a fault planted in the calculation on purpose
  // (scripts/soak-mutants.sh) computes the samples wrongly, and its build
  // stops here; that script asks for the sample of the unchanged tree to be
  // kept instead (a failed run writes nothing over it), so that the program
  // with the fault can be built and run.
  std::error_code ec;
  if (result != 0 && argc >= 4 && std::getenv("KORVANE_KEEP_SAMPLES") && stdfs::is_regular_file(argv[3], ec)) {
    std::cerr << "make_sample_estimate: kept " << argv[3] << " as made before (KORVANE_KEEP_SAMPLES)\n";
    return 0;
  }
  return result;
}
