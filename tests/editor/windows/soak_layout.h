#pragma once
// The random estimator's reading of an estimate by its own layout: a packed
// file's entries or a work set, each decoded through the layout file, the
// record length and the link base it carries itself, and two such readings
// held to each other column by column, the columns matched by their
// headings. An estimate opened in another layout, or of another record
// length or link base, must show and keep what its file holds (soak_opened.cpp).
#include <map>
#include <string>
#include <vector>

#include "editor/windows/soak_support.h"

namespace kv::soak {

struct OwnReading {
  std::vector<LevelColumns> layout;  // levels 1..n (index 0 unused)
  RecordForm form;
  TaxRule tax;
  EstimateFiles files;
  std::string why;  // "" when it reads whole
};

// Of a packed set's entries by extension (".Y$", ".INI", ".Y1" ...).
OwnReading ReadOwn(const std::map<std::string, std::string>& byExt);
// Of a packed file; of a work set (work folder + work name).
OwnReading ReadOwnPacked(const fs::path& packed);
OwnReading ReadOwnWork(const std::string& workBase);

// The first value `from` holds that `to` does not hold as stored ("" none):
// the two walked sheet by sheet from the top sheet, breakdowns after their
// rows, row by row with their kinds, marks and breakdowns; each field of a
// column of `from` that holds anything against the field of `to`'s column
// of the same heading (the same number, or the same text with blanks and
// line breaks aside); a column `to` has and `from` lacks must be blank; a
// memo row's text (from byte 20) as a whole. `totalsMayDiffer`: the totals
// of total and tax rows and of the closing records are left out (the two
// work the tax out by other rules).
std::string ByHeadingDiff(const OwnReading& from, const OwnReading& to, bool totalsMayDiffer);

// Whether two layouts have the same levels of the same columns (headings,
// types and widths).
bool SameColumns(const std::vector<LevelColumns>& a, const std::vector<LevelColumns>& b);

// A sheet laid out for a comparison (SheetDiff) with a sheet the screen
// shows in the columns `shown`: each of those columns widened to hold the
// field of `own`'s column of the same heading whole (`wide`, the starts laid
// anew from byte 20), and every row and the closing record written in it
// (blank where `own` has no such column); a memo row keeps its text.
FileSheet SheetByHeading(const FileSheet& sheet, const LevelColumns& own, const LevelColumns& shown,
                         LevelColumns& wide);

// A packed set written anew in another record form: its level files' records
// cut or padded with blanks to the form's length and their record numbers
// in its base, its settings naming both; the layout and the rest as they
// are.
std::map<std::string, std::string> InForm(const std::map<std::string, std::string>& byExt, const RecordForm& from,
                                          const RecordForm& to);

}  // namespace kv::soak
