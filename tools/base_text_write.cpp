/*
 * Builds the base text file set: an index file and a column file of fixed-length definition
 * records, named with the level-1 and level-2 extensions. WriteBaseText reads the level count,
 * extensions, record length and item layout from the folder's INI files. ReadTable turns each
 * level's table into column records in that layout, and Header fills each record's leading link
 * bytes. In the index, records 1..20 are empty headers and record 20+L points at level L's first
 * column; each level's columns are chained through their next field. Both files are written under
 * ".tmp" names and renamed only at the end, so a throw leaves existing files as they were.
 */
#include "base_text_write.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/record_file.h"
#include "core/settings_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "state/base_text.h"
#include "state/column_defs.h"
#include "state/file_set_def.h"
#include "storage/split_path.h"
#include "table_text.h"

namespace kv::tools {

namespace stdfs = std::filesystem;

namespace {

std::string Text(std::string_view section, std::string_view key, const stdfs::path& file) {
  std::string value;
  kv::IniGetString(section, key, value, file);
  return value;
}

// Records 1..n of one level's columns, in the item layout.
std::vector<std::string> ReadTable(const stdfs::path& path, const kv::DefItemLayout& layout, int dataLen) {
  std::vector<std::string> records;
  int widths = 0;
  for (const TableLine& l : ReadTableLines(path)) {
    const std::string& where = l.where;
    const std::vector<std::string>& f = l.fields;
    // Seven items plus the mask field; any other count is rejected before anything is stored.
    if (f.size() != 8) throw Failure{where + ": 8 Tab-separated fields expected"};
    const int width = kv::WholeNumberValue(f[2]);
    // Printing the number back and comparing rejects widths not written as plain digits, such as
    // "08" or "8.0".
    if (width < 1 || std::to_string(width) != f[2]) throw Failure{where + ": width must be a whole number of bytes"};
    if (f[1].empty()) throw Failure{where + ": type code missing"};
    if (f[7].size() != 6 || f[7].find_first_not_of("M-") != std::string::npos) {
      throw Failure{where + ": masks must be six characters M or -"};
    }
    // Summed over all columns of the table for the record-length check after the loop.
    widths += width;

    std::string record = kv::BlankDefRecord();
    const std::string items[7] = {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
    // Layout arrays are 1-based, so item i takes table field i-1.
    for (int i = 1; i <= 7; ++i) {
      const std::string bytes = Stored(items[i - 1], where);
      // The limit applies to the bytes Stored returns, not to the characters typed.
      if (static_cast<int>(bytes.size()) > layout.len[i]) {
        throw Failure{where + ": field " + std::to_string(i) + " is longer than its item (" +
                      std::to_string(layout.len[i]) + " bytes)"};
      }
      kv::PutFieldBytes(record, layout.pos[i], bytes, layout.len[i]);
    }
    std::string masks = f[7];
    // "M" is kept and "-" is stored as a blank.
    for (char& c : masks) c = c == 'M' ? 'M' : ' ';
    kv::PutFieldBytes(record, kv::kDefMaskPos, masks, kv::kMaskScreens);
    records.push_back(record);
  }
  if (records.empty()) throw Failure{path.string() + ": no columns"};
  if (static_cast<int>(records.size()) > kv::kMaxColumns) throw Failure{path.string() + ": more than 52 columns"};
  // 19 bytes of each record are kept apart from column data: with DataLen 256, columns may total
  // at most 237 bytes, so 240 throws.
  if (19 + widths > dataLen) {
    throw Failure{path.string() + ": the columns take " + std::to_string(widths) + " bytes; a record of " +
                  std::to_string(dataLen) + " bytes holds " + std::to_string(dataLen - 19)};
  }
  return records;
}

// Bytes 1..15 of a record: marks, own number, next record, child link.
std::string Header(int own, int next, int child) {
  return "   " + kv::StoredNumberField(own, false) + kv::StoredNumberField(next, false) +
         kv::StoredNumberField(child, false);
}

}  // namespace

void WriteBaseText(const stdfs::path& dir, const std::vector<stdfs::path>& tables, const std::string& setName) {
  if (tables.empty()) throw Failure{"no column table"};

  kv::FileSetDef files;
  const stdfs::path kvutl = dir / "KVUTL.INI";
  files.LevelCount = kv::WholeNumberValue(Text("階層表現拡張子", "階層レベル", kvutl));
  if (files.LevelCount < 1 || files.LevelCount > kv::kMaxLevels) throw Failure{"KVUTL.INI: 階層レベル must be 1..8"};
  // Only the level-1 and level-2 extensions are read; they name the two files of the set.
  for (int i = 1; i <= 2; ++i) files.LevelExt[i] = "." + Text("階層表現拡張子", std::to_string(i), kvutl);
  files.CompFileCount = 2;
  files.CompFileExt[1] = files.LevelExt[1];
  files.CompFileExt[2] = files.LevelExt[2];

  const stdfs::path davirov = dir / "DAVIROV.INI";
  const std::string kvtext = Text("Boot", "KVtext", davirov);
  const int dataLen = kv::IniGetInt("Boot", "DataLen", davirov);
  if (dataLen != 256 && dataLen != 512) throw Failure{"DAVIROV.INI: DataLen must be 256 or 512"};
  const kv::SplitPathResult name = kv::SplitPath(files, kvtext);
  // KVtext must have a non-empty name and the level-1 extension, compared case-insensitively.
  if (name.name.empty() || !kv::EqualsNoCase(name.extension, files.LevelExt[1])) {
    throw Failure{"DAVIROV.INI: KVtext must name the level-1 file of the base text (" + kvtext + ")"};
  }
  if (setName.find_first_of("/.") != std::string::npos) throw Failure{"a set name has no folder and no extension"};
  // Without setName, KVtext's folder and name are kept, so "base/STD" plus the extension gives
  // dir/base/STD.
  const stdfs::path set =
      dir / (!setName.empty() ? setName : name.folder.empty() ? name.name : name.folder + "/" + name.name);

  std::string problem;
  const auto layout = kv::ReadDefItemLayout((dir / "KVSSYS.INI").string(), problem);
  if (!layout) throw Failure{kv::FromSjis(kv::ToSjis(problem))};
  for (int i = 1; i <= 7; ++i) {
    if (layout->len[i] <= 0) throw Failure{"KVSSYS.INI: the base text needs items 1..7"};
  }

  const std::string indexPath = set.string() + files.LevelExt[1];
  const std::string columnPath = set.string() + files.LevelExt[2];
  // Leftovers from an earlier failed run are removed so the new files start empty.
  stdfs::remove(indexPath + ".tmp");
  stdfs::remove(columnPath + ".tmp");
  {
    kv::RecordFile index(indexPath + ".tmp", kv::kDefRecordLen);
    kv::RecordFile columns(columnPath + ".tmp", kv::kDefRecordLen);
    for (int n = 1; n <= 20; ++n) index.PutRecordText(n, Header(n, kv::kNoRecord, kv::kNoRecord));
    int record = 0;
    for (int L = 1; L <= files.LevelCount; ++L) {
      // Levels past the last table reuse it: with 3 tables and 5 levels, levels 3..5 all read
      // table 3.
      const stdfs::path& table = tables[static_cast<size_t>(std::min(L, static_cast<int>(tables.size())) - 1)];
      const std::vector<std::string> records = ReadTable(table, *layout, dataLen);
      // The record counter runs across levels, so level 2's columns are numbered after level 1's.
      const int first = record + 1;
      index.PutRecordText(20 + L, Header(20 + L, kv::kNoRecord, first));
      for (size_t c = 0; c < records.size(); ++c) {
        ++record;
        // A level's last column ends its chain; levels are not linked to each other in the column
        // file.
        const int next = c + 1 < records.size() ? record + 1 : kv::kNoRecord;
        std::string r = records[c];
        // The header replaces the first 15 bytes of the record built from the table.
        r.replace(0, 15, Header(record, next, kv::kNoRecord));
        columns.PutRecordText(record, r);
      }
    }
    index.Close();
    columns.Close();
  }
  // Renamed only after both files were fully written and closed.
  stdfs::rename(indexPath + ".tmp", indexPath);
  stdfs::rename(columnPath + ".tmp", columnPath);
}

}  // namespace kv::tools
