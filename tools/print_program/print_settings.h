#pragma once
// What the print program takes from the settings copy KVSYSTEM.INI (the
// current printer's settings file <printer>.INI with the job's keys) and from the page formats
// of MTMPRNW.INI: the print form's page grid and the look of the pages.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/print_form_reading.h"

namespace kv::print_program {

// The page of a print form, as the dialogs read it too.
using PageForm = PrintFormPage;

struct PageLook {
  std::string companyName;    // [PrintInformation] CompanyName
  std::string namePosition;   // NamePosition: "左", "中", "右" ("" = 右)
  std::string pageFormat;     // PageFormat: "&P" becomes the page number
  bool itemSeparatorsOff = false;  // [枠線スタイル] 項目欄隔線非描画
  int itemUnderline = 1;      // 項目欄下線幅
  int totalOverline = 1;      // 合計行上線幅
  int dottedEmphasis = 0;     // Sp999w
  int frame = 2;              // Top
  std::string fontName;       // [Font] Name
  int recordLength = 0;       // [Boot] DataLen
  // [固定マスク] of the form: the columns (0-based) in print order.
  std::optional<std::vector<int>> fixedColumns;
};

// The file the section `section` of the settings copy `settingsIni` was
// taken from, as the copy names it (kCopiedFromSection); `fallback` when it
// names none.
std::filesystem::path SettingsOrigin(const std::filesystem::path& settingsIni, std::string_view section,
                                     const std::filesystem::path& fallback);

// Reads print form `form` (1..7) of `settingsIni` and its page format of
// `formatsIni` as the print dialogs do (ReadPrintForm); throws PrintFailure
// with the refusal. `printerIni`, when given, is the printer's own settings
// file that `settingsIni` was copied from for this print: a value refused as
// it came from there names that file, the one the user can put right.
PageForm ReadPageForm(const std::filesystem::path& settingsIni, const std::filesystem::path& formatsIni, int form,
                      const std::filesystem::path& printerIni = {});

// Reads the look; throws PrintFailure for a record length other than 256 or
// 512, and for a line width the set-up dialog refuses (ReadPrintLineWidths),
// naming `printerIni` as ReadPageForm does.
PageLook ReadPageLook(const std::filesystem::path& settingsIni, const std::string& formName,
                      const std::filesystem::path& printerIni = {});

// The page-number text of a page format: every "&P" becomes the number; an
// empty format gives the number alone.
std::string PageNumberText(const std::string& format, int number);

}  // namespace kv::print_program
