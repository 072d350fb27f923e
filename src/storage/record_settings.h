#pragma once
// The settings an estimate's level files are read by, read from its settings
// files without loading them: each from the first file that gives a usable
// value (the estimate's own settings file, then DAVIROV.INI, say).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct RecordSettings {
  std::optional<int> dataLen;        // [Boot] DataLen: 256 or 512
  std::optional<int> imax;           // [Boot] Imax: 0 .. 1000
  std::optional<std::string> hLink;  // [Boot] H_Link, not blank
  std::optional<int> memoLength;     // [ﾒﾓ行] MAX, not blank
  std::optional<std::string> zero;   // [Boot] Zero, not empty
};

RecordSettings ReadRecordSettings(const std::vector<std::filesystem::path>& files);

}  // namespace kv
