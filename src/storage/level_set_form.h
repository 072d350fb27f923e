#pragma once
// The form of a set of level files found beside each other in a folder (the
// ".Y1" .. of an estimate): the current form, as an estimate file unpacked by
// hand leaves them with its settings file, is read as it is stored; the DOS
// and previous Windows forms are converted. Told from what the files hold,
// not from their names: both forms are named ".Y1" .. and may bring a
// settings file and a layout file.
#include <filesystem>

namespace kv {

// True when `level1` holds level-1 records of the current form by the
// settings file `settings` beside it (which must be there): read with the
// record length and number base that file gives (of `systemSettings` where
// it gives none), the file is a whole number of records, at least one, and
// its last record is a sheet's closing record (row kind "G") whose own
// number names its position. A DOS-form or previous-form level 1 has no
// closing record, and DOS record numbers are decimal, so that their last
// record read in hexadecimal names another position from the tenth record
// on. A file that cannot be read is not of the current form.
bool IsCurrentFormLevelSet(const std::filesystem::path& level1, const std::filesystem::path& settings,
                           const std::filesystem::path& systemSettings);

}  // namespace kv
