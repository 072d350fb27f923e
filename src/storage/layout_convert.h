#pragma once
// Moving an estimate's records from the form they were written in to the
// current one: its level work files read by its own layout file, record
// length, link base and sheet size, and written again by the current ones.
//
// Every record keeps its number, its marks and kind (bytes 1-3) and bytes
// 16-19 (the object file number of a closing record, the page mark of a first
// row: neither is stored in the link base). Its own number, next link and
// breakdown link (bytes 4-15) are written in the current link base. Each
// column of the current layout takes the value of the file's column of the
// same heading on the same level (headings compared without their blanks;
// the second column of one heading takes the second of the file), and stays
// blank where the file has none. A memo row keeps its text from byte 20 on.
// A level the file's layout does not describe was written with the current
// columns, as the editor reads it.
//
// Nothing is cut or dropped unseen: what the current form cannot hold whole
// is listed in the plan, and the caller converts only a plan without such
// losses. The plan reads the files it is given and writes nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/level_links.h"

namespace kv {

struct LayoutSummary;

// One column of a record form.
struct FormColumn {
  std::string heading;  // Shift-JIS, without blanks at either end
  std::string type;     // type code, without blanks
  int start = 0;        // first byte in the record (1-based)
  int width = 0;        // bytes
};

// How the records of an estimate's level files lie.
struct RecordForm {
  int recordLength = 256;
  bool hex = true;         // record numbers in hexadecimal ([Boot] H_Link "16")
  int sheetRows = 200;     // rows one sheet holds ([Boot] Imax; 200 for 0)
  int memoLength = 0;      // bytes of a memo row's text shown ([ﾒﾓ行] MAX)
  std::string zero = "0";  // [Boot] Zero: fill of missing decimals ("0" or " ")
  // The columns of each level 1..8; nullopt for a level the layout file does
  // not describe.
  std::array<std::optional<std::vector<FormColumn>>, 9> levels;
};

// The columns of a layout file laid out as the editor lays them: from byte
// 20 on, each after the one before. The other values are the caller's.
RecordForm RecordFormOf(const LayoutSummary& layout);

// What the current form cannot hold whole.
enum class LayoutLossKind {
  Dropped,        // values in a column the current layout lacks
  TooWide,        // values longer than the current column (a two-line text: its lines)
  Decimals,       // numbers with more decimals than the current column keeps
  NotANumber,     // texts in a column that is numeric now
  MemoTooLong,    // memo texts longer than a memo row shows now
  LongSheet,      // sheets of more rows than one sheet holds now
  RecordNumbers,  // record numbers the current link base cannot write in 4 characters
};

struct LayoutLoss {
  int level = 0;
  LayoutLossKind kind = LayoutLossKind::Dropped;
  std::string heading;  // Shift-JIS; the column's (Dropped: the file's, others: the current one's)
  int column = 0;       // its number in its layout (0: the loss is the level's)
  int limit = 0;        // TooWide: width; Decimals: decimals; MemoTooLong: bytes; LongSheet: rows
  int count = 0;        // rows (LongSheet: sheets; RecordNumbers: records)
};

// A level file of the current form.
struct ConvertedLevel {
  int level = 0;
  std::string bytes;
};

struct LayoutPlan {
  std::vector<LayoutLoss> losses;      // by level, then column
  std::vector<ConvertedLevel> levels;  // every level file there is, converted
  bool Whole() const { return losses.empty(); }
};

// A level file the plan could not read as the editor reads it: the level of
// the file the damaged record lies in, and what was found.
struct LayoutPlanFault {
  int level = 0;
  LevelFileProblem problem;
};

// The bytes of the level files of levels 1..8 (nullopt: no file).
using LevelFileBytes = std::array<std::optional<std::string>, 9>;

// Plans the conversion of the level files `files` of levels 1..levelCount
// from the form `from` to the form `to`. The sheets are walked from the top
// sheet down with the one checked walk (whole records, sound numbers, links
// inside the files, no loop, no record or breakdown reached twice, at most
// 1000 rows a sheet); the losses are counted over the records of those
// sheets only (a record no sheet reaches is converted all the same, its
// unreadable numbers written as none). False with `fault` on damage.
bool PlanLayoutConversion(const RecordForm& from, const RecordForm& to, int levelCount, const LevelFileBytes& files,
                          LayoutPlan& plan, LayoutPlanFault& fault);

// The losses as the user reads them (UTF-8): one line for each column
// heading and kind of loss (one for each kind of the levels' own), with the
// rows of each level, in the order of the losses.
std::vector<std::string> LayoutLossLines(const std::vector<LayoutLoss>& losses);

}  // namespace kv
