#pragma once
// The random estimator (soak): what its files share. The soak plays an
// estimator on the whole program for many steps and checks, after every
// step, what the user would see and what is on disk against a reading of its
// own: the level files, the layout file and the packed estimate are decoded
// here byte by byte (Shift-JIS through iconv, the archive through libzip),
// never through the program's readers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kv::soak {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Texts and numbers
// ---------------------------------------------------------------------------

std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
std::string Trim(std::string_view s);
// The bytes of a file; ok tells whether it could be opened.
std::string ReadBytes(const fs::path& p, bool& ok);

// A decimal number held exactly: value = units / 10^4 (four decimals are all
// the columns have). Products are formed at eight decimals and cut.
struct Num {
  __int128 units = 0;  // value * 10^4
};
// A shown or stored number text ("1,234.50", " -12", "") read as a number:
// nullopt when it is no number; blanks read as 0.
std::optional<Num> ParseNum(std::string_view text);
// An overflow mark: a run of two or more "+" (or "-"), blanks around it.
bool IsOverflowMark(std::string_view text);
std::string NumText(const Num& n);
// A value at 10^-8 cut to `decimals` (toward zero), as the columns store it.
Num CutTo(__int128 v8, int decimals);
// The characters a value takes in a column of that many decimals (no
// grouping): sign, whole digits, point and decimals.
int TextLength(const Num& n, int decimals);
// A text as the checks compare it: no blanks (half or full width), line
// breaks or thousands separators (the grid wraps two-line cells and groups
// digits, the record pads).
std::string Plain(std::string_view t);
// The first n bytes of a Shift-JIS text, less a double-byte character the
// cut would split.
std::string_view SjisHead(std::string_view t, size_t n);
std::string Show(std::string_view t);

// The consumption-tax row of the estimate's settings ([Boot] STax,
// STaxMethod, STaxMethodKeta): the running sum times the rate (a fixed-point
// product of four decimals), brought to a multiple of 10^keta by the method,
// each on the magnitude with the sign kept: 0 up, 1 down, 2 half up (a half
// and more up; at a unit of 10 and more the whole part alone decides).
// nullopt where the rule gives no answer.
struct TaxRule {
  bool known = false;
  Num percent;
  int method = 1;
  int keta = 0;
  std::optional<Num> Apply(const Num& sum) const;
  bool operator==(const TaxRule& o) const {
    return known == o.known && percent.units == o.percent.units && method == o.method && keta == o.keta;
  }
};

// A value (x 10^8) brought to a multiple of 10^keta by a rounding method
// of the settings (0 up, 1 down, 2 half up, as the tax rule has them).
Num RoundedByMethod(__int128 v8, int method, int keta);

// The tax rule of a settings file ([Boot] STax, STaxMethod, STaxMethodKeta);
// of its bytes.
TaxRule TaxRuleOf(const fs::path& iniFile);
TaxRule TaxRuleIn(const std::string& iniBytes);

// The rounding of the Ｙ calculation at the digit `unit` (1, 10, .. 10000):
// the value's whole part to a multiple of 10 x unit, a half upward.
Num YRounded(const Num& value, long long unit);

// ---------------------------------------------------------------------------
// Column definitions of a level, from the layout file (".Y$") of the work set
// ---------------------------------------------------------------------------

struct ColumnDef {
  std::string heading;
  std::string type;      // "W", "S", "A2", "C", "0", ...
  int decimals = 0;      // after the first character for S/A/Q/I codes, else the code
  int start = 0;         // 1-based byte position in the record
  int width = 0;
  std::string rowDef;    // "[[D*[[F"
  std::string totalDef;  // "SUM"
  std::string carryDef;  // "->[$F"
  bool Numeric() const;
};
using LevelColumns = std::vector<ColumnDef>;  // index 0 = column 1

// Levels 1..n of the layout file (index 0 unused); empty with `why` on a
// file that does not read.
std::vector<LevelColumns> ReadLayout(const fs::path& file, std::string& why);
// The same from the file's bytes.
std::vector<LevelColumns> ReadLayoutText(const std::string& bytes, std::string& why);

// ---------------------------------------------------------------------------
// Level files
// ---------------------------------------------------------------------------

// The record length of the samples and of the installation's settings.
inline constexpr int kRecLen = 256;

