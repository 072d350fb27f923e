#pragma once
// A print form and the print's line widths read against the range table
// (print/print_ranges.h). The print dialog reads the form at its print
// button, the detail dialog when it opens and at OK, the set-up dialog its
// line widths when it opens, the print program both before it prints: each
// gives the same verdict and the same message, naming the file, the key, the
// value as it is stored and the range.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// A print form as the print lays out its pages, counted in the character
// grid of its page format: `gridColumns` characters across by `gridLines`
// lines down the paper; margins in half characters and half lines.
struct PrintFormPage {
  std::string name;        // [印刷書式] n
  int printColumns = 0;    // 印刷桁数: characters the columns share
  int rowsPerPage = 0;     // 印刷件数
  int leftMargin = 0;      // 左マージン, half characters
  int topMargin = 0;       // 上マージン, half lines
  int leftSpacing = 0;     // 最左スペーシング, characters
  std::string pageFormat;  // ページフォーマット: the section of MTMPRNW.INI
  int gridColumns = 0;     // 桁
  int gridLines = 0;       // 行
  std::string paper;       // 用紙: A4, B4, A3, B5
  bool landscape = false;  // 向き: 横
};

// The page formats of the program folder.
inline constexpr std::string_view kPageLimitsFile = "MTMPRNW.INI";

// A whole number written with digits (a sign before them allowed, blanks
// around them); nullopt for anything else, a number beyond 64 bits too.
std::optional<long long> StoredWholeNumber(std::string_view text);

// Whether a stored number is shown as it is stored rather than as `value`,
// the number the program's record took from it: a text that is no whole
// number ("abc", "25行"), or one the record could not hold, is shown as it
// stands wherever the number is shown; a missing one ("") and the whole
// number `value` (" 7", "+07") are shown as the number.
bool ShownAsStored(std::string_view stored, long long value);

// The files a form is read from: `settings`, a printer's settings file or
// the copy of it the print program is given, and `formats`, MTMPRNW.INI.
// `copiedFrom`, when given, is the file `settings` was copied from for this
// print: a value refused as it came from there names that file, the one the
// user can put right (the copy is made again at each print).
struct PrintFormFiles {
  std::filesystem::path settings;
  std::filesystem::path formats;
  std::filesystem::path copiedFrom;
};

// The detail dialog's four numbers in its box order (columns, rows, left
// margin, top margin): a text given is read in place of the stored one.
using DetailNumberTexts = std::array<std::optional<std::string>, 4>;

// The form, or why the print refuses it ("" when it does not).
struct PrintFormReading {
  PrintFormPage page;
  std::string refusal;
};

// Reads print form `form` (1..7): its name, its page format (桁, 行 and
// 用紙 of MTMPRNW.INI), then its leftmost spacing, columns, rows, left and
// top margin, each within its range, which follows from those read before
// it. The first that fails is the refusal: a form without a name; a page
// format missing; a paper other than A4, B4, A3, B5; columns or rows not
// set; a number that is not a whole number within its range ("印刷設定
// [ <file> ] の [印刷件数] A4縦=100 は 1 から 27 までの整数ではありません。").
// Missing margins and spacing are 0.
PrintFormReading ReadPrintForm(const PrintFormFiles& files, int form, const DetailNumberTexts& given = {});

// The widths of the print's lines: [枠線スタイル] 項目欄下線幅, 合計行上線幅,
// Sp999w and Top (the frame), each 0..10; a missing one keeps its default.
struct PrintLineWidths {
  int itemUnderline = 1;
  int totalOverline = 1;
  int dottedEmphasis = 0;
  int frame = 2;
};

struct PrintLineWidthsReading {
  PrintLineWidths widths;
  std::string refusal;
};

// Reads the line widths of `settings`; the first outside its range is the
// refusal, named as ReadPrintForm names a number.
PrintLineWidthsReading ReadPrintLineWidths(const std::filesystem::path& settings,
                                           const std::filesystem::path& copiedFrom = {});

}  // namespace kv