// How an estimate's level files are stored: the length of their records
// ([Boot] DataLen, 256 or 512 bytes) and the base of the record numbers in
// them ([Boot] H_Link: "16" hexadecimal, any other value decimal).
struct RecordForm {
  int length = kRecLen;
  bool hex = true;
  bool operator==(const RecordForm&) const = default;
};
// The form a settings file names (the samples' where it names none).
RecordForm RecordFormOf(const fs::path& iniFile);
RecordForm RecordFormIn(const std::string& iniBytes);
// The form of a packed set, its entries by extension (its ".INI").
RecordForm RecordFormOfSet(const std::map<std::string, std::string>& byExt);

// A stored record number ("   1", "  1A", " -99"): the number, 0 for none,
// -1 for a field that is no record number.
int ReadLink(std::string_view field, bool hex);

struct FileSheet {
  int level = 0;
  std::vector<int> recNos;                // of the rows, in sheet order
  std::vector<std::string> rows;          // the row records, closing record left out
  std::string closing;                    // the "G" record
  int closingNo = 0;                      // its record number
  std::vector<int> children;              // per row: index into the next level's sheets, -1 none
};

// Every sheet of every level reached from level 1, read from the level
// files of `workBase` (work folder + work name), or from their bytes by
// extension, with records of the form's length and links of its base;
// problems of the chains go into `faults` (one text each).
struct EstimateFiles {
  int levels = 0;
  std::vector<std::vector<FileSheet>> sheets;  // [level][i]; level 1 has one sheet
  std::vector<std::string> faults;
};
EstimateFiles ReadEstimateFiles(const std::string& workBase, int maxLevel, const RecordForm& form,
                                const std::map<std::string, std::string>* bytesByExt = nullptr);

// Whether every record of `sh` (its rows and its closing record) held the same
// bytes in the level file before (`before`, by extension ".Y<level>"), the
// page numbers (bytes 16-19) aside: a sheet reached again through a link
// brought back (an undo of a row delete), not written.
bool SheetRecordsKept(const FileSheet& sh, const std::map<std::string, std::string>& before);

// The cell text of column `c` (1-based) of a record, as bytes.
std::string Field(const std::string& rec, const LevelColumns& cols, int c);

// A value of an INI file ("" when there is none), read as text; of the
// file's bytes.
std::string IniValue(const fs::path& file, const std::string& section, const std::string& key);
std::string IniValueIn(const std::string& bytes, const std::string& section, const std::string& key);

// ---------------------------------------------------------------------------
// The packed estimate
// ---------------------------------------------------------------------------

// Every entry of a zip archive by its name (no folders); false when it does
// not open.
bool ReadArchive(const fs::path& file, std::map<std::string, std::string>& entries, std::string& why);
// A zip archive of the entries (by name), written whole.
bool WriteArchive(const fs::path& file, const std::map<std::string, std::string>& entries);

// ---------------------------------------------------------------------------
// Files of the soak's folder
// ---------------------------------------------------------------------------

struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t mtime = 0;
  bool operator==(const FileStamp&) const = default;
};
std::map<std::string, FileStamp> StampTree(const fs::path& root);
// The files of the program folder the program has no business changing:
// all but the data and work folders and its own state files beside it
// (window, zoom, recent-file and reference settings; the installation's
// current settings; the printer's settings and their copy for the print
// program; the search's condition and result files; the classification
// build's index; the print job and the cover tool's settings; the lock that
// keeps a second editor out of the folder).
std::map<std::string, FileStamp> ForeignStamps(const fs::path& prog);
// Size and time of a file; zeros when there is none.
FileStamp StampOf(const fs::path& file);

// ---------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------

struct RunSettings {
  std::uint64_t seed = 1;
  long steps = 2000;
  bool trace = false;       // every action printed as it runs
  std::string reportFile;   // one summary line appended here
};

struct RunResult {
  long steps = 0;
  long checks = 0;
  std::map<std::string, long> checksByKind;
  long sessions = 0;
  std::map<std::string, long> violations;  // by kind
  std::map<std::string, long> boxes;       // message box texts shown, by text
  std::vector<std::string> reports;        // seed, step, kind, detail, last actions
};

// Plays the estimator for `steps` steps from `seed` (each program session
// in a child process of its own: closing the program ends the process).
RunResult RunSoak(const RunSettings& settings);

}  // namespace kv::soak
